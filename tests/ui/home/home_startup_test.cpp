/*
 * Checks what the home screen does at start: the client-configuration request, the delayed
 * start-up jobs, the upgrade offer and the refresh of an empty login token. The tests put their
 * own functions into HomeStartupHooks and LoginTokenRefresher, then look at the recorded calls and
 * at what KV, AccountManager and the home page hold. Hooks are set before a HomeWindow is built,
 * because opening it starts the work. For tokens, scripted() suspends in ScriptGate, which leaves
 * its handle in TokenScript, and release() resumes it.
 */
#include "home_shell_fixture.h"

#include "core/KV.h"
#include "utils/PackageUtils.h"

#include <QLabel>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <coroutine>
#include <utility>

namespace {

struct ClientInitCall {
    QString userId;
    qint64 version;
    bool newInstall;
};

// The client-configuration request as the test scripts it.
class ClientConfigsTest : public HomeShellTest {
protected:
    void SetUp() override {
        HomeShellTest::SetUp();
        // The hook reads nextAnswer at each call, so a test can change the answer between
        // refreshes. It captures this, which holds because HomeShellTest::TearDown puts the
        // default hooks back while the fixture still exists.
        HomeStartupHooks::instance().clientInit = [this](QString uid, qint64 version, bool newInstall) {
            sent.push_back({uid, version, newInstall});
            return answer(nextAnswer);
        };
    }
    // Taken by value, so the coroutine frame owns its copy even if nextAnswer is changed later.
    static QCoro::Task<APIResult> answer(APIResult r) { co_return r; }
    static APIResult ok(const Json& data) { return APIResult({}, 200, data); }

    void refresh() { ASSERT_TRUE(runTask(home_startup::refresh_client_configs(true))); }

    std::vector<ClientInitCall> sent;
    APIResult nextAnswer = APIResult::failure();
};

TEST_F(ClientConfigsTest, StoresTheAnswerAndWaitsFourHours) {
    FakeClock clock(1'700'000'000'000);
    login();
    nextAnswer = ok(Json{{"configs", {{"version", "12"}, {"xhs", "on"}}},
                         {"userinfo", {{"id", "u1"}, {"name", "New name"}}},
                         {"userconfigs", {{"asseton2", 0}}}});
    refresh();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].userId, QStringLiteral("u1"));
    // With no version stored yet, -1 is sent; the answer's "12", a string, is then read back from
    // KV as the number 12.
    EXPECT_EQ(sent[0].version, -1);
    EXPECT_TRUE(sent[0].newInstall);
    EXPECT_EQ(KV::getSysInt(home_startup::kConfigVersionKey), 12);
    EXPECT_EQ(AccountManager::user()->name, QStringLiteral("New name"));
    EXPECT_FALSE(UserApiConfigs::isAssetOpen());

    clock.advance(home_startup::kClientConfigsIntervalMs);  // not more than the interval
    refresh();
    EXPECT_EQ(sent.size(), 1u);
    // At exactly the interval nothing was sent; one millisecond more lets the second request out,
    // now with the stored version 12.
    clock.advance(1);
    refresh();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].version, 12);
    EXPECT_FALSE(sent[1].newInstall);
}

TEST_F(ClientConfigsTest, FailedOrMalformedAnswersAreRetriedButInstallationIsToldOnce) {
    FakeClock clock(1'700'000'000'000);
    // An error status, a plain failure and a 200 without data. The clock stands still between
    // them, so three requests prove that none of these answers starts the waiting interval.
    const APIResult answers[] = {APIResult({}, 500), APIResult::failure(), APIResult({}, 200)};
    for (const APIResult& a : answers) {
        nextAnswer = a;
        refresh();
    }
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[0].newInstall);
    EXPECT_FALSE(sent[1].newInstall);
    EXPECT_FALSE(sent[2].newInstall);
    EXPECT_EQ(sent[0].userId, QString());  // logged out
    EXPECT_TRUE(KV::getSysBool(home_startup::kInstalledKey));
    EXPECT_FALSE(KV::containsKey(home_startup::kConfigVersionKey));
}

TEST_F(HomeShellTest, StartupJobsRunOneSecondAfterOpeningAndTheChangeLogOncePerBuild) {
    login();
    {
        // Started before the window is built, so the measured time covers the whole delay and
        // cannot come out shorter than it.
        QElapsedTimer opened;
        opened.start();
        HomeWindow w(QSize(1200, 700));
        EXPECT_TRUE(waitUntil([&] { return calls().size() >= 4; }));
        EXPECT_GE(opened.elapsed(), 1000);
        EXPECT_EQ(calls(), (std::vector<QString>{"changelog", "widget", "apihost", "upgrade"}));
        const QString key = home_startup::kChangeLogShownPrefix + PackageUtils::getPackageInfoCompat().buildNumber;
        EXPECT_TRUE(KV::getSysBool(key));
    }
    // Empties the vector that the hooks share through their captured pointer; a new vector in
    // _calls would no longer receive their calls. The first window is already destroyed here.
    _calls->clear();
    HomeWindow second(QSize(1200, 700));
    // The change log and the widget data would come before these two.
    EXPECT_TRUE(waitUntil([&] { return calls().size() >= 2; }));
    // Second start of the same build: no change log, widget data already refreshed once.
    EXPECT_EQ(calls(), (std::vector<QString>{"apihost", "upgrade"}));
}

