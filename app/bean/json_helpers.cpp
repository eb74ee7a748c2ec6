/*
 * Reads fields out of JSON records with different degrees of strictness, and writes lists back.
 * The strict, optional and defaulted readers look their key up through jsonAt, which folds a
 * missing key, a null and a parent that is no object into one shared null. Strict readers reject
 * that null, optional ones return nothing for it, and defaulted ones put the caller's value in its
 * place. A value of the wrong kind throws BeanFormatError in all three groups, whereas parseAsInt
 * and parseAsDouble also convert numeric text.
 */
#include "bean/json_helpers.h"

#include "bean/whole_number.h"
#include "core/json_parse.h"

#include <QDebug>
#include <cmath>
#include <string>

// A static object, so that jsonAt can return a reference to it that outlives the call.
const Json& jsonNull() {
    static const Json null;
    return null;
}

// For a key that is found, the reference points into obj, so it must not be used after obj is
// changed or destroyed.
const Json& jsonAt(const Json& obj, const char* key) {
    if (!obj.is_object()) return jsonNull();
    auto it = obj.find(key);
    return it == obj.end() ? jsonNull() : *it;
}

qint64 parseAsInt(const Json& value, qint64 defaultValue) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_null()) return defaultValue;
    if (value.is_number_float()) {
        // The fraction is cut, so 4.7 gives 4; 1e19 does not fit into qint64 and throws instead of
        // giving the default.
        if (const std::optional<qint64> whole = wholePartInRange(value.get<double>())) return *whole;
        throw BeanFormatError("a whole number is out of range: " + jsonutil::dump(value));
    }
    if (value.is_string()) {
        bool ok = false;
        // Text must be a whole number: " 12 " gives 12, but "4.7" fails here and ends in the
        // default, unlike the real 4.7.
        const qint64 n = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok, 10);
        if (ok) return n;
    }
    qDebug().noquote() << "parseAsInt: not an integer:" << QString::fromStdString(jsonutil::dump(value));
    return defaultValue;
}

double parseAsDouble(const Json& value) {
    if (value.is_number_float()) return value.get<double>();
    if (value.is_null()) return 0.0;
    if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>());
    if (value.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok) return d;
        throw BeanFormatError("Invalid double: " + value.get<std::string>());
    }
    throw BeanFormatError("Invalid double: " + jsonutil::dump(value));
}

std::optional<QStringList> parseJsonImages(const Json& obj) {
    // Nothing is returned only when there is no such key; a key that holds null goes on and gives
    // an empty list, so a caller can tell the two apart.
    if (!obj.is_object() || !obj.contains("images")) return std::nullopt;
    const Json& raw = obj["images"];
    Json arr = Json::array();
    if (raw.is_string()) {
        Json decoded = jsonutil::parseGuardedOrDiscard(raw.get<std::string>());
        // The text "null" passes and leaves arr empty, while text that decodes to an object or a
        // number throws.
        if (decoded.is_discarded() || !(decoded.is_array() || decoded.is_null()))
            throw BeanFormatError("images is not a JSON array");
        if (decoded.is_array()) arr = std::move(decoded);
    } else if (raw.is_array()) {
        arr = raw;
    }
    QStringList out;
    for (const auto& e : arr) {
        if (e.is_null()) continue;
        if (!e.is_string()) throw BeanFormatError("image name is not text");
        out.append(QString::fromStdString(e.get<std::string>()));
    }
    return out;
}

std::optional<Json> string_to_map(const Json& value) {
    if (value.is_null()) return std::nullopt;
    Json decoded;
    if (value.is_string()) {
        // get_ref looks at the stored text without copying it, which keeps the shortcut below
        // cheap.
        const std::string& text = value.get_ref<const std::string&>();
        // Most rows store an absent record as this text: no parse needed.
        if (text == "null") return std::nullopt;
        decoded = jsonutil::parseGuardedOrDiscard(text);
        if (decoded.is_discarded()) throw BeanFormatError("nested record is not valid JSON");
    } else {
        decoded = value;
    }
    // Catches a null that the shortcut missed, such as text with spaces around the word.
    if (decoded.is_null()) return std::nullopt;
    if (!decoded.is_object()) throw BeanFormatError("nested record is not a JSON object");
    return decoded;
}

namespace {
// Marked noreturn because the readers call it as a plain statement and count on never reaching the
// get that follows.
[[noreturn]] void kindError(const char* key, const char* kind) {
    throw BeanFormatError(std::string("Key \"") + key + "\" is missing or not " + kind);
}
}  // namespace

qint64 readStrictInt(const Json& obj, const char* key) {
    const Json& v = jsonAt(obj, key);
    // A real is refused even when it is whole: 3 is read, 3.0 throws.
    if (!v.is_number_integer()) kindError(key, "an integer");
    return v.get<std::int64_t>();
}

double readStrictNum(const Json& obj, const char* key) {
    const Json& v = jsonAt(obj, key);
    // Integers and reals both pass, so 3 is read as 3.0.
    if (!v.is_number()) kindError(key, "a number");
    return v.get<double>();
}

QString readStrictString(const Json& obj, const char* key) {
    const Json& v = jsonAt(obj, key);
    if (!v.is_string()) kindError(key, "text");
    return QString::fromStdString(v.get<std::string>());
}

bool readStrictBool(const Json& obj, const char* key) {
    const Json& v = jsonAt(obj, key);
    if (!v.is_boolean()) kindError(key, "a boolean");
    return v.get<bool>();
}

std::optional<qint64> readOptInt(const Json& obj, const char* key) {
    const Json& v = jsonAt(obj, key);
    // Only absence and null are forgiven; a value of the wrong kind still throws below.
    if (v.is_null()) return std::nullopt;
    if (!v.is_number_integer()) kindError(key, "an integer");
    return v.get<std::int64_t>();
}

std::optional<double> readOptNum(const Json& obj, const char* key) {
    const Json& v = jsonAt(obj, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_number()) kindError(key, "a number");
    return v.get<double>();
}

std::optional<QString> readOptString(const Json& obj, const char* key) {
    const Json& v = jsonAt(obj, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) kindError(key, "text");
    return QString::fromStdString(v.get<std::string>());
}

std::optional<bool> readOptBool(const Json& obj, const char* key) {
    const Json& v = jsonAt(obj, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_boolean()) kindError(key, "a boolean");
    return v.get<bool>();
}

// The default replaces a missing or null value only, since readOptInt throws for a wrong kind
// before value_or is reached.
qint64 readDefInt(const Json& obj, const char* key, qint64 def) { return readOptInt(obj, key).value_or(def); }
double readDefNum(const Json& obj, const char* key, double def) { return readOptNum(obj, key).value_or(def); }
QString readDefString(const Json& obj, const char* key, const QString& def) {
    return readOptString(obj, key).value_or(def);
}
bool readDefBool(const Json& obj, const char* key, bool def) { return readOptBool(obj, key).value_or(def); }

void requireKeys(const Json& obj, std::initializer_list<const char*> keys) {
    std::string missing;
    for (const char* k : keys) {
        // A key that holds null counts as present; when obj is no object, every key is reported.
        if (!obj.is_object() || !obj.contains(k)) {
            if (!missing.empty()) missing += ", ";
            missing += k;
        }
    }
    if (!missing.empty()) throw BeanFormatError("Required keys are missing: " + missing + ".");
}

Json stringListToJson(const QStringList& list) {
    // Starting from an array makes an empty list come out as [] and not as null.
    Json arr = Json::array();
    for (const auto& s : list) arr.push_back(s.toStdString());
    return arr;
}
