/*
 * These tests fix the JSON contract and the derived values of the user, log, login and key-value
 * records. For each record they separate three outcomes of reading: a value, no result, and a
 * BeanFormatError. Several derived values depend on process-wide state, namely the logged-in
 * account, the clock, the time zone and the cached device id, so tests set that state before
 * calling the record and the fixture clears the account afterwards.
 */
#include "account/AccountManager.h"
#include "bean/ImportPlatform.h"
#include "bean/KeyValue.h"
#include "bean/LoginRecord.h"
#include "bean/User.h"
#include "bean/UserLog.h"
#include "core/Configs.h"
#include "core/KV.h"
#include "support/TestSupport.h"

namespace {

class UserRecordsTest : public AppTestBase {
protected:
    // The account is static state, so it is cleared here before the base teardown; otherwise a
    // user logged in by one test would give later log entries its id.
    void TearDown() override {
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
};

TEST_F(UserRecordsTest, UserJsonRoundTripKeepsKeyOrderAndNulls) {
    const Json in = Json::parse(R"({"id":"u1","name":"Ann","avatar":null,"phone":"138","email":null,
        "headerimg":null,"time":1600000000,"platform":2,"weixinid":null})");
    const auto u = User::fromJson(in);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->id, "u1");
    EXPECT_EQ(u->platform, 2);
    // The dumped texts are compared, not the Json values, so that the key order and the explicit
    // nulls are part of the check.
    EXPECT_EQ(jsonutil::dump(u->toJson()), jsonutil::dump(in));
    const auto minimal = User::fromJson(Json::parse(R"({"id":"u2"})"));
    ASSERT_TRUE(minimal);
    // Fields missing from the input are written as null, so the output has the full set of keys
    // whatever was read.
    EXPECT_EQ(jsonutil::dump(minimal->toJson()),
              R"({"id":"u2","name":null,"avatar":null,"phone":null,"email":null,"headerimg":null,"time":null,"platform":null,"weixinid":null})");
}

TEST_F(UserRecordsTest, UserReadingFailures) {
    EXPECT_FALSE(User::fromJson(Json()));
    // A missing id gives no result, but an id that is present with null or a wrong type throws, as
    // the list below shows. Callers have to handle both ways of failing.
    EXPECT_FALSE(User::fromJson(Json::parse(R"({"name":"x"})")));
    for (const char* bad : {R"({"id":null})", R"({"id":7})", R"({"id":"u","time":"1"})", R"({"id":"u","name":3})",
                            R"({"id":"u","platform":2.5})"}) {
        EXPECT_THROW(User::fromJson(Json::parse(bad)), BeanFormatError) << bad;
    }
}

TEST_F(UserRecordsTest, AccountTextByPlatform) {
    // Platform 2 shows the phone and stays unset without one, while platform 6 shows the email and
    // falls back to "--" when it is empty or missing. Four platforms give a fixed label, and an
    // unknown number such as 4, or no platform, gives "--".
    struct Case {
        std::optional<qint64> platform;
        std::optional<QString> phone;
        std::optional<QString> email;
        std::optional<QString> expected;
    } cases[] = {
        {2, "13800000000", std::nullopt, "13800000000"},
        {2, std::nullopt, std::nullopt, std::nullopt},
        {3, std::nullopt, std::nullopt, "微博"},
        {5, std::nullopt, std::nullopt, "QQ"},
        {6, std::nullopt, "a@b.c", "a@b.c"},
        {6, std::nullopt, "", "--"},
        {6, std::nullopt, std::nullopt, "--"},
        {7, std::nullopt, std::nullopt, "微信"},
        {10, std::nullopt, std::nullopt, "AppleID"},
        {4, std::nullopt, std::nullopt, "--"},
        {std::nullopt, std::nullopt, std::nullopt, "--"},
    };
    for (const auto& c : cases) {
        User u;
        u.platform = c.platform;
        u.phone = c.phone;
        u.email = c.email;
        EXPECT_EQ(u.getAccount(), c.expected) << c.platform.value_or(-1);
    }
}

TEST_F(UserRecordsTest, DayCount) {
    const qint64 now = 1700000000;
    // The fake clock takes milliseconds while User::time is in seconds, hence the factor of 1000.
    FakeClock clock(now * 1000);
    struct Case {
        qint64 registeredAgo;
        int expected;
    } cases[] = {{36 * 3600, 1}, {0, 1}, {10 * 86400 + 43200, 10}, {-86400 * 3, 1}, {365 * 86400, 365}};
    // Whole days are counted, with a minimum of 1. 36 hours is 1.5 days and gives 1, ten and a
    // half days give 10, and a registration three days in the future still gives 1.
    for (const auto& c : cases) {
        User u;
        u.time = now - c.registeredAgo;
        EXPECT_EQ(u.dayCount(), c.expected) << c.registeredAgo;
    }
    // A user without a time gets the current time stored by the first dayCount() call. This side
    // effect is what lets the count reach 2 after the clock moves on by two days.
    User fresh;
    EXPECT_EQ(fresh.dayCount(), 1);
    EXPECT_EQ(fresh.time, now);
    clock.advance(qint64(2) * 86400 * 1000);
    EXPECT_EQ(fresh.dayCount(), 2);
}

