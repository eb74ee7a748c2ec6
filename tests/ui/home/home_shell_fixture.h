#pragma once

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "home_fixture.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/home/HomePage.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/HomeStartup.h"
#include "ui/home/LoginTokenRefresher.h"
#include "ui/home/MainRightContentDelegate.h"
#include "ui/home/PlaceholderPage.h"
#include "ui/home/home_state.h"
#include "ui/theme/ThemeManager.h"

#include <QDebug>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// A shown window whose navigator has the home screen at its bottom.
struct HomeWindow {
    explicit HomeWindow(QSize size) : window(std::make_unique<QWidget>()) {
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(window.get());
        layout->addWidget(nav);
        home = new HomePage();
        nav->setHome(home);
        ThemeManager::instance().attach(window.get());
        window->resize(size);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        waitForSize(size);
    }
    void resize(QSize size) {
        window->resize(size);
        waitForSize(size);
    }
    // The window system reports a new size when it gets to it; the home
    // arranges itself when its navigator is laid out at that size. A window
    // that refuses the size (a part asks for more) is left to the test.
    void waitForSize(QSize size) const {
        if (!waitUntil([&] { return window->size() == size && nav->size() == size; }))
            qWarning() << "the window is" << window->size() << "instead of" << size;
        EXPECT_TRUE(waitForLayout());
    }
    PlaceholderPage* topPage() const { return qobject_cast<PlaceholderPage*>(nav->currentPage()); }

    std::unique_ptr<QWidget> window;
    Navigator* nav;
    HomePage* home;
};

// Every home screen test: stand-in screens, start-up services that only
// record their calls, no month loads, and the clean home state of
// HomeTestBase.
class HomeShellTest : public HomeTestBase {
protected:
    void SetUp() override {
        HomeTestBase::SetUp();
        HomeRoutes::instance() = HomeRoutes::defaults();
        // No month loads unless a test asks for them.
        HomeRoutes::instance().refreshDesktopMonth = [](bool, bool) { return done(); };
        auto calls = _calls;
        auto& hooks = HomeStartupHooks::instance();
        hooks = HomeStartupHooks{};
        hooks.showChangeLog = [calls](QWidget*) { calls->push_back(QStringLiteral("changelog")); };
        hooks.refreshWidgetKit = [calls] {
            calls->push_back(QStringLiteral("widget"));
            return done();
        };
        hooks.refreshApiHost = [calls] {
            calls->push_back(QStringLiteral("apihost"));
            return done();
        };
        hooks.checkUpgrade = [calls] {
            calls->push_back(QStringLiteral("upgrade"));
            return noUpgrade();
        };
        savedTokenHook = LoginTokenRefresher::requestHook();
        LoginTokenRefresher::requestHook() = [](QString) { return noToken(); };
    }
    void TearDown() override {
        // Widgets the screens discarded go before the state they watch.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HomeStartupHooks::instance() = HomeStartupHooks::defaults();
        LoginTokenRefresher::requestHook() = savedTokenHook;
        HomeRoutes::instance() = HomeRoutes::defaults();
        HomeTestBase::TearDown();
    }

    static QCoro::Task<> done() { co_return; }
    static QCoro::Task<std::optional<UpgradeVersionInfo>> noUpgrade() { co_return std::nullopt; }
    static QCoro::Task<std::optional<QString>> noToken() { co_return std::nullopt; }

    static void login(const QString& token = QStringLiteral("token")) {
        User u;
        u.id = QStringLiteral("u1");
        u.name = QStringLiteral("  Lin  ");
        u.time = QDateTime::currentSecsSinceEpoch() - 3 * 86400;
        ASSERT_TRUE(AccountManager::onPreLogin(u, token));
    }

    const std::vector<QString>& calls() const { return *_calls; }

    std::shared_ptr<std::vector<QString>> _calls = std::make_shared<std::vector<QString>>();
    LoginTokenRefresher::RequestToken savedTokenHook;
};
