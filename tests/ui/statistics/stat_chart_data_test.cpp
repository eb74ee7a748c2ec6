/*
 * Checks the statistics chart models as plain numbers, without drawing a widget. The bar and line
 * tests follow one path: chartDay or chartMonth makes the rows, a filter from stat_fixture sets
 * the period, a build function turns both into a model, and the test reads its rods, limits,
 * colours, labels and tooltips. Later tests cover the stored chart mode, the type switch and the
 * pie slices. Dates are read in local time, so the expected values rest on the zone that
 * StatTestBase pins.
 */
#include "stat_fixture.h"

#include "core/KV.h"
#include "ui/base/base.h"
#include "ui/statistics/chart/stat_chart_data.h"
#include "ui/statistics/widget/stat_widgets.h"

#include <gtest/gtest.h>

namespace {

// Leaves transfee unset. A test that needs a fee sets it on the row afterwards, and the model then
// counts it as part of the spending.
DayStat chartDay(qint64 datetime, double spend, double income = 0) {
    DayStat d;
    d.datetime = datetime;
    d.spend = spend;
    d.income = income;
    return d;
}

// The month counts from 1 while the model's groups count from 0, so a row for month 3 is read back
// at ys[2].
MonthStat chartMonth(qint64 month, double spend, double income = 0) {
    MonthStat m;
    m.monthint = month;
    m.spend = spend;
    m.income = income;
    return m;
}

// Fully opaque, so the 0.3 alpha expected on an empty day's bar can only come from the model.
const QColor kChartHint = QColor::fromRgba(0xFF888888);

class StatChartDataTest : public StatTestBase {};

// The lift is the whole part of the largest amount divided by 40: 200 gives 5. Every bar is raised
// by it, so the top is 200 + 5 = 205, and the grid step is a fifth of that, 41.
TEST_F(StatChartDataTest, DailyBarsLiftEveryDayAndTopTheLargestValue) {
    const DateFilter march = stat_fixture::month(2026, 3);
    QList<DayStat> rows{chartDay(stat_fixture::at(2026, 3, 2), 200), chartDay(stat_fixture::at(2026, 3, 5), 12.34),
                        // A second row of the same date does not count.
                        chartDay(stat_fixture::at(2026, 3, 5, 20), 1)};
    const auto m = stat_chart::buildDailyChartModel(march, std::nullopt, rows, 0, true, true, kChartHint);
    // Fatal on purpose: the checks below index groups directly and would read out of bounds if the
    // model had fewer days.
    ASSERT_EQ(m.groupCount(), 31);
    EXPECT_EQ(m.stubLift, 5);
    EXPECT_DOUBLE_EQ(m.top, 205);
    EXPECT_DOUBLE_EQ(m.interval, 41);
    EXPECT_DOUBLE_EQ(m.ys[1][0], 205);
    // Day 5 of the month is group 4, and 12.34 + 5 = 17.34. The amounts list keeps the unlifted
    // 12.34 for the same day.
    EXPECT_DOUBLE_EQ(m.ys[4][0], 17.34);
    EXPECT_DOUBLE_EQ(m.amounts[4][0], 12.34);
    EXPECT_DOUBLE_EQ(m.ys[0][0], 5) << "a day without amounts still shows a stub";
    // The expected colour goes through setAlphaF as well, because QColor stores alpha in whole
    // steps and the comparison is exact.
    EXPECT_EQ(m.rodColor(0, 0, false), [] {
        QColor c = kChartHint;
        c.setAlphaF(0.3f);
        return c;
    }());
    EXPECT_EQ(m.rodColor(0, 0, true), getBillColor(0, true)) << "a touched empty day takes the touched colour";
    EXPECT_EQ(m.rodColor(1, 0, false), getBillColor(0));
    // The touched highest bar stays at the top; a lower one rises a second time.
    EXPECT_DOUBLE_EQ(m.shownY(1, 0, true), 205);
    // The second rise is the same lift again: 17.34 + 5 = 22.34. The bar at 205 would reach 210,
    // so it is held at the top.
    EXPECT_DOUBLE_EQ(m.shownY(4, 0, true), 22.34);
    // The tooltip shows the day's own amount, not the lifted one.
    EXPECT_EQ(m.tooltips[4], QStringLiteral("2026-03-05\n支出 12.34"));
    EXPECT_EQ(m.tooltips[0], QStringLiteral("2026-03-01\n支出 0.00"));
}

// Blending works value by value when both models have the same number of series. Spending gives a
// rod of 205, income of 40 is lifted by 1 to 41, and halfway both the rod and the top are 123.
TEST_F(StatChartDataTest, AChangeMovesRodsAndLimitsLinearly) {
    const DateFilter march = stat_fixture::month(2026, 3);
    const QList<DayStat> rows{chartDay(stat_fixture::at(2026, 3, 2), 200, 40)};
    const auto spend = stat_chart::buildDailyChartModel(march, std::nullopt, rows, 0, true, true, kChartHint);
    const auto income = stat_chart::buildDailyChartModel(march, std::nullopt, rows, 1, true, true, kChartHint);
    const auto half = stat_chart::interpolateChart(spend, income, 0.5);
    EXPECT_DOUBLE_EQ(half.ys[1][0], (spend.ys[1][0] + income.ys[1][0]) / 2);
    EXPECT_DOUBLE_EQ(half.top, (spend.top + income.top) / 2);
    EXPECT_EQ(half.tooltips, income.tooltips) << "texts and colours are the target's";
    EXPECT_EQ(stat_chart::interpolateChart(spend, income, 1).ys, income.ys);

    // Another shape (two series for "all") rises from the axis.
    const auto all = stat_chart::buildDailyChartModel(march, std::nullopt, rows, stat_chart::kTypeAll, true, true,
                                                      kChartHint);
    // At progress 0 the result already has the target's two series, but with zero heights and a
    // zero top. Rods of a one-series chart have no counterpart for the second series, so nothing
    // is carried over from the old heights.
    const auto start = stat_chart::interpolateChart(spend, all, 0);
    EXPECT_DOUBLE_EQ(start.ys[1][0], 0);
    EXPECT_DOUBLE_EQ(start.ys[1][1], 0);
    EXPECT_DOUBLE_EQ(start.top, 0);
}

TEST_F(StatChartDataTest, StubLiftTable) {
    const struct {
        double max;
        int lift;
    } cases[] = {{0, 0}, {39.99, 0}, {40, 1}, {12345.6, 308}};
    for (const auto& c : cases) EXPECT_EQ(stat_chart::stubLiftOf(c.max), c.lift) << c.max;
}

TEST_F(StatChartDataTest, AllZeroDaysGiveGreyBarsWithoutGrid) {
    // The last two flags are bars and landscape. With no rows the largest amount is 0, so lift,
    // top and interval all become 0, yet each of the 28 days keeps its group.
    const auto m = stat_chart::buildDailyChartModel(stat_fixture::month(2026, 2), std::nullopt, std::nullopt, 0, true,
                                                    false, kChartHint);
    ASSERT_EQ(m.groupCount(), 28) << "no rows still draws a zero bar per day";
    EXPECT_EQ(m.stubLift, 0);
    EXPECT_DOUBLE_EQ(m.top, 0);
    EXPECT_DOUBLE_EQ(m.interval, 0);
    EXPECT_EQ(m.rodColor(3, 0, false).alphaF(), m.zeroColor.alphaF());
    const auto line = stat_chart::buildDailyChartModel(stat_fixture::month(2026, 2), std::nullopt, std::nullopt, 0,
                                                       false, false, kChartHint);
    EXPECT_TRUE(line.empty) << "the line chart of no rows is an empty placeholder";
}

// The cases sit on both sides of the limits, since the width changes between 31 and 32 days and
// between 50 and 51. In landscape with one series it goes from 8 at 31 days to 6 at 32 and 4 at
// 51.
TEST_F(StatChartDataTest, CustomRangeBarWidths) {
    const struct {
        int days;
        bool landscape, oneSeries;
        double width;
    } cases[] = {
        {31, true, true, 8},   {32, true, true, 6},   {151, true, true, 2},  {151, false, false, 1},
        {31, false, true, 5},  {31, false, false, 4}, {32, false, true, 3},  {32, false, false, 2},
        {50, true, false, 6},  {51, true, true, 4},   {150, true, false, 2}, {51, false, true, 2},
    };
    for (const auto& c : cases) {
        const QDate from(2026, 1, 1);
        // Both ends of the range count, hence days - 1: a case of 31 days ends 30 days after 1
        // January. The table lists landscape before one series, while dailyBarWidth takes them the
        // other way round.
        const DateFilter f = stat_fixture::range(from, from.addDays(c.days - 1));
        EXPECT_DOUBLE_EQ(stat_chart::dailyBarWidth(f, c.oneSeries, c.landscape), c.width)
            << c.days << " days, landscape " << c.landscape << ", one series " << c.oneSeries;
    }
    EXPECT_DOUBLE_EQ(stat_chart::dailyBarWidth(stat_fixture::month(2026, 3), true, true), 8);
    // The model takes the width of its own series count.
    const DateFilter range = stat_fixture::range(QDate(2026, 1, 1), QDate(2026, 2, 1));
    // 1 January to 1 February is 32 days. One series in landscape gives 6; type -1 draws two
    // series, which in portrait gives 2, matching the 32-day rows of the table above.
    EXPECT_DOUBLE_EQ(stat_chart::buildDailyChartModel(range, std::nullopt, {}, 0, true, true, kChartHint).barWidth, 6);
    EXPECT_DOUBLE_EQ(stat_chart::buildDailyChartModel(range, std::nullopt, {}, -1, true, false, kChartHint).barWidth, 2);
}

// With a start day of 10, the book's March runs from 10 March to 9 April, so the labels are 22
// days of March followed by 9 of April. The x values are local midnights, which is why the
// expected hour is 0 and not the helper's default noon.
TEST_F(StatChartDataTest, BookMonthFromTheTenthLabelsTenToNine) {
    const std::optional<BookConfig> config = BookConfig(BookConfig::buildRangeValue(10));
    const auto m = stat_chart::buildDailyChartModel(stat_fixture::month(2026, 3), config, {}, 0, true, true, kChartHint);
    QStringList expected;
    for (int d = 10; d <= 31; ++d) expected << QString::asprintf("%02d", d);
    for (int d = 1; d <= 9; ++d) expected << QString::asprintf("%02d", d);
    EXPECT_EQ(m.bottomLabels, expected);
    EXPECT_EQ(m.xs.first(), stat_fixture::at(2026, 3, 10, 0));
    EXPECT_EQ(m.xs.last(), stat_fixture::at(2026, 4, 9, 0));
}

TEST_F(StatChartDataTest, CustomRangeLabelsOnlyItsEnds) {
    const DateFilter f = stat_fixture::range(QDate(2026, 1, 5), QDate(2026, 1, 9));
    const auto m = stat_chart::buildDailyChartModel(f, std::nullopt, {}, 0, true, true, kChartHint);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(m.bottomLabels, (QStringList{"05", "", "", "", "09"}));
}

TEST_F(StatChartDataTest, DaylightSavingWeekHasOnePointPerDate) {
    // Has to come before the filter and the rows, because both are turned into seconds in whatever
    // zone is active at that moment.
    ScopedTimeZone berlin{"Europe/Berlin"};
    // 29 March 2026 has 23 hours, 25 October 2026 has 25.
    for (QDate from : {QDate(2026, 3, 26), QDate(2026, 10, 22)}) {
        const DateFilter week = stat_fixture::range(from, from.addDays(6));
        QList<DayStat> rows;
        // Rows are placed at 23:30 to catch day arithmetic based on 86400 seconds. On 25 October
        // that time is 24.5 hours after midnight, so a fixed-length day would push it into the
        // 26th. The amounts 1 to 7 differ, so a row that lands on the wrong date shows up.
        for (int i = 0; i < 7; ++i) rows << chartDay(stat_fixture::at(from.addDays(i).year(), from.addDays(i).month(),
                                                                      from.addDays(i).day(), 23, 30), i + 1);
        for (bool bars : {true, false}) {
            const auto m = stat_chart::buildDailyChartModel(week, std::nullopt, rows, 0, bars, true, kChartHint);
            ASSERT_EQ(m.groupCount(), 7) << from.toString(Qt::ISODate).toStdString() << " bars " << bars;
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(QDateTime::fromSecsSinceEpoch(m.xs[i]).date(), from.addDays(i));
                EXPECT_DOUBLE_EQ(m.amounts[i][0], i + 1);
            }
        }
    }
}

