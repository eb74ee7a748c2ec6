// The login presenter without a window: the field checks, the login kind,
// the answers of the sign-in services (as a phone kit would deliver them)
// against the fake server, and the login record of the after-login steps.
#include "login_fixture.h"

#include "core/KV.h"
#include "support/FullDisk.h"
#include "generated/l10n.h"
#include "ui/login/LoginPresenter.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Stands in for the window: it counts the calls the presenter makes on its view and keeps the
// platform names passed to the unsupported-bind dialog. The counters are not reset within a test,
// so a later expectation covers everything since the test began.
class RecordingLoginView : public ILoginView {
public:
    void onLoginError() override { ++errors; }
    void showThirdLoginHint() override { ++hints; }
    void showNotSupportBindDialog(const QString& name) override { notSupported.push_back(name); }
    void showLoading() override { ++loadingShown; }
    void closeLoading() override { ++loadingClosed; }
    int errors = 0, hints = 0, loadingShown = 0, loadingClosed = 0;
    std::vector<QString> notSupported;
};

class LoginPresenterTest : public LoginServerTest {
protected:
    void SetUp() override {
        LoginServerTest::SetUp();
        presenter = std::make_shared<LoginPresenterImpl>(&view);
    }
    // Undoes SetUp in reverse: the presenter reference is dropped while the base fixture's
    // environment still stands.
    void TearDown() override {
        presenter.reset();
        LoginServerTest::TearDown();
    }

    // Declared before the presenter, which is given its address, so the view is destroyed after
    // the presenter member.
    RecordingLoginView view;
    std::shared_ptr<LoginPresenterImpl> presenter;
};

TEST_F(LoginPresenterTest, FieldChecksAndLoginKinds) {
    const S s = S::of();
    // The length is taken after trimming and must be 6 to 20. The padded "12345" has 11 characters
    // but counts as 5 and is too short; 20 letters pass and 21 do not. A nullopt message means the
    // password is accepted.
    const std::vector<std::pair<QString, std::optional<QString>>> passwords = {
        {QString(), s.input_password_too_short()},
        {QStringLiteral("12345"), s.input_password_too_short()},
        {QStringLiteral("   12345   "), s.input_password_too_short()},
        {QStringLiteral(" 123456 "), std::nullopt},
        {QString(20, QLatin1Char('a')), std::nullopt},
        {QString(21, QLatin1Char('a')), s.input_password_too_long()},
    };
    for (const auto& [text, message] : passwords)
        EXPECT_EQ(LoginPresenterImpl::checkPassword(text), message) << text.toStdString();
    // Spaces and tabs alone count as an empty account.
    EXPECT_EQ(LoginPresenterImpl::checkAccount(QStringLiteral(" \t ")), QStringLiteral("账号不能为空"));
    EXPECT_FALSE(LoginPresenterImpl::checkAccount(QStringLiteral("x")).has_value()) << "no format test";
    EXPECT_EQ(LoginPresenterImpl::loginKindFor(QStringLiteral("13800000000")), 2);
    EXPECT_EQ(LoginPresenterImpl::loginKindFor(QStringLiteral("ann@example.com")), 6);
    // An @ is enough for kind 6, even with nothing before it; the digits-only account above gets
    // kind 2.
    EXPECT_EQ(LoginPresenterImpl::loginKindFor(QStringLiteral("@ann")), 6);
}

