/*
 * Sorts bills into running sums, by bill type and by what flowed through one followed account.
 * addBill is the entry for a bill: counted amounts come from its prepared split, while most
 * account flows take the bill's full amount in base currency. The counted sums grow whichever
 * account is followed; the asset sums grow only when the matching account id of the bill equals
 * accountId. Totals and balance are not stored but computed from the separate sums at each call.
 */
#include "bean/StatSet.h"

#include "bean/Bill.h"
#include "bean/BillStatItem.h"
#include "utils/money/Decimal.h"

namespace {

// Sums are always whole cents already, so adding 0 changes nothing.
void add(CentSum& sum, double amount) {
    if (amount != 0) sum.add(amount);
}

}  // namespace

// The count grows even for a zero amount, so addBill tests for a positive one before calling this.
void StatSet::addSpend(double amount) {
    add(spend, amount);
    ++spendCount;
}

void StatSet::addIncome(double amount) {
    add(income, amount);
    ++incomeCount;
}

double StatSet::totalIncome() const {
    return Decimal::add(Decimal::add(Decimal::add(income, baoxiaoIncome), refundIncome), interestIncome);
}

// Fees and interest have sums of their own and join the spending only here: spend 100 with
// transfee 2 and nothing else gives 102.
double StatSet::totalSpend() const {
    return Decimal::add(Decimal::add(Decimal::add(spend, baoxiaoSpend), transfee), interestSpend);
}

double StatSet::jieYu() const { return Decimal::sub(totalIncome(), totalSpend()); }

double StatSet::assetInflow() const {
    CentSum sum;
    for (double v : {assetIncome, assetBaoxiaoIn, assetRefundIn, assetTransferIn, assetHuankuanIn, assetBorrowIn,
                     assetDebtCollectIn, assetInterestIn}) {
        add(sum, v);
    }
    return sum;
}

double StatSet::assetOutflow() const {
    CentSum sum;
    for (double v : {assetSpend, assetBaoxiaoOut, assetTransferOut, assetTransfeeOut, assetHuankuanOut, assetLendOut,
                     assetDebtRepayOut, assetInterestOut}) {
        add(sum, v);
    }
    return sum;
}

// The source account loses the plain amount, while the target and the overall total get it with
// the coupon added under its sign. With amount 100 and coupon -5, out grows by 100 or in by 95,
// and total by 95 in either case. The total grows even if the bill does not touch the followed
// account.
void StatSet::addTransferLike(const Bill& bill, double amount, double coupon, qint64 accountId, CentSum& out,
                              CentSum& in, CentSum& total) {
    const double withCoupon = coupon == 0 ? amount : Decimal::add(amount, coupon);
    if (bill.fromid == accountId) {
        add(out, amount);
    } else if (bill.targetid == accountId) {
        add(in, withCoupon);
    }
    add(total, withCoupon);
}

void StatSet::addBaoxiao(const Bill& bill, const BillStatItem& item, qint64 accountId) {
    add(baoxiao, item.baoxiao);
    if (bill.assetid == accountId) add(assetBaoxiaoOut, item.baoxiao);
    // Until money has come back the bill only adds to the waiting sum; no spending, income or
    // inflow is booked for it.
    if (!bill.hasBaoxiaoed()) {
        add(baoxiaoWaiting, item.baoxiaoWaiting);
        return;
    }
    // The two parts are tested independently, and each positive one raises its own count.
    if (item.baoxiaoSpend > 0) {
        add(baoxiaoSpend, item.baoxiaoSpend);
        ++spendCount;
    }
    if (item.baoxiaoIncome > 0) {
        add(baoxiaoIncome, item.baoxiaoIncome);
        ++incomeCount;
    }
    // The money may come back to another account than the one that paid, so the inflow is matched
    // against its own id.
    if (bill.getBaoxiaoAssetId() == accountId) add(assetBaoxiaoIn, bill.getBaoXiaoedMoney());
}

void StatSet::addBill(const Bill& bill, const BillStatItem& item, qint64 accountId) {
    // Most bills reach their amount through the split; only account flows
    // and interest need it here.
    const auto money = [&bill] { return bill.getMoneyInBase(); };
    switch (bill.type) {
    case Bill::TYPE_SPEND:
    case Bill::TYPE_INCOME:
        if (item.spend > 0) addSpend(item.spend);
        if (item.income > 0) addIncome(item.income);
        // Refund income enters the total income without raising incomeCount.
        if (item.refundIncome > 0) add(refundIncome, item.refundIncome);
        // The account moves by the full amount, even where the split counts less of it or nothing.
        if (bill.assetid == accountId) add(bill.type == Bill::TYPE_SPEND ? assetSpend : assetIncome, money());
        break;
    case Bill::TYPE_BAOXIAO:
        addBaoxiao(bill, item, accountId);
        break;
    case Bill::TYPE_TRANSFER:
    case Bill::TYPE_REPAY:
        // A transfer or repayment is no spending in itself; only its positive fee enters the
        // spending and its count.
        if (item.transfee > 0) {
            add(transfee, item.transfee);
            ++spendCount;
            if (bill.fromid == accountId) add(assetTransfeeOut, item.transfee);
        }
        if (bill.type == Bill::TYPE_TRANSFER) {
            addTransferLike(bill, item.transfer, item.coupon, accountId, assetTransferOut, assetTransferIn, transfer);
        } else {
            addTransferLike(bill, item.huankuan, item.coupon, accountId, assetHuankuanOut, assetHuankuanIn, huankuan);
        }
        break;
    case Bill::TYPE_DEBT_COLLECT:
        if (bill.targetid == accountId) add(assetDebtCollectIn, money());
        break;
    case Bill::TYPE_BORROW_IN:
        if (bill.targetid == accountId) add(assetBorrowIn, money());
        break;
    case Bill::TYPE_LEND_OUT:
        if (bill.fromid == accountId) add(assetLendOut, money());
        break;
    case Bill::TYPE_DEBT_REPAY:
        if (bill.fromid == accountId) add(assetDebtRepayOut, money());
        break;
    case Bill::TYPE_INTEREST_EXPENSE:
        // Interest enters the sums with its full amount, counted or not.
        add(interestSpend, money());
        ++spendCount;
        if (bill.assetid == accountId) add(assetInterestOut, money());
        break;
    case Bill::TYPE_INTEREST_INCOME:
        add(interestIncome, money());
        ++incomeCount;
        if (bill.assetid == accountId) add(assetInterestIn, money());
        break;
    case Bill::TYPE_REFUND:
        // A refund bill only moves the account here; refundIncome is fed from the split of
        // spending and income bills above.
        if (bill.assetid == accountId) add(assetRefundIn, item.refund);
        break;
    default:
        break;
    }
}
