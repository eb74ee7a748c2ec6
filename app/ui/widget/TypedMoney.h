#pragma once

#include <QString>

class QLineEdit;

// Amounts are typed with the decimal point of the user's number format, which
// need not be the mark amounts are written with here: a German keyboard gives
// "," where the amount wants ".". Read as anything else, "12,5" would become
// 125 (the comma dropped or taken for a thousands mark).
namespace typed_money {

// Whether typed text is meant as an amount's decimal point: the money decimal
// mark, the decimal point of the display or the system number format, the
// ideographic full stop Chinese input methods send for the period key, or ","
// where it cannot stand for a thousands mark. It can in a field that reads
// group marks (commaMayGroup) when a number format in use groups with ",";
// the keypad has no group marks at all.
bool isDecimalPoint(const QString& typed, bool commaMayGroup);

struct Options {
    // Fraction digits the field takes and its longest text; they choose the
    // message shown when a typed digit is refused.
    int fractionDigits = 2;
    int maxLength = 12;
    // Whether "," may be a thousands mark in the field; never where its
    // validator refuses group marks.
    bool commaMayGroup = true;
};

// Makes an amount field take typed decimal points as the money decimal mark,
// and say so when it refuses a typed digit because the amount already has
// all its fraction digits or its full length: no typed character vanishes
// without a word.
void acceptTypedMoney(QLineEdit* field, Options options = {});

}  // namespace typed_money
