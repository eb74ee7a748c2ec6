/*
 * These tests cover two sets of pushed settings: per-user switches stored under a confu_ prefix
 * and global entries stored under apiconfa_. Incoming JSON is filtered by known name, stored
 * according to the kind of its value, and read back through typed getters with defaults. Some user
 * switches are also held in a static cache, so the fixture resets it around each test, and a test
 * that changes the store directly has to reset it before a new value is seen. The account decides
 * whose switches are read.
 */
#include "account/AccountManager.h"
#include "core/ApiConfigs.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/platform/PlatformServices.h"
#include "support/TestSupport.h"
#include "utils/money/CurrencyHelper.h"

#include <QTest>

namespace {

class SwitchesTest : public AppTestBase {
protected:
    // The base fixture comes first, then the account is reset and initialised, since per-user keys
    // depend on the provider installed by init(). The switch cache is cleared last so that nothing
    // read earlier remains.
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();  // as at start-up: installs the user-key provider
        UserApiConfigs::resetForTests();
    }
    void TearDown() override {
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        AppTestBase::TearDown();
    }
    // Runs both halves of a login, including the asynchronous afterLogin(). The registration time
    // is optional and matters for the coupon default.
    void loginAs(const QString& id, std::optional<qint64> registered = std::nullopt) {
        User u;
        u.id = id;
        u.time = registered;
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("tok")));
        ASSERT_TRUE(runTask(AccountManager::afterLogin()));
    }
};

TEST_F(SwitchesTest, DefaultsAndStoredValuesOfTheBooleanSwitches) {
    // Each row pairs the stored name, without its prefix, with its getter and the default expected
    // when nothing is stored.
    struct Case {
        const char* name;
        bool (*read)();
        bool def;
    } cases[] = {
        {"moneycolor", UserApiConfigs::getMoneyColorFlag, true},
        {"thousands", UserApiConfigs::isThousandsEnabled, false},
        {"mcurrency", UserApiConfigs::isMultiCurrencyOpen, false},
        {"expandsublist", UserApiConfigs::isExpandSubList, true},
        {"billflag", UserApiConfigs::isBillFlagOpen, true},
        {"billimageon", UserApiConfigs::isBillImageOpen, true},
        {"billtimeon", UserApiConfigs::isBillTimeOpen, false},
        {"asseton2", UserApiConfigs::isAssetOpen, true},
        {"baoxiaoon", UserApiConfigs::isBaoXiaoOpen, false},
    };
    for (const auto& c : cases) {
        // A getter may answer from the cache, so the cache is cleared before each of the three
        // reads; otherwise the value stored in between would not be noticed.
        UserApiConfigs::resetForTests();
        EXPECT_EQ(c.read(), c.def) << c.name << " absent";
        KV::saveUserInt(QStringLiteral("confu_") + c.name, 1);
        UserApiConfigs::resetForTests();
        EXPECT_TRUE(c.read()) << c.name << " stored 1";
        KV::saveUserInt(QStringLiteral("confu_") + c.name, 0);
        UserApiConfigs::resetForTests();
        EXPECT_FALSE(c.read()) << c.name << " stored 0";
    }
}

TEST_F(SwitchesTest, SavedValuesAreStoredByKind) {
    // The map has one entry for each kind of value. Integers and strings are stored as they are,
    // true as 1 and an object as its JSON text, while a fraction and an array are not stored and
    // null removes the entry.
    const Json map = Json::parse(R"({"billtimeon":1,"headerimg":"https://x/h.png","basecur":"USD",
        "expandsublist":{"a":1},"couponon":true,"billimageon":0.5,"billflag":[1],"asseton2":null})");
    // An off value is stored first because the default is on: only a real removal by the null
    // entry can make isAssetOpen() true again below.
    KV::saveUserInt("confu_asseton2", 0);
    // Unsupported kinds are skipped without failing the batch, although save() for the single
    // value 0.5 returns false.
    EXPECT_TRUE(UserApiConfigs::saveConfigs(map));
    EXPECT_EQ(KV::getUserInt("confu_billtimeon"), 1);
    EXPECT_EQ(UserApiConfigs::getDefaultHeaderImage(), "https://x/h.png");
    EXPECT_EQ(KV::getUserString("confu_expandsublist"), QStringLiteral(R"({"a":1})"));
    EXPECT_EQ(KV::getUserInt("confu_couponon"), 1);
    EXPECT_FALSE(KV::containsKey("confu_billimageon"));
    EXPECT_FALSE(KV::containsKey("confu_billflag"));
    EXPECT_FALSE(KV::containsKey("confu_asseton2"));
    EXPECT_TRUE(UserApiConfigs::isAssetOpen());  // null brought the default back
    EXPECT_FALSE(UserApiConfigs::save("billimageon", Json(0.5)));
}

