/*
 * Keeps a period and turns it into request text, first and last second, and titles. The three
 * basic setters each write all four fields, so nothing of an earlier mode is left behind; the
 * factories, copy and the shortcuts go through them. Tests such as isThisMonth compare with the
 * clock on each call, so an unchanged filter can answer differently on another day. The month,
 * year and day steps rely on dateTimeOf carrying numbers outside the calendar over, such as month
 * 13 into the next January.
 */
#include "bean/filter/DateFilter.h"

#include "core/Clock.h"
#include "generated/l10n.h"
#include "utils/date_utils.h"

using date_utils::dateTimeOf;
using date_utils::secondsOf;

namespace {

QDate today() { return Clock::now().date(); }

// Converts before taking the date, because the day can differ: 23:30 UTC is already the next day
// at UTC+8.
QDate localDate(const QDateTime& dt) { return dt.toLocalTime().date(); }

qint64 startOfDate(const QDate& d) { return secondsOf(dateTimeOf(d.year(), d.month(), d.day())); }

// One second before the next local midnight: a calendar step, so a day of
// 23 or 25 hours (daylight-saving change) is still covered exactly.
qint64 endOfDate(const QDate& d) { return secondsOf(dateTimeOf(d.year(), d.month(), d.day() + 1)) - 1; }

}  // namespace

DateFilter::DateFilter(const DateFilter& other)
    : BaseFilter(other), ChangeNotifier(), year(other.year), month(other.month), start(other.start), end(other.end) {}

// Copies the raw fields, a half-open range included, which copy() would skip. Listeners stay as
// they are and are not called.
DateFilter& DateFilter::operator=(const DateFilter& other) {
    year = other.year;
    month = other.month;
    start = other.start;
    end = other.end;
    return *this;
}

DateFilter DateFilter::newMonthFilter() {
    const QDate now = today();
    DateFilter f;
    f.setMonthFilter(now.year(), now.month(), false);
    return f;
}

DateFilter DateFilter::newYearFilter(int year) {
    DateFilter f;
    f.setYearFilter(year, false);
    return f;
}

DateFilter DateFilter::newLastMonthFilter() {
    const QDate now = today();
    return convertLastMonth(now.year(), now.month());
}

DateFilter DateFilter::convertLastMonth(int year, int month) {
    // For (2024, 1) this asks for month 0 of 2024, which is December 2023. The year is therefore
    // read back from the date.
    const QDate before = dateTimeOf(year, month - 1, 1).date();
    DateFilter f;
    f.setMonthFilter(before.year(), before.month(), false);
    return f;
}

void DateFilter::changed(bool notify) {
    if (notify) notifyListeners();
}

void DateFilter::setMonthFilter(int year_, int month_, bool notify) {
    year = year_;
    month = month_;
    // A leftover range would not change the mode, but it would come back into force if the year
    // were cleared.
    start.reset();
    end.reset();
    changed(notify);
}

void DateFilter::setYearFilter(int year_, bool notify) {
    year = year_;
    // An old month must go, or year > 0 together with month > 0 would still mean month mode.
    month = -1;
    start.reset();
    end.reset();
    changed(notify);
}

void DateFilter::setTimeRangeFilter(const QDateTime& start_, const QDateTime& end_, bool notify) {
    // A positive year would outrank the range in every mode test.
    year = -1;
    month = -1;
    start = start_;
    end = end_;
    changed(notify);
}

void DateFilter::setSingleDayFilter(qint64 timeSec) {
    setTimeRangeFilter(date_utils::dateOfSeconds(date_utils::getStartOfDay(timeSec)),
                       date_utils::dateOfSeconds(date_utils::getEndOfDay(timeSec)));
}

void DateFilter::convertLast2Year() {
    const int y = today().year();
    // In 2024 this sets 2023-01-01 to 2024-12-31 23:59:59, the span isLast2Year recognises.
    setTimeRangeFilter(dateTimeOf(y - 1, 1, 1), dateTimeOf(y, 12, 31, 23, 59, 59));
}

void DateFilter::copy(const DateFilter& other, bool notify) {
    if (other.isYearMode())
        setYearFilter(other.year, notify);
    else if (other.isMonthMode())
        setMonthFilter(other.year, other.month, notify);
    else if (other.hasRange())
        setTimeRangeFilter(*other.start, *other.end, notify);
}

QString DateFilter::getKey() const {
    if (isMonthMode()) return QStringLiteral("month");
    if (isYearMode()) return QStringLiteral("year");
    return QStringLiteral("date");
}

