#pragma once

#include "core/network/parser/AbsParser.h"

#include <cmath>

// A list of numbers read as whole numbers; a fraction is cut off (4.7 → 4).
class IntListParser : public AbsListParser<qint64> {
public:
    std::optional<qint64> parseItem(const Json& element) const override {
        if (element.is_number_integer()) return element.get<qint64>();
        if (element.is_number_float()) return static_cast<qint64>(std::trunc(element.get<double>()));
        if (element.is_null()) return std::nullopt;
        throw ResponseFormatError("a list element is not a number");
    }
};
