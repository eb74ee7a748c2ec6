/*
 * Turns amounts into text and typed text back into numbers with one shared pair of decimal and
 * group marks. The init functions set the pair; formatting, parsing and the hint read it at each
 * call, so a change reaches only texts made afterwards. Decimal supplies the rounded digits
 * without a sign, and the grouping, the local mark and the minus are added here.
 */
#include "utils/money/VLMoneyFormatter.h"

#include "utils/money/Decimal.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

void VLMoneyFormatter::initFromNative() { initFromLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

void VLMoneyFormatter::initFromLocale(const QLocale& locale) {
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // Both marks fall back together: a locale with "," for decimals and no group mark would
    // otherwise end up with "," for both.
    if (dec.isEmpty() || group.isEmpty()) {
        decimalSeparator = QStringLiteral(".");
        groupSeparator = QStringLiteral(",");
        return;
    }
    decimalSeparator = dec;
    groupSeparator = group;
}

namespace {

// Groups the integer digits by threes from the right.
QString groupDigits(const QString& digits, const QString& separator) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A mark goes in where the digits left are a multiple of three: with 7 digits, before i =
        // 1 and i = 4, giving 1,234,567. The i > 0 test keeps 123456 from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits.at(i);
    }
    return out;
}

}  // namespace

QString VLMoneyFormatter::format(double value, bool keepInt, bool withThousands, int decimals) {
    // toFixedMagnitude takes finite values only, so infinities and NaN leave here as Qt writes
    // them.
    if (!std::isfinite(value)) return QString::number(value);
    const int n = (keepInt && value == std::trunc(value)) ? 0 : std::max(0, decimals);
    const QString fixed = QString::fromStdString(Decimal::toFixedMagnitude(value, n));
    const int dot = int(fixed.indexOf(QLatin1Char('.')));
    const QString intDigits = dot < 0 ? fixed : fixed.left(dot);
    QString text = groupDigits(intDigits, withThousands ? groupSeparator : QString());
    if (dot >= 0) text += decimalSeparator + fixed.mid(dot + 1);
    // The digits carry no sign, so it is taken from the value; negative zero has its sign bit set
    // but equals 0 and gets no minus.
    return std::signbit(value) && value != 0 ? QStringLiteral("-") + text : text;
}

double VLMoneyFormatter::string2Double(const QString& text, double defValue) {
    if (text.isEmpty()) return 0;
    if (decimalSeparator.isEmpty() || groupSeparator.isEmpty()) {
        qDebug() << "string2Double: number marks are not set";
        return defValue;
    }
    QString t = text;
    // Group marks must go first. With "." for groups and "," for decimals, "1.234,5" becomes
    // "1234,5" and then "1234.5"; in the other order the decimal point would be removed too.
    t.remove(groupSeparator);
    if (decimalSeparator != QLatin1String(".")) t.replace(decimalSeparator, QStringLiteral("."));
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    if (!ok) {
        qDebug().noquote() << "string2Double: not a number:" << text;
        return defValue;
    }
    return v;
}

QString VLMoneyFormatter::getEmptyMoneyHint() { return QStringLiteral("0") + decimalSeparator + QStringLiteral("00"); }

std::optional<QString> VLMoneyFormatter::getLocalCode(const QLocale& device) {
    const QString lang = QLocale::languageToCode(device.language());
    const QString country = QLocale::territoryToCode(device.territory());
    const QString full = lang + QLatin1Char('_') + country;
    // QLocale falls back to another locale for a name it doesn't know, so the code counts only
    // when the name comes back unchanged.
    if (!country.isEmpty() && QLocale(full).name() == full) return full;
    if (!lang.isEmpty() && QLocale(lang).language() == device.language() && device.language() != QLocale::C) {
        return lang;
    }
    return std::nullopt;
}

QString VLMoneyFormatter::debugInfo(const QLocale& device) {
    return QStringLiteral("DECIMAL_SEP=") + decimalSeparator + QStringLiteral(" GROUP_SEP=") + groupSeparator +
           QStringLiteral(" code=") + getLocalCode(device).value_or(QStringLiteral("null")) + QStringLiteral(" lang=") +
           QLocale::languageToCode(device.language()) + QStringLiteral(" country=") +
           QLocale::territoryToCode(device.territory());
}
