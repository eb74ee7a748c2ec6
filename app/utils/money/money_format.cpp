/*
 * Builds money texts by putting a sign and currency mark before the number text from
 * VLMoneyFormatter. Chart labels are scaled first and then take the same path, with no bill type,
 * so positive ones carry no plus.
 */
#include "utils/money/money_format.h"

#include "utils/money/CurrencyHelper.h"
#include "utils/money/VLMoneyFormatter.h"
#include "core/UserApiConfigs.h"

#include <cmath>

namespace date_utils {

namespace {

QString typeSign(int billType) {
    switch (billType) {
    case 0:
    case 10:
        return QStringLiteral("-");
    case 1:
    case 11:
        return QStringLiteral("+");
    default:
        return QString();
    }
}

}  // namespace

QString formatMoney(std::optional<double> value, const MoneyTextOptions& options) {
    double v = value.value_or(0.0);
    const bool withThousands = options.withThousands.value_or(UserApiConfigs::isThousandsEnabled());
    QString prefix = typeSign(options.billType);
    // A negative value overrides the type sign: -5 with bill type 1 starts with "-", not "+-". The
    // formatter then gets the magnitude, so the minus stands once, before the currency sign.
    if (v < 0) {
        prefix = QStringLiteral("-");
        v = -v;
    } else if (v == 0) {
        v = 0.0;  // negative zero is written as zero with the type sign
    }
    return prefix + options.currencySign + VLMoneyFormatter::format(v, options.keepInt, withThousands, options.decimals);
}

QString formatChartValue(double value, const ChartValueOptions& options) {
    const double magnitude = std::fabs(value);
    // Rounding comes before the scaling, so a scaled label can still have a fraction: 12345.6
    // becomes 12346, then 1.2w.
    if (options.forceInt) value = std::round(value);
    MoneyTextOptions money;
    money.decimals = options.decimals;
    money.keepInt = options.keepInt;
    money.currencySign = options.withSign ? CurrencyHelper::getCommonCurrencySign() : QString();
    if (magnitude >= 10000) return formatMoney(value / 10000, money) + QLatin1Char('w');
    if (magnitude >= 1000) return formatMoney(value / 1000, money) + QLatin1Char('k');
    return formatMoney(value, money);
}

double formatDouble(double value) { return std::round(value * 100) / 100; }

}  // namespace date_utils
