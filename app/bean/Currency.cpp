/*
 * Converts a currency between JSON and its record. The selection state is written as it stands, so
 * the -1 set by setSelected(false) stays distinct from a plain 0.
 */
#include "bean/Currency.h"

std::optional<Currency> Currency::fromJson(const Json& json) {
    if (!json.is_object() || json.empty()) return std::nullopt;
    Currency c;
    c.symbol = readStrictString(json, "symbol");
    c.name = readStrictString(json, "name");
    c.sign = readStrictString(json, "sign");
    c.iscommon = parseAsInt(jsonAt(json, "iscommon"));
    c.type = parseAsInt(jsonAt(json, "type"));
    c.baseprice = parseAsDouble(jsonAt(json, "baseprice"));
    c.pricetime = readOptInt(json, "pricetime");
    c.logo = readOptString(json, "logo");
    return c;
}

// toString() dumps this same object, so a key added here shows up there too.
Json Currency::toJson() const {
    Json j = Json::object();
    j["symbol"] = qstr(symbol);
    j["name"] = qstr(name);
    j["sign"] = qstr(sign);
    j["iscommon"] = iscommon;
    j["type"] = type;
    j["baseprice"] = baseprice;
    j["pricetime"] = optToJson(pricetime);
    j["logo"] = optToJson(logo);
    return j;
}
