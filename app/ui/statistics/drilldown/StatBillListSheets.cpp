/*
 * Sheets that list the bills of one category, one day or one member. The common base shows the
 * title with its count and, on longer lists, a button that switches between time and money order;
 * each subclass adds its refresh key, its database query and its server request. A server load
 * copies what it needs from the sheet before it waits, passes the answer to takeServerList, and
 * applies the chosen order only if the sheet still exists. The title row is rebuilt when the count
 * or the order changes.
 */
#include "ui/statistics/drilldown/StatBillListSheets.h"

#include "account/AccountManager.h"
#include "core/network/api/BillAPI.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/page_above.h"
#include "ui/base/drawing.h"
#include "ui/statistics/category/CategoryStatPage.h"
#include "ui/widget/DecoratedBox.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// From this many bills on the title carries the count and the order
// button shows.
constexpr int kStatSheetCountFrom = 5;

// Empty when there is no config or no range in it, so the refresh keys can append it
// unconditionally.
QString statSheetRange(const std::optional<BookConfig>& config) {
    return config && config->rangeValue ? *config->rangeValue : QString();
}

}  // namespace

StatBillListSheet::StatBillListSheet(const QString& title, DateFilter dateFilter, std::optional<BookFilter> bookFilter,
                                     std::optional<BookMemberFilter> memberFilter, QWidget* parent)
    : AbsBillListByFilterSheet(ListSheetConfig{.title = title, .shrinkWrap = false}, std::move(dateFilter),
                               std::move(bookFilter), std::move(memberFilter), parent),
      _title(title) {}

// Four bills leave the title as it is, five add the number in full-width brackets.
QString StatBillListSheet::titleWithCount(const QString& title, int count) {
    if (count < kStatSheetCountFrom) return title;
    return title + QStringLiteral("（") + QString::number(count) + QStringLiteral("）");
}

QString StatBillListSheet::shownTitle() const { return titleWithCount(_title, int(shownList().size())); }

// Ignores the title it is given and uses shownTitle(). The holder stays in place for good while
// _rebuildTitle swaps the row inside it.
QWidget* StatBillListSheet::buildTitle(const QString&, const std::optional<QString>&) {
    auto* holder = new QWidget();
    _titleBox = new QVBoxLayout(holder);
    _titleBox->setContentsMargins(0, 0, 0, 0);
    _titleBox->setSpacing(0);
    _rebuildTitle();
    return holder;
}

std::vector<ActionItem> StatBillListSheet::buildActions() {
    std::vector<ActionItem> actions;
    // The previous button belongs to a row that is being replaced, so the pointer is cleared
    // first; with a short list it then stays null.
    _sortButton = nullptr;
    if (int(shownList().size()) >= kStatSheetCountFrom) {
        const S s = S::of();
        ActionItem sort;
        // The button names the order in force, not the one a tap would bring.
        sort.text = _moneyOrder ? s.money() : s.time();
        sort.semanticsLabel = _moneyOrder ? s.semantics_sort_by_money() : s.semantics_sort_by_time();
        // The callback is stored in the action and may run after the sheet is gone, so it holds a
        // weak pointer.
        QPointer<StatBillListSheet> self(this);
        sort.onPressed = [self] {
            if (self) self->flipOrder();
        };
        auto* button = new ListSheetActionButton(sort);
        button->setObjectName(QStringLiteral("statSheetSortButton"));
        sort.widget = button;
        _sortButton = button;
        actions.push_back(sort);
    }
    // What a subclass adds comes after the order button and shows for short lists too.
    for (ActionItem& more : moreActions()) actions.push_back(std::move(more));
    return actions;
}

void StatBillListSheet::_rebuildTitle() {
    // Rows can come into view before buildTitle has made the box; there is nothing to rebuild
    // then.
    if (!_titleBox) return;
    if (_titleRow) {
        // The order button may be the one whose tap led here.
        _titleRow->hide();
        // Detaching takes the old row out of the layout at once, while deleteLater keeps it alive
        // until the running click handler has returned.
        _titleRow->setParent(nullptr);
        _titleRow->deleteLater();
    }
    // Remembered so that showRowsInView can tell whether the title still fits the list.
    _titleCount = int(shownList().size());
    _titleRow = new DividedBox(new SheetTitleWidget(shownTitle(), std::nullopt, buildActions()));
    _titleRow->setObjectName(QStringLiteral("statSheetTitle"));
    _titleBox->addWidget(_titleRow);
}

// Lets the base show the rows first and then rebuilds the title only if the count differs, so a
// refresh with as many bills as before leaves the buttons alone.
void StatBillListSheet::showRowsInView() {
    AbsBillListByFilterSheet::showRowsInView();
    // The count and the order button follow the list.
    if (int(shownList().size()) != _titleCount) _rebuildTitle();
}

