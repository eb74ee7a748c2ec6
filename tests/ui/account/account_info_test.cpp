// The account information screen against the fake server, used as a user
// would: which rows a user gets, the nickname dialog, the avatar written on
// leaving, unbinding, logout and the way to deletion; and the home entry
// that opens it.
#include "account_fixture.h"

#include "generated/l10n.h"
#include "support/FullDisk.h"
#include "support/ScreenCheck.h"
#include "ui/theme/ThemeManager.h"
#include "ui/account/AccountInfoPage.h"
#include "ui/account/AvatarChangeWidget.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/account/LoginRecordManagePage.h"
#include "ui/auth/RegisterPages.h"
#include "ui/auth/RegisterPresenter.h"
#include "ui/home/MainLeftSide.h"
#include "ui/widget/OptionRows.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace {

// A null phone or e-mail leaves the key out, while "" adds it with an empty value; the two are
// different inputs for User::fromJson. The time, 1700049600, is noon UTC on 15 November 2023, so
// the register date reads 2023-11-15 in time zones from UTC-12 to just below UTC+12.
Json userJson(int platform, const char* phone = nullptr, const char* email = nullptr) {
    Json u{{"id", "u42"}, {"name", "Ann"}, {"platform", platform}, {"time", 1700049600},
           {"avatar", "https://img.example/a.png"}};
    if (phone) u["phone"] = phone;
    if (email) u["email"] = email;
    return u;
}

