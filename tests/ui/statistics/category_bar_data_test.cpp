/*
 * Checks the values behind the category bar charts without creating a widget. Bills are refreshed
 * into a day or month list, the amounts of one type are collected per day or month, and the
 * settings builders turn them into rods, labels, scale and tooltips. The small text and scale
 * functions are tested alone first, then the complete settings. Rod and label indexes start at 0
 * while days and months start at 1, so rods[19] is day 20.
 */
#include "stat_fixture.h"

#include "ui/base/base.h"
#include "ui/statistics/category/category_bar_data.h"
#include "utils/money/CurrencyHelper.h"

using namespace stat_fixture;

namespace {

RangeBillListDay dayList(const QList<Bill>& bills) {
    RangeBillListDay list;
    list.refresh(bills);
    return list;
}

RangeBillListMonth monthList(const QList<Bill>& bills) {
    RangeBillListMonth list;
    list.refresh(bills);
    return list;
}

}  // namespace

class CategoryBarDataTest : public StatTestBase {};

TEST(CategoryBarLabels, DayLabelsMarkFirstMiddleAndLastDay) {
    struct Case {
        int days;
        QList<int> labelled;
    };
    // The middle label is half the day count, rounded down: 29 / 2 gives 14 and 31 / 2 gives 15.
    // The remaining days keep an empty string, so the list still has one entry per day.
    const QList<Case> cases = {{29, {1, 14, 29}}, {31, {1, 15, 31}}, {30, {1, 15, 30}}, {28, {1, 14, 28}}};
    for (const Case& c : cases) {
        const QStringList labels = dayBottomLabels(c.days);
        ASSERT_EQ(labels.size(), c.days);
        for (int day = 1; day <= c.days; ++day) {
            const QString expected = c.labelled.contains(day) ? QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'))
                                                              : QString();
            EXPECT_EQ(labels[day - 1], expected) << c.days << " days, day " << day;
        }
    }
}

TEST_F(CategoryBarDataTest, MonthLabelsCarryTheMonthWord) {
    const QStringList labels = monthBottomLabels();
    ASSERT_EQ(labels.size(), 12);
    EXPECT_EQ(labels.first(), QStringLiteral("1月"));
    EXPECT_EQ(labels.last(), QStringLiteral("12月"));
}

TEST(CategoryBarScale, IntervalFallsBackTo100AndAxisRunsAQuarterAbove) {
    struct Case {
        double max, interval, top;
    };
    // The interval is a quarter of the largest amount and the top is 1.25 times it: 400 gives 100
    // and 500. With no amounts a quarter would be 0, which cannot step a grid, so the interval
    // becomes 100 while the top stays 0.
    for (const Case& c : QList<Case>{{0, 100, 0}, {400, 100, 500}, {2, 0.5, 2.5}}) {
        EXPECT_DOUBLE_EQ(dayBarInterval(c.max), c.interval) << c.max;
        EXPECT_DOUBLE_EQ(categoryBarAxisTop(c.max), c.top) << c.max;
    }
}

TEST(CategoryBarScale, AxisValuesDropTrailingZeros) {
    EXPECT_EQ(barAxisValueText(0), QStringLiteral("0"));
    EXPECT_EQ(barAxisValueText(100), QStringLiteral("100"));
    EXPECT_EQ(barAxisValueText(62.5), QStringLiteral("62.5"));
    // At most two decimals are kept, and the tie at the third rounds up: 0.125 becomes 0.13.
    EXPECT_EQ(barAxisValueText(0.125), QStringLiteral("0.13"));
}

