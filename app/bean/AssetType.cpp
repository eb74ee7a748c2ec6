/*
 * Reads and writes account kinds and the entries of the server's list that wrap them. A wrapper
 * passes its nested kind to AssetType for reading and to convert_to_json for writing.
 */
#include "bean/AssetType.h"

AssetType AssetType::fromJson(const Json& json) {
    AssetType t;
    t.icon = readOptString(json, "icon");
    t.name = readOptString(json, "name");
    t.type = readOptInt(json, "type");
    t.stype = readOptInt(json, "stype");
    t.c = readOptString(json, "c");
    return t;
}

Json AssetType::toJson() const {
    Json j = Json::object();
    j["icon"] = optToJson(icon);
    j["name"] = optToJson(name);
    j["type"] = optToJson(type);
    j["stype"] = optToJson(stype);
    j["c"] = optToJson(c);
    return j;
}

AssetTypeWrapper AssetTypeWrapper::fromJson(const Json& json) {
    AssetTypeWrapper w;
    // The kind goes through string_to_map because it may come as JSON text; when that yields no
    // map, type stays empty and the name is still read.
    if (auto kind = string_to_map(jsonAt(json, "type"))) w.type = AssetType::fromJson(*kind);
    w.name = readOptString(json, "name");
    return w;
}

Json AssetTypeWrapper::toJson() const {
    Json j = Json::object();
    j["name"] = optToJson(name);
    j["type"] = convert_to_json(type, true);
    return j;
}
