#include "home_shell_fixture.h"

#include "core/EventBus.h"
#include "ui/home/HomePageForMobile.h"
#include "ui/home/dashboard/BudgetCategoryListTableWidget.h"
#include "ui/home/HomePageData.h"
#include "ui/home/MainDashBoardPage.h"
#include "ui/home/HomePageForPC.h"
#include "ui/home/MainLeftSide.h"
#include "ui/home/home_switches.h"

#include <QLabel>
#include <QToolButton>

namespace {

// A month list stand-in that reports its state and counts refreshes.
class FakeList : public QWidget, public IHomeListState {
public:
    using QWidget::QWidget;
    QCoro::Task<> refreshByUser() override {
        ++refreshes;
        co_return;
    }
    bool isEmpty() const override { return empty; }
    void scrollToTop() override { ++scrolls; }
    int selectedDay() const override { return day; }
    int refreshes = 0;
    int scrolls = 0;
    int day = 0;
    bool empty = true;
};

Bill billAt(qint64 id, const QDate& day) {
    Bill b;
    b.id = id;
    b.money = 8;
    b.time = QDateTime(day, QTime(12, 0)).toSecsSinceEpoch();
    return b;
}

template <typename T = QWidget>
T* find(QWidget* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

TEST_F(HomeShellTest, PhoneHomeOffersDrawerMonthRefreshCalendarStatsAndTabs) {
    FakeList* list = nullptr;
    HomeRoutes::instance().monthBillListForMobile = [&list](QWidget* parent) { return list = new FakeList(parent); };
    home_page::homeTimeProvider().setMonthFilter(2024, 3);
    HomeWindow w(QSize(450, 800));
    HomePageForMobile* phone = w.home->phoneHome();
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(find<QToolButton>(phone, "monthChooser")->text(), QStringLiteral("2024-03"));
    ASSERT_NE(find(phone, "homeTabBar"), nullptr);
    // The asset module is on by default: the tab bar's centre button adds bills.
    EXPECT_EQ(phone->floatingButtons()->buttonCount(), 0);

    QTest::mouseClick(find(phone, "homeRefreshButton"), Qt::LeftButton);
    (void)waitUntil([&] { return list->refreshes == 1 && !phone->refreshButton()->isRefreshing(); });
    EXPECT_EQ(list->refreshes, 1);
    EXPECT_FALSE(phone->refreshButton()->isRefreshing());

    QTest::mouseClick(find(phone, "homeStatsAction"), Qt::LeftButton);
    ASSERT_NE(w.topPage(), nullptr);
    EXPECT_EQ(w.topPage()->routeName(), QStringLiteral("stats"));
    EXPECT_EQ(w.topPage()->args().value("year").toInt(), 2024);
    EXPECT_EQ(w.topPage()->args().value("month").toInt(), 3);
    w.nav->pop();
    ASSERT_TRUE(waitUntil([&] { return w.nav->depth() == 1; }));

    // Drawer: its entries push pages.
    QTest::mouseClick(find(phone, "homeDrawerButton"), Qt::LeftButton);
    EXPECT_TRUE(phone->drawer()->isOpen());
    QWidget* settings = find(phone->drawer(), "nav.settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(find(phone->drawer(), "nav.bills"), nullptr);  // portrait phone: no pane entries
    QTest::mouseClick(settings, Qt::LeftButton);
    (void)waitUntil([&] { return w.topPage() && w.topPage()->routeName() == QStringLiteral("settings"); });
    ASSERT_NE(w.topPage(), nullptr);
    EXPECT_EQ(w.topPage()->routeName(), QStringLiteral("settings"));
    w.nav->pop();
    ASSERT_TRUE(waitUntil([&] { return w.nav->depth() == 1; }));

    // The assets tab: title and actions change, the same tab again scrolls.
    QTest::mouseClick(find(phone, "homeTab2"), Qt::LeftButton);
    (void)waitUntil([&] {
        auto* title = find<QLabel>(phone, "appBarTitle");
        return phone->pageIndex() == 2 && title && title->text() == S::of().asset_title();
    });
    EXPECT_EQ(phone->pageIndex(), 2);
    EXPECT_EQ(find<QLabel>(phone, "appBarTitle")->text(), S::of().asset_title());
    EXPECT_EQ(find(phone, "homeCalendarAction"), nullptr);
    EXPECT_NE(find(phone, "homeAddAssetAction"), nullptr);
    EXPECT_EQ(find(phone, "homeHiddenAssetsAction"), nullptr);  // logged out
    QTest::mouseClick(find(phone, "homeTab0"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return phone->pageIndex() == 0; }));
    QTest::mouseClick(find(phone, "homeTab0"), Qt::LeftButton);
    EXPECT_EQ(list->scrolls, 1);
}

TEST_F(HomeShellTest, PhoneHomeWithoutAssetModuleShowsTheAddButtonOnceThereAreBills) {
    UserApiConfigs::save(QStringLiteral("asseton2"), 0);
    FakeList* list = nullptr;
    HomeRoutes::instance().monthBillListForMobile = [&list](QWidget* parent) { return list = new FakeList(parent); };
    HomeWindow w(QSize(450, 800));
    HomePageForMobile* phone = w.home->phoneHome();
    EXPECT_EQ(find(phone, "homeTabBar"), nullptr);
    EXPECT_EQ(phone->floatingButtons()->buttonCount(), 0);  // logged out, no bills
    list->empty = false;
    phone->rebuild();
    EXPECT_EQ(phone->floatingButtons()->buttonCount(), 1);
}

TEST_F(HomeShellTest, DesktopHomeFollowsLoginAndPresetsTheChosenDay) {
    FakeList* list = nullptr;
    HomeRoutes::instance().monthBillListForPC = [&list](QWidget* parent) { return list = new FakeList(parent); };
    std::vector<std::optional<QDateTime>> opened;
    HomeRoutes::instance().openBillEditor = [&opened](QWidget*, int, std::optional<QDateTime> t) {
        opened.push_back(t);
    };
    home_page::homeTimeProvider().setMonthFilter(2024, 4);
    HomeWindow w(QSize(1200, 700));
    auto* pc = w.home->rightPane()->findChild<HomePageForPC*>();
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->body()->objectName(), QStringLiteral("loginTips"));
    EXPECT_EQ(pc->floatingButtons()->buttonCount(), 0);

    login();
    EventBus::eventBus().sendEvent(QStringLiteral("account.change"), true);
    (void)waitUntil([&] {
        return pc->body()->objectName() == QStringLiteral("homePCBody") && pc->floatingButtons()->buttonCount() == 2;
    });
    EXPECT_EQ(pc->body()->objectName(), QStringLiteral("homePCBody"));
    EXPECT_EQ(pc->floatingButtons()->buttonCount(), 2);  // refresh above add
    auto* add = find<QToolButton>(pc, "homeAddFab");
    ASSERT_NE(add, nullptr);
    EXPECT_GT(add->mapTo(pc, QPoint()).x(), pc->width() / 2);  // at the bottom end

    QTest::mouseClick(add, Qt::LeftButton);
    list->day = 31;  // a day April does not have
    QTest::mouseClick(add, Qt::LeftButton);
    list->day = 12;
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0]->date(), QDate(2024, 4, 1));
    EXPECT_EQ(opened[1]->date(), QDate(2024, 4, 30));
    EXPECT_EQ(opened[2]->date(), QDate(2024, 4, 12));
}


