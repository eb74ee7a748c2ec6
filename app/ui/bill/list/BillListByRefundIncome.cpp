/*
 * Lists the bills that got back more than they cost, read with the base sheet's database query and
 * without a server request.
 */
#include "ui/bill/list/BillListByRefundIncome.h"

BillListByRefundIncome::BillListByRefundIncome(const QString& title, DateFilter dateFilter,
                                               std::optional<BookFilter> bookFilter,
                                               std::optional<BookMemberFilter> memberFilter, QWidget* parent)
    : AbsBillListByFilterSheet(ListSheetConfig{.title = title, .shrinkWrap = false}, std::move(dateFilter),
                               std::move(bookFilter), std::move(memberFilter), parent) {}

bool BillListByRefundIncome::matches(const Bill& bill) {
    // Strictly more: 100 refunded on a bill of 100 stays out, 120 is listed.
    return bill.extra && bill.extra->getTotalRefundMoney() > bill.money;
}

QCoro::Task<std::optional<BillListByRefundIncome::List>> BillListByRefundIncome::loadFromDB() {
    co_return queryLocal(&BillListByRefundIncome::matches);
}
