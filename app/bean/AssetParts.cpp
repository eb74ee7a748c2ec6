/*
 * Converts the account's initial balance, credit-card and loan records between JSON objects and
 * typed fields. Each fromJson and its toJson share the same keys, so a renamed key must change in
 * both or stored text stops reading back.
 */
#include "bean/AssetParts.h"

AssetExtra AssetExtra::fromJson(const Json& json) {
    AssetExtra e;
    e.initmoney = readOptNum(json, "initmoney");
    e.bank = readOptString(json, "bank");
    return e;
}

Json AssetExtra::toJson() const {
    Json j = Json::object();
    j["initmoney"] = optToJson(initmoney);
    // An absent bank leaves the key out altogether, whereas initmoney is written either way.
    if (bank) j["bank"] = qstr(*bank);
    return j;
}

CreditInfo CreditInfo::fromJson(const Json& json) {
    CreditInfo c;
    // With -1 as the fallback, these three optionals hold a value after reading even when nothing
    // was given, so test for -1 as well as for an empty optional.
    c.statedate = readDefInt(json, "statedate", -1);
    c.paydate = readDefInt(json, "paydate", -1);
    c.limit = readDefNum(json, "limit", -1.0);
    c.statein = readDefInt(json, "statein", 0);
    return c;
}

Json CreditInfo::toJson() const {
    Json j = Json::object();
    j["statedate"] = optToJson(statedate);
    j["paydate"] = optToJson(paydate);
    j["limit"] = optToJson(limit);
    j["statein"] = statein;
    return j;
}

LoanInfo LoanInfo::fromJson(const Json& json) {
    LoanInfo l;
    l.accountId = readOptInt(json, "accountId");
    l.startdate = readOptString(json, "startdate");
    l.enddate = readOptString(json, "enddate");
    l.remark = readOptString(json, "remark");
    l.money = readOptNum(json, "money");
    l.totalpay = readOptNum(json, "totalpay");
    return l;
}

Json LoanInfo::toJson() const {
    Json j = Json::object();
    j["accountId"] = optToJson(accountId);
    j["startdate"] = optToJson(startdate);
    j["enddate"] = optToJson(enddate);
    j["remark"] = optToJson(remark);
    j["money"] = optToJson(money);
    j["totalpay"] = optToJson(totalpay);
    return j;
}
