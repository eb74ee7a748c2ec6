// The login screen against the fake server, used as a user would: typing
// into the fields and clicking its buttons; the after-login sequence with
// its requests, stores and announcement; the sign-in buttons' desktop hint.
#include "login_fixture.h"

#include "core/EventBus.h"
#include "core/KV.h"
#include "database/CategoryDao.h"
#include "generated/l10n.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/auth/RegisterPages.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginRoutes.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/buttons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// A kit that has every service and records what it is asked.
class RecordingSignInKit : public SignInKit {
public:
    bool registerApp(SignInService) override { return true; }
    bool isInstalled(SignInService) const override { return true; }
    // Would succeed if called, so the counter shows whether a button went to the kit. The listener
    // is dropped in addListener, so no sign-in result ever arrives through this class.
    bool authorize(SignInService, const QString&, const QString&) override {
        ++authorizations;
        return true;
    }
    int addListener(Listener) override { return 1; }
    void removeListener(int) override {}
    int authorizations = 0;
};

// Belongs to user u42 and the default book, matching the user of the scripted login, so that a
// stored category can be found again by that user and book.
Category loginCategory(qint64 id, const char* name, qint64 type) {
    Category c(QString::fromUtf8(name), type);
    c.id = id;
    c.sort = 1;
    c.bookId = BookManager::DEFAULT_BOOK_ID;
    c.userid = QStringLiteral("u42");
    return c;
}

// Searches the whole tree below root, and leaves out hidden labels because only text a user could
// read should count.
QStringList overlayTexts(QWidget* root) {
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>())
        if (label->isVisible()) texts << label->text();
    return texts;
}

class LoginPageTest : public LoginServerTest {
protected:
    // The base has to run first, since it creates the server. The two answers set here take the
    // place of its plainer ones: the login now carries a switch for thousands, and the category
    // list has one entry of each type.
    void SetUp() override {
        LoginServerTest::SetUp();
        // Puts the routes back to their defaults, so a change made by another test cannot redirect
        // this screen.
        LoginRoutes::instance() = LoginRoutes::defaults();
        // The pointer form of any_cast yields null for another payload type, so such an event is
        // skipped instead of throwing.
        changes = EventBus::makeHandler([this](const EventPayload& p) {
            if (const auto* b = std::any_cast<bool>(&p)) loginChanges.push_back(*b);
        });
        EventBus::eventBus().addListener(QStringLiteral("account.change"), changes);
        server->replyJson(QStringLiteral("/account/login"),
                          Json{{"ec", 200},
                               {"data",
                                {{"user", {{"id", "u42"}, {"name", "Ann"}}},
                                 {"token", "tok-a"},
                                 {"userconfigs", {{"thousands", 1}}}}}});
        server->replyJson(QStringLiteral("/category/listv2"),
                          categoryListAnswer({loginCategory(501, "餐饮", 0), loginCategory(601, "工资", 1)}));
    }
    void TearDown() override {
        // The handler captures this, so it has to leave the bus before the fixture is destroyed.
        // The window goes next, while the server and managers its page works with are still there.
        EventBus::eventBus().removeListener(QStringLiteral("account.change"), changes);
        window.reset();
        LoginServerTest::TearDown();
    }

