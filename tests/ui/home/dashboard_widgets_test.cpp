/*
 * Checks that the dashboard widgets show the calculated values and follow changes of the month.
 * The fixture selects book 5 and March 2026, then holds the watched HomePageData; each test pushes
 * a month into it with updateBillList(), and the widgets read it from there without being handed
 * any data. Pushing another month while widgets exist exercises their redraw. Two tests can also
 * save screenshots when an environment variable names a directory.
 */
#include "dashboard_fixture.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/HomePageData.h"
#include "ui/home/MainDashBoardPage.h"
#include "ui/home/dashboard/BudgetCategoryCompareChart.h"
#include "ui/home/dashboard/BudgetCategoryListTableWidget.h"
#include "ui/home/dashboard/CategoryPieChartDashBoard.h"
#include "ui/statistics/chart/StatPieView.h"
#include "ui/statistics/chart/stat_chart_data.h"
#include "ui/home/dashboard/CategoryStatItemSimpleWidget.h"
#include "ui/home/dashboard/DailyBarChartDashBoard.h"
#include "ui/home/home_state.h"
#include "ui/widget/switches.h"

#include <QChartView>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <cmath>

using namespace dashboard_fixture;

namespace {

class DashboardWidgetsTest : public HomeTestBase {
protected:
    void SetUp() override {
        HomeTestBase::SetUp();
        useBook(5);
        // The month is chosen before watch(), so that the data held by the test belongs to March
        // 2026, the month of the seeded bills.
        home_page::homeTimeProvider().setMonthFilter(2026, 3);
        data = home_page::homeDataProvider().watch();
    }
    void TearDown() override {
        // The shared data is released before the base class tears down what it set up.
        data.reset();
        HomeTestBase::TearDown();
    }
    // Category ids 1 and 3 match those that seeded() gives to 餐饮 and 交通. The used amounts and
    // counts are fixed here and are not derived from the seeded bills.
    static QList<UserBudget> budgets() {
        return {budget(UserBudget::FLAG_TOTAL, 1000, 300, 9),
                budget(UserBudget::FLAG_CATEGORY, 200, 250, 4, category(1, "餐饮", 0)),
                budget(UserBudget::FLAG_CATEGORY, 80, 0, 0, category(3, "交通", 0))};
    }
    // Spending in three categories over several days and seven income
    // categories.
    static MonthBillList seeded(bool withBudgets) {
        // Amounts cycle through 24, 36, 48 and 12 while categories cycle through three names, so
        // every category gets several days. The sums are 204 for 餐饮, 204 for 购物 and 192 for 交通.
        // The first two tie, so a test should not rely on which of them leads.
        QList<Bill> bills;
        const QString spendNames[] = {"餐饮", "购物", "交通"};
        for (int day = 1; day <= 20; ++day)
            bills << bill(day, Bill::TYPE_SPEND, 12.0 * (day % 4 + 1), secAt(2026, 3, day),
                          category(1 + day % 3, spendNames[day % 3], 0));
        for (int i = 1; i <= 7; ++i)
            bills << bill(100 + i, Bill::TYPE_INCOME, 100.0 * i, secAt(2026, 3, 2 * i),
                          category(10 + i, QStringLiteral("收入%1").arg(i), 1));
        return monthWith(2026, 3, bills, withBudgets ? std::optional(budgets()) : std::nullopt);
    }

    // Held for the whole test, as the widgets are fed through it.
    std::shared_ptr<HomePageData> data;
};

TEST_F(DashboardWidgetsTest, SeededMonthShowsBarsCaptionDonutAndTopFive) {
    data->updateBillList(seeded(false));
    DailyBarChartDashBoard daily;
    // One bar per day of March, though the seeded spending stops on the 20th.
    EXPECT_EQ(daily.barValues().size(), 31);
    EXPECT_DOUBLE_EQ(daily.barValues()[3], 12.0);  // 4 March: 12 x (4 % 4 + 1)
    EXPECT_EQ(daily.caption(),
              S::of().stat_max_bill_money() + ": 48.00 " + S::of().stat_min_bill_money() + ": 12.00");

    CategoryPieChartDashBoard pie;
    EXPECT_TRUE(pie.emptyText().isEmpty());
    EXPECT_EQ(pie.sliceValues().size(), 3);
    EXPECT_EQ(pie.topTexts().size(), 3);
    // Colours go by rank and not by category, so this holds whichever of the tied categories comes
    // first.
    EXPECT_EQ(pie.sliceColors().first(), dashboard::categoryPalette(0)[0]);

    // Choosing the income segment redraws from the same statistics.
    auto* sw = pie.findChild<SwitchButton*>();
    ASSERT_TRUE(sw);
    // The widget is never shown, so nothing has laid it out; the sizes are set by hand to give
    // segmentRect(1) a real area to click.
    pie.resize(800, 400);
    sw->resize(sw->sizeHint());
    QTest::mouseClick(sw, Qt::LeftButton, {}, sw->segmentRect(1).center());
    EXPECT_EQ(pie.kind(), 1);
    // The ring draws all seven income categories, while the list beside it stops at five.
    EXPECT_EQ(pie.sliceValues().size(), 7);
    const QStringList top = pie.topTexts();
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top.first(), QStringLiteral("收入7  700.00"));
    const auto rows = pie.findChildren<CategoryStatItemSimpleWidget*>();
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i]->dotColor(), dashboard::categoryPalette(1)[i]);

    // The kind survives a new month.
    data->updateBillList(seeded(false));
    EXPECT_EQ(pie.kind(), 1);
}

