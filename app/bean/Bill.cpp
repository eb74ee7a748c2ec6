/*
 * Carries a bill between JSON, memory and the database row, and holds the rules for its accounts,
 * reimbursement, currency amounts, titles, pictures and order. What assetid, fromid and targetid
 * mean depends on the type, so debt and reimbursement code should go through the methods here
 * instead of reading the ids directly. Optional details such as flags, fees, reimbursement and
 * currency live in the extra record, which the setters create on first need. The setters change
 * only the bill in memory and leave status and updatetime as they were.
 */
#include "bean/Bill.h"

#include "account/AccountManager.h"
#include "bean/Asset.h"
#include "bean/record_readers.h"
#include "core/Clock.h"
#include "core/HostConfig.h"
#include "core/UserApiConfigs.h"
#include "utils/functions.h"
#include "utils/money/Decimal.h"

#include <algorithm>
#include <vector>
#include <cmath>

// Only a non-object gives nothing. The id, user, type, money, status and time go through strict
// readers without a fallback, while account ids and packid fall back to -1. lastInGroup is neither
// read nor written, as the lists set it.
std::optional<Bill> Bill::fromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    Bill b;
    b.id = readStrictInt(json, "id");
    b.userid = readStrictString(json, "userid");
    b.bookId = readBookIdField(json);
    b.type = readStrictInt(json, "type");
    b.remark = readOptString(json, "remark");
    b.money = readStrictNum(json, "money");
    b.status = readStrictInt(json, "status");
    b.cateid = readOptInt(json, "cateid");
    b.time = readStrictInt(json, "time");
    b.createtime = parseAsInt(jsonAt(json, "createtime"));
    b.updatetime = parseAsInt(jsonAt(json, "updatetime"));
    b.assetid = readDefInt(json, "assetid", -1);
    b.fromid = readDefInt(json, "fromid", -1);
    b.targetid = readDefInt(json, "targetid", -1);
    b.descinfo = readOptString(json, "descinfo");
    if (auto cate = readOptObject(json, "category")) b.category = Category::fromJson(*cate);
    // string_to_map lets the same reader take a database row, where extra is JSON text.
    if (auto extra = string_to_map(jsonAt(json, "extra"))) b.extra = BillExtra::fromJson(*extra);
    b.fromact = readOptString(json, "fromact");
    b.targetact = readOptString(json, "targetact");
    b.packId = readDefInt(json, "packid", -1);
    b.images = parseJsonImages(json);
    b.platform = readDefInt(json, "platform", 0);
    b.userName = readOptString(json, "username");
    b.bookName = readOptString(json, "bookname");
    return b;
}

// The full form writes 24 keys, exactly the room reserved below, and the row form 23, without
// category. A new key should raise that number and be added to fromJson too.
Json Bill::write(bool forDb) const {
    Json j = Json::object();
    // Room for every key up front: growing the ordered map copies its keys.
    j.get_ref<Json::object_t&>().reserve(24);
    j["id"] = id;
    j["userid"] = qstr(userid);
    j["bookid"] = bookId;
    j["type"] = type;
    j["remark"] = optToJson(remark);
    j["money"] = money;
    j["status"] = status;
    j["cateid"] = optToJson(cateid);
    j["time"] = time;
    j["createtime"] = createtime;
    j["updatetime"] = updatetime;
    j["assetid"] = assetid;
    j["fromid"] = fromid;
    j["targetid"] = targetid;
    j["descinfo"] = optToJson(descinfo);
    // The row keeps only cateid; the category is attached again on reading.
    if (!forDb) j["category"] = convert_to_json(category, false);
    j["extra"] = convert_to_json(extra, forDb);
    j["fromact"] = optToJson(fromact);
    j["targetact"] = optToJson(targetact);
    j["packid"] = packId;
    j["platform"] = platform;
    j["username"] = optToJson(userName);
    j["bookname"] = optToJson(bookName);
    // A missing list and an empty one are both written as null, so the difference is lost after a
    // round trip.
    if (!hasImages()) {
        j["images"] = nullptr;
    } else {
        Json list = stringListToJson(*images);
        // A row holds the list as one text value, such as ["a","b"]; the other form keeps it a
        // JSON array.
        j["images"] = forDb ? Json(jsonutil::dump(list)) : list;
    }
    return j;
}

