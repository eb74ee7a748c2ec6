#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <stdexcept>

// Failure of a strict record read: the record is not built at all.
class BeanFormatError : public std::runtime_error {
public:
    explicit BeanFormatError(const std::string& what) : std::runtime_error(what) {}
};

// A JSON null for absent keys, so readers can treat "missing" and null alike.
const Json& jsonNull();
// The value under key, or null when the object lacks it (or is no object).
const Json& jsonAt(const Json& obj, const char* key);

// Lenient readers: accept integers, reals and numeric text alike.
// parseAsInt: unreadable values log and give the default; huge reals throw.
qint64 parseAsInt(const Json& value, qint64 defaultValue = 0);
// parseAsDouble: null gives 0.0; unparsable text or another kind throws.
double parseAsDouble(const Json& value);
// The "images" list of a record: no key gives nothing; text is decoded as
// JSON; null and other kinds give an empty list; null elements are dropped.
std::optional<QStringList> parseJsonImages(const Json& obj);
// A nested record's stored form (JSON text or object) as an object, or
// nothing for no value / "null".
std::optional<Json> string_to_map(const Json& value);

// Strict, optional and defaulted field readers (see the record conventions).
// Strict readers throw BeanFormatError for a missing key, null or wrong kind.
qint64 readStrictInt(const Json& obj, const char* key);
double readStrictNum(const Json& obj, const char* key);
QString readStrictString(const Json& obj, const char* key);
bool readStrictBool(const Json& obj, const char* key);
std::optional<qint64> readOptInt(const Json& obj, const char* key);
std::optional<double> readOptNum(const Json& obj, const char* key);
std::optional<QString> readOptString(const Json& obj, const char* key);
std::optional<bool> readOptBool(const Json& obj, const char* key);
qint64 readDefInt(const Json& obj, const char* key, qint64 def);
double readDefNum(const Json& obj, const char* key, double def);
QString readDefString(const Json& obj, const char* key, const QString& def);
bool readDefBool(const Json& obj, const char* key, bool def);

// Throws "Required keys are missing: a, b." naming every absent key in order.
void requireKeys(const Json& obj, std::initializer_list<const char*> keys);

// JSON of an optional value: null when absent.
inline Json optToJson(const std::optional<qint64>& v) { return v ? Json(static_cast<std::int64_t>(*v)) : Json(); }
inline Json optToJson(const std::optional<double>& v) { return v ? Json(*v) : Json(); }
inline Json optToJson(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(); }
inline Json optToJson(const std::optional<bool>& v) { return v ? Json(*v) : Json(); }
inline Json qstr(const QString& s) { return Json(s.toStdString()); }
Json stringListToJson(const QStringList& list);

// The written form of a nested record: its toJson() object, or as JSON text
// when asText ("null" for no record, so a row always holds text).
template <typename T>
Json convert_to_json(const std::optional<T>& record, bool asText) {
    if (!record) return asText ? Json("null") : Json();
    Json j = record->toJson();
    return asText ? Json(jsonutil::dump(j)) : j;
}
