/*
 * Reads one category; missing data and data Category::fromJson gives none for end in the same
 * error.
 */
#include "core/network/parser/category_parser.h"

std::optional<Category> CategoryParser::parseFromJson(const std::optional<Json>& json) const {
    std::optional<Category> category = json ? Category::fromJson(*json) : std::nullopt;
    if (!category) throw ResponseFormatError("the answer has no category");
    return category;
}
