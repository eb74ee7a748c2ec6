#pragma once

#include "bean/whole_number.h"
#include "core/network/parser/AbsParser.h"

// A list of numbers read as whole numbers; a fraction is cut off (4.7 → 4).
// A real beyond the range of whole numbers makes the answer unreadable.
class IntListParser : public AbsListParser<qint64> {
public:
    std::optional<qint64> parseItem(const Json& element) const override {
        if (element.is_number()) {
            if (const std::optional<qint64> whole = wholeNumberOf(element)) return whole;
            throw ResponseFormatError("a list element is out of range");
        }
        if (element.is_null()) return std::nullopt;
        throw ResponseFormatError("a list element is not a number");
    }
};
