#pragma once

#include "ui/bill/list/AbsBillListByFilterSheet.h"

// The bills whose refunds exceed their money (the excess counts as income);
// from the database only.
class BillListByRefundIncome : public AbsBillListByFilterSheet {
public:
    BillListByRefundIncome(const QString& title, DateFilter dateFilter, std::optional<BookFilter> bookFilter,
                           std::optional<BookMemberFilter> memberFilter, QWidget* parent = nullptr);

    static bool matches(const Bill& bill);

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
};
