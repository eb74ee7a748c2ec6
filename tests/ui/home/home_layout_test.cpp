/*
 * Checks how the home rearranges itself by window size and how its navigation column and content
 * pane stay in step. A key comes in through a tap in the column, a call to switchPage or an event
 * on the bus, and the checks then read the pane's section and the selected key. Most cases build a
 * whole HomeWindow, while the size table, the pane delegate and the list of entries are also
 * exercised without one. Where a change lands later, as with the phone home's removal or a new
 * login, the case waits before it checks.
 */
#include "home_shell_fixture.h"

#include "core/EventBus.h"
#include "ui/home/HomePageForMobile.h"
#include "ui/home/HomePageForPC.h"
#include "ui/home/HomePageForTablet.h"
#include "ui/home/MainLeftSide.h"
#include "ui/home/MainRightContentDelegate.h"
#include "ui/home/MainRightSide.h"

#include "ui/home/dashboard/BudgetCategoryListTableWidget.h"
#include "ui/home/HomePageData.h"

#include <QDir>

namespace {

using A = HomePage::Arrangement;
using K = MainRightSide::Kind;

// The rows sit on both sides of each boundary: 1100 wide is Desktop and 1099 Tablet, 500 is Tablet
// and 499 a phone, where 499x800 gives Phone and 499x300 PhoneLandscape. The kind of bills pane is
// chosen separately, so 1099x700 pairs the Tablet arrangement with Desktop bills, and only the
// upright phone has None.
TEST(HomeArrangement, ChosenByWidthAndOrientation) {
    struct Case {
        QSizeF size;
        A arrangement;
        K bills;
    } cases[] = {
        {{1100, 700}, A::Desktop, K::Desktop},  {{1920, 1080}, A::Desktop, K::Desktop},
        {{1099, 700}, A::Tablet, K::Desktop},   {{800, 1000}, A::Tablet, K::Tablet},
        {{500, 800}, A::Tablet, K::Tablet},     {{499, 800}, A::Phone, K::None},
        {{499, 300}, A::PhoneLandscape, K::Tablet},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HomePage::arrangementFor(c.size), c.arrangement) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(MainRightSide::kindFor(c.size), c.bills) << c.size.width() << "x" << c.size.height();
    }
}

TEST_F(HomeShellTest, ResizingAcrossBoundariesKeepsColumnAndOpenSection) {
    HomeWindow w(QSize(1100, 700));
    HomePage* home = w.home;
    EXPECT_EQ(home->arrangement(), A::Desktop);
    EXPECT_EQ(home->leftSide()->width(), 180);
    ASSERT_NE(home->rightPane()->findChild<HomePageForPC*>(), nullptr);

    w.resize(QSize(1099, 700));
    EXPECT_EQ(home->arrangement(), A::Tablet);
    EXPECT_EQ(home->leftSide()->width(), 180);

    // Open another section, then pass through the phone home and back.
    home->leftSide()->_onTabIndex(QStringLiteral("cards"));
    // Kept to compare by identity after the resizes: the pane must still hold this very widget, so
    // a section rebuilt under the same name would fail.
    QWidget* cards = home->rightPane()->section();
    ASSERT_EQ(cards->objectName(), QStringLiteral("placeholder.cards"));
    w.resize(QSize(499, 800));
    EXPECT_EQ(home->arrangement(), A::Phone);
    ASSERT_NE(home->phoneHome(), nullptr);
    EXPECT_TRUE(home->phoneHome()->isVisible());
    w.resize(QSize(1200, 700));
    // The phone home is gone once its deferred deletion ran.
    (void)waitUntil([&] { return home->arrangement() == A::Desktop && home->phoneHome() == nullptr; });
    EXPECT_EQ(home->arrangement(), A::Desktop);
    EXPECT_EQ(home->rightPane()->section(), cards);
    EXPECT_EQ(home->leftSide()->selectedKey(), QStringLiteral("cards"));
    EXPECT_EQ(home->phoneHome(), nullptr);
}