class AccountInfoTest : public AccountScreenTest {
protected:
    // Waits for the content because the page first shows a placeholder; looking for a row before
    // that could find nothing and be mistaken for a row the user does not get.
    AccountInfoPage* open(QSize size = QSize(1200, 700)) {
        auto* page = push(new AccountInfoPage(), size);
        waitFor([page] { return page->isContentReady(); });
        return page;
    }
    // The top page once it is a T; null when it does not become one.
    template <typename T>
    T* topPageAs() const {
        (void)waitUntil([&] { return qobject_cast<T*>(window->navigator()->currentPage()) != nullptr; });
        // Casts again after the wait, since the wait may have run out with another page on top.
        return qobject_cast<T*>(window->navigator()->currentPage());
    }
    // Null when the page has no such row, which is how the tests check that a row is absent.
    static QWidget* row(QWidget* page, const char* name) {
        return page->findChild<QWidget*>(QStringLiteral("accountInfoRow.") + QString::fromLatin1(name));
    }
    static QString text(QWidget* page, const char* name) {
        auto* label = page->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Renames through the dialog as a user would. The parameter shown is the name the field must
    // be filled with beforehand: "Ann" at first, but "Bob" once a rename to Bob has gone through.
    // The dialog has to be up right after the tap, as nothing here waits for it.
    void setName(QWidget* page, const QString& name, const QString& shown = QStringLiteral("Ann")) {
        tap(row(page, "nickname"));
        ASSERT_NE(topRoute(), nullptr);
        auto* field = topRoute()->findChild<QLineEdit*>(QStringLiteral("dialogField"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), shown);
        field->setText(name);
        confirmDialog();
    }
    // Takes the page off its navigator, which is the moment a picked avatar gets written. The
    // caller should not use the page pointer afterwards.
    void close(QWidget* page) {
        Navigator::of(page)->removePage(page);
        // A short look for what the closing sends (nothing, unless an
        // avatar was picked).
        pumpEvents(20);
    }
};

// Needs neither window nor server: the row choice is worked out from the user and the WeChat flag
// alone. For platform 2 with a phone and WeChat installed, the phone row is left out because it is
// the login itself, while the e-mail and WeChat rows stay. For platform 7 the WeChat row is left
// out although WeChat is installed.
TEST(AccountInfoRowsTest, BindRowsFollowTheLoginKind) {
    const struct {
        int platform;
        const char* phone;
        bool weChatInstalled;
        bool phoneRow, emailRow, weChatRow;
    } cases[] = {
        {2, "13800000000", true, false, true, true},   // phone login: no phone row
        {6, "13800000000", false, true, false, false},  // e-mail login: no e-mail row
        {3, "13800000000", false, true, true, false},  // Weibo with a bound phone
        {5, nullptr, false, false, true, false},       // QQ without a phone
        {7, nullptr, true, false, true, false},        // WeChat login: no WeChat row
        {10, "", false, false, true, false},           // an empty number is none
    };
    for (const auto& c : cases) {
        // Passing the null phone through means the key is missing for platforms 5 and 7, whereas
        // platform 10 has the key with an empty number; both must give no phone row.
        Json u = userJson(c.platform, c.phone);
        const auto rows = AccountInfoPage::bindRowsFor(*User::fromJson(u), c.weChatInstalled);
        // The platform number is printed on failure, as it tells the cases apart.
        EXPECT_EQ(rows.phone, c.phoneRow) << c.platform;
        EXPECT_EQ(rows.email, c.emailRow) << c.platform;
        EXPECT_EQ(rows.weChat, c.weChatRow) << c.platform;
    }
}

TEST_F(AccountInfoTest, ShowsTheProfileRowsForEachLoginKindAndNeverWeChat) {
    // The kit claims that every service is installed, so a missing WeChat row cannot be put down
    // to WeChat not being there.
    auto kit = std::make_shared<CountingSignInKit>();
    SignInKit::install(kit);
    login(userJson(2, "13800000000", "ann@example.com"));
    // Uses push instead of open, because open would wait until the placeholder checked next has
    // gone.
    QPointer<AccountInfoPage> page = push(new AccountInfoPage());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("accountInfoPlaceholder"))->isVisible());
    waitFor([&] { return page->isContentReady(); });
    EXPECT_EQ(text(page, "accountInfoNickname"), QStringLiteral("Ann"));
    EXPECT_EQ(text(page, "accountInfoAccount"), QStringLiteral("13800000000"));
    EXPECT_EQ(text(page, "accountInfoRegisterDate"), QStringLiteral("2023-11-15"));
    // Platform 2 is the phone login: its number already stands in the account row.
    EXPECT_EQ(row(page, "phone"), nullptr);
    EXPECT_EQ(text(page, "accountInfoEmail"), QStringLiteral("ann@example.com"));
    EXPECT_NE(row(page, "loginRecords"), nullptr);
    EXPECT_EQ(text(page, "accountInfoLogoutText"), QStringLiteral("退出登录"));
    close(page);

    // Logs in over the previous user without a logout between. The old page is closed first, so
    // each page is built for one user only.
    login(userJson(6, "13800000000", "ann@example.com"));
    page = open();
    EXPECT_EQ(row(page, "email"), nullptr);
    EXPECT_EQ(text(page, "accountInfoPhone"), QStringLiteral("13800000000"));
    close(page);

    // No phone and no e-mail: the account row falls back to the name of the login service, and the
    // e-mail row says it is not bound.
    login(userJson(3));
    page = open();
    EXPECT_EQ(text(page, "accountInfoAccount"), QStringLiteral("微博"));
    EXPECT_EQ(text(page, "accountInfoEmail"), QStringLiteral("未绑定"));
    // No WeChat row on a desktop, and the kit is never touched.
    EXPECT_EQ(page->findChildren<VLListTile*>().size(), 6);
    // Even isInstalled counts as a call, so zero means the screen did not so much as ask whether
    // WeChat is there.
    EXPECT_EQ(kit->calls, 0);
    // Covers all three visits: opening the screen sends nothing, and neither does closing it with
    // no avatar picked.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(AccountInfoTest, NicknameChangeSendsTheTrimmedNameAndARefusalShowsTheOldOne) {
    // An e-mail login with the name Ann, which is what the first two dialogs must show.
    login(userJson(6, nullptr, "ann@example.com"));
    AccountInfoPage* page = open();

    setName(page, QStringLiteral("Ann"));  // unchanged: nothing is sent
    pumpEvents(20);                        // a short look for a request
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/user/update")).empty());

    // A trailing space is a change, and what is sent is the trimmed name.
    setName(page, QStringLiteral("Ann "));
    // Waits for the request and not for the name: "Ann " trims to "Ann", which the account already
    // holds, so the name could not show that anything had happened.
    waitFor([&] { return !server->requestsTo(QStringLiteral("/user/update")).empty(); });
    EXPECT_EQ(sentField(QStringLiteral("/user/update"), QStringLiteral("v")), QStringLiteral(R"({"name":"Ann"})"));
    // sentField expects exactly one request to the path, so the earlier one has to go before the
    // next rename.
    server->clearRequests();

    setName(page, QStringLiteral("  Bob "));
    // Here the name does change, from Ann to Bob, so the wait can end on the account itself; the
    // request has been answered by then.
    waitFor([&] { return AccountManager::user()->name == QStringLiteral("Bob"); });
    EXPECT_EQ(sentField(QStringLiteral("/user/update"), QStringLiteral("v")), QStringLiteral(R"({"name":"Bob"})"));
    EXPECT_EQ(sentField(QStringLiteral("/user/update"), QStringLiteral("uid")), QStringLiteral("u42"));
    EXPECT_EQ(text(page, "accountInfoNickname"), QStringLiteral("Bob"));
    // The new name must also be in the stored account data, not just in memory, or a restart would
    // bring Ann back.
    EXPECT_EQ(KV::getSysString(QStringLiteral("u_account_data")).value_or(QString()).contains(QStringLiteral("Bob")),
              true);

    // A refusal: the name the server keeps comes back on screen.
    server->clearRequests();
    // The "em" value is itself JSON packed in a string; its "msg" is the text the user is expected
    // to see as a toast.
    server->replyJson(QStringLiteral("/user/update"), Json{{"ec", 8888}, {"em", R"({"code":1,"msg":"名字不合适"})"}});
    // Holding the answer freezes the moment between sending and refusal, so that the name shown
    // meanwhile can be checked.
    server->holdReplies(QStringLiteral("/user/update"));
    setName(page, QStringLiteral("Carl"), QStringLiteral("Bob"));
    waitFor([&] { return server->heldCount() == 1; });
    EXPECT_EQ(text(page, "accountInfoNickname"), QStringLiteral("Carl"));  // shown while the request runs
    server->releaseHeld();
    // Once the refusal arrives the label must return from Carl to Bob without any further action
    // by the user.
    waitFor([&] { return text(page, "accountInfoNickname") == QStringLiteral("Bob"); });
    EXPECT_EQ(text(page, "accountInfoNickname"), QStringLiteral("Bob"));
    EXPECT_EQ(AccountManager::user()->name, QStringLiteral("Bob"));
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("名字不合适")));
    // One request only: the old name is put back locally and not by a second update to the server.
    EXPECT_EQ(server->requestsTo(QStringLiteral("/user/update")).size(), 1u);
    EXPECT_EQ(topRoute(), nullptr);  // the loading veil is gone
}

