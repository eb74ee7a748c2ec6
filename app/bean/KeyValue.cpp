/*
 * Maps a key-value row to and from a JSON object.
 */
#include "bean/KeyValue.h"

std::optional<KeyValue> KeyValue::fromJson(const Json& json) {
    // Only the presence of "key" is tested, not its value.
    if (!json.is_object() || !json.contains("key")) return std::nullopt;
    KeyValue kv;
    kv.key = readOptString(json, "key");
    kv.value = readOptString(json, "value");
    return kv;
}

Json KeyValue::toJson() const {
    Json j = Json::object();
    j["key"] = optToJson(key);
    j["value"] = optToJson(value);
    return j;
}
