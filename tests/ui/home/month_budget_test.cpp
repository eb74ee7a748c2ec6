/*
 * Checks the figures behind the home's budget cards and the widgets that draw them. Most tests
 * build a month list in memory with a hand-made total budget and pass it to the figure functions,
 * which return fills, texts and daily allowances. Where the allowance depends on today, a fake
 * clock or an explicit date fixes the day, so the results are round numbers that can be worked out
 * by hand. The last test hides the phone card and follows that choice into the provider, the store
 * and the widget's height.
 */
#include "month_fixture.h"

#include "bean/filter/DateFilter.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "ui/base/base.h"
#include "ui/home/home_switches.h"
#include "ui/home/month/BudgetCards.h"
#include "ui/home/month/budget_figures.h"

#include <QLabel>
#include <QPushButton>

using namespace budget_figures;

namespace {

class BudgetCardTest : public MonthTestBase {
protected:
    // A month list with a total budget of the limit and use (categories: the
    // summed category limit and use).
    static MonthBillList withBudget(int year, int month, double limit, double used, double cateLimit = 0,
                                    double cateUsed = 0) {
        // MonthBillList takes the month before the year, the other way round from this helper and
        // the date filter.
        MonthBillList list(month, year);
        DateFilter f;
        f.setMonthFilter(year, month, false);
        UserBudget total = UserBudget::newFullBudget(&f, limit);
        total.used = used;
        // The category sums are set on the total itself; the set holds no separate category
        // budgets.
        total.totalCateLimit = cateLimit;
        total.totalCateUsed = cateUsed;
        BudgetSetV2 set;
        set.budgets = {total};
        list.budgets = set;
        return list;
    }
};

TEST_F(BudgetCardTest, PhoneCardRestOverspendAndAllowance) {
    FakeClock clock(msAt(2026, 3, 11, 12));
    // A past month: no daily allowance.
    const PhoneCard past = phoneCard(withBudget(2026, 2, 500, 200), std::nullopt, Clock::nowSec());
    // The fill is the share that is left, not the share spent: (500 - 200) / 500 = 0.6.
    EXPECT_DOUBLE_EQ(past.fill, 0.6);
    EXPECT_FALSE(past.spendColour);
    EXPECT_EQ(past.leftText, QStringLiteral("剩余:300.00"));
    EXPECT_EQ(past.rightText, QStringLiteral("总额:500.00"));

    // 500 - 650 is 150 below zero. The bar then turns full in the spend colour instead of going
    // empty, and the daily allowance stops at 0.00 rather than going negative. The accessibility
    // text leaves the daily part out.
    const PhoneCard over = phoneCard(withBudget(2026, 3, 500, 650), std::nullopt, Clock::nowSec());
    EXPECT_DOUBLE_EQ(over.fill, 1);
    EXPECT_TRUE(over.spendColour);
    EXPECT_EQ(over.leftText, QStringLiteral("超支:150.00 | 剩余日均:0.00"));
    EXPECT_EQ(over.a11yLeft, QStringLiteral("超支:150.00"));

    // 11 March 12:00: 20 whole days to the end of the month, so 21 days share the rest.
    const PhoneCard now = phoneCard(withBudget(2026, 3, 500, 80), std::nullopt, Clock::nowSec());
    EXPECT_EQ(now.leftText, QStringLiteral("剩余:420.00 | 剩余日均:20.00"));

    // Without a budget both sides say that none is set, so a fill of 0 must not be read as a
    // budget used up.
    const PhoneCard none = phoneCard(MonthBillList(3, 2026), std::nullopt, Clock::nowSec());
    EXPECT_EQ(none.leftText, QStringLiteral("未设置"));
    EXPECT_EQ(none.rightText, QStringLiteral("未设置"));
    EXPECT_DOUBLE_EQ(none.fill, 0);
}

// With this book config the March month still runs on the evening of 9 April. No whole day is left
// after today, so the rest is shared by one day: 400 / 1 = 400.
TEST_F(BudgetCardTest, LastDayOfABookMonthSharesTheWholeRest) {
    FakeClock clock(msAt(2026, 4, 9, 20));
    const PhoneCard card = phoneCard(withBudget(2026, 3, 500, 100), BookConfig(QStringLiteral("m10")), Clock::nowSec());
    EXPECT_EQ(card.leftText, QStringLiteral("剩余:400.00 | 剩余日均:400.00"));
}

// When the total limit equals the summed category limit (500 and 500), the use is the categories'
// 120. With a total of 600 the limits differ and the total's own 300 stays.
TEST_F(BudgetCardTest, UseCountsCategoriesWhenTheTotalEqualsThem) {
    EXPECT_DOUBLE_EQ(totalOf(withBudget(2026, 2, 500, 300, 500, 120)).used, 120);
    EXPECT_DOUBLE_EQ(totalOf(withBudget(2026, 2, 600, 300, 500, 120)).used, 300);
}

// The fraction is the share left, and the amount is the distance between limit and use: 500 - 200
// = 300, or 30 - (-10) = 40 when overspent. A limit of zero or less must not be divided by, so
// those rows have fixed fractions: 1 when money was spent, 0 when none was.
TEST_F(BudgetCardTest, GaugeShowsOverspendAlsoWithoutALimit) {
    struct Case {
        double used, limit, fraction;
        bool overflow;
        double amount;
    } cases[] = {
        {200, 500, 0.6, false, 300},
        {650, 500, 1, true, 150},  // the ring never goes round more than once
        {30, 0, 1, true, 30},   // nothing allowed, money spent: overspent, never "left"
        {30, -10, 1, true, 40},
        {0, 0, 0, false, 0},
    };
    for (const auto& c : cases) {
        const Gauge g = gauge(c.used, c.limit);
        EXPECT_DOUBLE_EQ(g.fraction, c.fraction) << c.used << "/" << c.limit;
        EXPECT_EQ(g.overflow, c.overflow) << c.used << "/" << c.limit;
        EXPECT_DOUBLE_EQ(g.amount, c.amount);
    }
    // The case of 30 spent with nothing allowed, now in the widget: the centre shows the second
    // caption, the one for overspending.
    HomeBudgetGauge widget(30, 0, 96, 12, QStringLiteral("本月剩余"), QStringLiteral("本月超支"));
    EXPECT_EQ(widget.centreText(), QStringLiteral("本月超支"));
    EXPECT_EQ(widget.ringColor(), getBillColor(0));
    EXPECT_EQ(gaugeAmountText(0), QStringLiteral("0.00"));
    EXPECT_EQ(gaugeAmountText(150), QStringLiteral("150.00"));
}

TEST_F(BudgetCardTest, DesktopTodayGaugeInTheCalendarMonth) {
    FakeClock clock(msAt(2026, 3, 11, 12));
    MonthBillList list = withBudget(2026, 3, 500, 80);
    // Only the bill of the 11th counts as today's spending. Together the two make 80, the use
    // given to the budget above.
    list.dayList.refresh(QList<Bill>{bill(1, Bill::TYPE_SPEND, 15, secAt(2026, 3, 11, 9)),
                                     bill(2, Bill::TYPE_SPEND, 65, secAt(2026, 3, 2))});
    const DesktopCard c = desktopCard(list, QDate(2026, 3, 11));
    EXPECT_TRUE(c.currentMonth);
    EXPECT_DOUBLE_EQ(c.todaySpend, 15);
    EXPECT_DOUBLE_EQ(c.allowance, 20);  // 420 over 21 days
    // The same list seen from another month is no longer the current one.
    EXPECT_FALSE(desktopCard(list, QDate(2026, 4, 1)).currentMonth);
    EXPECT_DOUBLE_EQ(desktopCard(withBudget(2026, 3, 500, 650), QDate(2026, 3, 11)).allowance, 0);
}

// No fake clock is set here, so the card gets a month long past: it has no daily allowance, and
// the texts do not change with the day of the run.
TEST_F(BudgetCardTest, PhoneCardBarAndHidingIt) {
    useBook(7);
    ToastRecorder toasts;
    auto shown = home_page::homeEntryBudgetProvider().watch();
    ASSERT_TRUE(shown->value());
    BudgetEntryForMobile card(withBudget(2025, 2, 500, 200));
    EXPECT_DOUBLE_EQ(card.barFill(), 0.6);
    EXPECT_EQ(card.barColor(), QColor::fromRgba(0xFF25B87A));
    auto* left = card.findChild<QLabel*>(QStringLiteral("budgetLeft"));
    auto* right = card.findChild<QLabel*>(QStringLiteral("budgetRight"));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->text(), QStringLiteral("剩余:300.00"));
    EXPECT_EQ(right->text(), QStringLiteral("总额:500.00"));

    // Hiding takes effect at once: the toast, the provider and the height are checked without a
    // wait.
    card._onHide();
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("可以在 设置 页面重新开启此模块")});
    EXPECT_FALSE(shown->value());
    EXPECT_EQ(card.maximumHeight(), 0);
    // The default passed is true, so false can only come from a stored entry; its key ends in the
    // book's id, 7.
    EXPECT_FALSE(KV::getUserBool(QStringLiteral("budget_main_entry_7"), true));
    EXPECT_FALSE(budget_helper::enableBudgetEntry());
}

}  // namespace
