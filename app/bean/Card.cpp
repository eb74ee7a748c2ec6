/*
 * Reads a notebook card from JSON, writes it back under the same nine keys and maps its type code
 * to a label. The JSON form serves as the database row too, since Card keeps the toDbJson() it
 * inherits from IBean.
 */
#include "bean/Card.h"

#include "utils/functions.h"

std::optional<Card> Card::fromJson(const Json& json) {
    if (!json.is_object() || !json.contains("id")) return std::nullopt;
    Card c;
    // Needs the contains() test above: indexing a const JSON object with a key it lacks is not
    // allowed and inserts nothing.
    c.id = functions::parseInt(json["id"]);
    c.userid = readStrictString(json, "userid");
    c.type = readStrictInt(json, "type");
    c.cardno = readOptString(json, "cardno");
    c.bank = readOptString(json, "bank");
    c.owner = readOptString(json, "owner");
    c.remark = readOptString(json, "remark");
    c.createtime = readOptInt(json, "createtime");
    c.sort = readOptInt(json, "sort");
    return c;
}

Json Card::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["userid"] = qstr(userid);
    j["type"] = type;
    j["cardno"] = optToJson(cardno);
    j["bank"] = optToJson(bank);
    j["owner"] = optToJson(owner);
    j["remark"] = optToJson(remark);
    j["createtime"] = optToJson(createtime);
    j["sort"] = optToJson(sort);
    return j;
}

QString Card::getTypeName(qint64 type) {
    switch (type) {
    case 0: return QStringLiteral("储蓄卡");
    case 1: return QStringLiteral("信用卡");
    case 2: return QStringLiteral("银行存折");
    case 3: return QStringLiteral("证券账户");
    default: return QString();
    }
}
