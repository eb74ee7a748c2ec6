/*
 * Reads the id lists of a sync result, keeping each id as raw JSON so that its type is not
 * changed.
 */
#include "bean/SyncDataAll.h"

namespace {

std::optional<std::vector<Json>> readIdList(const Json& json, const char* key) {
    const Json& raw = jsonAt(json, key);
    // An absent or null list stays distinct from an empty one, which comes back as a vector
    // without entries.
    if (raw.is_null()) return std::nullopt;
    if (!raw.is_array()) throw BeanFormatError(std::string("Key \"") + key + "\" is not a list");
    return std::vector<Json>(raw.begin(), raw.end());
}

}  // namespace

SyncDataSet SyncDataSet::fromJson(const Json& json) {
    SyncDataSet s;
    s.updateIds = readIdList(json, "update_ids");
    s.newIds = readIdList(json, "new_ids");
    s.delIds = readIdList(json, "del_ids");
    readOptBool(json, "has_failed");  // accepted, not kept
    return s;
}

SyncDataAll SyncDataAll::fromJson(const Json& json) {
    if (!json.is_object()) throw BeanFormatError("Sync result is not an object");
    SyncDataAll all;
    const Json& part = json.contains("bill") ? json["bill"] : json;
    // A null "bill" leaves the set absent, whereas a missing "bill" makes the top level itself be
    // read as the set.
    if (part.is_null()) return all;
    if (!part.is_object()) throw BeanFormatError("Key \"bill\" is not an object");
    all.bill = SyncDataSet::fromJson(part);
    return all;
}