    // Puts the login screen on top of a home page, so a navigator depth of 2 means it is open and
    // 1 means it has closed. Each call replaces the window. A successful login can delete the
    // page, so tests that look at it afterwards hold the result in a QPointer.
    LoginPage* open(QSize size = QSize(1200, 700)) {
        window = std::make_unique<KitWindow>(size);
        auto* page = new LoginPage();
        gotoPage(window->home(), page);
        (void)waitUntil([&] { return window->navigator()->currentPage() == page; });
        EXPECT_TRUE(waitForLayout());
        return page;
    }
    // Returns null when no child has that name and type; the helpers below use the result
    // unchecked, so they need a field that exists.
    template <typename T = QWidget>
    T* child(QWidget* page, const char* name) {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    // Clears the field and then sends real key presses, so length limits and change signals behave
    // as they do for a user. An empty text only clears.
    void type(QWidget* page, const char* field, const QString& text) {
        auto* edit = child<QLineEdit>(page, field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void clickLogin(QWidget* page) {
        QTest::mouseClick(child(page, "loginStart"), Qt::LeftButton);
    }
    // Waits until the screen is gone or no longer busy, and every request
    // it led to has been answered.
    void settle(QPointer<LoginPage> page) {
        // The null check comes first because a login that succeeds takes the page with it. The
        // screen can finish while requests are still running, hence the second wait; without it
        // the server's list could be read too early.
        EXPECT_TRUE(waitUntil([&] { return !page || !page->isBusy(); }));
        EXPECT_TRUE(waitForRequests());
    }
    // Keeps the order in the server's list, which lets a test compare the sequence of requests and
    // not just which ones were sent.
    std::vector<QString> paths() const {
        std::vector<QString> out;
        for (const auto& r : server->requests()) out.push_back(r.path);
        return out;
    }

    std::unique_ptr<KitWindow> window;
    EventHandler changes;
    // The bool payloads of account.change in order of arrival; an empty list means no login or
    // logout was announced.
    std::vector<bool> loginChanges;
};

TEST_F(LoginPageTest, PasswordLoginRunsTheAfterLoginSequenceAndCloses) {
    QPointer<LoginPage> page = open();
    // Account and password are typed with spaces around them; the request below must carry the
    // account without them.
    type(page, "loginAccount", QStringLiteral("  ann@example.com "));
    type(page, "loginPassword", QStringLiteral(" 123456 "));
    clickLogin(page);
    // Checked straight after the click with no event loop in between: the screen must turn busy at
    // once, which is also what keeps settle from returning before the login has begun.
    EXPECT_TRUE(page->isBusy());
    EXPECT_TRUE(child<ProcessButton>(page, "loginStart")->isLoading());
    settle(page);

    // The exact list fixes both the order and the number of requests; an extra or repeated one
    // fails as well.
    EXPECT_EQ(paths(), (std::vector<QString>{"/account/login", "/category/listv2", "/client/init", "/book/list"}));
    const auto login = server->requestsTo(QStringLiteral("/account/login")).front();
    EXPECT_EQ(login.field(QStringLiteral("v")), QStringLiteral("ann@example.com"));
    EXPECT_EQ(login.field(QStringLiteral("pwd")), QStringLiteral("e10adc3949ba59abbe56e057f20f883e"));
    // Goes through each form field and not just pwd, so the typed password turning up under
    // another name is noticed too.
    for (const auto& [name, value] : login.form)
        EXPECT_FALSE(value.contains(QStringLiteral("123456"))) << "the password left the device in " << name.toStdString();
    const auto categories = server->requestsTo(QStringLiteral("/category/listv2")).front();
    EXPECT_EQ(categories.field(QStringLiteral("uid")), QStringLiteral("u42"));
    EXPECT_EQ(categories.field(QStringLiteral("bookid")), QStringLiteral("-1"));
    EXPECT_FALSE(categories.hasField(QStringLiteral("t")));
    EXPECT_EQ(server->requestsTo(QStringLiteral("/book/list")).front().field(QStringLiteral("t")), QStringLiteral("1"));

    EXPECT_EQ(loginChanges, std::vector<bool>{true});
    EXPECT_TRUE(AccountManager::isLogin());
    EXPECT_EQ(KV::getSysString(QStringLiteral("u_actok_u42")), QStringLiteral("tok-a"));
    EXPECT_EQ(KV::getSysString(QStringLiteral("login_account")), QStringLiteral("ann@example.com"));
    EXPECT_EQ(KV::getSysInt(QStringLiteral("login_platform")), 6);
    EXPECT_TRUE(UserApiConfigs::isThousandsEnabled()) << "the answer's switches are mirrored";
    // One of the two scripted categories has type 1, so a result of 1 shows that the list was
    // stored under this user and that the type is kept.
    EXPECT_EQ(CategoryDao().getListByType(QStringLiteral("u42"), BookManager::DEFAULT_BOOK_ID, 1).size(), 1);
    EXPECT_EQ(window->navigator()->depth(), 1) << "the screen closed on the announcement";
    EXPECT_TRUE(page.isNull() || !page->isVisible());

    // The next login screen starts with the account; a fresh client
    // configuration is not asked for again.
    AccountManager::onLogout();
    // Forgets the first login's requests, so that paths() below lists the second one alone.
    server->clearRequests();
    page = open();
    EXPECT_EQ(child<QLineEdit>(page, "loginAccount")->text(), QStringLiteral("ann@example.com"));
    type(page, "loginAccount", QStringLiteral("13800000000"));
    type(page, "loginPassword", QStringLiteral("123456"));
    clickLogin(page);
    settle(page);
    EXPECT_EQ(paths(), (std::vector<QString>{"/account/login", "/category/listv2", "/book/list"}));
    EXPECT_EQ(KV::getSysInt(QStringLiteral("login_platform")), 2);
}

TEST_F(LoginPageTest, ChecksStopALoginBeforeAnyRequest) {
    struct Case {
        const char* account;
        QString password;
        QString accountError;
        QString passwordError;
    };
    const S s = S::of();
    // Spaces do not count: "   " is an empty account, and "  12345  " has 9 characters but only 5
    // after trimming, one below the minimum of 6. The last case fails both checks, and both
    // messages must show together instead of one after the other.
    const std::vector<Case> cases = {
        {"", QStringLiteral("123456"), QStringLiteral("账号不能为空"), QString()},
        {"   ", QStringLiteral("123456"), QStringLiteral("账号不能为空"), QString()},
        {"ann@example.com", QStringLiteral("12345"), QString(), s.input_password_too_short()},
        {"ann@example.com", QStringLiteral("  12345  "), QString(), s.input_password_too_short()},
        {"", QStringLiteral(""), QStringLiteral("账号不能为空"), s.input_password_too_short()},
    };
    auto* page = open();
    for (const Case& c : cases) {
        type(page, "loginAccount", QString::fromUtf8(c.account));
        type(page, "loginPassword", c.password);
        clickLogin(page);
        auto* accountError = child<QLabel>(page, "loginAccountError");
        auto* passwordError = child<QLabel>(page, "loginPasswordError");
        ASSERT_NE(accountError, nullptr);
        ASSERT_NE(passwordError, nullptr);
        (void)waitUntil([&] {
            // A hidden label is read as an empty string, so one comparison covers both the right
            // text and no message. The wait matters because the labels may still show the case
            // before; its result is dropped, as the checks after it report the difference.
            return (accountError->isVisible() ? accountError->text() : QString()) == c.accountError &&
                   (passwordError->isVisible() ? passwordError->text() : QString()) == c.passwordError;
        });
        EXPECT_EQ(accountError->isVisible() ? accountError->text() : QString(), c.accountError) << c.account;
        EXPECT_EQ(passwordError->isVisible() ? passwordError->text() : QString(), c.passwordError) << c.account;
        // Focus is checked only where the account is at fault; the cases with just a short
        // password say nothing about it.
        if (!c.accountError.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), child(page, "loginAccount")) << "the account field takes the focus";
        }
        EXPECT_FALSE(page->isBusy());
    }
    EXPECT_TRUE(server->requests().empty());
    // Taken here because the last case leaves both messages on the screen.
    screen_check::keep(screen_check::shot(window->window()), QStringLiteral("login"), QStringLiteral("login_errors"));

    // Return in the account field moves on; the password field takes 20
    // characters at most; Return there starts the login.
    type(page, "loginAccount", QStringLiteral("ann"));
    QTest::keyClick(child(page, "loginAccount"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child(page, "loginPassword"));
    // 25 characters are typed and 20 remain. Those 20 pass the length check, and "ann" is enough
    // of an account since only an empty one is refused, so Return can start a login.
    type(page, "loginPassword", QString(25, QLatin1Char('x')));
    EXPECT_EQ(child<QLineEdit>(page, "loginPassword")->text().size(), 20);
    QTest::keyClick(child(page, "loginPassword"), Qt::Key_Return);
    settle(page);
    ASSERT_EQ(server->requestsTo(QStringLiteral("/account/login")).size(), 1u);
    EXPECT_EQ(loginChanges, std::vector<bool>{true});
}

// A field's message goes as soon as what is typed there passes its check,
// not only at the next press of the login button.
TEST_F(LoginPageTest, AFieldsMessageGoesOnceTheFieldIsFilled) {
    auto* page = open();
    // Both fields are empty at this point, so one press brings up both messages.
    clickLogin(page);
    auto* accountError = child<QLabel>(page, "loginAccountError");
    auto* passwordError = child<QLabel>(page, "loginPasswordError");
    ASSERT_TRUE(waitUntil([&] { return accountError->isVisible() && passwordError->isVisible(); }));
    QTest::keyClicks(child(page, "loginAccount"), QStringLiteral("a"));
    // No wait before this check: the message has to disappear within the handling of the key press
    // itself.
    EXPECT_FALSE(accountError->isVisible()) << "filled: " << accountError->text().toStdString();
    EXPECT_TRUE(passwordError->isVisible()) << "the other field's message stays";
    // The message follows the length rule and not merely whether the field is filled: it stays at
    // 5 characters and goes with the sixth.
    QTest::keyClicks(child(page, "loginPassword"), QStringLiteral("12345"));
    EXPECT_TRUE(passwordError->isVisible()) << "five characters are still too few";
    QTest::keyClicks(child(page, "loginPassword"), QStringLiteral("6"));
    EXPECT_FALSE(passwordError->isVisible());
    // Emptied again, the field says nothing until the next try.
    type(page, "loginAccount", QString());
    EXPECT_FALSE(accountError->isVisible());
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(LoginPageTest, FailedBaseDataLeavesTheUserLoggedOutAndTheScreenOpen) {
    // The login request itself still succeeds; the failure comes one step later, when a user and
    // token have already been received. The checks below make sure nothing of them remains.
    server->replyJson(QStringLiteral("/category/listv2"), Json{{"ec", 500}, {"em", "busy"}});
    QPointer<LoginPage> page = open();
    type(page, "loginAccount", QStringLiteral("ann@example.com"));
    type(page, "loginPassword", QStringLiteral("123456"));
    clickLogin(page);
    // A second click while the first login runs sends nothing more.
    clickLogin(page);
    settle(page);

    // Stops here if the screen has closed, since the lines after it use the page.
    ASSERT_FALSE(page.isNull());
    EXPECT_FALSE(page->isBusy());
    EXPECT_FALSE(child<ProcessButton>(page, "loginStart")->isLoading());
    EXPECT_EQ(window->navigator()->depth(), 2);
    EXPECT_EQ(server->requestsTo(QStringLiteral("/account/login")).size(), 1u);
    // The book list comes after the categories, so its absence shows that the sequence stopped at
    // the failed step.
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/book/list")).empty());
    EXPECT_TRUE(loginChanges.empty());
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_FALSE(AccountManager::token().has_value());
    // These keys must be absent altogether, not present with an empty value.
    EXPECT_FALSE(KV::getSysString(QStringLiteral("u_actok_u42")).has_value());
    EXPECT_FALSE(KV::getSysString(QStringLiteral("login_account")).has_value());
    EXPECT_FALSE(KV::getSysInt(QStringLiteral("login_platform")).has_value());

    // Refusals of the login itself and answers without data end the same way.
    for (const Json& answer : {Json{{"ec", 200}}, Json{{"ec", 201}, {"em", "密码错误"}},
                               Json{{"ec", 200}, {"data", {{"user", {{"id", "u42"}}}}}}}) {
        server->replyJson(QStringLiteral("/account/login"), answer);
        clickLogin(page);
        settle(page);
        ASSERT_FALSE(page.isNull()) << answer.dump();
        EXPECT_FALSE(page->isBusy()) << answer.dump();
        EXPECT_FALSE(AccountManager::isLogin()) << answer.dump();
    }
    EXPECT_TRUE(loginChanges.empty());
}

TEST_F(LoginPageTest, LoginElsewhereClosesTheScreenALogoutDoesNot) {
    QPointer<LoginPage> page = open();
    // The payload false stands for a logout, and the screen must ignore it; closing is tied to
    // true.
    EventBus::eventBus().sendEvent(QStringLiteral("account.change"), false);
    pumpEvents(20);  // a short look: the screen stays
    EXPECT_EQ(window->navigator()->depth(), 2);
    User u;
    u.id = QStringLiteral("u7");
    // Runs the two login steps directly on AccountManager, without the screen. The page did not
    // start this login and can only learn of it through the announcement.
    ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("t")));
    runTask(AccountManager::afterLogin());
    (void)waitUntil([&] { return window->navigator()->depth() == 1; });
    EXPECT_EQ(window->navigator()->depth(), 1);
}

TEST_F(LoginPageTest, ResetAndRegistrationOpenTheVerificationScreen) {
    auto* page = open();
    // The spaces check that the account is trimmed on its way to the reset screen as well.
    type(page, "loginAccount", QStringLiteral("  ann@example.com  "));
    QTest::mouseClick(child(page, "loginForgetPwd"), Qt::LeftButton);
    (void)waitUntil([&] { return qobject_cast<RegisterVerifyPage*>(window->navigator()->currentPage()); });
    auto* reset = qobject_cast<RegisterVerifyPage*>(window->navigator()->currentPage());
    ASSERT_NE(reset, nullptr);
    // Mode 1 is the password reset and mode 0 the registration. Only the reset takes the account
    // along; the registration starts empty although the login field still holds the address.
    EXPECT_EQ(reset->mode(), 1);
    EXPECT_EQ(child<QLineEdit>(reset, "verifyAccount")->text(), QStringLiteral("ann@example.com"));
    window->navigator()->pop();
    // Going back must show the same page object, and it has to be on top before its next button
    // can be clicked.
    ASSERT_TRUE(waitUntil([&] { return window->navigator()->currentPage() == page; }));
    QTest::mouseClick(child(page, "loginRegister"), Qt::LeftButton);
    (void)waitUntil([&] { return qobject_cast<RegisterVerifyPage*>(window->navigator()->currentPage()); });
    auto* registration = qobject_cast<RegisterVerifyPage*>(window->navigator()->currentPage());
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->mode(), 0);
    EXPECT_TRUE(child<QLineEdit>(registration, "verifyAccount")->text().isEmpty());
}

