/*
 * Supplies the weekly card with its code, its bills by day and its chart values. A change of the
 * home month recomputes the parameters, the parameters' listener loads the data for the current
 * book, and the data holder then notifies its own listeners. Loading reads the bills of the code's
 * date range, groups them by day and derives one chart entry per calendar day. The chosen code is
 * stored per book, and both notifiers live in one object created on first use.
 */
#include "ui/home/month/weekly_entry.h"

#include "account/AccountManager.h"
#include "bean/Book.h"
#include "bean/BookConfig.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/home/home_state.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <QHash>
#include <algorithm>
#include <exception>
#include <memory>

namespace weekly_entry {

// The predicates sort the same six codes in two ways: by kind (spending, income, balance) and by
// range (calendar week, last seven days). A new code needs a place in one of each, and in titleOf
// and the two sheet tables below.
bool isSpendCode(int code) { return code == 1 || code == 2; }
bool isIncomeCode(int code) { return code == 12 || code == 22; }
bool isBalanceCode(int code) { return code == 13 || code == 23; }
bool isWeekCode(int code) { return code == 1 || code == 12 || code == 13; }
bool isLast7Code(int code) { return code == 2 || code == 22 || code == 23; }

QString titleOf(int code) {
    const S& s = S::of();
    switch (code) {
    case 1: return s.weekly_stat_title_week_spend();
    case 2: return s.weekly_stat_title_latest7days_spend();
    case 12: return s.weekly_stat_title_week_income();
    case 22: return s.weekly_stat_title_latest7days_income();
    case 13: return s.weekly_stat_title_week_balance();
    case 23: return s.weekly_stat_title_latest7days_balance();
    default: return {};
    }
}

namespace {

// Weekday labels are the same in every language.
const QString& weekdayLabel(int dayOfWeek) {
    static const QString labels[] = {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                     QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                     QStringLiteral("周日")};
    // An invalid date has weekday 0; the clamp makes that 1, so the index stays within 0 to 6.
    return labels[std::clamp(dayOfWeek, 1, 7) - 1];
}

// startOfDay gives the first moment that exists on the date, which matters where a clock change
// skips midnight.
QDateTime startOfDay(const QDate& d) { return d.startOfDay(); }
QDateTime endOfDay(const QDate& d) { return QDateTime(d, QTime(23, 59, 59)); }

}  // namespace

}  // namespace weekly_entry

using namespace weekly_entry;

// ---- WeeklyEntryHelper

static QString weekKey(qint64 bookId) { return QStringLiteral("main_week_entry_%1").arg(bookId); }

// A book with no stored choice gets 1, the spending of the calendar week.
int WeeklyEntryHelper::showWeeklyEntry(qint64 bookId) { return int(KV::getUserInt(weekKey(bookId), 1).value_or(1)); }

void WeeklyEntryHelper::setWeeklyEntry(qint64 bookId, int code) { KV::saveUserInt(weekKey(bookId), code); }

// On Wednesday 2024-03-13 the weekday is 3, so a week code runs from today - 2, Monday the 11th,
// to today + 4, Sunday the 17th. A last-seven-days code runs from the 7th to the 13th. Other codes
// get the empty span from now to now.
std::pair<QDateTime, QDateTime> WeeklyEntryHelper::getWeeklyDateRange(int code, const QDateTime& now) {
    const QDate today = now.date();
    if (isWeekCode(code)) {
        const int weekday = today.dayOfWeek();
        return {startOfDay(today.addDays(1 - weekday)), endOfDay(today.addDays(7 - weekday))};
    }
    if (isLast7Code(code)) return {startOfDay(today.addDays(-6)), endOfDay(today)};
    return {now, now};
}

std::pair<QDateTime, QDateTime> WeeklyEntryHelper::getWeeklyDateRange(int code) {
    return getWeeklyDateRange(code, Clock::now());
}

std::optional<WeeklyEntryData> WeeklyEntryHelper::loadData(int code, qint64 bookId) {
    // The hidden card needs no bills, so the database is not asked.
    if (code == kHidden) return std::nullopt;
    const auto [start, end] = getWeeklyDateRange(code);
    const QString userId = AccountManager::userId();
    const BookFilter books{Book(bookId, userId)};
    DateFilter range;
    range.setTimeRangeFilter(start, end, false);
    const QList<Bill> bills =
        BillDao().listByTime(userId, books, range, std::nullopt, {}, true, std::nullopt, {OrderByCol{QStringLiteral("time")}});
    WeeklyEntryData data;
    data.refresh(code, bills);
    return data;
}

