#include "core/KV.h"
#include "core/platform/window_fit.h"
#include "main_app.h"
#include "support/TestSupport.h"
#include "ui/root/AppRoutes.h"
#include "ui/root/MainAppWidget.h"

#include <QLabel>
#include <QLoggingCategory>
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

// A screen's free area as the platform reports it.
class FakeScreen : public IScreenInfo {
public:
    explicit FakeScreen(QSize available) : _available(available) {}
    QSize availableSize() const override { return _available; }
    double devicePixelRatio() const override { return 1; }

private:
    QSize _available;
};

TEST(WindowFit, SizesKeepToTheFreeAreaOfTheScreen) {
    struct Case {
        QSize wanted, available, fitted;
    };
    const Case cases[] = {
        {{1200, 700}, {1920, 1160}, {1200, 700}},
        {{1800, 1200}, {1920, 1160}, {1800, 1160}},  // the saved size that hung
        {{1200, 700}, {960, 570}, {960, 570}},       // scale factor 2 on 1920 x 1200
        {{3000, 2000}, {1280, 760}, {1280, 760}},
        {{1200, 700}, {0, 0}, {1200, 700}},  // no screen known
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_fit::fitToArea(c.wanted, c.available), c.fitted) << c.wanted.width() << " " << c.available.width();
    EXPECT_EQ(window_fit::fitMinimumToArea({400, 500}, {960, 450}), QSize(400, 450));
    EXPECT_EQ(window_fit::fitMinimumToArea({400, 500}, {}), QSize(400, 500));
}

TEST_F(StartupTest, ARestoredSizeFitsTheScreen) {
    KV::saveSysDouble(QStringLiteral("window_last_w"), 1800);
    KV::saveSysDouble(QStringLiteral("window_last_h"), 1200);
    Platform::registerScreenInfo(std::make_shared<FakeScreen>(QSize(1920, 1160)));
    AppEngine::initWindow();
    EXPECT_EQ(windowManager->size(), QSize(1800, 1160));
    EXPECT_TRUE(windowManager->visible);

    // The same settings on a screen at scale factor 2: 960 x 600 less the panel.
    auto fresh = std::make_shared<FakeWindowManager>();
    Platform::registerWindowManager(fresh);
    Platform::registerScreenInfo(std::make_shared<FakeScreen>(QSize(960, 570)));
    AppEngine::initWindow();
    EXPECT_EQ(fresh->size(), QSize(960, 570));
    EXPECT_EQ(fresh->minimum, QSize(400, 500));
}

TEST_F(StartupTest, TheWindowHasAnIconAndDebugLinesAreOffUnlessAskedFor) {
    EXPECT_FALSE(AppEngine::appWindowIcon().isNull());
    EXPECT_FALSE(AppEngine::appWindowIcon().availableSizes().isEmpty());
    AppEngine::applyLoggingDefaults();
    EXPECT_FALSE(QLoggingCategory::defaultCategory()->isDebugEnabled());
    EXPECT_TRUE(QLoggingCategory::defaultCategory()->isWarningEnabled());
    QLoggingCategory::setFilterRules(QString());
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
