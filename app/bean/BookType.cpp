/*
 * Converts a book template to and from JSON, where a missing name, description or icon does not
 * reject the record.
 */
#include "bean/BookType.h"

std::optional<BookType> BookType::fromJson(const Json& map) {
    if (map.is_null()) return std::nullopt;
    if (!map.is_object()) throw BeanFormatError("book type is not a JSON object");
    // Tests only that the key is present; its value is left to readOptInt.
    if (!map.contains("type")) return std::nullopt;
    BookType t;
    t.type = readOptInt(map, "type");
    t.name = readOptString(map, "name");
    t.desc = readOptString(map, "desc");
    t.icon = readOptString(map, "icon");
    return t;
}

Json BookType::toJson() const {
    return Json{{"type", optToJson(type)}, {"name", optToJson(name)}, {"desc", optToJson(desc)},
                {"icon", optToJson(icon)}};
}