QCoro::Task<std::optional<UpgradeVersionInfo>> offer() {
    UpgradeVersionInfo info;
    info.title = QStringLiteral("New");
    co_return info;
}

TEST_F(HomeShellTest, UpgradeOfferIsShownWhenTheCheckYieldsOne) {
    std::vector<QString> shown;
    auto& hooks = HomeStartupHooks::instance();
    hooks.checkUpgrade = [] { return offer(); };
    // Captures shown by reference, so shown is declared before the window and outlives it.
    hooks.showUpgradeDialog = [&shown](QWidget*, const UpgradeVersionInfo& info) { shown.push_back(info.title); };
    HomeWindow w(QSize(1200, 700));
    (void)waitUntil([&] { return !shown.empty(); });
    EXPECT_EQ(shown, (std::vector<QString>{"New"}));
}

// Token refresh answers the test releases by hand (release(): back once
// the home has taken the answer; what it shows next is for the test to wait for).
struct TokenScript {
    std::vector<std::optional<QString>> answers;
    int asked = 0;
    std::coroutine_handle<> waiting;  // the refresh waiting for its answer
    // Waits for a suspended refresh, then takes its handle out of waiting before resuming it, so
    // no handle is resumed twice and a following refresh can store its own. The resumed coroutine
    // raises asked, for example from 0 to 1, which ends the last wait.
    void release() {
        const int before = asked;
        ASSERT_TRUE(waitUntil([&] { return bool(waiting); })) << "no token refresh waits";
        // From the event loop, as an answer comes.
        QTimer::singleShot(0, [waiter = std::exchange(waiting, {})] { waiter.resume(); });
        (void)waitUntil([&] { return asked > before; });
    }
};

// Where a scripted refresh waits until the test releases it.
struct ScriptGate {
    TokenScript* script;
    bool await_ready() const noexcept { return false; }
    // Returning void keeps the coroutine suspended and gives control back to its caller, so the
    // window can finish opening while the refresh is pending.
    void await_suspend(std::coroutine_handle<> waiter) const { script->waiting = waiter; }
    void await_resume() const noexcept {}
};

// The control of the home's token refresh view, once it shows.
template <typename T>
QPointer<T> refreshControl(HomeWindow& w, const char* name) {
    QPointer<T> found;
    (void)waitUntil([&] {
        QWidget* view = w.home->refreshView();
        // Looked up afresh on each poll, because the view and its controls can change between
        // polls; on a timeout the result stays null.
        found = view ? view->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        return found != nullptr;
    });
    return found;
}

QCoro::Task<std::optional<QString>> scripted(TokenScript* s) {
    co_await ScriptGate{s};
    // The index moves only after the gate opens, so asked counts answers given, not refreshes
    // started. A refresh beyond the scripted answers makes at() throw.
    co_return s->answers.at(s->asked++);
}

TEST_F(HomeShellTest, EmptyTokenShowsRefreshThenRetryAndRelogin) {
    TokenScript script;
    script.answers = {std::nullopt, std::nullopt};
    // The lambda is no coroutine itself: scripted() keeps the pointer in its own frame, so script
    // has to outlive the refresh but the lambda does not.
    LoginTokenRefresher::requestHook() = [&script](QString) { return scripted(&script); };
    login(QString());
    HomeWindow w(QSize(1200, 700));
    EXPECT_EQ(w.home->arrangement(), HomePage::Arrangement::TokenRefresh);
    EXPECT_NE(w.home->refreshView()->findChild<QLabel*>(QStringLiteral("tokenRefreshing")), nullptr);

    script.release();  // the server refuses
    const QPointer<QLabel> failed = refreshControl<QLabel>(w, "tokenRefreshFailed");
    ASSERT_NE(w.home->refreshView(), nullptr);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->text(), S::of().refresh_token_failed());
    const QPointer<QPushButton> retry = refreshControl<QPushButton>(w, "tokenRetry");
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_NE(refreshControl<QLabel>(w, "tokenRefreshing"), nullptr);
    script.release();
    EXPECT_EQ(script.asked, 2);
    const QPointer<QPushButton> logout = refreshControl<QPushButton>(w, "tokenLogout");
    ASSERT_NE(logout, nullptr);
    QTest::mouseClick(logout, Qt::LeftButton);
    (void)waitUntil([&] { return w.home->refreshView() == nullptr; });
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_EQ(w.home->arrangement(), HomePage::Arrangement::Desktop);
    EXPECT_EQ(w.home->refreshView(), nullptr);
}

TEST_F(HomeShellTest, RefreshedTokenIsStoredAndTheHomeShown) {
    TokenScript script;
    script.answers = {QStringLiteral("fresh")};
    LoginTokenRefresher::requestHook() = [&script](QString) { return scripted(&script); };
    login(QString());
    HomeWindow w(QSize(450, 800));
    EXPECT_EQ(w.home->arrangement(), HomePage::Arrangement::TokenRefresh);
    script.release();
    // Read without another wait, so the token has to be stored by the time release() returns.
    EXPECT_EQ(AccountManager::token(), QStringLiteral("fresh"));
    EXPECT_EQ(w.home->arrangement(), HomePage::Arrangement::Phone);
}

}  // namespace