TEST_F(StatChartDataTest, DailyLineAndAllTooltips) {
    const DateFilter march = stat_fixture::month(2026, 3);
    // In doubles 0.1 + 0.2 is slightly more than 0.3, so the plain difference is a tiny negative
    // number. The tooltip must still read 0.00, without a minus sign.
    QList<DayStat> rows{chartDay(stat_fixture::at(2026, 3, 2), 0.1, 0.3)};
    rows[0].transfee = 0.2;
    const auto line = stat_chart::buildDailyChartModel(march, std::nullopt, rows, -1, false, true, kChartHint);
    ASSERT_EQ(line.seriesCount(), 2);
    EXPECT_EQ(line.stubLift, 0);
    EXPECT_EQ(line.tooltips[1], QStringLiteral("2026-03-02\n支出 0.30\n收入 0.30\n结余 0.00"));
    EXPECT_EQ(line.colors, (QList<QColor>{getBillColor(0), getBillColor(1)}));
    // The same rows as bars give only spending and income; the balance text belongs to the line
    // chart's tooltip.
    const auto bars = stat_chart::buildDailyChartModel(march, std::nullopt, rows, -1, true, true, kChartHint);
    EXPECT_EQ(bars.tooltips[1], QStringLiteral("2026-03-02\n支出 0.30\n收入 0.30"));
}

