#pragma once

#include <QString>
#include <optional>

// The text of an input field with its caret.
struct EditValue {
    QString text;
    int cursor = -1;  // -1: at the end

    bool operator==(const EditValue&) const = default;
};

// The rule of money fields: at most `digits` fraction digits after the
// money separator, no leading "00", no separator without a digit before it.
// It decides between the old and the new value of a field after each edit
// and checks nothing else (other characters are the keyboard's business).
class PrecisionLimitFormatter {
public:
    // separator: the money input's decimal separator (VLMoneyFormatter's
    // when none is given).
    explicit PrecisionLimitFormatter(int digits, std::optional<QString> separator = std::nullopt);

    EditValue formatEditUpdate(const EditValue& oldValue, const EditValue& newValue) const;
    // Whether the separators and fraction digits of the text are acceptable.
    bool ensureSeparator(const QString& text, const QString& separator) const;

    int digits() const { return _digits; }

private:
    QString _separator() const;

    int _digits;
    std::optional<QString> _sep;
};
