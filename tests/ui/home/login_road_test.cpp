// The home's doors to the login screen, clicked as a user would, and the
// token refresh of the home against the fake server.
#include "home_shell_fixture.h"

#include "core/Clock.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/json_parse.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "database/BillDao.h"
#include "support/FakeServer.h"
#include "support/ScreenCheck.h"
#include "ui/home/home_routes_built.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginTipsWidget.h"

#include <QPushButton>

namespace {

// A fixed package identity, so what asks the platform for it gets the same answer on each machine
// that runs the tests.
class RoadPackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

// The home shell with two things made real: requests go over HTTP to a FakeServer of the test's
// own, and the login and phone month list routes are the built ones. A test sets the server's
// replies before it signs in or opens a window, because a home window may ask at once.
class LoginRoadTest : public HomeShellTest {
protected:
    // The base comes first, since the two route assignments below replace what it leaves in
    // HomeRoutes. The cached client is dropped before the host changes, so no request goes out
    // through a client from an earlier test.
    void SetUp() override {
        HomeShellTest::SetUp();
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<RoadPackageInfo>());
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        // Just these two routes are taken over; the others stay as the base fixture set them.
        const HomeRoutes built = builtHomeRoutes();
        HomeRoutes::instance().login = built.login;
        HomeRoutes::instance().monthBillListForMobile = built.monthBillListForMobile;
    }
    // Undoes SetUp from the network side inwards: the client goes first, queued events get a turn
    // while the server still exists, then the server is destroyed and the host forgotten.
    void TearDown() override {
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        HomeShellTest::TearDown();
    }
    // The cast gives null for another page as well as for no page, so both count as not shown.
    static bool loginShown(const HomeWindow& w) { return qobject_cast<LoginPage*>(w.nav->currentPage()) != nullptr; }
    // Drops the result of the wait on purpose: the caller asserts on what it waited for, and a
    // timeout then fails at the check that names the missing thing.
    static void waitFor(const std::function<bool()>& done) { (void)waitUntil(done); }

    std::unique_ptr<FakeServer> server;
};

// Walks the entries in two windows. The wide one is closed before the bill is saved, because the
// welcome card belongs to a device without bills and the hint card to one that has some.
TEST_F(LoginRoadTest, EveryLoggedOutEntryOpensTheLoginScreen) {
    FakeClock clock{msAt(2026, 3, 11, 15)};
    {
        HomeWindow w(QSize(1200, 700));
        // Waiting runs the event loop, which may rebuild the page and delete the widget; the
        // QPointer then turns null instead of dangling.
        QPointer<QWidget> header;
        waitFor([&] { return (header = w.window->findChild<QWidget*>(QStringLiteral("navAccountHeader"))) != nullptr; });
        ASSERT_NE(header, nullptr);
        QTest::mouseClick(header, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return loginShown(w); })) << "the navigation header";
        w.nav->pop();
        QPointer<LoginTipsWidget> tips;
        // After the pop the card must be on screen before it is clicked; depth 1 means that only
        // the home is left on the stack.
        waitFor([&] {
            tips = w.window->findChild<LoginTipsWidget*>();
            return w.nav->depth() == 1 && tips && tips->isVisible();
        });
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(tips->type(), 1);
        QWidget* login = tips->findChild<QWidget*>(QStringLiteral("loginTipsLogin"));
        ASSERT_NE(login, nullptr);
        QTest::mouseClick(login, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return loginShown(w); })) << "the welcome card's login button";
    }
    // The phone's month list with a bill of this device shows the hint card.
    Bill local;
    local.id = 1;
    local.userid = QStringLiteral("");
    local.bookId = BookManager::DEFAULT_BOOK_ID;
    local.type = Bill::TYPE_SPEND;
    local.money = 20;
    // 2 March lies in the month of the fake clock, so the phone list shows the bill without a
    // change of month.
    local.time = secAt(2026, 3, 2);
    local.status = Bill::STATUS_CHANGED;
    ASSERT_TRUE(BillDao().saveAll({local}));
    HomeWindow w(QSize(450, 800));
    QPointer<QWidget> card;
    waitFor([&] { return (card = w.window->findChild<QWidget*>(QStringLiteral("loginHintCard"))) != nullptr; });
    ASSERT_NE(card, nullptr);
    auto* text = card->findChild<QLabel*>(QStringLiteral("loginHintText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), S::of().login_tip_without_login_hint());
    EXPECT_TRUE(waitForLayout());
    screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("login"), QStringLiteral("hint_card_450x800"));
    // Checked a second time because the layout wait ran events in which the card could have been
    // replaced.
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return loginShown(w); })) << "the hint card";
}

