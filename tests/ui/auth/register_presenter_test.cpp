// The verification, registration and new-password logic without a window,
// against the fake server: what each request carries, the local code test,
// the resend pause and the binding roads.
#include "ui/login/login_fixture.h"

#include "core/EventBus.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "ui/auth/RegisterPresenter.h"
#include "utils/crash/unawaited.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Stands in for the verification screen and notes what the presenter asks of it. Each move to a
// next screen becomes one line of text, so a test compares the target, the account, the code and
// their order in a single check.
class RecordingVerifyView : public IRegisterVerifyView {
public:
    void onSendingChanged() override { ++sendingChanges; }
    void openRegisterInfo(const QString& account, const QString& code) override {
        opened.push_back(QStringLiteral("info %1 %2").arg(account, code));
    }
    void openSetPwd(int mode, const QString& account, const QString& code) override {
        opened.push_back(QStringLiteral("setpwd%1 %2 %3").arg(mode).arg(account, code));
    }
    void closeScreen() override { ++closed; }
    int sendingChanges = 0;
    int closed = 0;
    std::vector<QString> opened;
};

// Counts how a submit ended. A test can wait on closed + failed, which grows whichever way the
// request goes, and then check which of the two it was.
class RecordingFormView : public IRegisterFormView {
public:
    void onSubmitFailed() override { ++failed; }
    void closeScreen() override { ++closed; }
    int failed = 0;
    int closed = 0;
};

const QString kPresenterCodePath = QStringLiteral("/account/getverifycode");

