/*
 * Checks the signed-in identity held by AccountManager against what lies in the settings store and
 * what is announced on the event bus. A login has two steps: onPreLogin puts the new identity in
 * force in memory, then afterLogin stores and announces it, or abandonLogin brings back the one
 * before. The fixture records the announcements, and restart() drops the memory so that only
 * stored data can answer. Further tests fill the disk under the settings file, feed in unreadable
 * stored users and follow a SignInScope across identity changes.
 */
#include "account/AccountManager.h"
#include "account/SignInScope.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/auth/local_auth.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The name is derived from the id, so two users built from the same id have equal fields. The
// restart test relies on this when it compares the restored user with a freshly built one.
User userWithId(const QString& id) {
    User u;
    u.id = id;
    u.name = QStringLiteral("name of ") + id;
    return u;
}

// Resets the static account and API configuration state on both sides of each test, so no identity
// leaks from one test into the next, and records the two account events from the start.
class AccountManagerTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();  // as at start-up: installs the user-key provider
        UserApiConfigs::resetForTests();
        auto& bus = EventBus::eventBus();
        // Shared ownership: each handler captures its own copy of the pointer, so the vector it
        // writes to stays alive however long the bus keeps the handler.
        changes = std::make_shared<std::vector<bool>>();
        refreshes = std::make_shared<std::vector<bool>>();
        auto c = changes;
        auto r = refreshes;
        // The payload has to hold exactly a bool; std::any_cast throws std::bad_any_cast for
        // another type.
        bus.addListener("account.change", EventBus::makeHandler([c](const EventPayload& p) {
            c->push_back(std::any_cast<bool>(p));
        }));
        bus.addListener("account.refresh", EventBus::makeHandler([r](const EventPayload& p) {
            r->push_back(std::any_cast<bool>(p));
        }));
    }
    // The account state goes first, while what the base class set up is still there.
    void TearDown() override {
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        AppTestBase::TearDown();
    }
    // Runs both steps of a login. On success it leaves one true in changes, which is why tests
    // interested in a later event clear that vector first.
    void login(const User& u, const QString& token) {
        ASSERT_TRUE(AccountManager::onPreLogin(u, token));
        ASSERT_TRUE(runTask(AccountManager::afterLogin()));
    }
    // A restart: memory gone, the store read again from its file.
    void restart() {
        // The order matters: init() comes last because it restores the user from the store, which
        // must have been reopened from its file by then.
        AccountManager::resetForTests();
        reopenSettings();
        AccountManager::init();
    }

    // Payloads of account.change in order of arrival: true for a completed login, false for a
    // sign-out.
    std::shared_ptr<std::vector<bool>> changes;
    // Payloads of account.refresh, sent when updateInfo changes the user and is not told to keep
    // quiet.
    std::shared_ptr<std::vector<bool>> refreshes;
};

// With no user stored, init() returns false and user keys carry no prefix, so "k" stays "k".
TEST_F(AccountManagerTest, StartsLoggedOutWithNothingStored) {
    EXPECT_FALSE(AccountManager::init());
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_EQ(AccountManager::token(), std::nullopt);
    EXPECT_EQ(KV::userKey("k"), "k");
    // Bound into queries as "" (bills recorded while logged out), never NULL.
    EXPECT_TRUE(AccountManager::userId().isEmpty());
    EXPECT_FALSE(AccountManager::userId().isNull());
}

