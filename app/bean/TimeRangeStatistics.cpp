/*
 * Holds the statistics of a date range, from reading the JSON answer to placing its rows in a
 * scrolling list. fromJson fills the rows and totals, prepare sorts the category and member rows,
 * and the position methods then work out the list layout from the row counts alone. Nothing about
 * the layout is stored, so positions change as soon as rows are added or removed. BillDigest is
 * independent of this and condenses bills into a count, a number of days and a spending range.
 */
#include "bean/TimeRangeStatistics.h"

#include "bean/BillStatItem.h"
#include "bean/json_helpers.h"
#include "utils/date_utils.h"
#include "utils/money/CentSum.h"
#include "utils/money/Decimal.h"

#include <QSet>
#include <algorithm>

namespace {

// A list of rows under key: none for absent or null; every entry a map.
template <typename Row>
std::optional<QList<Row>> readRows(const Json& map, const char* key) {
    // Null entries are not skipped here as they are for spending categories and bills; each one
    // goes to Row::fromJson.
    const Json& value = jsonAt(map, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_array()) throw BeanFormatError(std::string("Key \"") + key + "\" is not a list");
    QList<Row> rows;
    for (const Json& entry : value) rows.append(Row::fromJson(entry));
    return rows;
}

const Json& listAt(const Json& map, const char* key) {
    const Json& value = jsonAt(map, key);
    // Null is let through because callers loop over the result, and a null value gives them no
    // entries.
    if (!value.is_null() && !value.is_array()) throw BeanFormatError(std::string("Key \"") + key + "\" is not a list");
    return value;
}

QList<CategoryStat> readSpendCategories(const Json& map) {
    QList<CategoryStat> rows;
    for (const Json& entry : listAt(map, "catebills")) {
        if (entry.is_null()) continue;
        CategoryStat row = CategoryStat::fromJson(entry);
        // The fee counts as spending, so a category with spend 0 and transfee 2 is kept, while one
        // where both are 0 is dropped. Income categories get no such filter.
        if (Decimal::add(row.spend, row.transfee) > 0) rows.append(std::move(row));
    }
    return rows;
}

QList<Bill> readRangeBills(const Json& map) {
    QList<Bill> bills;
    for (const Json& entry : listAt(map, "billlist")) {
        if (entry.is_null()) continue;
        // An entry from which Bill::fromJson makes no bill is left out without failing the whole
        // answer.
        if (auto bill = Bill::fromJson(entry)) bills.append(std::move(*bill));
    }
    return bills;
}

template <typename Row>
Json rowsToJson(const QList<Row>& rows) {
    Json arr = Json::array();
    for (const Row& row : rows) arr.push_back(row.toJson());
    return arr;
}

template <typename Row>
Json rowsToJson(const std::optional<QList<Row>>& rows) {
    return rows ? rowsToJson(*rows) : Json();
}

template <typename Row, typename Key>
void sortDescending(QList<Row>& rows, Key key) {
    // The stable sort leaves rows with equal amounts in the order they came in. The comparison
    // must stay a strict "greater than", as the sort requires.
    std::stable_sort(rows.begin(), rows.end(), [&key](const Row& a, const Row& b) { return key(a) > key(b); });
}

// Taking the base class lets the same key serve both category and member rows.
double spendSide(const BaseStat& r) { return r.getValue(0); }
double incomeSide(const BaseStat& r) { return r.getValue(1); }

}  // namespace

TimeRangeStatistics TimeRangeStatistics::fromJson(const Json& map) {
    if (!map.is_object()) throw BeanFormatError("statistics answer is not a JSON object");
    TimeRangeStatistics s;
    s.catebills = readSpendCategories(map);
    s.billlist = readRangeBills(map);
    s.totalincome = readOptNum(map, "totalincome");
    s.totalspend = readOptNum(map, "totalspend");
    s.dayaveragespend = readOptNum(map, "dayaveragespend");
    s.dayaverageincome = readOptNum(map, "dayaverageincome");
    s.incomecount = readOptInt(map, "incomecount");
    s.spendcount = readOptInt(map, "spendcount");
    s.monthaveragespend = readOptNum(map, "monthaveragespend");
    s.incatebills = readRows<CategoryStat>(map, "incatebills");
    s.monthbills = readRows<MonthStat>(map, "monthbills");
    s.daybills = readRows<DayStat>(map, "daybills");
    s.memberdata = readRows<MemberStat>(map, "memberdata");
    s.totaltransfer = parseAsDouble(jsonAt(map, "totaltransfer"));
    s.totaltransfee = parseAsDouble(jsonAt(map, "totaltransfee"));
    s.totalcoupon = parseAsDouble(jsonAt(map, "totalcoupon"));
    s.totalbaoxiao = parseAsDouble(jsonAt(map, "totalbaoxiao"));
    s.totalbaoxiaoincome = parseAsDouble(jsonAt(map, "totalbaoxiaoincome"));
    s.totalcredithuankuan = parseAsDouble(jsonAt(map, "totalcredithuankuan"));
    s.totalrefund = parseAsDouble(jsonAt(map, "totalrefund"));
    s.refundincome = parseAsDouble(jsonAt(map, "refundincome"));
    s.totalflag = readOptNum(map, "totalflag");
    return s;
}