TEST_F(UserRecordsTest, UserLogEntries) {
    // The expected texts are local times, so the zone is fixed; on a machine in another zone the
    // formatted dates would differ.
    ScopedTimeZone tz("Asia/Shanghai");
    FakeClock clock(1709618853000);
    const UserLog diff = UserLog::newAssetDiffLog(QStringLiteral("Cash"), 7, 12, 12.5);
    // The old value was passed as the whole number 12 and still prints as 12.0.
    EXPECT_EQ(diff.message, "ASSET-DIFF\r\nname=Cash;id=7;oldValue=12.0;newValue=12.5");
    EXPECT_EQ(diff.time, 1709618853000);
    // The id is the creation time in milliseconds plus an offset of 0 to 9999, so only the range
    // can be checked.
    EXPECT_GE(diff.logid, diff.time);
    EXPECT_LE(diff.logid, diff.time + 9999);
    EXPECT_EQ(diff.userid, QString());

    // The bounds are in seconds, unlike the log's own time in milliseconds. 1709568000 is midnight
    // of 5 March in the fixed zone, and the end lies 86399 seconds later, at 23:59:59.
    const UserLog clear = UserLog::newClearBookLog(UserLog::ClearedBook{QStringLiteral("Home"), 42}, 1709568000, 1709654399);
    EXPECT_EQ(clear.message, "CLEAR-BOOK\r\nbook=Home;id=42;start=2024-03-05 00:00:00;end=2024-03-05 23:59:59");
    // Without a book the entry is still made, with the word null for name and id.
    EXPECT_TRUE(UserLog::newClearBookLog(std::nullopt, 0, 0).message.startsWith("CLEAR-BOOK\r\nbook=null;id=null;"));

    User u;
    u.id = "u9";
    // newLog() takes the user id from the current account, so the login has to come first; the
    // entry made before it had an empty userid.
    ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("t")));
    EXPECT_EQ(UserLog::newLog("x").userid, QStringLiteral("u9"));
}

TEST_F(UserRecordsTest, UserLogJson) {
    UserLog log;
    log.logid = 5;
    log.userid = QStringLiteral("u");
    log.time = 4;
    log.message = "m";
    EXPECT_EQ(jsonutil::dump(log.toJson()), R"({"logid":5,"userid":"u","time":4,"message":"m"})");
    const UserLog back = UserLog::fromJson(log.toJson());
    EXPECT_EQ(back.logid, 5);
    EXPECT_EQ(back.message, "m");
    EXPECT_EQ(back.dbID(), Json(5));
    // Reading is strict: a missing message or a logid given as text throws, and neither is filled
    // in or converted.
    EXPECT_THROW(UserLog::fromJson(Json::parse(R"({"logid":1,"time":2})")), BeanFormatError);
    EXPECT_THROW(UserLog::fromJson(Json::parse(R"({"logid":"1","time":2,"message":"m"})")), BeanFormatError);
}

TEST_F(UserRecordsTest, LoginRecordCurrentMark) {
    EXPECT_FALSE(LoginRecord::fromJson(Json()));
    // Of the marks tried, 1 means current, while 2 and null do not.
    EXPECT_TRUE(LoginRecord::fromJson(Json::parse(R"({"iscurrent":1})"))->isCurrentLogin());
    EXPECT_FALSE(LoginRecord::fromJson(Json::parse(R"({"iscurrent":2})"))->isCurrentLogin());
    EXPECT_FALSE(LoginRecord::fromJson(Json::parse(R"({"iscurrent":null})"))->isCurrentLogin());
    EXPECT_THROW(LoginRecord::fromJson(Json::parse(R"({"time":"x"})")), BeanFormatError);

    // Reading the id here also loads it into the process, and the deviceid comparison below
    // depends on that. A record without an iscurrent mark counts as current when its deviceid
    // equals this id.
    const QString own = Configs::getDeviceID().value_or(QString());
    ASSERT_FALSE(own.isEmpty());
    Json mine = Json::object();
    mine["deviceid"] = own.toStdString();
    EXPECT_TRUE(LoginRecord::fromJson(mine)->isCurrentLogin());
    Configs::resetForTests();  // device id not read in this process yet
    // isCurrentLogin() does not load the device id itself, so the same record stops matching until
    // something else has read the id.
    EXPECT_FALSE(LoginRecord::fromJson(mine)->isCurrentLogin());
}

TEST_F(UserRecordsTest, KeyValueRows) {
    // A row without a key gives no result, while a key of the wrong type throws; the key serves as
    // the database id.
    EXPECT_FALSE(KeyValue::fromJson(Json::parse(R"({"value":"v"})")));
    const auto kv = KeyValue::fromJson(Json::parse(R"({"key":"covers","value":"[]"})"));
    ASSERT_TRUE(kv);
    EXPECT_EQ(kv->dbID(), Json("covers"));
    EXPECT_EQ(jsonutil::dump(kv->toJson()), R"({"key":"covers","value":"[]"})");
    EXPECT_THROW(KeyValue::fromJson(Json::parse(R"({"key":1})")), BeanFormatError);
}

}  // namespace
