/*
 * Checks the builders that turn statistics figures into settings for the charts: touch handling,
 * line series and left axis titles. Each test feeds a builder small literal values, reads the
 * structure it returns and calls the functions stored in it directly, so no chart is drawn. Axis
 * titles carry a running count, which makes the result of one titleAt call depend on the calls
 * before it. The currency test changes a stored user setting and has to reset it for the tests
 * that follow.
 */
#include "core/UserApiConfigs.h"
#include "core/json.h"
#include "support/TestSupport.h"
#include "ui/statistics/chart_helper.h"
#include "utils/money/CurrencyHelper.h"

namespace {

class ChartHelperTest : public AppTestBase {};

}  // namespace

TEST_F(ChartHelperTest, BarTouchDataTakesTheBuilderAndCallback) {
    int touched = -1;
    const BarTouchData data = buildBarTouchData(
        [](const ChartBarGroup& g, int gi, const ChartBarRod& r, int ri) {
            return std::optional<ChartTooltipItem>(
                ChartTooltipItem{QStringLiteral("%1/%2/%3/%4").arg(g.x).arg(gi).arg(r.y).arg(ri)});
        },
        [&touched](const BarTouchResponse& r) { touched = r.groupIndex; });
    EXPECT_TRUE(data.enabled);
    EXPECT_TRUE(data.handleBuiltInTouches);
    EXPECT_TRUE(data.allowTouchBarBackDraw);
    EXPECT_EQ(data.tooltip.background, QColor::fromRgba(0xFF21263F));
    EXPECT_EQ(data.tooltip.margin, 24);
    EXPECT_TRUE(data.tooltip.fitInsideHorizontally);
    EXPECT_TRUE(data.tooltip.fitInsideVertically);
    // Four different numbers show that group x, group index, rod y and rod index reach the builder
    // in that order.
    EXPECT_EQ(data.tooltipItem(ChartBarGroup{3, {}}, 2, ChartBarRod{7.5, Qt::red}, 1)->text, QStringLiteral("3/2/7.5/1"));
    data.touchCallback(BarTouchResponse{4, 0});
    EXPECT_EQ(touched, 4);
    EXPECT_FALSE(buildBarTouchData({}).touchCallback);
}

TEST_F(ChartHelperTest, TouchedIndicatorsGrowWithTheLineButNotBelowTheirMinimum) {
    struct Case {
        double width;
        double line;
        double dot;
    };
    // The expected values follow line = max(2, 2 × width) and dot = 2 × line. Width 0.5 would give
    // a line of 1 and is raised to 2, while 1.5 gives 3 and 6.
    for (const Case c : {Case{0.5, 2, 4}, Case{1, 2, 4}, Case{1.5, 3, 6}, Case{3, 6, 12}}) {
        SCOPED_TRACE(c.width);
        const auto bars = buildLineBarDataList({{{0, 1}, {1, 2}}}, {Qt::blue}, c.width);
        const LineTouchData touch = buildLineTouchData({}, c.width);
        EXPECT_TRUE(touch.enabled);
        EXPECT_EQ(touch.tooltip.background, QColor::fromRgba(0xFF21263F));
        const auto marks = touch.touchedIndicators(bars[0], {0, 1});
        ASSERT_EQ(marks.size(), 2);
        for (const auto& m : marks) {
            EXPECT_EQ(m.lineColor, QColor(Qt::blue));
            EXPECT_EQ(m.lineWidth, c.line);
            EXPECT_EQ(m.dot.color, QColor(Qt::blue));
            EXPECT_EQ(m.dot.radius, c.dot);
            EXPECT_EQ(m.dot.strokeWidth, 0);
        }
        // The resting dot has no such minimum: width 0.5 gives a radius of 1.5.
        EXPECT_EQ(bars[0].dot.radius, c.width + 1);
    }
}

