/*
 * Turns the group rows of a bill list into the numbers, labels and colours of a bar chart, without
 * drawing anything. Amounts are first collected by day or month number together with the largest
 * one. The settings builders then walk every day or month of the period, so gaps become bars of 0,
 * and scale axis and grid from that largest amount.
 */
#include "ui/statistics/category/category_bar_data.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/dashboard/dashboard_widgets.h"
#include "utils/date_utils.h"
#include "utils/money/money_format.h"

#include <QDateTime>
#include <QLocale>

namespace {

constexpr qint64 kIncomeCategory = 1;

// Every type other than 1 counts as spending, and the colour and tooltip choices below follow the
// same rule.
double groupAmount(const AbsBillGroup& group, qint64 categoryType) {
    return categoryType == kIncomeCategory ? group.getTotalIncome() : group.getTotalSpend();
}

// Walks the group rows in list order; keyOf gives a group's key from its
// time.
template <typename List, typename KeyOf>
CategoryBarAmounts collectAmounts(const List& list, qint64 categoryType, KeyOf keyOf) {
    // Groups of 30 and then 20 under one key leave 20 in byKey but 30 in maxAmount. The maximum
    // starts at 0, so it cannot go negative.
    CategoryBarAmounts out;
    for (int row = 0; row < list.size(); ++row) {
        const auto* group = list.groupAt(row);
        if (!group) continue;
        const double amount = groupAmount(*group, categoryType);
        // The date is taken in local time, so a bill group near midnight falls on the day the
        // machine's time zone gives it.
        out.byKey.insert(keyOf(QDateTime::fromSecsSinceEpoch(group->time).date()), amount);
        out.maxAmount = qMax(out.maxAmount, amount);
    }
    return out;
}

CategoryBarRod rodOf(double amount, const QColor& color, std::optional<double> backgroundY) {
    return CategoryBarRod{amount, color, backgroundY};
}

}  // namespace

CategoryBarAmounts collectDayAmounts(const RangeBillListDay& list, qint64 categoryType) {
    return collectAmounts(list, categoryType, [](const QDate& d) { return d.day(); });
}

CategoryBarAmounts collectMonthAmounts(const RangeBillListMonth& list, qint64 categoryType) {
    return collectAmounts(list, categoryType, [](const QDate& d) { return d.month(); });
}

QColor categoryBarColor(qint64 categoryType) { return getBillColor(categoryType == kIncomeCategory ? 1 : 0); }

double dayBarInterval(double maxAmount) {
    // A largest amount of 200 gives steps of 50. With no amounts the quarter is 0, which is no
    // usable step, so 100 takes its place.
    const double interval = maxAmount / 4;
    return interval > 0 ? interval : 100;
}

double categoryBarAxisTop(double maxAmount) { return maxAmount + maxAmount / 4; }

QStringList dayBottomLabels(int dayCount) {
    QStringList labels;
    for (int day = 1; day <= dayCount; ++day) {
        // Integer division picks the middle: 31 days label 1, 15 and 31, and 28 days label 1, 14
        // and 28.
        const bool shown = day == 1 || day == dayCount / 2 || day == dayCount;
        labels << (shown ? date_utils::twoDigits(day) : QString());
    }
    return labels;
}

QStringList monthBottomLabels() {
    QStringList labels;
    for (int month = 1; month <= 12; ++month) labels << QString::number(month) + S::of().common_month();
    return labels;
}

QString dayBarTooltipText(int year, int month, int day, qint64 categoryType, double amount) {
    const QString kind = categoryType == kIncomeCategory ? QStringLiteral("收入") : QStringLiteral("支出");
    return QString::number(year) + QLatin1Char('-') + date_utils::twoDigits(month) + QLatin1Char('-') +
           date_utils::twoDigits(day) + QLatin1Char('\n') + kind + QLatin1Char(' ') + date_utils::formatMoney(amount);
}

QString monthBarValueText(double amount) {
    return amount > 0 ? date_utils::formatChartValue(amount) : QString();
}

QString barAxisValueText(double value) {
    // The C locale fixes the dot as decimal separator, which the trimming below looks for. 12.50
    // becomes "12.5" and 100.00 becomes "100"; the zeros of the whole part survive because
    // trimming ends at the dot.
    QString text = QLocale::c().toString(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

CategoryBarChartSettings dayBarChartSettings(const Category& category, int year, int month,
                                             const RangeBillListDay& list, const QColor& hintColor) {
    const CategoryBarAmounts amounts = collectDayAmounts(list, category.type);
    const QColor color = categoryBarColor(category.type);
    const int dayCount = date_utils::getLastDateOfMonth(year, month);
    const double interval = dayBarInterval(amounts.maxAmount);

    CategoryBarChartSettings s;
    for (int day = 1; day <= dayCount; ++day) {
        s.xs << day;
        // The background reaches the month's largest amount even on days without bills, so those
        // days can be touched too.
        s.rods << rodOf(amounts.amountAt(day), color, amounts.maxAmount);
    }
    // With a largest amount of 200 the axis ends at 250, while grid and labels step by 50.
    s.maxY = categoryBarAxisTop(amounts.maxAmount);
    s.bottomLabels = dayBottomLabels(dayCount);
    s.labelColor = hintColor;
    s.gridInterval = interval;
    s.gridColor = dashboard::withOpacity(hintColor, 0.4);
    s.leftLabelInterval = interval;
    s.borderLeft = true;
    s.borderBottom = true;
    s.borderColor = dashboard::withOpacity(hintColor, 0.4);
    s.tooltipBelow = true;
    const qint64 type = category.type;
    // The values are captured by copy because the callback outlives this call. Group 0 is day 1,
    // as the loop above adds the days in order, hence groupIndex + 1.
    s.touch = buildBarTouchData([year, month, type](const ChartBarGroup&, int groupIndex, const ChartBarRod& rod, int) {
        return std::optional<ChartTooltipItem>(
            ChartTooltipItem{dayBarTooltipText(year, month, groupIndex + 1, type, rod.y), Qt::white});
    });
    return s;
}

CategoryBarChartSettings monthBarChartSettings(const Category& category, const RangeBillListMonth& list,
                                               const QColor& hintColor) {
    const CategoryBarAmounts amounts = collectMonthAmounts(list, category.type);
    const QColor color = categoryBarColor(category.type);

    CategoryBarChartSettings s;
    // Positions, rods and value texts are appended together so that their indexes stay matched; a
    // month without bills adds an empty text.
    for (int month = 1; month <= 12; ++month) {
        const double amount = amounts.amountAt(month);
        s.xs << month;
        s.rods << rodOf(amount, color, std::nullopt);
        s.valueLabels << monthBarValueText(amount);
    }
    s.rodWidth = 16;
    s.maxY = categoryBarAxisTop(amounts.maxAmount);
    s.bottomLabels = monthBottomLabels();
    s.labelColor = hintColor;
    s.borderLeft = false;
    s.borderBottom = true;
    s.borderColor = dashboard::withOpacity(hintColor, 0.5);
    return s;
}