TEST_F(AccountManagerTest, LoginIsStoredAndRestoredAtStartUp) {
    bool storedWhenAnnounced = false;
    // Looks into the store at the moment of the announcement, so the test passes only if both the
    // user and the token were written before listeners heard of the login.
    EventBus::eventBus().addListener("account.change", EventBus::makeHandler([&](const EventPayload&) {
        storedWhenAnnounced = KV::containsKey("u_account_data") && KV::containsKey("u_actok_u1");
    }));
    ASSERT_TRUE(AccountManager::onPreLogin(userWithId("u1"), QStringLiteral("secret-token")));
    EXPECT_FALSE(KV::containsKey("u_account_data"));  // nothing stored before the commit
    EXPECT_TRUE(changes->empty());
    ASSERT_TRUE(runTask(AccountManager::afterLogin()));
    EXPECT_TRUE(storedWhenAnnounced);
    EXPECT_EQ(*changes, std::vector<bool>{true});
    EXPECT_EQ(KV::getSysString("u_actok_u1"), QStringLiteral("secret-token"));
    // The key provider puts the user's id and an underscore in front: "k" becomes "u1_k".
    EXPECT_EQ(KV::userKey("k"), "u1_k");
    restart();
    ASSERT_TRUE(AccountManager::user());
    EXPECT_EQ(*AccountManager::user(), userWithId("u1"));
    EXPECT_EQ(AccountManager::token(), QStringLiteral("secret-token"));
    EXPECT_EQ(KV::userKey("k"), "u1_k");
    // The store holding the token is readable by its owner only.
    const auto perms = QFile::permissions(settingsPath());
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(AccountManagerTest, StoredUserWithoutTokenIsLoggedInWithoutToken) {
    // Stores a user without a matching token entry. The user alone decides whether somebody is
    // logged in, and a token refreshed later is filed under that user's id, here u_actok_u2.
    KV::saveSysString("u_account_data", R"({"id":"u2"})");
    restart();
    EXPECT_TRUE(AccountManager::isLogin());
    EXPECT_EQ(AccountManager::token(), std::nullopt);
    ASSERT_TRUE(runTask(AccountManager::refreshToken(QStringLiteral("new"))));
    EXPECT_EQ(KV::getSysString("u_actok_u2"), QStringLiteral("new"));
}

// A login or token the disk refused is neither kept nor in force: the
// identity before it stays, now and at the next start, and the user reads why.
TEST_F(AccountManagerTest, ALoginOrTokenTheDiskRefusesLeavesThePreviousOne) {
    ToastRecorder toasts;
    login(userWithId("u1"), QStringLiteral("first"));
    changes->clear();
    {
        // The disk counts as full only inside this block; the checks after it run with room again.
        FullDisk full(QFileInfo(settingsPath()).absolutePath());
        // The first step still succeeds because it writes nothing; the refusal appears in
        // afterLogin, which then puts u1 back.
        ASSERT_TRUE(AccountManager::onPreLogin(userWithId("u2"), QStringLiteral("second")));
        EXPECT_EQ(runTask(AccountManager::afterLogin()), false);
        EXPECT_EQ(AccountManager::userId(), "u1");
        // By now u1 is in force again, so this renewal concerns u1's token and must leave "first"
        // in place. It adds the second of the two equal messages expected below.
        EXPECT_EQ(runTask(AccountManager::refreshToken(QStringLiteral("renewed"))), false);
    }
    const QString notSaved = QStringLiteral("登录信息保存失败，请确认磁盘空间充足后重试");
    EXPECT_EQ(toasts.texts(), (QStringList{notSaved, notSaved}));
    EXPECT_TRUE(changes->empty()) << "a login was announced";
    EXPECT_EQ(AccountManager::token(), QStringLiteral("first"));
    EXPECT_FALSE(KV::containsKey("u_actok_u2"));
    EXPECT_EQ(KV::getSysString("u_actok_u1"), QStringLiteral("first"));
    restart();
    EXPECT_EQ(AccountManager::userId(), "u1");
    EXPECT_EQ(AccountManager::token(), QStringLiteral("first"));
}

// A sign-out the disk refused: the user is signed out in this run and told
// so; the sign-out stays pending and is written by the next flush with room
// again, or at the end (the store going, as at the quit), so the next start
// is signed out with the lock off.
TEST_F(AccountManagerTest, ASignOutTheDiskRefusedIsToldAndWrittenOnceThereIsRoom) {
    const QString notSaved = QStringLiteral("退出登录保存失败，请确认磁盘空间充足，有空间后会自动保存");
    enum class Then { Flush, End };
    // Both passes share one test body: each ends signed out, so the next login starts from the
    // same state.
    for (const Then then : {Then::Flush, Then::End}) {
        SCOPED_TRACE(then == Then::Flush ? "the next flush" : "the end");
        login(userWithId("u1"), QStringLiteral("tok"));
        // Switches the lock on with a code, so that the sign-out has lock entries to remove as
        // well as the token and the user.
        ASSERT_TRUE(local_auth::saveSecurityType(2, QStringLiteral("1234")));
        changes->clear();
        ToastRecorder toasts;
        {
            FullDisk full(QFileInfo(settingsPath()).absolutePath());
            EXPECT_FALSE(AccountManager::onLogout());
            // The count before the flush is the baseline: a higher one afterwards proves that the
            // flush attempted a write and did not merely report the earlier failure.
            const int refused = full.refusals();
            EXPECT_GE(refused, 1);
            EXPECT_FALSE(KV::flush());
            EXPECT_GT(full.refusals(), refused) << "the flush did not try the sign-out again";
        }
        EXPECT_EQ(toasts.texts(), QStringList{notSaved});
        EXPECT_FALSE(AccountManager::isLogin());
        EXPECT_EQ(*changes, std::vector<bool>{false});
        // Read from the file itself, because the running program already counts as signed out
        // while the file still holds the token.
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("u_actok_u1")) << "the full disk took a write";
        file.close();
        // In the other pass nothing is flushed, and the write is left to the old store's end
        // inside restart().
        if (then == Then::Flush) {
            EXPECT_TRUE(KV::flush());
        }
        restart();
        EXPECT_FALSE(AccountManager::isLogin());
        EXPECT_FALSE(KV::containsKey("u_actok_u1"));
        EXPECT_FALSE(KV::containsKey("u_account_data"));
        EXPECT_EQ(KV::getSysInt("u1_securityProtect", -1), -1);
        EXPECT_FALSE(KV::containsKey("u1_securityPinCode"));
    }
}

