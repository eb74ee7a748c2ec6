/*
 * Converts an installment plan between JSON and the bean, for the server and for the database row
 * alike. Reading and writing use the same keys; the bill template under "data" is nested, so
 * string_to_map unpacks it on the way in and convert_to_json packs it on the way out.
 */
#include "bean/Installment.h"

#include "utils/money/Decimal.h"

Installment Installment::fromJson(const Json& json) {
    if (!json.is_object()) throw BeanFormatError("Installment is not an object");
    Installment p;
    p.dataId = readOptInt(json, "id");
    p.name = readOptString(json, "name");
    p.userid = readOptString(json, "userid");
    p.assetid = readOptInt(json, "assetid");
    p.type = readOptInt(json, "type");
    p.startInSec = readOptInt(json, "starttime");
    p.createInSec = readOptInt(json, "createtime");
    p.updateInSec = readOptInt(json, "updatetime");
    p.totalCount = readOptInt(json, "totalcount");
    p.count = readOptInt(json, "count");
    p.totalMoney = parseAsDouble(jsonAt(json, "totalmoney"));
    p.totalFee = parseAsDouble(jsonAt(json, "totalfee"));
    p.money = parseAsDouble(jsonAt(json, "money"));
    p.fee = parseAsDouble(jsonAt(json, "fee"));
    p.status = readOptInt(json, "status");
    p.packId = readOptInt(json, "packid");
    p.inCount = readOptInt(json, "incount");
    // When string_to_map yields nothing, data stays absent and the plan still loads without a
    // template.
    if (auto data = string_to_map(jsonAt(json, "data"))) p.data = InstallmentData::fromJson(*data);
    return p;
}

Json Installment::write(bool forDb) const {
    Json j = Json::object();
    j["id"] = optToJson(dataId);
    j["name"] = optToJson(name);
    j["userid"] = optToJson(userid);
    j["assetid"] = optToJson(assetid);
    j["type"] = optToJson(type);
    j["starttime"] = optToJson(startInSec);
    j["updatetime"] = optToJson(updateInSec);
    j["createtime"] = optToJson(createInSec);
    j["totalcount"] = optToJson(totalCount);
    j["count"] = optToJson(count);
    j["totalmoney"] = totalMoney;
    j["totalfee"] = totalFee;
    j["money"] = money;
    j["fee"] = fee;
    j["status"] = optToJson(status);
    j["packid"] = optToJson(packId);
    j["incount"] = optToJson(inCount);
    // The template is the one field whose form depends on forDb; the others are written alike for
    // both targets.
    j["data"] = convert_to_json(data, forDb);
    return j;
}

Installment Installment::newInstance() {
    Installment p;
    InstallmentData d;
    d.feetype = QStringLiteral("ave");
    d.lefttype = QStringLiteral("first");
    p.data = d;
    return p;
}

// Added through Decimal rather than with +, because doubles cannot hold most cent amounts exactly:
// 0.1 + 0.2 gives 0.30000000000000004.
double Installment::getMoneyWithFee() const { return Decimal::add(money, fee); }
