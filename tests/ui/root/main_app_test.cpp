#include "core/KV.h"
#include "main_app.h"
#include "support/TestSupport.h"
#include "ui/root/AppRoutes.h"
#include "ui/root/MainAppWidget.h"

#include <QLabel>
#include <QTest>

namespace {

class RootScreenTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AppRoutes::instance() = AppRoutes{};
        AppRoutes::instance().lockPage = [this](QWidget* parent, int type, std::function<void(bool)> onResult) {
            lockType = type;
            unlock = std::move(onResult);
            return new QLabel(QStringLiteral("locked"), parent);
        };
    }
    void TearDown() override {
        AppRoutes::instance() = AppRoutes{};
        AppTestBase::TearDown();
    }
    int lockType = 0;
    std::function<void(bool)> unlock;
};

TEST_F(RootScreenTest, NoLockShowsTheHomeScreenAlone) {
    MainAppWidget root;
    root.start();
    EXPECT_FALSE(root.isLocked());
    ASSERT_NE(root.homePage(), nullptr);
}

TEST_F(RootScreenTest, LockIsDueAtColdStartAndAfterMoreThanSixtySecondsAway) {
    FakeClock clock(1'000'000);
    KV::saveUserInt("securityProtect", 2);
    MainAppWidget root;
    root.start();
    EXPECT_TRUE(root.isLocked());
    EXPECT_EQ(lockType, 2);

    unlock(false);  // a failed unlock keeps the lock
    EXPECT_TRUE(root.isLocked());
    unlock(true);
    pumpEvents();
    EXPECT_FALSE(root.isLocked());

    root.onLifecycle(Qt::ApplicationHidden);
    clock.advance(59'000);
    root.onLifecycle(Qt::ApplicationActive);
    EXPECT_FALSE(root.isLocked());

    root.onLifecycle(Qt::ApplicationInactive);
    clock.advance(61'000);
    root.onLifecycle(Qt::ApplicationActive);
    EXPECT_TRUE(root.isLocked());
}

TEST_F(RootScreenTest, ExactlySixtySecondsIsNotEnough) {
    FakeClock clock(5'000'000);
    KV::saveUserInt("securityProtect", 1);
    MainAppWidget root;
    root.start();
    unlock(true);
    root.onLifecycle(Qt::ApplicationSuspended);
    clock.advance(60'000);
    root.onLifecycle(Qt::ApplicationActive);
    EXPECT_FALSE(root.isLocked());
}

TEST_F(RootScreenTest, AccountChangeReloadsTheLockType) {
    KV::saveUserInt("securityProtect", 2);
    MainAppWidget root;
    root.start();
    EXPECT_TRUE(root.isLocked());
    KV::saveUserInt("securityProtect", -1);  // logging out clears the lock
    EventBus::eventBus().sendEvent("account.change", false);
    pumpEvents();
    EXPECT_FALSE(root.isLocked());
    EXPECT_EQ(root.securityType(), -1);
}

TEST_F(RootScreenTest, QuickOpenOpensTheBillEditorAfterTheStartWhenUnlocked) {
    int opened = 0;
    AppRoutes::instance().openBillEditor = [&](QWidget*) { ++opened; };
    KV::saveUserBool("isQuickOpen", true);
    MainAppWidget root;
    root.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0);  // not during the start itself
    // The editor follows after a short delay; a busy machine may take longer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened > 0; }, 3000));
    pumpEvents(100);
    EXPECT_EQ(opened, 1);
}

TEST_F(RootScreenTest, QuickOpenWaitsForTheUnlockWhenLocked) {
    int opened = 0;
    AppRoutes::instance().openBillEditor = [&](QWidget*) { ++opened; };
    KV::saveUserBool("isQuickOpen", true);
    KV::saveUserInt("securityProtect", 2);
    MainAppWidget root;
    root.start();
    pumpEvents(400);
    EXPECT_EQ(opened, 0);
    unlock(true);
    pumpEvents(400);
    EXPECT_EQ(opened, 1);
}

class StartupTest : public AppTestBase {};

TEST_F(StartupTest, WindowOpensAtDefaultSizeThenAtTheLastSize) {
    AppEngine::initWindow();
    EXPECT_EQ(windowManager->size(), QSize(1200, 700));
    EXPECT_EQ(windowManager->minimum, QSize(400, 500));
    EXPECT_TRUE(windowManager->centered);
    EXPECT_TRUE(windowManager->visible);

    windowManager->setSize(QSize(900, 650));  // the user resizes
    reopenSettings();                         // restart
    auto fresh = std::make_shared<FakeWindowManager>();
    Platform::registerWindowManager(fresh);
    AppEngine::initWindow();
    EXPECT_EQ(fresh->size(), QSize(900, 650));
}

TEST_F(StartupTest, StoredSizesNoWindowCanHaveCountAsAbsent) {
    const struct {
        double width;
        double height;
        QSize expected;
    } cases[] = {
        {1e308, 1e308, QSize(1200, 700)},
        {-1e308, -3, QSize(1200, 700)},
        {0.5, 650.9, QSize(1200, 650)},
        {1e9, 640, QSize(1200, 640)},
    };
    for (const auto& c : cases) {
        KV::saveSysDouble(QStringLiteral("window_last_w"), c.width);
        KV::saveSysDouble(QStringLiteral("window_last_h"), c.height);
        reopenSettings();
        auto fresh = std::make_shared<FakeWindowManager>();
        Platform::registerWindowManager(fresh);
        AppEngine::initWindow();
        EXPECT_EQ(fresh->size(), c.expected) << c.width << " x " << c.height;
    }
}

TEST_F(StartupTest, MainShowsTheRootScreenOnlyAfterSetUp) {
    KV::resetForTests();
    AppEngine::main();
    ASSERT_NE(windowManager->content, nullptr);
    EXPECT_NE(dynamic_cast<MainAppWidget*>(windowManager->content), nullptr);
    EXPECT_TRUE(windowManager->visible);
    EXPECT_TRUE(KV::isReady());
    delete windowManager->content;
}

}  // namespace
