/*
 * Calendar arithmetic and text formatting for local time, mostly on seconds since the epoch.
 * dateOfSeconds and secondsOf convert between the two forms, and dateTimeOf builds dates from
 * parts that may lie out of range, which the week and month helpers use. Questions about today go
 * through Clock. The date picker itself is supplied from outside through a hook kept in a
 * function-local static.
 */
#include "utils/date_utils.h"

#include "core/Clock.h"

#include <QDebug>

namespace date_utils {

namespace {

// Floor division, so that negative month and second counts roll backwards.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

DatePickerHook& datePickerHook() {
    static DatePickerHook hook;
    return hook;
}

QDate todayLocal() { return Clock::now().toLocalTime().date(); }

}  // namespace

// Accepts parts outside their normal range and carries them over. Month 14, day 0 of 2024 is first
// resolved to 1 February 2025 and then moved back one day to 31 January 2025.
QDateTime dateTimeOf(int year, int month, int day, int hour, int minute, int second) {
    // Months are counted from zero across years, so month 0 of 2024 comes out as December 2023.
    const qint64 months = qint64(year) * 12 + (month - 1);
    const int y = int(floorDiv(months, 12));
    const int m = int(months - qint64(y) * 12) + 1;

    const qint64 clockSecs = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    // Surplus clock time moves the date: hour 25 carries one day and leaves 01:00, while second -1
    // carries minus one day and leaves 23:59:59.
    const qint64 dayCarry = floorDiv(clockSecs, 86400);
    const int secsOfDay = int(clockSecs - dayCarry * 86400);

    const QDate date = QDate(y, m, 1).addDays(qint64(day) - 1 + dayCarry);
    const QTime time = QTime(0, 0).addSecs(secsOfDay);
    // A clock time inside a daylight-saving gap does not exist; such a time
    // is taken as the first moment after the gap.
    QDateTime result(date, time, Qt::LocalTime);
    if (!result.isValid()) result = QDateTime(date, time.addSecs(3600), Qt::LocalTime);
    return result;
}

QDateTime dateOfSeconds(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime); }

qint64 secondsOf(const QDateTime& date) { return date.toSecsSinceEpoch(); }

qint64 getStartOfDay(qint64 time) {
    const QDate d = dateOfSeconds(time).date();
    // startOfDay gives the first moment that exists on that date, which matters in zones where
    // daylight saving skips midnight.
    return secondsOf(d.startOfDay(Qt::LocalTime));
}

// The last whole second of the local day, so a range ending here has to include its end.
qint64 getEndOfDay(qint64 time) {
    const QDate d = dateOfSeconds(time).date();
    return secondsOf(dateTimeOf(d.year(), d.month(), d.day(), 23, 59, 59));
}

// Goes back to Monday but keeps the clock time to the second, so the result is not midnight.
// Wednesday 6 March 2024 has dayOfWeek 3 and moves back 2 days, to 4 March.
QDateTime getStartOfWeek(const QDateTime& date) {
    const QDateTime local = date.toLocalTime();
    const QDate monday = local.date().addDays(-(local.date().dayOfWeek() - 1));
    return dateTimeOf(monday.year(), monday.month(), monday.day(), local.time().hour(), local.time().minute(),
                      local.time().second());
}

// The counterpart of getStartOfWeek: Wednesday 6 March 2024 moves on 7 - 3 = 4 days to Sunday 10
// March, again at the same clock time.
QDateTime getEndOfWeek(const QDateTime& date) {
    const QDateTime local = date.toLocalTime();
    const QDate sunday = local.date().addDays(7 - local.date().dayOfWeek());
    return dateTimeOf(sunday.year(), sunday.month(), sunday.day(), local.time().hour(), local.time().minute(),
                      local.time().second());
}

// Day 0 of the following month is the last day of this one: (2024, 2) asks for 0 March and gives
// 29. December works too, because month 13 carries into the next year.
int getLastDateOfMonth(int year, int month) { return dateTimeOf(year, month + 1, 0).date().day(); }

bool isSameDay(qint64 a, qint64 b) { return dateOfSeconds(a).date() == dateOfSeconds(b).date(); }