TEST_F(ChartHelperTest, LineSeriesKeepOrderColourAndSkipDotsAtZero) {
    const QList<QList<QPointF>> series = {{{0, 0}, {1, 0}, {2, 0}}, {{0, 5}, {1, 0}}};
    const auto bars = buildLineBarDataList(series, {Qt::red, Qt::green}, 2);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].color, QColor(Qt::red));
    EXPECT_EQ(bars[1].color, QColor(Qt::green));
    EXPECT_EQ(bars[1].spots, series[1]);
    EXPECT_TRUE(bars[0].isCurved);
    EXPECT_TRUE(bars[0].preventCurveOverShooting);
    EXPECT_EQ(bars[0].barWidth, 2);
    // A series of zeros: line and area, no dots.
    EXPECT_TRUE(bars[0].belowBarVisible);
    // QColor keeps alpha as an integer, so 0.2 comes back slightly off and needs a tolerance.
    EXPECT_NEAR(bars[0].belowBarColor.alphaF(), 0.2, 0.01);
    EXPECT_EQ(bars[0].belowBarColor.rgb(), QColor(Qt::red).rgb());
    for (const auto& p : series[0]) EXPECT_FALSE(bars[0].showDot(p));
    EXPECT_TRUE(bars[1].showDot(series[1][0]));
    EXPECT_FALSE(bars[1].showDot(series[1][1]));
    EXPECT_EQ(bars[1].dot.radius, 3);
}

TEST_F(ChartHelperTest, LeftTitleTexts) {
    const LeftChartTitles none = buildLeftChartTitle(Qt::gray, std::nullopt);
    EXPECT_TRUE(none.showTitles);
    EXPECT_EQ(none.reservedGap, 6);
    EXPECT_EQ(none.textColor, QColor(Qt::gray));
    const LeftChartTitles titles = buildLeftChartTitle(Qt::gray, 100.0);
    struct Case {
        double v;
        const char* text;
    };
    // The unit is chosen before rounding: 999.6 is below 1000, so it reads "1000" and not "1k".
    // 12345 is 1.2345 × 10000, hence "1.2w"; a trailing ".0" is dropped, and a negative value
    // takes its unit by magnitude.
    for (const Case c : {Case{12345, "1.2w"}, Case{2000, "2k"}, Case{1500.4, "1.5k"}, Case{999.6, "1000"},
                         Case{120, "120"}, Case{0, ""}, Case{-2000, "-2k"}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(titles.textOf(c.v), QString::fromUtf8(c.text));
        EXPECT_EQ(none.textOf(c.v), QString());
    }
}

TEST_F(ChartHelperTest, LeftTitleTextsCarryTheCommonCurrencySign) {
    UserApiConfigs::resetForTests();
    ASSERT_TRUE(UserApiConfigs::save(QStringLiteral("mcurrency"), Json(1)));
    const QString sign = CurrencyHelper::getCommonCurrencySign();
    // With an empty sign the two expectations below would pass without showing that a sign was
    // added.
    ASSERT_FALSE(sign.isEmpty());
    EXPECT_EQ(buildLeftChartTitle(Qt::gray, 1.0).textOf(12345), sign + QStringLiteral("1.2w"));
    EXPECT_EQ(buildLeftChartTitle(Qt::gray, 1.0).textOf(2000), sign + QStringLiteral("2k"));
    UserApiConfigs::resetForTests();
    CurrencyHelper::clearCache();
}

TEST_F(ChartHelperTest, EveryFifthValueOfAPassIsLabelled) {
    LeftChartTitles titles = buildLeftChartTitle(Qt::gray, 1.0);
    QList<int> labelled;
    // Two passes over an axis up to 11000: eleven values each.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= 11; ++i) {
            if (!titles.titleAt(i * 1000.0, 11000).isEmpty()) labelled << pass * 100 + i;
        }
    }
    // The count starts again with the second pass. Had it run on from the first, the labels there
    // would fall on 105 and 110.
    EXPECT_EQ(labelled, (QList<int>{1, 6, 11, 101, 106, 111}));
    // A new chart build counts afresh.
    LeftChartTitles again = buildLeftChartTitle(Qt::gray, 1.0);
    EXPECT_EQ(again.titleAt(3000, 11000), QStringLiteral("3k"));
    EXPECT_EQ(again.titleAt(4000, 11000), QString());
}
