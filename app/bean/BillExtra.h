#pragma once

#include "bean/CurrencyExtra.h"

#include <QList>
#include <optional>
#include <utility>
#include <vector>

// A bill's extra data: reimbursement marks, fee or coupon, refunds, flag
// bits and the currency record. Kept as JSON inside the bill.
class BillExtra {
public:
    // Flag bits.
    static constexpr qint64 FLAG_NOT_COUNT = 1;   // left out of income and spending
    static constexpr qint64 FLAG_NOT_BUDGET = 2;  // left out of budgets

    // Refund bill id -> refunded amount, in the order received.
    using RefundMap = std::vector<std::pair<qint64, double>>;

    // What the sums ask of every bill comes first, within one cache line:
    // the flag, the fee and whether there are refunds.
    qint64 flag = 0;
    // Single-refund form.
    qint64 refundid = -1;
    // Fee (positive) or coupon (negative).
    std::optional<double> transfee;
    // Several-refunds form.
    std::optional<RefundMap> refundMap;
    std::optional<double> refundv = 0.0;
    std::optional<qint64> baoxiaoed;
    // Reimbursed amount when it differs from the bill's money; negative: none.
    std::optional<double> baoxiaov = -1.0;
    std::optional<qint64> baoxiaotime = 0;
    // On a refund bill: the bill it refunds.
    std::optional<qint64> refundsid;
    std::optional<CurrencyExtra> curr;

    static BillExtra fromJson(const Json& json);
    Json toJson() const;

    bool isHasFlag(qint64 bit) const { return (flag & bit) != 0; }
    bool hasRefunded() const;
    double getTotalRefundMoney() const {
        // Most bills have no refund: answered here, without a call.
        if (!refundMap && refundid <= 0) return 0.0;
        return totalRefundMoney();
    }
    QList<qint64> getRefundBillIds() const;
    int getRefundCount() const;

private:
    bool hasSingleRefund() const { return refundid > 0 && refundv.value_or(0.0) > 0; }
    double totalRefundMoney() const;
    static std::optional<RefundMap> readRefundMap(const Json& json);
};
