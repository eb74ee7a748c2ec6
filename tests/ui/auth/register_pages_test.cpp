// Registration and password reset as a user goes through them: from the
// login screen's links, typing into the fields and clicking the buttons,
// against the fake server; and how the three screens look.
#include "ui/login/login_fixture.h"

#include "core/KV.h"
#include "generated/l10n.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "ui/account/RandomAvatarGenerator.h"
#include "ui/auth/RegisterPages.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginRoutes.h"
#include "ui/theme/ThemeManager.h"
#include "utils/image/ImageCache.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Used both to set the server's reply and to count or read the requests, so the two always speak
// of the same path.
const QString kPagesCodePath = QStringLiteral("/account/getverifycode");

// Drives whichever page is on top of a window that each test opens for itself. The helpers look
// widgets up by object name in the current page at the moment of the call, so the same helper
// works on the next screen once navigation has happened, while pointers taken earlier still belong
// to the page they came from.
class RegisterPagesTest : public LoginServerTest {
protected:
    // The base goes first, because the server and the data directory used below come from it.
    void SetUp() override {
        LoginServerTest::SetUp();
        // The routes sit in one shared, assignable object, so each test starts again from the
        // defaults.
        LoginRoutes::instance() = LoginRoutes::defaults();
        // Pictures are stored below the test's own data directory, and the cache is held to
        // loopback addresses until TearDown lifts both settings.
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
        ImageCache::instance().setLoopbackOnlyForTests(true);
        server->replyJson(kPagesCodePath, Json{{"ec", 200},
                                          {"data",
                                           {{"v", RegisterVerifyPresenterImpl::checkValueFor(
                                                      QStringLiteral("ann@example.com"), QStringLiteral("2468"))
                                                      .toStdString()}}}});
    }
    // Undoes SetUp in reverse. The window goes first, so its pages are gone before the cache
    // settings and the base's server are taken from under them.
    void TearDown() override {
        window.reset();
        ImageCache::instance().setLoopbackOnlyForTests(false);
        ImageCache::instance().setRootForTests(std::nullopt);
        LoginServerTest::TearDown();
    }
    // Calling it again replaces the window: the new one is built first, then the old one is
    // destroyed, and page or widget pointers from the earlier window must not be used after that.
    LoginPage* openLogin(QSize size = QSize(1200, 700)) {
        window = std::make_unique<KitWindow>(size);
        auto* page = new LoginPage();
        gotoPage(window->home(), page);
        (void)waitUntil([&] { return current() == page; });
        EXPECT_TRUE(waitForLayout());
        return page;
    }
    QWidget* current() const { return window->navigator()->currentPage(); }
    // The search covers all descendants of the current page only. It gives null when no widget has
    // the name or when it is not a T, which is why callers can also use it to show that something
    // is absent.
    template <typename T = QWidget>
    T* child(const char* name) const {
        return current()->findChild<T*>(QString::fromLatin1(name));
    }
    // Clears the field and then sends real key strokes, so length limits and change handling act
    // as they do for a user. An empty text therefore just empties the field. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void type(const char* field, const QString& text) {
        auto* edit = child<QLineEdit>(field);
        ASSERT_NE(edit, nullptr) << field;
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // The event is sent straight to the widget, so visibility is asserted first; otherwise a
    // button the user could not see would still count as clicked.
    void click(const char* name) {
        QWidget* w = child(name);
        ASSERT_NE(w, nullptr) << name;
        ASSERT_TRUE(w->isVisible()) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Types the account, asks for the code and types the right one.
    void passVerification(const QString& account) {
        // Only the account the prepared reply was made for gets through. The code is typed after
        // the next button appears, which is the sign that the reply has arrived. The last click is
        // not followed by a wait: callers look at the new page at once.
        type("verifyAccount", account);
        EXPECT_FALSE(child("verifyNext")->isVisible()) << "no next step before a code came";
        click("verifyGetCode");
        waitFor([&] { return child("verifyNext")->isVisible(); });
        type("verifyCode", QStringLiteral("2468"));
        click("verifyNext");
    }

    // Null until a test opens a window; current() and all helpers built on it need it set.
    std::unique_ptr<KitWindow> window;
};

TEST_F(RegisterPagesTest, RegistrationFromTheLoginScreenLogsInAndClosesAllThree) {
    server->replyJson(QStringLiteral("/account/register"),
                      Json{{"ec", 200}, {"data", {{"user", {{"id", "u77"}, {"name", "Ann"}}}, {"token", "tok-r"}}}});
    openLogin();
    click("loginRegister");
    // The cast gives null for any other kind of page, so the check below also proves which screen
    // the link opened.
    auto* verify = qobject_cast<RegisterVerifyPage*>(current());
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify->mode(), 0);
    EXPECT_TRUE(child<QLineEdit>("verifyAccount")->text().isEmpty());

