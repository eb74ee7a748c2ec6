#pragma once

#include <QtGlobal>

class Bill;
class BillStatItem;

// Running sums of a bill group or of a whole list. The asset* fields follow
// one account (the list's; -1 when the list has none): money that flowed into
// and out of it. Sums are kept to cents through Decimal.
class StatSet {
public:
    // Into the account.
    double assetIncome = 0;
    double assetBaoxiaoIn = 0;
    double assetRefundIn = 0;
    double assetTransferIn = 0;
    double assetHuankuanIn = 0;
    double assetDebtCollectIn = 0;
    double assetInterestIn = 0;
    // Counted income.
    double income = 0;
    double baoxiaoIncome = 0;
    double refundIncome = 0;
    double assetBorrowIn = 0;
    double interestIncome = 0;
    // Out of the account.
    double assetSpend = 0;
    double assetBaoxiaoOut = 0;
    double assetTransferOut = 0;
    double assetTransfeeOut = 0;
    double assetHuankuanOut = 0;
    double assetLendOut = 0;
    double assetDebtRepayOut = 0;
    double assetInterestOut = 0;
    // Counted spending.
    double spend = 0;
    double baoxiaoSpend = 0;
    double transfee = 0;
    double interestSpend = 0;
    // Other movements.
    double baoxiao = 0;
    double baoxiaoWaiting = 0;
    double transfer = 0;
    double huankuan = 0;
    qint64 spendCount = 0;
    qint64 incomeCount = 0;

    void addSpend(double amount);
    void addIncome(double amount);

    double totalIncome() const;
    double totalSpend() const;
    // Balance: total income minus total spending.
    double jieYu() const;
    double assetInflow() const;
    double assetOutflow() const;

    // Adds one bill, split beforehand into `item` (normal mode); accountId is
    // the account the asset* sums follow.
    void addBill(const Bill& bill, const BillStatItem& item, qint64 accountId);

private:
    void addTransferLike(const Bill& bill, double amount, double coupon, qint64 accountId, double& out, double& in,
                         double& total);
    void addBaoxiao(const Bill& bill, const BillStatItem& item, qint64 accountId);
};