Json TimeRangeStatistics::toJson() const {
    return Json{
        {"totalincome", optToJson(totalincome)},
        {"totalspend", optToJson(totalspend)},
        {"dayaveragespend", optToJson(dayaveragespend)},
        {"dayaverageincome", optToJson(dayaverageincome)},
        {"incomecount", optToJson(incomecount)},
        {"spendcount", optToJson(spendcount)},
        {"monthaveragespend", optToJson(monthaveragespend)},
        {"catebills", rowsToJson(catebills)},
        {"incatebills", rowsToJson(incatebills)},
        {"monthbills", rowsToJson(monthbills)},
        {"daybills", rowsToJson(daybills)},
        {"totaltransfer", totaltransfer},
        {"totaltransfee", totaltransfee},
        {"totalcoupon", totalcoupon},
        {"totalbaoxiao", totalbaoxiao},
        {"totalcredithuankuan", totalcredithuankuan},
        {"totalrefund", totalrefund},
        {"refundincome", refundincome},
        {"totalflag", optToJson(totalflag)},
    };
}

void TimeRangeStatistics::setTotalbaoxiao(double baoxiao, double /*baoxiaoed*/, double baoxiaoIncome) {
    totalbaoxiao = baoxiao;
    totalbaoxiaoincome = baoxiaoIncome;
}

// Reimbursement and refund income are added on top of totalincome, and the transfer fee on top of
// totalspend, so neither total may already contain them. With income 500, reimbursement income 20,
// refund income 10, spending 300 and fee 5 the result is 530 - 305 = 225.
double TimeRangeStatistics::totalShengyu() const {
    const double in = Decimal::add(Decimal::add(totalincome.value_or(0), totalbaoxiaoincome), refundincome);
    const double out = Decimal::add(totalspend.value_or(0), totaltransfee);
    return Decimal::sub(in, out);
}

// Month and day rows keep their given order. Call this before using indexes into the category
// rows, since sorting moves them.
void TimeRangeStatistics::prepare() {
    sortDescending(catebills, spendSide);
    if (incatebills) sortDescending(*incatebills, incomeSide);
    if (memberdata && !memberdata->isEmpty()) sortDescending(*memberdata, spendSide);
}

bool TimeRangeStatistics::isEmpty() const {
    // Only the category rows decide this; totals, months, days or bills alone do not make the
    // range non-empty.
    return catebills.isEmpty() && (!incatebills || incatebills->isEmpty());
}

int TimeRangeStatistics::getCateStatCount(int kind) const {
    if (kind == 1) return incatebills ? int(incatebills->size()) : 0;
    return int(catebills.size());
}

const CategoryStat& TimeRangeStatistics::getCateStat(int kind, int index) const {
    // The index must lie below getCateStatCount(kind). For kind 1 the income list must exist,
    // which a count above 0 guarantees.
    return kind == 1 ? incatebills->at(index) : catebills.at(index);
}

// The member chart takes one row right after the summary, and every later position shifts by this
// value.
int TimeRangeStatistics::memberChartRows() const { return memberdata && memberdata->size() >= 2 ? 1 : 0; }

int TimeRangeStatistics::getMemberStatPos() const { return memberChartRows() == 1 ? 1 : -1; }

// The daily and the monthly chart use the same single row, below the summary and the member chart
// if there is one.
int TimeRangeStatistics::getDailyChartPos() const { return hasDailylStats() ? 1 + memberChartRows() : -1; }

int TimeRangeStatistics::getMonthChartPos() const { return hasMonthlStats() ? 1 + memberChartRows() : -1; }