TEST_F(LoginPresenterTest, DesktopGateAndTheUnsupportedKit) {
    presenter->startSignInKit();
    EXPECT_TRUE(presenter->weChatAvailable()) << "desktops keep the WeChat button for the hint";
    presenter->loginByWeiXin();
    presenter->loginByQQ();
    presenter->loginByWeiBo();
    // One hint for each of the three calls, and none of them goes on to a toast or a request.
    EXPECT_EQ(view.hints, 3);
    EXPECT_TRUE(toasts.texts().isEmpty());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(LoginPresenterTest, ServiceAnswersLogInOrSayWhyNot) {
    struct Case {
        const char* what;
        SignInAnswer answer;
        const char* request;  // nullptr: none
        QStringList toastTexts;
        bool loggedIn;
        // The value expected in login_platform, which the bind request also sends as "pt". Rows
        // without a request leave it 0, and the loop moves on before reading it.
        int platform;
    };
    // Builds an answer with a fixed user id and token, so rows for one service differ only in the
    // error, the code and the expiry.
    auto answer = [](SignInService service, int error, std::optional<QString> code = std::nullopt,
                     std::optional<bool> expired = std::nullopt) {
        SignInAnswer a;
        a.service = service;
        a.errorCode = error;
        a.code = std::move(code);
        a.userId = QStringLiteral("open-1");
        a.accessToken = QStringLiteral("at-1");
        a.tokenExpired = expired;
        return a;
    };
    // Error 0 and a code make this look like a granted WeChat login; only the isAuthAnswer flag
    // tells it apart, and it must be ignored.
    SignInAnswer sharing = answer(SignInService::WeChat, 0, QStringLiteral("c"));
    sharing.isAuthAnswer = false;
    // The services differ in how they fail. WeChat stays silent when refused or without a code,
    // while QQ and Weibo show a toast. A QQ answer that doesn't state its expiry is treated like
    // an expired one, and Weibo words a cancel (-1) differently from another error (2).
    const std::vector<Case> cases = {
        {"WeChat granted", answer(SignInService::WeChat, 0, QStringLiteral("wx-code")), "/account/loginwx", {}, true, 7},
        {"WeChat without a code", answer(SignInService::WeChat, 0), nullptr, {}, false, 0},
        {"WeChat refused", answer(SignInService::WeChat, -4, QStringLiteral("x")), nullptr, {}, false, 0},
        {"a sharing result", sharing, nullptr, {}, false, 0},
        {"QQ with a live token", answer(SignInService::QQ, 0, std::nullopt, false), "/account/bind", {}, true, 5},
        {"QQ with an expired token", answer(SignInService::QQ, 0, std::nullopt, true), nullptr,
         {QStringLiteral("QQ 登录失败，请稍后重试")}, false, 0},
        {"QQ without an expiry", answer(SignInService::QQ, 0), nullptr, {QStringLiteral("QQ 登录失败，请稍后重试")}, false, 0},
        {"Weibo granted", answer(SignInService::Weibo, 0), "/account/bind", {}, true, 3},
        {"Weibo cancelled", answer(SignInService::Weibo, -1), nullptr, {QStringLiteral("微博登录取消")}, false, 0},
        {"Weibo failed", answer(SignInService::Weibo, 2), nullptr, {QStringLiteral("微博 登录失败，请稍后重试")}, false, 0},
    };
    for (const Case& c : cases) {
        AccountManager::resetForTests();
        server->clearRequests();
        toasts.clear();
        // An account typed earlier is planted so that its removal by a service login can be seen.
        // The platform record is cleared next, or the wait below could be met by the value of an
        // earlier row.
        KV::saveSysString(QStringLiteral("login_account"), QStringLiteral("typed@before"));
        KV::removeSys(QStringLiteral("login_platform"));
        presenter->onSignInAnswer(c.answer);
        if (c.loggedIn) {
            // The platform record is the sign that the after-login steps have run; the login state
            // and the requests are read only after it.
            waitFor([&] { return KV::getSysInt(QStringLiteral("login_platform")) == c.platform; });
        } else if (!c.toastTexts.isEmpty()) {
            waitFor([&] { return toasts.texts().size() >= c.toastTexts.size(); });
        } else {
            pumpEvents(50);  // a short look: no toast, no request, no login
        }
        EXPECT_EQ(toasts.texts(), c.toastTexts) << c.what;
        EXPECT_EQ(AccountManager::isLogin(), c.loggedIn) << c.what;
        // Rows without a request end here, so the platform and account records are checked for
        // successful logins only.
        if (!c.request) {
            EXPECT_TRUE(server->requests().empty()) << c.what;
            continue;
        }
        const auto sent = server->requestsTo(QString::fromLatin1(c.request));
        ASSERT_EQ(sent.size(), 1u) << c.what;
        // WeChat sends just its code to its own path. QQ and Weibo share /account/bind, where "pt"
        // tells them apart: 5 for QQ, 3 for Weibo.
        if (c.answer.service == SignInService::WeChat) {
            EXPECT_EQ(sent.front().field(QStringLiteral("wxcode")), QStringLiteral("wx-code"));
        } else {
            EXPECT_EQ(sent.front().field(QStringLiteral("pt")), QString::number(c.platform)) << c.what;
            EXPECT_EQ(sent.front().field(QStringLiteral("ptuid")), QStringLiteral("open-1")) << c.what;
            EXPECT_EQ(sent.front().field(QStringLiteral("access_token")), QStringLiteral("at-1")) << c.what;
        }
        EXPECT_EQ(KV::getSysInt(QStringLiteral("login_platform")), c.platform) << c.what;
        EXPECT_FALSE(KV::getSysString(QStringLiteral("login_account")).has_value()) << c.what;
    }
    // The total over all ten rows: only the granted WeChat answer may raise it, so the refused
    // ones, the sharing result, QQ and Weibo must not.
    EXPECT_EQ(view.loadingShown, 1) << "the WeChat login shows its veil";
    EXPECT_GE(view.loadingClosed, 1);
}

TEST_F(LoginPresenterTest, BindRefusalsShowTheDialogOrTheRequestLayersToastOnly) {
    SignInAnswer weibo;
    weibo.service = SignInService::Weibo;
    weibo.userId = QStringLiteral("wb");
    weibo.accessToken = QStringLiteral("at");
    // With ec 8888 the "em" text is itself JSON, and its inner code decides what the user sees:
    // 40007 opens the dialog without a toast, while 40001 below shows the inner msg as a toast.
    server->replyJson(QStringLiteral("/account/bind"),
                      Json{{"ec", 8888}, {"em", R"({"code":40007,"msg":"no new accounts"})"}});
    presenter->onSignInAnswer(weibo);
    waitFor([&] { return !view.notSupported.empty(); });
    EXPECT_EQ(view.notSupported, std::vector<QString>{S::of().platform_weibo()});
    EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(QStringLiteral("|")).toStdString();

    server->replyJson(QStringLiteral("/account/bind"), Json{{"ec", 8888}, {"em", R"({"code":40001,"msg":"stop"})"}});
    presenter->onSignInAnswer(weibo);
    waitFor([&] { return !toasts.texts().isEmpty(); });
    // Still the one entry from the first refusal, so this one opened no dialog.
    EXPECT_EQ(view.notSupported.size(), 1u);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("stop")}) << "the request layer's toast only";

    // Another refusal: the request layer's toast, then the service's.
    toasts.clear();
    server->replyJson(QStringLiteral("/account/bind"), Json{{"ec", 201}, {"em", "bad"}});
    presenter->onSignInAnswer(weibo);
    // Waits for both toasts, since the order in which they appear is checked too.
    waitFor([&] { return toasts.texts().size() >= 2; });
    EXPECT_EQ(toasts.texts(), (QStringList{QStringLiteral("bad"), QStringLiteral("微博 登录失败，请稍后重试")}));
    EXPECT_FALSE(AccountManager::isLogin());
}

