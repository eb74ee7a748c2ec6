#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/auth/BiometricAuth.h"
#include "core/auth/local_auth.h"
#include "core/platform/PreferencesStore.h"
#include "generated/l10n.h"
#include "support/FakeBiometrics.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

class LocalAuthTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        local_auth::setHashIterationsForTests(1000);
    }
    void TearDown() override {
        local_auth::setHashIterationsForTests(0);
        BiometricAuth::install(nullptr);
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
    static void login(const QString& id) {
        User u;
        u.id = id;
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
};

TEST_F(LocalAuthTest, StoredPinIsASaltedSlowHashAndOnlyTheRightPinPasses) {
    login("u7");
    local_auth::saveSecurityType(2, QStringLiteral("2580"));
    const QString stored = KV::getSysString("u7_securityPinCode").value_or(QString());
    const QStringList parts = stored.split('$');
    ASSERT_EQ(parts.size(), 4) << stored.toStdString();
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    EXPECT_EQ(parts[1], "1000");
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
    EXPECT_FALSE(stored.contains("2580"));

    EXPECT_TRUE(local_auth::hasSecurityCode());
    EXPECT_TRUE(local_auth::checkSecurityCode("2580"));
    for (const char* wrong : {"2581", "0852", "", "25800", "258"}) EXPECT_FALSE(local_auth::checkSecurityCode(wrong)) << wrong;

    // The same PIN saved again gets a fresh salt.
    local_auth::saveSecurityType(2, QStringLiteral("2580"));
    EXPECT_NE(KV::getSysString("u7_securityPinCode"), stored);
    EXPECT_TRUE(local_auth::checkSecurityCode("2580"));
}

TEST_F(LocalAuthTest, DamagedOrForeignStoredValuesNeverPass) {
    for (const char* stored :
         {"pbkdf2-sha256$0$AAAAAAAAAAAAAAAAAAAAAA==$AAAA", "pbkdf2-sha256$99999999999$AAAA$AAAA", "md5$1$a$b",
          "pbkdf2-sha256$10$!!$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", "garbage", "12345"}) {
        KV::saveUserString("securityPinCode", QString::fromLatin1(stored));
        EXPECT_FALSE(local_auth::checkSecurityCode("1234")) << stored;
        EXPECT_FALSE(local_auth::checkSecurityCode("12345")) << stored;
    }
    KV::removeUser("securityPinCode");
    EXPECT_FALSE(local_auth::hasSecurityCode());
    EXPECT_FALSE(local_auth::checkSecurityCode(""));
}

TEST_F(LocalAuthTest, APlainPinFromOlderSettingsIsCheckedOnceThenKeptAsHash) {
    KV::saveUserString("securityPinCode", "1234");
    EXPECT_FALSE(local_auth::checkSecurityCode("4321"));  // a wrong try converts it too
    const QString stored = KV::getUserString("securityPinCode").value_or(QString());
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$"));
    EXPECT_TRUE(local_auth::checkSecurityCode("1234"));
    EXPECT_FALSE(local_auth::checkSecurityCode("4321"));
}

TEST_F(LocalAuthTest, TypeTransitionsOfTheStore) {
    login("u1");
    // -1 with the older biometrics switch on reads as biometrics.
    KV::saveUserBool("isBioAuthOpen", true);
    EXPECT_EQ(local_auth::getSecurityProtectType(), 1);

    local_auth::saveSecurityType(2, QStringLiteral("1111"));
    EXPECT_EQ(local_auth::getSecurityProtectType(), 2);
    // 3 without a code keeps the PIN; 1 is ignored where biometrics cannot protect.
    local_auth::saveSecurityType(3);
    EXPECT_EQ(local_auth::getSecurityProtectType(), 3);
    EXPECT_TRUE(local_auth::checkSecurityCode("1111"));
    local_auth::saveSecurityType(1);
    EXPECT_EQ(local_auth::getSecurityProtectType(), 3);
    local_auth::saveSecurityType(7);
    EXPECT_EQ(local_auth::getSecurityProtectType(), 3);

    // -1 removes the PIN and the older switch, so biometrics cannot come back.
    local_auth::saveSecurityType(-1);
    EXPECT_EQ(local_auth::getSecurityProtectType(), -1);
    EXPECT_FALSE(KV::containsKey("u1_securityPinCode"));
    EXPECT_FALSE(KV::containsKey("u1_isBioAuthOpen"));

    // Where biometrics protect, 1 is stored and the PIN is left alone.
    BiometricAuth::install(std::make_shared<FakeBiometrics>());
    local_auth::saveSecurityType(2, QStringLiteral("2222"));
    local_auth::saveSecurityType(1);
    EXPECT_EQ(local_auth::getSecurityProtectType(), 1);
    EXPECT_TRUE(local_auth::checkSecurityCode("2222"));
}

TEST_F(LocalAuthTest, ClearingTouchesOnlyTheUserCurrentAtTheCall) {
    // The logged-out device has its own lock under the plain keys.
    local_auth::saveSecurityType(2, QStringLiteral("0000"));
    login("u9");
    local_auth::saveSecurityType(2, QStringLiteral("9999"));
    KV::saveUserBool("isBioAuthOpen", true);
    AccountManager::onLogout();
    EXPECT_EQ(KV::getSysInt("u9_securityProtect"), -1);
    EXPECT_FALSE(KV::containsKey("u9_securityPinCode"));
    EXPECT_FALSE(KV::containsKey("u9_isBioAuthOpen"));
    // The device's own lock is untouched.
    EXPECT_EQ(local_auth::getSecurityProtectType(), 2);
    EXPECT_TRUE(local_auth::checkSecurityCode("0000"));
}

TEST_F(LocalAuthTest, WrongPinsBackOffFromTheFifthAndTheCountSurvivesARestart) {
    FakeClock clock(1'000'000);
    local_auth::saveSecurityType(2, QStringLiteral("1357"));
    for (int i = 1; i <= 4; ++i) {
        const auto attempt = local_auth::attemptSecurityCode("0000");
        EXPECT_FALSE(attempt.passed);
        EXPECT_EQ(attempt.waitMs, 0) << i;
    }
    EXPECT_EQ(local_auth::attemptSecurityCode("0000").waitMs, 30'000);
    reopenSettings();  // a restart
    EXPECT_EQ(local_auth::pinWaitMs(), 30'000);
    // While waiting even the right PIN is not checked.
    EXPECT_FALSE(local_auth::attemptSecurityCode("1357").passed);
    clock.advance(29'999);
    EXPECT_EQ(local_auth::pinWaitMs(), 1);
    clock.advance(1);
    // Each further miss doubles the wait, up to five minutes.
    const qint64 expected[] = {60'000, 120'000, 240'000, 300'000, 300'000};
    for (qint64 wait : expected) {
        EXPECT_EQ(local_auth::attemptSecurityCode("0000").waitMs, wait);
        clock.advance(wait);
    }
    // A clock set far back does not stretch the wait beyond what was earned.
    EXPECT_EQ(local_auth::attemptSecurityCode("0000").waitMs, 300'000);
    clock.advance(-86'400'000);
    EXPECT_EQ(local_auth::pinWaitMs(), 300'000);
    clock.advance(86'400'000 + 300'000);
    // The right PIN passes and forgets the misses.
    EXPECT_TRUE(local_auth::attemptSecurityCode("1357").passed);
    EXPECT_EQ(local_auth::attemptSecurityCode("0000").waitMs, 0);
}

// What a program ended at once (kill -9, a session logout's SIGTERM) leaves
// on the disk: the settings file as it is, read without any event processing
// after each step, and a restart from exactly those bytes.
TEST_F(LocalAuthTest, LockAndLoginKeysAreOnTheDiskTheMomentTheyChange) {
    FakeClock clock(5'000'000);
    auto onDisk = [this] {
        QFile file(settingsPath());
        if (!file.open(QIODevice::ReadOnly)) return Json::object();
        return Json::parse(file.readAll().toStdString(), nullptr, false);
    };
    login("u3");
    ASSERT_TRUE(runTask(AccountManager::afterLogin()));
    EXPECT_TRUE(onDisk().contains("u_account_data"));
    EXPECT_EQ(onDisk().value("u_actok_u3", ""), "token");

    local_auth::saveSecurityType(2, QStringLiteral("2468"));
    EXPECT_EQ(onDisk().value("u3_securityProtect", 0), 2);
    EXPECT_TRUE(QString::fromStdString(onDisk().value("u3_securityPinCode", "")).startsWith("pbkdf2-sha256$"));

    for (int i = 1; i <= local_auth::kFreeAttempts; ++i) {
        EXPECT_FALSE(local_auth::attemptSecurityCode("1111").passed);
        EXPECT_EQ(onDisk().value("u3_securityPinFailures", 0), i);
    }
    EXPECT_EQ(onDisk().value("u3_securityPinWaitUntil", qint64(0)), clock.now() + 30'000);

    // A restart from the bytes the killed program left.
    const QString left = dataDir() + "/left-by-kill.json";
    ASSERT_TRUE(QFile::copy(settingsPath(), left));
    KV::resetForTests();
    Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(left));
    ASSERT_TRUE(KV::init());
    AccountManager::resetForTests();
    ASSERT_TRUE(AccountManager::init());
    EXPECT_EQ(AccountManager::userId(), "u3");
    EXPECT_EQ(local_auth::getSecurityProtectType(), 2);
    EXPECT_EQ(local_auth::pinWaitMs(), 30'000);
    EXPECT_FALSE(local_auth::attemptSecurityCode("2468").passed);
    clock.advance(30'000);
    EXPECT_TRUE(local_auth::attemptSecurityCode("2468").passed);

    // Logging out forgets the login and the lock on the disk at once too.
    AccountManager::onLogout();
    QFile file(left);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json after = Json::parse(file.readAll().toStdString(), nullptr, false);
    EXPECT_FALSE(after.contains("u_account_data"));
    EXPECT_FALSE(after.contains("u_actok_u3"));
    EXPECT_FALSE(after.contains("u3_securityPinCode"));
    EXPECT_FALSE(after.contains("u3_securityPinFailures"));
    EXPECT_EQ(after.value("u3_securityProtect", 0), -1);
}

// A change the disk refused is not in force: the lock and PIN in use stay
// the previous ones, in memory and on the disk, and nothing is announced.
TEST_F(LocalAuthTest, AProtectionTheDiskRefusesLeavesThePreviousOneInForce) {
    const struct {
        const char* what;
        int from;  // the type stored first, with the PIN 1357 for 2
        int to;
        std::optional<QString> code;
    } cases[] = {
        {"a PIN set", -1, 2, QStringLiteral("2468")},
        {"a new PIN", 2, 2, QStringLiteral("2468")},
        {"the PIN switched off", 2, -1, std::nullopt},
    };
    login("u5");
    int announced = 0;
    const auto counter = EventBus::makeHandler([&](const EventPayload&) { ++announced; });
    EventBus::eventBus().addListener(QString::fromLatin1(local_auth::kProtectionStoredEvent), counter);
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(local_auth::saveSecurityType(c.from, c.from == 2 ? std::optional(QStringLiteral("1357"))
                                                                      : std::nullopt));
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        announced = 0;
        {
            FullDisk full(folder);
            EXPECT_FALSE(local_auth::saveSecurityType(c.to, c.code));
        }
        EXPECT_EQ(announced, 0);
        EXPECT_EQ(local_auth::getSecurityProtectType(), c.from);
        EXPECT_EQ(local_auth::hasSecurityCode(), c.from == 2);
        EXPECT_EQ(local_auth::checkSecurityCode("1357"), c.from == 2);
        EXPECT_FALSE(local_auth::checkSecurityCode("2468"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == before) << "the settings file changed";
        file.close();
        // With room again the same change goes through.
        EXPECT_TRUE(local_auth::saveSecurityType(c.to, c.code));
        EXPECT_EQ(announced, 1);
        EXPECT_EQ(local_auth::getSecurityProtectType(), c.to);
    }
    EventBus::eventBus().removeListener(QString::fromLatin1(local_auth::kProtectionStoredEvent), counter);
}

// The clear PIN road exists for what older versions stored: four ASCII
// digits as text. Nothing else is ever compared in clear or rewritten.
TEST_F(LocalAuthTest, OnlyFourDigitTextCountsAsAnOlderClearPin) {
    struct Case {
        Json stored;
        const char* typed;
        bool passes;
    };
    const Case cases[] = {
        {"0000", "0000", true},   {"9071", "9071", true},  {"9071", "9070", false},
        {"000", "000", false},    {"00000", "00000", false}, {" 000", " 000", false},
        {"０１２３", "0123", false}, {"00a0", "00a0", false}, {1234, "1234", false},
        {0, "0000", false},       {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        ASSERT_TRUE(Platform::preferences()->set("securityPinCode", c.stored));
        EXPECT_EQ(local_auth::checkSecurityCode(QString::fromUtf8(c.typed)), c.passes);
        const auto now = Platform::preferences()->get("securityPinCode");
        const bool rehashed = now && now->is_string() && now->get<std::string>().starts_with("pbkdf2-sha256$");
        // A clear PIN is kept only as a hash from its first check on; anything else stays as it was.
        const bool legacy = c.stored.is_string() && c.stored.get<std::string>().size() == 4 &&
                            c.stored.get<std::string>().find_first_not_of("0123456789") == std::string::npos;
        EXPECT_EQ(rehashed, legacy);
        if (!legacy) {
            EXPECT_EQ(now, std::optional<Json>(c.stored));
        }
    }
}

TEST_F(LocalAuthTest, BiometricPromptAnswers) {
    ToastRecorder toasts;
    // Linux: no prompt at all, no service asked.
    EXPECT_FALSE(local_auth::enable_bio_auth());
    EXPECT_FALSE(local_auth::isSecurityBioSupported());
    EXPECT_EQ(runTask(local_auth::showBioAuth()), 0);
    EXPECT_EQ(toasts.texts(), QStringList{"此设备不支持指纹/面部识别"});

    auto bio = std::make_shared<FakeBiometrics>();
    BiometricAuth::install(bio);
    EXPECT_TRUE(local_auth::enable_bio_auth());
    EXPECT_FALSE(local_auth::isSecurityBioSupported());  // logged out
    struct Case {
        bool canCheck;
        bool passed;
        QString error;
        int result;
        QString toast;
    };
    const Case cases[] = {
        {false, false, {}, 0, "没有权限，请授权允许Velmora开启 面容 ID 或者 Touch ID"},
        {true, true, {}, 1, {}},
        {true, false, {}, -1, {}},
        {true, false, "LockedOut", -1, S::of().bio_verify_failed()},
    };
    for (const Case& c : cases) {
        toasts.clear();
        bio->canCheck = c.canCheck;
        bio->answer = {c.passed, c.error};
        EXPECT_EQ(runTask(local_auth::showBioAuth()), c.result) << c.toast.toStdString();
        EXPECT_EQ(toasts.texts(), c.toast.isEmpty() ? QStringList{} : QStringList{c.toast});
    }
    EXPECT_EQ(bio->reasons.value(0), "请验证你的指纹或者面部");
}

// The cost of one PIN check at the build's rounds, on the UI thread.
TEST_F(LocalAuthTest, CheckTimeAtTheBuildSetting) {
    local_auth::setHashIterationsForTests(0);
    local_auth::saveSecurityType(2, QStringLiteral("4680"));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(local_auth::checkSecurityCode("4680"));
    std::printf("pin check: %s rounds took %lld ms\n",
                qPrintable(KV::getUserString("securityPinCode")->section('$', 1, 1)), t.elapsed());
}

}  // namespace
