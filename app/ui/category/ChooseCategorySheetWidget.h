#pragma once

#include "bean/Book.h"
#include "bean/Category.h"
#include "ui/common/AbsListSheet.h"

#include <QList>
#include <functional>
#include <optional>

class CategoryRowModel;
class KitListView;
class OverlayRoute;
class QLabel;
class TapArea;

// What a caller asks of the category chooser besides book, level and type.
struct ChooseCategoryOptions {
    QList<qint64> excludeIds;    // categories not to list
    bool withBookEntry = false;  // the title row switches the book
};

// The sheet in which one category of one book is picked: the top-level
// categories (level 1), or each followed by its children (level 2). It
// never closes itself: the callback closes it and then uses the choice.
class ChooseCategorySheetWidget : public AbsListSheet<Category> {
    Q_OBJECT
public:
    // The book is the one in use, or none when it is not known (and always
    // none without the book switch).
    using OnChoose = std::function<void(const Category& category, const std::optional<Book>& book)>;

    using Options = ChooseCategoryOptions;

    ChooseCategorySheetWidget(const QString& title, qint64 bookId, int level, qint64 type, OnChoose onChoose,
                              Options options = {}, QWidget* parent = nullptr);

    // Opens the sheet as a bottom sheet over the context's window.
    static OverlayRoute* show(QWidget* context, const QString& title, qint64 bookId, int level, qint64 type,
                              OnChoose onChoose, Options options = {});

    // The categories to list, in order: the top-level ones not excluded and,
    // at level 2, the children of every parent (even an excluded one).
    static QList<Category> filterList(const QList<Category>& list, int level, const QList<qint64>& excludeIds);

    qint64 bookIdInUse() const { return _bookIdInUse; }
    const std::optional<Book>& bookInUse() const { return _book; }
    KitListView* listView() const { return _view; }
    // The book switch in the title row (null without it).
    TapArea* bookEntry() const { return _bookEntry; }

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildItem(const Category& item, int index) override;
    std::vector<ActionItem> buildActions() override;
    QWidget* rowsView() override;
    void showRowsInView() override;
    void onStart() override;

private:
    void _loadInitBook();
    void _chooseBook();
    void _onBookChosen(QWidget* chooser, const Book& book);
    void _updateBookEntry();
    void _onRowTapped(int row);

    qint64 _bookId;
    int _level;
    qint64 _type;
    OnChoose _onChoose;
    Options _options;
    qint64 _bookIdInUse = -1;
    std::optional<Book> _book;
    KitListView* _view = nullptr;
    CategoryRowModel* _model = nullptr;
    TapArea* _bookEntry = nullptr;
    QLabel* _bookName = nullptr;
};
