#pragma once

#include "bean/CategoryStat.h"
#include "bean/MonthBillList.h"
#include "bean/TimeRangeStatistics.h"
#include "bean/UserBudget.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What the desktop month dashboards draw, computed from the loaded month
// alone: no widgets, no database.
namespace dashboard {

// Colours of category slices and rows; entry i of a list of categories takes
// colour i modulo the palette's length. Type 1 reads the income palette,
// every other type the spending one.
const QList<QColor>& categoryPalette(qint64 categoryType);
QColor categoryColor(qint64 categoryType, int position);

// The month's spending per day of the book month, with its largest and
// smallest single spending.
struct DailySpend {
    // One entry per day of the book month, first day first.
    QList<QDate> days;
    QList<double> spend;
    // 0 when no bill spent anything.
    double maxBill = 0;
    // None when no bill spent anything.
    std::optional<double> minBill;
};

// The month's statistics as the statistics screen computes them (the shared
// local statistics helper) over the list's bills, in the current book's
// month rule, so the dashboards and that screen never disagree.
TimeRangeStatistics monthStatistics(const MonthBillList& list);

// rangeInSec: first and last second of the book month the list holds; the
// day sums come from the month's statistics, the largest and smallest single
// spending from its bills.
DailySpend buildDailySpend(const MonthBillList& list, const TimeRangeStatistics& stat,
                           const std::array<qint64, 2>& rangeInSec);

// "<max label>: 12.00" and, with a smallest spending, " <min label>: 3.00".
QString dailyCaption(const DailySpend& daily);

// The month's statistics by category (top-level categories, as the
// statistics screen lists them): spending categories by spending and income
// categories by income plus reimbursement income, both largest first; the
// totals hold every fee and the reimbursement and refund gains.
struct CategoryStats {
    QList<CategoryStat> spend;
    QList<CategoryStat> income;
    double totalSpend = 0;
    double totalIncome = 0;
    // No category row of either kind.
    bool isEmpty() const { return spend.isEmpty() && income.isEmpty(); }
    // kind 1 income, any other spending.
    const QList<CategoryStat>& ofKind(int kind) const { return kind == 1 ? income : spend; }
    double totalOfKind(int kind) const { return kind == 1 ? totalIncome : totalSpend; }
};

CategoryStats computeCategoryStats(const TimeRangeStatistics& stat);

// The first min(5, count) rows of a sorted list.
QList<CategoryStat> topRows(const QList<CategoryStat>& sorted, int count = 5);

// "name  12.00" of a top-list row; none for a statistic without a category.
std::optional<QString> categoryRowText(const CategoryStat& stat);

// One row of the budget table: category, bill count, limit, used and
// limit - used; the difference is shown in the spending colour unless it is
// above 0.
struct BudgetTableRow {
    QString name;
    QString count;
    QString limit;
    QString used;
    QString diff;
    bool diffInSpendColor = false;
};

struct BudgetTable {
    QList<BudgetTableRow> rows;
    std::optional<BudgetTableRow> total;
};

// The table's header texts, the same in every language.
QStringList budgetTableHeader();
// Category budgets in list order, then the total budget's row (its stored
// use) when the set has one.
BudgetTable buildBudgetTable(const QList<UserBudget>& budgets);

// The compare chart's values: per budget, in list order at x = 1, 2, …, the
// pair (used, limit); the bounds start at 0.
struct BudgetCompareData {
    double upper = 0;
    double lower = 0;
    QList<std::array<double, 2>> pairs;
    // The grid step; 0 when every amount is 0.
    double gridInterval = 0;
    // x -> category name; no entry for the total budget or a budget without
    // a category.
    QMap<int, QString> labels;
};

BudgetCompareData buildBudgetCompare(const QList<UserBudget>& budgets);

// Three lines: "支出 used", "预算 limit", then "可用 limit-used" or "超额
// used-limit".
QString budgetTooltipText(double used, double limit);

}  // namespace dashboard

namespace dashboard {

// Colours of the compare chart's rods: rod 0 (used) in the spending colour,
// rod 1 (limit) in the income colour, both dark in the touched group; an
// untouched rod of value 0 in the hint colour at 30 % opacity.
struct CompareColors {
    std::array<QColor, 2> bar;
    std::array<QColor, 2> touched;
    QColor zero;
};
QColor rodColor(const CompareColors& colors, double value, int rodIndex, bool touched);

}  // namespace dashboard