TEST_F(CategoryBarDataTest, TextsOfTooltipsAndMonthValues) {
    const QString sign = CurrencyHelper::getCommonCurrencySign();
    EXPECT_EQ(dayBarTooltipText(2024, 3, 5, 0, 12.5), QStringLiteral("2024-03-05\n支出 12.50"));
    EXPECT_EQ(dayBarTooltipText(2024, 11, 21, 1, 3000), QStringLiteral("2024-11-21\n收入 3000.00"));
    // Zero gives no text at all, not even the currency sign, so that empty months stay unlabelled.
    EXPECT_EQ(monthBarValueText(0), QString());
    // From the values here, w counts ten thousands and k thousands, each with one decimal: 12345 /
    // 10000 is 1.2345, shown as 1.2w.
    EXPECT_EQ(monthBarValueText(12345), sign + QStringLiteral("1.2w"));
    EXPECT_EQ(monthBarValueText(1500), sign + QStringLiteral("1.5k"));
    EXPECT_EQ(monthBarValueText(88), sign + QStringLiteral("88.0"));
}

TEST_F(CategoryBarDataTest, DayAmountsFollowTheCategoryTypeAndSkipBillRows) {
    const auto list = dayList({bill(1, 0, 30, at(2026, 3, 3), kFood), bill(2, 0, 20, at(2026, 3, 3, 18), kFood),
                               bill(3, 1, 500, at(2026, 3, 3), kSalary), bill(4, 0, 7, at(2026, 3, 9), kFood)});
    const auto spend = collectDayAmounts(list, 0);
    // Day 3 sums its two type 0 bills, 30 + 20 = 50, and leaves the 500 of type 1 to the income
    // call. Days without bills get no key; amountAt answers 0 for them.
    EXPECT_EQ(spend.byKey.size(), 2);
    EXPECT_DOUBLE_EQ(spend.amountAt(3), 50);
    EXPECT_DOUBLE_EQ(spend.amountAt(9), 7);
    EXPECT_DOUBLE_EQ(spend.amountAt(4), 0);
    EXPECT_DOUBLE_EQ(spend.maxAmount, 50);

    const auto income = collectDayAmounts(list, 1);
    EXPECT_DOUBLE_EQ(income.amountAt(3), 500);
    EXPECT_DOUBLE_EQ(income.amountAt(9), 0);
    EXPECT_DOUBLE_EQ(income.maxAmount, 500);
}

// A book month from the 25th to the 24th spans two calendar months: the
// later row of a day number wins, yet the largest amount still counts the
// replaced group.
TEST_F(CategoryBarDataTest, DayMetTwiceTakesTheLaterGroupButKeepsItsMaximum) {
    const auto list = dayList({bill(1, 0, 300, at(2026, 3, 20), kFood), bill(2, 0, 100, at(2026, 2, 20), kFood),
                               bill(3, 0, 40, at(2026, 2, 27), kFood)});
    const auto amounts = collectDayAmounts(list, 0);
    // Rows run newest first, so February's group comes after March's.
    EXPECT_DOUBLE_EQ(amounts.amountAt(20), 100);
    EXPECT_DOUBLE_EQ(amounts.amountAt(27), 40);
    EXPECT_DOUBLE_EQ(amounts.maxAmount, 300);

    const auto s = dayBarChartSettings(kFood, 2026, 3, list, Qt::gray);
    ASSERT_EQ(s.groupCount(), 31);
    EXPECT_DOUBLE_EQ(s.rods[19].y, 100);
    // The scale follows the maximum of 300, not the 100 that is drawn: 300 * 1.25 = 375. Day 20
    // therefore fills only about 27% of the axis.
    EXPECT_DOUBLE_EQ(s.maxY, 375);
}