TEST_F(SwitchesTest, PushedNamesOutsideTheSwitchesTouchNoOtherSetting) {
    loginAs("u1");
    KV::saveSysString("record_api_host", QStringLiteral("https://api.example/"));
    // The unknown names equal keys used elsewhere in the settings. Saving a boolean switch also
    // removes a global key of the same name, so without the name check "u_actok_u1": true would
    // delete the login token. The known switch stands last to show that refused names do not end
    // the batch.
    const Json map = Json::parse(R"({"u_actok_u1":true,"record_api_host":false,"u_account_data":null,
        "obj":{"a":1},"billtimeon":1})");
    EXPECT_TRUE(UserApiConfigs::saveConfigs(map));
    EXPECT_EQ(AccountManager::token(), QStringLiteral("tok"));
    EXPECT_EQ(KV::getSysString("u_actok_u1"), QStringLiteral("tok"));
    EXPECT_EQ(KV::getSysString("record_api_host"), QStringLiteral("https://api.example/"));
    EXPECT_TRUE(KV::containsKey("u_account_data"));
    for (const char* name : {"u_actok_u1", "record_api_host", "u_account_data", "obj"}) {
        // The full per-user key is built here because a user is logged in, so a refused name must
        // not appear under the prefix either.
        EXPECT_FALSE(KV::containsKey(KV::userKey(QStringLiteral("confu_") + name))) << name;
    }
    EXPECT_TRUE(UserApiConfigs::isBillTimeOpen());  // the known switch after them is stored
    EXPECT_FALSE(UserApiConfigs::save(QStringLiteral("u_actok_u1"), Json(true)));
    EXPECT_EQ(KV::getSysString("u_actok_u1"), QStringLiteral("tok"));
}

TEST_F(SwitchesTest, AnAnswerFullOfEntriesIsWrittenOnce) {
    // The write counter belongs to the file-backed store, so the test needs that concrete type and
    // stops if another store is installed.
    auto* store = dynamic_cast<JsonFilePreferencesStore*>(Platform::preferences());
    ASSERT_NE(store, nullptr);
    Json users = Json::object();
    Json globals = Json::object();
    for (const char* name : {"billtimeon", "billflag", "billimageon", "asseton2", "baoxiaoon", "couponon"}) {
        users[name] = 1;
    }
    // Thousands of names, of which only the program's own entries are kept.
    for (int i = 0; i < 3000; ++i) globals["entry" + std::to_string(i)] = i;
    globals["repeattask_url"] = "https://guide/r";
    // The count is taken just before the two batches, so the comparison covers their writes and
    // nothing earlier.
    const int before = store->fileWrites();
    ApiConfigs::saveConfigs(globals);
    EXPECT_TRUE(UserApiConfigs::saveConfigs(users));
    // No events are processed between the saves and this line, so a delayed write cannot have run
    // yet. A difference here would mean that a save wrote to the disk directly.
    EXPECT_EQ(store->fileWrites(), before);  // nothing waited for the disk
    EXPECT_TRUE(waitUntil([&] { return store->fileWrites() > before; }));
    // A short look for a second write.
    pumpEvents(2 * JsonFilePreferencesStore::kWriteDelayMs);
    // Both batches, global and per-user, end up in a single file write; twice the write delay has
    // passed without another one.
    EXPECT_EQ(store->fileWrites(), before + 1);
    // Checking after the store is reopened shows that the one write carried entries of both
    // batches.
    reopenSettings();
    EXPECT_EQ(ApiConfigs::getRepeatTaskGuideUrl(), "https://guide/r");
    EXPECT_FALSE(KV::containsKey("apiconfa_entry2999"));
    EXPECT_EQ(KV::getUserInt("confu_couponon"), 1);
}

TEST_F(SwitchesTest, CachedSwitchChangesWithoutAStoreRead) {
    // The first read fills the cache with the default, true. With the stored key removed below, a
    // read from the store would give true again, so the final false can come only from the cache
    // updated by save().
    EXPECT_TRUE(UserApiConfigs::getMoneyColorFlag());
    ASSERT_TRUE(UserApiConfigs::save("moneycolor", Json(0)));
    KV::removeUser("confu_moneycolor");  // the cache answers, not the store
    EXPECT_FALSE(UserApiConfigs::getMoneyColorFlag());
}

