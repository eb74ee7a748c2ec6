// Account deletion as a user goes through it: the risk screen leads to the
// password or the authorisation screen by login kind; the password form
// sends only the digest of the trimmed password; a desktop asks no sign-in
// service and says so.
#include "account_fixture.h"

#include "ui/account/AccountInfoPage.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/widget/buttons.h"

#include <QLineEdit>
#include <QPointer>

namespace {

// Each test signs in with the fake account of one login kind and walks the real screens in the
// fixture's window. The page that follows the risk screen is then identified by a cast, since its
// type shows which way was taken. Tests that go through several kinds in a loop drop the window
// between rounds, so no page or navigator depth carries over.
class DeleteAccountTest : public AccountScreenTest {
protected:
    // Only kind 2 carries a phone and only kind 6 an e-mail; the other kinds are signed in with
    // neither.
    void loginAs(int platform) {
        Json u{{"id", "u42"}, {"name", "Ann"}, {"platform", platform}};
        if (platform == 2) u["phone"] = "13800000000";
        if (platform == 6) u["email"] = "ann@example.com";
        login(u);
    }
    // Opens the risk screen and presses its button.
    BasePage* throughRisks() {
        // After the tap this pointer is only compared, not dereferenced, so it does no harm if the
        // navigator has already destroyed the page.
        auto* risk = push(new DeleteAccoutnStep1());
        tap(risk->findChild<QWidget*>(QStringLiteral("deleteAccountRiskNext")));
        (void)waitUntil([&] { return window->navigator()->currentPage() != risk; });
        // The result of the wait is dropped: if nothing opened, the current page is still the risk
        // screen, and the caller's cast to the expected type fails instead.
        return qobject_cast<BasePage*>(window->navigator()->currentPage());
    }
    // The search goes through all descendants and needs both the name and the type to match;
    // otherwise it gives null.
    static ProcessButton* confirmButton(QWidget* page) {
        return page->findChild<ProcessButton*>(QStringLiteral("deleteAccountConfirm"));
    }
};

// The limit lies between three and four characters after trimming: "   abc   " is nine characters
// long but counts as three, while the inner spaces of "a  d" count, making four.
TEST(DeleteAccountRulesTest, PasswordLengthCountsWithoutTheSpacesAround) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"abc", false}, {"   abc   ", false}, {"abcd", true}, {"   abcd  ", true}, {"a  d", true}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(delete_account::passwordAccepted(QString::fromUtf8(c.text)), c.accepted) << c.text;
}

