/*
 * Checks which default parameters an analytics event carries on each platform, and how an event
 * leaves through the application channel. The fixture registers fixed package and device data, so
 * versions can be compared literally. Tests that look at the outgoing call first install a
 * recording handler, which keeps each method with its arguments and reports success; without it,
 * the event ends in a printed line.
 */
#include "crash_test_support.h"
#include "support/TestSupport.h"
#include "utils/AppChannel.h"
#include "utils/log_event_handler.h"

namespace {

class LogEventTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        Platform::registerPackageInfo(std::make_shared<FakePackageInfo>());
        Platform::registerDeviceInfo(std::make_shared<FakeDeviceInfo>());
    }
    void TearDown() override {
        // The recording handler captures the fixture, so it has to be replaced before the fixture
        // is destroyed.
        AppChannel::setHandler({});
        AppTestBase::TearDown();
    }
    void recordChannel() {
        AppChannel::setHandler([this](const QString& method, const Json& args) {
            calls.emplace_back(method, args);
            return ChannelResult{true, nullptr, {}};
        });
    }
    std::vector<std::pair<QString, Json>> calls;
};

TEST_F(LogEventTest, DefaultParametersPerPlatform) {
    const Json desktop = log_event_handler::_getDefaultParams(AppPlatform::Linux);
    // Comparing vectors checks the order of the keys as well as their presence.
    EXPECT_EQ(keysOf(desktop), (std::vector<std::string>{"app_version_name", "app_version", "locale",
                                                       "timeZoneOffset", "timeZone", "screenSize"}));
    EXPECT_EQ(desktop["app_version_name"], "3.1.0");
    EXPECT_EQ(desktop["app_version"], "812");

    const Json mac = log_event_handler::_getDefaultParams(AppPlatform::MacOS);
    EXPECT_EQ(keysOf(mac), (std::vector<std::string>{"app_version_name", "app_version", "os_version", "os_type",
                                                     "locale", "timeZoneOffset", "timeZone", "screenSize"}));
    EXPECT_EQ(mac["os_type"], "mac");
    EXPECT_EQ(mac["os_version"], "14.1");

    const Json win = log_event_handler::_getDefaultParams(AppPlatform::Windows);
    EXPECT_EQ(win["os_version"], "windows-null");
    EXPECT_EQ(log_event_handler::_getDefaultParams(AppPlatform::Android)["devbrand"], "BRANDX");
}

TEST_F(LogEventTest, EventCarriesDefaultsWithGivenParametersOnTop) {
    recordChannel();
    ASSERT_TRUE(runTask(log_event_handler::logEvent("open_changelog")));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "appcenterLogEvent");
    EXPECT_EQ(calls[0].second["event"], "open_changelog");
    EXPECT_EQ(calls[0].second["params"], log_event_handler::_getDefaultParams());

    ASSERT_TRUE(runTask(log_event_handler::logEvent(
        "ShareYearCard", Json{{"locale", "xx_YY"}, {"type", "save"}, {"theme", "blue"}})));
    const Json params = calls[1].second["params"];
    EXPECT_EQ(params["locale"], "xx_YY");
    EXPECT_EQ(keysOf(params).back(), "theme");
    // Six desktop defaults plus type and theme make 8: the given locale replaces the default value
    // instead of adding a key, and new keys go to the end.
    EXPECT_EQ(keysOf(params).size(), 8u);
}

// No handler is installed here, yet the task must still run to its end: a dropped event does not
// disturb the caller.
TEST_F(LogEventTest, DesktopHostDropsTheEventWithAPrintedLine) {
    PrintedLines printed;
    ASSERT_TRUE(runTask(log_event_handler::logEvent("open_widget_setting")));
    EXPECT_TRUE(printed.all().contains("open_widget_setting failed"));
}

}  // namespace