Bill Bill::newInstance(const QString& userId, qint64 type, const std::optional<QString>& remark, double money,
                       qint64 timeSec, const std::optional<QStringList>& images) {
    Bill b;
    b.id = functions::generateId();
    b.userid = userId;
    b.type = type;
    b.remark = remark;
    b.money = money;
    b.time = timeSec;
    b.images = images;
    b.status = STATUS_CHANGED;
    b.createtime = Clock::nowSec();
    // Copied instead of reading the clock again, so a new bill has equal times even across a
    // second's change.
    b.updatetime = b.createtime;
    return b;
}

// Transfer, repayment and debt types have fixed titles and ignore the category, so they are
// settled first. The others prefer the category's name: type 5 with a category named X gives
// "报销-X", and plain "报销" without one.
QString Bill::getBillTitle(qint64 type, bool withCategory, const std::optional<Category>& category) {
    switch (type) {
    case TYPE_TRANSFER: return QStringLiteral("转账");
    case TYPE_REPAY: return QStringLiteral("还款");
    case TYPE_DEBT_COLLECT: return QStringLiteral("债务-收款");
    case TYPE_BORROW_IN: return QStringLiteral("债务-借入");
    case TYPE_LEND_OUT: return QStringLiteral("债务-借出");
    case TYPE_DEBT_REPAY: return QStringLiteral("债务-还款");
    case TYPE_INTEREST_EXPENSE: return QStringLiteral("债务-利息支出");
    case TYPE_INTEREST_INCOME: return QStringLiteral("债务-利息收入");
    default: break;
    }
    if (withCategory && category && category->name) {
        const QString& name = *category->name;
        if (type == TYPE_BAOXIAO) return QStringLiteral("报销-") + name;
        if (type == TYPE_REFUND) return QStringLiteral("退款-") + name;
        return name;
    }
    switch (type) {
    case TYPE_SPEND: return QStringLiteral("支出");
    case TYPE_INCOME: return QStringLiteral("收入");
    case TYPE_BAOXIAO: return QStringLiteral("报销");
    default: return QStringLiteral("其它");
    }
}

// No account clears both the id and the shown text, so the bill does not keep the name of an
// account it no longer has.
void Bill::setAsset(const Asset* asset) {
    assetid = asset ? asset->assetId : -1;
    descinfo = asset ? asset->name : std::nullopt;
}

void Bill::setTransfer(const Asset& from, const Asset& to) {
    fromid = from.assetId;
    targetid = to.assetId;
    // Accounts named A and B give "A->B"; a missing name leaves its side empty. The text is a
    // copy, so a later renaming of an account does not reach it.
    descinfo = from.name.value_or(QString()) + QStringLiteral("->") + to.name.value_or(QString());
}

// The four principal types keep this account in assetid, but the two interest types keep it in
// fromid. setDebtCurrentAsset must use the same mapping, or a value set would not be read back.
qint64 Bill::getDebtCurrentAssetId() const {
    switch (type) {
    case TYPE_DEBT_COLLECT:
    case TYPE_BORROW_IN:
    case TYPE_LEND_OUT:
    case TYPE_DEBT_REPAY: return assetid;
    case TYPE_INTEREST_EXPENSE:
    case TYPE_INTEREST_INCOME: return fromid;
    default: return -1;
    }
}

// The field follows the money: collecting and borrowing bring it in, so the account is targetid;
// lending and repaying send it out, so it is fromid. Interest bills use assetid, the reverse of
// getDebtCurrentAssetId. setDebtAboutAsset mirrors this.
qint64 Bill::getDebtAboutAssetId() const {
    switch (type) {
    case TYPE_DEBT_COLLECT:
    case TYPE_BORROW_IN: return targetid;
    case TYPE_LEND_OUT:
    case TYPE_DEBT_REPAY: return fromid;
    case TYPE_INTEREST_EXPENSE:
    case TYPE_INTEREST_INCOME: return assetid;
    default: return -1;
    }
}