    // A wrong code stops with the toast.
    type("verifyAccount", QStringLiteral(" ann@example.com "));
    click("verifyGetCode");
    waitFor([&] { return child("verifyNext")->isVisible(); });
    const auto codeRequest = server->requestsTo(kPagesCodePath);
    ASSERT_EQ(codeRequest.size(), 1u);
    // The address was typed with a blank on each side; the request carries it without them.
    EXPECT_EQ(codeRequest[0].field(QStringLiteral("v")), QStringLiteral("ann@example.com"));
    // This field is not simply the page's mode: mode 0 sends 1 here, while mode 1 sends 2 in the
    // reset test and mode 3 sends 3 in the binding test.
    EXPECT_EQ(codeRequest[0].field(QStringLiteral("t")), QStringLiteral("1"));
    // The code field is still empty, which gives a message at the field; a filled but wrong code
    // gives a toast instead and leaves the screen where it is.
    click("verifyNext");
    EXPECT_EQ(child<QLabel>("verifyCodeError")->text(), QStringLiteral("验证码不能为空"));
    type("verifyCode", QStringLiteral("1111"));
    click("verifyNext");
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("验证码错误")));
    EXPECT_EQ(current(), verify);
    // Another tap on the code button within the minute sends nothing.
    click("verifyGetCode");
    pumpEvents(20);  // a short look for a request
    // The count can only prove that nothing was sent because events were pumped first; a request
    // started by the click would otherwise not have reached the server yet.
    EXPECT_EQ(server->requestsTo(kPagesCodePath).size(), 1u);

    type("verifyCode", QStringLiteral("2468"));
    click("verifyNext");
    auto* info = qobject_cast<RegisterInfoPage*>(current());
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->avatar().has_value()) << "a random avatar before any touch";
    EXPECT_TRUE(RandomAvatarGenerator::isRandomAvatar(info->avatar()));
    // Copied now, because it is compared with the sent value after the three screens have closed.
    const QString avatar = *info->avatar();
    EXPECT_EQ(child("avatarCamera"), nullptr) << "no own picture while registering";

    // Both fields are empty, and one click brings up both messages together.
    click("registerDone");
    EXPECT_EQ(child<QLabel>("registerNicknameError")->text(), S::of().nickname_input_hint());
    EXPECT_EQ(child<QLabel>("registerPasswordError")->text(), S::of().input_password_too_short());
    type("registerNickname", QString(40, QLatin1Char('n')));
    // Forty characters were typed one by one; the field stops taking them at 32.
    EXPECT_EQ(child<QLineEdit>("registerNickname")->text().size(), 32);
    type("registerNickname", QStringLiteral(" Ann "));
    type("registerPassword", QStringLiteral(" 123456 "));
    click("registerDone");
    // Login, verification and details were stacked on the home page, so a depth of 1 means that
    // all three are gone.
    waitFor([&] { return window->navigator()->depth() == 1; });

    const auto reg = server->requestsTo(QStringLiteral("/account/register"));
    ASSERT_EQ(reg.size(), 1u);
    // The whole registration travels as JSON text inside the single form field v.
    const Json v = Json::parse(reg[0].field(QStringLiteral("v")).toStdString());
    std::vector<std::string> keys;
    for (const auto& item : v.items()) keys.push_back(item.key());
    // The expected order is not alphabetical, so this also checks that the keys are sent in the
    // order they were written.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "gender", "pwd", "code", "account", "avatar"}));
    EXPECT_EQ(v["name"], "Ann");
    // No gender was picked in this test, so this is what goes out by default, as a string and not
    // a number.
    EXPECT_EQ(v["gender"], "1");
    // The binding test expects the same value for 123456 typed without blanks, so the blanks
    // around the password are cut before it is turned into this form.
    EXPECT_EQ(v["pwd"], "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(v["code"], "2468");
    EXPECT_EQ(v["account"], "ann@example.com");
    EXPECT_EQ(QString::fromStdString(v["avatar"].get<std::string>()), avatar);
    // Looks through every form field of every request the server received, not just the
    // registration, for the password as it was typed.
    for (const auto& r : server->requests())
        for (const auto& [name, value] : r.form) EXPECT_FALSE(value.contains(QStringLiteral("123456"))) << name.toStdString();
    // No base-data load after a registration.
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/category/listv2")).empty());

    EXPECT_TRUE(AccountManager::isLogin());
    EXPECT_EQ(AccountManager::userId(), QStringLiteral("u77"));
    // The address is remembered in its trimmed form along with the login.
    EXPECT_EQ(KV::getSysString(QStringLiteral("login_account")), QStringLiteral("ann@example.com"));
    EXPECT_EQ(KV::getSysInt(QStringLiteral("login_platform")), 6);
    EXPECT_EQ(current(), window->home());
}

