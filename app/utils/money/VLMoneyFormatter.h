#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// Writes and reads amounts with the device's decimal and group marks. The
// marks are set once at start-up (initFromNative) and read by every amount
// text, parser and amount field.
class VLMoneyFormatter {
public:
    static inline QString decimalSeparator = QStringLiteral(".");
    static inline QString groupSeparator = QStringLiteral(",");

    // Loads the marks. Desktops have no native number-format channel, so the
    // marks come from the number format in force at start-up, which is en_US
    // until the message catalogue picks the user's language.
    static void initFromNative();
    // The marks of the locale's decimal number pattern; "." and "," where it
    // has none.
    static void initFromLocale(const QLocale& locale);

    // The number text of the value: n = decimals (0 when keepInt and the
    // value is whole) fraction digits, halves away from zero, a leading "-"
    // for negatives, groups of three when withThousands.
    static QString format(double value, bool keepInt, bool withThousands, int decimals = 2);

    // Reads an amount typed with the current marks. Empty text gives 0;
    // unreadable text gives defValue.
    static double string2Double(const QString& text, double defValue = 0);

    // "0.00" with the current decimal mark.
    static QString getEmptyMoneyHint();

    // The number-format code of the locale ("zh_CN", else "zh"), or none when
    // the number formats know neither.
    static std::optional<QString> getLocalCode(const QLocale& device = QLocale::system());
    static QString debugInfo(const QLocale& device = QLocale::system());
};