TEST_F(HomeShellTest, PhoneLandscapeSplitsThreeToEightAndShowsTheTabletHome) {
    HomeWindow w(QSize(480, 400));
    EXPECT_EQ(w.home->arrangement(), A::PhoneLandscape);
    // Sharing all 480 px as 3 to 8 would give about 131 and 349, and 131 / 349 is 0.375. The
    // tolerance of 0.03 leaves room for whole pixels.
    const double ratio = double(w.home->leftSide()->width()) / w.home->rightPane()->width();
    EXPECT_NEAR(ratio, 3.0 / 8.0, 0.03);
    EXPECT_NE(w.home->rightPane()->findChild<HomePageForTablet*>(), nullptr);
}

TEST_F(HomeShellTest, PaneSwitchesByKeyAndEvent) {
    HomeWindow w(QSize(1200, 700));
    HomePage* home = w.home;
    home->switchPage(QStringLiteral("bills"));  // already shown: nothing happens
    EXPECT_EQ(home->paneSwitchCount(), 0);

    // The key travels as the first item of a string list. The section is read right after with no
    // wait, so the switch has to be finished when sendEvent returns.
    EventBus::eventBus().sendEvent(QStringLiteral("home_page_switch"), QStringList{QStringLiteral("budgets")});
    auto* budgets = qobject_cast<PlaceholderPage*>(home->rightPane()->section());
    ASSERT_NE(budgets, nullptr);
    EXPECT_EQ(budgets->routeName(), QStringLiteral("budgets"));
    // Today's calendar month, whatever month the home shows.
    home_page::homeTimeProvider().setMonthFilter(2020, 1);
    // The home month moved to January 2020 after the page opened, and the page's arguments must
    // still name the current month.
    EXPECT_EQ(budgets->args().value("year").toInt(), QDate::currentDate().year());
    EXPECT_EQ(budgets->args().value("month").toInt(), QDate::currentDate().month());
    EXPECT_EQ(home->leftSide()->selectedKey(), QStringLiteral("budgets"));

    // An unknown key is not ignored: the pane leaves budgets and shows a section of its own for
    // it.
    home->switchPage(QStringLiteral("nonsense"));
    EXPECT_EQ(home->rightPane()->section()->objectName(), QStringLiteral("unknownPane"));

    // A book change brings the home month back into the pane.
    EventBus::eventBus().sendEvent(QStringLiteral("book.switch"));
    EXPECT_EQ(home->selectedPaneKey(), QStringLiteral("bills"));
    EXPECT_NE(home->rightPane()->findChild<MainRightSide*>(), nullptr);
}

TEST_F(HomeShellTest, EveryPaneKeyShowsItsSection) {
    const std::pair<const char*, const char*> keys[] = {
        {"stats", "placeholder.stats"},     {"books", "placeholder.books"},
        {"assets", "placeholder.assets"},   {"baoxiao", "placeholder.baoxiao"},
        {"search", "placeholder.search"},   {"settings", "placeholder.settings"},
        {"install_repeat", "placeholder.install_repeat"},
    };
    // The delegate is driven alone, with no HomePage around it, so this covers only the mapping
    // from key to section.
    MainRightContentDelegate pane(QStringLiteral("bills"));
    for (const auto& [key, name] : keys) {
        pane.setKey(QString::fromLatin1(key));
        EXPECT_EQ(pane.section()->objectName(), QString::fromLatin1(name));
    }
    // The comma operator runs setKey first, so section() already returns the stats page. The loop
    // ended on install_repeat, which makes this a real change of key.
    auto* stats = (pane.setKey(QStringLiteral("stats")), qobject_cast<PlaceholderPage*>(pane.section()));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->args().value("year").toInt(), 0);
}

// Keeps the order of the entries, so the comparisons below fail on a moved entry as well as on a
// missing or extra one.
QStringList keysOf(const NavColumnContext& c) {
    QStringList keys;
    for (const NavEntry& e : MainLeftSide::entriesFor(c)) keys << e.key;
    return keys;
}

