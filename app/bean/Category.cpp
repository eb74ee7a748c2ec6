/*
 * Builds a category with its children nested inside from JSON, and writes the flat form back.
 * fromJson and readSubList call each other, so the tree is read as deep as the input goes, and a
 * format error in one child ends the read of the whole tree. toJson leaves the children out, so a
 * category that is written and read again has lost its subList.
 */
#include "bean/Category.h"

#include "bean/record_readers.h"

namespace {

QString optText(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }

// A missing key gives nothing and an empty array an empty list, while null under the key throws,
// as it is no array.
std::optional<QList<Category>> readSubList(const Json& json) {
    if (!json.contains("sublist")) return std::nullopt;
    const Json& raw = json["sublist"];
    if (!raw.is_array()) throw BeanFormatError("Key \"sublist\" is not an array");
    QList<Category> out;
    for (const Json& e : raw) {
        // A null element passes this test and is then dropped, because fromJson returns nothing
        // for it; a number or text throws.
        if (!e.is_object() && !e.is_null()) throw BeanFormatError("sublist element is not an object");
        // Children without an id carry nothing to show: skip them.
        if (auto child = Category::fromJson(e)) out.append(std::move(*child));
    }
    return out;
}

}  // namespace

std::optional<Category> Category::fromJson(const Json& json) {
    if (!json.is_object() || json.empty() || !json.contains("id")) return std::nullopt;
    Category c;
    c.subList = readSubList(json);
    c.bookId = readBookIdField(json);
    c.id = readOptInt(json, "id");
    c.name = readOptString(json, "name");
    c.icon = readOptString(json, "icon");
    c.userid = readOptString(json, "userid");
    c.type = readStrictInt(json, "type");
    c.sort = readOptInt(json, "sort");
    c.editable = readDefInt(json, "editable", 1);
    // The defaults stand in for an absent key only. If a key is present but yields no number,
    // isParent() is false, since an empty optional equals neither 1 nor -1.
    c.parentid = json.contains("parentid") ? readOptInt(json, "parentid") : std::optional<qint64>(NON_PARENT_ID);
    c.level = json.contains("level") ? readOptInt(json, "level") : std::optional<qint64>(1);
    return c;
}

Json Category::toJson() const {
    Json j = Json::object();
    j["id"] = optToJson(id);
    j["name"] = optToJson(name);
    j["type"] = type;
    j["sort"] = optToJson(sort);
    j["icon"] = optToJson(icon);
    j["userid"] = optToJson(userid);
    j["parentid"] = optToJson(parentid);
    j["editable"] = optToJson(editable);
    j["level"] = optToJson(level);
    j["bookid"] = optToJson(bookId);
    return j;
}

int Category::getSubListCount() const {
    if (!isParent() || !subList) return 0;
    return static_cast<int>(subList->size());
}

QString Category::toString() const {
    // A single arg() call fills all markers in one pass, so a name containing "%3" stays as typed;
    // chained calls would substitute inside it.
    return QStringLiteral("id=%1;name=%2;level=%3;parent_id=%4;sort=%5;bookid=%6;type=%7")
        .arg(optText(id), name.value_or(QStringLiteral("null")), optText(level), optText(parentid), optText(sort),
             optText(bookId), QString::number(type));
}
