#pragma once

#include "bean/Bill.h"

#include <QString>
#include <QStringList>
#include <optional>

// What a bill shows of its money once fee, coupon, currency, refunds and a
// reimbursed amount of its own are taken into account. Made fresh on every
// call; the rows and the detail sheet compute it again on every build.
struct BillMoneyItems {
    // The amount the bill stands for after fee, coupon and refunds.
    double money = 0.0;
    // money with the sign of billType and the currency sign.
    QString moneyStr;
    // The full amount (before fee or coupon comes off) with the bill's own sign.
    QString totalMoneyStr;
    // The type that signs and colours money: the bill's own, or income when
    // the refunds exceed the bill.
    qint64 billType = Bill::TYPE_SPEND;
    // The main text of a row: the full amount for transfers and repayments,
    // else money; sign of billType.
    QString showMoneyStr;
    // The reimbursed amount when the bill was reimbursed with one of its own.
    std::optional<double> baoxiaoMoney;
    std::optional<QString> baoxiaoMoneyStr;
    // "≈" and the amount in another currency, when there is one.
    std::optional<QString> approxMoneyStr;
    // The refund note, the fee or coupon note and, on request, the real amount.
    QStringList items;
};

class BillDataHelper {
public:
    // withReal adds the real-amount note (the detail sheet asks for it).
    static BillMoneyItems getDisplayMoney(const Bill& bill, bool withReal = false);
    // Whether getDisplayMoney gives the bill any note (items), told without
    // formatting an amount.
    static bool hasMoneyNotes(const Bill& bill);
};