TEST_F(RegisterPagesTest, AFailedRegistrationKeepsTheFormForAnotherTry) {
    server->replyJson(QStringLiteral("/account/register"), Json{{"ec", 500}, {"em", "busy"}});
    openLogin();
    click("loginRegister");
    passVerification(QStringLiteral("ann@example.com"));
    auto* info = qobject_cast<RegisterInfoPage*>(current());
    ASSERT_NE(info, nullptr);
    type("registerNickname", QStringLiteral("Ann"));
    type("registerPassword", QStringLiteral("123456"));
    // Must come before the click: with the reply held back, the page stays busy long enough to be
    // tapped a second time.
    server->holdReplies(QStringLiteral("/account/register"));
    click("registerDone");
    EXPECT_TRUE(info->isBusy());
    click("registerDone");
    // Waits until the request has really reached the server, so that there is a held reply to
    // release.
    waitFor([&] { return server->heldCount() == 1; });
    server->releaseHeld();
    waitFor([&] { return !info->isBusy(); });
    // Counted after the page is no longer busy, when a request from the second tap would have had
    // time to show up.
    EXPECT_EQ(server->requestsTo(QStringLiteral("/account/register")).size(), 1u) << "taps while busy are ignored";
    EXPECT_EQ(current(), info);
    EXPECT_FALSE(AccountManager::isLogin());
}

