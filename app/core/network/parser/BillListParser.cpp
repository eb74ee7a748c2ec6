/*
 * Sorts out elements without a usable id before Bill::fromJson sees them, so they cannot fail the
 * list.
 */
#include "core/network/parser/BillListParser.h"

std::optional<Bill> BillListParser::parseItem(const Json& element) const {
    if (!element.is_object()) return std::nullopt;
    const auto id = element.find("id");
    if (id == element.end() || id->is_null()) return std::nullopt;
    return Bill::fromJson(element);
}
