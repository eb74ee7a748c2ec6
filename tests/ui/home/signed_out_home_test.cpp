// The desktop home of a signed-out user: the welcome card while the device
// holds no bills of its own, and once it does, the not-logged-in hint card
// over the month as a signed-in user sees it, with the add button.
#include "home_shell_fixture.h"

#include "database/BillDao.h"
#include "support/ScreenCheck.h"
#include "ui/common/BillListView.h"
#include "ui/home/HomePageForPC.h"
#include "ui/home/home_buttons.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/month/MainBillListForPC.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginTipsWidget.h"

#include <QPointer>

namespace {

class SignedOutHomeTest : public HomeShellTest {
protected:
    void SetUp() override {
        HomeShellTest::SetUp();
        ThemeManager::instance().resetForTests();
        HomeRoutes::instance() = builtHomeRoutes();
        // The month is read as the program reads it (signed out: the ledger only).
        HomeRoutes::instance().refreshDesktopMonth = nullptr;
    }
    void TearDown() override {
        pumpEvents(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ThemeManager::instance().resetForTests();
        HomeShellTest::TearDown();
    }

    // A bill recorded on this device while nobody was signed in.
    static Bill signedOutBill(qint64 id, double money, qint64 time) {
        Bill b;
        b.id = id;
        b.userid = QString();
        b.bookId = -1;
        b.type = Bill::TYPE_SPEND;
        b.money = money;
        b.time = time;
        b.status = Bill::STATUS_CHANGED;
        return b;
    }
    static HomePageForPC* desktopHome(HomeWindow& w) { return w.window->findChild<HomePageForPC*>(); }
    static bool shown(HomeWindow& w, const char* name) {
        auto* widget = w.window->findChild<QWidget*>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(w.window.get());
    }
    static LoginTipsWidget* welcome(HomeWindow& w) {
        auto* tips = w.window->findChild<LoginTipsWidget*>();
        return tips && tips->isVisibleTo(w.window.get()) ? tips : nullptr;
    }
    static int shownBillRows(HomeWindow& w) {
        auto* list = w.window->findChild<MainBillListForPC*>();
        if (!list || !list->isVisibleTo(w.window.get()) || !list->list()) return -1;
        return list->list()->model()->rowCount();
    }
    static bool addButtonShown(HomeWindow& w) {
        HomePageForPC* home = desktopHome(w);
        return home && home->floatingButtons()->buttonCount() > 0;
    }

    FakeClock clock{msAt(2026, 3, 11, 15)};
};

TEST_F(SignedOutHomeTest, WithoutBillsTheWelcomeCardAloneWithBillsTheHintOverTheMonth) {
    HomeWindow w(QSize(1200, 700));
    ASSERT_TRUE(waitUntil([&] { return welcome(w) != nullptr; }));
    EXPECT_FALSE(shown(w, "loginHintCard"));
    EXPECT_EQ(shownBillRows(w), -1);
    EXPECT_FALSE(addButtonShown(w));

    // A bill recorded signed out (as the entry screen saves and announces it).
    const Bill bill = signedOutBill(1, 23.5, secAt(2026, 3, 10, 9));
    ASSERT_TRUE(BillDao().saveAll({bill}));
    EventBus::eventBus().sendEvent(QStringLiteral("bill.add"), bill);
    ASSERT_TRUE(waitUntil([&] { return shown(w, "loginHintCard"); })) << "the hint card over the month";
    EXPECT_EQ(welcome(w), nullptr);
    ASSERT_TRUE(waitUntil([&] { return shownBillRows(w) == 2; })) << "the day header and the bill";
    EXPECT_TRUE(addButtonShown(w));
    screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("home"), QStringLiteral("signed_out_with_bills_1200x700"));

    // The hint card leads to the login screen.
    QTest::mouseClick(w.window->findChild<QWidget*>(QStringLiteral("loginHintCard")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(w.nav->currentPage()) != nullptr; }));
    w.nav->pop();
    ASSERT_TRUE(waitUntil([&] { return w.nav->depth() == 1; }));

    // The last bill deleted: the welcome card again.
    ASSERT_TRUE(BillDao().deleteAll().has_value());
    EventBus::eventBus().sendEvent(QStringLiteral("bill.delete"), bill);
    ASSERT_TRUE(waitUntil([&] { return welcome(w) != nullptr; }));
    EXPECT_FALSE(shown(w, "loginHintCard"));
    EXPECT_FALSE(addButtonShown(w));
}

TEST_F(SignedOutHomeTest, BillsOfAnotherMonthKeepTheMonthViewSoTheUserCanMoveBack) {
    ASSERT_TRUE(BillDao().saveAll({signedOutBill(1, 10, secAt(2026, 2, 3, 9))}));
    HomeWindow w(QSize(1200, 700));
    // This month is empty, yet the device holds a bill: the month view with
    // its calendar (to move to February) stays, and the add button with it.
    ASSERT_TRUE(waitUntil([&] { return shown(w, "loginHintCard"); }));
    EXPECT_EQ(welcome(w), nullptr);
    EXPECT_TRUE(addButtonShown(w));
    home_page::homeTimeProvider().setMonthFilter(2026, 2, true);
    ASSERT_TRUE(waitUntil([&] { return shownBillRows(w) == 2; }));
}

TEST_F(SignedOutHomeTest, BillsOfAnotherUserOrDeletedOnesDoNotCount) {
    Bill someone = signedOutBill(1, 10, secAt(2026, 3, 3, 9));
    someone.userid = QStringLiteral("B");
    Bill deleted = signedOutBill(2, 10, secAt(2026, 3, 4, 9));
    deleted.status = Bill::STATUS_DELETED;
    ASSERT_TRUE(BillDao().saveAll({someone, deleted}));
    HomeWindow w(QSize(1200, 700));
    ASSERT_TRUE(waitUntil([&] { return welcome(w) != nullptr; }));
    pumpEvents(50);  // a short look for the hint card
    EXPECT_FALSE(shown(w, "loginHintCard"));
}

}  // namespace