TEST_F(HomeShellTest, DesktopHomeKeepsTheSharedMonthInStepWithBillEvents) {
    HomeWindow w(QSize(1200, 700));
    auto* pc = w.home->rightPane()->findChild<HomePageForPC*>();
    ASSERT_NE(pc, nullptr);
    pc->onGetData(std::make_shared<MonthBillList>(4, 2024, QList<Bill>{billAt(1, QDate(2024, 4, 2))}), true);
    EXPECT_EQ(pc->floatingButtons()->buttonCount(), 1);  // logged out, but the month holds bills
    pc->onGetData(nullptr, false);  // a failed server refresh keeps the month
    EXPECT_EQ(pc->data().monthList().dayList.bills.size(), 1);

    auto& bus = EventBus::eventBus();
    bus.sendEvent(QStringLiteral("bill.add"), billAt(2, QDate(2024, 4, 30)));
    bus.sendEvent(QStringLiteral("bill.add"), billAt(3, QDate(2024, 5, 1)));  // another month
    EXPECT_EQ(pc->data().monthList().dayList.bills.size(), 2);
    bus.sendEvent(QStringLiteral("bill.delete"));  // null: nothing
    bus.sendEvent(QStringLiteral("bill.delete"), billAt(1, QDate(2024, 4, 2)));
    bus.sendEvent(QStringLiteral("bill.delete"), billAt(2, QDate(2024, 4, 30)));
    EXPECT_TRUE(pc->data().monthList().isEmpty());
    EXPECT_EQ(pc->floatingButtons()->buttonCount(), 0);
}

