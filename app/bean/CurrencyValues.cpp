/*
 * Holds a bill's amount in source, target and base currency while it is edited, tells when
 * converted amounts must be asked for, and makes the record to store. The state starts from an
 * existing bill, or from accounts and an amount with the converted amounts at 0, which counts as
 * not converted. The change handlers then edit it in place when the account or the amount changes,
 * and getCurrencyExtra turns the result into the stored record.
 */
#include "bean/CurrencyValues.h"

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/record_context.h"
#include "utils/money/Decimal.h"

namespace {

// An empty amount, 0 and a negative one all count as not converted.
bool positive(const std::optional<double>& v) { return v && *v > 0; }

QString optText(const std::optional<QString>& v) { return v.value_or(QStringLiteral("null")); }
// QString::number keeps six significant digits by default, so 1234.567 reads 1234.57: text for
// people, not for restoring the amount.
QString optText(const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }

}  // namespace

std::optional<CurrencyValues> CurrencyValues::copy(const CurrencyValues* values) {
    if (!values) return std::nullopt;
    return *values;
}

std::optional<CurrencyValues> CurrencyValues::fromBill(const Bill& bill) {
    if (!bill.extra || !bill.extra->curr) return std::nullopt;
    const CurrencyExtra& c = *bill.extra->curr;
    CurrencyValues v;
    v.srcSymbol = c.ss;
    v.srcValue = c.sv;
    // The fee comes from the bill's extra, not from its currency record, and neither
    // toCurrencyExtra nor getCurrencyExtra writes it back.
    v.srcFeeOrCoupon = bill.extra->transfee.value_or(0.0);
    v.targetSymbol = c.ts;
    v.targetValue = c.tv;
    v.baseSymbol = c.bs;
    v.baseValue = c.bv;
    return v;
}

// One signed number carries both: a fee of 2 gives 2, a coupon of 3 gives -3. When both are
// positive the fee is taken.
double CurrencyValues::feeOrCoupon(double fee, double coupon) {
    if (fee > 0) return fee;
    if (coupon > 0) return -coupon;
    return 0.0;
}

CurrencyValues CurrencyValues::fromNonTransfer(const std::optional<QString>& srcSymbol, const Asset* asset,
                                               double amount, double fee, double coupon) {
    const QString base = record_context::baseCurrency();
    CurrencyValues v;
    v.srcFeeOrCoupon = feeOrCoupon(fee, coupon);
    v.srcSymbol = srcSymbol;
    v.srcValue = amount;
    // A bill without an account is converted straight to the base currency.
    v.targetSymbol = asset ? asset->getCurrency() : base;
    v.targetValue = 0.0;
    v.baseSymbol = base;
    v.baseValue = 0.0;
    return v;
}

CurrencyValues CurrencyValues::fromTransfer(const Asset& from, const Asset& to, double amount, double fee,
                                            double coupon) {
    CurrencyValues v;
    v.srcFeeOrCoupon = feeOrCoupon(fee, coupon);
    v.srcSymbol = from.getCurrency();
    v.srcValue = amount;
    v.targetSymbol = to.getCurrency();
    v.targetValue = 0.0;
    v.baseSymbol = record_context::baseCurrency();
    v.baseValue = 0.0;
    return v;
}

bool CurrencyValues::needConvertOneAccount(const QString& base, const Asset* asset, const CurrencyValues* values) {
    const bool amountsMissing = !values || !positive(values->srcValue) || !positive(values->targetValue);
    if (!asset) {
        // An empty srcSymbol does not equal the base, so it goes on to the checks below.
        if (!values || values->srcSymbol == base) return false;
        if (values->targetSymbol != base) return true;
        return amountsMissing;
    }
    const QString accountCurrency = asset->getCurrency();
    if (!values) return accountCurrency != base;
    if (values->srcSymbol == base && accountCurrency == base) return false;
    // One side in the account's currency is enough to go on to the amounts. For a EUR account, USD
    // to EUR passes, while USD to CNY asks for a conversion at once.
    if (values->srcSymbol != accountCurrency && values->targetSymbol != accountCurrency) return true;
    return amountsMissing;
}

bool CurrencyValues::needConvertTransfer(const QString& base, const Asset* from, const Asset* to,
                                         const CurrencyValues* values) {
    if (!from || !to) return true;
    if (!values) return !(from->getCurrency() == base && to->getCurrency() == base);
    // The symbols must match in direction: values for USD to EUR no longer fit once the two
    // accounts are swapped.
    return !(values->srcSymbol == from->getCurrency() && values->targetSymbol == to->getCurrency() &&
             values->baseSymbol == base);
}

