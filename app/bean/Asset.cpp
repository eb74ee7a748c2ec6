/*
 * Turns account JSON into an Asset and back, and derives balances and the display order from the
 * stored fields. One private write serves both toJson and toDbJson. The balance is signed, with
 * owed amounts negative, and the installment and debt figures rest on that sign. An account
 * without a currency follows the base currency in UserApiConfigs, so its answers can change with
 * that setting.
 */
#include "bean/Asset.h"

#include "core/UserApiConfigs.h"
#include "utils/money/Decimal.h"

#include <QDateTime>
#include <algorithm>
#include <tuple>

namespace {

// A missing key gives no list, while a null value gives an empty one; anything else that is not an
// array of objects throws.
std::optional<QList<Installment>> readInstallments(const Json& json) {
    if (!json.contains("installs")) return std::nullopt;
    QList<Installment> list;
    const Json& raw = json["installs"];
    if (raw.is_null()) return list;
    if (!raw.is_array()) throw BeanFormatError("Key \"installs\" is not an array");
    for (const Json& e : raw) {
        if (!e.is_object()) throw BeanFormatError("Installment is not an object");
        list.append(Installment::fromJson(e));
    }
    return list;
}

template <typename T>
std::optional<T> readNested(const Json& json, const char* key) {
    auto obj = string_to_map(jsonAt(json, key));
    if (!obj) return std::nullopt;
    return T::fromJson(*obj);
}

}  // namespace

std::optional<Asset> Asset::fromJson(const Json& json) {
    if (!json.is_object() || json.empty()) return std::nullopt;
    requireKeys(json, {"id", "userid", "name", "icon", "money", "incount"});
    Asset a;
    a.creditInfo = readNested<CreditInfo>(json, "credit");
    a.loanInfo = readNested<LoanInfo>(json, "loan");
    a.extra = readNested<AssetExtra>(json, "extra");
    a.installmentList = readInstallments(json);
    a.assetId = readStrictInt(json, "id");
    a.userid = readStrictString(json, "userid");
    a.type = readStrictInt(json, "type");
    a.stype = readStrictInt(json, "stype");
    a.name = readOptString(json, "name");
    a.icon = readOptString(json, "icon");
    a.color = readOptString(json, "color");
    a.currency = readOptString(json, "currency");
    a.createtime = readOptInt(json, "createtime");
    a.incount = readDefInt(json, "incount", 1);
    a.status = readDefInt(json, "status", STATUS_SHOWN);
    a.sort = readDefInt(json, "sort", 0);
    a.lastPayTime = readDefInt(json, "lastpaytime", -1);
    a.money = readStrictNum(json, "money");
    return a;
}

// forDb only affects the nested loan, credit and extra parts; the other fields are written alike.
// The installment list and lastInGroup are left out.
Json Asset::write(bool forDb) const {
    Json j = Json::object();
    j["id"] = assetId;
    j["userid"] = qstr(userid);
    j["name"] = optToJson(name);
    j["icon"] = optToJson(icon);
    j["color"] = optToJson(color);
    j["money"] = money;
    j["incount"] = incount;
    j["type"] = type;
    j["stype"] = stype;
    j["loan"] = convert_to_json(loanInfo, forDb);
    j["credit"] = convert_to_json(creditInfo, forDb);
    j["createtime"] = optToJson(createtime);
    j["status"] = status;
    j["extra"] = convert_to_json(extra, forDb);
    j["sort"] = optToJson(sort);
    j["lastpaytime"] = optToJson(lastPayTime);
    // Writes the resolved code, so an account without one is stored with the base currency in
    // force now.
    j["currency"] = qstr(getCurrency());
    return j;
}

QString Asset::getCurrency() const { return currency ? *currency : UserApiConfigs::getBaseCurrency(); }

bool Asset::isBaseCurrency() const { return getCurrency() == UserApiConfigs::getBaseCurrency(); }

void Asset::addMoney(double amount) { money = Decimal::add(money, amount); }

double Asset::getInstallMoney() const {
    double total = 0.0;
    if (!installmentList) return total;
    for (const Installment& plan : *installmentList) {
        if (plan.inCount == 1 && plan.status != Installment::STATUS_FINISHED)
            total = Decimal::add(total, plan.getMoneyWithFee());
    }
    return total;
}

double Asset::getMoneyWithInstalment() const {
    if (!installmentList || installmentList->isEmpty()) return money;
    // Subtracted because owed money is negative: a balance of -500 with 300 outstanding gives
    // -800.
    return Decimal::sub(money, getInstallMoney());
}

double Asset::getDebtLoanMoney() const {
    // A balance on the wrong side of zero counts as nothing owed: borrowed -200 gives -200,
    // borrowed 50 gives 0.
    if (stype == STYPE_BORROWED) return money <= 0 ? money : 0.0;
    if (stype == STYPE_LENT) return money > 0 ? money : 0.0;
    return 0.0;
}

bool Asset::isHasPay(qint64 payDay, qint64 lastPayTimeSec, int month) {
    // Also catches the -1 that fromJson puts in when no payment is recorded.
    if (lastPayTimeSec <= 0) return false;
    const QDate d = QDateTime::fromSecsSinceEpoch(lastPayTimeSec).date();
    // The year is not compared: a payment within the pay window of the same
    // month of another year counts as well.
    return d.day() <= payDay && d.month() == month;
}

bool Asset::lessByType(const Asset& a, const Asset& b) {
    // Credit cards lead; the other types follow in ascending order.
    auto groupRank = [](const Asset& x) { return x.type == TYPE_CREDIT ? 0 : x.type; };
    // Credit has type 2 but rank 0, so the types come out as 2, 1, 3, 4, 5.
    if (a.type != b.type) return groupRank(a) < groupRank(b);
    // Missing sort positions and creation times count as 0, as read ones do.
    if (a.type == TYPE_DEBT) return a.createtime.value_or(0) > b.createtime.value_or(0);
    // The sub-kind decides only between equal sort positions, and the creation time, oldest first,
    // only when both are equal.
    return std::make_tuple(a.sort.value_or(0), a.stype, a.createtime.value_or(0)) <
           std::make_tuple(b.sort.value_or(0), b.stype, b.createtime.value_or(0));
}

// The sort is stable, so accounts that compare equal keep their incoming order.
void Asset::sortAssetByType(QList<Asset>& assets) { std::stable_sort(assets.begin(), assets.end(), lessByType); }

void Asset::toggleVisible() {
    if (!isCommon() && type != TYPE_CREDIT) return;
    // Every status other than shown becomes shown, finished included.
    status = status == STATUS_SHOWN ? STATUS_HIDDEN : STATUS_SHOWN;
}
