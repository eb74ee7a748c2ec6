/*
 * Lists the bills of a single type. The type is compared in the rule and also given to the query,
 * so bills of other types are not even read. With books chosen and the stamp expired, the server
 * is asked for the same type and period, and takeServerList handles the answer.
 */
#include "ui/bill/list/BillListByTypeSheet.h"

#include "account/AccountManager.h"
#include "core/network/api/BillAPI.h"

BillListByTypeSheet::BillListByTypeSheet(const QString& title, qint64 billType, DateFilter dateFilter,
                                         std::optional<BookFilter> bookFilter,
                                         std::optional<BookMemberFilter> memberFilter, QWidget* parent)
    : AbsBillListByFilterSheet(ListSheetConfig{.title = title, .shrinkWrap = false}, std::move(dateFilter),
                               std::move(bookFilter), std::move(memberFilter), parent),
      _billType(billType) {}

QString BillListByTypeSheet::refreshKey() const {
    return QStringLiteral("type_bill_list_") + dateFilter().getValue() + QLatin1Char('_') +
           QString::number(_billType) + (bookFilter() ? bookFilter()->getValue() : QString());
}

QCoro::Task<std::optional<BillListByTypeSheet::List>> BillListByTypeSheet::loadFromDB() {
    const qint64 type = _billType;
    co_return queryLocal([type](const Bill& b) { return b.type == type; }, type);
}

QCoro::Task<bool> BillListByTypeSheet::needRefresh(std::optional<List>) {
    // The server is asked for the sheet's books; without books there is
    // nothing to ask for.
    co_return bookFilter().has_value() && isStale(refreshKey());
}

QCoro::Task<std::optional<BillListByTypeSheet::List>> BillListByTypeSheet::loadFromAPI() {
    // needRefresh turns this case away already; the check guards the dereference of bookFilter()
    // below.
    if (!bookFilter()) co_return std::nullopt;
    // Key, period and books are copied before the wait, since the sheet may be gone when the
    // answer comes.
    const QString key = refreshKey();
    const DateFilter date = dateFilter();
    const BookFilter books = *bookFilter();
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await BillAPI().listbyType(claim.userId, &date, books, _billType);
    co_return takeServerList(claim, result, key);
}
