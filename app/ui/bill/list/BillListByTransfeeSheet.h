#pragma once

#include "ui/bill/list/AbsBillListByFilterSheet.h"

// The bills with a fee (isFee) or with a coupon in the period.
class BillListByTransfeeSheet : public AbsBillListByFilterSheet {
public:
    BillListByTransfeeSheet(DateFilter dateFilter, std::optional<BookFilter> bookFilter,
                            std::optional<BookMemberFilter> memberFilter, bool isFee, QWidget* parent = nullptr);

    bool isFee() const { return _isFee; }
    // The freshness stamp of the period: fees and coupons have their own.
    QString refreshKey() const;
    // A fee is positive, a coupon negative; a bill without one counts as 0.
    static bool matches(const Bill& bill, bool isFee);

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;

private:
    bool _isFee;
};