int TimeRangeStatistics::getCateHeaderPos(int kind) const {
    if (getCateStatCount(kind) == 0) return -1;
    const bool chart = hasDailylStats() || hasMonthlStats();
    // Counts the rows above the header: the summary, one chart row if days or months exist, and
    // the member chart. With days and three members this is 2 + 1 = 3.
    return (chart ? 2 : 1) + memberChartRows();
}

int TimeRangeStatistics::getCateStartPos(int kind) const {
    const int header = getCateHeaderPos(kind);
    return header < 0 ? -1 : header + 1;
}

int TimeRangeStatistics::getCateEndPos(int kind) const {
    const int start = getCateStartPos(kind);
    // The end is the last row itself, not one past it: a start of 3 with 5 categories ends at 7.
    return start < 0 ? -1 : start + getCateStatCount(kind) - 1;
}

int TimeRangeStatistics::getMonthHeaderPos(int kind) const {
    if (!hasMonthlStats()) return -1;
    // Without categories the header moves up to directly below the chart, which is sure to be
    // there because months exist.
    return getCateStatCount(kind) > 0 ? getCateEndPos(kind) + 1 : 2 + memberChartRows();
}

int TimeRangeStatistics::getMonthStartPos(int kind) const {
    const int header = getMonthHeaderPos(kind);
    return header < 0 ? -1 : header + 1;
}

int TimeRangeStatistics::getMonthEndPos(int kind) const {
    const int header = getMonthHeaderPos(kind);
    // The rows begin one below the header, so adding the count gives the last of them: header 8
    // with 12 months ends at 20.
    return header < 0 ? -1 : header + getMonthStatCount();
}

int TimeRangeStatistics::getDailyHeaderPos(int kind) const {
    if (!hasDailylStats()) return -1;
    // This is the same place that the month header takes, so the positions suit a range that has
    // either days or months.
    return getCateStatCount(kind) > 0 ? getCateEndPos(kind) + 1 : 2 + memberChartRows();
}

int TimeRangeStatistics::getDailyStartPos(int kind) const {
    const int header = getDailyHeaderPos(kind);
    return header < 0 ? -1 : header + 1;
}

int TimeRangeStatistics::getDailyEndPos(int kind) const {
    const int header = getDailyHeaderPos(kind);
    return header < 0 ? -1 : header + getDayStatCount();
}

int TimeRangeStatistics::getListCount(int kind) const {
    const int d = getDayStatCount();
    const int c = getCateStatCount(kind);
    const int m = getMonthStatCount();
    // Days bring their rows plus header, chart and the summary, hence 3; without days the 1 is the
    // summary alone. Categories add a header, months a header and a chart, and the final 1 is the
    // bottom margin. For 30 days and 5 categories without member chart: 33 + 6 + 0 + 1 = 40, so
    // the margin sits at 39. Any change to the position methods must be matched here.
    return (d > 0 ? d + 3 : 1) + (c > 0 ? c + 1 : 0) + (m > 0 ? m + 2 : 0) + 1 + memberChartRows();
}

void BillDigest::add(const Bill& bill, const BillStatItem& item) {
    ++count;
    // Every bill is counted, but only those that pass isAllSpend can move the largest and smallest
    // amount.
    if (bill.isAllSpend()) addSpending(spendingOf(item));
}

double BillDigest::spendingOf(const BillStatItem& item) {
    // In whole cents: the same double as two Decimal additions, without
    // their roundings for every bill.
    CentSum sum(item.spend);
    sum.add(item.baoxiaoSpend);
    sum.add(item.transfee);
    return sum;
}

void BillDigest::addSpending(double amount) {
    // Since only positive amounts get past this, maxSpend can start at 0, and minSpend stays empty
    // until a real spending arrives.
    if (amount <= 0) return;
    maxSpend = std::max(maxSpend, amount);
    // The smallest starts from the first one met: any fixed start value would
    // cap it for a range of only large spendings.
    minSpend = minSpend ? std::min(*minSpend, amount) : amount;
}

BillDigest BillDigest::of(const QList<Bill>& bills) {
    BillDigest d;
    QSet<QDate> days;
    for (const Bill& bill : bills) {
        d.add(bill, BillStatItem::fromBill(bill));
        // The set keeps each date once, so three bills on two dates give 2 days, whatever order
        // they come in.
        days.insert(date_utils::dateOfSeconds(bill.time).date());
    }
    d.days = int(days.size());
    return d;
}
