/*
 * Reads two counters from the answer's data object, so an empty object gives a record of zeros
 * while missing data throws.
 */
#include "core/network/parser/DeleteCategoryCheckResultParser.h"

#include "bean/json_helpers.h"
#include "core/network/parser/RecordListParser.h"

std::optional<DeleteCategoryCheckResult> DeleteCategoryCheckResultParser::parseFromJson(
    const std::optional<Json>& json) const {
    const Json& data = requireData(json);
    DeleteCategoryCheckResult result;
    result.count = static_cast<int>(readDefInt(data, "count", 0));
    result.other = static_cast<int>(readDefInt(data, "other", 0));
    return result;
}