// A sign-out the disk refused is written by the store on its own once there
// is room, with nothing else written, flushed or ended meanwhile, so the
// words "有空间后会自动保存" hold: a program killed then starts signed out
// with the lock off.
TEST_F(AccountManagerTest, ASignOutTheDiskRefusedIsWrittenOnItsOwnOnceThereIsRoom) {
    const QString notSaved = QStringLiteral("退出登录保存失败，请确认磁盘空间充足，有空间后会自动保存");
    login(userWithId("u1"), QStringLiteral("tok"));
    ASSERT_TRUE(local_auth::saveSecurityType(2, QStringLiteral("1234")));
    ToastRecorder toasts;
    {
        FullDisk full(QFileInfo(settingsPath()).absolutePath());
        EXPECT_FALSE(AccountManager::onLogout());
        EXPECT_GE(full.refusals(), 1);
    }
    EXPECT_EQ(toasts.texts(), QStringList{notSaved});
    // Reads the file afresh on each call and gives an empty array if it cannot be opened.
    const auto stored = [this] {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_TRUE(stored().contains("u_actok_u1"));
    // Empty content does not count as success; otherwise a file that could not be opened at that
    // moment would pass for a written sign-out.
    ASSERT_TRUE(waitUntil([&] { return !stored().isEmpty() && !stored().contains("u_actok_u1"); }))
        << "the sign-out waits for another write";

    // Killed now: the next start reads a copy of the file as this store left
    // it (the store's own end, which writes what is pending, plays no part).
    const QString next = dataDir() + QStringLiteral("/next/settings.json");
    // The copy gets a directory of its own, so whatever the old store writes when it ends goes to
    // the original file and cannot alter the copy.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(next).absolutePath()));
    ASSERT_TRUE(QFile::copy(settingsPath(), next));
    AccountManager::resetForTests();
    KV::resetForTests();
    Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(next));
    ASSERT_TRUE(KV::init());
    AccountManager::init();
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_FALSE(KV::containsKey("u_actok_u1"));
    EXPECT_FALSE(KV::containsKey("u_account_data"));
    EXPECT_EQ(KV::getSysInt("u1_securityProtect", -1), -1);
    EXPECT_FALSE(KV::containsKey("u1_securityPinCode"));
}