// A field's message goes as soon as what is typed passes its check, on each
// of the three screens; the other field's message stays until then.
TEST_F(RegisterPagesTest, AFieldsMessageGoesOnceTheFieldIsFilled) {
    openLogin();
    click("loginRegister");
    type("verifyAccount", QStringLiteral("ann@example.com"));
    click("verifyGetCode");
    waitFor([&] { return child("verifyNext")->isVisible(); });
    // The account is emptied after the code came, since the next button shows only from then on;
    // with the code field empty too, both messages appear.
    type("verifyAccount", QString());
    click("verifyNext");
    auto* accountError = child<QLabel>("verifyAccountError");
    auto* codeError = child<QLabel>("verifyCodeError");
    ASSERT_TRUE(accountError->isVisible() && codeError->isVisible());
    EXPECT_EQ(accountError->text(), QStringLiteral("邮箱不能为空"));
    // Keys go straight to the field, because type() would clear it first. A single letter is
    // enough to remove this message, although it is not yet an address.
    QTest::keyClicks(child("verifyAccount"), QStringLiteral("a"));
    EXPECT_FALSE(accountError->isVisible());
    EXPECT_TRUE(codeError->isVisible()) << "the other field's message stays";
    type("verifyAccount", QString());
    EXPECT_FALSE(accountError->isVisible()) << "emptied again, it says nothing until the next try";
    QTest::keyClicks(child("verifyCode"), QStringLiteral("2"));
    EXPECT_FALSE(codeError->isVisible());

    // The steps above left the account empty and a lone 2 in the code field, so both are typed
    // anew to get to the next screen.
    type("verifyAccount", QStringLiteral("ann@example.com"));
    type("verifyCode", QStringLiteral("2468"));
    click("verifyNext");
    ASSERT_NE(qobject_cast<RegisterInfoPage*>(current()), nullptr);
    click("registerDone");
    auto* nameError = child<QLabel>("registerNicknameError");
    auto* passwordError = child<QLabel>("registerPasswordError");
    ASSERT_TRUE(nameError->isVisible() && passwordError->isVisible());
    QTest::keyClicks(child("registerNickname"), QStringLiteral(" "));
    EXPECT_TRUE(nameError->isVisible()) << "a blank is no name";
    QTest::keyClicks(child("registerNickname"), QStringLiteral("A"));
    EXPECT_FALSE(nameError->isVisible());
    EXPECT_TRUE(passwordError->isVisible());
    // Five characters, then one more added to them without clearing: 12345 keeps the message and
    // 123456 removes it, so six is the least length accepted.
    QTest::keyClicks(child("registerPassword"), QStringLiteral("12345"));
    EXPECT_TRUE(passwordError->isVisible()) << "five characters are still too few";
    QTest::keyClicks(child("registerPassword"), QStringLiteral("6"));
    EXPECT_FALSE(passwordError->isVisible());
    // The only click on the done button came while both fields were empty, and that must not reach
    // the server.
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/account/register")).empty());
}

TEST_F(RegisterPagesTest, ResetFromTheLoginScreenReturnsToIt) {
    server->replyJson(QStringLiteral("/account/setpwd"), Json{{"ec", 200}, {"data", Json::object()}});
    auto* login = openLogin();
    // Unlike in registration, the login field is filled beforehand; the verification screen takes
    // the account over with the blanks cut off.
    login->findChild<QLineEdit*>(QStringLiteral("loginAccount"))->setText(QStringLiteral("  ann@example.com "));
    click("loginForgetPwd");
    auto* verify = qobject_cast<RegisterVerifyPage*>(current());
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify->mode(), 1);
    EXPECT_EQ(child<QLineEdit>("verifyAccount")->text(), QStringLiteral("ann@example.com"));
    passVerification(QStringLiteral("ann@example.com"));
    EXPECT_EQ(server->requestsTo(kPagesCodePath).front().field(QStringLiteral("t")), QStringLiteral("2"));
    auto* setPwd = qobject_cast<SetPwdPage*>(current());
    ASSERT_NE(setPwd, nullptr);
    EXPECT_EQ(setPwd->mode(), 1);
    // Twenty-five characters are typed to hit the limit. The short password below replaces them,
    // as type() clears the field first.
    type("setPwdPassword", QString(25, QLatin1Char('7')));
    EXPECT_EQ(child<QLineEdit>("setPwdPassword")->text().size(), 20) << "the field holds 20 characters";
    type("setPwdPassword", QStringLiteral("12345"));
    click("setPwdNext");
    EXPECT_EQ(child<QLabel>("setPwdPasswordError")->text(), S::of().input_password_too_short());
    type("setPwdPassword", QStringLiteral("654321"));
    click("setPwdNext");
    waitFor([&] { return current() == login; });
    EXPECT_EQ(current(), login);
    // Home and login remain; the verification and new password screens are both gone, and the user
    // still has to log in.
    EXPECT_EQ(window->navigator()->depth(), 2);
    const auto sent = server->requestsTo(QStringLiteral("/account/setpwd"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field(QStringLiteral("pwd")), QStringLiteral("c33367701511b4f6020ec61ded352059"));
    EXPECT_FALSE(AccountManager::isLogin());
}

