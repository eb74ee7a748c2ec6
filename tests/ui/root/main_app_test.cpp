#include "core/KV.h"
#include "core/platform/PlatformServices.h"
#include "main_app.h"
#include "support/TestSupport.h"
#include "ui/root/AppRoutes.h"
#include "ui/root/MainAppWidget.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <cstdio>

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

TEST_F(StartupTest, ResizingForTwoSecondsWritesTheSettingsAFewTimesAndTheLastSizeIsRestored) {
    auto* store = dynamic_cast<JsonFilePreferencesStore*>(Platform::preferences());
    ASSERT_NE(store, nullptr);
    AppEngine::initWindow();
    ASSERT_TRUE(KV::flush());
    const int before = store->fileWrites();
    // A drag of the window edge: a resize event every few milliseconds.
    QElapsedTimer drag;
    drag.start();
    int events = 0;
    QSize last;
    while (drag.elapsed() < 2000) {
        last = QSize(800 + events % 400, 600 + events % 300);
        windowManager->setSize(last);
        ++events;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(4);
    }
    pumpEvents(2 * JsonFilePreferencesStore::kWriteDelayMs);
    const int writes = store->fileWrites() - before;
    std::printf("resize: %d resize events in 2 s gave %d settings file writes\n", events, writes);
    EXPECT_GT(events, 100);
    EXPECT_GE(writes, 1);
    EXPECT_LE(writes, 6);

    reopenSettings();  // restart
    auto fresh = std::make_shared<FakeWindowManager>();
    Platform::registerWindowManager(fresh);
    AppEngine::initWindow();
    EXPECT_EQ(fresh->size(), last);
}

TEST_F(StartupTest, DamagedSettingsAreToldOnceAtStart) {
    ASSERT_TRUE(KV::flush());  // nothing pending would overwrite the damage
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"u_actok_u1\":");  // cut off mid-write
    }
    ToastRecorder toasts;
    reopenSettings();
    AppEngine::tellIfSettingsWereReset();
    AppEngine::tellIfSettingsWereReset();
    ASSERT_EQ(toasts.texts().size(), 1);
    EXPECT_TRUE(toasts.texts().front().contains(QStringLiteral("已恢复为默认设置")));
    EXPECT_TRUE(QFile::exists(settingsPath() + ".damaged"));

    reopenSettings();  // the next start found sound settings
    AppEngine::tellIfSettingsWereReset();
    EXPECT_EQ(toasts.texts().size(), 1);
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
