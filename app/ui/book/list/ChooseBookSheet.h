#pragma once

#include "bean/Book.h"
#include "ui/common/AbsListSheet.h"
#include "ui/widget/TapArea.h"

#include <QString>
#include <functional>
#include <optional>

class BookListPresenterImpl;
class OverlayRoute;

// One book of the chooser: a 42 x 42 cover, the name, "已隐藏" and the member
// count under it, and a single-choice mark. Tapping the chosen book does
// nothing.
class BookItemForChooseWidget : public TapArea {
    Q_OBJECT
public:
    BookItemForChooseWidget(const Book& book, bool chosen, std::function<void(const Book&)> onChoose,
                            QWidget* parent = nullptr);

    // The second line: "已隐藏" for a hidden book, the member count of a
    // shared one, both side by side, or the empty text.
    static QString subtitleFor(const Book& book);
    bool isChosen() const { return _chosen; }
    qint64 bookId() const { return _bookId; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _chosen;
    qint64 _bookId;
};

// The sheet in which a user picks one of their books. It never closes
// itself: the caller's choice handler closes it and then uses the book.
class ChooseBookSheet : public AbsListSheet<Book> {
    Q_OBJECT
public:
    using OnChoose = std::function<void(const Book& book)>;
    static constexpr qint64 kRefreshIntervalMs = 86'400'000;  // 24 hours
    // No book shown as chosen.
    static constexpr qint64 kNoChosenBook = -2;

    // visible 1: visible books only; -1: all books. chosenBookId: the book
    // marked as chosen (-1 the default book, -2 none).
    ChooseBookSheet(int visible, qint64 chosenBookId, OnChoose onChoose, std::optional<QString> title = std::nullopt,
                    QWidget* parent = nullptr);

    // Opens the chooser as a bottom sheet over the context's window.
    static OverlayRoute* show(QWidget* context, int visible, qint64 chosenBookId, OnChoose onChoose,
                              std::optional<QString> title = std::nullopt);
    // The same, closing the sheet on a choice before the book is handed over.
    static OverlayRoute* pick(QWidget* context, int visible, qint64 chosenBookId, OnChoose onChosen,
                              std::optional<QString> title = std::nullopt);

    int visibleFilter() const { return _visible; }

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildItem(const Book& item, int index) override;
    std::vector<ActionItem> buildActions() override;

private:
    int _visible;
    qint64 _chosenBookId;
    OnChoose _onChoose;
    BookListPresenterImpl* _presenter;
};
