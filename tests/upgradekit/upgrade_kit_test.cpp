/*
 * Tests the upgrade check from the rule that decides on an offer, through reading the feed record
 * and choosing its address, to the full request and the opening of the download link. The full
 * checks run against FakeServer, with a registered package info giving the installed build and
 * FakeClock giving the time. An offer holds back further checks for two hours, whereas a check
 * without one leaves the next free to ask again. Several tests count the server's requests to tell
 * a held check from one that asked and got nothing.
 */
#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "upgradekit/UpgradeKit.h"

namespace {

// The number is public and read afresh by each info() call, so a test can change the installed
// build after registering the object.
class BuildNumber : public IPackageInfo {
public:
    explicit BuildNumber(QString n) : number(std::move(n)) {}
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", number, {}}; }
    QString number;
};

// The -1 defaults stand for no range, the same values the feed reader fills in when the keys are
// absent.
UpgradeVersionInfo feedInfo(std::optional<qint64> versionCode, qint64 minCode = -1, qint64 maxCode = -1) {
    UpgradeVersionInfo info;
    info.versionCode = versionCode;
    info.minVersionCode = minCode;
    info.maxVersionCode = maxCode;
    return info;
}

// Both ends of a range belong to it: with 90..100, builds 90 and 100 get the offer, 89 and 101 do
// not. Without a range the code must be strictly greater than the build, so 100 against 100 gives
// no offer.
TEST(UpgradeDecision, RangeRuleOrVersionRule) {
    struct Case {
        UpgradeVersionInfo feed;
        qint64 build;
        bool offered;
    } cases[] = {
        {feedInfo(101), 100, true},
        {feedInfo(100), 100, false},
        {feedInfo(99), 100, false},
        // Range given: versionCode is not looked at.
        {feedInfo(95, 90, 100), 100, true},
        {feedInfo(95, 90, 100), 90, true},
        {feedInfo(95, 90, 100), 101, false},
        {feedInfo(95, 90, 100), 89, false},
        {feedInfo(std::nullopt, 90, 100), 95, true},
        // max not above 0: the versionCode rule decides.
        {feedInfo(101, 0, 0), 100, true},
        {feedInfo(100, 0, 0), 100, false},
        // min below 0: no range.
        {feedInfo(101, -1, 200), 150, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.feed.offersTo(c.build), c.offered)
            << c.feed.minVersionCode << ".." << c.feed.maxVersionCode << " build " << c.build;
    // With neither a range nor a version code there is nothing to decide by, and the call throws
    // instead of answering false.
    EXPECT_THROW(feedInfo(std::nullopt).offersTo(100), std::runtime_error);
}

TEST(UpgradeFeed, RecordFromFeedObject) {
    // A null title becomes an empty string, and the number 2 among the change logs becomes the
    // text "2".
    const auto full = _FromJson(Json::parse(
        R"({"versionName":"3.2","versionCode":820,"changeLogs":["a",2],"downloadUrl":"https://x/y","title":null})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->title, "");
    EXPECT_EQ(full->versionName, "3.2");
    EXPECT_EQ(full->versionCode, 820);
    EXPECT_EQ(full->minVersionCode, -1);
    EXPECT_EQ(full->maxVersionCode, -1);
    EXPECT_EQ(full->changeLogs, (QStringList{"a", "2"}));

    // Drops one required key at a time; the reader answers with an empty result, not an exception.
    for (const char* missing : {"versionName", "versionCode", "changeLogs", "downloadUrl"}) {
        Json feed = Json::parse(R"({"versionName":"3.2","versionCode":820,"changeLogs":[],"downloadUrl":"u"})");
        feed.erase(missing);
        EXPECT_FALSE(_FromJson(feed)) << missing;
    }
    // Change logs that are not a list count as an empty list, and the record is still accepted.
    EXPECT_TRUE(_FromJson(Json::parse(R"({"versionName":"v","versionCode":1,"changeLogs":"x","downloadUrl":"u"})"))
                    ->changeLogs->isEmpty());
    // A bound of the wrong type throws, unlike a missing one, which falls back to -1.
    EXPECT_ANY_THROW(_FromJson(Json::parse(
        R"({"versionName":"v","versionCode":1,"changeLogs":[],"downloadUrl":"u","minVersionCode":"90"})")));
}

TEST(UpgradeFeed, AddressPerPlatform) {
    const QString base = "https://files.example/";
    EXPECT_EQ(UpgradeKit(AppPlatform::MacOS, base)._getCheckUrl(), base + "upgrade-macos.txt");
    EXPECT_EQ(UpgradeKit(AppPlatform::Windows, base)._getCheckUrl(), base + "upgrade-windows.txt");
    EXPECT_EQ(UpgradeKit(AppPlatform::Android, base)._getCheckUrl(), base + "upgrade-android.txt");
    EXPECT_EQ(UpgradeKit(AppPlatform::IOS, base)._getCheckUrl(), base + "upgrade-ios.txt");
    EXPECT_FALSE(UpgradeKit(AppPlatform::Linux, base)._getCheckUrl());
    EXPECT_FALSE(UpgradeKit(AppPlatform::Linux, base)._isEnable());
}

class UpgradeCheckTest : public AppTestBase {
protected:
    // Starts from a state that yields an offer, build 100 against feed code 101. The tests then
    // change one part of it.
    void SetUp() override {
        AppTestBase::SetUp();
        build = std::make_shared<BuildNumber>("100");
        Platform::registerPackageInfo(build);
        server.replyJson("/upgrade-macos.txt", feed(101));
    }
    static Json feed(qint64 versionCode) {
        return Json{{"title", "New"}, {"versionName", "3.2"}, {"versionCode", versionCode},
                    {"changeLogs", {"faster"}}, {"downloadUrl", "https://dl.example/v.dmg"}};
    }
    // Makes a new UpgradeKit for each call, so the two-hour hold has to be kept outside that
    // object. value_or folds the two nested optionals into one: no result from the task and no
    // offer look the same.
    std::optional<UpgradeVersionInfo> check(AppPlatform platform = AppPlatform::MacOS) {
        return runTask(UpgradeKit(platform, server.baseUrl()).checkUpgrade()).value_or(std::nullopt);
    }
    FakeServer server;
    std::shared_ptr<BuildNumber> build;
    FakeClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0)).toMSecsSinceEpoch()};
};

TEST_F(UpgradeCheckTest, OfferHoldsFurtherChecksForTwoHours) {
    const auto offer = check();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->title, "New");
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");

