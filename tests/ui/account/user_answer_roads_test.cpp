// The roads whose answer is about the user who asked (the profile after an
// unbinding or a binding, the user's switches and profile from the client
// configuration, a renewed login token, the categories a login loads),
// against what may become of that user while the answer is on its way:
// signed out, another user signed in, the account erased. The answer is
// not made the signed-in user's, nor written for anyone else; and a
// deletion of the account acts on the user who asked for it.
#include "account_fixture.h"

#include "core/database/DBProvider.h"
#include "database/CategoryDao.h"
#include "support/CategoryAnswers.h"
#include "support/UserTurns.h"
#include "ui/account/AccountInfoPage.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/auth/RegisterPresenter.h"
#include "ui/home/HomeStartup.h"
#include "ui/home/LoginTokenRefresher.h"
#include "ui/login/LoginPresenter.h"
#include "utils/crash/unawaited.h"

#include <QLineEdit>

namespace {

using user_turns::Meanwhile;
using user_turns::Road;

class QuietVerifyView : public IRegisterVerifyView {
public:
    void onSendingChanged() override {}
    void openRegisterInfo(const QString&, const QString&) override {}
    void openSetPwd(int, const QString&, const QString&) override {}
    void closeScreen() override {}
};

class QuietFormView : public IRegisterFormView {
public:
    void onSubmitFailed() override {}
    void closeScreen() override {}
};

class QuietLoginView : public ILoginView {
public:
    void onLoginError() override {}
    void showThirdLoginHint() override {}
    void showNotSupportBindDialog(const QString&) override {}
    void showLoading() override {}
    void closeLoading() override {}
};

class QuietTokenView : public ITokenRefreshView {
public:
    void onRefreshFinished() override {}
};

// A with a phone and an e-mail, signed in with the token "tok".
Json userA() {
    return Json{{"id", "A"}, {"name", "Ann"}, {"platform", 3}, {"phone", "13800000000"}, {"email", "ann@example.com"}};
}

class UserAnswerRoadsTest : public AccountScreenTest {
protected:
    void TearDown() override {
        server->releaseHeld();
        (void)waitForRequests();
        AccountScreenTest::TearDown();
    }

    static Json ok(Json data) { return Json{{"ec", 200}, {"data", std::move(data)}}; }
    // What B holds: a category of B's default book and a switch.
    static void storeBsRows() {
        ASSERT_TRUE(CategoryDao().saveAll({categoryOf(9001, "B's", 0, 0, -1, "B")}));
        ASSERT_TRUE(KV::saveUserInt(QStringLiteral("b_own_setting"), 1));
    }

    std::vector<Road> roads() {
        const Json unbound{{"user", {{"id", "A"}, {"name", "Ann"}, {"platform", 3}, {"phone", "13800000000"}}}};
        const Json bound{{"user", {{"id", "A"}, {"name", "Ann"}, {"email", "ann@example.org"}}}};
        const QString checkValue =
            RegisterVerifyPresenterImpl::checkValueFor(QStringLiteral("ann@example.org"), QStringLiteral("2468"));
        return {
            {"unbinding the e-mail", QStringLiteral("/account/unbind"), ok(unbound),
             [this] {
                 auto* page = push(new AccountInfoPage());
                 waitFor([page] { return page->isContentReady(); });
                 tap(page->findChild<QWidget*>(QStringLiteral("accountInfoRow.email")));
                 confirmDialog();
             }},
            {"binding by a code", QStringLiteral("/account/bindaccount"), ok(bound),
             [this, checkValue] {
                 server->replyJson(QStringLiteral("/account/getverifycode"), ok({{"v", checkValue.toStdString()}}));
                 auto verify = std::make_shared<RegisterVerifyPresenterImpl>(&verifyView, verify_mode::kBindEmail);
                 unawaited(verify->getVerifyCode(QStringLiteral("ann@example.org")));
                 waitFor([&] { return !verify->isSending(); });
                 ASSERT_TRUE(verify->startNext(QStringLiteral("ann@example.org"), QStringLiteral("2468")));
                 keep = verify;
             }},
            {"binding with a new password", QStringLiteral("/account/bindaccount"), ok(bound),
             [this] {
                 auto form = std::make_shared<RegisterFormPresenterImpl>(&formView);
                 unawaited(form->submitPassword(set_pwd_mode::kBindWithPassword, QStringLiteral("ann@example.org"),
                                                QStringLiteral("2468"), QStringLiteral("123456")));
                 keep = form;
             }},
            {"client configuration", QStringLiteral("/client/init"),
             ok({{"userinfo", {{"id", "A"}, {"name", "Ann from the server"}}}, {"userconfigs", {{"asseton2", 0}}}}),
             [] {
                 // The device's own mark, written whoever asks; the stamp of
                 // the case before.
                 ASSERT_TRUE(KV::saveSysBool(home_startup::kInstalledKey, true));
                 KV::removeUser(home_startup::kClientConfigsStamp);
                 unawaited(home_startup::refresh_client_configs(true));
             }},
            {"login token", QStringLiteral("/account/refreshtoken"), ok({{"v", "tok-renewed"}}),
             [this] {
                 auto refresher = std::make_shared<LoginTokenRefresher>(&tokenView);
                 unawaited(refresher->startRefreshToken());
                 keep = refresher;
             }},
            {"a login's categories", QStringLiteral("/category/listv2"),
             categoryListAnswer({categoryOf(5001, "A's", 0, 0, -1, "A")}),
             [this] {
                 AccountManager::onLogout();
                 server->replyJson(QStringLiteral("/account/login"), ok({{"user", userA()}, {"token", "tok"}}));
                 auto login = std::make_shared<LoginPresenterImpl>(&loginView);
                 unawaited(login->gotoLogin(QStringLiteral("ann@example.com"), QStringLiteral("123456")));
                 keep = login;
             }},
        };
    }