QString DateFilter::getValue() const {
    if (isMonthMode()) return QStringLiteral("%1,%2").arg(year).arg(month);
    if (isYearMode()) return QString::number(year);
    if (hasRange()) return QStringLiteral("%1,%2").arg(getStartDayInSec()).arg(getEndDayInSec());
    // Reached by all time and also by a range with only one end, so the text does not tell them
    // apart.
    return QStringLiteral("-1");
}

qint64 DateFilter::getStartDayInSec() const {
    if (isMonthMode()) return secondsOf(dateTimeOf(year, month, 1));
    if (isYearMode()) return secondsOf(dateTimeOf(year, 1, 1));
    return start ? startOfDate(localDate(*start)) : 0;
}

qint64 DateFilter::getEndDayInSec() const {
    // The start of the next month less one second, so month lengths need no table: March 2024 ends
    // one second before 1 April. December asks for month 13.
    if (isMonthMode()) return secondsOf(dateTimeOf(year, month + 1, 1)) - 1;
    if (isYearMode()) return secondsOf(dateTimeOf(year + 1, 1, 1)) - 1;
    // An end of 10:15 still covers its day up to the last second.
    if (end) return endOfDate(localDate(*end));
    // No end: ten times the time since the epoch, far beyond any bill.
    return Clock::nowMs() * 10 / 1000 - 1;
}

// A range with one end is not all time, though getValue writes the same text for both.
bool DateFilter::isAll() const { return year <= 0 && !start && !end; }

bool DateFilter::isThisMonth() const {
    const QDate now = today();
    return isMonthMode() && year == now.year() && month == now.month();
}

bool DateFilter::isLastMonth() const {
    const QDate now = today();
    // In January this steps to month 0, so the year to compare with is the previous one.
    const QDate before = dateTimeOf(now.year(), now.month() - 1, 1).date();
    return isMonthMode() && year == before.year() && month == before.month();
}

bool DateFilter::isThisYear() const { return isYearMode() && year == today().year(); }

bool DateFilter::isLastYear() const { return isYearMode() && year + 1 == today().year(); }

bool DateFilter::isLast2Year() const {
    if (year > 0 || !hasRange()) return false;
    const int y = today().year();
    // Compares whole-day bounds, so a range picked by hand with the same first and last day counts
    // as well.
    return getStartDayInSec() == secondsOf(dateTimeOf(y - 1, 1, 1)) &&
           getEndDayInSec() == secondsOf(dateTimeOf(y + 1, 1, 1)) - 1;
}

int DateFilter::getDayCountOfMonthFilter() const {
    const QDate now = today();
    // Expects month mode. On 10 March 2024, the filter 2024-03 gives 10 and 2024-02 gives 29.
    if (year == now.year() && month == now.month()) return now.day();
    return date_utils::getLastDateOfMonth(year, month);
}

int DateFilter::getMonthCountOfYearFilter() const {
    const QDate now = today();
    // In March 2024, the year 2024 gives 3 and 2023 gives 12; a future year also gives 12.
    return year == now.year() ? now.month() : 12;
}

QString DateFilter::getTitle(const DateFilter& filter) {
    const S s = S::of();
    if (filter.isAll()) return s.all();
    if (filter.isYearMode()) {
        if (filter.isThisYear()) return s.date_filter_this_year();
        if (filter.isLastYear()) return s.date_filter_last_year();
        return QStringLiteral("%1 年").arg(filter.year);
    }
    if (filter.isMonthMode()) {
        if (filter.isThisMonth()) return s.date_filter_this_month();
        if (filter.isLastMonth()) return s.date_filter_last_month();
        return QString::number(filter.year) + QLatin1Char('-') + date_utils::twoDigits(filter.month);
    }
    // All time, year and month have returned above, so only a range with one end gets this text.
    if (!filter.hasRange()) return QStringLiteral("ErrorDate");
    if (filter.isLast2Year()) {
        const int y = today().year();
        return QStringLiteral("%1-%2").arg(y - 1).arg(y);
    }
    return s.date_title_custom();
}

QString DateFilter::getTitleForStat(const DateFilter& filter) {
    const S s = S::of();
    if (filter.isYearMode()) return QString::number(filter.year) + s.common_year();
    if (filter.isMonthMode())
        return QString::number(filter.year) + s.date_year_suffix() + date_utils::twoDigits(filter.month) +
               s.date_month_suffix();
    // Covers all time as well as a range with one end, since there are no two dates to print.
    if (!filter.hasRange()) return s.statistics_title();
    return date_utils::time2Date(filter.getStartDayInSec()) + QStringLiteral(" ~ ") +
           date_utils::time2Date(filter.getEndDayInSec());
}
