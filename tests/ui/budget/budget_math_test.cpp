/*
 * Checks the rules behind the budget screen without a server: what a ring shows, which spending a
 * total counts, how rows are worded, indented and divided, and how titles and storage keys are
 * formed. Most tests call pure functions with hand-built budgets, and a few build a widget from
 * the same figures to see that it agrees. The switch and guide tests go through stored user
 * settings, so they need a logged-in account and depend on the order of their steps.
 */
#include "account/AccountManager.h"
#include "bean/User.h"
#include "bean/filter/DateFilter.h"
#include "book/BookManager.h"
#include "core/KV.h"
#include "support/TestSupport.h"
#include "ui/base/base.h"
#include "ui/budget/BudgetWidgets.h"
#include "ui/budget/budget_helper.h"
#include "ui/budget/budget_math.h"
#include "ui/home/home_switches.h"

#include <QToolButton>

namespace {

class BudgetMathTest : public AppTestBase {
protected:
    // Both managers are process-wide, so whatever an earlier test left is dropped before they are
    // set up again, accounts ahead of books. TearDown takes them down in the reverse order.
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        BookManager::resetForTests();
        AccountManager::init();
        BookManager::init();
    }
    void TearDown() override {
        BookManager::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
    // Login is left to the tests that need it, because one of them checks the logged-out state
    // first.
    static void login() {
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    // Builds a May 2024 total with two separate spending figures: used for all spending and
    // cateUsed for spending in budgeted categories. Which of them counts depends on how limit
    // compares with cateLimit.
    static UserBudget total(double limit, double used, double cateLimit, double cateUsed) {
        DateFilter f;
        f.setMonthFilter(2024, 5, false);
        UserBudget t = UserBudget::newFullBudget(&f, limit);
        t.used = used;
        t.totalCateLimit = cateLimit;
        t.totalCateUsed = cateUsed;
        return t;
    }
};

TEST_F(BudgetMathTest, GaugeLabelAndColourFollowTheSignOfTheRest) {
    // The fraction is the share still left, (1000 - 250) / 1000 = 0.75, and it stays within 0 and
    // 1: refunds of 20 on a limit of 100 leave 120.00 but still draw a full ring. Overspending
    // also gives a full ring, with the excess shown as a positive amount. In binary 0.1 + 0.2 is
    // slightly more than 0.3, so an uncleaned comparison would report overspending.
    struct Case {
        double used, limit;
        bool overspent;
        double fraction;
        const char* amount;
    } cases[] = {
        {250, 1000, false, 0.75, "750.00"},
        {1000.5, 1000, true, 1, "0.50"},   // a half cent over: full ring
        {1000, 1000, false, 0, "0.00"},    // nothing left: empty ring
        {30, 0, true, 1, "30.00"},            // nothing allowed, money spent
        {-20, 100, false, 1, "120.00"},       // refunds above spending: more left than the limit
        {0, 0, false, 0, "0.00"},
        {0.1 + 0.2, 0.3, false, 0, "0.00"},  // cents, not binary fractions
    };
    for (const auto& c : cases) {
        const budget_math::Gauge g = budget_math::gauge(c.used, c.limit);
        EXPECT_EQ(g.overspent, c.overspent) << c.used << "/" << c.limit;
        EXPECT_DOUBLE_EQ(g.fraction, c.fraction) << c.used << "/" << c.limit;
        EXPECT_EQ(budget_math::gaugeAmountText(g.amount), QString::fromUtf8(c.amount)) << c.used << "/" << c.limit;

        // The widget is built from the same inputs as the function, so its label and colour must
        // follow the same decision.
        BudgetCircleProgressWidget w(c.used, c.limit, 68, 6);
        EXPECT_EQ(w.centreText(), c.overspent ? QStringLiteral("超支") : QStringLiteral("剩余"));
        EXPECT_EQ(w.ringColor(), getBillColor(c.overspent ? 0 : 1));
    }
}

TEST_F(BudgetMathTest, TotalCardCountsCategorySpendingWhileTheTotalEqualsTheCategorySum) {
    // The limit equals the category sum of 3000, so the 400 spent in categories counts instead of
    // 900. One unit more, 3001, and all 900 count.
    EXPECT_DOUBLE_EQ(budget_math::totalUsed(total(3000, 900, 3000, 400)), 400);
    EXPECT_DOUBLE_EQ(budget_math::totalUsed(total(3001, 900, 3000, 400)), 900);
    const UserBudget spent = total(3000, 900, 3000, 400);
    EXPECT_EQ(budget_math::totalSummary(&spent), QStringLiteral("总额:3000.00 | 预算内支出:400.00"));
    // With nothing spent the summary drops its second part, and with no budget at all it says that
    // none is set.
    const UserBudget idle = total(3000, 0, 0, 0);
    EXPECT_EQ(budget_math::totalSummary(&idle), QStringLiteral("总额:3000.00"));
    EXPECT_EQ(budget_math::totalSummary(nullptr), QStringLiteral("未设置"));

    BudgetSetV2 empty;
    DateFilter f;
    f.setMonthFilter(2024, 5, false);
    // A card without a total must still draw, showing 0.00 in its ring.
    FullBudgetWidget card(empty, f, {});
    EXPECT_EQ(card.summaryText(), QStringLiteral("未设置"));
    EXPECT_EQ(card.gauge()->amountText(), QStringLiteral("0.00"));
}

TEST_F(BudgetMathTest, CategoryRowSummaryInsetAndDividers) {
    Category parent(QStringLiteral("餐饮"), 0);
    parent.id = 10;
    parent.level = 1;
    Category child(QStringLiteral("午餐"), 0);
    child.id = 11;
    child.level = 2;
    child.parentid = 10;
    // The last two arguments are the amount used and the number of bills. The parent has no bills,
    // so its summary stops at the limit, while the child's adds its 3.
    UserBudget p = UserBudget::newCategoryBudget(QStringLiteral("A"), 1, 1, QStringLiteral("2024,5"), 500, parent, 0, 0);
    UserBudget c = UserBudget::newCategoryBudget(QStringLiteral("A"), 1, 1, QStringLiteral("2024,5"), 200, child, 50, 3);
    EXPECT_EQ(budget_math::categorySummary(p), QStringLiteral("总额:500.00"));
    EXPECT_EQ(budget_math::categorySummary(c), QStringLiteral("总额:200.00 | 3笔支出"));
    EXPECT_EQ(budget_math::categoryInset(p), 16);
    // A child row is indented by 34 + 12 beyond the parent's 16, which makes 62.
    EXPECT_EQ(budget_math::categoryInset(c), 16 + 34 + 12);

    // Dividers separate groups, not rows: a parent followed by its children has none, nor has a
    // child in the middle. The last child closes the group with one, unless the second argument is
    // true. A parent without children is a group of its own.
    p.hasChildren = true;
    EXPECT_FALSE(budget_math::dividerBelow(p, false));
    EXPECT_FALSE(budget_math::dividerBelow(c, false));
    c.lastChild = true;
    EXPECT_TRUE(budget_math::dividerBelow(c, false));
    EXPECT_FALSE(budget_math::dividerBelow(c, true));
    p.hasChildren = false;
    EXPECT_TRUE(budget_math::dividerBelow(p, false));
}

TEST_F(BudgetMathTest, TitlesKeysAndProjectedSums) {
    // The third argument is the current year, and a month title names its year just when the two
    // differ. Month 0 stands for the whole year, and -1 for both gives the general title.
    EXPECT_EQ(budget_math::manageTitle(2024, 5, 2024), QStringLiteral("05月预算"));
    EXPECT_EQ(budget_math::manageTitle(2023, 5, 2024), QStringLiteral("2023-05月预算"));
    EXPECT_EQ(budget_math::manageTitle(2024, 0, 2024), QStringLiteral("2024年度预算"));
    EXPECT_EQ(budget_math::manageTitle(-1, -1, 2024), QStringLiteral("预算管理"));
    DateFilter f;
    f.setMonthFilter(2024, 5, false);
    EXPECT_EQ(budget_math::refreshKey(f), QStringLiteral("budget_refresh_time_2024,5"));
    f.setYearFilter(2024, false);
    EXPECT_EQ(budget_math::refreshKey(f), QStringLiteral("budget_refresh_time_2024"));
    // 100.10 + (0.20 - 0.10): exact to the cent.
    EXPECT_EQ(budget_math::projectedCategorySum(100.1, 0.2, 0.1), 100.2);
    // A new limit of 0 takes a budget out of the sum: 300 + (0 - 100) = 200.
    EXPECT_EQ(budget_math::projectedCategorySum(300, 0, 100), 200);
}

TEST_F(BudgetMathTest, EntrySwitchIsPerBookAndOffWhileLoggedOut) {
    ToastRecorder toasts;
    EXPECT_FALSE(budget_helper::enableBudgetEntry());
    login();
    EXPECT_TRUE(budget_helper::enableBudgetEntry());
    // The second argument silences the hint on where to turn the entry back on. Left out, as
    // further down, switching off shows it, while switching on shows nothing.
    budget_helper::switchBudgetEntry(false, false);
    EXPECT_FALSE(budget_helper::enableBudgetEntry());
    EXPECT_TRUE(toasts.texts().isEmpty());
    budget_helper::switchBudgetEntry(true);
    EXPECT_TRUE(budget_helper::enableBudgetEntry());
    EXPECT_TRUE(toasts.texts().isEmpty());
    budget_helper::switchBudgetEntry(false);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("可以在 设置 页面重新开启此模块")});
    // The default passed here is true, so false can only come from a value stored under the
    // current book's id.
    EXPECT_FALSE(KV::getUserBool(
        QStringLiteral("budget_main_entry_%1").arg(BookManager::bookManager().getCurrentBookId()), true));
    AccountManager::resetForTests();
    EXPECT_FALSE(budget_helper::enableBudgetEntry());
}

TEST_F(BudgetMathTest, RulesPanelClosesForGood) {
    login();
    {
        // The first panel is destroyed at the end of this block, so what the second one knows
        // about the closing must come from outside the widget.
        BudgetUserGuidePanel panel;
        panel.show();
        EXPECT_TRUE(panel.isPanelShown());
        auto* close = panel.findChild<QToolButton*>(QStringLiteral("budgetGuideClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->toolTip(), QStringLiteral("关闭"));
        close->click();
        EXPECT_FALSE(panel.isPanelShown());
    }
    BudgetUserGuidePanel again;
    // Even an explicit show must not bring the panel back, which is why its own state is asked.
    again.show();
    EXPECT_FALSE(again.isPanelShown());
}

}  // namespace
