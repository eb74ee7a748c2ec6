/*
 * Lists book types as rows and passes the tapped one to a callback. Rows come from the local type
 * table, or from the server when the table is empty or the last fetch is too old. A fetch saves
 * its types to the table and records the time that the age check reads.
 */
#include "ui/book/type/ChooseBookTypeSheet.h"

#include "core/network/api/BookAPI.h"
#include "database/BookDao.h"
#include "ui/base/drawing.h"
#include "ui/image/NetworkImageWrapper.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/kit_widgets.h"
#include "utils/functions.h"

#include <QLabel>
#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace book_type_detail {

// A type row on the card colour.
class BookTypeRow : public TapArea {
public:
    using TapArea::TapArea;

protected:
    // Fills the row from the theme at each paint, so a repaint picks up a changed card colour.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().cardColor);
    }
};

}  // namespace book_type_detail

ChooseBookTypeSheet::ChooseBookTypeSheet(QString title, std::function<void(const BookType&)> onChoose,
                                         QWidget* parent)
    : AbsListSheet<BookType>({.title = std::move(title)}, std::nullopt, parent), _onChoose(std::move(onChoose)) {
    setObjectName(QStringLiteral("chooseBookTypeSheet"));
}

QCoro::Task<std::optional<ChooseBookTypeSheet::List>> ChooseBookTypeSheet::loadFromDB() {
    const auto types = BookTypeDao().listAll(std::nullopt, {});
    // A failed read is turned into an empty list, which needRefresh answers with a fetch.
    if (!types) co_return List();
    co_return List(types->begin(), types->end());
}

// The recorded time counts only when types are stored. The interval of 7,200,000 ms is 2 x 60 x 60
// x 1000, two hours.
QCoro::Task<bool> ChooseBookTypeSheet::needRefresh(std::optional<List> local) {
    if (!local || local->empty()) co_return true;
    co_return functions::isExpired(QString::fromLatin1(kRefreshKey), kRefreshIntervalMs);
}

QCoro::Task<std::optional<ChooseBookTypeSheet::List>> ChooseBookTypeSheet::loadFromAPI() {
    const APIResult result = co_await BookAPI().typeList();
    // On failure nothing is saved and no time is recorded, so a refresh that was due stays due.
    if (!result.isSuccess()) co_return std::nullopt;
    const auto* answer = result.dataAs<std::vector<BookType>>();
    List types = answer ? *answer : List();
    // Types the server no longer lists stay stored.
    if (!BookTypeDao().saveAll(QList<BookType>(types.begin(), types.end())))
        qDebug() << "book types: the fetched types were not stored";
    functions::recordExpire(QString::fromLatin1(kRefreshKey));
    // The result is the server's answer itself, not a new read of the table, so it is complete
    // even if saving failed.
    co_return types;
}

// Builds one row: an optional icon, then name over description, which take the remaining width.
// Without an icon the texts start at the left margin; a missing name or description becomes an
// empty label.
QWidget* ChooseBookTypeSheet::buildItem(const BookType& item, int) {
    const auto& t = theme();
    auto* row = new book_type_detail::BookTypeRow();
    row->setObjectName(QStringLiteral("bookTypeRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    if (item.icon && !item.icon->isEmpty()) {
        auto* icon = new NetworkImageWrapper(*item.icon, 32, 32, row);
        icon->setObjectName(QStringLiteral("bookTypeIcon"));
        layout->addWidget(icon);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* name = plainLabel(item.name.value_or(QString()), row, "bookTypeName");
    t.bodyLarge.applyTo(name);
    texts->addWidget(name);
    auto* desc = plainLabel(item.desc.value_or(QString()), row, "bookTypeDesc", true);
    t.bodySmall.applyTo(desc);
    texts->addWidget(desc);
    layout->addLayout(texts, 1);
    // The tap comes long after this call, so the handler keeps its own copy of the type instead of
    // a reference to item.
    const BookType type = item;
    row->setOnTap([this, type] {
        // Copied before the call, since the handler may close the sheet and destroy _onChoose
        // while it is running.
        const auto callback = _onChoose;
        if (callback) callback(type);
    });
    return divideWidget(row);
}
