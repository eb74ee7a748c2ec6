// The desktop navigation column is a way out of the form its pane shows:
// a budget edited there is not thrown away by a click on another entry
// without a question, whatever the keyboard's decimal mark.
#include "home_shell_fixture.h"

#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "ui/base/OverlayHost.h"
#include "ui/budget/BudgetManagePage.h"
#include "ui/home/MainLeftSide.h"
#include "ui/home/home_routes_built.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

class PaneLeaveTest : public HomeShellTest {
protected:
    void SetUp() override {
        HomeShellTest::SetUp();
        // Offline: the budget screen's request is refused at once.
        HostConfig::resetForTests();
        AbsRequest::dropCachedClient();
        HostConfig::updateConfigHost(QString::fromLatin1(kRefusingHost));
        HomeRoutes::instance().budgetManage = builtHomeRoutes().budgetManage;
    }
    void TearDown() override {
        AbsRequest::dropCachedClient();
        HostConfig::resetForTests();
        HomeShellTest::TearDown();
    }

    OverlayRoute* topRoute(const HomeWindow& w) const { return w.nav->overlayHost()->topRoute(); }
    // The question asked before a changed form is left, while it shows.
    OverlayRoute* question(const HomeWindow& w) const {
        OverlayRoute* top = topRoute(w);
        auto* message = top ? top->findChild<QLabel*>(QStringLiteral("dialogMessage")) : nullptr;
        return message && message->text() == QStringLiteral("修改尚未保存，确定要离开吗？") ? top : nullptr;
    }
    static void clickEntry(const HomeWindow& w, const QString& name) {
        QWidget* entry = w.home->leftSide()->findChild<QWidget*>(name);
        ASSERT_NE(entry, nullptr) << name.toStdString();
        QTest::mouseClick(entry, Qt::LeftButton);
    }
    // Opens the budgets from the column and waits until they have loaded.
    static QPointer<BudgetManagePage> openBudgets(const HomeWindow& w) {
        clickEntry(w, QStringLiteral("nav.budgets"));
        QPointer<BudgetManagePage> page;
        EXPECT_TRUE(waitUntil([&] {
            page = qobject_cast<BudgetManagePage*>(w.home->rightPane()->section());
            auto* card = page ? page->findChild<QWidget*>(QStringLiteral("fullBudgetCard")) : nullptr;
            return page && page->isLoaded() && card && card->isVisible();
        }));
        return page;
    }
};

TEST_F(PaneLeaveTest, AnEditedBudgetAsksBeforeAnotherEntryTakesThePane) {
    HomeWindow w(QSize(1200, 700));
    ASSERT_EQ(w.home->arrangement(), HomePage::Arrangement::Desktop);
    struct Case {
        const char* locale;  // null: the process's own
        const char* typed;
        double limit;
        const char* leaveBy;
        const char* leaveTo;
    };
    const Case cases[] = {
        {"de_DE", "1234,56", 1234.56, "nav.bills", "bills"},
        {nullptr, "2500", 2500, "nav.assets", "assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::optional<ScopedLocale> locale;
        if (c.locale) locale.emplace(c.locale);
        QPointer<BudgetManagePage> page = openBudgets(w);
        ASSERT_NE(page, nullptr);

        // The total's limit, typed as the user types it.
        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("fullBudgetCard")), Qt::LeftButton);
        QLineEdit* field = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            field = topRoute(w) ? topRoute(w)->findChild<QLineEdit*>(QStringLiteral("dialogField")) : nullptr;
            return field != nullptr;
        }));
        field->setFocus();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return page->isEditing() && !topRoute(w); }));
        ASSERT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, c.limit);

        // Another entry asks; Enter (the default button) stays with the edit.
        clickEntry(w, QString::fromLatin1(c.leaveBy));
        ASSERT_TRUE(waitUntil([&] { return question(w) != nullptr; })) << "the edit went unasked";
        QTest::keyClick(question(w), Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return question(w) == nullptr; }));
        ASSERT_EQ(w.home->rightPane()->section(), page.data());
        EXPECT_EQ(w.home->leftSide()->selectedKey(), QStringLiteral("budgets"));
        EXPECT_TRUE(page->isEditing());
        EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, c.limit);

        // Asked again, the user leaves: the entry's section takes the pane.
        clickEntry(w, QString::fromLatin1(c.leaveBy));
        ASSERT_TRUE(waitUntil([&] { return question(w) != nullptr; }));
        QTest::mouseClick(question(w)->findChild<QPushButton*>(QStringLiteral("dialogConfirm")), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return w.home->selectedPaneKey() == QLatin1String(c.leaveTo); }));
        EXPECT_EQ(w.home->leftSide()->selectedKey(), QLatin1String(c.leaveTo));
        EXPECT_TRUE(waitUntil([&] { return !page; }));
    }

    // Budgets only looked at go at once.
    ASSERT_NE(openBudgets(w), nullptr);
    clickEntry(w, QStringLiteral("nav.cards"));
    EXPECT_EQ(question(w), nullptr);
    EXPECT_EQ(w.home->selectedPaneKey(), QStringLiteral("cards"));
}

}  // namespace
