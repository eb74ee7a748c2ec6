#pragma once

#include "bean/UserBudget.h"

#include <QString>

class DateFilter;

// The figures of the budget screen and cards, as pure functions of the
// budget records: every sum goes through Decimal so limits stay exact to
// the cent.
namespace budget_math {

// One ring gauge of used U against limit L. The label and colour follow
// the sign of the rest L - U; the ring never draws more than once round.
struct Gauge {
    double rest = 0;        // L - U
    bool overspent = false;  // rest < 0: label "over", spending colour
    double fraction = 0;    // ring share, 0..1
    double amount = 0;      // |rest|
};
// With L > 0 the ring shows the share still left, or the full ring once
// overspent; with nothing allowed, any spending shows as the full ring.
Gauge gauge(double used, double limit);
// |rest| without sign, with its two decimals like every figure beside it.
QString gaugeAmountText(double amount);

// The total card's figure of use: all budget spending when the total is
// above the category limits, otherwise only the categories' spending.
double totalUsed(const UserBudget& total);
// "总额:…" with "| 预算内支出:…" once something is spent; "未设置" without a total.
QString totalSummary(const UserBudget* total);
// "总额:…" with "| n笔支出" once a bill counts.
QString categorySummary(const UserBudget& budget);
// Left inset of a category row: children sit under their parent's name.
int categoryInset(const UserBudget& budget);
// Whether a category row draws a divider below it (the last row closes the card instead).
bool dividerBelow(const UserBudget& budget, bool lastRow);

// The category limits' sum once one category's limit moves from `current` to `value`.
double projectedCategorySum(double totalCateLimit, double value, double current);

// The screen title: "05月预算" this year, "2023-05月预算" another year,
// "2024年度预算" for a year, the plain screen title without a year.
QString manageTitle(int year, int month, int currentYear);
// The per-user freshness key of one period's server refresh.
QString refreshKey(const DateFilter& filter);
// Whether two filters name the same month or year.
bool samePeriod(const DateFilter& a, const DateFilter& b);
// Share of a category row's width taken by its revealed actions.
double swipeFraction(bool desktop, bool phone);

}  // namespace budget_math