TEST_F(HomeShellTest, NavigationEntriesFollowLoginSwitchesWindowAndPlatform) {
    NavColumnContext desktopOut{.landscape = true, .desktopWidth = true, .platform = AppPlatform::Linux};
    EXPECT_EQ(keysOf(desktopOut), (QStringList{"bills", "assets", "budgets", "cards", "settings"}));

    // Starts from the logged-out desktop and changes two fields; with both changed, assets and
    // budgets are gone and the rest keeps its order.
    NavColumnContext macOut = desktopOut;
    macOut.platform = AppPlatform::MacOS;
    macOut.assetOn = false;
    EXPECT_EQ(keysOf(macOut), (QStringList{"bills", "cards", "settings"}));

    NavColumnContext portraitTabletIn{.platform = AppPlatform::Linux};
    portraitTabletIn.loggedIn = true;
    portraitTabletIn.baoxiaoOn = true;
    EXPECT_EQ(keysOf(portraitTabletIn),
              (QStringList{"bills", "assets", "budgets", "baoxiao", "search", "cards", "install_repeat", "settings"}));

    NavColumnContext phoneDrawer{.phoneMode = true, .platform = AppPlatform::Android};
    phoneDrawer.loggedIn = true;
    EXPECT_EQ(keysOf(phoneDrawer), (QStringList{"budgets", "search", "cards", "feedback", "install_repeat", "settings"}));
}

TEST_F(HomeShellTest, ColumnChoosesOncePerKeyOutsidePhoneModeAndOpensFeedbackItself) {
    HomeWindow w(QSize(1200, 700));
    std::vector<QString> chosen;
    // A second column beside the home's own, with a callback that records each reported key, so
    // the test sees what the column passes on and not what a page does with it.
    auto* column = new MainLeftSide([&chosen](const QString& k) { chosen.push_back(k); });
    w.nav->push(column);
    column->_onTabIndex(QStringLiteral("cards"));
    column->_onTabIndex(QStringLiteral("cards"));
    EXPECT_EQ(chosen, (std::vector<QString>{"cards"}));
    // Feedback opens as a page on the navigator and leaves the selection on cards.
    column->_onTabIndex(QStringLiteral("feedback"));
    EXPECT_EQ(column->selectedKey(), QStringLiteral("cards"));
    ASSERT_NE(w.topPage(), nullptr);
    EXPECT_EQ(w.topPage()->routeName(), QStringLiteral("feedback"));

    w.resize(QSize(450, 800));  // phone mode: the same key is reported again
    column->_onTabIndex(QStringLiteral("cards"));
    // One report from the wide window and one from phone mode make 2; the repeated tap and the
    // feedback tap added none.
    EXPECT_EQ(chosen.size(), 2u);
}

