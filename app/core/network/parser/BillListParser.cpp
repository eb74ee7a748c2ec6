#include "core/network/parser/BillListParser.h"

std::optional<Bill> BillListParser::parseItem(const Json& element) const {
    if (element.is_null()) return std::nullopt;
    if (!element.is_object()) throw ResponseFormatError("a bill of the list is not an object");
    const auto id = element.find("id");
    if (id == element.end() || id->is_null()) return std::nullopt;
    return Bill::fromJson(element);
}