TEST_F(AccountInfoTest, ANewAvatarIsWrittenOnlyWhenTheScreenCloses) {
    login(userJson(6, nullptr, "ann@example.com"));
    AccountInfoPage* page = open();
    // close runs the event loop for a moment, so an unwanted write would have had time to reach
    // the server.
    close(page);  // nothing picked: nothing sent
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/user/update")).empty());

    page = open();
    auto* avatar = page->findChild<AvatarChangeWidget*>();
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(avatar->isFolded());
    // Draws a new avatar directly, since the control is still folded here.
    avatar->_refreshRandom();
    // Copied now, because the widget goes away with the page while the address is needed after
    // closing.
    const QString picked = *avatar->avatar();
    EXPECT_EQ(page->pendingAvatar(), picked);
    // Until the page closes the pick exists only as the pending avatar; several draws in one visit
    // therefore need no request each.
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/user/update")).empty());
    close(page);
    // Checked before waiting for the request: the account takes the new address on leaving,
    // without the test first seeing the request.
    EXPECT_EQ(AccountManager::user()->avatar, picked);
    waitFor([&] { return !server->requestsTo(QStringLiteral("/user/update")).empty(); });
    EXPECT_EQ(sentField(QStringLiteral("/user/update"), QStringLiteral("v")),
              QStringLiteral(R"({"avatar":")") + picked + QStringLiteral(R"("})"));
}

TEST_F(AccountInfoTest, AUserWithoutAnAvatarGetsTheDrawnOneOnLeaving) {
    Json u = userJson(2, "13800000000");
    // userJson puts an avatar into the user each time, so it has to be taken out again for this
    // case.
    u.erase("avatar");
    login(u);
    AccountInfoPage* page = open();
    // Pending straight after opening, with no tap: the control draws an address by itself when the
    // user has none, and the page treats that like a pick.
    ASSERT_TRUE(page->pendingAvatar());
    const QString drawn = *page->pendingAvatar();
    close(page);
    waitFor([&] { return !server->requestsTo(QStringLiteral("/user/update")).empty(); });
    EXPECT_EQ(sentField(QStringLiteral("/user/update"), QStringLiteral("v")),
              QStringLiteral(R"({"avatar":")") + drawn + QStringLiteral(R"("})"));
}