// The window starts the first refresh by itself. Its reply is held back, so the retries below meet
// an attempt that is still running.
TEST_F(LoginRoadTest, TokenRefreshAsksOnceAndStoresTheNewToken) {
    // Puts back the hook the fixture had saved, so that the refresh goes out to the fake server.
    LoginTokenRefresher::requestHook() = savedTokenHook;
    server->holdReplies(QStringLiteral("/account/refreshtoken"));
    server->replyJson(QStringLiteral("/account/refreshtoken"), Json{{"ec", 200}, {"data", {{"v", "tok2"}}}});
    login(QString());
    HomeWindow w(QSize(1200, 700));
    // Without this wait a retry could itself become the first attempt, and the count below would
    // prove nothing.
    waitFor([&] { return !server->requests().empty(); });
    // Two quick retries while the first attempt runs add nothing.
    runTask(w.home->tokenRefresher()->startRefreshToken(), 100);
    runTask(w.home->tokenRefresher()->startRefreshToken(), 100);
    pumpEvents(50);  // a short look for a second request
    ASSERT_EQ(server->requestsTo(QStringLiteral("/account/refreshtoken")).size(), 1u);
    EXPECT_EQ(server->requests().front().field(QStringLiteral("uid")), QStringLiteral("u1"));
    server->releaseHeld();
    // The home changes to its desktop arrangement only after the released answer is handled, so
    // the token is read after this wait, from memory and from the key that ends in the user's id.
    waitFor([&] { return w.home->arrangement() == HomePage::Arrangement::Desktop; });
    EXPECT_EQ(w.home->arrangement(), HomePage::Arrangement::Desktop);
    EXPECT_EQ(AccountManager::token(), QStringLiteral("tok2"));
    EXPECT_EQ(KV::getSysString(QStringLiteral("u_actok_u1")), QStringLiteral("tok2"));
}

// A success code alone is not enough: with an empty data object the refresh counts as failed and
// no token is stored.
TEST_F(LoginRoadTest, TokenAnswerWithoutATokenOffersRetry) {
    LoginTokenRefresher::requestHook() = savedTokenHook;
    server->replyJson(QStringLiteral("/account/refreshtoken"), Json{{"ec", 200}, {"data", Json::object()}});
    login(QString());
    HomeWindow w(QSize(1200, 700));
    QLabel* failed = nullptr;
    waitFor([&] {
        return w.home->refreshView() &&
               (failed = w.home->refreshView()->findChild<QLabel*>(QStringLiteral("tokenRefreshFailed")));
    });
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->text(), QStringLiteral("升级失败，请重试，或者选择下方 重新登录 即可"));
    auto* retry = w.home->refreshView()->findChild<QPushButton*>(QStringLiteral("tokenRetry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("点击重试"));
    EXPECT_TRUE(w.home->tokenRefresher()->isFailed());
    // A missing entry and an empty one both pass as no token.
    EXPECT_FALSE(KV::getSysString(QStringLiteral("u_actok_u1")).value_or(QString()).size() > 0);
    // The retry asks again.
    QTest::mouseClick(retry, Qt::LeftButton);
    // The count goes from 1 to 2, so the click itself sent a request.
    waitFor([&] { return server->requestsTo(QStringLiteral("/account/refreshtoken")).size() == 2; });
    EXPECT_EQ(server->requestsTo(QStringLiteral("/account/refreshtoken")).size(), 2u);
}

// A refresh asked by a sign-in that has ended is about nobody here, even
// when the same user is back, with the same token or a new one: its token
// does not replace the new sign-in's, and its refusal signs nobody out.
TEST_F(LoginRoadTest, TheRefreshOfAnEndedSignInLeavesTheNextSignInAsItIs) {
    struct Case {
        const char* name;
        Json answer;
        QString nextToken;  // the token of the next sign-in
    };
    // The em field carries JSON as text, so the inner object is dumped to a string before it is
    // nested.
    const Json refused{{"ec", 8888}, {"em", jsonutil::dump(Json{{"code", 40005}, {"msg", "登录已失效"}})}};
    const Case cases[] = {
        {"accepted, the next sign-in has a token", Json{{"ec", 200}, {"data", {{"v", "tok-old"}}}}, "tok-new"},
        {"accepted, the next sign-in has none either", Json{{"ec", 200}, {"data", {{"v", "tok-old"}}}}, ""},
        {"refused, the next sign-in has a token", refused, "tok-new"},
        {"refused, the next sign-in has none either", refused, ""},
    };
    LoginTokenRefresher::requestHook() = savedTokenHook;
    // The refreshers get a plain pointer to this view, so it is declared outside the loop and
    // outlives them.
    struct QuietView : ITokenRefreshView {
        void onRefreshFinished() override {}
    } view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round, since the round before ended the holding.
        server->holdReplies(QStringLiteral("/account/refreshtoken"));
        server->replyJson(QStringLiteral("/account/refreshtoken"), c.answer);
        login(QString());
        auto refresher = std::make_shared<LoginTokenRefresher>(&view);
        const auto refreshed = ended(refresher->startRefreshToken());
        // The request must have reached the server under the old sign-in before the user signs
        // out; otherwise the round would test a refresh that was never asked.
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        // The same user signs out and in again while the refresh is asked.
        AccountManager::onLogout();
        login(c.nextToken);
        ASSERT_TRUE(runTask(AccountManager::afterLogin()).value_or(false));
        server->stopHolding(QStringLiteral("/account/refreshtoken"));
        server->releaseHeld();
        // The checks below mean something only once the late answer has been handled.
        ASSERT_TRUE(waitUntil(refreshed));
        EXPECT_TRUE(AccountManager::isSignedIn(QStringLiteral("u1"))) << "the next sign-in was signed out";
        EXPECT_EQ(AccountManager::token(), c.nextToken);
        // An absent entry does not equal an empty string, so in the rounds without a token the
        // store must hold an empty entry, not "tok-old".
        EXPECT_EQ(KV::getSysString(QStringLiteral("u_actok_u1")), c.nextToken);
        EXPECT_TRUE(refresher->isFailed()) << "nothing was stored";
        // Leaves nobody signed in, so the next round starts from the same state.
        AccountManager::onLogout();
    }
}

}  // namespace
