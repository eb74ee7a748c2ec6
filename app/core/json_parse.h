// Reading JSON text that comes from outside (server answers, JSON inside
// database rows and settings, downloaded feeds) with a bound on nesting.
#pragma once

#include "core/json.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jsonutil {

// Copying, printing and comparing a value recurse once per level, so text
// deeper than this is refused while it is read, before such a value exists.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Text nested deeper than kMaxJsonDepth.
class JsonDepthError : public std::runtime_error {
public:
    JsonDepthError() : std::runtime_error("the JSON text is nested too deeply") {}
};

// Throws Json::parse_error for text that is not JSON and JsonDepthError for
// text nested deeper than kMaxJsonDepth.
Json parseGuarded(std::string_view text);

// A discarded value (is_discarded()) instead of either error.
Json parseGuardedOrDiscard(std::string_view text);
inline Json parseGuardedOrDiscard(const QString& text) { return parseGuardedOrDiscard(text.toStdString()); }

}  // namespace jsonutil
