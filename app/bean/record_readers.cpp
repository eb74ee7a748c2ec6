/*
 * Reads record fields that may arrive in more than one form. The field readers look keys up
 * through jsonAt, so a missing key takes the same path as null.
 */
#include "bean/record_readers.h"

qint64 readBookIdField(const Json& obj, const char* key) {
    const Json& v = jsonAt(obj, key);
    if (v.is_null()) return -1;
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_string()) {
        bool ok = false;
        // " 42 " gives 42; empty text does not convert, so it throws and does not mean the default
        // book.
        const qint64 id = QString::fromStdString(v.get<std::string>()).trimmed().toLongLong(&ok, 10);
        if (ok) return id;
        throw BeanFormatError(std::string("Key \"") + key + "\" is not a number: " + v.get<std::string>());
    }
    throw BeanFormatError(std::string("Key \"") + key + "\" is not an integer");
}

std::optional<Json> readOptObject(const Json& obj, const char* key) {
    const Json& v = jsonAt(obj, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_object()) throw BeanFormatError(std::string("Key \"") + key + "\" is not an object");
    return v;
}

QString jsonToText(const Json& value) {
    // Dumping a text would add quotes and escapes.
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return jsonutil::dumpQ(value);
}
