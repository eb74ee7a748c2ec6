#pragma once

class Bill;
class QString;

// One bill's contribution to the sums, split by kind, in the base currency.
// Every amount is 0 unless the bill fills it.
class BillStatItem {
public:
    // Counted spending (types 0 and 10) after its refunds.
    double spend = 0;
    // Counted income (types 1 and 11).
    double income = 0;
    // Amount of a reimbursable spending (type 5).
    double baoxiao = 0;
    // Amount paid back on a reimbursed type-5 bill.
    double baoxiaoed = 0;
    // Counted loss of a reimbursed type-5 bill (paid back less than spent).
    double baoxiaoSpend = 0;
    // Counted gain of a reimbursed type-5 bill (paid back at least what was spent).
    double baoxiaoIncome = 0;
    // Amount of a type-5 bill not reimbursed yet.
    double baoxiaoWaiting = 0;
    // Amount of a refund bill (type 20).
    double refund = 0;
    // Counted excess of a spending's refunds over its amount.
    double refundIncome = 0;
    double transfer = 0;
    // Credit-card repayment (type 3).
    double huankuan = 0;
    // Counted fee and coupon (a negative fee, taken as a positive amount).
    double transfee = 0;
    double coupon = 0;
    // Amounts of a bill left out of the sums: income side and spending side.
    double notCountIncome = 0;
    double notCountSpend = 0;

    // In budget mode a bill counts unless it is marked as outside budgets;
    // otherwise unless it is marked as outside income and spending.
    static BillStatItem fromBill2(const Bill& bill, bool budgetMode);
    // The same against a base currency the caller read once (see
    // Bill::getMoneyInBase).
    static BillStatItem fromBill2(const Bill& bill, bool budgetMode, const QString& baseCurrency);
    static BillStatItem fromBill(const Bill& bill) { return fromBill2(bill, false); }

    // What the bill uses of a budget: counted spending, unreimbursed loss
    // and counted fee. Meant for an item made in budget mode.
    double budgetUse() const;

private:
    // The split of the bill whose amount in the base currency is m.
    static BillStatItem split(const Bill& bill, bool budgetMode, double m);
};