TEST_F(AccountInfoTest, LogoutEndsTheLoginEvenWhenTheRequestFailsAndKeepsTheRememberedAccount) {
    // The body stays the same in both rounds and only the HTTP status differs, so 500 stands for a
    // failed request. Both rounds have to end in the same logged-out state.
    for (const int status : {200, 500}) {
        SCOPED_TRACE(status);
        // Set again in each round, so that the check at the end of a round shows what that round's
        // logout left behind.
        KV::saveSysString(QStringLiteral("login_account"), QStringLiteral("ann@example.com"));
        login(userJson(6, nullptr, "ann@example.com"));
        // Removes the first round's logout request; with it still there sentField would count two.
        server->clearRequests();
        server->replyJson(QStringLiteral("/account/logout"), Json{{"ec", 200}}, status);
        QPointer<AccountInfoPage> page = open();
        // Gives the page a pending avatar. Without it, the check that nothing was written at the
        // end would prove nothing.
        page->findChild<AvatarChangeWidget*>()->_refreshRandom();
        tap(row(page, "logout"));
        EXPECT_EQ(dialogText("dialogMessage"), QStringLiteral("确定要退出登录吗？"));
        confirmDialog();
        waitFor([&] { return !AccountManager::isLogin(); });
        EXPECT_FALSE(AccountManager::isLogin());
        EXPECT_EQ(sentField(QStringLiteral("/account/logout"), QStringLiteral("uid")), QStringLiteral("u42"));
        // Exactly one event carrying false: a second notice of the same logout would make the list
        // longer and fail.
        EXPECT_EQ(loginChanges, std::vector<bool>{false});
        (void)waitUntil([&] { return window->navigator()->depth() == 1; });
        // The page may be destroyed, detached from the navigator or merely hidden at this point,
        // and any of these counts as closed.
        EXPECT_TRUE(page.isNull() || Navigator::of(page) == nullptr || !page->isVisible());
        EXPECT_EQ(window->navigator()->depth(), 1);
        EXPECT_EQ(KV::getSysString(QStringLiteral("login_account")), QStringLiteral("ann@example.com"));
        // Logged out: the picked avatar is not written.
        EXPECT_TRUE(server->requestsTo(QStringLiteral("/user/update")).empty());
        // With no window left, the next round's push builds a new one and starts from a fresh
        // navigator.
        window.reset();
    }
}

// A sign-out while the disk is full: the screen closes on the signed-out
// home and says the sign-out was not saved; it is written once the disk
// takes a write, so the next start is signed out.
TEST_F(AccountInfoTest, ASignOutTheDiskRefusedIsSaidAndWrittenOnceThereIsRoom) {
    login(userJson(6, nullptr, "ann@example.com"));
    QPointer<AccountInfoPage> page = open();
    {
        // The disk counts as full until the end of this block, so the logout and the closing of
        // the screen both happen while writes fail.
        FullDisk full(QFileInfo(settingsPath()).absolutePath());
        tap(row(page, "logout"));
        confirmDialog();
        waitFor([&] { return !AccountManager::isLogin(); });
        (void)waitUntil([&] { return window->navigator()->depth() == 1; });
    }
    EXPECT_EQ(window->navigator()->depth(), 1);
    EXPECT_EQ(loginChanges, std::vector<bool>{false});
    // Compares the whole list, so the message must appear once and no other toast may join it.
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("退出登录保存失败，请确认磁盘空间充足，有空间后会自动保存")});
    // Room again: the next flush writes the sign-out.
    ASSERT_TRUE(KV::flush());
    // From here on a restart is played: the screen goes first, then the account in memory, and the
    // settings are read again from disk.
    window.reset();
    AccountManager::resetForTests();
    reopenSettings();
    // An empty result means that no user was found in the stored settings. Had the sign-out stayed
    // in memory only, the old user would come back here.
    EXPECT_FALSE(AccountManager::init().has_value());
    EXPECT_FALSE(AccountManager::isLogin());
}