// A login the disk refused would be gone at the next start: it is not kept
// now either, and the user reads why.
TEST_F(LoginPresenterTest, ALoginTheDiskRefusesIsSaidNotSavedAndNobodyIsLoggedIn) {
    // Reads the settings file itself instead of asking KV, so a token held only in memory is not
    // mistaken for a saved one. A file that cannot be opened counts as holding no token.
    const auto tokenOnDisk = [this] {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("tok-a");
    };
    {
        // Writes in the settings folder are refused only while this guard lives; the end of the
        // block gives the room back for the second login. The refusal count proves that the login
        // really ran into the full disk.
        FullDisk full(QFileInfo(settingsPath()).absolutePath());
        runTask(presenter->gotoLogin(QStringLiteral("ann@example.com"), QStringLiteral("secret1")));
        EXPECT_GE(full.refusals(), 1);
    }
    EXPECT_EQ(view.errors, 1);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("登录信息保存失败，请确认磁盘空间充足后重试")});
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_FALSE(AccountManager::token().has_value());
    // Neither the account data nor the token key of user u42 may stay behind, or a half-saved
    // login would remain in KV.
    EXPECT_FALSE(KV::containsKey(QStringLiteral("u_account_data")));
    EXPECT_FALSE(KV::containsKey(AccountManager::tokenKeyOf(QStringLiteral("u42"))));
    EXPECT_FALSE(tokenOnDisk());

    // With room again the same login is kept.
    toasts.clear();
    runTask(presenter->gotoLogin(QStringLiteral("ann@example.com"), QStringLiteral("secret1")));
    EXPECT_TRUE(AccountManager::isSignedIn(QStringLiteral("u42")));
    EXPECT_TRUE(tokenOnDisk());
    // Still the one error from the refused attempt; the login that worked adds none.
    EXPECT_EQ(view.errors, 1);
}

TEST_F(LoginPresenterTest, LoginRecordAndSwitchMirror) {
    // The switch starts on, so the first call can show that it stays and the second that a 0 from
    // the server turns it off.
    UserApiConfigs::save(QStringLiteral("thousands"), Json(1));
    KV::saveSysString(QStringLiteral("login_account"), QStringLiteral("old"));
    // A login without a typed account removes the remembered one instead of leaving "old" beside
    // the new platform.
    runTask(after_login::onLoginSuccess(7, Json{{"other", 1}}, std::nullopt));
    EXPECT_FALSE(KV::getSysString(QStringLiteral("login_account")).has_value());
    EXPECT_EQ(KV::getSysInt(QStringLiteral("login_platform")), 7);
    EXPECT_TRUE(UserApiConfigs::isThousandsEnabled()) << "no userconfigs: the switches stay";
    // Here both parts are present: the typed account is remembered and the switch follows the
    // server's userconfigs.
    runTask(after_login::onLoginSuccess(2, Json{{"userconfigs", {{"thousands", 0}}}}, QStringLiteral("138")));
    EXPECT_EQ(KV::getSysString(QStringLiteral("login_account")), QStringLiteral("138"));
    EXPECT_FALSE(UserApiConfigs::isThousandsEnabled());
    // A missing user or token holds nothing and asks nothing.
    EXPECT_EQ(runTask(after_login::onPreLogin(std::nullopt, QStringLiteral("t"))), false);
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_TRUE(server->requests().empty());
}

}  // namespace
