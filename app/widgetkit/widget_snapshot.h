#pragma once

#include "core/json.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>

// The figures of the home-screen widgets, computed from a book's bills. Only
// the iOS build has the widgets; elsewhere refreshWidgetKit returns at once.
namespace widgetkit {

// Short amount text of the widgets: 20000 gives "2w", 12000 "12k",
// 150000 the one-decimal money text of 15 and "w".
QString beautyValue(double amount);

// A day object: "date" (yyyyMMdd), "outcome", "outcomestr", "income",
// "incomestr".
Json _assembleDaily(const QString& day, double spend, double income);

// One day object per calendar day from the first to the last second of a
// book month, in order; days missing from byDay get zero figures.
Json monthStat(qint64 firstSec, qint64 lastSec, const std::map<QString, Json>& byDay);

// (current - previous) / previous x 100; 100 when previous is not above 0.
double increasePercent(double current, double previous);

struct MonthTotals {
    double spend = 0;
    double income = 0;
    int billCount = 0;
};

// The month summary object; dayCount is the user's days since
// registration (1 when nobody is logged in).
Json monthSummary(const MonthTotals& month, const MonthTotals& previous, int dayCount);

// The total budget's figures, as the budget screen counts them.
struct TotalBudget {
    double money = 0;          // the limit
    double used = 0;           // the total budget's own usage
    double totalCateLimit = 0; // summed category limits
    double totalCateUsed = 0;  // summed category usage
};

// The budget object of a book month; no total budget gives zeros.
// lastSecOfMonth is the book month's last second, nowMs the present.
Json budgetObject(int year, int month, const std::optional<TotalBudget>& budget, qint64 nowMs,
                  qint64 lastSecOfMonth);

// Keys of the snapshot for a book month and a day: "summary" + yyyyMM etc.
QString monthKey(const QDate& firstDayOfBookMonth);
QString dayKey(const QDate& day);

}  // namespace widgetkit
