#include "core/network/parser/SyncResultParser.h"

std::optional<SyncDataAll> SyncResultParser::parseFromJson(const std::optional<Json>& json) const {
    if (!json || !json->is_object()) throw ResponseFormatError("the answer has no data");
    const auto inner = json->find("sync_result");
    if (inner != json->end() && !inner->is_null()) return SyncDataAll::fromJson(*inner);
    return SyncDataAll::fromJson(*json);
}
