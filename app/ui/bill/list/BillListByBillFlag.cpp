/*
 * Lists the bills whose extra data carries a flag other than 0; the rule runs over the base
 * sheet's database query, and the base defaults ask no server.
 */
#include "ui/bill/list/BillListByBillFlag.h"

BillListByBillFlag::BillListByBillFlag(const QString& title, const std::optional<QString>& subtitle,
                                       DateFilter dateFilter, std::optional<BookFilter> bookFilter,
                                       std::optional<BookMemberFilter> memberFilter, QWidget* parent)
    : AbsBillListByFilterSheet(ListSheetConfig{.title = title, .subtitle = subtitle, .shrinkWrap = false},
                               std::move(dateFilter), std::move(bookFilter), std::move(memberFilter), parent) {}

// A bill without extra data has no flag and stays out.
bool BillListByBillFlag::matches(const Bill& bill) { return bill.extra && bill.extra->flag != 0; }

QCoro::Task<std::optional<BillListByBillFlag::List>> BillListByBillFlag::loadFromDB() {
    co_return queryLocal(&BillListByBillFlag::matches);
}
