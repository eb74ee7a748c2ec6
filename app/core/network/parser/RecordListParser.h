#pragma once

#include "core/network/parser/AbsParser.h"

// List parsers whose elements are records.
//
// RecordListParser: for readers that give none for input they do not take.
// Null and other non-object elements are dropped, and so is every object the
// reader gives none for.
template <typename E, std::optional<E> (*Reader)(const Json&)>
class RecordListParser : public AbsListParser<E> {
public:
    using AbsListParser<E>::AbsListParser;
    std::optional<E> parseItem(const Json& element) const override {
        if (!element.is_object()) return std::nullopt;
        return Reader(element);
    }
};

// ObjectListParser: for readers that need an object; any other element means
// the answer has the wrong shape.
template <typename E, E (*Reader)(const Json&)>
class ObjectListParser : public AbsListParser<E> {
public:
    using AbsListParser<E>::AbsListParser;
    std::optional<E> parseItem(const Json& element) const override {
        if (!element.is_object()) throw ResponseFormatError("a list element is not an object");
        return Reader(element);
    }
};

// The answer's data, which a parser needs to have.
inline const Json& requireData(const std::optional<Json>& json) {
    if (!json || !json->is_object()) throw ResponseFormatError("the answer has no data");
    return *json;
}

// The value under key, or none when the key is missing or null.
inline std::optional<Json> optionalMember(const Json& data, const char* key) {
    const auto it = data.find(key);
    if (it == data.end() || it->is_null()) return std::nullopt;
    return *it;
}
