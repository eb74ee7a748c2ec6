/*
 * Runs account screens against a fake server in a real window, so a test acts as a user and then
 * reads labels, recorded requests and login events. The usual order is login, push, a tap on a
 * row, confirmDialog, and then sentField or loginChanges. Login state, host settings and the
 * cached client are shared by the whole process, so they are reset both before and after a test.
 * The window goes before the server, because closing a page can still send a request. The counting
 * sign-in kit lets a test prove that a screen left the platform services alone.
 */
#pragma once

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/network/AbsRequest.h"
#include "core/platform/SignInKit.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/VLDialogReact.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

// A signs-in-on-demand user against the fake server, a window with a
// navigator, and the answers the account screens need.
class AccountScreenTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        UserApiConfigs::resetForTests();
        HostConfig::resetForTests();
        AbsRequest::dropCachedClient();
        installDialogReactHook();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        // Default success answer for these paths; a test that calls replyJson for the same path
        // gets its own answer instead.
        const Json ok{{"ec", 200}, {"data", Json::object()}};
        for (const char* path : {"/user/update", "/account/logout", "/account/removelogin", "/account/cancelaccount"})
            server->replyJson(QString::fromLatin1(path), ok);
        // any_cast on a pointer gives null for another type, so payloads that are not a bool are
        // skipped instead of throwing.
        changes = EventBus::makeHandler([this](const EventPayload& p) {
            if (const auto* b = std::any_cast<bool>(&p)) loginChanges.push_back(*b);
        });
        EventBus::eventBus().addListener(QStringLiteral("account.change"), changes);
    }
    void TearDown() override {
        EventBus::eventBus().removeListener(QStringLiteral("account.change"), changes);
        window.reset();
        // Widgets released with deleteLater die only when this event is delivered, so it is forced
        // while the server and the account still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SignInKit::install(nullptr);
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }

    // Clears the events the login itself raised, so loginChanges holds only what happens
    // afterwards. A failed ASSERT leaves this helper, not the calling test.
    void login(Json user) {
        ASSERT_TRUE(AccountManager::onPreLogin(User::fromJson(user), QStringLiteral("tok")));
        runTask(AccountManager::afterLogin());
        loginChanges.clear();
    }
    KitWindow* stage(QSize size = QSize(1200, 700)) {
        window = std::make_unique<KitWindow>(size);
        return window.get();
    }
    template <typename Page>
    Page* push(Page* page, QSize size = QSize(1200, 700)) {
        // The size counts only when there is no window yet; an existing one is reused as it is.
        if (!window) stage(size);
        gotoPage(window->home(), page);
        (void)waitUntil([&] { return window->navigator()->currentPage() == page; });
        return page;
    }
    // Runs the event loop until the condition holds (or the wait runs out).
    static void waitFor(const std::function<bool()>& done) { (void)waitUntil(done); }
    OverlayRoute* topRoute() const { return window->overlay()->topRoute(); }
    // Confirms the dialog on top.
    void confirmDialog() {
        (void)waitUntil([&] { return topRoute() && topRoute()->findChild<QPushButton*>(QStringLiteral("dialogConfirm")); });
        ASSERT_NE(topRoute(), nullptr);
        auto* confirm = topRoute()->findChild<QPushButton*>(QStringLiteral("dialogConfirm"));
        ASSERT_NE(confirm, nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
    }
    QString dialogText(const char* name) const {
        auto* label = topRoute() ? topRoute()->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QString();
    }
    static void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        // Presses near the left edge: a row 600 by 48 is hit at (40, 24), one 30 wide at x = 15.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(40, w->width() / 2), w->height() / 2));
    }
    // The form field of the one request to the path (the test fails when
    // there is not exactly one).
    QString sentField(const QString& path, const QString& field) const {
        const auto requests = server->requestsTo(path);
        // EXPECT lets the test go on: with two requests it fails but still returns the first one's
        // field.
        EXPECT_EQ(requests.size(), 1u) << path.toStdString();
        return requests.empty() ? QString() : requests.front().field(field);
    }

    std::unique_ptr<FakeServer> server;
    std::unique_ptr<KitWindow> window;
    ToastRecorder toasts;
    EventHandler changes;
    std::vector<bool> loginChanges;
};

// A kit that has every service and counts every call.
class CountingSignInKit : public SignInKit {
public:
    bool registerApp(SignInService) override { return ++calls, true; }
    bool isInstalled(SignInService) const override { return ++calls, true; }
    bool authorize(SignInService, const QString&, const QString&) override { return ++calls, true; }
    int addListener(Listener) override { return ++calls, 1; }
    void removeListener(int) override { ++calls; }
    // Mutable because isInstalled is const and has to count too.
    mutable int calls = 0;
};
