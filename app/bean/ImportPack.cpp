/*
 * Reads an import pack from JSON: its bills, its counts and the names of new accounts and
 * categories. ImportPack::fromJson drives the read and leaves the lists to helpers that check
 * their shape. A null pack gives nothing, but a wrongly shaped pack, list or bill throws, so the
 * caller gets a whole pack or none.
 */
#include "bean/ImportPack.h"

#include "bean/record_readers.h"

namespace {

// Remarks arrive as text, or as a number the other application exported.
std::optional<QString> readLooseText(const Json& json, const char* key) {
    const Json& v = jsonAt(json, key);
    if (v.is_null()) return std::nullopt;
    return jsonToText(v);
}

// A missing key gives an empty list and null entries are skipped, but null under the key itself
// throws, as it is no array.
QStringList readNameList(const Json& json, const char* key) {
    QStringList out;
    if (!json.contains(key)) return out;
    const Json& raw = json[key];
    if (!raw.is_array()) throw BeanFormatError(std::string("Key \"") + key + "\" is not a list");
    for (const Json& e : raw) {
        if (!e.is_null()) out.append(jsonToText(e));
    }
    return out;
}

QList<ImportBill> readBillList(const Json& json) {
    QList<ImportBill> out;
    const Json& raw = jsonAt(json, "billlist");
    // Null here means no bills, unlike in readNameList.
    if (raw.is_null()) return out;
    if (!raw.is_array()) throw BeanFormatError("Key \"billlist\" is not a list");
    for (const Json& e : raw) {
        // A null entry is not skipped as it is among the names; it fails the pack.
        if (!e.is_object()) throw BeanFormatError("Imported bill is not an object");
        out.append(ImportBill::fromJson(e));
    }
    return out;
}

}  // namespace

ImportBill ImportBill::fromJson(const Json& json) {
    ImportBill b;
    b.id = readStrictInt(json, "id");
    b.userid = readStrictString(json, "userid");
    b.type = readStrictInt(json, "type");
    b.time = readStrictInt(json, "time");
    b.remark = readLooseText(json, "remark");
    b.money = readDefNum(json, "money", 0.0);
    b.status = parseAsInt(jsonAt(json, "status"), 1);
    b.cateid = parseAsInt(jsonAt(json, "cateid"), -1);
    b.createtime = parseAsInt(jsonAt(json, "createtime"));
    b.updatetime = parseAsInt(jsonAt(json, "updatetime"));
    b.descinfo = readOptString(json, "descinfo");
    b.fromact = readOptString(json, "fromact");
    b.targetact = readOptString(json, "targetact");
    b.catename = readOptString(json, "catename");
    // b.extra keeps its initial value unless string_to_map yields a map.
    if (auto extra = string_to_map(jsonAt(json, "extra"))) b.extra = BillExtra::fromJson(*extra);
    return b;
}

std::optional<ImportPackInfo> ImportPackInfo::fromJson(const Json& json) {
    if (json.is_null()) return std::nullopt;
    // An info without a name still counts as present; only null gives nothing.
    ImportPackInfo info;
    info.name = readOptString(json, "name");
    return info;
}

std::optional<ImportPack> ImportPack::fromJson(const Json& json) {
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) throw BeanFormatError("Import pack is not an object");
    ImportPack p;
    p.billList = readBillList(json);
    p.id = parseAsInt(jsonAt(json, "id"), -1);
    p.name = readOptString(json, "name");
    p.time = readOptInt(json, "time");
    // The counts are taken as sent, not worked out from billList, so the two can differ.
    p.count = readOptInt(json, "count");
    p.spendCount = readOptInt(json, "spend_count");
    p.incomeCount = readOptInt(json, "income_count");
    p.transferCount = readOptInt(json, "transfer_count");
    p.newAccounts = readNameList(json, "new_accounts");
    p.newSpendCates = readNameList(json, "new_spend_cates");
    p.newIncomeCates = readNameList(json, "new_income_cates");
    if (auto info = readOptObject(json, "info")) p.info = ImportPackInfo::fromJson(*info);
    return p;
}
