/*
 * Fills statistics rows from JSON and derives the totals shown from them. Each row reader first
 * checks that it has an object, then reads its own labels and the sums. Month and member rows
 * share the lenient reader, while day rows read their numbers themselves. The derived values are
 * computed from the stored sums on each call, so nothing has to be refreshed after a sum changes.
 */
#include "bean/BaseStat.h"

#include "bean/json_helpers.h"
#include "bean/number_text.h"
#include "bean/whole_number.h"
#include "utils/money/Decimal.h"

namespace {
void requireObject(const Json& map, const char* what) {
    // Stops before any field is read, so a malformed answer raises an error instead of becoming a
    // row of zeros.
    if (!map.is_object()) throw BeanFormatError(std::string(what) + " is not a JSON object");
}
}  // namespace

void BaseStat::addIncome(double amount) { income = Decimal::add(income, amount); }

double BaseStat::spendSide() const { return Decimal::add(spend, transfee); }
double BaseStat::incomeSide() const { return Decimal::add(income, baoxiaoincome); }

// With spend 10, transfee 2 and income 50, type 0 gives 12, type 1 gives 50 and the default -2
// gives 12. With no spending and no fee the default gives 50.
double BaseStat::getValue(int billType) const {
    if (billType == 0) return spendSide();
    if (billType == 1) return incomeSide();
    const double s = spendSide();
    return s > 0 ? s : incomeSide();
}

// Income 100, baoxiaoincome 5, spend 80 and transfee 1 give 105 - 81 = 24.
double BaseStat::getJieYu() const { return Decimal::sub(incomeSide(), spendSide()); }

void BaseStat::readLenientSums(const Json& map) {
    spend = parseAsDouble(jsonAt(map, "spend"));
    income = parseAsDouble(jsonAt(map, "income"));
    baoxiaoincome = parseAsDouble(jsonAt(map, "baoxiaoincome"));
    transfee = parseAsDouble(jsonAt(map, "transfee"));
    count = parseAsInt(jsonAt(map, "count"));
}

MonthStat MonthStat::fromJson(const Json& map) {
    requireObject(map, "month statistics row");
    MonthStat row;
    row.title = readOptString(map, "title");
    row.monthint = readOptInt(map, "monthint");
    row.isaverage = readDefBool(map, "isaverage", false);
    row.readLenientSums(map);
    return row;
}

QString MonthStat::toString() const {
    return QStringLiteral("month=") + (monthint ? QString::number(*monthint) : QStringLiteral("null")) +
           QStringLiteral(" spend=") + doubleToText(spend) + QStringLiteral(";income=") + doubleToText(income);
}

MemberStat MemberStat::fromJson(const Json& map) {
    requireObject(map, "member statistics row");
    MemberStat row;
    row.userid = readDefString(map, "userid", QString());
    row.name = readDefString(map, "name", QStringLiteral("Name"));
    row.readLenientSums(map);
    return row;
}

DayStat DayStat::fromJson(const Json& map) {
    requireObject(map, "day statistics row");
    DayStat row;
    row.date = readOptString(map, "date");
    row.datetime = readOptInt(map, "datetime");
    row.spend = readDefNum(map, "spend", 0);
    row.income = readDefNum(map, "income", 0);
    row.baoxiaoincome = readDefNum(map, "baoxiaoincome", 0);
    row.transfee = readDefNum(map, "transfee", 0);
    // The count is read as a JSON number and cut to its whole part; a value that does not fit has
    // no whole part here and rejects the row rather than storing a wrong count.
    const std::optional<qint64> count = wholePartInRange(readDefNum(map, "count", 0));
    if (!count) throw BeanFormatError("day statistics row: \"count\" is out of range");
    row.count = *count;
    return row;
}