void Bill::setDebtCurrentAsset(const Asset* asset) {
    const qint64 value = asset ? asset->assetId : -1;
    switch (type) {
    case TYPE_DEBT_COLLECT:
    case TYPE_BORROW_IN:
    case TYPE_LEND_OUT:
    case TYPE_DEBT_REPAY: assetid = value; break;
    case TYPE_INTEREST_EXPENSE:
    case TYPE_INTEREST_INCOME: fromid = value; break;
    default: break;
    }
}

void Bill::setDebtAboutAsset(const Asset* asset) {
    const qint64 value = asset ? asset->assetId : -1;
    switch (type) {
    case TYPE_DEBT_COLLECT:
    case TYPE_BORROW_IN: targetid = value; break;
    case TYPE_LEND_OUT:
    case TYPE_DEBT_REPAY: fromid = value; break;
    case TYPE_INTEREST_EXPENSE:
    case TYPE_INTEREST_INCOME: assetid = value; break;
    default: break;
    }
}

bool Bill::hasBaoxiaoed() const { return type == TYPE_BAOXIAO && extra && extra->baoxiaoed == 1; }

bool Bill::hasCustomeBaoxiaoMoney() const {
    // True only when the sum paid back differs from the bill: money 100 with baoxiaov 80 is
    // custom, with baoxiaov 100 it is not. hasBaoxiaoed comes first because it also proves that
    // extra exists.
    return hasBaoxiaoed() && extra->baoxiaov && *extra->baoxiaov >= 0 && *extra->baoxiaov != money;
}

// Gives the full bill amount for a bill not reimbursed as well, so ask hasBaoxiaoed first when
// that matters.
double Bill::getBaoXiaoedMoney() const { return hasCustomeBaoxiaoMoney() ? *extra->baoxiaov : money; }

// targetid has other uses in other types, so it counts as the receiving account only once the bill
// is marked.
qint64 Bill::getBaoxiaoAssetId() const { return hasBaoxiaoed() ? targetid : -1; }

void Bill::markBaoxiao(const Asset* account, const std::optional<QDateTime>& when, std::optional<double> amount) {
    if (type != TYPE_BAOXIAO) return;
    BillExtra& e = ensureExtra();
    e.baoxiaoed = 1;
    // A missing or negative amount is not stored.
    if (amount && *amount >= 0) e.baoxiaov = *amount;
    // Qt counts in milliseconds while bills keep seconds, hence the division: 1500 becomes 1.
    e.baoxiaotime = when ? when->toMSecsSinceEpoch() / 1000 : Clock::nowSec();
    targetid = account ? account->assetId : -1;
    targetact = account ? account->name : std::nullopt;
}

// Undoes markBaoxiao but keeps the extra record, since its flag, fee or currency may still be in
// use.
void Bill::markUnBaoxiao() {
    if (type != TYPE_BAOXIAO || !extra) return;
    extra->baoxiaoed = 0;
    extra->baoxiaotime.reset();
    extra->baoxiaov.reset();
    targetid = -1;
    // The receiving account goes as a whole, its name with its id.
    targetact.reset();
}

BillExtra& Bill::ensureExtra() {
    if (!extra) extra = BillExtra();
    return *extra;
}

void Bill::setFlag(qint64 flag) { ensureExtra().flag = flag; }

void Bill::setFeeOrCoupon(double amount) { ensureExtra().transfee = amount; }

// Clearing the currency never creates an extra record just to hold nothing.
void Bill::setCurrencyExtra(const std::optional<CurrencyExtra>& curr) {
    if (curr) {
        ensureExtra().curr = curr;
    } else if (extra) {
        extra->curr.reset();
    }
}

double Bill::getMoneyInBase() const {
    // Tested before the setting is read, so a bill without a currency code costs no lookup.
    if (!extra || !extra->curr || !extra->curr->bs) return money;
    return getMoneyInBase(UserApiConfigs::getBaseCurrency());
}

