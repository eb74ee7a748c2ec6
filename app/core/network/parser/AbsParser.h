#pragma once

#include "core/json.h"

#include <QString>
#include <any>
#include <optional>

// What the answer handling needs of a parser, without knowing its record
// type: the optional data key and a parse that yields the record type-erased.
class IAnswerParser {
public:
    virtual ~IAnswerParser() = default;
    // When non-empty, the parser is given data[key] instead of data.
    virtual std::optional<QString> dataKey() const = 0;
    // The record (empty when the parser gives none). Throws on an answer of
    // the wrong shape.
    virtual std::any parseAny(const std::optional<Json>& input) const = 0;
};

// The base of every parser: turns the "data" object of a successful answer
// (or none) into a record of type T. Parsers keep no state between answers.
template <typename T>
class AbsParser : public IAnswerParser {
public:
    explicit AbsParser(std::optional<QString> key = std::nullopt) : _key(std::move(key)) {}

    virtual std::optional<T> parseFromJson(const std::optional<Json>& json) const = 0;

    std::optional<QString> dataKey() const override { return _key; }
    std::any parseAny(const std::optional<Json>& input) const override {
        std::optional<T> record = parseFromJson(input);
        if (!record) return {};
        return std::any(std::move(*record));
    }

private:
    std::optional<QString> _key;
};
