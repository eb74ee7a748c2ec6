#pragma once

#include "core/json.h"

#include <QtGlobal>
#include <optional>

// The whole part of a real (4.7 → 4, -4.7 → -4); none when the real is not
// finite or its whole part lies outside qint64, where the conversion would be
// undefined behaviour.
std::optional<qint64> wholePartInRange(double value);

// A JSON number as a whole number (reals cut as above); none for another
// kind and for a real outside qint64.
std::optional<qint64> wholeNumberOf(const Json& value);
