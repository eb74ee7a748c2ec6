/*
 * Reads and writes the bill template nested in an installment plan. Null gives no template, while
 * any other value that is not an object throws, so a malformed template also makes reading its
 * plan fail.
 */
#include "bean/InstallmentData.h"

std::optional<InstallmentData> InstallmentData::fromJson(const Json& json) {
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) throw BeanFormatError("Installment template is not an object");
    InstallmentData d;
    d.cateid = readOptInt(json, "cateid");
    d.remark = readOptString(json, "remark");
    d.feetype = readOptString(json, "feetype");
    d.lefttype = readOptString(json, "lefttype");
    d.asset = readOptString(json, "asset");
    d.images = parseJsonImages(json);
    if (auto cate = string_to_map(jsonAt(json, "category"))) d.category = Category::fromJson(*cate);
    d.billflag = readDefInt(json, "billflag", 0);
    return d;
}

Json InstallmentData::toJson() const {
    Json j = Json::object();
    j["cateid"] = optToJson(cateid);
    j["remark"] = optToJson(remark);
    // Absent images are written as null, which keeps them apart from an empty list.
    j["images"] = images ? stringListToJson(*images) : Json();
    j["feetype"] = optToJson(feetype);
    j["lefttype"] = optToJson(lefttype);
    // Reading undoes this with string_to_map.
    j["category"] = convert_to_json(category, true);
    j["asset"] = optToJson(asset);
    j["billflag"] = billflag;
    return j;
}
