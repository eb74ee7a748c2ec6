#include "core/KV.h"
#include "support/FileSyncs.h"
#include "support/FullDisk.h"
#include "support/HeldWorker.h"
#include "support/TestSupport.h"
#include "utils/functions.h"

#include "core/platform/PlatformServices.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QThreadPool>
#include <QTest>
#include <cstdio>
#include <optional>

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

// Quitting for real is for good (the workers take no more jobs), so the
// quit is tried in a child process below (SettingsAtQuitTest).
TEST_F(KVTest, PendingWritesReachTheDiskWhenTheStoreGoes) {
    KV::saveSysString("left", QStringLiteral("at once"));
    EXPECT_FALSE(kvReadFile(settingsPath()).contains("left"));
    Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(settingsPath()));  // old store gone
    EXPECT_TRUE(kvReadFile(settingsPath()).contains("\"left\":\"at once\""));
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

// The coalesced writes of the settings file run beside the UI thread; a
// write made here (the security and login keys written through, the store
// going, the quit) waits for one in flight or calls it off, so no older
// snapshot ever lands after it.

// How long a held disk sync may take at most (a slow device): a write made
// here meanwhile waits for it.
constexpr int kSlowDiskMs = 400;

Json settingsOnDisk(const QString& path) {
    const QByteArray bytes = kvReadFile(path);
    const Json parsed = Json::parse(bytes.toStdString(), nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

class SettingsWritesTest : public AppTestBase {
protected:
    QString folder() const { return QFileInfo(settingsPath()).absolutePath(); }
    Json onDisk() const { return settingsOnDisk(settingsPath()); }
};

// A disk sync waits for every write in flight on the device (the ledger's
// among them): tens of milliseconds, at times hundreds. The coalesced write
// waits for it on a worker; a key written through is synced before its call
// returns.
TEST_F(SettingsWritesTest, TheCoalescedWriteSyncsBesideTheUiThreadAWriteThroughBeforeItsCallReturns) {
    FileSyncs syncs(folder());
    KV::saveSysString("theme", QStringLiteral("dark"));
    ASSERT_TRUE(waitUntil([&] { return onDisk().value("theme", "") == "dark"; }));
    EXPECT_EQ(syncs.here(), 0) << "the coalesced write waited for the disk on the UI thread";
    EXPECT_GE(syncs.elsewhere(), 1) << "the coalesced write was not synced to the disk";
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(settingsPath()) & others, QFileDevice::Permissions());

    {
        KV::WriteThrough now;
        KV::saveSysString("u_actok_u1", QStringLiteral("token"));
    }
    EXPECT_EQ(onDisk().value("u_actok_u1", ""), "token");
    EXPECT_EQ(syncs.here(), 1);
}

TEST_F(SettingsWritesTest, AWriteHereWhileACoalescedWriteIsInFlightLeavesTheNewestValuesOnTheDisk) {
    enum class Held { QueuedBehindABusyWriter, InItsDiskSync };
    enum class Then { WriteThrough, StoreGoes };
    const struct {
        const char* name;
        Held held;
        Then then;
    } cases[] = {
        {"queued, then a key written through", Held::QueuedBehindABusyWriter, Then::WriteThrough},
        {"queued, then the store goes", Held::QueuedBehindABusyWriter, Then::StoreGoes},
        {"in its disk sync, then a key written through", Held::InItsDiskSync, Then::WriteThrough},
        {"in its disk sync, then the store goes", Held::InItsDiskSync, Then::StoreGoes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopenSettings();
        FileSyncs syncs(folder());
        std::optional<HeldWorker> busy;
        if (c.held == Held::QueuedBehindABusyWriter)
            busy.emplace(JsonFilePreferencesStore::writerPool());
        else
            syncs.holdElsewhere(kSlowDiskMs);
        KV::saveSysString("theme", QStringLiteral("older"));
        KV::saveSysString("u_actok_u1", QStringLiteral("older"));
        auto* store = dynamic_cast<JsonFilePreferencesStore*>(Platform::preferences());
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(waitUntil([&] { return store->writing() && (busy || syncs.heldNow() == 1); }))
            << "the coalesced write was not handed to the writer";

        KV::saveSysString("theme", QStringLiteral("newest"));
        if (c.then == Then::WriteThrough) {
            KV::WriteThrough now;
            KV::saveSysString("u_actok_u1", QStringLiteral("newest"));
        } else {
            KV::saveSysString("u_actok_u1", QStringLiteral("newest"));
            Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(settingsPath()));
            KV::resetForTests();
            ASSERT_TRUE(KV::init());
        }
        EXPECT_EQ(onDisk().value("theme", ""), "newest");
        EXPECT_EQ(onDisk().value("u_actok_u1", ""), "newest");

        // The writer let go: nothing it held lands after the newest values.
        if (busy) busy->release();
        syncs.release();
        ASSERT_TRUE(waitUntil([] { return JsonFilePreferencesStore::writerPool().activeThreadCount() == 0; }));
        pumpEvents();
        EXPECT_EQ(onDisk().value("theme", ""), "newest");
        EXPECT_EQ(onDisk().value("u_actok_u1", ""), "newest");
        reopenSettings();
        EXPECT_EQ(KV::getSysString("u_actok_u1"), QStringLiteral("newest"));
    }
}

// The write beside the UI thread tells its outcome: a disk that refused it
// makes the next change say so, as a write here does, until one succeeds.
TEST_F(SettingsWritesTest, AWriteTheDiskRefusedIsToldByTheNextChange) {
    // A file where the settings folder should be: no write can succeed.
    const QString blocked = dataDir() + QStringLiteral("/blocked");
    kvWriteFile(blocked, "not a folder");
    const QString path = blocked + QStringLiteral("/settings.json");
    KV::resetForTests();
    auto store = std::make_shared<JsonFilePreferencesStore>(path);
    Platform::registerPreferences(store);
    ASSERT_TRUE(KV::init());

    EXPECT_TRUE(KV::saveSysString("theme", QStringLiteral("dark")));  // nothing known yet
    ASSERT_TRUE(waitUntil([&] { return store->fileWrites() == 1 && !store->writing(); }));
    EXPECT_FALSE(KV::saveSysString("theme", QStringLiteral("light")));
    EXPECT_FALSE(KV::flush());

    // The folder back: the next write succeeds and the changes say so again.
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked));
    KV::saveSysString("theme", QStringLiteral("system"));
    ASSERT_TRUE(waitUntil([&] { return store->fileWrites() == 3 && !store->writing(); }));
    EXPECT_TRUE(KV::saveSysString("theme", QStringLiteral("dark")));
    EXPECT_EQ(settingsOnDisk(path).value("theme", ""), "system");
}

