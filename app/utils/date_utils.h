#pragma once

#include "utils/money/money_format.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Calendar days, weeks, months and years of times, and their texts. Times are
// whole seconds since the epoch; every function works in the device's local
// time zone. Weeks start on Monday.
//
// Calendar moves (a day back, the Monday of a week) step by calendar days and
// keep the clock time, so a daylight-saving change inside the span does not
// shift the result onto another day or hour.
namespace date_utils {

// A local date-time from calendar fields. Out-of-range fields roll over
// instead of failing: month 13 is January of the next year, month 0 December
// of the year before, day 0 the last day of the previous month, 31 April the
// 1st of May; hours, minutes and seconds carry into days the same way.
QDateTime dateTimeOf(int year, int month, int day = 1, int hour = 0, int minute = 0, int second = 0);

// The local date-time of a time in seconds, and back (fractions dropped).
QDateTime dateOfSeconds(qint64 seconds);
qint64 secondsOf(const QDateTime& date);

// Seconds of 00:00:00 and of 23:59:59 local on the day of the time.
qint64 getStartOfDay(qint64 time);
qint64 getEndOfDay(qint64 time);
// The Monday and the Sunday of the date's week, clock time kept.
QDateTime getStartOfWeek(const QDateTime& date);
QDateTime getEndOfWeek(const QDateTime& date);
// Number of days of the month (1 to 12) of the year.
int getLastDateOfMonth(int year, int month);

bool isSameDay(qint64 a, qint64 b);
bool isSameDay2(const QDateTime& a, const QDateTime& b);
bool isSameMonth(qint64 a, qint64 b);
bool isSameYear(qint64 a, qint64 b);
bool isToday(qint64 time);
// Whether the time falls on the calendar day before today (or two days before).
bool isYesterday(qint64 time);
bool isTheDayBeforeYesterday(qint64 time);

QString twoDigits(int n);
QString fourDigits(int n);
// 2024-03-05, or 03-05 without the year; no separation counts as "-".
QString format2Date(const QDateTime& date, const std::optional<QString>& separation = QStringLiteral("-"),
                    bool withYear = true);
QString time2Date(qint64 time, const std::optional<QString>& separation = std::nullopt);
QString time2ShortDate(qint64 time);
QString date2Short(const QDateTime& date);
// 09:05
QString format2Time(const QDateTime& date);
// 2024-03-05 14:07:33
QString time2DateTime(qint64 time);
// 2024-03-05 14:07, or 2024-03-05-14-07 for file names.
QString time2DateTimeNoSecond(qint64 time, bool isTimeFormat = true);
// "周一" ... "周日", the same in every language.
QString getWeekInCN(const QDateTime& date);

// The wheel date-picker dialog needs widgets, so the interface kit installs
// it. The callback gets the picked date on confirm only.
using DatePickerCallback = std::function<void(const QDateTime&)>;
using DatePickerHook =
    std::function<void(QWidget* context, const QDateTime& initial, DatePickerCallback onPicked)>;
void setDatePickerHook(DatePickerHook hook);
// Shows the dialog on the context; an absent initial date means now.
void showCupertinoDatePicker(QWidget* context, const std::optional<QDateTime>& initial, DatePickerCallback onPicked);

}  // namespace date_utils
