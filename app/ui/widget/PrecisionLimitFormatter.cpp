/*
 * Settles each edit of a money field: formatEditUpdate returns the new value, the old one to undo
 * the edit, or "0" plus the separator when only a separator was typed. ensureSeparator checks the
 * separators and fraction digits for it.
 */
#include "ui/widget/PrecisionLimitFormatter.h"

#include "utils/money/VLMoneyFormatter.h"

PrecisionLimitFormatter::PrecisionLimitFormatter(int digits, std::optional<QString> separator)
    : _digits(digits), _sep(std::move(separator)) {}

QString PrecisionLimitFormatter::_separator() const { return _sep.value_or(VLMoneyFormatter::decimalSeparator); }

EditValue PrecisionLimitFormatter::formatEditUpdate(const EditValue& oldValue, const EditValue& newValue) const {
    const QString s = _separator();
    const QString& text = newValue.text;
    if (text == QStringLiteral("-")) return newValue;
    if (text == s) {
        const QString zero = QStringLiteral("0") + s;
        return {zero, int(zero.size())};
    }
    // The sign is set aside for the checks only: "-00" is refused as "00" is, and "-5" is returned
    // whole.
    const QString t = text.startsWith(u'-') ? text.mid(1) : text;
    if (t.isEmpty()) return {QString(), 0};
    if (!ensureSeparator(t, s)) return oldValue;
    if (t.startsWith(s) || t.startsWith(QStringLiteral("00"))) return oldValue;
    return newValue;
}

bool PrecisionLimitFormatter::ensureSeparator(const QString& text, const QString& separator) const {
    if (separator.isEmpty()) return true;
    const int first = int(text.indexOf(separator));
    if (first < 0) return true;
    if (text.indexOf(separator, first + separator.size()) >= 0) return false;
    // With _digits 2, "12.345" leaves 6 - (2 + 1) = 3 and is refused.
    return text.size() - (first + separator.size()) <= _digits;
}