// Compares the dates as each value's own time zone shows them, without converting to local time as
// isSameDay does.
bool isSameDay2(const QDateTime& a, const QDateTime& b) {
    const QDate da = a.date();
    const QDate db = b.date();
    return da.year() == db.year() && da.month() == db.month() && da.day() == db.day();
}

bool isSameMonth(qint64 a, qint64 b) {
    const QDate da = dateOfSeconds(a).date();
    const QDate db = dateOfSeconds(b).date();
    return da.year() == db.year() && da.month() == db.month();
}

bool isSameYear(qint64 a, qint64 b) { return dateOfSeconds(a).date().year() == dateOfSeconds(b).date().year(); }

bool isToday(qint64 time) { return dateOfSeconds(time).date() == todayLocal(); }

// Steps back by calendar day, not by 86400 seconds, so days of 23 or 25 hours do not shift the
// answer.
bool isYesterday(qint64 time) { return dateOfSeconds(time).date() == todayLocal().addDays(-1); }

bool isTheDayBeforeYesterday(qint64 time) { return dateOfSeconds(time).date() == todayLocal().addDays(-2); }

// Pads but does not cut: 7 becomes "07", and 123 stays "123".
QString twoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

QString fourDigits(int n) { return QString::number(n).rightJustified(4, QLatin1Char('0')); }

// For 5 March 2024 and separator "/" this gives "2024/03/05", or "03/05" without the year. An
// absent separator means a dash.
QString format2Date(const QDateTime& date, const std::optional<QString>& separation, bool withYear) {
    const QString sep = separation.value_or(QStringLiteral("-"));
    const QDate d = date.date();
    const QString monthDay = twoDigits(d.month()) + sep + twoDigits(d.day());
    return withYear ? fourDigits(d.year()) + sep + monthDay : monthDay;
}

QString time2Date(qint64 time, const std::optional<QString>& separation) {
    return format2Date(dateOfSeconds(time), separation, true);
}

QString time2ShortDate(qint64 time) { return date2Short(dateOfSeconds(time)); }

QString date2Short(const QDateTime& date) {
    return twoDigits(date.date().month()) + QLatin1Char('-') + twoDigits(date.date().day());
}

QString format2Time(const QDateTime& date) {
    return twoDigits(date.time().hour()) + QLatin1Char(':') + twoDigits(date.time().minute());
}

QString time2DateTime(qint64 time) {
    const QDateTime dt = dateOfSeconds(time);
    return format2Date(dt) + QLatin1Char(' ') + format2Time(dt) + QLatin1Char(':') + twoDigits(dt.time().second());
}

// With isTimeFormat false the time follows as "-07-08" instead of " 07:08", which adds neither a
// space nor a colon.
QString time2DateTimeNoSecond(qint64 time, bool isTimeFormat) {
    const QDateTime dt = dateOfSeconds(time);
    const QString sep = isTimeFormat ? QStringLiteral(" ") : QStringLiteral("-");
    const QString colon = isTimeFormat ? QStringLiteral(":") : QStringLiteral("-");
    return format2Date(dt) + sep + twoDigits(dt.time().hour()) + colon + twoDigits(dt.time().minute());
}

QString getWeekInCN(const QDateTime& date) {
    static const char* const names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    const int weekday = date.date().dayOfWeek();
    // An invalid date has weekday 0, which would index before the table; it gives an empty string
    // instead. Monday is 1, hence the shift by one below.
    if (weekday < 1 || weekday > 7) return QString();
    return QString::fromUtf8(names[weekday - 1]);
}

// Replaces any earlier hook.
void setDatePickerHook(DatePickerHook hook) { datePickerHook() = std::move(hook); }

// Without a hook this only warns, and onPicked is dropped without being called. An absent initial
// date opens the picker at the current time.
void showCupertinoDatePicker(QWidget* context, const std::optional<QDateTime>& initial, DatePickerCallback onPicked) {
    const auto& hook = datePickerHook();
    if (!hook) {
        qWarning() << "showCupertinoDatePicker: no date picker installed";
        return;
    }
    hook(context, initial.value_or(Clock::now()), std::move(onPicked));
}

}  // namespace date_utils