TEST_F(LoginPageTest, SignInButtonsShowTheDesktopHintAndAskNoKit) {
    auto kit = std::make_shared<RecordingSignInKit>();
    // Installed before the page is built, so a page that asked the kit while setting itself up
    // would find this one too.
    SignInKit::install(kit);
    auto* page = open();
    EXPECT_EQ(child(page, "loginApple"), nullptr) << "no Apple button off Apple's systems";
    for (const char* name : {"loginWeiXin", "loginQQ", "loginWeiBo"}) {
        QWidget* button = child(page, name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        (void)waitUntil([&] { return window->overlay()->routeCount() == 1; });
        // One route is one open dialog. Each round closes its own and waits for 0, otherwise the
        // next button's count would include the dialog before it.
        ASSERT_EQ(window->overlay()->routeCount(), 1) << name;
        const QStringList texts = overlayTexts(window->overlay());
        EXPECT_TRUE(texts.contains(S::of().login_by_third_hint_for_pc())) << name;
        EXPECT_TRUE(texts.contains(S::of().common_tips())) << name;
        // Hidden buttons are left out, so a cancel button that exists but is not shown would not
        // fail the count.
        QList<QPushButton*> shown;
        for (auto* b : window->overlay()->findChildren<QPushButton*>())
            if (b->isVisible()) shown << b;
        ASSERT_EQ(shown.size(), 1) << "one button, no cancel";
        QPushButton* ok = shown.front();
        EXPECT_EQ(ok->text(), S::of().common_i_see());
        QTest::mouseClick(ok, Qt::LeftButton);
        (void)waitUntil([&] { return window->overlay()->routeCount() == 0; });
        EXPECT_EQ(window->overlay()->routeCount(), 0) << name;
    }
    // The kit reports each service as installed and willing, so a count of 0 shows the buttons
    // stop at the hint by choice and not for lack of a service.
    EXPECT_EQ(kit->authorizations, 0);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(LoginPageTest, ScreenshotsInBothLooks) {
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        // Three shapes in two looks make six pictures: wide, tall, and a narrow one that still has
        // room for the long greeting.
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            auto* page = open(size);
            EXPECT_TRUE(waitForLayout());
            // Gives for example login_white_1200x700, so no picture overwrites another.
            const QString name =
                QStringLiteral("login_%1_%2x%3").arg(QString::fromLatin1(look)).arg(size.width()).arg(size.height());
            const QImage picture = screen_check::shot(window->window());
            screen_check::keep(picture, QStringLiteral("login"), name);
            // Works on the picture just taken, so window and picture must show the same state;
            // nothing may change the screen between the two calls.
            const QStringList faults = screen_check::lowContrastTexts(window->window(), picture);
            EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ": " << faults.join(QStringLiteral("; ")).toStdString();
            // Everything fits: the login button and the sign-in row are on screen.
            for (const char* part : {"loginStart", "loginQQ", "loginWeiBo", "loginWeiXin"}) {
                QWidget* w = child(page, part);
                // mapTo turns the widget's own corner into window coordinates, and contains wants
                // the whole box inside, so a button cut off at the edge fails.
                const QRect box(w->mapTo(window->window(), QPoint(0, 0)), w->size());
                EXPECT_TRUE(window->window()->rect().contains(box)) << part << " at " << name.toStdString();
            }
            // The greeting takes two lines except on a small phone.
            int lines = 0;
            // The labels of the long greeting share one name, and each visible one adds 1; the sum
            // must be 2 while the small greeting stays hidden.
            for (auto* label : page->findChildren<QLabel*>(QStringLiteral("loginGreeting"))) lines += label->isVisible();
            EXPECT_EQ(lines, 2) << name.toStdString();
            EXPECT_FALSE(child(page, "loginGreetingSmall")->isVisible()) << name.toStdString();
        }
    }
    // The theme is shared by the whole program, so the loop's last choice, "dblack", would
    // otherwise stay for the tests that follow.
    ThemeManager::instance().choose(QStringLiteral("white"));
    // A small phone greets in one line.
    auto* page = open(QSize(360, 700));
    EXPECT_TRUE(waitForLayout());
    // At 360 wide the greetings swap places: the small one shows and each line of the long one is
    // hidden, while 450 wide still had the long form.
    EXPECT_TRUE(child(page, "loginGreetingSmall")->isVisible());
    for (auto* label : page->findChildren<QLabel*>(QStringLiteral("loginGreeting"))) EXPECT_FALSE(label->isVisible());
}

}  // namespace