// Text that yields no user, such as an array, broken JSON or an object whose id is a number, means
// a signed-out start. The stored text must remain unchanged, not be erased or overwritten.
TEST_F(AccountManagerTest, UnreadableStoredUserStartsLoggedOutAndIsKept) {
    for (const char* stored : {"[1,2]", "not json {", R"({"id":5})", "null", ""}) {
        KV::saveSysString("u_account_data", QString::fromUtf8(stored));
        restart();
        EXPECT_FALSE(AccountManager::isLogin()) << stored;
        EXPECT_EQ(KV::getSysString("u_account_data"), QString::fromUtf8(stored));
    }
}

TEST_F(AccountManagerTest, LogoutClearsTokenLockAndUserThenAnnounces) {
    login(userWithId("u3"), "tok");
    local_auth::saveSecurityType(2);
    // User entries go under the current user's prefix, so this one is stored as
    // u3_securityPinCode, the name checked after the sign-out.
    KV::saveUserString("securityPinCode", "1234");
    KV::saveUserInt("keep", 1);
    changes->clear();

    // Sampled inside the handler: both keys must already be gone when the sign-out is announced,
    // not just by the time onLogout returns.
    std::vector<std::pair<bool, bool>> seenAtChange;  // token key present, user key present
    EventBus::eventBus().addListener("account.change", EventBus::makeHandler([&](const EventPayload&) {
        seenAtChange.emplace_back(KV::containsKey("u_actok_u3"), KV::containsKey("u_account_data"));
    }));
    EXPECT_TRUE(AccountManager::onLogout());
    EXPECT_EQ(*changes, std::vector<bool>{false});
    ASSERT_EQ(seenAtChange.size(), 1u);
    EXPECT_EQ(seenAtChange[0], std::make_pair(false, false));
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_EQ(KV::userKey("k"), "k");
    EXPECT_EQ(KV::getSysInt("u3_securityProtect"), -1);
    EXPECT_FALSE(KV::containsKey("u3_securityPinCode"));
    EXPECT_EQ(KV::getSysInt("u3_keep"), 1);  // the user's other data stay

    // The same user returning must not find the old lock in force, so the type reads -1 again.
    login(userWithId("u3"), "tok2");
    EXPECT_EQ(local_auth::getSecurityProtectType(), -1);
}

TEST_F(AccountManagerTest, AbandonedLoginRestoresThePreviousIdentity) {
    login(userWithId("old"), "old-token");
    ASSERT_TRUE(AccountManager::onPreLogin(userWithId("new"), QStringLiteral("new-token")));
    // The new identity is in force before the commit: the user id and the key prefix have both
    // switched, and abandonLogin has to undo both.
    EXPECT_EQ(AccountManager::userId(), "new");
    EXPECT_EQ(KV::userKey("k"), "new_k");
    AccountManager::abandonLogin();
    EXPECT_EQ(AccountManager::userId(), "old");
    EXPECT_EQ(AccountManager::token(), QStringLiteral("old-token"));
    // The single true comes from the login of "old"; neither the first step nor giving it up adds
    // an event.
    EXPECT_EQ(*changes, std::vector<bool>{true});  // nothing announced
    restart();
    EXPECT_EQ(AccountManager::userId(), "old");
}

// A login needs both a user and a token. With either one absent the first step returns false and
// the identity in force stays, whether that is nobody or user "a".
TEST_F(AccountManagerTest, IncompletePreLoginIsRefusedAndChangesNothing) {
    EXPECT_FALSE(AccountManager::onPreLogin(userWithId("x"), std::nullopt));
    EXPECT_FALSE(AccountManager::isLogin());
    login(userWithId("a"), "t");
    EXPECT_FALSE(AccountManager::onPreLogin(std::nullopt, QStringLiteral("t2")));
    EXPECT_EQ(AccountManager::userId(), "a");
    EXPECT_EQ(AccountManager::token(), QStringLiteral("t"));
}

