/*
 * Reads and writes a bill's extra data as JSON and answers what was refunded on it. Refunds come
 * in two forms, a single id with an amount or a map of several, and fromJson fills at most one of
 * them. The queries test the single form first and fall back to the map, so total, ids and count
 * describe the same refunds.
 */
#include "bean/BillExtra.h"

#include "utils/money/Decimal.h"

#include <algorithm>

// Null and an empty object both give no map, so a map returned from here has at least one entry;
// any other non-object throws.
std::optional<BillExtra::RefundMap> BillExtra::readRefundMap(const Json& json) {
    const Json& raw = jsonAt(json, "rfds");
    if (raw.is_null()) return std::nullopt;
    if (!raw.is_object()) throw BeanFormatError("Key \"rfds\" is not an object");
    if (raw.empty()) return std::nullopt;
    RefundMap map;
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        const qint64 billId = parseAsInt(Json(it.key()));
        if (!it.value().is_number()) throw BeanFormatError("Refund amount is not a number");
        // Should two key texts parse to the same id, the first keeps its amount and the later one
        // is dropped, so ids stay unique.
        const bool seen = std::any_of(map.begin(), map.end(), [&](const auto& e) { return e.first == billId; });
        if (!seen) map.emplace_back(billId, it.value().get<double>());
    }
    return map;
}

BillExtra BillExtra::fromJson(const Json& json) {
    BillExtra e;
    e.baoxiaoed = readOptInt(json, "baoxiaoed");
    e.baoxiaotime = readOptInt(json, "baoxiaotime");
    e.baoxiaov = readDefNum(json, "baoxiaov", -1.0);
    e.transfee = readDefNum(json, "transfee", 0.0);
    // An id of -1 with amount 0 means no single refund, since hasSingleRefund needs both above 0.
    e.refundid = -1;
    e.refundv = 0.0;
    e.flag = 0;
    // A record carries one refund form; the single one wins when both came.
    if (json.contains("refundid")) {
        e.refundid = parseAsInt(json["refundid"]);
        e.refundv = readOptNum(json, "refundv");
    } else if (json.contains("rfds")) {
        e.refundMap = readRefundMap(json);
    }
    if (json.contains("curr")) e.curr = CurrencyExtra::fromJson(json["curr"]);
    if (json.contains("refundsid")) e.refundsid = parseAsInt(json["refundsid"]);
    if (json.contains("flag")) e.flag = parseAsInt(json["flag"]);
    return e;
}

Json BillExtra::toJson() const {
    Json j = Json::object();
    j["baoxiaoed"] = optToJson(baoxiaoed);
    j["baoxiaotime"] = optToJson(baoxiaotime);
    // A missing or negative amount is written as -1, the mark for none; 0 is kept as a real
    // amount.
    j["baoxiaov"] = (baoxiaov && *baoxiaov >= 0) ? *baoxiaov : -1.0;
    j["transfee"] = optToJson(transfee);
    if (curr) j["curr"] = curr->toJson();
    if (refundMap && !refundMap->empty()) {
        Json rfds = Json::object();
        for (const auto& [billId, amount] : *refundMap) rfds[std::to_string(billId)] = amount;
        j["rfds"] = std::move(rfds);
    }
    if (hasSingleRefund()) {
        j["refundid"] = refundid;
        // The dereference relies on hasSingleRefund, which holds only when refundv has a value
        // above 0.
        j["refundv"] = *refundv;
    }
    if (refundsid && *refundsid > 0) j["refundsid"] = *refundsid;
    if (flag != 0) j["flag"] = flag;
    return j;
}

// Entries count here, not amounts: a map whose amounts are all 0 still means refunded.
bool BillExtra::hasRefunded() const { return hasSingleRefund() || (refundMap && !refundMap->empty()); }

double BillExtra::totalRefundMoney() const {
    if (hasSingleRefund()) return *refundv;
    double total = 0.0;
    if (refundMap) {
        for (const auto& entry : *refundMap) total = Decimal::add(total, entry.second);
    }
    return total;
}

QList<qint64> BillExtra::getRefundBillIds() const {
    if (hasSingleRefund()) return {refundid};
    QList<qint64> ids;
    if (refundMap) {
        for (const auto& entry : *refundMap) ids.append(entry.first);
    }
    return ids;
}

int BillExtra::getRefundCount() const {
    if (hasSingleRefund()) return 1;
    return refundMap ? static_cast<int>(refundMap->size()) : 0;
}
