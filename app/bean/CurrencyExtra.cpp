#include "bean/CurrencyExtra.h"

#include <array>

namespace {

// Currency codes repeat in every bill paid in another currency: each code
// read is one shared copy, so a long list holds a few texts instead of three
// per bill, and summing it does not fetch them from all over memory.
std::optional<QString> readCode(const Json& json, const char* key) {
    constexpr qsizetype kLongestCode = 8;
    std::optional<QString> code = readOptString(json, key);
    if (!code || code->size() > kLongestCode) return code;
    thread_local std::array<QString, 8> seen;
    thread_local std::size_t next = 0;
    for (const QString& known : seen) {
        if (known == *code) return known;
    }
    seen[next++ % seen.size()] = *code;
    return code;
}

}  // namespace

std::optional<CurrencyExtra> CurrencyExtra::fromJson(const Json& json) {
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) throw BeanFormatError("Currency record is not an object");
    CurrencyExtra c;
    c.ss = readCode(json, "ss");
    c.sv = parseDouble(json, "sv");
    c.ts = readCode(json, "ts");
    c.tv = parseDouble(json, "tv");
    c.bs = readCode(json, "bs");
    c.bv = parseDouble(json, "bv");
    return c;
}

double CurrencyExtra::parseDouble(const Json& json, const char* key) {
    const Json& v = jsonAt(json, key);
    if (v.is_string() || v.is_number()) return parseAsDouble(v);
    return 0.0;
}

Json CurrencyExtra::toJson() const {
    Json j = Json::object();
    j["ss"] = optToJson(ss);
    j["sv"] = optToJson(sv);
    j["ts"] = optToJson(ts);
    j["tv"] = optToJson(tv);
    j["bs"] = optToJson(bs);
    j["bv"] = optToJson(bv);
    return j;
}