TEST_F(StatChartDataTest, MonthlyChartsOfAYear) {
    const DateFilter year = stat_fixture::year(2026);
    // A row without a month is the average. If it were counted, 999999 would become the maximum
    // and lift the chart by 24999; the real maximum of 120.5 gives 3.
    MonthStat average = chartMonth(0, 999999);
    average.monthint.reset();
    QList<MonthStat> rows{chartMonth(3, 120.5, 20), average};
    const auto bars = stat_chart::buildMonthChartModel(year, rows, 0, true, kChartHint);
    ASSERT_EQ(bars.groupCount(), 12);
    EXPECT_EQ(bars.stubLift, 3) << "the average row gives no point";
    EXPECT_DOUBLE_EQ(bars.top, 123.5);
    // Unlike the daily chart, the lift only adds headroom here: the top is 120.5 + 3 = 123.5 while
    // the rod keeps its own height.
    EXPECT_DOUBLE_EQ(bars.ys[2][0], 120.5) << "monthly bars are not lifted";
    EXPECT_DOUBLE_EQ(bars.ys[0][0], 0);
    EXPECT_EQ(bars.bottomLabels[2], QStringLiteral("3月"));
    EXPECT_EQ(bars.tooltips[2], QStringLiteral("2026年03月\n支出 120.50"));

    // Every month negative: bars hang below the axis.
    QList<MonthStat> losses{chartMonth(1, 50), chartMonth(2, 300, 100)};
    const auto balance = stat_chart::buildMonthChartModel(year, losses, -2, true, kChartHint);
    EXPECT_EQ(balance.stubLift, 0);
    EXPECT_DOUBLE_EQ(balance.top, 0);
    EXPECT_DOUBLE_EQ(balance.bottom, -200);
    EXPECT_DOUBLE_EQ(balance.interval, 40);
    EXPECT_EQ(balance.colors, QList<QColor>{QColor::fromRgba(0xFF3792FA)});
    EXPECT_EQ(balance.touchedColors, QList<QColor>{QColor::fromRgba(0xFF2B71C2)});
    EXPECT_EQ(balance.tooltips[1], QStringLiteral("2026年02月\n结余 -200.00"));

    const auto line = stat_chart::buildMonthChartModel(year, losses, -2, false, kChartHint);
    // The span of 200 is cut into four steps for the line and into five, of 40 each, for the bars.
    EXPECT_DOUBLE_EQ(line.interval, 50);
    // Missing rows make even the monthly bar chart an empty placeholder, whereas the daily one
    // draws a zero bar for each day.
    EXPECT_TRUE(stat_chart::buildMonthChartModel(year, std::nullopt, 0, true, kChartHint).empty);
}