// A full disk: Qt's files keep up to 16 KB back and meet the refusal only
// when they flush, so small and large files alike are tried, by both roads
// a write takes (here, and the coalesced one beside the UI thread). The
// settings file stays byte for byte as it was, the store says the write
// failed, and the next start reads the old settings with no reset.
TEST_F(SettingsWritesTest, ADiskThatRefusesAWriteLeavesTheSettingsFileAsItWas) {
    enum class Road { Here, Beside };
    const struct {
        const char* what;
        int fill;
        qint64 freeBytes;
        FullDisk::Refuse refuse;
        Road road;
    } cases[] = {
        {"a small file, no room, written here", 100, 0, FullDisk::Refuse::Writes, Road::Here},
        {"a small file, no room, written beside", 100, 0, FullDisk::Refuse::Writes, Road::Beside},
        {"a 16 KB file, room for part, written here", 16000, 9000, FullDisk::Refuse::Writes, Road::Here},
        {"a 20 KB file, room for part, written beside", 20000, 9000, FullDisk::Refuse::Writes, Road::Beside},
        {"the sync refused, written here", 3000, qint64(1) << 30, FullDisk::Refuse::Syncs, Road::Here},
        {"the sync refused, written beside", 3000, qint64(1) << 30, FullDisk::Refuse::Syncs, Road::Beside},
    };
    auto* store = dynamic_cast<JsonFilePreferencesStore*>(Platform::preferences());
    ASSERT_NE(store, nullptr);
    double width = 800;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KV::saveSysString("u_actok_u1", QStringLiteral("token"));
        KV::saveSysInt("u1_securityProtect", 2);
        KV::saveSysString("filler", QString(c.fill, QLatin1Char('x')));
        KV::saveSysDouble("window_last_w", width);
        ASSERT_TRUE(KV::flush());
        const QByteArray before = kvReadFile(settingsPath());
        {
            FullDisk full(folder(), c.freeBytes, c.refuse);
            KV::saveSysDouble("window_last_w", width + 1);
            if (c.road == Road::Here) {
                EXPECT_FALSE(KV::flush());
            } else {
                const int writes = store->fileWrites();
                ASSERT_TRUE(waitUntil([&] { return store->fileWrites() > writes && !store->writing(); }));
                EXPECT_FALSE(KV::saveSysDouble("window_last_h", 600)) << "the next change does not tell";
                EXPECT_FALSE(KV::flush());
            }
            EXPECT_GE(full.refusals(), 1) << "the disk was never asked";
            EXPECT_TRUE(kvReadFile(settingsPath()) == before) << "the settings file changed";
            EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.json"});
        }
        // A program ended now starts again with the settings it had.
        const QString left = dataDir() + QStringLiteral("/left.json");
        QFile::remove(left);
        ASSERT_TRUE(QFile::copy(settingsPath(), left));
        JsonFilePreferencesStore restarted(left);
        ASSERT_TRUE(restarted.load());
        EXPECT_FALSE(restarted.takeResetNotice());
        EXPECT_EQ(restarted.get("u_actok_u1"), Json("token"));
        EXPECT_EQ(restarted.get("window_last_w"), Json(width));

        // With room again the change is written.
        KV::saveSysDouble("window_last_w", width + 1);
        ASSERT_TRUE(KV::flush());
        EXPECT_EQ(onDisk().value("window_last_w", 0.0), width + 1);
        width += 10;
    }
}

