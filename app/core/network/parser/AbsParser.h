#pragma once

#include "core/json.h"
#include "core/network/ResponseFormatError.h"

#include <QDebug>
#include <QString>
#include <any>
#include <functional>
#include <optional>
#include <vector>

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
    // Whether the answer is read as a worker job beside the UI thread, for
    // answers that can hold thousands of records. Only for a parser that
    // reads its input alone (no settings, no signed-in user, no current
    // book) into a plain value; the result then keeps the record without
    // the answer's JSON.
    virtual bool runsAsJob() const { return false; }
};

// The base of every parser: turns the "data" object of a successful answer
// (or none) into a record of type T. Parsers keep no state between answers.
template <typename T>
class AbsParser : public IAnswerParser {
public:
    explicit AbsParser(std::optional<QString> key = std::nullopt) : _key(std::move(key)) {}

    virtual std::optional<T> parseFromJson(const std::optional<Json>& json) const = 0;

    std::optional<QString> dataKey() const override { return _key; }

    // Reads a JSON array element by element; none for a missing array. Results
    // the reader gives none for are dropped; every element must be an object.
    template <typename E>
    static std::optional<std::vector<E>> parseList(const std::optional<Json>& array,
                                                    const std::function<std::optional<E>(const Json&)>& reader) {
        if (!array || array->is_null()) return std::nullopt;
        if (!array->is_array()) throw ResponseFormatError("expected a list");
        std::vector<E> out;
        for (const Json& element : *array) {
            if (!element.is_object()) throw ResponseFormatError("a list element is not an object");
            if (std::optional<E> item = reader(element)) out.push_back(std::move(*item));
        }
        return out;
    }

    std::any parseAny(const std::optional<Json>& input) const override {
        std::optional<T> record = parseFromJson(input);
        if (!record) return {};
        return std::any(std::move(*record));
    }

private:
    std::optional<QString> _key;
};

// The parser of an answer to a request that makes or changes an item on the
// server (a book, category, card, account, plan, refund...). Once the server
// accepted the request it holds the item, whatever its answer carries: an
// answer whose data is missing, null, empty or of a shape P cannot read is no
// failure but an accepted answer without the item. It gives no record
// instead of failing the request, so the form that sent it treats the item
// as held by the server only and never sends it a second time. Data that P
// can read gives P's record.
template <typename P>
class SavedItemParser : public P {
public:
    using P::P;

    std::any parseAny(const std::optional<Json>& input) const override {
        if (!input || input->empty()) return {};
        try {
            return P::parseAny(input);
        } catch (const std::exception& e) {
            qDebug() << "accepted answer without a readable item:" << e.what();
            return {};
        }
    }
};

// A parser of answers of the shape {"list": [...]}: each element goes to
// parseItem, and elements that give none are dropped. An answer without
// "list" is an empty list; one without data at all has the wrong shape.
template <typename E>
class AbsListParser : public AbsParser<std::vector<E>> {
public:
    using AbsParser<std::vector<E>>::AbsParser;

    virtual std::optional<E> parseItem(const Json& element) const = 0;

    std::optional<std::vector<E>> parseFromJson(const std::optional<Json>& json) const override {
        if (!json || json->is_null()) throw ResponseFormatError("the answer has no data");
        std::vector<E> out;
        const auto list = json->find("list");
        if (list == json->end()) return out;
        if (!list->is_array()) throw ResponseFormatError("\"list\" is not a list");
        for (const Json& element : *list) {
            if (std::optional<E> item = parseItem(element)) out.push_back(std::move(*item));
        }
        return out;
    }
};
