#pragma once

#include "utils/money/CentSum.h"

#include <QtGlobal>

class Bill;
class BillStatItem;

// Running sums of a bill group or of a whole list. The asset* fields follow
// one account (the list's; -1 when the list has none): money that flowed into
// and out of it. Sums are kept to cents exactly as Decimal::add keeps them,
// as whole cents (see CentSum); they read as doubles.
class StatSet {
public:
    // Into the account.
    CentSum assetIncome;
    CentSum assetBaoxiaoIn;
    CentSum assetRefundIn;
    CentSum assetTransferIn;
    CentSum assetHuankuanIn;
    CentSum assetDebtCollectIn;
    CentSum assetInterestIn;
    // Counted income.
    CentSum income;
    CentSum baoxiaoIncome;
    CentSum refundIncome;
    CentSum assetBorrowIn;
    CentSum interestIncome;
    // Out of the account.
    CentSum assetSpend;
    CentSum assetBaoxiaoOut;
    CentSum assetTransferOut;
    CentSum assetTransfeeOut;
    CentSum assetHuankuanOut;
    CentSum assetLendOut;
    CentSum assetDebtRepayOut;
    CentSum assetInterestOut;
    // Counted spending.
    CentSum spend;
    CentSum baoxiaoSpend;
    CentSum transfee;
    CentSum interestSpend;
    // Other movements.
    CentSum baoxiao;
    CentSum baoxiaoWaiting;
    CentSum transfer;
    CentSum huankuan;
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
    void addTransferLike(const Bill& bill, double amount, double coupon, qint64 accountId, CentSum& out, CentSum& in,
                         CentSum& total);
    void addBaoxiao(const Bill& bill, const BillStatItem& item, qint64 accountId);
};
