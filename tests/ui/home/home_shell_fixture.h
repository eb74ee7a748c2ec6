#pragma once

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/HostConfig.h"
#include "core/UserApiConfigs.h"
#include "core/network/AbsRequest.h"
#include "generated/l10n.h"
#include "home_fixture.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/budget/BudgetManagePage.h"
#include "ui/home/HomePage.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/HomeStartup.h"
#include "ui/home/LoginTokenRefresher.h"
#include "ui/home/MainLeftSide.h"
#include "ui/home/MainRightContentDelegate.h"
#include "ui/home/PlaceholderPage.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/home_state.h"
#include "ui/theme/ThemeManager.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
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

// The home offline (every request is refused at once) with the real budget
// screens, for the ways out of the forms it leads to.
class OfflineHomeShellTest : public HomeShellTest {
protected:
    void SetUp() override {
        HomeShellTest::SetUp();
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

    // The question asked before a changed form is left, while it shows.
    static OverlayRoute* leaveQuestion(const HomeWindow& w) {
        OverlayRoute* top = w.nav->overlayHost()->topRoute();
        auto* message = top ? top->findChild<QLabel*>(QStringLiteral("dialogMessage")) : nullptr;
        return message && message->text() == S::of().leave_form_confirm() ? top : nullptr;
    }
    static void clickEntry(const HomeWindow& w, const QString& key) {
        QWidget* entry = w.home->leftSide()->findChild<QWidget*>(QStringLiteral("nav.") + key);
        ASSERT_NE(entry, nullptr) << key.toStdString();
        QTest::mouseClick(entry, Qt::LeftButton);
    }
    // Opens the budgets from the column and waits until they have loaded.
    static QPointer<BudgetManagePage> openBudgets(const HomeWindow& w) {
        clickEntry(w, QStringLiteral("budgets"));
        QPointer<BudgetManagePage> page;
        EXPECT_TRUE(waitUntil([&] {
            page = qobject_cast<BudgetManagePage*>(w.home->rightPane()->section());
            auto* card = page ? page->findChild<QWidget*>(QStringLiteral("fullBudgetCard")) : nullptr;
            return page && page->isLoaded() && card && card->isVisible();
        }));
        return page;
    }
    // Types the total's limit into its dialog as the user types it, and
    // waits until the budgets hold the edit.
    static void typeFullLimit(const HomeWindow& w, BudgetManagePage* page, const QString& typed) {
        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("fullBudgetCard")), Qt::LeftButton);
        QLineEdit* field = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            OverlayRoute* top = w.nav->overlayHost()->topRoute();
            field = top ? top->findChild<QLineEdit*>(QStringLiteral("dialogField")) : nullptr;
            return field != nullptr;
        }));
        field->setFocus();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return page->isEditing() && !w.nav->overlayHost()->topRoute(); }));
    }
};