bool CurrencyValues::needConvert(qint64 billType, const Asset* from, const Asset* to, const CurrencyValues* values) {
    const QString base = record_context::baseCurrency();
    if (Bill::isAllTransfer(billType)) return needConvertTransfer(base, from, to, values);
    return needConvertOneAccount(base, from, values);
}

std::optional<CurrencyExtra> CurrencyValues::getCurrencyExtra(qint64 billType, const Asset* asset,
                                                              const CurrencyValues* values,
                                                              const QString& baseCurrency) {
    if (!values) return std::nullopt;
    // A bill that stays in the base currency throughout needs no record. Transfers skip this test
    // and get a record whenever there are values.
    if (!Bill::isAllTransfer(billType)) {
        if (!asset && (!values->srcSymbol || values->srcSymbol == baseCurrency)) return std::nullopt;
        if (asset && asset->getCurrency() == values->srcSymbol && asset->getCurrency() == baseCurrency)
            return std::nullopt;
    }
    CurrencyExtra c;
    c.ss = values->srcSymbol;
    c.sv = values->srcValue;
    // Symbol and amount are stored as a pair or not at all. USD 10 with target EUR 9 and a base
    // amount of 0 fills ss, sv, ts and tv and leaves bs and bv empty.
    if (values->targetSymbol && positive(values->targetValue)) {
        c.ts = values->targetSymbol;
        c.tv = values->targetValue;
    }
    if (values->baseSymbol && positive(values->baseValue)) {
        c.bs = values->baseSymbol;
        c.bv = values->baseValue;
    }
    return c;
}

bool CurrencyValues::onSrcAssetChange(const Asset* asset, CurrencyValues* values) {
    if (!values) return false;
    if (!asset) {
        values->srcSymbol.reset();
        return true;
    }
    const QString currency = asset->getCurrency();
    // An account in the same currency keeps the conversions already made.
    if (values->srcSymbol == currency) return false;
    values->srcSymbol = currency;
    // The conversions belonged to the previous currency. Without their symbols, onSrcValueChange
    // no longer rescales them and getCurrencyExtra leaves them out.
    values->targetSymbol.reset();
    values->baseSymbol.reset();
    values->targetValue = 0.0;
    return true;
}

bool CurrencyValues::onSrcValueChange(CurrencyValues* values, double newValue) {
    // Written as a negated comparison so that NaN is turned away too; newValue <= 0 would let it
    // through.
    if (!values || !(newValue > 0)) return false;
    bool changed = false;
    // Without a positive old amount there is no rate to carry over; the
    // converted amounts stay as they are rather than become infinite.
    if (positive(values->srcValue)) {
        const double oldSrc = *values->srcValue;
        if (values->targetSymbol) {
            // Keeps the rate: source 10 with target 72, changed to source 20, multiplies 20 by 7.2
            // for a target of 144.
            values->targetValue = Decimal::multiple(newValue, values->targetValue.value_or(0.0) / oldSrc);
            changed = true;
        }
        if (values->baseSymbol) {
            values->baseValue = Decimal::multiple(newValue, values->baseValue.value_or(0.0) / oldSrc);
            changed = true;
        }
    }
    // Must come after the rescaling, which divides by the old amount. The result is still false
    // when only srcValue changed.
    values->srcValue = newValue;
    return changed;
}

// Copies every field as it is, including amounts of 0 that getCurrencyExtra would drop.
std::optional<CurrencyExtra> CurrencyValues::toCurrencyExtra(const CurrencyValues* values) {
    if (!values) return std::nullopt;
    CurrencyExtra c;
    c.ss = values->srcSymbol;
    c.sv = values->srcValue;
    c.ts = values->targetSymbol;
    c.tv = values->targetValue;
    c.bs = values->baseSymbol;
    c.bv = values->baseValue;
    return c;
}

// The pointer passed is never null here, so there is always a record to dereference.
Json CurrencyValues::toJson() const { return toCurrencyExtra(this)->toJson(); }

QString CurrencyValues::toString() const {
    return QStringLiteral("srcSymbol=%1;srcValue=%2;srcFeeOrCoupon=%3;targetSymbol=%4;targetValue=%5;"
                          "baseSymbol=%6;baseValue=%7")
        .arg(optText(srcSymbol), optText(srcValue), QString::number(srcFeeOrCoupon), optText(targetSymbol),
             optText(targetValue), optText(baseSymbol), optText(baseValue));
}
