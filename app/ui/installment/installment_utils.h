#pragma once

#include "bean/Bill.h"
#include "bean/Installment.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

// The arithmetic of an installment plan, shared by the form's tips, the
// preview of planned bills and the installment list. Pure: everything comes
// from the arguments and the local time zone. Amounts are split in whole
// cents, so the periods of a plan always add up to its total exactly.
namespace installment_utils {

// The most planned bills a preview shows.
constexpr int kMaxPlanRows = 120;

// A total in whole cents (the amount rounded to the cent, halves away from
// zero).
qint64 toCents(double amount);

// Splits totalCents over count periods (count >= 1) by the remainder rule
// ("first", "last", "rndf", "rnd"). Element 0 is the first period, element 1
// the last; middle periods take whichever of the two does not carry the
// remainder. An unknown rule gives {0, 0}.
std::array<qint64, 2> splitCents(qint64 totalCents, qint64 count, const QString& lefttype);

// splitCents on an amount, the results as amounts.
std::array<double, 2> getInstallmentLeftValue(double total, qint64 count, const QString& lefttype);

// The local booking time of period `index` (0 = the start instant itself;
// later periods on the start's day of month, clamped to the month's length,
// at 00:00).
QDateTime periodTime(qint64 startInSec, int index);

// The planned bills in period order, at most kMaxPlanRows.
QList<Bill> generatePlanBills(const Installment& installment);

// The next local date on which a running plan books a period, seen at `now`.
QDate getInstallmentNextRepeatDate(qint64 startInSec, const QDateTime& now);

// The periods booked strictly before `today`'s date, at most totalCount
// (no cap when totalCount < 1).
qint64 periodsDone(qint64 startInSec, const QDate& today, qint64 totalCount);

}  // namespace installment_utils
