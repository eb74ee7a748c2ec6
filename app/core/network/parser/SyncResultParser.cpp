/*
 * Reads a synchronisation acknowledgement from either of two places: without a non-null
 * "sync_result", data itself is the input.
 */
#include "core/network/parser/SyncResultParser.h"

#include "core/network/parser/RecordListParser.h"

std::optional<SyncDataAll> SyncResultParser::parseFromJson(const std::optional<Json>& json) const {
    const Json& data = requireData(json);
    return SyncDataAll::fromJson(optionalMember(data, "sync_result").value_or(data));
}