// What the user is told was not saved is not in force and no later write
// takes it to the disk: the keys written under a refused write-through get
// their earlier values back in memory too. A scope that just ends keeps its
// changes in memory (a logout goes on).
TEST_F(SettingsWritesTest, AWriteThroughTheDiskRefusedIsTakenBackInMemory) {
    KV::saveSysString("u_actok_u1", QStringLiteral("old token"));
    KV::saveSysString("u1_securityPinCode", QStringLiteral("old pin"));
    ASSERT_TRUE(KV::flush());
    KV::saveSysString("theme", QStringLiteral("pending"));  // not on the disk yet
    const QByteArray before = kvReadFile(settingsPath());
    {
        FullDisk full(folder());
        KV::WriteThrough outer;
        {
            KV::WriteThrough inner;
            KV::saveSysString("u_actok_u1", QStringLiteral("new token"));
            KV::saveSysString("u_actok_u1", QStringLiteral("newer token"));
            KV::removeSys("u1_securityPinCode");
            EXPECT_TRUE(inner.commit()) << "inside another one the outermost one tells";
        }
        KV::saveSysInt("u1_securityProtect", 2);
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_TRUE(kvReadFile(settingsPath()) == before);
    EXPECT_EQ(KV::getSysString("u_actok_u1"), QStringLiteral("old token"));
    EXPECT_EQ(KV::getSysString("u1_securityPinCode"), QStringLiteral("old pin"));
    EXPECT_FALSE(KV::containsKey("u1_securityProtect"));
    EXPECT_EQ(KV::getSysString("theme"), QStringLiteral("pending")) << "a change from before the scope was lost";

    // With room again, a later write carries the earlier values.
    ASSERT_TRUE(KV::flush());
    EXPECT_EQ(onDisk().value("u_actok_u1", ""), "old token");
    EXPECT_EQ(onDisk().value("u1_securityPinCode", ""), "old pin");
    EXPECT_FALSE(onDisk().contains("u1_securityProtect"));
    EXPECT_EQ(onDisk().value("theme", ""), "pending");

    {
        FullDisk full(folder());
        const KV::WriteThrough logout;
        KV::removeSys("u_actok_u1");
    }
    EXPECT_FALSE(KV::containsKey("u_actok_u1"));
    // A committed scope the disk took keeps its values.
    {
        KV::WriteThrough now;
        KV::saveSysString("u_actok_u1", QStringLiteral("kept"));
        EXPECT_TRUE(now.commit());
    }
    EXPECT_EQ(onDisk().value("u_actok_u1", ""), "kept");
}

// A change the disk refused stays pending: while the disk is full it is not
// written again in a loop (the store's own tries come seconds apart, below),
// each flush tries it again, and with room again the next flush, the next
// change's write or, with nothing else done, the store's own try beside the
// UI thread puts it on the disk, where the next start reads it, also after
// a kill (nothing flushed, the store never ended); whoever waits for the
// change is told then. The quit is tried in a child below
// (SettingsAtQuitTest).
TEST_F(SettingsWritesTest, AChangeTheDiskRefusedIsWrittenOnceThereIsRoom) {
    enum class Then { Flush, NextChange, Nothing };
    const struct {
        const char* what;
        Then then;
    } cases[] = {{"the next flush", Then::Flush},
                 {"the next change", Then::NextChange},
                 {"nothing: the store tries again on its own", Then::Nothing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopenSettings();
        auto* store = dynamic_cast<JsonFilePreferencesStore*>(Platform::preferences());
        ASSERT_NE(store, nullptr);
        KV::saveSysInt("A_confu_baoxiaoon", 0);
        ASSERT_TRUE(KV::flush());
        {
            FullDisk full(folder());
            const int writes = store->fileWrites();
            KV::saveSysInt("A_confu_baoxiaoon", 1);
            ASSERT_TRUE(waitUntil([&] { return store->fileWrites() > writes && !store->writing(); }));
            const int refused = full.refusals();
            EXPECT_GE(refused, 1);
            // A short look for writes nobody asked for.
            pumpEvents(2 * JsonFilePreferencesStore::kWriteDelayMs);
            EXPECT_EQ(full.refusals(), refused) << "the refused write was tried again at once";
            EXPECT_FALSE(KV::flush());
            EXPECT_GT(full.refusals(), refused) << "the flush did not try the refused write again";
        }
        EXPECT_EQ(onDisk().value("A_confu_baoxiaoon", -1), 0);
        EXPECT_EQ(KV::getSysInt("A_confu_baoxiaoon"), 1) << "the change is in force meanwhile";
        if (c.then == Then::Flush) {
            EXPECT_TRUE(KV::flush());
        } else if (c.then == Then::NextChange) {
            const int writes = store->fileWrites();
            KV::saveSysDouble("window_last_w", 801);
            ASSERT_TRUE(waitUntil([&] { return store->fileWrites() > writes && !store->writing(); }));
            EXPECT_TRUE(KV::saveSysDouble("window_last_w", 802)) << "the store still tells of a refusal";
        } else {
            std::optional<bool> told;
            KV::whenWritten([&told](bool written) { told = written; });
            FileSyncs syncs(folder());
            ASSERT_TRUE(waitUntil([&] { return onDisk().value("A_confu_baoxiaoon", -1) == 1; }))
                << "the pending change waits for another write";
            EXPECT_EQ(syncs.here(), 0) << "the store tried again on the UI thread";
            ASSERT_TRUE(waitUntil([&] { return told.has_value(); })) << "the waiter was not told";
            EXPECT_EQ(told, true);
        }
        // Read from the file as this store left it, as after a kill.
        EXPECT_EQ(onDisk().value("A_confu_baoxiaoon", -1), 1);
        reopenSettings();
        EXPECT_EQ(KV::getSysInt("A_confu_baoxiaoon"), 1);
    }
}

// On a disk that stays full the store tries again a few seconds apart, not
// in a loop, and once the disk took the values it stops trying.
TEST_F(SettingsWritesTest, ADiskThatStaysFullIsTriedAgainAFewSecondsApartUntilItTakesTheWrite) {
    auto* store = dynamic_cast<JsonFilePreferencesStore*>(Platform::preferences());
    ASSERT_NE(store, nullptr);
    const int patience = 3 * JsonFilePreferencesStore::kRetryDelayMs + 15000;
    // A timer may fire a little early; the load of the machine only delays it.
    const qint64 atLeast = JsonFilePreferencesStore::kRetryDelayMs * 9 / 10;
    {
        FullDisk full(folder());
        KV::saveSysInt("A_confu_baoxiaoon", 1);
        ASSERT_TRUE(waitUntil([&] { return store->fileWrites() == 1 && !store->writing(); }));
        QElapsedTimer since;
        since.start();
        for (int retry = 2; retry <= 3; ++retry) {
            SCOPED_TRACE(retry);
            ASSERT_TRUE(waitUntil([&] { return store->fileWrites() == retry && !store->writing(); }, patience))
                << "the refused write was not tried again";
            EXPECT_GE(since.restart(), atLeast) << "tried again too soon";
        }
        EXPECT_EQ(onDisk().value("A_confu_baoxiaoon", -1), -1);
    }
    ASSERT_TRUE(waitUntil([&] { return onDisk().value("A_confu_baoxiaoon", -1) == 1; }, patience));
    ASSERT_TRUE(waitUntil([&] { return !store->writing(); }));
    const int writes = store->fileWrites();
    // A short look for writes nobody needs.
    pumpEvents(JsonFilePreferencesStore::kRetryDelayMs + JsonFilePreferencesStore::kWriteDelayMs);
    EXPECT_EQ(store->fileWrites(), writes) << "tried again with nothing pending";
}

// How long a held disk sync of the writer may last at most: far longer than
// a write-through takes, so one that waited for the writer is seen.
constexpr int kHeldWriterMs = 10000;

// An older snapshot is with the writer, held in its disk sync, when keys are
// written through: the write-through goes on at once (the writer is still
// held when it returns), and whichever of the two reaches the disk first,
// the file ends with the newest values. When the disk refuses the
// write-through and the writer then puts its older snapshot in place, the
// newest values stay pending and are written once there is room.
TEST_F(SettingsWritesTest, AWriteThroughNeverWaitsForTheWriterAndTheNewestValuesStay) {
    enum class Writer { EndsAfter, EndsDuringTheWriteThroughsSync, EndsAfterARefusedWriteThrough };
    const struct {
        const char* what;
        Writer writer;
    } cases[] = {
        {"the writer ends after the write-through", Writer::EndsAfter},
        {"the writer ends inside the write-through's own sync", Writer::EndsDuringTheWriteThroughsSync},
        {"the disk refuses the write-through, then the writer ends", Writer::EndsAfterARefusedWriteThrough},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopenSettings();
        auto* store = dynamic_cast<JsonFilePreferencesStore*>(Platform::preferences());
        ASSERT_NE(store, nullptr);
        FileSyncs syncs(folder());
        syncs.holdElsewhere(kHeldWriterMs);
        KV::saveSysString("theme", QStringLiteral("older"));
        KV::saveSysString("u_actok_u1", QStringLiteral("older"));
        ASSERT_TRUE(waitUntil([&] { return store->writing() && syncs.heldNow() == 1; }))
            << "the coalesced write did not reach its disk sync";

        if (c.writer == Writer::EndsDuringTheWriteThroughsSync) {
            syncs.duringNextSyncHere([&syncs] {
                syncs.release();
                QDeadlineTimer deadline(15000);
                while (JsonFilePreferencesStore::writerPool().activeThreadCount() > 0 && !deadline.hasExpired())
                    QThread::msleep(1);
            });
        }
        std::optional<FullDisk> full;
        if (c.writer == Writer::EndsAfterARefusedWriteThrough) full.emplace(folder());
        KV::saveSysString("theme", QStringLiteral("newest"));
        {
            const KV::WriteThrough now;
            KV::saveSysString("u_actok_u1", QStringLiteral("newest"));
        }
        if (c.writer != Writer::EndsDuringTheWriteThroughsSync) {
            EXPECT_EQ(syncs.heldNow(), 1) << "the write-through waited for the writer";
        }
        syncs.release();
        ASSERT_TRUE(waitUntil([&] { return !store->writing(); }));
        if (full) {
            EXPECT_EQ(onDisk().value("theme", ""), "older");
            full.reset();
            ASSERT_TRUE(waitUntil([&] { return onDisk().value("theme", "") == "newest"; }))
                << "the newest values were not written once there was room";
        }
        ASSERT_TRUE(waitUntil([] { return JsonFilePreferencesStore::writerPool().activeThreadCount() == 0; }));
        pumpEvents();
        EXPECT_EQ(onDisk().value("theme", ""), "newest");
        EXPECT_EQ(onDisk().value("u_actok_u1", ""), "newest");
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.json"});
    }
}

constexpr const char* kQuitChild = "VELMORA_SETTINGS_QUIT_CHILD";

// The program quitting as the user ends it, with a coalesced write handed to
// the writer (queued behind other work, or in its disk sync), and maybe a
// later change still waiting for its turn. Runs only when the test below
// starts this suite again as its child: "<queued|syncing>|<later|none>|<file>".
TEST(SettingsQuitChild, QuitsWithWritesPending) {
    const QString given = qEnvironmentVariable(kQuitChild);
    if (given.isEmpty()) GTEST_SKIP() << "the child of SettingsAtQuitTest";
    const bool queued = given.section(QLatin1Char('|'), 0, 0) == QLatin1String("queued");
    const bool later = given.section(QLatin1Char('|'), 1, 1) == QLatin1String("later");
    const QString path = given.section(QLatin1Char('|'), 2);
    Platform::reset();
    auto store = std::make_shared<JsonFilePreferencesStore>(path);
    Platform::registerPreferences(store);
    KV::resetForTests();
    ASSERT_TRUE(KV::init());
    FileSyncs syncs(QFileInfo(path).absolutePath());
    std::optional<HeldWorker> busy;
    if (queued)
        busy.emplace(JsonFilePreferencesStore::writerPool());
    else
        syncs.holdElsewhere(kSlowDiskMs);
    KV::saveSysString("first", QStringLiteral("handed to the writer"));
    ASSERT_TRUE(waitUntil([&] { return store->writing() && (queued || syncs.heldNow() == 1); }));
    if (later) KV::saveSysString("second", QStringLiteral("waiting for its turn"));
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    std::printf("quit\n");
    std::fflush(stdout);
}

constexpr const char* kRefusedQuitChild = "VELMORA_SETTINGS_REFUSED_QUIT_CHILD";

// The program quitting after the disk refused a change and room came back,
// with nothing changed since. Runs only when the test below starts this
// suite again as its child, with the settings file's path.
TEST(SettingsQuitChild, QuitsAfterTheDiskRefusedAChange) {
    const QString path = qEnvironmentVariable(kRefusedQuitChild);
    if (path.isEmpty()) GTEST_SKIP() << "the child of SettingsAtQuitTest";
    Platform::reset();
    auto store = std::make_shared<JsonFilePreferencesStore>(path);
    Platform::registerPreferences(store);
    KV::resetForTests();
    ASSERT_TRUE(KV::init());
    {
        FullDisk full(QFileInfo(path).absolutePath());
        KV::saveSysInt("A_confu_baoxiaoon", 1);
        ASSERT_TRUE(waitUntil([&] { return store->fileWrites() == 1 && !store->writing(); }));
        EXPECT_GE(full.refusals(), 1);
    }
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // Written by the quit itself, before the store goes.
    EXPECT_EQ(settingsOnDisk(path).value("A_confu_baoxiaoon", -1), 1);
    std::printf("quit\n");
    std::fflush(stdout);
}

class SettingsAtQuitTest : public AppTestBase {
protected:
    // Runs one test of this suite as a child with `value` in the variable,
    // and expects it to pass and to have quit.
    static void runChild(const char* variable, const QString& value, const char* test) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(variable), value);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray out = child.readAllStandardOutput();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("quit\n")) << out.toStdString();
    }
};

