#pragma once

#include "bean/BillGroup.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The calendar screen's rules that need no window.
namespace calendar_logic {

// "2024-3-5": year, month and day without leading zeros.
QString getSchemaKey(int year, int month, int day);

// The date the screen opens on: with a year and a month (both above 0) that
// month at midnight, on today's day of the month or, when the month is
// shorter, its last day; otherwise now.
QDateTime initialDate(int year, int month, const QDateTime& now);

// The day of `date` at the clock time of `now`.
QDateTime changeDate(const QDate& date, const QDateTime& now);

// The height of a calendar row for the window width and form factor.
double rowHeight(double windowWidth, bool phonePortrait, bool smallPhone, bool landscape);
double cellWidth(double windowWidth);

// The three lines of a day cell: the day as two digits, then "-" and the
// day's spending when above 0, then "+" and its income when above 0, then
// empty lines up to three. Without a group only the day number.
QStringList cellLines(const QDate& day, const AbsBillGroup* group);

}  // namespace calendar_logic