// Flips the flag before anything else, because the button text and later server lists follow it.
// The title has to be rebuilt explicitly here: the count does not change, so showRowsInView would
// leave the old button text in place.
void StatBillListSheet::flipOrder() {
    _moneyOrder = !_moneyOrder;
    // Sorts a copy, so the list on screen stays as it is until onGetData takes the new one.
    QList<Bill> bills(shownList().begin(), shownList().end());
    if (_moneyOrder) {
        Bill::sortByMoney(bills);
    } else {
        Bill::sortByTime(bills);
    }
    onGetData(List(bills.begin(), bills.end()));
    _rebuildTitle();
}

// Keeps the chosen order when a server list arrives after a tap on the order button. In time order
// the list passes through as it came, without being sorted, and a missing list stays missing.
std::optional<StatBillListSheet::List> StatBillListSheet::ordered(std::optional<List> list) const {
    if (!list || !_moneyOrder) return list;
    QList<Bill> bills(list->begin(), list->end());
    Bill::sortByMoney(bills);
    return List(bills.begin(), bills.end());
}

// ---- category ----

BillListByCategorySheet::BillListByCategorySheet(const QString& title, DateFilter dateFilter,
                                                 std::optional<BookMemberFilter> memberFilter,
                                                 std::optional<BookConfig> bookConfig, Category category,
                                                 bool includeSub, QWidget* parent)
    : StatBillListSheet(title, std::move(dateFilter), std::nullopt, std::move(memberFilter), parent),
      _bookConfig(std::move(bookConfig)),
      _category(std::move(category)),
      _includeSub(includeSub) {
    setObjectName(QStringLiteral("billListByCategorySheet"));
}

QString BillListByCategorySheet::refreshKey() const {
    // The prefix keeps the list with subcategories apart from the one without, since both can
    // exist for the same category and date. The range text is part of the key because the server
    // request depends on it as well.
    return (_includeSub ? QStringLiteral("cate_bill_list_sub_") : QStringLiteral("cate_bill_list_")) +
           QString::number(categoryId()) + QLatin1Char('_') + dateFilter().getValue() + statSheetRange(_bookConfig);
}

QCoro::Task<std::optional<BillListByCategorySheet::List>> BillListByCategorySheet::loadFromDB() {
    // A category without a book is looked up in the default book.
    const QList<Bill> bills =
        BillDao().listByCategory(AccountManager::userId(), _category.bookId.value_or(BillDao::DEFAULT_BOOK_ID),
                                 categoryId(), dateFilter(), _bookConfig, _includeSub);
    co_return List(bills.begin(), bills.end());
}

// Goes only by the age of the key; the list already loaded plays no part.
QCoro::Task<bool> BillListByCategorySheet::needRefresh(std::optional<List>) { co_return isStale(refreshKey()); }

QCoro::Task<std::optional<BillListByCategorySheet::List>> BillListByCategorySheet::loadFromAPI() {
    QPointer<BillListByCategorySheet> self(this);
    // Key, date, range and id are copied before the wait, because the sheet may be closed and
    // destroyed while the request runs.
    const QString key = refreshKey();
    const DateFilter date = dateFilter();
    const std::optional<QString> range = _bookConfig ? _bookConfig->rangeValue : std::nullopt;
    const qint64 id = categoryId();
    // Taken before the request is sent. Its user id goes into the request and the same claim goes
    // to takeServerList, so question and answer belong to one user even if the login changes
    // meanwhile.
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    APIResult result;
    if (_includeSub) {
        result = co_await BillAPI().listByParentCategory(claim.userId, id, date, range);
    } else {
        result = co_await BillAPI().listByCategory(claim.userId, id, date, range);
    }
    // Handed over before the sheet is checked, so the answer is taken in even when the sheet was
    // closed. Only ordered() has to wait for the check, as it reads the sheet's _moneyOrder.
    std::optional<List> list = takeServerList(claim, result, key);
    if (!self) co_return list;
    co_return ordered(std::move(list));
}

std::vector<ActionItem> BillListByCategorySheet::moreActions() {
    ActionItem stat;
    stat.text = S::of().stat_title_category();
    QPointer<BillListByCategorySheet> self(this);
    stat.onPressed = [self] {
        // The page opens above this sheet, which stays where it is.
        if (self) openPageAbove(self, new CategoryStatPage(self->_category));
    };
    auto* button = new ListSheetActionButton(stat);
    button->setObjectName(QStringLiteral("statSheetStatButton"));
    stat.widget = button;
    return {stat};
}