TEST_F(CategoryBarDataTest, DayChartOfALeapFebruary) {
    const auto list = dayList({bill(1, 0, 80, at(2024, 2, 29), kFood), bill(2, 0, 20, at(2024, 2, 1), kFood)});
    const auto s = dayBarChartSettings(kFood, 2024, 2, list, QColor(Qt::gray));
    ASSERT_EQ(s.groupCount(), 29);
    EXPECT_EQ(s.xs.first(), 1);
    EXPECT_EQ(s.xs.last(), 29);
    EXPECT_DOUBLE_EQ(s.rods[0].y, 20);
    EXPECT_DOUBLE_EQ(s.rods[13].y, 0);
    EXPECT_DOUBLE_EQ(s.rods[28].y, 80);
    for (const auto& rod : s.rods) {
        // Every day has a background up to the month's largest amount, 80, including days with no
        // bills, which gives them an area to touch.
        EXPECT_EQ(rod.backgroundY, std::optional<double>(80));
        EXPECT_EQ(rod.color, getBillColor(0));
    }
    EXPECT_DOUBLE_EQ(s.maxY, 100);
    EXPECT_EQ(s.gridInterval, std::optional<double>(20));
    EXPECT_EQ(s.leftLabelInterval, std::optional<double>(20));
    EXPECT_EQ(s.bottomLabels.value(13), QStringLiteral("14"));
    EXPECT_TRUE(s.borderLeft && s.borderBottom);
    EXPECT_NEAR(s.gridColor.alphaF(), 0.4, 0.001);
    EXPECT_TRUE(s.valueLabels.isEmpty());
    ASSERT_TRUE(s.touch);
    EXPECT_TRUE(s.tooltipBelow);
    EXPECT_FALSE(s.touch->touchCallback);
    // The tooltip is asked for directly, as the chart would do on a touch. The rod is passed in
    // red to show that the text colour is white regardless of the bar's colour.
    const auto item = s.touch->tooltipItem(ChartBarGroup{29, {}}, 28, ChartBarRod{80, Qt::red}, 0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text, QStringLiteral("2024-02-29\n支出 80.00"));
    EXPECT_EQ(item->color, QColor(Qt::white));
}

TEST_F(CategoryBarDataTest, EmptyMonthHasFlatBarsAndTheFallbackInterval) {
    const auto s = dayBarChartSettings(kFood, 2026, 4, dayList({}), Qt::gray);
    ASSERT_EQ(s.groupCount(), 30);
    for (const auto& rod : s.rods) EXPECT_DOUBLE_EQ(rod.y, 0);
    EXPECT_DOUBLE_EQ(s.maxY, 0);
    EXPECT_EQ(s.gridInterval, std::optional<double>(100));
}

TEST_F(CategoryBarDataTest, MonthChartShowsValuesOnlyAboveNonZeroMonths) {
    const QString sign = CurrencyHelper::getCommonCurrencySign();
    const auto list = monthList({bill(1, 1, 12000, at(2025, 3, 10), kSalary), bill(2, 1, 345, at(2025, 3, 20), kSalary),
                                 bill(3, 1, 800, at(2025, 11, 2), kSalary), bill(4, 0, 99, at(2025, 5, 2), kFood)});
    const auto s = monthBarChartSettings(kSalary, list, Qt::gray);
    ASSERT_EQ(s.groupCount(), 12);
    EXPECT_DOUBLE_EQ(s.rods[2].y, 12345);
    // May holds a single type 0 bill of 99, which a chart for kSalary, type 1, must not count.
    // March adds up 12000 + 345 = 12345.
    EXPECT_DOUBLE_EQ(s.rods[4].y, 0);
    EXPECT_DOUBLE_EQ(s.rods[10].y, 800);
    EXPECT_EQ(s.rods[2].color, getBillColor(1));
    EXPECT_FALSE(s.rods[2].backgroundY);
    // The labels stay parallel to the rods: twelve entries, with an empty string for a month
    // without an amount.
    ASSERT_EQ(s.valueLabels.size(), 12);
    EXPECT_EQ(s.valueLabels[2], sign + QStringLiteral("1.2w"));
    EXPECT_EQ(s.valueLabels[4], QString());
    EXPECT_EQ(s.valueLabels[10], sign + QStringLiteral("800.0"));
    EXPECT_DOUBLE_EQ(s.rodWidth, 16);
    EXPECT_DOUBLE_EQ(s.maxY, 12345 * 1.25);
    EXPECT_FALSE(s.gridInterval);
    EXPECT_FALSE(s.leftLabelInterval);
    EXPECT_FALSE(s.borderLeft);
    EXPECT_TRUE(s.borderBottom);
    EXPECT_NEAR(s.borderColor.alphaF(), 0.5, 0.001);
    EXPECT_FALSE(s.touch);
}