// Callers must have checked that extra, curr and bs are present, as they are dereferenced
// unchecked. The stored base amount counts only if it is above 0 and was made for the current base
// currency: bv 72 for CNY gives 72 while the base is CNY, but the bill's own money once it is
// another.
double Bill::moneyInBase(const QString& baseCurrency) const {
    const CurrencyExtra& c = *extra->curr;
    if (!c.bv || *c.bv <= 0) return money;
    if (*c.bs != baseCurrency) return money;
    return *c.bv;
}

std::optional<double> Bill::baseRatio() const {
    if (!extra || !extra->curr) return std::nullopt;
    const CurrencyExtra& c = *extra->curr;
    // Keeps the division below from a zero or negative source amount; callers then use the amount
    // unconverted.
    if (!c.sv || *c.sv <= 0) return std::nullopt;
    return c.bv.value_or(0.0) / *c.sv;
}

// Needs extra and its transfee to be present, which getTransFeeForStat checks first. With bv 72
// and sv 10 the ratio is 7.2, so a fee of 2 counts as 14.4.
double Bill::transFeeInBase() const {
    const auto ratio = baseRatio();
    return ratio ? Decimal::multiple(*extra->transfee, *ratio) : *extra->transfee;
}

double Bill::refundInBase(double total) const {
    const auto ratio = baseRatio();
    return ratio ? Decimal::multiple(*ratio, total) : total;
}

std::optional<double> Bill::getBillTotalMoney() const {
    if (extra && extra->curr) return extra->curr->sv;
    // The sign of the fee is dropped: money 90 with a transfee of -10 or 10 shows 100. A bill with
    // a currency record returns above and never adds the fee.
    if (extra && extra->transfee && *extra->transfee != 0) return Decimal::add(money, std::fabs(*extra->transfee));
    return money;
}

namespace {
QString imageAddressOn(const QString& host, const QString& key, bool small) {
    // Host and key are joined without a separator, so one of them has to bring the slash. The
    // suffix selects the size.
    return host + key + (small ? QStringLiteral("!webpsmall240") : QStringLiteral("!webporigin"));
}
}  // namespace

QString Bill::getImageUrls(const std::optional<QString>& name, bool small) {
    const QString key = name.value_or(QString());
    if (key.startsWith(QLatin1String("http"))) {
        // A full address is shown only over https (plain http on loopback for
        // test servers); anything else counts as a broken picture.
        return HostConfig::isAcceptableHost(key) ? key : QString();
    }
    return imageAddressOn(HostConfig::getImageHost(), key, small);
}

// A bare key on two hosts gives four addresses, full size before preview for each host. The
// suffixes come from the same helper as in getImageUrls, so the cached addresses match those
// shown.
QStringList Bill::getImageAddresses(const QString& name) {
    if (name.isEmpty()) return {};
    if (name.startsWith(QLatin1String("http"))) return {name};
    QStringList addresses;
    for (const QString& host : HostConfig::getImageHosts())
        addresses << imageAddressOn(host, name, false) << imageAddressOn(host, name, true);
    return addresses;
}

bool Bill::isOtherUserBill(const Bill* bill) {
    // Without a login there is no user to compare with, so no bill counts as someone else's.
    if (!bill || !AccountManager::isLogin()) return false;
    return bill->userid != AccountManager::userId();
}

void Bill::sortByTime(QList<Bill>& bills) {
    // The keys are sorted and each bill moved once: a sort of the bills
    // themselves moves whole records about n log n times.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(bills.size()));
    for (qsizetype i = 0; i < bills.size(); ++i) order.emplace_back(bills[i].time, i);
    // Only the times are compared, and the stable sort keeps bills of equal time in their former
    // order: times 5, 9, 5 give the positions 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<Bill> sorted;
    sorted.reserve(bills.size());
    // Each position occurs once in the keys, so no bill is moved from twice. The moved-from list
    // must not be read before it is replaced below.
    for (const auto& key : order) sorted.push_back(std::move(bills[key.second]));
    bills = std::move(sorted);
}

// Compares money as stored, without conversion to the base currency. Bills equal in both amount
// and time keep their order.
void Bill::sortByMoney(QList<Bill>& bills) {
    std::stable_sort(bills.begin(), bills.end(), [](const Bill& a, const Bill& b) {
        if (a.money != b.money) return a.money > b.money;
        return a.time > b.time;
    });
}