std::vector<DayEntry> WeeklyEntryHelper::processData(int code, const RangeBillListDay& dayList) {
    std::vector<DayEntry> out;
    if (!isSpendCode(code) && !isIncomeCode(code) && !isBalanceCode(code)) return out;
    // Holds pointers into dayList, which stay good because the list is not changed during this
    // call.
    QHash<QString, const BillGroupDay*> byDay;
    for (int row = 0; row < dayList.size(); ++row)
        if (const BillGroupDay* g = dayList.groupAt(row)) byDay.insert(RangeBillListBase::groupPosKey(g->time), g);

    const auto [start, end] = getWeeklyDateRange(code);
    // Whole calendar days, so a week with a clock change still has seven.
    const QDate first = start.date();
    // Both end days count: Monday the 11th to Sunday the 17th is 6 days apart, so 7 entries.
    const int n = int(first.daysTo(end.date())) + 1;
    for (int j = 0; j < n; ++j) {
        const QDate day = first.addDays(j);
        // Noon lies well inside the day whatever a clock change does around midnight, so the key
        // is that of the intended day.
        const qint64 noon = QDateTime(day, QTime(12, 0)).toSecsSinceEpoch();
        // Stands in for a day without bills, which keeps its place in the chart. g may point to
        // it, so g must not be used beyond this pass of the loop.
        const BillGroupDay empty(noon);
        const BillGroupDay* g = byDay.value(RangeBillListBase::groupPosKey(noon), &empty);
        DayEntry e{j, {}, 0, weekdayLabel(day.dayOfWeek())};
        if (isSpendCode(code)) {
            e.type = QStringLiteral("spend");
            e.value = g->getTotalSpend();
        } else if (isIncomeCode(code)) {
            e.type = QStringLiteral("income");
            e.value = g->getTotalIncome();
        } else {
            e.type = QStringLiteral("balance");
            e.value = g->stat.jieYu();
        }
        out.push_back(e);
    }
    return out;
}

// ---- WeeklyEntryData

void WeeklyEntryData::refresh(int code, const QList<Bill>& bills) {
    type = code;
    // Starts from a fresh list, so nothing of an earlier load remains. The chart is derived from
    // the list and has to come last.
    dayList.emplace();
    dayList->refresh(bills, false);
    chartData = WeeklyEntryHelper::processData(code, *dayList);
}

bool WeeklyEntryData::_inRange(const Bill& bill) const {
    // The range is worked out from the clock at each call, not kept from the time of loading.
    const auto [start, end] = WeeklyEntryHelper::getWeeklyDateRange(type);
    return bill.time >= start.toSecsSinceEpoch() && bill.time <= end.toSecsSinceEpoch();
}

bool WeeklyEntryData::add(const Bill& bill) {
    if (!_inRange(bill)) return false;
    if (!dayList) dayList.emplace();
    dayList->append(QList<Bill>{bill});
    return true;
}

bool WeeklyEntryData::update(const Bill& bill) {
    // The chart is recomputed only when the list reports that it took the change; otherwise the
    // caller gets false and the data stays as it was.
    if (!dayList || !dayList->update(bill)) return false;
    chartData = WeeklyEntryHelper::processData(type, *dayList);
    return true;
}

bool WeeklyEntryData::remove(const Bill& bill) {
    if (!dayList || !dayList->remove(bill)) return false;
    chartData = WeeklyEntryHelper::processData(type, *dayList);
    return true;
}

// ---- notifiers

void WeeklyEntryStatNotifier::refresh() { update({value().type, value().flag + 1}, true); }

// Choosing the code already shown does nothing, which saves a reload. To load the same code again
// use refresh(), which raises the flag and forces the update.
void WeeklyEntryStatNotifier::refreshType(int code) {
    if (code == value().type) return;
    update({code, value().flag});
}

// Loads synchronously and notifies once at the end, so listeners find either Data or Error. A
// hidden card also ends in Data, with no value in it.
void WeeklyEntryDataHolder::load(int code, qint64 bookId) {
    _state = State::Loading;
    _error.clear();
    try {
        _data = WeeklyEntryHelper::loadData(code, bookId);
        _state = State::Data;
    } catch (const std::exception& e) {
        // Drops the previous week, so old figures do not stay behind an error.
        _data.reset();
        _error = QString::fromUtf8(e.what());
        qWarning() << "weekly card: the week could not be read:" << _error;
        _state = State::Error;
    }
    notifyListeners();
}

namespace weekly_entry {

namespace {

struct Providers {
    WeeklyEntryStatNotifier params{computeParams()};
    WeeklyEntryDataHolder data;
    ChangeNotifier::Listener onMonth;
    ChangeNotifier::Listener onParams;

