/*
 * Splits one bill into the amounts that the sums add up. Both fromBill2 overloads work out the
 * amount in the base currency and hand it to split, which picks a branch by the kind of bill and
 * then books the fee or coupon on top.
 */
#include "bean/BillStatItem.h"

#include "bean/Bill.h"
#include "utils/money/Decimal.h"

namespace {

// A not-counted amount joins what the bill already left out there: a
// not-counted spending with a fee leaves out both.
void addTo(double& slot, double amount) { slot = Decimal::add(slot, amount); }

}  // namespace

BillStatItem BillStatItem::fromBill2(const Bill& bill, bool budgetMode) {
    return split(bill, budgetMode, bill.getMoneyInBase());
}

BillStatItem BillStatItem::fromBill2(const Bill& bill, bool budgetMode, const QString& baseCurrency) {
    return split(bill, budgetMode, bill.getMoneyInBase(baseCurrency));
}

BillStatItem BillStatItem::split(const Bill& bill, bool budgetMode, double m) {
    BillStatItem item;
    const bool counted = budgetMode ? !bill.isNotBudget() : !bill.isNotCount();

    if (bill.isAllSpend()) {
        const double r = bill.getTotalRefundMoneyForStat();
        if (!counted) {
            item.notCountSpend = m;
        } else if (r > 0) {
            // A spending of 100 with 30 refunded gives spend 70; with 120 refunded it gives
            // refundIncome 20; with exactly 100 both stay 0.
            const double d = Decimal::sub(m, r);
            if (d > 0) {
                item.spend = d;
            } else {
                // The test keeps an exact match at 0.0, where a plain negation would give -0.0.
                item.refundIncome = d < 0 ? -d : 0.0;
            }
        } else {
            item.spend = m;
        }
    } else if (bill.isAllIncome()) {
        (counted ? item.income : item.notCountIncome) = m;
    } else if (bill.type == Bill::TYPE_BAOXIAO) {
        item.baoxiao = m;
        if (bill.hasBaoxiaoed()) {
            item.baoxiaoed = bill.getBaoXiaoedMoney();
            // For 100 spent, 80 paid back is a loss of 20 and 130 paid back a gain of 30. Only
            // this difference depends on counted; baoxiao and baoxiaoed are filled either way.
            const double d = Decimal::sub(m, item.baoxiaoed);
            if (d > 0) {
                (counted ? item.baoxiaoSpend : item.notCountSpend) = d;
            } else {
                (counted ? item.baoxiaoIncome : item.notCountIncome) = d < 0 ? -d : 0.0;
            }
        } else {
            item.baoxiaoWaiting = m;
        }
    } else if (bill.type == Bill::TYPE_TRANSFER) {
        item.transfer = m;
    } else if (bill.type == Bill::TYPE_REPAY) {
        item.huankuan = m;
    } else if (bill.type == Bill::TYPE_REFUND) {
        item.refund = m;
    }

    // Has to follow the branches above: they assign the not-counted slots, so a fee added earlier
    // would be overwritten.
    const double fee = bill.getTransFeeForStat();
    if (fee > 0) {
        if (counted) {
            item.transfee = fee;
        } else {
            addTo(item.notCountSpend, fee);
        }
    } else if (fee < 0) {
        if (counted) {
            item.coupon = -fee;
        } else {
            addTo(item.notCountIncome, -fee);
        }
    }
    return item;
}

// Coupons and gains are not deducted, so they do not lower the use of a budget.
double BillStatItem::budgetUse() const { return Decimal::add(Decimal::add(spend, baoxiaoSpend), transfee); }