TEST_F(DeleteAccountTest, TheRiskScreenLeadsByLoginKind) {
    const struct {
        int platform;
        bool password;
    } cases[] = {{2, true}, {6, true}, {3, false}, {5, false}, {7, false}, {10, false}};
    for (const auto& c : cases) {
        loginAs(c.platform);
        BasePage* next = throughRisks();
        ASSERT_NE(next, nullptr) << c.platform;
        // Both casts are checked, so a page of neither type fails one of the two expectations
        // whichever kind is being tried.
        EXPECT_EQ(qobject_cast<DeleteAccountByPwd*>(next) != nullptr, c.password) << c.platform;
        EXPECT_EQ(qobject_cast<DeleteAccountByAuth*>(next) != nullptr, !c.password) << c.platform;
        EXPECT_EQ(window->navigator()->depth(), 2) << "the risk screen is gone";
        window.reset();
        // Objects given to deleteLater wait for the event loop; sending the deferred deletes by
        // hand, with null for every receiver, finishes them before the next round signs in.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DeleteAccountTest, PasswordDeletionSendsTheDigestForgetsTheAccountAndLogsOut) {
    // Stored beforehand so that its absence at the end proves the deletion removed it.
    KV::saveSysString(QStringLiteral("login_account"), QStringLiteral("ann@example.com"));
    loginAs(6);
    stage();
    // A guarded pointer, because the deletion closes this page and may destroy it before the last
    // checks.
    QPointer<AccountInfoPage> info = push(new AccountInfoPage());
    auto* page = throughRisks();
    ASSERT_NE(qobject_cast<DeleteAccountByPwd*>(page), nullptr);
    auto* field = page->findChild<QLineEdit*>(QStringLiteral("deleteAccountPassword"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    ProcessButton* button = confirmButton(page);
    EXPECT_FALSE(button->isEnabled());
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_FALSE(button->isEnabled());
    // The click goes to a disabled button, so it must not lead to a request.
    QTest::mouseClick(button, Qt::LeftButton);
    pumpEvents(20);  // a short look for a request
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/account/cancelaccount")).empty());

    // Without clearing, the new text would be appended to "abc" and the digest would be of another
    // password.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("   abcd  "));
    EXPECT_TRUE(button->isEnabled());
    // The reply is held before the click; otherwise it could arrive before the loading state is
    // looked at.
    server->holdReplies(QStringLiteral("/account/cancelaccount"));
    QTest::mouseClick(button, Qt::LeftButton);
    waitFor([&] { return server->heldCount() == 1; });
    EXPECT_TRUE(button->isLoading());
    server->releaseHeld();
    waitFor([&] { return !AccountManager::isLogin(); });

    const auto sent = server->requestsTo(QStringLiteral("/account/cancelaccount"));
    // Asserted rather than expected, since front() on an empty list is undefined.
    ASSERT_EQ(sent.size(), 1u);
    // This is the digest of "abcd", so the spaces typed around it were dropped before hashing.
    EXPECT_EQ(sent.front().field(QStringLiteral("pwd")), QStringLiteral("e2fc714c4727ee9395f324cd2e7f331f"));
    EXPECT_EQ(sent.front().field(QStringLiteral("uid")), QStringLiteral("u42"));
    EXPECT_FALSE(sent.front().body.contains("abcd"));
    EXPECT_FALSE(KV::getSysString(QStringLiteral("login_account")));
    // Comparing the whole vector also fails if the logout is announced twice.
    EXPECT_EQ(loginChanges, std::vector<bool>{false});
    (void)waitUntil([&] { return window->navigator()->depth() == 1; });
    EXPECT_TRUE(info.isNull() || !info->isVisible());
    EXPECT_EQ(window->navigator()->depth(), 1) << "both account screens closed";
}

TEST_F(DeleteAccountTest, ARefusedPasswordKeepsTheScreenForAnotherTry) {
    loginAs(2);
    // The value of "em" is itself JSON text; the toast is expected to show only its inner "msg".
    server->replyJson(QStringLiteral("/account/cancelaccount"), Json{{"ec", 8888}, {"em", R"({"code":1,"msg":"密码错误"})"}});
    auto* page = throughRisks();
    // Six characters pass the length rule, so the refusal can come only from the server.
    QTest::keyClicks(page->findChild<QLineEdit*>(QStringLiteral("deleteAccountPassword")), QStringLiteral("wrong1"));
    QTest::mouseClick(confirmButton(page), Qt::LeftButton);
    // Waiting for the request first matters: a button that had not yet begun loading would satisfy
    // the next wait at once.
    waitFor([&] { return !server->requestsTo(QStringLiteral("/account/cancelaccount")).empty(); });
    waitFor([&] { return !confirmButton(page)->isLoading(); });
    EXPECT_FALSE(confirmButton(page)->isLoading());
    EXPECT_TRUE(AccountManager::isLogin());
    EXPECT_EQ(window->navigator()->currentPage(), page);
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("密码错误")));
}

TEST_F(DeleteAccountTest, ServiceAccountsGetThePlatformToastAndNoKitCall) {
    auto kit = std::make_shared<CountingSignInKit>();
    // The test keeps its own reference to the installed kit so it can read the call count after
    // all rounds.
    SignInKit::install(kit);
    const struct {
        int platform;
        const char* toast;
    } cases[] = {
        {3, "目前仅 iOS 和 Android 设备支持 微博 登录"},
        {5, "目前仅 iOS 和 Android 设备支持 QQ 登录"},
        {7, "目前仅 iOS 和 Android 设备支持 微信 登录"},
        {10, "目前仅 iOS 设备支持 AppleID 登录"},
    };
    for (const auto& c : cases) {
        loginAs(c.platform);
        // The check below compares the complete list of toasts, so those of the round before must
        // go first.
        toasts.clear();
        auto* page = throughRisks();
        ASSERT_NE(qobject_cast<DeleteAccountByAuth*>(page), nullptr);
        const QString tips = page->findChild<QLabel*>(QStringLiteral("deleteAccountAuthTips"))->text();
        EXPECT_TRUE(tips.startsWith(QStringLiteral("你当前账号通过 "))) << tips.toStdString();
        tap(page->findChild<QWidget*>(QStringLiteral("deleteAccountAuthConfirm")));
        EXPECT_EQ(toasts.texts(), QStringList{QString::fromUtf8(c.toast)});
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Checked after the loop, so one call or one request in any of the four rounds is enough to
    // fail.
    EXPECT_EQ(kit->calls, 0);
    EXPECT_TRUE(server->requests().empty());
}

}  // namespace
