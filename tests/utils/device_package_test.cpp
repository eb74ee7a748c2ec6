/*
 * Checks what the device and package helpers report on a Linux desktop, and how the logged-in
 * account changes the web user agent and the debug switch. The account state is shared by the
 * whole process, so the fixture resets it before and after each test, and a test logs in only when
 * it needs a user. Time zone and clock are pinned where an expected value depends on them.
 */
#include "account/AccountManager.h"
#include "build_settings.h"
#include "support/TestSupport.h"
#include "utils/DeviceUtils.h"
#include "utils/PackageUtils.h"
#include "utils/functions.h"
#include "utils/logger.h"

namespace {

class DevicePackageTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();  // as at start-up: installs the user-key provider
        PackageUtils::resetForTests();
    }
    void TearDown() override {
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
    // The ASSERT leaves only this helper: after a failed login the calling test goes on, and its
    // later checks fail as well.
    void loginAs(const QString& id) {
        User u;
        u.id = id;
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("t")));
    }
};

TEST_F(DevicePackageTest, LinuxDesktopAnswers) {
    EXPECT_TRUE(DeviceUtils::isPCDevice());
    EXPECT_FALSE(DeviceUtils::supportVibrate());
    EXPECT_TRUE(DeviceUtils::isSupportRawKeyboard());
    EXPECT_FALSE(DeviceUtils::isRefreshIndicatorEnabled());
    EXPECT_EQ(PackageUtils::getAppOS(), "8");
    EXPECT_EQ(PackageUtils::getMarket(), "fltlinux");
    EXPECT_EQ(DeviceUtils::getFileSaveDirectory(), dataDir() + "/downloads");
    const PackageInfo info = PackageUtils::getPackageInfoCompat();
    EXPECT_EQ(info.packageName, QString::fromUtf8(build_settings::kPackageId));
    EXPECT_EQ(info.buildNumber, QString::number(build_settings::kBuildNumber));
}

TEST_F(DevicePackageTest, TimeZoneOffsets) {
    {
        ScopedTimeZone tz("Europe/Berlin");
        // Year 0 gives a fixed eight hours (28800 s) even in Berlin. Real years follow the zone:
        // 7200 in June, 3600 in December, and month 0 gives the winter offset too.
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(0, 6), 28800);
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(2024, 6), 7200);
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(2024, 12), 3600);
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(2024, 0), 3600);
    }
    ScopedTimeZone tz("Asia/Shanghai");
    EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(2024, 6), 28800);
}

TEST_F(DevicePackageTest, WebUrlSuffix) {
    // The suffix begins with "&" in both cases, so an address without a query first gets a "?" and
    // ends up with "?&".
    EXPECT_EQ(PackageUtils::beautyWebUrl("https://a.example/p"), "https://a.example/p?&vlclient=velmora&os=8");
    EXPECT_EQ(PackageUtils::beautyWebUrl("https://a.example/p?x=1"), "https://a.example/p?x=1&vlclient=velmora&os=8");
}

TEST_F(DevicePackageTest, UserAgentLoggedOutAndIn) {
    const QString params = QStringLiteral(";vlclient=velmora;os=8;vlmk=fltlinux;vlvc=") +
                           QString::number(build_settings::kBuildNumber) + ";vlpkg=" +
                           QString::fromUtf8(build_settings::kPackageId);
    EXPECT_EQ(PackageUtils::getWebViewUserAgent(), params + ";;");

    // The agent carries the time in seconds and hashes it into the signature, so the clock must
    // stand still: 1700000000123 ms becomes 1700000000. The id u42 appears between "vluu" and
    // "fk".
    FakeClock clock(1700000000123);
    loginAs("u42");
    const QString sig = functions::md5_encode(QString::fromUtf8(build_settings::kWebSalt1) + "u42" +
                                              QString::fromUtf8(build_settings::kWebSalt2) + "1700000000");
    EXPECT_EQ(PackageUtils::getWebViewUserAgent(),
              params + ";uid=vluuu42fk;uenc=" + sig + ";time=1700000000;");
}

TEST_F(DevicePackageTest, DebugInfoOnlyForTheDeveloperAccount) {
    EXPECT_FALSE(logger::showDebugInfo());
    loginAs("someone");
    EXPECT_FALSE(logger::showDebugInfo());
    // Logging in as an ordinary user is not enough for debug output; the state is cleared so that
    // the second login starts from nobody.
    AccountManager::resetForTests();
    loginAs(QString::fromUtf8(build_settings::kDeveloperUid));
    EXPECT_TRUE(logger::showDebugInfo());
}

}  // namespace