QWidget* BillListByCategorySheet::buildEmptyPlaceHolder() {
    return buildDefaultEmpty(nullptr, std::nullopt, S::of().common_no_bills());
}

// ---- day ----

BillListByDay::BillListByDay(const QString& title, DateFilter dateFilter, std::optional<BookFilter> bookFilter,
                             std::optional<BookMemberFilter> memberFilter, QWidget* parent)
    : StatBillListSheet(title, std::move(dateFilter), std::move(bookFilter), std::move(memberFilter), parent) {
    setObjectName(QStringLiteral("billListByDaySheet"));
}

// The book filter is part of the key, so the same day in another choice of books counts as a list
// of its own.
QString BillListByDay::refreshKey() const {
    return QStringLiteral("day_bill_list_") + dateFilter().getValue() +
           (bookFilter() ? bookFilter()->getValue() : QString());
}

QCoro::Task<std::optional<BillListByDay::List>> BillListByDay::loadFromDB() {
    // The local query needs a book filter, so without one the result is an empty list. The server
    // request below is still sent in that case, with a null filter.
    if (!bookFilter()) co_return List();
    const QList<Bill> bills = BillDao().listByDay(AccountManager::userId(), dateFilter(), *bookFilter());
    co_return List(bills.begin(), bills.end());
}

QCoro::Task<bool> BillListByDay::needRefresh(std::optional<List>) { co_return isStale(refreshKey()); }

QCoro::Task<std::optional<BillListByDay::List>> BillListByDay::loadFromAPI() {
    QPointer<BillListByDay> self(this);
    const QString key = refreshKey();
    const DateFilter date = dateFilter();
    const std::optional<BookFilter> books = bookFilter();
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    // The pointer leads to the local copy, which lives in the coroutine until the request is done,
    // and not to the filter inside the sheet.
    const APIResult result = co_await BillAPI().listByDay(claim.userId, date, books ? &*books : nullptr);
    std::optional<List> list = takeServerList(claim, result, key);
    if (!self) co_return list;
    co_return ordered(std::move(list));
}

QWidget* BillListByDay::buildEmptyPlaceHolder() { return buildDefaultEmpty(nullptr, std::nullopt, S::of().no_bill_data()); }

// ---- member ----

BillListByMemberSheet::BillListByMemberSheet(const QString& title, DateFilter dateFilter, BookFilter bookFilter,
                                             std::optional<BookConfig> bookConfig, QString memberId, QWidget* parent)
    : StatBillListSheet(title, std::move(dateFilter), std::move(bookFilter), std::nullopt, parent),
      _bookConfig(std::move(bookConfig)),
      _memberId(std::move(memberId)) {
    setObjectName(QStringLiteral("billListByMemberSheet"));
}

QString BillListByMemberSheet::refreshKey() const {
    // Member, date, books and range all go into the key; a change in one of them makes it a
    // different list.
    return QStringLiteral("member_bill_list_") + _memberId + QLatin1Char('_') + dateFilter().getValue() +
           QLatin1Char('_') + (bookFilter() ? bookFilter()->getValue() : QString()) + statSheetRange(_bookConfig);
}

QCoro::Task<std::optional<BillListByMemberSheet::List>> BillListByMemberSheet::loadFromDB() {
    if (!bookFilter()) co_return List();
    const QList<Bill> bills = BillDao().listByMember(AccountManager::userId(), _memberId, dateFilter(), *bookFilter());
    co_return List(bills.begin(), bills.end());
}

QCoro::Task<bool> BillListByMemberSheet::needRefresh(std::optional<List>) { co_return isStale(refreshKey()); }

QCoro::Task<std::optional<BillListByMemberSheet::List>> BillListByMemberSheet::loadFromAPI() {
    // Gives no list at all instead of an empty one, unlike loadFromDB, since no server was asked.
    if (!bookFilter()) co_return std::nullopt;
    QPointer<BillListByMemberSheet> self(this);
    const QString key = refreshKey();
    const DateFilter date = dateFilter();
    // Dereferenced and copied while the filter is known to be set and the sheet is known to exist.
    const BookFilter books = *bookFilter();
    const QString member = _memberId;
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await BillAPI().listByMember(claim.userId, member, books, date);
    std::optional<List> list = takeServerList(claim, result, key);
    if (!self) co_return list;
    co_return ordered(std::move(list));
}

// The member sheet has no text of its own for an empty list; it says the
// same as the other two.
QWidget* BillListByMemberSheet::buildEmptyPlaceHolder() {
    return buildDefaultEmpty(nullptr, std::nullopt, S::of().no_bill_data());
}