TEST_F(AccountInfoTest, ALogoutElsewhereClosesTheScreenWithoutWritingTheAvatar) {
    login(userJson(6, nullptr, "ann@example.com"));
    AccountInfoPage* page = open();
    page->findChild<AvatarChangeWidget*>()->_refreshRandom();
    // Ends the login without touching the screen, so the page can learn of it only from outside. A
    // picked avatar is pending at this time.
    AccountManager::onLogout();
    (void)waitUntil([&] { return window->navigator()->depth() == 1; });
    EXPECT_EQ(window->navigator()->depth(), 1);
    // No request of any kind: neither the avatar nor a logout call may come from the closing page.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(AccountInfoTest, EmailRowBindsWhenEmptyAndUnbindsOtherwise) {
    login(userJson(2, "13800000000"));
    AccountInfoPage* page = open();
    // This user has no e-mail, so the tap leads to a page for binding one instead of a dialog.
    tap(row(page, "email"));
    auto* verify = topPageAs<RegisterVerifyPage>();
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify->mode(), verify_mode::kBindEmail);
    Navigator::of(verify)->removePage(verify);
    // The same page must be on top again before it is closed and the next user logs in.
    ASSERT_TRUE(waitUntil([&] { return window->navigator()->currentPage() == page; }));
    close(page);

    // Platform 3 with both phone and e-mail bound, so both rows are present and offer to unbind.
    login(userJson(3, "13800000000", "ann@example.com"));
    // The answer carries the user without an "email" key. After unbinding, the row must therefore
    // turn to the unbound text while the phone stays.
    server->replyJson(QStringLiteral("/account/unbind"),
                      Json{{"ec", 200}, {"data", {{"user", {{"id", "u42"}, {"name", "Ann"}, {"platform", 3},
                                                            {"phone", "13800000000"}}}}}});
    page = open();
    tap(row(page, "email"));
    EXPECT_EQ(dialogText("dialogTitle"), QStringLiteral("解绑邮箱"));
    confirmDialog();
    // Waits for the account and the label together, since one could change before the other.
    waitFor([&] {
        return !AccountManager::user()->email && text(page, "accountInfoEmail") == QStringLiteral("未绑定");
    });
    // The kind sent is 6, the number used for an e-mail login in the table above; the phone row
    // further down sends 2 in the same way.
    EXPECT_EQ(sentField(QStringLiteral("/account/unbind"), QStringLiteral("pt")), QStringLiteral("6"));
    EXPECT_EQ(text(page, "accountInfoEmail"), QStringLiteral("未绑定"));
    EXPECT_EQ(text(page, "accountInfoPhone"), QStringLiteral("13800000000"));

    // The phone row only unbinds.
    server->replyJson(QStringLiteral("/account/unbind"), Json{{"ec", 8888}, {"em", R"({"code":1,"msg":"稍后再试"})"}});
    tap(row(page, "phone"));
    EXPECT_EQ(dialogText("dialogTitle"), QStringLiteral("解绑手机"));
    confirmDialog();
    // The e-mail request was not cleared, so the phone request is the second one; it is read with
    // back() because sentField accepts only a single request.
    waitFor([&] { return server->requestsTo(QStringLiteral("/account/unbind")).size() == 2; });
    // The request arriving does not mean its refusal has been dealt with; checking the phone too
    // early would pass whatever the refusal did.
    EXPECT_TRUE(waitForRequests()) << "the refusal is handled";
    EXPECT_EQ(server->requestsTo(QStringLiteral("/account/unbind")).back().field(QStringLiteral("pt")),
              QStringLiteral("2"));
    EXPECT_EQ(AccountManager::user()->phone, QStringLiteral("13800000000"));  // refused: unchanged
}

