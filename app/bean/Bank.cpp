/*
 * Maps one bank to and from a JSON object with the same five keys. Only name goes through the
 * strict reader and is written as a plain string; the others are optional.
 */
#include "bean/Bank.h"

Bank Bank::fromJson(const Json& json) {
    Bank b;
    b.icon = readOptString(json, "icon");
    b.name = readStrictString(json, "name");
    b.c = readOptString(json, "c");
    b.name2 = readOptString(json, "name2");
    b.name3 = readOptString(json, "name3");
    return b;
}

Json Bank::toJson() const {
    Json j = Json::object();
    j["icon"] = optToJson(icon);
    j["name"] = qstr(name);
    j["c"] = optToJson(c);
    j["name2"] = optToJson(name2);
    j["name3"] = optToJson(name3);
    return j;
}