TEST_F(SwitchesTest, ANonIntegerCachedSwitchStopsTheSaveAtThatEntry) {
    // The entries are handled in the order written. billtimeon is stored, "yes" is refused for the
    // cached integer switch thousands, and baoxiaoon after it is not reached. Unlike the skipped
    // kinds in SavedValuesAreStoredByKind, this makes the whole call return false, but what was
    // stored before it stays.
    const Json map = Json::parse(R"({"billtimeon":1,"thousands":"yes","baoxiaoon":1})");
    EXPECT_FALSE(UserApiConfigs::saveConfigs(map));
    EXPECT_TRUE(UserApiConfigs::isBillTimeOpen());
    EXPECT_FALSE(KV::containsKey("confu_thousands"));
    EXPECT_FALSE(KV::containsKey("confu_baoxiaoon"));
}

TEST_F(SwitchesTest, LeftoverGlobalSwitchMovesIntoTheUsersSwitch) {
    loginAs("u1");
    // The default of billflag is on, so reading off proves that the leftover global value was
    // used. The first read copies it to the user's key and removes the global one.
    KV::saveSysInt("billflag", 0);
    EXPECT_FALSE(UserApiConfigs::isBillFlagOpen());
    EXPECT_FALSE(KV::containsKey("billflag"));
    EXPECT_FALSE(UserApiConfigs::isBillFlagOpen());  // moved, not lost
    EXPECT_EQ(KV::getUserInt("confu_billflag"), 0);

    // A newer per-user value wins over a leftover.
    KV::saveSysInt("billtimeon", 0);
    KV::saveUserInt("confu_billtimeon", 1);
    // The leftover says 0 and the user's own value 1. The user's value wins, and the leftover is
    // still removed so that it cannot come back later.
    EXPECT_TRUE(UserApiConfigs::isBillTimeOpen());
    EXPECT_FALSE(KV::containsKey("billtimeon"));

    // Saving a boolean removes a leftover first.
    KV::saveSysInt("baoxiaoon", 1);
    // If the leftover 1 stayed in place, it could be moved over the newly saved false at a later
    // read.
    EXPECT_TRUE(UserApiConfigs::save("baoxiaoon", Json(false)));
    EXPECT_FALSE(KV::containsKey("baoxiaoon"));
    EXPECT_FALSE(UserApiConfigs::isBaoXiaoOpen());
}

TEST_F(SwitchesTest, CouponDefaultFollowsTheRegistrationTime) {
    EXPECT_TRUE(UserApiConfigs::isCouponOpen());
    // The limit is exclusive: one second before 1655136000 the default is on, and from exactly
    // that second it is off. Without a login it is on.
    loginAs("early", 1655136000 - 1);
    EXPECT_TRUE(UserApiConfigs::isCouponOpen());
    loginAs("late", 1655136000);
    EXPECT_FALSE(UserApiConfigs::isCouponOpen());
    // A stored value takes precedence over the default derived from the registration time.
    KV::saveUserInt("confu_couponon", 1);
    EXPECT_TRUE(UserApiConfigs::isCouponOpen());
}

TEST_F(SwitchesTest, BaseCurrencyAndTheCurrencySigns) {
    EXPECT_EQ(UserApiConfigs::getBaseCurrency(), "CNY");
    // The sign depends on two switches: mcurrency has to be on, and the base currency then selects
    // the sign. Turning mcurrency off at the end gives an empty sign although USD is still stored.
    UserApiConfigs::save("mcurrency", Json(1));
    EXPECT_EQ(CurrencyHelper::getCommonCurrencySign(), "¥");
    UserApiConfigs::updateBaseCurrency("USD");
    EXPECT_EQ(UserApiConfigs::getBaseCurrency(), "USD");
    EXPECT_EQ(KV::getUserString("confu_basecur"), QStringLiteral("USD"));
    EXPECT_EQ(CurrencyHelper::getCommonCurrencySign(), "$");
    UserApiConfigs::save("mcurrency", Json(0));
    EXPECT_EQ(CurrencyHelper::getCommonCurrencySign(), "");
}

