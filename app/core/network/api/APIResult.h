#pragma once

#include "core/json.h"

#include <any>
#include <optional>

// The result of one server request. Callers test ec == 200 and then read
// data; a failure has already been shown to the user.
//   ec 200: data is the parser's record (empty without a parser), json the
//           answer's "data" object as received;
//   other:  the server's code, data an empty JSON object, no json;
//   -1:     no usable answer (transport failure, unreadable answer), no data;
//           unreachable tells when the server was not reached at all (no
//           network, a refused connection, a time-out).
class APIResult {
public:
    APIResult() = default;
    // The has-more mark is taken from json when json is given.
    APIResult(std::any data, std::optional<int> ec, std::optional<Json> json = std::nullopt);

    static APIResult failure() { return APIResult({}, -1); }

    bool isSuccess() const { return ec == 200; }

    // The record as T, or null when data holds something else or nothing.
    template <typename T>
    const T* dataAs() const {
        return std::any_cast<T>(&data);
    }

    std::optional<int> ec;
    // True when data held "hasmore" equal to 1, false for another value,
    // unset when there was no "hasmore" or no data object.
    std::optional<bool> hasMore;
    std::optional<Json> json;
    std::any data;
    bool unreachable = false;
};
