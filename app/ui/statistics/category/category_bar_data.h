#pragma once

#include "bean/Category.h"
#include "bean/RangeBillList.h"
#include "ui/statistics/chart_helper.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The bar charts above a single category's bill list: one bar per day of a
// month, or one per month of a year, built from the list's group rows.

// The group amounts of a list by key (day of month or month number). A
// later group with the same key replaces an earlier one; the largest
// amount counts every group met, replaced ones included.
struct CategoryBarAmounts {
    QMap<int, double> byKey;
    double maxAmount = 0;

    double amountAt(int key) const { return byKey.value(key, 0); }
};

// Spending (category type 0) or income (type 1) amounts per local day of
// the month, or per month number.
CategoryBarAmounts collectDayAmounts(const RangeBillListDay& list, qint64 categoryType);
CategoryBarAmounts collectMonthAmounts(const RangeBillListMonth& list, qint64 categoryType);

// The bar colour: the money colour of spending or of income.
QColor categoryBarColor(qint64 categoryType);

// Grid and left-label step of the daily chart: a quarter of the largest
// amount, 100 when that is not above 0.
double dayBarInterval(double maxAmount);
// The value axis runs a quarter above the largest amount.
double categoryBarAxisTop(double maxAmount);

// Labels under the days 1 to dayCount: two-digit day numbers under the
// first, the middle (dayCount / 2) and the last day, empty elsewhere.
QStringList dayBottomLabels(int dayCount);
// "1月" … "12月".
QStringList monthBottomLabels();

// "2024-03-05\n支出 -¥12.00": the touched day and its amount.
QString dayBarTooltipText(int year, int month, int day, qint64 categoryType, double amount);
// The value written above a month's bar; empty for 0.
QString monthBarValueText(double amount);

// The left-axis labels of the daily chart: the plain value, at most two
// decimals.
QString barAxisValueText(double value);

// One bar: its amount and, when set, a see-through background rod up to
// backgroundY that still takes touches.
struct CategoryBarRod {
    double y = 0;
    QColor color;
    std::optional<double> backgroundY;
};

// Everything a category bar chart draws, in chart units.
struct CategoryBarChartSettings {
    // x positions (day or month numbers) and one rod per group.
    QList<int> xs;
    QList<CategoryBarRod> rods;
    // Rod width in pixels; 0 takes the view's default.
    double rodWidth = 0;
    double rodTopRadius = 2;
    double maxY = 0;

    QStringList bottomLabels;
    QColor labelColor;
    // Horizontal grid lines and left labels every interval; none when unset.
    std::optional<double> gridInterval;
    QColor gridColor;
    std::optional<double> leftLabelInterval;
    bool borderLeft = false;
    bool borderBottom = true;
    QColor borderColor;

    // Texts always shown above the bars (one per group, empty for none),
    // in the bar's colour, this far above the bar.
    QStringList valueLabels;
    double valueLabelGap = 2;

    // Tooltip on touch; none when the chart shows no touch tooltip.
    std::optional<BarTouchData> touch;
    // Tooltips open below the touched point.
    bool tooltipBelow = false;
    int animationMs = 150;

    int groupCount() const { return int(rods.size()); }
};

// The daily chart of a month filter: bars for the days 1 to the month's
// last day, each with a background rod up to the largest amount.
CategoryBarChartSettings dayBarChartSettings(const Category& category, int year, int month,
                                             const RangeBillListDay& list, const QColor& hintColor);
// The monthly chart of a year filter: twelve bars with their values above.
CategoryBarChartSettings monthBarChartSettings(const Category& category, const RangeBillListMonth& list,
                                               const QColor& hintColor);
