#pragma once

#include "ui/common/AbsListSheet.h"

#include <QString>
#include <functional>
#include <optional>

class BookGridWidget;

// The cover pictures the server offers, a plain cover and, when an upload
// handler is given, an entry for the user's own picture, as a grid of two
// columns at the home header's ratio. Stored list first (key_value row
// "book_covers"), the server's settings/headimages when none is stored or
// it is a day old. A chosen cover is handed over as the address to store
// ("-" for the plain cover).
class ChooseBookCoverSheet : public AbsListSheet<QString> {
    Q_OBJECT
public:
    static constexpr const char* kRefreshKey = "book_cover_refreshv2";
    static constexpr const char* kStoreKey = "book_covers";
    static constexpr qint64 kRefreshIntervalMs = 86'400'000;
    static constexpr double kCellRatio = 2.4785714285714286;

    ChooseBookCoverSheet(std::function<void(const QString& cover)> onChoose, std::function<void()> onUpload = {},
                         QWidget* parent = nullptr);

    // The address of a cover text: an https address as it is, a name on the
    // cover image host; nothing for any other scheme.
    static std::optional<QString> coverAddress(const QString& text);
    BookGridWidget* coverGrid() const { return _grid; }

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildItem(const QString& item, int index) override;
    QWidget* rowsView() override;
    void showRowsInView() override;

private:
    void _startUpload();

    std::function<void(const QString&)> _onChoose;
    std::function<void()> _onUpload;
    BookGridWidget* _grid = nullptr;
};
