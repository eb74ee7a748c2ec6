/*
 * Works out which amounts and notes a bill displays. getDisplayMoney() first settles the net and
 * full amounts and the currency sign, then takes refunds off the net amount, and only then formats
 * the texts, because refunds can change both the amount and the type that signs it.
 * hasMoneyNotes() answers from the same fee and refund conditions without formatting, so the two
 * must change together.
 */
#include "ui/bill/BillDataHelper.h"

#include "generated/l10n.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <cmath>

namespace {

QString signedMoney(double value, qint64 billType, const QString& currencySign) {
    date_utils::MoneyTextOptions o;
    o.billType = int(billType);
    o.currencySign = currencySign;
    return date_utils::formatMoney(value, o);
}

// Passes -1 in place of a bill type, so amounts inside notes do not depend on the type of the
// bill.
QString plainMoney(double value, const QString& currencySign) { return signedMoney(value, -1, currencySign); }

// A label, the language's space between label and amount, the amount.
QString note(const QString& label, double value, const QString& currencySign) {
    return label + S::of().common_money_space() + plainMoney(value, currencySign);
}

// "≈" and the bill in the other currency its record holds, if any.
std::optional<QString> approxText(const CurrencyExtra& curr, qint64 billType) {
    if (!curr.bs || curr.bs->isEmpty() || curr.bv.value_or(0.0) <= 0) return std::nullopt;
    if (curr.bs == curr.ss) {
        // Entered in the base currency: the other side is the account's.
        if (!curr.ts || curr.ts->isEmpty() || curr.tv.value_or(0.0) <= 0) return std::nullopt;
        // The dereference holds: an unset tv counts as 0 in the check above and has already
        // returned.
        return QStringLiteral("≈") + signedMoney(*curr.tv, billType, CurrencyHelper::getCurrencySign(curr.ts));
    }
    return QStringLiteral("≈") + signedMoney(*curr.bv, billType, CurrencyHelper::getCurrencySign(curr.bs));
}

// Positive is a fee, negative a coupon, and 0 stands for neither, including a bill without extra
// data.
double transferFee(const Bill& bill) { return bill.extra ? bill.extra->transfee.value_or(0.0) : 0.0; }

// Takes the type after refunds as well as the bill's own: spending whose refunds exceed it is
// labelled as income. Types outside the switch get an empty label.
QString realLabel(const Bill& bill, qint64 shownType, double fee) {
    const S s = S::of();
    switch (bill.type) {
    case Bill::TYPE_SPEND:
    case Bill::TYPE_BAOXIAO: return shownType == Bill::TYPE_INCOME ? s.income_real() : s.spend_real();
    case Bill::TYPE_INCOME: return s.income_real();
    case Bill::TYPE_TRANSFER:
    case Bill::TYPE_REPAY: return fee > 0 ? s.transfer_in_real() : s.transfer_out_real();
    default: return QString();
    }
}

}  // namespace

BillMoneyItems BillDataHelper::getDisplayMoney(const Bill& bill, bool withReal) {
    const S s = S::of();
    BillMoneyItems out;
    const double fee = transferFee(bill);
    const std::optional<CurrencyExtra> curr = bill.extra ? bill.extra->curr : std::nullopt;

    QString sign;
    double net = 0.0;
    double full = 0.0;
    // The two branches start from opposite ends. Without a currency record the stored money is the
    // net: 95 with a fee of 5 gives a full amount of 100. With one, sv is the full amount: 100
    // with a fee of 5 gives a net of 95. A coupon of -5 gives the same figures, since only its
    // size counts.
    if (!curr) {
        sign = CurrencyHelper::getCommonCurrencySign();
        net = bill.money;
        full = Decimal::add(bill.money, std::fabs(fee));
    } else {
        sign = CurrencyHelper::getCurrencySign(curr->ss);
        full = curr->sv.value_or(0.0);
        net = Decimal::sub(full, std::fabs(fee));
        out.approxMoneyStr = approxText(*curr, bill.type);
    }

    std::optional<QString> feeNote;
    if (fee > 0) feeNote = note(s.fee(), fee, sign);
    else if (fee < 0) feeNote = note(s.coupon_short(), std::fabs(fee), sign);

    out.money = net;
    out.billType = bill.type;

    std::optional<QString> refundNote;
    if (bill.hasRefunded()) {
        const double refunded = bill.getTotalRefundMoney();
        // Rounded to cents so that refunds adding up to the bill read as a full refund.
        const double rest = Decimal::sub(net, refunded);
        refundNote = rest == 0 ? s.refund_money_all() : note(s.refund_money_prefix(), refunded, sign);
        // Refunds of 120 on a net of 95 leave -25, shown as 25 of income. Refunds of 95 leave 0
        // and keep the bill's type.
        if (rest < 0) {
            out.money = -rest;
            out.billType = Bill::TYPE_INCOME;
        } else {
            out.money = rest;
        }
    }

    // For transfers the row shows the full amount, untouched by fee or refunds; moneyStr still
    // carries the reduced one.
    const double shown = Bill::isAllTransfer(bill.type) ? full : out.money;

    if (bill.hasCustomeBaoxiaoMoney()) {
        out.baoxiaoMoney = bill.getBaoXiaoedMoney();
        out.baoxiaoMoneyStr = plainMoney(*out.baoxiaoMoney, sign);
    }

    out.moneyStr = signedMoney(out.money, out.billType, sign);
    out.showMoneyStr = signedMoney(shown, out.billType, sign);
    out.totalMoneyStr = signedMoney(full, bill.type, sign);

    if (refundNote) out.items << *refundNote;
    if (feeNote) out.items << *feeNote;
    // Without a fee, coupon or refund the real amount would only repeat the main one, so it is
    // left out even on request.
    if (withReal && (fee != 0 || bill.hasRefunded()))
        out.items << note(realLabel(bill, out.billType, fee), out.money, sign);
    return out;
}

bool BillDataHelper::hasMoneyNotes(const Bill& bill) {
    // The notes getDisplayMoney adds: a fee or a coupon, and refunds.
    const double fee = transferFee(bill);
    // The real-amount note needs no test here, as it appears only alongside one of these.
    return fee > 0 || fee < 0 || bill.hasRefunded();
}