// Here there is no earlier identity to go back to, so giving up leads to the signed-out state.
TEST_F(AccountManagerTest, AnAbandonedFirstLoginLeavesNobodyLoggedIn) {
    ASSERT_TRUE(AccountManager::onPreLogin(userWithId("n"), QStringLiteral("t")));
    AccountManager::abandonLogin();
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_EQ(AccountManager::token(), std::nullopt);
    EXPECT_FALSE(KV::containsKey("u_account_data"));
}

// Without a user the update returns false and announces nothing. Passing false as the second
// argument stores the change silently; leaving it out also sends account.refresh, so refreshes
// holds one entry at the end.
TEST_F(AccountManagerTest, UpdateInfo) {
    EXPECT_FALSE(*runTask(AccountManager::updateInfo(std::nullopt)));
    EXPECT_TRUE(refreshes->empty());
    login(userWithId("u5"), "t");
    User changed = userWithId("u5");
    changed.name = QStringLiteral("Renamed");
    EXPECT_TRUE(*runTask(AccountManager::updateInfo(changed, false)));
    EXPECT_TRUE(refreshes->empty());
    EXPECT_TRUE(KV::getSysString("u_account_data")->contains("Renamed"));
    EXPECT_TRUE(*runTask(AccountManager::updateInfo(changed)));
    EXPECT_EQ(*refreshes, std::vector<bool>{true});
}

TEST_F(AccountManagerTest, CheckLoginToasts) {
    ToastRecorder toasts;
    EXPECT_FALSE(AccountManager::checkLogin());
    EXPECT_FALSE(AccountManager::checkLogin(QStringLiteral("登录后可用")));
    EXPECT_EQ(toasts.texts(), QStringList({"请先登录", "登录后可用"}));
    login(userWithId("u6"), "t");
    EXPECT_TRUE(AccountManager::checkLogin());
    // Still the two messages from the signed-out calls: a check that succeeds shows none.
    EXPECT_EQ(toasts.texts().size(), 2);
}

// Which changes end the sign-in a screen was opened in (its screens close):
// every one but a sign-in from the signed-out state. A form saves only while
// its own sign-in lasts: a sign-in from the signed-out state is another one
// too; a login given up changes nothing.
TEST_F(AccountManagerTest, ASignInEndsAtEveryChangeButASignInFromTheSignedOutState) {
    const User a = userWithId(QStringLiteral("A"));
    const User b = userWithId(QStringLiteral("B"));
    // One change of identity and what a scope opened before it must report afterwards. The two
    // results are not opposites: a sign-in from the signed-out state gives ended false and lasts
    // false, because screens stay open while a form may no longer save.
    struct Case {
        const char* name;
        bool openedSignedIn;
        std::function<void()> change;
        bool ended;
        bool lasts;
    };
    // The lambdas refer to a and b in this test's frame and run only in the loop below. Signing
    // the same user in again still ends the scope, so comparing user ids would not be enough to
    // tell.
    const Case cases[] = {
        {"signed out", true, [] { AccountManager::onLogout(); }, true, false},
        {"another user straight in", true, [&] { login(b, QStringLiteral("tb")); }, true, false},
        {"the same user again", true, [&] {
             AccountManager::onLogout();
             login(a, QStringLiteral("ta2"));
         },
         true, false},
        {"signed out again while signed out", false, [] { AccountManager::onLogout(); }, true, false},
        {"a sign-in from the signed-out state", false, [&] { login(b, QStringLiteral("tb")); }, false, false},
        {"a login given up", true, [&] {
             ASSERT_TRUE(AccountManager::onPreLogin(b, QStringLiteral("tb")));
             AccountManager::abandonLogin();
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings each case to the signed-out state, whatever the one before left behind.
        AccountManager::onLogout();
        if (c.openedSignedIn) login(a, QStringLiteral("ta"));
        // Created after the starting state is set up and before the change, so only the change
        // under test can affect it.
        const SignInScope opened;
        EXPECT_TRUE(opened.lasts());
        EXPECT_FALSE(opened.endedSince());
        c.change();
        EXPECT_EQ(opened.endedSince(), c.ended);
        EXPECT_EQ(opened.lasts(), c.lasts);
    }
}

}  // namespace
