#pragma once

#include "core/network/parser/AbsParser.h"

// A list of texts (book covers); null elements are dropped.
class StringListParser : public AbsListParser<QString> {
public:
    std::optional<QString> parseItem(const Json& element) const override {
        if (element.is_null()) return std::nullopt;
        if (!element.is_string()) throw ResponseFormatError("a list element is not a text");
        return QString::fromStdString(element.get<std::string>());
    }
};