TEST_F(AccountInfoTest, RowsOpenTheDevicesAndTheDeletionRisks) {
    login(userJson(6, nullptr, "ann@example.com"));
    // The fixture sets no default answer for this path, and the devices page asks for its list.
    server->replyJson(QStringLiteral("/account/loginrecords2"), Json{{"ec", 200}, {"data", {{"list", Json::array()}}}});
    AccountInfoPage* page = open();
    tap(row(page, "loginRecords"));
    EXPECT_NE(topPageAs<LoginRecordManagePage>(), nullptr);
    window->navigator()->pop();
    ASSERT_TRUE(waitUntil([&] { return window->navigator()->currentPage() == page; }));

    // Deletion is a button with its own name and not one of the named rows, so row() would not
    // find it.
    auto* deletion = page->findChild<QAbstractButton*>(QStringLiteral("accountInfoDelete"));
    ASSERT_NE(deletion, nullptr);
    EXPECT_EQ(deletion->text(), QStringLiteral("注销"));
    QTest::mouseClick(deletion, Qt::LeftButton);
    (void)waitUntil([&] { return !dialogText("dialogTitle").isEmpty(); });
    EXPECT_EQ(dialogText("dialogTitle"), QStringLiteral("注销账号"));
    // The title was read from this dialog just before, so a route is on top; its confirm button
    // offers to look at the risks and does not delete by itself.
    EXPECT_EQ(topRoute()->findChild<QPushButton*>(QStringLiteral("dialogConfirm"))->text(), QStringLiteral("查看风险"));
    confirmDialog();
    EXPECT_NE(topPageAs<DeleteAccoutnStep1>(), nullptr);
}

TEST_F(AccountInfoTest, TheHomeHeaderOpensTheAccountScreenForALoggedInUser) {
    login(userJson(6, nullptr, "ann@example.com"));
    stage();
    // The home column is pushed straight onto the navigator, which is why stage() has to create
    // the window first.
    auto* column = new MainLeftSide();
    window->navigator()->push(column);
    (void)waitUntil([&] { return column->findChild<QWidget*>(QStringLiteral("navAccountHeader")) != nullptr; });
    tap(column->findChild<QWidget*>(QStringLiteral("navAccountHeader")));
    EXPECT_NE(topPageAs<AccountInfoPage>(), nullptr);
}

}  // namespace

namespace {

// Draws 5 screens in 2 looks and 3 sizes, 30 pictures in all, and fails for any whose texts stand
// out too little from what is behind them.
TEST_F(AccountInfoTest, ScreenshotsInBothLooks) {
    login(userJson(3, "13800000000", "ann@example.com"));
    // Two devices, only the first marked as current, so the list shows both kinds of entry.
    server->replyJson(QStringLiteral("/account/loginrecords2"),
                      Json{{"ec", 200},
                           {"data",
                            {{"list",
                              {{{"id", 1}, {"name", "Mac mini"}, {"deviceid", "d-1"}, {"iscurrent", 1}, {"time", 1700049600}},
                               {{"id", 2}, {"name", "Pixel 8"}, {"deviceid", "d-2"}, {"time", 1700049600}}}}}}});
    // Holds functions instead of pages, because a page goes away with its window and each picture
    // needs a new one.
    const std::vector<std::pair<const char*, std::function<BasePage*()>>> screens{
        {"info", [] { return new AccountInfoPage(); }},
        {"devices", [] { return new LoginRecordManagePage(); }},
        {"risk", [] { return new DeleteAccoutnStep1(); }},
        {"pwd", [] { return new DeleteAccountByPwd(); }},
        {"auth", [] { return new DeleteAccountByAuth(); }},
    };
    for (const char* look : {"white", "dblack"}) {
        // The look is chosen before the page is built, so the page starts out in it.
        ThemeManager::instance().choose(QString::fromLatin1(look));
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            for (const auto& [name, make] : screens) {
                // The size has to be set here: push would otherwise create a window of its default
                // 1200 by 700.
                stage(size);
                BasePage* page = push(make());
                // Only the account screen has a placeholder to wait for; the others need just
                // their layout to settle.
                if (auto* info = qobject_cast<AccountInfoPage*>(page)) waitFor([info] { return info->isContentReady(); });
                EXPECT_TRUE(waitForLayout());
                // Gives names such as info_white_1200x700, so no picture replaces another.
                const QString shotName = QStringLiteral("%1_%2_%3x%4")
                                             .arg(QString::fromLatin1(name), QString::fromLatin1(look))
                                             .arg(size.width())
                                             .arg(size.height());
                const QImage picture = screen_check::shot(window->window());
                screen_check::keep(picture, QStringLiteral("account"), shotName);
                const QStringList faults = screen_check::lowContrastTexts(window->window(), picture);
                EXPECT_TRUE(faults.isEmpty()) << shotName.toStdString() << ": "
                                              << faults.join(QStringLiteral("; ")).toStdString();
                window.reset();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    // The theme belongs to the whole process; later tests expect the white look again.
    ThemeManager::instance().choose(QStringLiteral("white"));
}

}  // namespace
