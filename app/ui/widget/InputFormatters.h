#pragma once

#include "ui/widget/PrecisionLimitFormatter.h"

#include <functional>
#include <vector>

class QLineEdit;

// Turns an edit (old value, new value) into the value the field takes.
using InputFormatter = std::function<EditValue(const EditValue& oldValue, const EditValue& newValue)>;

// Cuts the text to at most `max` characters.
InputFormatter lengthLimitingFormatter(int max);
InputFormatter precisionFormatter(const PrecisionLimitFormatter& f);

// Runs the formatters, in order, on every edit the user makes in the field;
// programmatic setText() is left alone.
void applyInputFormatters(QLineEdit* field, std::vector<InputFormatter> formatters);
