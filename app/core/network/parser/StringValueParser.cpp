/*
 * Takes one text out of the answer's data; a missing or null value gives none, while another type
 * throws: the number 12 is refused, not converted.
 */
#include "core/network/parser/StringValueParser.h"

std::optional<QString> StringValueParser::parseFromJson(const std::optional<Json>& json) const {
    if (!json || !json->is_object()) throw ResponseFormatError("the answer has no data");
    const auto v = json->find("v");
    if (v == json->end() || v->is_null()) return std::nullopt;
    if (!v->is_string()) throw ResponseFormatError("\"v\" is not a text");
    return QString::fromStdString(v->get<std::string>());
}
