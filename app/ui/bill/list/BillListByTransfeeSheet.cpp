/*
 * Lists the bills with a fee or those with a coupon, which share one signed number on the bill.
 * The database gives the first list; once the stamp has expired the server is asked as well, and
 * takeServerList turns its answer into the list to show. A flag fixed at construction picks the
 * title, rule, stamp and server query.
 */
#include "ui/bill/list/BillListByTransfeeSheet.h"

#include "account/AccountManager.h"
#include "core/network/api/BillAPI.h"

namespace {
ListSheetConfig configFor(bool isFee) {
    ListSheetConfig config;
    config.title = isFee ? QStringLiteral("含手续费账单") : QStringLiteral("含优惠账单");
    config.shrinkWrap = false;
    return config;
}
}  // namespace

BillListByTransfeeSheet::BillListByTransfeeSheet(DateFilter dateFilter, std::optional<BookFilter> bookFilter,
                                                 std::optional<BookMemberFilter> memberFilter, bool isFee,
                                                 QWidget* parent)
    : AbsBillListByFilterSheet(configFor(isFee), std::move(dateFilter), std::move(bookFilter),
                               std::move(memberFilter), parent),
      _isFee(isFee) {}

QString BillListByTransfeeSheet::refreshKey() const {
    // A fee list from second 100 to 200 has the key fee_bill_100_200.
    return (_isFee ? QStringLiteral("fee_bill_") : QStringLiteral("coupon_bill_")) +
           QString::number(dateFilter().getStartDayInSec()) + QLatin1Char('_') +
           QString::number(dateFilter().getEndDayInSec());
}

bool BillListByTransfeeSheet::matches(const Bill& bill, bool isFee) {
    const double fee = bill.extra ? bill.extra->transfee.value_or(0.0) : 0.0;
    // 0 belongs to neither kind: 2.5 is a fee, -2.5 a coupon.
    return isFee ? fee > 0 : fee < 0;
}

QCoro::Task<std::optional<BillListByTransfeeSheet::List>> BillListByTransfeeSheet::loadFromDB() {
    const bool isFee = _isFee;
    co_return queryLocal([isFee](const Bill& b) { return matches(b, isFee); });
}

QCoro::Task<bool> BillListByTransfeeSheet::needRefresh(std::optional<List>) { co_return isStale(refreshKey()); }

QCoro::Task<std::optional<BillListByTransfeeSheet::List>> BillListByTransfeeSheet::loadFromAPI() {
    // The sheet may close while the request runs: nothing below the wait
    // touches it.
    const QString key = refreshKey();
    // These copies live in the coroutine, so the addresses given to the request stay valid through
    // the wait.
    const DateFilter date = dateFilter();
    const std::optional<BookFilter> books = bookFilter();
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await BillAPI().listbyFee(claim.userId, &date, books ? &*books : nullptr, _isFee);
    co_return takeServerList(claim, result, key);
}
