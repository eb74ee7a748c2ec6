/*
 * Turns import answers into a pack, the created categories or a list of platforms. The readers
 * treat gaps differently: a missing pack throws, while a missing category list gives an empty
 * result.
 */
#include "core/network/parser/ImportParser.h"

#include "bean/json_helpers.h"

std::optional<ImportPack> ImportPackParser::parseFromJson(const std::optional<Json>& json) const {
    const std::optional<Json> pack = optionalMember(requireData(json), "pack");
    std::optional<ImportPack> record = pack ? ImportPack::fromJson(*pack) : std::nullopt;
    // Reached for a missing or null "pack" as well as for one ImportPack::fromJson gives none for.
    if (!record) throw ResponseFormatError("the answer has no import pack");
    return record;
}

std::optional<ImportResult> ImportResultParser::parseFromJson(const std::optional<Json>& json) const {
    ImportResult result;
    const std::optional<Json> cates = optionalMember(requireData(json), "cates");
    if (!cates) return result;
    if (!cates->is_array()) throw ResponseFormatError("\"cates\" is not a list");
    for (const Json& element : *cates) {
        // Elements the reader gives none for are skipped, so the result can be shorter than the
        // list.
        if (std::optional<Category> category = Category::fromJson(element)) result.categories.push_back(*category);
    }
    return result;
}

std::optional<ImportPlatform> ImportPlatformListParser::parseItem(const Json& element) const {
    // Unlike in RecordListParser, one non-object element fails the whole list.
    if (!element.is_object()) throw ResponseFormatError("a list element is not an object");
    ImportPlatform platform;
    platform.name = readOptString(element, "name");
    platform.icon = readOptString(element, "icon");
    platform.id = readOptInt(element, "id");
    return platform;
}