class RegisterPresenterTest : public LoginServerTest {
protected:
    void SetUp() override {
        LoginServerTest::SetUp();
        answerCodeFor(QStringLiteral("ann@example.com"), QStringLiteral("2468"));
    }
    // The server's check value for the account and code.
    void answerCodeFor(const QString& account, const QString& code) {
        // The presenter's own checkValueFor() makes the value, so no computed constant has to be
        // kept in step here when its formula changes.
        server->replyJson(kPresenterCodePath,
                          Json{{"ec", 200},
                               {"data", {{"v", RegisterVerifyPresenterImpl::checkValueFor(account, code).toStdString()}}}});
    }
    std::shared_ptr<RegisterVerifyPresenterImpl> verify(int mode) {
        return std::make_shared<RegisterVerifyPresenterImpl>(&view, mode);
    }
    // Sends a request and runs events until it is over. This relies on isSending() being true
    // already when getVerifyCode() hands back control; a refused account leaves it false, so the
    // wait ends at once.
    void requestCode(const std::shared_ptr<RegisterVerifyPresenterImpl>& p, const QString& account) {
        unawaited(p->getVerifyCode(account));
        waitFor([&] { return !p->isSending(); });
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void logIn(const Json& user) {
        ASSERT_TRUE(AccountManager::onPreLogin(User::fromJson(user), QStringLiteral("tok")));
    }

    // Milliseconds, moved on by the tests themselves, so the 60 s pause is tested without waiting
    // for it.
    FakeClock clock{1'700'000'000'000};
    RecordingVerifyView view;
};

TEST_F(RegisterPresenterTest, CodeRequestCarriesTheTrimmedAccountAndTheKindOfEachMode) {
    // The modes are plain numbers here, which pins their values as well as the mapping. The kind
    // is not simply the mode plus one: 0 and 1 give "1" and "2", but 3 gives "3".
    const struct {
        int mode;
        const char* kind;
    } cases[] = {{0, "1"}, {1, "2"}, {3, "3"}};
    for (const auto& c : cases) {
        // Drops the requests of the round before, so the count of one below belongs to this mode
        // alone.
        server->clearRequests();
        // A new presenter starts without a check value. The clock stands still between the rounds
        // and the account is the same, so this also shows that one round's pause does not hold
        // back the next presenter.
        auto p = verify(c.mode);
        EXPECT_FALSE(p->hasCheckValue());
        requestCode(p, QStringLiteral("  ann@example.com "));
        const auto sent = server->requestsTo(kPresenterCodePath);
        ASSERT_EQ(sent.size(), 1u) << c.mode;
        EXPECT_EQ(sent[0].field(QStringLiteral("v")), QStringLiteral("ann@example.com"));
        EXPECT_EQ(sent[0].field(QStringLiteral("t")), QString::fromLatin1(c.kind));
        EXPECT_TRUE(p->hasCheckValue()) << "the next button shows after ec 200";
    }
}

TEST_F(RegisterPresenterTest, TheTypedCodePassesOnlyWithTheAccountItWasSentTo) {
    auto p = verify(verify_mode::kRegister);
    EXPECT_FALSE(p->startNext(QStringLiteral("ann@example.com"), QStringLiteral("2468"))) << "no code asked yet";
    requestCode(p, QStringLiteral("ann@example.com"));
    // The attempt before any code was asked may have left a toast; only the two wrong attempts
    // below are to be counted.
    toasts.clear();
    EXPECT_FALSE(p->startNext(QStringLiteral("ann@example.com"), QStringLiteral("2469")));
    // The code is the right one, yet it fails: the check value is made from the account and the
    // code together, so a code cannot be carried over to another account.
    EXPECT_FALSE(p->startNext(QStringLiteral("bob@example.com"), QStringLiteral("2468"))) << "the account was changed";
    EXPECT_EQ(toasts.texts(), (QStringList{QStringLiteral("验证码错误"), QStringLiteral("验证码错误")}));
    EXPECT_TRUE(view.opened.empty());
    // Both inputs carry blanks and still match, and the next screen is handed the trimmed forms.
    EXPECT_TRUE(p->startNext(QStringLiteral(" ann@example.com "), QStringLiteral(" 2468 ")));
    EXPECT_EQ(view.opened, std::vector<QString>{QStringLiteral("info ann@example.com 2468")});
    // The check value and typed codes never reach the log or the screen.
    for (const QString& t : toasts.texts()) EXPECT_FALSE(t.contains(QStringLiteral("2468")));
}

TEST_F(RegisterPresenterTest, RepeatedTapsSendOneCodeUntilTheMinuteIsOver) {
    auto p = verify(verify_mode::kRegister);
    // Holding the reply keeps the first request running, so the second tap surely falls into it.
    server->holdReplies(kPresenterCodePath);
    unawaited(p->getVerifyCode(QStringLiteral("ann@example.com")));
    // The request has to reach the server before the second tap, or the test would not show a tap
    // during a running request.
    waitFor([&] { return server->heldCount() == 1; });
    unawaited(p->getVerifyCode(QStringLiteral("ann@example.com")));
    EXPECT_TRUE(p->isSending());
    server->releaseHeld();
    waitFor([&] { return !p->isSending(); });
    EXPECT_EQ(server->requestsTo(kPresenterCodePath).size(), 1u) << "a tap while the request runs";

    clock.advance(59'000);
    // 60 s of pause less the 59 s gone by leaves 1.
    EXPECT_EQ(p->resendWaitSeconds(QStringLiteral("ann@example.com")), 1);
    unawaited(p->getVerifyCode(QStringLiteral("ann@example.com")));
    // An ignored tap gives no signal to wait for, so events run for a fixed short time in which a
    // wrongly sent request would show up.
    pumpEvents(20);  // a short look for a request
    EXPECT_EQ(server->requestsTo(kPresenterCodePath).size(), 1u) << "a tap within 60 s";
    EXPECT_TRUE(p->hasCheckValue()) << "an ignored tap keeps the code that came";

    // 59 s and 1 s make exactly 60 s: the pause is over at the full minute, not only after it.
    clock.advance(1'000);
    requestCode(p, QStringLiteral("ann@example.com"));
    EXPECT_EQ(server->requestsTo(kPresenterCodePath).size(), 2u);
    // Another account is not held back by the first one's pause.
    requestCode(p, QStringLiteral("bob@example.com"));
    EXPECT_EQ(server->requestsTo(kPresenterCodePath).size(), 3u);
}

TEST_F(RegisterPresenterTest, AFailedSecondRequestLeavesTheNextStepClosed) {
    auto p = verify(verify_mode::kResetPassword);
    requestCode(p, QStringLiteral("ann@example.com"));
    ASSERT_TRUE(p->hasCheckValue());
    // Past the 60 s pause; otherwise the second tap would be ignored and the first check value
    // would stay.
    clock.advance(61'000);
    server->replyJson(kPresenterCodePath, Json{{"ec", 500}, {"em", "busy"}});
    requestCode(p, QStringLiteral("ann@example.com"));
    // A request that was sent and failed drops the earlier check value, unlike an ignored tap,
    // which keeps it. So the code 2468, good a moment ago, no longer opens the next step.
    EXPECT_FALSE(p->hasCheckValue());
    EXPECT_FALSE(p->startNext(QStringLiteral("ann@example.com"), QStringLiteral("2468")));
}

TEST_F(RegisterPresenterTest, AccountChecksOfTheBindModes) {
    // Blank input has its own text in each mode and is tested before the format: kBindPhone with "
    // " asks for a number instead of calling it wrong. "@abc.com" shows that an "@" alone does not
    // make an email.
    const struct {
        int mode;
        const char* account;
        QString toast;
    } cases[] = {
        {verify_mode::kBindEmail, "@abc.com", S::of().email_is_wrong()},
        {verify_mode::kBindEmail, "13800000000", S::of().email_is_wrong()},
        {verify_mode::kBindPhone, "ann@example.com", S::of().phone_is_wrong()},
        {verify_mode::kRegister, "   ", QStringLiteral("请输入邮箱")},
        {verify_mode::kResetPassword, "", QStringLiteral("请输入账号")},
        {verify_mode::kBindPhone, " ", QStringLiteral("请输入手机号码")},
    };
    for (const auto& c : cases) {
        toasts.clear();
        auto p = verify(c.mode);
        requestCode(p, QString::fromUtf8(c.account));
        // The whole list is compared, so a second toast for the same input would fail too.
        EXPECT_EQ(toasts.texts(), QStringList{c.toast}) << c.account;
        EXPECT_FALSE(p->isSending());
    }
    // Looked at once after all the rows: none of the refused accounts got as far as the server.
    EXPECT_TRUE(server->requestsTo(kPresenterCodePath).empty());
    // Registration takes an account without "@" like any other.
    requestCode(verify(verify_mode::kRegister), QStringLiteral("13800000000"));
    EXPECT_EQ(server->requestsTo(kPresenterCodePath).size(), 1u);
}

TEST_F(RegisterPresenterTest, BindingDirectlySendsNoPasswordAndUpdatesTheUser) {
    // The phone already on the user is what selects the direct road; the next test logs in without
    // one and is sent to the password screen.
    logIn(Json{{"id", "u42"}, {"name", "Ann"}, {"phone", "13800000000"}});
    server->replyJson(QStringLiteral("/account/bindaccount"),
                      Json{{"ec", 200},
                           {"data", {{"user", {{"id", "u42"}, {"name", "Ann"}, {"email", "ann@example.com"}}}}}});
    auto p = verify(verify_mode::kBindEmail);
    requestCode(p, QStringLiteral("ann@example.com"));
    ASSERT_TRUE(p->startNext(QStringLiteral("ann@example.com"), QStringLiteral("2468")));
    // startNext() returns before the bind request is answered, so the test waits for the screen to
    // close before it reads the request and the user.
    waitFor([&] { return view.closed == 1; });
    const auto bind = server->requestsTo(QStringLiteral("/account/bindaccount"));
    ASSERT_EQ(bind.size(), 1u);
    EXPECT_EQ(bind[0].field(QStringLiteral("uid")), QStringLiteral("u42"));
    EXPECT_EQ(bind[0].field(QStringLiteral("account")), QStringLiteral("ann@example.com"));
    EXPECT_EQ(bind[0].field(QStringLiteral("code")), QStringLiteral("2468"));
    EXPECT_FALSE(bind[0].hasField(QStringLiteral("pwd"))) << "never the digest of the empty text";
    // The user had no email at login, so this one came in with the binding.
    EXPECT_EQ(AccountManager::user()->email, QStringLiteral("ann@example.com"));
    EXPECT_TRUE(view.opened.empty());
}

TEST_F(RegisterPresenterTest, AUserWithoutPhoneOrEmailBindsThroughANewPassword) {
    logIn(Json{{"id", "u42"}, {"name", "Ann"}});
    server->replyJson(QStringLiteral("/account/bindaccount"),
                      Json{{"ec", 200}, {"data", {{"user", {{"id", "u42"}, {"email", "ann@example.com"}}}}}});
    auto p = verify(verify_mode::kBindEmail);
    requestCode(p, QStringLiteral("ann@example.com"));
    ASSERT_TRUE(p->startNext(QStringLiteral("ann@example.com"), QStringLiteral("2468")));
    EXPECT_EQ(view.opened, std::vector<QString>{QStringLiteral("setpwd2 ann@example.com 2468")});
    // Nothing is bound yet at this point; the request waits for the password and goes out from the
    // other presenter.
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/account/bindaccount")).empty());

    // Plays the password screen by hand, with the account and code that openSetPwd() was given.
    RecordingFormView form;
    auto setPwd = std::make_shared<RegisterFormPresenterImpl>(&form);
    unawaited(setPwd->submitPassword(set_pwd_mode::kBindWithPassword, QStringLiteral("ann@example.com"),
                                     QStringLiteral("2468"), QStringLiteral(" 123456 ")));
    // Either outcome ends the wait, so a failure shows in the next check and not as a timeout.
    waitFor([&] { return form.closed + form.failed > 0; });
    EXPECT_EQ(form.closed, 1);
    const auto bind = server->requestsTo(QStringLiteral("/account/bindaccount"));
    ASSERT_EQ(bind.size(), 1u);
    // The field holds a digest in place of the typed password.
    EXPECT_EQ(bind[0].field(QStringLiteral("pwd")), QStringLiteral("e10adc3949ba59abbe56e057f20f883e"));
    EXPECT_EQ(AccountManager::user()->email, QStringLiteral("ann@example.com"));
}

TEST_F(RegisterPresenterTest, ResetSendsTheDigestClosesAndAnnounces) {
    int announced = 0;
    // The handler writes to a local of this test, so it has to be taken off the bus before the
    // test ends.
    auto handler = EventBus::makeHandler([&](const EventPayload&) { ++announced; });
    EventBus::eventBus().addListener(QStringLiteral("account.setpwd.success"), handler);
    // Answers are used in order: the first submit is refused, with JSON text inside "em", and the
    // second one succeeds.
    server->replySequence(QStringLiteral("/account/setpwd"),
                          {{.status = 200, .body = R"({"ec":8888,"em":"{\"code\":1,\"msg\":\"no\"}"})"},
                           {.status = 200, .body = R"({"ec":200,"data":{}})"}});
    RecordingFormView form;
    auto p = std::make_shared<RegisterFormPresenterImpl>(&form);
    // The value is both the round and the number of closes expected after it. Round 0 waits for a
    // total of 1 (one failure), round 1 for 2 (that failure and one close). The same presenter
    // serves both, so a failed submit does not block another try.
    for (int expectedClosed : {0, 1}) {
        unawaited(p->submitPassword(set_pwd_mode::kReset, QStringLiteral("ann@example.com"), QStringLiteral("2468"),
                                    QStringLiteral(" 654321 ")));
        waitFor([&] { return form.closed + form.failed == 1 + expectedClosed; });
        EXPECT_EQ(form.closed, expectedClosed);
        // The event goes out with success only: still 0 after the refused round, 1 after the
        // second.
        EXPECT_EQ(announced, expectedClosed);
    }
    EXPECT_EQ(form.failed, 1);
    const auto sent = server->requestsTo(QStringLiteral("/account/setpwd"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].field(QStringLiteral("account")), QStringLiteral("ann@example.com"));
    EXPECT_EQ(sent[1].field(QStringLiteral("code")), QStringLiteral("2468"));
    EXPECT_EQ(sent[1].field(QStringLiteral("pwd")), QStringLiteral("c33367701511b4f6020ec61ded352059"));
    EventBus::eventBus().removeListener(QStringLiteral("account.setpwd.success"), handler);
}

TEST_F(RegisterPresenterTest, RegistrationRecordKeepsItsOrderAndNullAvatar) {
    // The record is compared as text, not as parsed JSON, because the order of the fields counts.
    // A missing avatar is written as null, neither left out nor made an empty string, and the
    // gender is "1" although no argument gives it.
    const QString record = RegisterFormPresenterImpl::registrationRecord(
        QStringLiteral("Ann"), QStringLiteral("d1"), QStringLiteral("2468"), QStringLiteral("a@b.c"), std::nullopt);
    EXPECT_EQ(record, QStringLiteral(R"({"name":"Ann","gender":"1","pwd":"d1","code":"2468","account":"a@b.c","avatar":null})"));
}

}  // namespace