TEST_F(SwitchesTest, LogoutAndLoginOfAnotherUserReadsTheNewUsersSwitches) {
    loginAs("a");
    UserApiConfigs::save("thousands", Json(1));
    UserApiConfigs::save("basecur", Json("EUR"));
    EXPECT_TRUE(UserApiConfigs::isThousandsEnabled());
    AccountManager::onLogout();
    // The EUR saved by "a" no longer applies after the logout, so the default is back.
    EXPECT_EQ(UserApiConfigs::getBaseCurrency(), "CNY");
    KV::saveUserInt("confu_thousands", 1);  // logged-out value, read into the cache
    EXPECT_TRUE(UserApiConfigs::isThousandsEnabled());
    // "b" has stored nothing. If the login kept the cached 1 of the logged-out state, thousands
    // would still read as on here.
    loginAs("b");
    EXPECT_FALSE(UserApiConfigs::isThousandsEnabled());
    AccountManager::onLogout();
    // A logout does not delete the user's stored switches; both values of "a" are found again at
    // the next login.
    loginAs("a");
    EXPECT_TRUE(UserApiConfigs::isThousandsEnabled());
    EXPECT_EQ(UserApiConfigs::getBaseCurrency(), "EUR");
}

TEST_F(SwitchesTest, AccessibilitySwitchIsReadOnce) {
    // This switch is a global key. It is read once and then kept, so removing the key does not
    // change the answer until the cache is reset.
    KV::saveSysInt("accessbility_on2", 1);
    EXPECT_TRUE(UserApiConfigs::isAcceOn());
    KV::removeSys("accessbility_on2");
    EXPECT_TRUE(UserApiConfigs::isAcceOn());
}

// The plain base fixture is enough here: the entries are global, so no login is needed.
class ApiConfigsTest : public AppTestBase {};

TEST_F(ApiConfigsTest, EntriesAreGlobalAndSkipUnsupportedKinds) {
    ApiConfigs::saveConfigs(Json::parse(R"({"version":12,"pub_image_host":"https://p/","bad":[1,2],
        "repeattask_url":"https://guide/r"})"));
    EXPECT_EQ(KV::getSysInt("apiconfa_version"), 12);
    EXPECT_EQ(ApiConfigs::getCoverImageHost(), "https://p/");
    EXPECT_EQ(ApiConfigs::getRepeatTaskGuideUrl(), "https://guide/r");
    // An array is not a supported kind, so it is skipped while the entry after it is still stored.
    EXPECT_FALSE(KV::containsKey("apiconfa_bad"));
    // No installment entry was pushed, so the getter falls back to a built-in address.
    EXPECT_TRUE(ApiConfigs::getInstallmentGuideUrl().startsWith("https://"));
}

// Only the entries this program reads are kept: any other pushed name is
// dropped, whatever it looks like.
TEST_F(ApiConfigsTest, PushedNamesOutsideTheEntriesAreNotStored) {
    // Unknown and known names are mixed: the four unknown ones leave nothing under the prefix, and
    // the two known ones at the end are still stored.
    ApiConfigs::saveConfigs(Json::parse(R"({"record_api_host":"https://elsewhere/","u_actok_u1":"x",
        "obj":{"a":1},"flag":1,"sharebook_url":"https://guide/s","xhs_profile":"app://p"})"));
    for (const char* name : {"record_api_host", "u_actok_u1", "obj", "flag"})
        EXPECT_FALSE(KV::containsKey(QStringLiteral("apiconfa_") + QString::fromLatin1(name))) << name;
    EXPECT_EQ(ApiConfigs::getShareBookGuideUrl(), "https://guide/s");
    EXPECT_EQ(ApiConfigs::getXHSEntry(), "app://p");
    // Saving a single entry applies the same name check as a batch and reports the refusal by
    // returning false.
    EXPECT_FALSE(ApiConfigs::save("record_api_host", Json("https://elsewhere/")));
    EXPECT_FALSE(KV::containsKey("apiconfa_record_api_host"));
    EXPECT_TRUE(ApiConfigs::save("instalment_url", Json("https://guide/i")));
    EXPECT_EQ(ApiConfigs::getInstallmentGuideUrl(), "https://guide/i");
}

TEST_F(ApiConfigsTest, CrashUploadSwitch) {
    // The switch is on when nothing is stored. Saving takes a number or a boolean: 0 turns it off
    // and true turns it on again, and each change is visible at the next read without a reset.
    EXPECT_TRUE(ApiConfigs::isCrashUploadOn());
    ApiConfigs::save("appcenter_uploader", Json(0));
    EXPECT_FALSE(ApiConfigs::isCrashUploadOn());
    ApiConfigs::save("appcenter_uploader", Json(true));
    EXPECT_TRUE(ApiConfigs::isCrashUploadOn());
}

}  // namespace