    // Both listeners capture this and are kept as members, so that onMonth can be removed again.
    Providers() {
        // A new home month gives fresh parameters, whatever they were.
        onMonth = ChangeNotifier::makeListener([this] { params.update(computeParams(), true); });
        onParams = ChangeNotifier::makeListener(
            [this] { data.load(params.value().type, BookManager::bookManager().getCurrentBookId()); });
        home_page::homeTimeProvider().addListener(onMonth);
        params.addListener(onParams);
        // The first parameters were computed before the listener was attached and so triggered no
        // load; this call makes up for it.
        data.load(params.value().type, BookManager::bookManager().getCurrentBookId());
    }
    // homeTimeProvider lives on without this object, so its listener must go, or the next month
    // change would call into freed memory. params is a member and ends here as well.
    ~Providers() { home_page::homeTimeProvider().removeListener(onMonth); }
};

// Created on first use. References handed out by the two accessors below end with resetForTests;
// the next call builds a new object.
std::unique_ptr<Providers>& providers() {
    static std::unique_ptr<Providers> p;
    if (!p) p = std::make_unique<Providers>();
    return p;
}

}  // namespace

WeeklyEntryStatParams computeParams() {
    const DateFilter& month = home_page::homeTimeProvider();
    const auto range =
        BookConfig::getTimeRangeInSec(month.year, month.month, BookManager::bookManager().currentBook().config);
    const qint64 now = Clock::nowSec();
    // The card is about the days around today, so it is hidden unless the home month, with the
    // book's own month start, contains the current time.
    if (now < range[0] || now > range[1]) return {kHidden, 0};
    return {WeeklyEntryHelper::showWeeklyEntry(BookManager::bookManager().getCurrentBookId()), 0};
}

WeeklyEntryStatNotifier& weeklyEntryParamProvider() { return providers()->params; }
WeeklyEntryDataHolder& weeklyEntryDataProvider() { return providers()->data; }

void resetForTests() {
    providers().reset();
}

// Both bounds start from 0, so the zero line is in the chart, and each side gets an eighth as
// headroom: values 80 and -40 give 90 and -45. No entries give 0 and 0.
ChartBounds chartBounds(const std::vector<DayEntry>& entries) {
    double upper = 0, lower = 0;
    for (const DayEntry& e : entries) {
        upper = std::max(upper, e.value);
        lower = std::min(lower, e.value);
    }
    upper += upper / 8;
    if (lower < 0) lower += lower / 8;
    return {lower, upper};
}

bool showsBarLabels(const WeeklyEntryData& data) {
    if (!data.dayList) return isBalanceCode(data.type);
    if (isSpendCode(data.type)) return data.dayList->stat.totalSpend() > 0;
    if (isIncomeCode(data.type)) return data.dayList->stat.totalIncome() > 0;
    // A balance of 0 can come from equal income and spending, so its labels do not depend on the
    // total.
    return isBalanceCode(data.type);
}

// An empty text means there is no total to show: no list, an unknown code, or spending or income
// not above 0. A balance is written even when it is 0 or negative.
QString totalLine(const WeeklyEntryData& data) {
    if (!data.dayList) return {};
    const StatSet& stat = data.dayList->stat;
    double value = 0;
    if (isSpendCode(data.type)) {
        value = stat.totalSpend();
        if (value <= 0) return {};
    } else if (isIncomeCode(data.type)) {
        value = stat.totalIncome();
        if (value <= 0) return {};
    } else if (isBalanceCode(data.type)) {
        value = stat.jieYu();
    } else {
        return {};
    }
    date_utils::MoneyTextOptions o;
    o.currencySign = CurrencyHelper::getCommonCurrencySign();
    return S::of().common_total() + QLatin1Char(' ') + date_utils::formatMoney(value, o);
}

// The reverse of codeOfSheet, as range index and data index: 22 gives {2, 1}, and codeOfSheet(2,
// 1) gives 22 again. Keep the two in step.
std::pair<int, int> sheetIndexesOf(int code) {
    switch (code) {
    case 1: return {1, 0};
    case 2: return {2, 0};
    case 12: return {1, 1};
    case 22: return {2, 1};
    case 13: return {1, 2};
    case 23: return {2, 2};
    default: return {0, 0};
    }
}

int codeOfSheet(int rangeIndex, int dataIndex) {
    // Range 0 hides the card whatever the data index is. Of the others, 1 is the calendar week and
    // anything else the last seven days.
    if (rangeIndex == 0) return kHidden;
    static const int week[] = {1, 12, 13};
    static const int last7[] = {2, 22, 23};
    const int d = std::clamp(dataIndex, 0, 2);
    return rangeIndex == 1 ? week[d] : last7[d];
}

}  // namespace weekly_entry