TEST_F(HomeShellTest, ColumnHeaderAndHighlightFollowTheUser) {
    HomeWindow w(QSize(1200, 700));
    MainLeftSide* column = w.home->leftSide();
    auto* name = column->findChild<QLabel*>(QStringLiteral("navAccountName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), S::of().account_login_not());
    EXPECT_EQ(column->findChild<QWidget*>(QStringLiteral("nav.install_repeat")), nullptr);
    EXPECT_TRUE(column->findChild<QWidget*>(QStringLiteral("nav.bills"))->property("highlighted").toBool());
    EXPECT_EQ(column->findChild<QWidget*>(QStringLiteral("nav.search")), nullptr);  // desktop has its own field

    login();
    EventBus::eventBus().sendEvent(QStringLiteral("account.change"), true);
    (void)waitUntil([&] {
        // Looked up anew on each pass, because the label found before the login may have been
        // replaced when the column followed the account.
        name = column->findChild<QLabel*>(QStringLiteral("navAccountName"));
        return name && name->text() == QStringLiteral("Lin");
    });
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Lin"));
    auto* days = column->findChild<QLabel*>(QStringLiteral("navRegisterDays"));
    ASSERT_NE(days, nullptr);
    User registered = *AccountManager::user();
    // The space before and the no-break space after the number make it match whole: a count of 5
    // is not found in 15.
    EXPECT_TRUE(days->text().contains(QStringLiteral(" %1\u00A0").arg(registered.dayCount()))) << days->text().toStdString();
    QWidget* installments = column->findChild<QWidget*>(QStringLiteral("nav.install_repeat"));
    ASSERT_NE(installments, nullptr);
    QTest::mouseClick(installments, Qt::LeftButton);
    (void)waitUntil([&] { return w.home->selectedPaneKey() == QStringLiteral("install_repeat"); });
    EXPECT_EQ(w.home->selectedPaneKey(), QStringLiteral("install_repeat"));
    // Found again by name, so the check holds even if the column replaced the entry when the
    // selection changed.
    EXPECT_TRUE(column->findChild<QWidget*>(QStringLiteral("nav.install_repeat"))->property("highlighted").toBool());
}

// Writes the home at the two reference sizes to VELMORA_SHOTS (when set).
TEST_F(HomeShellTest, Screenshots) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "VELMORA_SHOTS not set";
    QDir().mkpath(dir);
    login();
    // Puts the default hook in place, since the wait below needs the change log sheet to appear.
    HomeStartupHooks::instance().showChangeLog = HomeStartupHooks::defaults().showChangeLog;
    {
        HomeWindow w(QSize(1200, 700));
        // The change log comes a second after the home.
        (void)waitUntil([&] { return w.window->findChild<QWidget*>(QStringLiteral("upgradeInfoSheet")) != nullptr; });
        EXPECT_TRUE(waitForLayout());
        w.window->grab().save(dir + "/home_1200x700_changelog.png");
        // Takes the change log off before the shots of the plain home.
        w.nav->pop();
        // The month comes before the year in this constructor.
        MonthBillList month(QDate::currentDate().month(), QDate::currentDate().year());
        BudgetSetV2 budgets;
        // The two budgets show both states: the total is overspent, 1200 of 1000, and food stands
        // at 120 of 300, or 40 percent.
        UserBudget total(1, UserBudget::FLAG_TOTAL, 1000, UserBudget::TYPE_MONTH, std::nullopt, std::nullopt);
        total.used = 1200;
        UserBudget food(1, UserBudget::FLAG_CATEGORY, 300, UserBudget::TYPE_MONTH, std::nullopt, std::nullopt);
        food.category = Category(QStringLiteral("餐饮"), 0);
        food.used = 120;
        food.count = 3;
        budgets.budgets = {total, food};
        month.budgets = budgets;
        home_page::homeDataProvider().watch()->updateBillList(month);
        EXPECT_TRUE(waitForLayout());
        w.window->grab().save(dir + "/home_1200x700.png");
        if (auto* table = w.window->findChild<BudgetCategoryListTableWidget*>())
            table->grab().save(dir + "/home_budget_table.png");
        w.home->switchPage(QStringLiteral("settings"));
        EXPECT_TRUE(waitForLayout());
        w.window->grab().save(dir + "/home_1200x700_settings.png");
        w.resize(QSize(800, 1000));
        w.home->switchPage(QStringLiteral("bills"));
        EXPECT_TRUE(waitForLayout());
        w.window->grab().save(dir + "/home_800x1000.png");
        w.resize(QSize(450, 800));
        EXPECT_TRUE(waitForLayout());
        w.window->grab().save(dir + "/home_450x800.png");
        // The phone home exists only in the phone arrangement, so the resize to 450x800 has to
        // come before its drawer is used.
        w.home->phoneHome()->drawer()->open();
        EXPECT_TRUE(waitForLayout());
        w.window->grab().save(dir + "/home_450x800_drawer.png");
    }
    // The block above has closed the logged-in window, so the account is reset with no home open
    // and the last shot comes from a fresh window.
    AccountManager::resetForTests();
    HomeWindow out(QSize(1200, 700));
    EXPECT_TRUE(waitForLayout());
    out.window->grab().save(dir + "/home_1200x700_loggedout.png");
}

}  // namespace