TEST_F(RegisterPagesTest, BindingWithoutALoginAccountGoesThroughTheNewPasswordInPlace) {
    // Binding acts on a user who is already logged in. This one has no e-mail, so the address
    // checked at the end can only come from the binding.
    ASSERT_TRUE(AccountManager::onPreLogin(User::fromJson(Json{{"id", "u42"}, {"name", "Ann"}}), QStringLiteral("tok")));
    server->replyJson(QStringLiteral("/account/bindaccount"),
                      Json{{"ec", 200}, {"data", {{"user", {{"id", "u42"}, {"email", "ann@example.com"}}}}}});
    window = std::make_unique<KitWindow>(QSize(800, 900));
    gotoPage(window->home(), new RegisterVerifyPage(3));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<RegisterVerifyPage*>(current()) != nullptr; }));
    // "@" first is no e-mail address.
    type("verifyAccount", QStringLiteral("@abc.com"));
    click("verifyGetCode");
    pumpEvents(20);  // a short look for a request
    // The address is refused on the page itself: the toast appears and the server sees no request
    // for a code.
    EXPECT_TRUE(toasts.texts().contains(S::of().email_is_wrong()));
    EXPECT_TRUE(server->requestsTo(kPagesCodePath).empty());

    passVerification(QStringLiteral("ann@example.com"));
    EXPECT_EQ(server->requestsTo(kPagesCodePath).front().field(QStringLiteral("t")), QStringLiteral("3"));
    auto* setPwd = qobject_cast<SetPwdPage*>(current());
    ASSERT_NE(setPwd, nullptr);
    EXPECT_EQ(setPwd->mode(), 2);
    // Home plus the password screen make 2; had the verification screen stayed below it, the depth
    // would be 3.
    EXPECT_EQ(window->navigator()->depth(), 2) << "the verification screen made way";
    type("setPwdPassword", QStringLiteral("123456"));
    click("setPwdNext");
    waitFor([&] { return window->navigator()->depth() == 1; });
    const auto bind = server->requestsTo(QStringLiteral("/account/bindaccount"));
    ASSERT_EQ(bind.size(), 1u);
    EXPECT_EQ(bind[0].field(QStringLiteral("pwd")), QStringLiteral("e10adc3949ba59abbe56e057f20f883e"));
    EXPECT_EQ(AccountManager::user()->email, QStringLiteral("ann@example.com"));
}

// The account field's messages name what its label asks for: an e-mail
// address to register or bind, either kind of account to find a password.
TEST_F(RegisterPagesTest, TheAccountFieldsMessagesSayWhatItsLabelAsksFor) {
    // For each mode: the label beside the account field, the message under it when it is left
    // empty, and the toast when a code is asked for without an account.
    const struct {
        int mode;
        QString label, blank, toast;
    } cases[] = {
        {verify_mode::kRegister, QStringLiteral("邮箱"), QStringLiteral("邮箱不能为空"), QStringLiteral("请输入邮箱")},
        {verify_mode::kResetPassword, QStringLiteral("手机号码 或 邮箱"), QStringLiteral("账号不能为空"),
         QStringLiteral("请输入账号")},
        {verify_mode::kBindEmail, QStringLiteral("邮箱"), QStringLiteral("邮箱不能为空"), QStringLiteral("请输入邮箱")},
    };
    window = std::make_unique<KitWindow>(QSize(800, 900));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The toasts are compared as a whole list below, so those of the previous case must go
        // first.
        toasts.clear();
        auto* page = new RegisterVerifyPage(c.mode);
        gotoPage(window->home(), page);
        ASSERT_TRUE(waitUntil([&] { return current() == page; }));
        QWidget* field = child("verifyAccount");
        // Only visible labels count, so the field's still hidden error label stays out and exactly
        // one text is expected.
        QStringList labels;
        for (auto* label : field->parentWidget()->findChildren<QLabel*>())
            if (label->isVisible()) labels << label->text();
        EXPECT_EQ(labels, QStringList{c.label});
        click("verifyGetCode");
        EXPECT_EQ(toasts.texts(), QStringList{c.toast});
        // Enter in the code field tries the next step.
        QTest::keyClick(child("verifyCode"), Qt::Key_Return);
        // No code has come in this case, yet Enter runs the same check as the next button and the
        // empty account gets its message.
        EXPECT_EQ(child<QLabel>("verifyAccountError")->text(), c.blank);
        // All cases share one window, so each page is taken off again and waited for before the
        // next is opened.
        window->navigator()->removePage(page);
        ASSERT_TRUE(waitUntil([&] { return current() != page; }));
    }
}

