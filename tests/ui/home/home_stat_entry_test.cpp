#include "home_shell_fixture.h"

#include "ui/home/HomePageForMobile.h"
#include "ui/home/MainRightContentDelegate.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/home_state.h"
#include "ui/statistics/BillStatPage.h"
#include "ui/statistics/stat_filter/StatFilterState.h"

#include <QTest>

namespace {

class HomeStatEntryTest : public HomeShellTest {
protected:
    void SetUp() override {
        HomeShellTest::SetUp();
        HomeRoutes::instance() = builtHomeRoutes();
        // Assigning the built routes overwrote the no-op month refresh set by HomeShellTest, so it
        // has to be set again after them.
        HomeRoutes::instance().refreshDesktopMonth = [](bool, bool) { return done(); };
    }
};

TEST_F(HomeStatEntryTest, TheStatisticsEntryOpensTheStatisticsScreen) {
    // Set before the window opens; March 2024 must reach the screen's date filter as "2024,3".
    home_page::homeTimeProvider().setMonthFilter(2024, 3);
    HomeWindow w(QSize(450, 800));
    HomePageForMobile* phone = w.home->phoneHome();
    ASSERT_NE(phone, nullptr);
    auto* entry = phone->findChild<QWidget*>(QStringLiteral("homeStatsAction"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    (void)waitUntil([&] { return qobject_cast<BillStatPage*>(w.nav->currentPage()) != nullptr; });
    const QPointer<BillStatPage> stats = qobject_cast<BillStatPage*>(w.nav->currentPage());
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->filters()->date.getValue(), QStringLiteral("2024,3"));
    EXPECT_TRUE(waitUntil([&] { return stats && !stats->isLoading(); }));
    w.nav->pop();
    // The QPointer turns null once the popped screen is really deleted.
    ASSERT_TRUE(waitUntil([&] { return stats == nullptr; }));

    // The desktop's pane starts on all time.
    MainRightContentDelegate pane(QStringLiteral("bills"));
    pane.setKey(QStringLiteral("stats"));
    auto* pane_stats = qobject_cast<BillStatPage*>(pane.section());
    ASSERT_NE(pane_stats, nullptr);
    EXPECT_TRUE(pane_stats->filters()->date.isAll());
}

}  // namespace
