#include "bean/CurrencyExtra.h"

std::optional<CurrencyExtra> CurrencyExtra::fromJson(const Json& json) {
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) throw BeanFormatError("Currency record is not an object");
    CurrencyExtra c;
    c.ss = readOptString(json, "ss");
    c.sv = parseDouble(json, "sv");
    c.ts = readOptString(json, "ts");
    c.tv = parseDouble(json, "tv");
    c.bs = readOptString(json, "bs");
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
