/*
 * Builds budgets from JSON, from a date filter or from a category, and takes the spending figures
 * computed elsewhere. The limit and identity fields go out through toJson, while the use figures
 * are only read in or set afterwards. The period is held as a pair, type and typeinfo, which the
 * two build functions derive with the same tests so that they agree.
 */
#include "bean/UserBudget.h"

#include "account/AccountManager.h"
#include "bean/filter/DateFilter.h"
#include "book/BookManager.h"
#include "utils/money/Decimal.h"

UserBudget::UserBudget(std::optional<qint64> bookId, std::optional<qint64> flag, double money,
                       std::optional<qint64> type, std::optional<QString> typeinfo, std::optional<QString> userid)
    : userid(std::move(userid)),
      bookId(bookId),
      type(type),
      typeinfo(std::move(typeinfo)),
      flag(flag),
      money(money) {}

std::optional<UserBudget> UserBudget::fromJson(const Json& json) {
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) throw BeanFormatError("Budget is not a JSON object");
    // A map without an id gives no budget, while a value that is neither null nor an object throws
    // above.
    if (json.empty() || !json.contains("budgetid")) return std::nullopt;
    UserBudget b(readOptInt(json, "bookid"), readOptInt(json, "flag"), parseAsDouble(jsonAt(json, "money")),
                 readOptInt(json, "type"), readOptString(json, "typeinfo"), readOptString(json, "userid"));
    b.budgetId = readOptInt(json, "budgetid");
    b.cateid = readOptInt(json, "cateid");
    b.createtimeInSec = readOptInt(json, "createtime");
    // These figures are accepted from JSON though toJson does not write them. totalCateLimit is
    // not read and stays 0 until setTotalCateLimitAndUsed is called.
    b.used = parseAsDouble(jsonAt(json, "used"));
    b.totalCateUsed = parseAsDouble(jsonAt(json, "totalCateUsed"));
    b.count = parseAsInt(jsonAt(json, "count"));
    if (json.contains("category")) b.category = Category::fromJson(json["category"]);
    return b;
}

Json UserBudget::toJson() const {
    Json j = Json::object();
    j["budgetid"] = optToJson(budgetId);
    j["userid"] = optToJson(userid);
    j["bookid"] = optToJson(bookId);
    j["type"] = optToJson(type);
    j["typeinfo"] = optToJson(typeinfo);
    j["flag"] = optToJson(flag);
    j["cateid"] = optToJson(cateid);
    j["money"] = money;
    j["createtime"] = optToJson(createtimeInSec);
    return j;
}

qint64 UserBudget::buildTypeByFilter(const DateFilter& filter) {
    // The month test must come first, because a month filter also has year > 0 and would pass as a
    // year.
    if (filter.year > 0 && filter.month > 0) return TYPE_MONTH;
    if (filter.year > 0) return TYPE_YEAR;
    return -1;
}

std::optional<QString> UserBudget::buildTypeInfo(const DateFilter& filter) {
    if (filter.year > 0 && filter.month > 0) return QStringLiteral("%1,%2").arg(filter.year).arg(filter.month);
    if (filter.year > 0) return QString::number(filter.year);
    return std::nullopt;
}

UserBudget UserBudget::newFullBudget(const DateFilter* filter, std::optional<double> limit) {
    std::optional<qint64> type;
    std::optional<QString> typeInfo;
    // Without a filter both type and typeinfo stay none, so the budget has no period.
    if (filter) {
        type = buildTypeByFilter(*filter);
        typeInfo = buildTypeInfo(*filter);
    }
    return UserBudget(BookManager::bookManager().getCurrentBookId(), FLAG_TOTAL, limit.value_or(0.0), type, typeInfo,
                      AccountManager::userId());
}

UserBudget UserBudget::newCategoryBudget(const QString& userId, qint64 bookId, qint64 type, const QString& typeInfo,
                                         double limit, const Category& category, double used, qint64 count) {
    // A limit of 250 is kept, while 0 or -5 becomes 100. budgetId stays none on a budget made
    // here.
    UserBudget b(bookId, FLAG_CATEGORY, limit > 0 ? limit : 100.0, type, typeInfo, userId);
    b.cateid = category.id;
    b.category = category;
    b.used = used;
    b.count = count;
    return b;
}

void UserBudget::setTotalCateLimitAndUsed(const Pair<double, double>& limitAndUsed) {
    totalCateLimit = limitAndUsed.first;
    totalCateUsed = limitAndUsed.second;
}

// Resets totalCateUsed but leaves totalCateLimit, so for a total budget call
// setTotalCateLimitAndUsed after this. Otherwise getTotalUsed returns 0 whenever the limit is not
// above the category limits.
void UserBudget::setUseData(double usedAmount, qint64 billCount) {
    used = usedAmount;
    count = billCount;
    totalCateUsed = 0;
}

// The bill count, the category totals and the period stay as they were.
void UserBudget::copyData(const UserBudget& other) {
    money = other.money;
    used = other.used;
}

// Leaves the count alone; a bill that should be counted also needs addCount.
void BudgetUsed::addUsed(double amount) { used = Decimal::add(used, amount); }