// A long total keeps clear of the ring at every card width: nothing but the
// hole's own colour lies in a band just inside the ring.
TEST_F(DashboardWidgetsTest, TheDonutIsTheStatisticsDonutWithNothingInItsHole) {
    data->updateBillList(monthWith(2026, 3,
                                   {bill(1, Bill::TYPE_SPEND, 9876543.21, secAt(2026, 3, 2), category(1, "餐饮", 0)),
                                    bill(2, Bill::TYPE_SPEND, 12, secAt(2026, 3, 3), category(2, "交通", 0))}));
    CategoryPieChartDashBoard pie;
    pie.resize(800, 400);
    pie.show();
    // The view is looked up again on each poll, and QPointer turns null if a redraw deletes it, so
    // a stale pointer is never read.
    QPointer<StatPieView> view;
    (void)waitUntil([&] {
        view = pie.findChild<StatPieView*>(QStringLiteral("dashboardCategoryPie"));
        return view && view->slices().size() == 2;
    });
    // The result of the wait is ignored because these assertions report more precisely what was
    // missing.
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->ratio(), 1.8);
    EXPECT_TRUE(view->centerLines().isEmpty());
    ASSERT_EQ(view->slices().size(), 2);
    EXPECT_TRUE(view->slices()[0].label.endsWith(QLatin1Char('%'))) << "percentages, not amounts";
    if (const QString dir = qEnvironmentVariable("VELMORA_SHOTS"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        pie.grab().save(dir + QStringLiteral("/dashboard_donut.png"));
    }
}

TEST_F(DashboardWidgetsTest, EmptyMonthShowsZeroTilesAndEmptyTexts) {
    data->updateBillList(monthWith(2026, 3, {}));
    MainRangeSummaryDashBoard summary;
    // All three summary tiles print a formatted zero instead of staying blank.
    EXPECT_EQ(summary.amountTexts(), QStringList({"0.00", "0.00", "0.00"}));
    DailyBarChartDashBoard daily;
    EXPECT_EQ(daily.barValues(), QList<double>(31, 0.0));
    EXPECT_EQ(daily.caption(), S::of().stat_max_bill_money() + ": 0.00");
    CategoryPieChartDashBoard pie;
    EXPECT_EQ(pie.emptyText(), S::of().common_no_spend_data());
    EXPECT_TRUE(pie.topTexts().isEmpty());
    // Switching the kind must also switch the wording, even though there is nothing to draw for
    // either.
    pie.setKind(1);
    EXPECT_EQ(pie.emptyText(), S::of().common_no_income_data());
}

TEST_F(DashboardWidgetsTest, OnlyIncomeShowsAnEmptySpendingDonutWithoutTopList) {
    data->updateBillList(monthWith(2026, 3, {bill(1, Bill::TYPE_INCOME, 9, secAt(2026, 3, 2), category(1, "工资", 1))}));
    CategoryPieChartDashBoard pie;
    // The empty text is reserved for a month with neither spending nor income. Here the income of
    // 9 keeps the statistics non-empty, so the spending side draws a placeholder ring instead.
    EXPECT_TRUE(pie.emptyText().isEmpty());
    EXPECT_EQ(pie.sliceColors(), QList<QColor>{QColor::fromRgba(stat_chart::kEmptyPieColor)})
        << "the statistics screen's donut: one grey ring";
    EXPECT_TRUE(pie.topTexts().isEmpty());
}

