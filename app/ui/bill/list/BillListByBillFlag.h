#pragma once

#include "ui/bill/list/AbsBillListByFilterSheet.h"

// The bills with any flag set (not counted, not in the budget); from the
// database only.
class BillListByBillFlag : public AbsBillListByFilterSheet {
public:
    BillListByBillFlag(const QString& title, const std::optional<QString>& subtitle, DateFilter dateFilter,
                       std::optional<BookFilter> bookFilter, std::optional<BookMemberFilter> memberFilter,
                       QWidget* parent = nullptr);

    static bool matches(const Bill& bill);

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
};