    clock.advance(90 * 60 * 1000);  // 11:30
    EXPECT_FALSE(check());
    EXPECT_EQ(server.requests().size(), 1u);

    // 90 + 31 = 121 minutes after the offer. The held check at 11:30 did not restart the wait, or
    // just 31 minutes would have passed.
    clock.advance(31 * 60 * 1000);  // 12:01
    EXPECT_TRUE(check());
    EXPECT_EQ(server.requests().size(), 2u);
}

// The clock stands still between the two checks, so the second request shows that no hold was
// started.
TEST_F(UpgradeCheckTest, NoOfferRecordsNothing) {
    server.replyJson("/upgrade-macos.txt", feed(100));
    EXPECT_FALSE(check());
    EXPECT_FALSE(check());
    EXPECT_EQ(server.requests().size(), 2u);
}

// The clock never moves here, so the last check also proves that none of the failures started a
// hold.
TEST_F(UpgradeCheckTest, FailuresGiveNothing) {
    FakeServer::Reply broken;
    broken.body = "{\"versionName\":";
    server.reply("/upgrade-macos.txt", broken);
    EXPECT_FALSE(check());

    FakeServer::Reply notUtf8;
    notUtf8.body = "{\"versionName\":\"\xff\xfe\"}";
    server.reply("/upgrade-macos.txt", notUtf8);
    EXPECT_FALSE(check());

    // The body is a valid offer; the 404 status alone makes the check fail.
    server.replyJson("/upgrade-macos.txt", feed(101), 404);
    EXPECT_FALSE(check());

    // A valid record wrapped in an array is not accepted as a feed object.
    server.replyJson("/upgrade-macos.txt", Json::array({feed(101)}));
    EXPECT_FALSE(check());

    server.replyJson("/upgrade-macos.txt", feed(101));
    // The build number must be a number as a whole; the leading 100 is not taken from "100b".
    build->number = "100b";
    EXPECT_FALSE(check());
    build->number = "100";
    EXPECT_TRUE(check());
}

TEST_F(UpgradeCheckTest, NoRequestOnThisPlatform) {
    // The server has an offer ready for Linux, so the empty result comes from the platform and not
    // from a missing file.
    server.replyJson("/upgrade-linux.txt", feed(101));
    EXPECT_FALSE(check(AppPlatform::Linux));
    EXPECT_FALSE(runTask(UpgradeKit().checkUpgrade()).value_or(std::nullopt));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpgradeCheckTest, OnlyHttpsDownloadLinksAreOpened) {
    UpgradeVersionInfo info;
    for (const char* link : {"http://dl.example/v.dmg", "file:///etc/passwd", "javascript:alert(1)", ""}) {
        info.downloadUrl = QString::fromLatin1(link);
        EXPECT_FALSE(UpgradeKit::openDownload(info)) << link;
    }
    EXPECT_TRUE(urlLauncher->launched.empty());
    info.downloadUrl = "https://dl.example/v.dmg";
    EXPECT_TRUE(UpgradeKit::openDownload(info));
    ASSERT_EQ(urlLauncher->launched.size(), 1u);
    EXPECT_EQ(urlLauncher->launched[0], QUrl("https://dl.example/v.dmg"));  // no web parameters added
}

}  // namespace