TEST_F(SettingsAtQuitTest, QuittingWithWritesPendingLeavesEveryValueOnTheDisk) {
    for (const char* held : {"queued", "syncing"}) {
        for (const bool later : {false, true}) {
            const QString mode = QLatin1String(held) + QLatin1Char('|') + QLatin1String(later ? "later" : "none");
            SCOPED_TRACE(mode.toStdString());
            const QString path = dataDir() + QStringLiteral("/quit-%1-%2/settings.json").arg(held).arg(later);
            runChild(kQuitChild, mode + QLatin1Char('|') + path, "SettingsQuitChild.QuitsWithWritesPending");
            const Json stored = settingsOnDisk(path);
            EXPECT_EQ(stored.value("first", ""), "handed to the writer");
            if (later) {
                EXPECT_EQ(stored.value("second", ""), "waiting for its turn");
            }
        }
    }
}

TEST_F(SettingsAtQuitTest, AChangeTheDiskRefusedIsWrittenAtTheQuitOnceThereIsRoom) {
    const QString path = dataDir() + QStringLiteral("/refused/settings.json");
    runChild(kRefusedQuitChild, path, "SettingsQuitChild.QuitsAfterTheDiskRefusedAChange");
    // The next start reads it.
    JsonFilePreferencesStore next(path);
    ASSERT_TRUE(next.load());
    EXPECT_EQ(next.get("A_confu_baoxiaoon"), Json(1));
}

}  // namespace