    QuietVerifyView verifyView;
    QuietFormView formView;
    QuietLoginView loginView;
    QuietTokenView tokenView;
    std::shared_ptr<void> keep;
};

TEST_F(UserAnswerRoadsTest, AnAnswerAfterItsUserLeftIsNotMadeAnybodysAndWritesNothing) {
    for (const Road& road : roads()) {
        for (const user_turns::Case& c : user_turns::kCases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            AccountManager::onLogout();
            login(userA());
            ASSERT_TRUE(CategoryDao().deleteAll().has_value());
            stage();
            server->replyJson(QStringLiteral("/client/init"), ok(Json::object()));
            server->replyJson(QStringLiteral("/book/list"), ok({{"list", Json::array()}}));
            user_turns::checkAnswer(*server, road, c.what, [] { storeBsRows(); });
            if (c.what != Meanwhile::Nothing) {
                // Nobody, or B with B's own profile and token.
                const bool other = c.what == Meanwhile::OtherUser;
                EXPECT_EQ(AccountManager::userId(), other ? QStringLiteral("B") : QString())
                    << "the answer's user is signed in";
                EXPECT_EQ(AccountManager::token(),
                          other ? std::optional<QString>(QStringLiteral("token-b")) : std::nullopt);
                if (other && AccountManager::user()) {
                    EXPECT_EQ(AccountManager::user()->name, QStringLiteral("Bea"));
                    EXPECT_FALSE(AccountManager::user()->email) << "A's address given to whoever came next";
                }
            }
            keep.reset();
            window.reset();
        }
    }
}

// The server deleted A's account while B signed in here: A's rows and
// settings go, B stays signed in with all of B's.
TEST_F(UserAnswerRoadsTest, AnAccountDeletionAnsweredAfterAnotherSignInErasesTheUserWhoAskedOnly) {
    login(userA());
    ASSERT_TRUE(CategoryDao().saveAll({categoryOf(5001, "A's", 0, 0, -1, "A")}));
    ASSERT_TRUE(KV::saveUserInt(QStringLiteral("a_own_setting"), 1));
    server->holdReplies(QStringLiteral("/account/cancelaccount"));
    QPointer<DeleteAccountByPwd> page = push(new DeleteAccountByPwd());
    auto* field = page->findChild<QLineEdit*>(QStringLiteral("deleteAccountPassword"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("123456"));
    auto* confirm = page->findChild<QWidget*>(QStringLiteral("deleteAccountConfirm"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no request held";

    user_turns::letHappen(Meanwhile::OtherUser, [] { storeBsRows(); });
    server->releaseHeld();
    ASSERT_TRUE(waitForRequests());
    // The screen closes once A's data is erased.
    ASSERT_TRUE(waitUntil([&] { return !page; })) << "the erase did not end";

    EXPECT_EQ(AccountManager::userId(), QStringLiteral("B"));
    EXPECT_EQ(AccountManager::token(), QStringLiteral("token-b"));
    EXPECT_TRUE(CategoryDao().exist(Json(9001))) << "B's category was erased";
    EXPECT_EQ(KV::getUserInt(QStringLiteral("b_own_setting")), std::optional<qint64>(1));
    EXPECT_FALSE(CategoryDao().exist(Json(5001))) << "A's category stayed";
    EXPECT_FALSE(KV::containsKey(QStringLiteral("A_a_own_setting")));
    EXPECT_FALSE(KV::containsKey(AccountManager::tokenKeyOf(QStringLiteral("A"))));
}

}  // namespace