TEST_F(StatChartDataTest, ChartModeDefaultsByRegistrationAndStoredChoice) {
    // The limit is inclusive: a user registered at exactly this second gets lines, one second
    // later bars. A missing user or registration time also falls back to bars.
    const qint64 midnight = stat_fixture::at(2022, 12, 12, 0, 0);
    User u;
    u.id = QStringLiteral("A");
    u.time = midnight;
    EXPECT_EQ(stat_chart::defaultChartMode(u), stat_chart::kModeLine);
    u.time = midnight + 1;
    EXPECT_EQ(stat_chart::defaultChartMode(u), stat_chart::kModeBar);
    EXPECT_EQ(stat_chart::defaultChartMode(std::nullopt), stat_chart::kModeBar);
    u.time.reset();
    EXPECT_EQ(stat_chart::defaultChartMode(u), stat_chart::kModeBar);

    // Must run before the save below, since a stored choice takes precedence over the default from
    // the registration time.
    EXPECT_EQ(stat_chart::readChartMode(), stat_chart::kModeBar) << "Alice registered in 2025";
    stat_chart::saveChartMode(stat_chart::kModeLine);
    EXPECT_EQ(KV::getSysInt(stat_chart::kChartModeKey), 0);
    EXPECT_EQ(stat_chart::readChartMode(), stat_chart::kModeLine);
    EXPECT_EQ(stat_chart::flippedChartMode(0), 1);
    EXPECT_EQ(stat_chart::flippedChartMode(1), 0);
    // A value that is neither mode flips to 0, so an odd stored number still leads back to a valid
    // mode.
    EXPECT_EQ(stat_chart::flippedChartMode(7), 0);
}

