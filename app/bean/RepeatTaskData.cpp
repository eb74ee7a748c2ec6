/*
 * Reads and writes the template of a recurring task together with its repeat rule and its end.
 * Reading starts at RepeatTaskData::fromJson, which passes the nested "repeat" and "end" objects
 * to their own classes. Malformed structure raises BeanFormatError, while a null template or end
 * simply gives nothing.
 */
#include "bean/RepeatTaskData.h"

#include "bean/record_readers.h"

RepeatConfig RepeatConfig::fromJson(const Json& json) {
    RepeatConfig r;
    r.type = readStrictString(json, "type");
    const Json& values = jsonAt(json, "value");
    // Null passes the check and the loop below then runs zero times, so a rule without values gets
    // an empty list.
    if (!values.is_null() && !values.is_array()) throw BeanFormatError("Key \"value\" is not a list");
    for (const Json& v : values) r.value.append(jsonToText(v));
    return r;
}

Json RepeatConfig::toJson() const {
    Json j = Json::object();
    j["type"] = qstr(type);
    j["value"] = stringListToJson(value);
    return j;
}

std::optional<RepeatEnd> RepeatEnd::fromJson(const Json& json) {
    if (json.is_null()) return std::nullopt;
    RepeatEnd e;
    e.date = readOptString(json, "date");
    // A missing count becomes 0, which byCount() does not take as a limit, so such an end rests on
    // its date alone.
    e.count = readDefInt(json, "count", 0);
    return e;
}

Json RepeatEnd::toJson() const {
    Json j = Json::object();
    j["date"] = optToJson(date);
    j["count"] = count;
    return j;
}

std::optional<RepeatTaskData> RepeatTaskData::fromJson(const Json& json) {
    // Null has to be tested before the object check, which would otherwise throw for it.
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) throw BeanFormatError("Task template is not an object");
    RepeatTaskData d;
    d.start = readOptString(json, "start");
    d.remark = readOptString(json, "remark");
    d.time = readOptString(json, "time");
    if (auto end = readOptObject(json, "end")) d.end = RepeatEnd::fromJson(*end);
    auto repeat = readOptObject(json, "repeat");
    if (!repeat) throw BeanFormatError("Task template has no repeat rule");
    d.repeat = RepeatConfig::fromJson(*repeat);
    d.cateid = readOptInt(json, "cateid");
    d.fromid = readOptInt(json, "fromid");
    d.targetid = readOptInt(json, "targetid");
    d.bookId = readOptInt(json, "bookid");
    d.images = parseJsonImages(json);
    d.money = parseAsDouble(jsonAt(json, "money"));
    d.fee = parseAsDouble(jsonAt(json, "fee"));
    if (auto cate = string_to_map(jsonAt(json, "category"))) d.category = Category::fromJson(*cate);
    d.billflag = readDefInt(json, "billflag", 0);
    return d;
}

Json RepeatTaskData::toJson() const {
    Json j = Json::object();
    j["start"] = optToJson(start);
    // The key is written as null when there is no end, and fromJson reads that back as a schedule
    // without one.
    j["end"] = end ? end->toJson() : Json();
    j["repeat"] = repeat.toJson();
    j["cateid"] = optToJson(cateid);
    j["fromid"] = optToJson(fromid);
    j["targetid"] = optToJson(targetid);
    j["remark"] = optToJson(remark);
    j["images"] = images ? stringListToJson(*images) : Json();
    j["bookid"] = optToJson(bookId);
    j["money"] = money;
    j["fee"] = fee;
    j["time"] = optToJson(time);
    // The template has a single JSON form, so the category gets false here even when the task is
    // written for the database.
    j["category"] = convert_to_json(category, false);
    j["billflag"] = billflag;
    return j;
}
