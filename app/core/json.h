// The one JSON layer of the application: nlohmann's ordered_json keeps the
// insertion order of keys and tells integers from reals, which the server and
// the stored rows depend on (12.0 is written "12.0").
#pragma once

#include <nlohmann/json.hpp>
#include <QString>
#include <string>

using Json = nlohmann::ordered_json;

namespace jsonutil {

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString toQ(const std::string& s) { return QString::fromStdString(s); }

// Compact UTF-8 text of a value (non-ASCII kept as UTF-8, not escaped).
inline std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
inline QString dumpQ(const Json& j) { return toQ(dump(j)); }

// Own text (nesting unbounded; outside text: json_parse.h); discarded on error.
inline Json parseOrDiscard(const std::string& text) { return Json::parse(text, nullptr, false); }
inline Json parseOrDiscard(const QString& text) { return parseOrDiscard(text.toStdString()); }

}  // namespace jsonutil
