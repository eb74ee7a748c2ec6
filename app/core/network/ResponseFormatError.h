#pragma once

#include <stdexcept>
#include <string>

// An answer that is JSON but not of the shape the answer handling reads
// ("ec" not a whole number, code 8888 without an inner JSON object, ...).
// It is reported like an answer that is not JSON.
class ResponseFormatError : public std::runtime_error {
public:
    explicit ResponseFormatError(const std::string& what) : std::runtime_error(what) {}
};