QCoro::Task<> countRefresh(std::vector<std::pair<bool, bool>>* seen, bool force, bool init) {
    seen->push_back({force, init});
    co_return;
}

TEST_F(HomeShellTest, MonthTotalsFollowTheSharedMonthAndOpenItsStatistics) {
    login();
    HomeWindow w(QSize(1200, 700));
    auto* summary = w.window->findChild<MainRangeSummaryDashBoard*>();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->amountTexts(), (QStringList{"0.00", "0.00", "0.00"}));
    Bill spend = billAt(1, QDate(2024, 4, 2));
    Bill income = billAt(2, QDate(2024, 4, 3));
    income.type = 1;
    income.money = 20.5;
    auto data = home_page::homeDataProvider().watch();
    data->updateBillList(MonthBillList(4, 2024, QList<Bill>{spend, income}));
    EXPECT_EQ(summary->amountTexts(), (QStringList{"8.00", "20.50", "12.50"}));
    QTest::mouseClick(summary->findChild<QWidget*>(QStringLiteral("summaryTile2")), Qt::LeftButton);
    ASSERT_NE(w.topPage(), nullptr);
    EXPECT_EQ(w.topPage()->args().value("year").toInt(), 2024);
    EXPECT_EQ(w.topPage()->args().value("month").toInt(), 4);
}

TEST_F(HomeShellTest, DesktopHomeReloadsOnStartMonthChangeAndEvents) {
    std::vector<std::pair<bool, bool>> seen;
    HomeRoutes::instance().refreshDesktopMonth = [&seen](bool force, bool init) {
        return countRefresh(&seen, force, init);
    };
    login();
    HomeWindow w(QSize(1200, 700));
    (void)waitUntil([&] { return !seen.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(false, true));
    home_page::homeTimeProvider().setMonthFilter(2023, 2);
    EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_force"));
    EventBus::eventBus().sendEvent(QStringLiteral("bill.on_sync_success"));
    (void)waitUntil([&] { return seen.size() >= 4; });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], std::make_pair(false, false));
    EXPECT_EQ(seen[2], std::make_pair(true, false));
    EXPECT_EQ(seen[3], std::make_pair(false, false));
}

}  // namespace

namespace {

UserBudget budget(qint64 flag, double limit, double used, qint64 count, std::optional<QString> category) {
    UserBudget b(1, flag, limit, UserBudget::TYPE_MONTH, QStringLiteral("2024,4"), QStringLiteral("u1"));
    b.used = used;
    b.count = count;
    if (category) b.category = Category(category, 0);
    return b;
}

TEST_F(HomeShellTest, BudgetTableListsCategoryBudgetsThenTheTotalAndHidesWithoutBudgets) {
    BudgetCategoryListTableWidget table;
    EXPECT_TRUE(table.isHidden());
    EXPECT_TRUE(table.cellTexts().isEmpty());

    MonthBillList month(4, 2024);
    BudgetSetV2 set;
    set.budgets = {budget(UserBudget::FLAG_TOTAL, 1000, 1200, 9, std::nullopt),
                   budget(UserBudget::FLAG_CATEGORY, 300, 300, 4, QStringLiteral("餐饮")),
                   budget(UserBudget::FLAG_CATEGORY, 200, 50, 1, std::nullopt)};
    month.budgets = set;
    home_page::homeDataProvider().watch()->updateBillList(month);
    const QList<QStringList> rows = table.cellTexts();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"分类", "账单数", "预算", "实际支出", "差额"}));
    EXPECT_EQ(rows[1], (QStringList{"餐饮", "4", "300.00", "300.00", "0.00"}));
    EXPECT_EQ(rows[2], (QStringList{"-", "1", "200.00", "50.00", "150.00"}));
    EXPECT_EQ(rows[3], (QStringList{S::of().budget_total(), "9", "1000.00", "1200.00", "-200.00"}));

    home_page::homeDataProvider().watch()->updateBillList(MonthBillList(4, 2024));
    EXPECT_TRUE(table.cellTexts().isEmpty());
    EXPECT_TRUE(table.isHidden());
}

}  // namespace