TEST_F(StatChartDataTest, SwitchIndexesOfTypes) {
    const struct {
        int type;
        int daily, monthly;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {-2, 0, 2}, {-1, 2, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(stat_chart::switchIndexOfType(c.type, false), c.daily) << c.type;
        EXPECT_EQ(stat_chart::switchIndexOfType(c.type, true), c.monthly) << c.type;
        EXPECT_EQ(stat_chart::typeOfSwitchIndex(c.monthly, true), c.type);
    }
    EXPECT_EQ(stat_chart::typeOfSwitchIndex(2, false), -1);
}

TEST_F(StatChartDataTest, PieSlices) {
    // A chart without rows still needs something to draw, so it gets one grey slice with a fixed
    // value and no label.
    const auto empty = stat_chart::categoryPieSlices({}, 0.0, 0, false);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].color, QColor::fromRgba(0xFFE0E0E0));
    EXPECT_DOUBLE_EQ(empty[0].value, 12);
    EXPECT_TRUE(empty[0].label.isEmpty());

    QList<CategoryStat> rows;
    for (int i = 0; i < 12; ++i) {
        CategoryStat r;
        r.category = stat_fixture::category(100 + i, QStringLiteral("c%1").arg(i), 0);
        r.spend = 10;
        rows << r;
    }
    // The fee counts towards the slice: 10.01 / 120.01 is 8.34%, while the other rows have 10 /
    // 120.01, or 8.33%.
    rows[0].transfee = 0.01;
    const auto slices = stat_chart::categoryPieSlices(rows, 120.01, 0, false);
    ASSERT_EQ(slices.size(), 12);
    EXPECT_EQ(slices[11].color, QColor::fromRgba(0xFFFD663F));
    EXPECT_EQ(slices[0].label, QStringLiteral("c0 8.34%"));
    EXPECT_EQ(slices[1].label, QStringLiteral("c1 8.33%"));
    EXPECT_EQ(slices[0].key, QStringLiteral("100"));
    CategoryStat big;
    big.category = stat_fixture::category(7, QStringLiteral("房租"), 0);
    big.spend = 12345;
    // The last argument switches the label from the share to the amount.
    EXPECT_EQ(stat_chart::categoryPieSlices({big}, 12345, 0, true)[0].label, QStringLiteral("房租 12345"));
    CategoryStat orphan;
    orphan.spend = 5;
    EXPECT_EQ(stat_chart::categoryPieSlices({orphan}, std::nullopt, 0, false)[0].label, QStringLiteral(" "))
        << "no category and no total: an empty name and no percentage";

    QList<MemberStat> members(3);
    members[0].userid = QStringLiteral("A");
    members[0].name = QStringLiteral("Alice");
    members[0].spend = 30;
    members[1].userid = QStringLiteral("B");
    members[1].name = QStringLiteral("Bob");
    members[1].income = 40;
    members[2].userid = QStringLiteral("C");
    members[2].name = QStringLiteral("Cleo");
    members[2].income = 10;
    const auto spend = stat_chart::memberPieSlices(members, 30.0, 0);
    ASSERT_EQ(spend.size(), 1) << "members at 0 get no slice";
    EXPECT_EQ(spend[0].label, QStringLiteral("Alice 100.00%"));
    const auto income = stat_chart::memberPieSlices(members, 50.0, 1);
    ASSERT_EQ(income.size(), 2);
    // Cleo has 10 of 50, so 20%. She is third in the list but second among the members with
    // income, because Alice is dropped first; the colour follows that second position.
    EXPECT_EQ(income[1].label, QStringLiteral("Cleo 20.00%"));
    EXPECT_EQ(income[1].color, stat_widgets::categoryColor(1, 1)) << "coloured by position among kept members";
    EXPECT_EQ(stat_chart::pieRingWidth(true), 30);
    EXPECT_EQ(stat_chart::pieRingWidth(false), 20);
}

}  // namespace
