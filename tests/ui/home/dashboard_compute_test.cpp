/*
 * Checks the calculations behind the home dashboards: daily spending bars, category rankings,
 * palettes, the budget table and the budget comparison. The month-based tests build a
 * MonthBillList in memory and compare the returned values, without creating a widget. Daily and
 * category results both pass through dashboard::monthStatistics, which the fixture class calls for
 * them, while the budget functions take a plain list of budgets. The expected numbers depend on
 * the exact amounts, days and input order of the seeded data.
 */
#include "bean/BookConfig.h"
#include "dashboard_fixture.h"
#include "generated/l10n.h"
#include "ui/home/dashboard/dashboard_compute.h"

using namespace dashboard_fixture;

namespace {

// Hides the shared statistics step, so a test supplies only a month and, for the daily bars, the
// range to draw.
class DashboardComputeTest : public HomeTestBase {
protected:
    void SetUp() override {
        HomeTestBase::SetUp();
        // Same book id that the bill() and budget() builders write into their records.
        useBook(5);
    }
    // The optional string goes straight into BookConfig and moves the month's bounds: none gives 1
    // to 31 March, "m15" gives 15 March to 14 April.
    static std::array<qint64, 2> march(std::optional<QString> range = std::nullopt) {
        return BookConfig::getTimeRangeInSec(2026, 3, BookConfig(range));
    }
    // What the dashboards draw: both through the month's shared statistics.
    static dashboard::DailySpend dailyOf(const MonthBillList& list, const std::array<qint64, 2>& range) {
        // The range decides how many bars there are, not the bills, so a month without bills still
        // gets one entry per day.
        return dashboard::buildDailySpend(list, dashboard::monthStatistics(list), range);
    }
    static dashboard::CategoryStats categoriesOf(const MonthBillList& list) {
        return dashboard::computeCategoryStats(dashboard::monthStatistics(list));
    }
};

TEST_F(DashboardComputeTest, DailySpendSumsDaysAndFindsLargestAndSmallestSingleSpending) {
    const Category food = category(1, QStringLiteral("餐饮"), 0);
    const MonthBillList list = monthWith(
        2026, 3,
        {bill(1, Bill::TYPE_SPEND, 10, secAt(2026, 3, 3), food), bill(2, Bill::TYPE_SPEND, 5, secAt(2026, 3, 5), food),
         bill(3, Bill::TYPE_SPEND, 2.5, secAt(2026, 3, 5, 9), food),
         bill(4, Bill::TYPE_INCOME, 100, secAt(2026, 3, 5), category(2, QStringLiteral("工资"), 1)),
         // A transfer whose fee is its only spending.
         withFee(bill(5, Bill::TYPE_TRANSFER, 300, secAt(2026, 3, 9)), 1.5),
         // Left out of the sums: neither a bar nor a single spending.
         notCounted(bill(6, Bill::TYPE_SPEND, 999, secAt(2026, 3, 9), food))});
    // Indices are the day minus one: the 3rd is index 2 with 10, the 5th is index 4 with 5 + 2.5 =
    // 7.5, and the 9th is index 8 with only the fee of 1.5. The income of 100 and the transferred
    // 300 add nothing, which leaves 10 + 7.5 + 1.5 = 19.
    const auto daily = dailyOf(list, march());
    ASSERT_EQ(daily.days.size(), 31);
    EXPECT_EQ(daily.days.first(), QDate(2026, 3, 1));
    EXPECT_EQ(daily.days.last(), QDate(2026, 3, 31));
    EXPECT_DOUBLE_EQ(daily.spend[2], 10);
    EXPECT_DOUBLE_EQ(daily.spend[4], 7.5);
    EXPECT_DOUBLE_EQ(daily.spend[8], 1.5);
    double sum = 0;
    for (double v : daily.spend) sum += v;
    EXPECT_DOUBLE_EQ(sum, 19);
    // The extremes are taken over single spendings, not over day sums. The fee of 1.5 counts as
    // one such spending and undercuts the 2.5 bill, while the uncounted 999 does not become the
    // largest.
    EXPECT_DOUBLE_EQ(daily.maxBill, 10);
    ASSERT_TRUE(daily.minBill);
    EXPECT_DOUBLE_EQ(*daily.minBill, 1.5);
    EXPECT_EQ(dashboard::dailyCaption(daily), S::of().stat_max_bill_money() + ": 10.00 " +
                                                  S::of().stat_min_bill_money() + ": 1.50");
}

TEST_F(DashboardComputeTest, DailySpendFollowsTheBookMonthAndAnEmptyMonthShowsOnlyAZeroLargest) {
    const MonthBillList empty = monthWith(2026, 3, {});
    const auto daily = dailyOf(empty, march());
    EXPECT_EQ(daily.spend, QList<double>(31, 0.0));
    // Without any spending the smallest is unset rather than zero, and the caption then drops its
    // second half; the largest falls back to 0.
    EXPECT_FALSE(daily.minBill);
    EXPECT_EQ(dashboard::dailyCaption(daily), S::of().stat_max_bill_money() + ": 0.00");

    // A month starting on the 15th: 15 March to 14 April, a bill of 2 April
    // on the 19th bar.
    const auto shifted = dailyOf(
        monthWith(2026, 3, {bill(1, Bill::TYPE_SPEND, 4, secAt(2026, 4, 2))}), march(QStringLiteral("m15")));
    ASSERT_EQ(shifted.days.size(), 31);
    EXPECT_EQ(shifted.days.first(), QDate(2026, 3, 15));
    // 15 to 31 March take indices 0 to 16, so 1 April is 17 and 2 April is 18.
    EXPECT_DOUBLE_EQ(shifted.spend[18], 4);
}

TEST_F(DashboardComputeTest, CategoriesAreSortedLargestFirstAsTheStatisticsScreenAndTheTopListTakesFive) {
    QList<Bill> bills;
    // Spending: 餐饮 12 outranks 交通 8; the fee of 5 counts in the total
    // only, as on the statistics screen.
    bills << bill(1, Bill::TYPE_SPEND, 12, secAt(2026, 3, 2), category(1, QStringLiteral("餐饮"), 0));
    bills << withFee(bill(2, Bill::TYPE_SPEND, 8, secAt(2026, 3, 3), category(2, QStringLiteral("交通"), 0)), 5);
    // Seven income categories, income 10, 20 … 70.
    for (int i = 1; i <= 7; ++i)
        bills << bill(10 + i, Bill::TYPE_INCOME, 10.0 * i, secAt(2026, 3, i),
                      category(10 + i, QStringLiteral("收%1").arg(i), 1));
    // If the fee were added to its category, 交通 would reach 8 + 5 = 13 and overtake 餐饮 at 12. It
    // goes into the spending total alone: 12 + 8 + 5 = 25. Income adds up to 10 + 20 + … + 70 =
    // 280.
    const auto stats = categoriesOf(monthWith(2026, 3, bills));
    ASSERT_EQ(stats.spend.size(), 2);
    EXPECT_EQ(stats.spend[0].category->name, QStringLiteral("餐饮"));
    EXPECT_DOUBLE_EQ(stats.spend[0].getValue(0), 12);
    EXPECT_DOUBLE_EQ(stats.spend[1].getValue(0), 8);
    EXPECT_DOUBLE_EQ(stats.totalSpend, 25);
    EXPECT_DOUBLE_EQ(stats.totalIncome, 280);

    // The bills were added smallest first, so this also proves the sorting: the five rows run from
    // 收7 with 70 down to 收3 with 30, and each row takes the palette colour of its position.
    const auto top = dashboard::topRows(stats.income);
    ASSERT_EQ(top.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(top[i].category->name, QStringLiteral("收%1").arg(7 - i));
        EXPECT_EQ(dashboard::categoryColor(1, i), dashboard::categoryPalette(1)[i]);
    }
    EXPECT_EQ(dashboard::categoryRowText(top[0]), QStringLiteral("收7  70.00"));
    // A shorter list comes back at its own length, without filler rows.
    EXPECT_EQ(dashboard::topRows(stats.spend).size(), 2);
    // A row without a category yields no text at all, which leaves the caller to choose a
    // fallback.
    EXPECT_FALSE(dashboard::categoryRowText(CategoryStat{}));
}

TEST_F(DashboardComputeTest, OnlyIncomeLeavesTheSpendingListEmptyButTheStatisticsNot) {
    const auto stats = categoriesOf(
        monthWith(2026, 3, {bill(1, Bill::TYPE_INCOME, 9, secAt(2026, 3, 2), category(1, QStringLiteral("工资"), 1))}));
    // Emptiness of the whole statistics needs both sides to be empty; one income bill is enough to
    // make it false while the spending list has no rows.
    EXPECT_TRUE(stats.spend.isEmpty());
    EXPECT_FALSE(stats.isEmpty());
    EXPECT_TRUE(categoriesOf(monthWith(2026, 3, {})).isEmpty());
}

TEST_F(DashboardComputeTest, PalettesWrapAroundByPosition) {
    EXPECT_EQ(dashboard::categoryPalette(0).size(), 11);
    EXPECT_EQ(dashboard::categoryPalette(1).size(), 13);
    EXPECT_EQ(dashboard::categoryColor(0, 0), QColor(0xFFFD663F));
    EXPECT_EQ(dashboard::categoryColor(0, 11), QColor(0xFFFD663F));
    // The income palette has 13 entries, so position 14 wraps to index 1; for spending, position
    // 11 of 11 wraps to index 0.
    EXPECT_EQ(dashboard::categoryColor(1, 14), QColor(0xFF0091EA));
}

TEST_F(DashboardComputeTest, BudgetTableListsCategoryBudgetsThenTheTotalWithItsStoredUse) {
    // The total comes first in the input on purpose: it must be picked out by its flag and not
    // appear among the category rows.
    UserBudget total = budget(UserBudget::FLAG_TOTAL, 1000, 300, 9);
    total.totalCateUsed = 999;  // the table shows the stored use, not the category sum
    const QList<UserBudget> budgets = {total,
                                       budget(UserBudget::FLAG_CATEGORY, 200, 250, 4, category(1, "餐饮", 0)),
                                       budget(UserBudget::FLAG_CATEGORY, 50, 50, 2, category(2, "早餐", 0)),
                                       budget(UserBudget::FLAG_CATEGORY, 80, 0, 0)};
    const auto table = dashboard::buildBudgetTable(budgets);
    EXPECT_EQ(dashboard::budgetTableHeader(), QStringList({"分类", "账单数", "预算", "实际支出", "差额"}));
    struct Row {
        const char* name;
        const char* count;
        const char* limit;
        const char* used;
        const char* diff;
        // Set once nothing is left of the budget, so a difference of exactly 0.00 is already
        // coloured, not only an overspent one.
        bool red;
    } expected[] = {{"餐饮", "4", "200.00", "250.00", "-50.00", true},
                    {"早餐", "2", "50.00", "50.00", "0.00", true},
                    {"-", "0", "80.00", "0.00", "80.00", false}};
    // Rows keep the input order, and the budget without a category is still listed, with "-" as
    // its name.
    ASSERT_EQ(table.rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& r = table.rows[i];
        EXPECT_EQ(QStringList({r.name, r.count, r.limit, r.used, r.diff}),
                  QStringList({expected[i].name, expected[i].count, expected[i].limit, expected[i].used,
                               expected[i].diff}));
        EXPECT_EQ(r.diffInSpendColor, expected[i].red) << i;
    }
    ASSERT_TRUE(table.total);
    // The difference is 1000 - 300 = 700, from the stored use; with the 999 it would be 1.00. The
    // limit of the total row is not compared here.
    EXPECT_EQ(QStringList({table.total->name, table.total->count, table.total->used, table.total->diff}),
              QStringList({S::of().budget_total(), "9", "300.00", "700.00"}));
    EXPECT_FALSE(table.total->diffInSpendColor);

    const auto onlyTotal = dashboard::buildBudgetTable({total});
    EXPECT_TRUE(onlyTotal.rows.isEmpty());
    EXPECT_TRUE(onlyTotal.total);
    // A category budget alone must not produce a made-up total row.
    EXPECT_FALSE(dashboard::buildBudgetTable({budgets[1]}).total);
}

TEST_F(DashboardComputeTest, CompareDataPairsUsedWithLimitAndLabelsOnlyCategories) {
    const auto data = dashboard::buildBudgetCompare({budget(UserBudget::FLAG_TOTAL, 1000, 300, 9),
                                                     budget(UserBudget::FLAG_CATEGORY, 200, 250, 4, category(1, "餐饮", 0)),
                                                     budget(UserBudget::FLAG_CATEGORY, 80, 0, 0)});
    // Unlike the table, the chart gives the total budget a pair of its own, at its place in the
    // input.
    ASSERT_EQ(data.pairs.size(), 3);
    // Used comes first and the limit second; swapping them would exchange the two rods of the
    // group.
    EXPECT_EQ(data.pairs[1], (std::array<double, 2>{250, 200}));
    EXPECT_DOUBLE_EQ(data.upper, 1000);
    EXPECT_DOUBLE_EQ(data.lower, 0);
    EXPECT_DOUBLE_EQ(data.gridInterval, 200);
    // Label keys run one ahead of the pair indices: 餐饮 is pair 1 and has key 2. The total and the
    // budget without a category get no entry.
    EXPECT_EQ(data.labels, (QMap<int, QString>{{2, "餐饮"}}));

    const auto zeros = dashboard::buildBudgetCompare({budget(UserBudget::FLAG_CATEGORY, 0, 0, 0)});
    // With all amounts at zero there is no span to divide, so the interval is 0 instead of a
    // fraction of it.
    EXPECT_DOUBLE_EQ(zeros.gridInterval, 0);
}

TEST_F(DashboardComputeTest, TooltipAndRodColours) {
    EXPECT_EQ(dashboard::budgetTooltipText(30, 100), "支出 30.00\n预算 100.00\n可用 70.00");
    // Spending exactly the limit still reads as available with 0.00; the wording changes only
    // beyond it, as with 120.5 - 100 = 20.50.
    EXPECT_EQ(dashboard::budgetTooltipText(100, 100), "支出 100.00\n预算 100.00\n可用 0.00");
    EXPECT_EQ(dashboard::budgetTooltipText(120.5, 100), "支出 120.50\n预算 100.00\n超额 20.50");

    // The first colour of each pair belongs to the used rod and the second to the limit rod; the
    // darker pair is for a touched group. Grey replaces the used rod's colour when its amount is
    // zero.
    const dashboard::CompareColors colors{{Qt::red, Qt::green}, {Qt::darkRed, Qt::darkGreen}, Qt::gray};
    EXPECT_EQ(dashboard::rodColor(colors, 5, 0, false), QColor(Qt::red));
    EXPECT_EQ(dashboard::rodColor(colors, 5, 1, false), QColor(Qt::green));
    EXPECT_EQ(dashboard::rodColor(colors, 0, 0, false), QColor(Qt::gray));
    EXPECT_EQ(dashboard::rodColor(colors, 0, 1, true), QColor(Qt::darkGreen));
}

}  // namespace
