#include "core/KV.h"
#include "support/TestSupport.h"
#include "utils/functions.h"

#include "core/platform/PlatformServices.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

namespace {

class KVTest : public AppTestBase {
protected:
    void login(const QString& uid) {
        KV::setUserIdProvider([uid] { return uid; });
    }
    void logout() { KV::setUserIdProvider({}); }
};

TEST_F(KVTest, UserKeysArePrefixedByTheUserLoggedInAtEachCall) {
    KV::saveUserInt("a", 5);
    EXPECT_TRUE(KV::containsKey("a"));
    login("u7");
    EXPECT_EQ(KV::userKey("a"), "u7_a");
    EXPECT_EQ(KV::getUserInt("a"), std::nullopt);
    EXPECT_EQ(KV::getUserInt("a", 3), 3);
    KV::saveUserInt("a", 9);
    EXPECT_TRUE(KV::containsKey("u7_a"));
    logout();
    EXPECT_EQ(KV::getUserInt("a"), 5);
}

TEST_F(KVTest, BooleanReadingRule) {
    struct Case {
        std::optional<qint64> stored;
        bool def;
        bool expected;
    } cases[] = {
        {std::nullopt, true, true}, {0, true, false}, {2, true, false}, {1, false, true},
        {std::nullopt, false, false}, {1, true, true},
    };
    for (const auto& c : cases) {
        KV::removeUser("flag");
        if (c.stored) KV::saveUserInt("flag", *c.stored);
        EXPECT_EQ(KV::getUserBool("flag", c.def), c.expected) << "stored " << c.stored.value_or(-99) << " def " << c.def;
    }
    EXPECT_FALSE(KV::getSysBool("none"));
    EXPECT_TRUE(KV::getSysBool("none", true));
}

TEST_F(KVTest, SavingNullTextRemovesTheKey) {
    KV::saveSysString("k", QStringLiteral("v"));
    EXPECT_TRUE(KV::containsKey("k"));
    EXPECT_TRUE(KV::saveSysString("k", std::nullopt));
    EXPECT_FALSE(KV::containsKey("k"));
    EXPECT_EQ(KV::getSysString("k", QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(KVTest, ValuesSurviveARestartWithTheirKinds) {
    KV::saveSysString("text", QStringLiteral("中文 text"));
    KV::saveSysInt("int", 1234567890123LL);
    KV::saveSysDouble("double", 12.0);
    KV::saveSysBool("bool", true);
    reopenSettings();
    EXPECT_EQ(KV::getSysString("text"), QStringLiteral("中文 text"));
    EXPECT_EQ(KV::getSysInt("int"), 1234567890123LL);
    EXPECT_EQ(KV::getSysDouble("double"), 12.0);
    EXPECT_TRUE(KV::getSysBool("bool"));
    QFile f(settingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\"double\":12.0"));
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
}

TEST_F(KVTest, AValueOfAnotherKindReadsAsAbsent) {
    KV::saveSysString("switch", QStringLiteral("on"));
    EXPECT_EQ(KV::getSysInt("switch", 7), 7);
    EXPECT_FALSE(KV::getSysBool("switch"));
    EXPECT_EQ(KV::getSysDouble("switch"), std::nullopt);
    KV::saveSysInt("n", 3);
    EXPECT_EQ(KV::getSysString("n"), std::nullopt);
}

void kvWriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray kvReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(KVTest, DamagedSettingsFilesAreAllKeptAsideAndTheResetIsToldOnce) {
    KV::saveSysInt("x", 1);
    ASSERT_TRUE(KV::flush());
    EXPECT_FALSE(KV::takeResetNotice());
    kvWriteFile(settingsPath(), "{not json");
    reopenSettings();
    EXPECT_FALSE(KV::containsKey("x"));
    EXPECT_EQ(kvReadFile(settingsPath() + ".damaged"), "{not json");
    EXPECT_TRUE(KV::takeResetNotice());
    EXPECT_FALSE(KV::takeResetNotice());

    // A second and a third damaged file keep the earlier copies.
    kvWriteFile(settingsPath(), "[1]");
    reopenSettings();
    kvWriteFile(settingsPath(), "\x01\x02garbage");
    reopenSettings();
    EXPECT_TRUE(KV::takeResetNotice());
    EXPECT_EQ(kvReadFile(settingsPath() + ".damaged"), "{not json");
    EXPECT_EQ(kvReadFile(settingsPath() + ".damaged.1"), "[1]");
    EXPECT_EQ(kvReadFile(settingsPath() + ".damaged.2"), "\x01\x02garbage");

    // Text nested past the reading bound is damaged too: set aside, not
    // read into values that every later copy would recurse through.
    const QByteArray deep = "{\"x\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    kvWriteFile(settingsPath(), deep);
    reopenSettings();
    EXPECT_TRUE(KV::takeResetNotice());
    EXPECT_TRUE(kvReadFile(settingsPath() + ".damaged.3") == deep);
    EXPECT_FALSE(QFile::exists(settingsPath()));

    // A sound file after them says nothing.
    KV::saveSysInt("y", 2);
    reopenSettings();
    EXPECT_EQ(KV::getSysInt("y"), 2);
    EXPECT_FALSE(KV::takeResetNotice());
}

TEST_F(KVTest, ABurstOfWritesReachesTheDiskOnceAndTheLastValueSurvives) {
    auto* store = dynamic_cast<JsonFilePreferencesStore*>(Platform::preferences());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(KV::flush());
    const int before = store->fileWrites();
    for (int i = 1; i <= 100; ++i) KV::saveSysInt("typed", i);
    EXPECT_EQ(store->fileWrites(), before);
    EXPECT_EQ(KV::getSysInt("typed"), 100);  // readers see it at once
    EXPECT_TRUE(waitUntil([&] { return store->fileWrites() > before; }));
    // A short look for a second write.
    pumpEvents(2 * JsonFilePreferencesStore::kWriteDelayMs);
    EXPECT_EQ(store->fileWrites(), before + 1);
    EXPECT_TRUE(kvReadFile(settingsPath()).contains("\"typed\":100"));
    reopenSettings();
    EXPECT_EQ(KV::getSysInt("typed"), 100);
}

TEST_F(KVTest, PendingWritesReachTheDiskWhenTheStoreGoesOrTheApplicationQuits) {
    KV::saveSysString("left", QStringLiteral("at once"));
    Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(settingsPath()));  // old store gone
    EXPECT_TRUE(kvReadFile(settingsPath()).contains("\"left\":\"at once\""));

    reopenSettings();
    KV::saveSysString("quit", QStringLiteral("now"));
    EXPECT_FALSE(kvReadFile(settingsPath()).contains("quit"));
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_TRUE(kvReadFile(settingsPath()).contains("\"quit\":\"now\""));
}

TEST_F(KVTest, StaleTemporaryFilesOfKilledWritesAreRemovedAtStart) {
    KV::saveSysString("u_actok_u1", QStringLiteral("secret"));
    ASSERT_TRUE(KV::flush());
    const QString stale = settingsPath() + ".aB3xYz";
    const QString fresh = settingsPath() + ".Qw3rty";
    const QString other = settingsPath() + ".backup1";
    for (const QString& p : {stale, fresh, other}) kvWriteFile(p, "{\"u_actok_u1\":\"secret\"}");
    for (const QString& p : {stale, other}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    reopenSettings();
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(fresh));  // a write of another running start may still own it
    EXPECT_TRUE(QFile::exists(other));  // not a name a write leaves behind
    EXPECT_EQ(KV::getSysString("u_actok_u1"), QStringLiteral("secret"));
}

TEST_F(KVTest, FreshnessStampsExpireStrictlyAfterTheInterval) {
    FakeClock clock(1'700'000'000'000);
    EXPECT_TRUE(functions::isExpired("stamp", 1000));
    functions::recordExpire("stamp");
    EXPECT_FALSE(functions::isExpired("stamp", 1000));
    clock.advance(1000);
    EXPECT_FALSE(functions::isExpired("stamp", 1000));
    clock.advance(1);
    EXPECT_TRUE(functions::isExpired("stamp", 1000));
    // Stamps are per user: another user is due at once.
    login("u9");
    clock.advance(-1001);
    EXPECT_TRUE(functions::isExpired("stamp", 1000));
}

TEST_F(KVTest, CategoryRefreshKey) {
    EXPECT_EQ(KVKeys::getCategoryRefreshTime(-1, 1), "refresh_cate_-1_1");
    EXPECT_EQ(KVKeys::getCategoryRefreshTime(12, 0), "refresh_cate_12_0");
}

TEST_F(KVTest, VibrationSwitchIsReadOncePerProcess) {
    login("u1");
    KV::saveUserBool("isVibrateOpen", true);
    EXPECT_TRUE(LocalConfigs::isVibrateOn());
    logout();
    EXPECT_TRUE(LocalConfigs::isVibrateOn());
    LocalConfigs::setVibrateOn(false);
    EXPECT_FALSE(LocalConfigs::isVibrateOn());
    EXPECT_FALSE(KV::getUserBool("isVibrateOpen"));
}

}  // namespace