TEST_F(DashboardWidgetsTest, ATopRowWithoutCategoryShowsTheErrorText) {
    CategoryStatItemSimpleWidget row(CategoryStat{}, 0);
    EXPECT_EQ(row.text(), QStringLiteral("出错了"));
    // Without a category there is no colour to show either, so the dot's colour stays invalid,
    // although position 0 exists in the palette.
    EXPECT_FALSE(row.dotColor().isValid());
}

TEST_F(DashboardWidgetsTest, BudgetViewsShowTableAndOneGroupPerBudgetAndVanishWithoutBudgets) {
    data->updateBillList(seeded(true));
    // Both widgets are created after the month is set and must pick up its budgets on
    // construction.
    BudgetCategoryListTableWidget table;
    BudgetCategoryCompareChart chart;
    EXPECT_FALSE(table.isHidden());
    const auto cells = table.cellTexts();
    // The header, two category rows and the total, which is moved from first in the input to last
    // in the table.
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells.first(), QStringList({"分类", "账单数", "预算", "实际支出", "差额"}));
    EXPECT_EQ(cells[1], QStringList({"餐饮", "4", "200.00", "250.00", "-50.00"}));
    EXPECT_EQ(cells.last().first(), S::of().budget_total());
    EXPECT_EQ(cells.last().last(), "700.00");

    ASSERT_TRUE(chart.chartWidget());
    EXPECT_FALSE(chart.isHidden());
    auto* bars = chart.chartWidget();
    EXPECT_EQ(bars->data().pairs.size(), 3);
    // The total keeps its place as group 0 and has a blank label, so group 1 is 餐饮 and group 2 is
    // 交通.
    EXPECT_EQ(bars->bottomLabels(), QStringList({"", "餐饮", "交通"}));
    // The unused budget's used rod is faded; its limit rod is not.
    EXPECT_LT(bars->rodColorAt(2, 0).alphaF(), 0.5);
    // The arguments are group and rod, with rod 0 for used and 1 for limit. Group 2 has used 0 of
    // 80, so only its first rod differs from group 1.
    EXPECT_NE(bars->rodColorAt(2, 0), bars->rodColorAt(1, 0));
    EXPECT_EQ(bars->rodColorAt(2, 1), bars->rodColorAt(1, 1));

    // Touching the same group twice draws once; touching nothing clears it.
    const int draws = bars->drawCount();
    // Repeated touch events on one group must not cause repeated drawing, so the count rises by
    // one for the two calls.
    bars->onTouch(1);
    bars->onTouch(1);
    EXPECT_EQ(bars->drawCount(), draws + 1);
    EXPECT_EQ(bars->rodColorAt(1, 0), getBillColor(0, true));
    bars->onTouch(-1);
    EXPECT_EQ(bars->rodColorAt(1, 0), getBillColor(0));
    // The tooltip is built from the group's own numbers, 250 - 200 = 50 over, and stays available
    // after the touch is cleared.
    EXPECT_TRUE(bars->tooltipAt(1).endsWith("超额 50.00"));

    // The same month without budgets: the live widgets must hide themselves, and the chart drops
    // its inner widget, so the pointer taken above must not be used after this update.
    data->updateBillList(seeded(false));
    EXPECT_TRUE(table.isHidden());
    EXPECT_TRUE(chart.isHidden());
    EXPECT_FALSE(chart.chartWidget());
}

TEST_F(DashboardWidgetsTest, DashboardColumnHoldsTheDashboards) {
    data->updateBillList(seeded(true));
    MainDashBoardPage page;
    page.resize(760, 900);
    EXPECT_TRUE(page.findChild<DailyBarChartDashBoard*>());
    EXPECT_TRUE(page.findChild<CategoryPieChartDashBoard*>());
    EXPECT_TRUE(page.findChild<BudgetCategoryCompareChart*>());
    EXPECT_TRUE(page.findChild<BudgetCategoryListTableWidget*>());
    // Screenshots for a visual check when asked for.
    const QString shots = qEnvironmentVariable("VELMORA_DASHBOARD_SHOTS");
    // A normal run ends here, after checking that the parts exist; showing the page and waiting
    // for layout is needed only for the images.
    if (shots.isEmpty()) return;
    QDir().mkpath(shots);
    page.show();
    EXPECT_TRUE(waitForLayout());
    // Grabbing the scroll area's content instead of the page captures the full column, including
    // what lies outside the viewport.
    auto* content = page.findChild<QScrollArea*>()->widget();
    content->grab().save(shots + "/dashboard_budgets.png");
    data->updateBillList(monthWith(2026, 3, {}));
    EXPECT_TRUE(waitForLayout());
    content->grab().save(shots + "/dashboard_empty.png");
}

}  // namespace
