// The desktop navigation column is a way out of the form its pane shows:
// a budget edited there is not thrown away by a click on another entry
// without a question, whatever the keyboard's decimal mark.
#include "home_shell_fixture.h"

#include "ui/budget/BudgetManagePage.h"

#include <QPushButton>

namespace {

class PaneLeaveTest : public OfflineHomeShellTest {};

TEST_F(PaneLeaveTest, AnEditedBudgetAsksBeforeAnotherEntryTakesThePane) {
    HomeWindow w(QSize(1200, 700));
    ASSERT_EQ(w.home->arrangement(), HomePage::Arrangement::Desktop);
    struct Case {
        const char* locale;  // null: the process's own
        const char* typed;
        double limit;
        const char* leaveTo;
    };
    const Case cases[] = {
        {"de_DE", "1234,56", 1234.56, "bills"},
        {nullptr, "2500", 2500, "assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::optional<ScopedLocale> locale;
        if (c.locale) locale.emplace(c.locale);
        QPointer<BudgetManagePage> page = openBudgets(w);
        ASSERT_NE(page, nullptr);

        // The total's limit, typed as the user types it.
        typeFullLimit(w, page, QString::fromLatin1(c.typed));
        ASSERT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, c.limit);

        // Another entry asks; Enter (the default button) stays with the edit.
        clickEntry(w, QString::fromLatin1(c.leaveTo));
        ASSERT_TRUE(waitUntil([&] { return leaveQuestion(w) != nullptr; })) << "the edit went unasked";
        QTest::keyClick(leaveQuestion(w), Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return leaveQuestion(w) == nullptr; }));
        ASSERT_EQ(w.home->rightPane()->section(), page.data());
        EXPECT_EQ(w.home->leftSide()->selectedKey(), QStringLiteral("budgets"));
        EXPECT_TRUE(page->isEditing());
        EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, c.limit);

        // Asked again, the user leaves: the entry's section takes the pane.
        clickEntry(w, QString::fromLatin1(c.leaveTo));
        ASSERT_TRUE(waitUntil([&] { return leaveQuestion(w) != nullptr; }));
        QTest::mouseClick(leaveQuestion(w)->findChild<QPushButton*>(QStringLiteral("dialogConfirm")), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return w.home->selectedPaneKey() == QLatin1String(c.leaveTo); }));
        EXPECT_EQ(w.home->leftSide()->selectedKey(), QLatin1String(c.leaveTo));
        EXPECT_TRUE(waitUntil([&] { return !page; }));
    }

    // Budgets only looked at go at once.
    ASSERT_NE(openBudgets(w), nullptr);
    clickEntry(w, QStringLiteral("cards"));
    EXPECT_EQ(leaveQuestion(w), nullptr);
    EXPECT_EQ(w.home->selectedPaneKey(), QStringLiteral("cards"));
}

// A's budgets edited in the pane are A's: when A signs out the section is
// built afresh, unasked, for the signed-out state. A sign-in from the
// signed-out state keeps the section as it is.
TEST_F(PaneLeaveTest, TheSectionOfASignInThatEndedIsBuiltAfresh) {
    login();
    HomeWindow w(QSize(1200, 700));
    QPointer<BudgetManagePage> page = openBudgets(w);
    ASSERT_NE(page, nullptr);
    typeFullLimit(w, page, QStringLiteral("2500"));
    ASSERT_TRUE(page->isEditing());

    AccountManager::onLogout();
    EXPECT_TRUE(page.isNull() || page->isEnded()) << "the edited section stops at once";
    EXPECT_TRUE(waitUntil([&] { return page.isNull(); }));
    EXPECT_EQ(leaveQuestion(w), nullptr) << "nothing asked";
    EXPECT_EQ(w.home->selectedPaneKey(), QStringLiteral("budgets"));
    QPointer<BudgetManagePage> fresh = qobject_cast<BudgetManagePage*>(w.home->rightPane()->section());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isEditing());

    login();
    ASSERT_EQ(runTask(AccountManager::afterLogin()), true);
    EXPECT_EQ(w.home->rightPane()->section(), fresh.data());
}

}  // namespace