TEST_F(RegisterPagesTest, TheHelpLinkShowsTheTipsDialog) {
    openLogin();
    click("loginRegister");
    click("verifyCannotGetCode");
    // The dialog lives in the window's overlay and not in the current page, so child() would not
    // find it.
    ASSERT_EQ(window->overlay()->routeCount(), 1);
    QStringList texts;
    for (auto* label : window->overlay()->findChildren<QLabel*>())
        if (label->isVisible()) texts << label->text();
    EXPECT_TRUE(texts.contains(S::of().common_tips()));
}

TEST_F(RegisterPagesTest, ScreensInBothLooksAndEverySize) {
    // Every drawing is in the picture cache, so the avatar shows.
    QImage drawing(160, 160, QImage::Format_ARGB32);
    drawing.fill(QColor(0xF2, 0xB8, 0x4B));
    QByteArray png;
    // The buffer writes into png, which afterwards holds the encoded picture to be stored.
    QBuffer buffer(&png);
    ASSERT_TRUE(drawing.save(&buffer, "PNG"));
    // The page picks its avatar at random, so the same picture is stored under every address in
    // the range, both ends included.
    for (int n = RandomAvatarGenerator::kFirstAvatar; n <= RandomAvatarGenerator::kLastAvatar; ++n)
        ASSERT_TRUE(ImageCache::instance().put(RandomAvatarGenerator::randomAvatarAt(n), png));
    for (const char* look : {"white", "dblack"}) {
        // Chosen before the window is built, so the pages are created in the look being tested.
        ThemeManager::instance().choose(QString::fromLatin1(look));
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            openLogin(size);
            click("loginRegister");
            type("verifyAccount", QStringLiteral("ann@example.com"));
            click("verifyGetCode");
            waitFor([&] { return child("verifyNext")->isVisible(); });
            const QString suffix = QStringLiteral("%1_%2x%3").arg(QString::fromLatin1(look)).arg(size.width()).arg(size.height());
            // Run once for each screen on the page then current. It waits for the layout, keeps a
            // picture named like verify_white_1200x700, looks for texts with too little contrast
            // in it, and then checks the named widgets. A failed ASSERT inside ends only this
            // call, and the remaining screens are still checked.
            const auto check = [&](const QString& name, const std::vector<const char*>& parts) {
                EXPECT_TRUE(waitForLayout());
                const QImage picture = screen_check::shot(window->window());
                screen_check::keep(picture, QStringLiteral("register"), name + QLatin1Char('_') + suffix);
                const QStringList faults = screen_check::lowContrastTexts(window->window(), picture);
                EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << suffix.toStdString() << ": "
                                              << faults.join(QStringLiteral("; ")).toStdString();
                for (const char* part : parts) {
                    QWidget* w = child(part);
                    ASSERT_NE(w, nullptr) << part;
                    // The widget's corner is moved into window coordinates, so that its whole
                    // rectangle can be compared with the window's; a part cut off at any edge
                    // fails.
                    const QRect box(w->mapTo(window->window(), QPoint(0, 0)), w->size());
                    EXPECT_TRUE(window->window()->rect().contains(box)) << part << " " << suffix.toStdString();
                }
            };
            check(QStringLiteral("verify"), {"verifyGetCode", "verifyNext"});
            type("verifyCode", QStringLiteral("2468"));
            click("verifyNext");
            check(QStringLiteral("info"), {"avatarPicture", "avatarRefresh", "registerDone"});
            // Opened directly with the mode the reset flow uses, as only its looks matter here and
            // no password is sent.
            gotoPage(window->home(), new SetPwdPage(1, QStringLiteral("ann@example.com"), QStringLiteral("2468")));
            check(QStringLiteral("setpwd"), {"setPwdPassword", "setPwdNext"});
        }
    }
    // The theme manager is shared by the whole program, so the look is set back for the tests that
    // follow.
    ThemeManager::instance().choose(QStringLiteral("white"));
}

}  // namespace
