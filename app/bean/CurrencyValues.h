#pragma once

#include "bean/CurrencyExtra.h"

#include <QString>
#include <optional>

class Asset;
class Bill;

// The editable currency state of the bill form and the refund screen: the
// entered amount in its source currency and its converted target and base
// amounts. Never stored; turned into a CurrencyExtra when the bill is saved.
class CurrencyValues {
public:
    std::optional<QString> srcSymbol;
    std::optional<double> srcValue;
    // Fee (positive) or coupon (negative) in the source currency.
    double srcFeeOrCoupon = 0.0;
    std::optional<QString> targetSymbol;
    std::optional<double> targetValue;
    std::optional<QString> baseSymbol;
    std::optional<double> baseValue;

    static std::optional<CurrencyValues> copy(const CurrencyValues* values);
    // Nothing when the bill carries no currency record.
    static std::optional<CurrencyValues> fromBill(const Bill& bill);
    // For every bill type outside transfers and repayments.
    static CurrencyValues fromNonTransfer(const std::optional<QString>& srcSymbol, const Asset* asset, double amount,
                                          double fee, double coupon);
    // For transfers and repayments.
    static CurrencyValues fromTransfer(const Asset& from, const Asset& to, double amount, double fee, double coupon);

    // Whether the form must ask for converted amounts before saving.
    static bool needConvert(qint64 billType, const Asset* from, const Asset* to, const CurrencyValues* values);
    // The currency record to store with the bill, or nothing.
    static std::optional<CurrencyExtra> getCurrencyExtra(qint64 billType, const Asset* asset,
                                                         const CurrencyValues* values, const QString& baseCurrency);
    // Follows a newly chosen source account; true when anything changed.
    static bool onSrcAssetChange(const Asset* asset, CurrencyValues* values);
    // Rescales the converted amounts to a new source amount; true when a
    // converted amount changed.
    static bool onSrcValueChange(CurrencyValues* values, double newValue);
    static std::optional<CurrencyExtra> toCurrencyExtra(const CurrencyValues* values);

    Json toJson() const;
    QString toString() const;

private:
    static double feeOrCoupon(double fee, double coupon);
    static bool needConvertOneAccount(const QString& base, const Asset* asset, const CurrencyValues* values);
    static bool needConvertTransfer(const QString& base, const Asset* from, const Asset* to,
                                    const CurrencyValues* values);
};
