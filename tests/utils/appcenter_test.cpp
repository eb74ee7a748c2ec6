/*
 * Follows an error from its text and stack to the crash log that a local fake server receives. The
 * first tests check the pure steps alone: splitting stack lines into frames, filtering layout
 * messages and writing times. The upload tests then share a fixture that registers fake package
 * and device facts and points the shared HTTP client at the server. ReportRoadTest adds a running
 * CrashHandler and a fake clock, so filter, duplicate window and upload act together. The client,
 * the uploader's remembered values and the channel handler are static state, which the fixture
 * resets around each test.
 */
#include "crash_test_support.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "core/ApiConfigs.h"
#include "core/Configs.h"
#include "core/KV.h"
#include "utils/AppChannel.h"
#include "utils/crash/AppCenterReportHandler.h"
#include "utils/crash/AppErrorWhiteList.h"
#include "utils/crash/CrashHandler.h"
#include "utils/crash/appcenter/AppCenterErrorUploader.h"
#include "utils/crash/appcenter/AppCenterUploadHttp.h"
#include "utils/crash/stack_trace.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

// Joins the three optional fields into one string, with "-" for an absent one, so a table row can
// state a whole frame and tell a missing field from an empty one.
QString frameText(const AppCenterExceptionFrame& f) {
    return QStringLiteral("%1|%2|%3").arg(f.className.value_or("-"), f.methodName.value_or("-"),
                                           f.fileName.value_or("-"));
}

// A line is split into class and method only if it has the marker, one dot in the name and a
// bracketed place at its very end. "#3      A.b.c (file.cpp:3)" has two dots, so everything after
// the marker goes to fileName. A line without the padded marker, such as "#1 x", is kept whole.
TEST(AppCenterFrames, LinesBecomeFrames) {
    struct Case {
        QString line;
        QString frame;
    } cases[] = {
        {"#0      MainAppWidget.start (libvelmora_app.so+0x12)", "MainAppWidget|start|(libvelmora_app.so+0x12)"},
        {"#12     topLevel (file.cpp:3)", "-|-|topLevel (file.cpp:3)"},
        {"#3      A.b.c (file.cpp:3)", "-|-|A.b.c (file.cpp:3)"},
        {"#3      A.b (file.cpp:3) extra", "-|-|A.b (file.cpp:3) extra"},
        {"#1 x", "-|-|#1 x"},
        {"plain line", "-|-|plain line"},
    };
    for (const auto& c : cases) EXPECT_EQ(frameText(parseStackFrame(c.line)), c.frame) << c.line.toStdString();
}

TEST(AppCenterFrames, AtMostTwentyLinesAndNoBlankFrames) {
    QStringList lines;
    for (int i = 0; i < 30; ++i) lines << (i % 5 == 0 ? QString() : QStringLiteral("line %1").arg(i));
    const auto frames = parseStackTraceToAppCenterFrames(lines.join('\n'));
    EXPECT_EQ(frames.size(), 16u);  // 20 lines, 4 of them blank
    EXPECT_EQ(frames.back().fileName, QStringLiteral("line 19"));

    // A missing trace still gives one frame, with the text "null" as its fileName, rather than an
    // empty list.
    const auto none = parseStackTraceToAppCenterFrames(std::nullopt);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].fileName, QStringLiteral("null"));
    EXPECT_FALSE(none[0].className.has_value());
}

TEST(AppCenterFrames, CapturedStackParsesIntoClassAndMethod) {
    // Feeds the output of formatStackFrame into parseStackFrame, because the two must agree on the
    // line's shape. The mangled symbol becomes CrashHandler.run, the offset +0x2a moves behind the
    // library path, and the address in square brackets is dropped.
    EXPECT_EQ(frameText(parseStackFrame(formatStackFrame(
                  4, "/lib/libvelmora_app.so(_ZN12CrashHandler3runEv+0x2a) [0x7f00]"))),
              "CrashHandler|run|(/lib/libvelmora_app.so+0x2a)");
    // Without a symbol only the padded marker and the place remain.
    EXPECT_EQ(formatStackFrame(0, "/lib/x.so(+0x10) [0x1]"), "#0      (/lib/x.so+0x10)");
}

TEST(AppErrorWhiteList, LayoutNoiseIsIgnored) {
    EXPECT_TRUE(AppErrorWhiteList::shouldIgnore("QWidget::setGeometry: Unable to set geometry 10x10 whatever"));
    EXPECT_TRUE(AppErrorWhiteList::shouldIgnore("QBoxLayout::insert: index out of range"));
    // The known text counts only at the start of the message; further inside, it must not hide
    // another error.
    EXPECT_FALSE(AppErrorWhiteList::shouldIgnore("bad_alloc in QWidget::setGeometry: Unable to set geometry"));
    // Cutting the message back to the known text removes the varying sizes; a message that is not
    // on the list comes back unchanged.
    EXPECT_EQ(AppErrorWhiteList::filterErrorMsg("QWidget::setGeometry: Unable to set geometry 1x1"),
              "QWidget::setGeometry: Unable to set geometry");
    EXPECT_EQ(AppErrorWhiteList::filterErrorMsg("other"), "other");
}

TEST(AppCenterTime, UtcWithMilliseconds) {
    ScopedTimeZone zone("Asia/Shanghai");
    // Built after the zone is set, since a QDateTime without a zone means local time. 15:08:09.120
    // at UTC+8 is 07:08:09.120 in UTC.
    const QDateTime local(QDate(2024, 3, 5), QTime(15, 8, 9, 120));
    EXPECT_EQ(formatAppCenterTime(local), "2024-03-05 07:08:09.120Z");
}

class AppCenterUploadTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        package = std::make_shared<FakePackageInfo>();
        Platform::registerPackageInfo(package);
        Platform::registerDeviceInfo(std::make_shared<FakeDeviceInfo>());
        // Drops what an earlier test left in the uploader, such as the install id, which is
        // otherwise kept for the whole process.
        AppCenterErrorUploader::resetForTests();
        AppCenterUploadHttp::setSharedForTests(
            std::make_unique<AppCenterUploadHttp>(QUrl(server.baseUrl()), QString::fromLatin1(kSecret)));
        server.replyJson(QStringLiteral("/logs"), Json{{"status", "Success"}});
    }
    void TearDown() override {
        // The handler is stopped first, so no error is reported while the client and the
        // uploader's state are being taken away.
        CrashHandler::stop();
        AppChannel::setHandler({});
        AppCenterUploadHttp::setSharedForTests(nullptr);
        AppCenterErrorUploader::resetForTests();
        AppTestBase::TearDown();
    }
    // Passes no stack trace, so these logs have no frames. A failed ASSERT leaves only this
    // helper, not the test that called it, which is why callers check the number of requests
    // themselves.
    void upload(const QString& error, AppPlatform platform = AppPlatform::Android) {
        ASSERT_TRUE(runTask(AppCenterErrorUploader::onReport(error, {}, platform)));
    }
    // Returns only the first log of request i, so it also checks that there is no second one that
    // would go unseen.
    Json sentLog(size_t i) const {
        const Json body = Json::parse(server.requests().at(i).body.toStdString());
        EXPECT_EQ(body.at("logs").size(), 1u);
        return body.at("logs").at(0);
    }

    static constexpr const char* kSecret = "5b1f0c1e-0000-4a5e-9b1e-secretsecret";
    FakeServer server;
    std::shared_ptr<FakePackageInfo> package;
};

TEST_F(AppCenterUploadTest, RequestCarriesOneLogInTheServiceFormat) {
    ScopedTimeZone zone("Asia/Shanghai");
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(15, 8, 9, 120)).toMSecsSinceEpoch());
    // Runs at the fake start time, which becomes appLaunchTimestamp. The clock then moves on by
    // 1000 ms, so the two times in the log differ (09.120 and 10.120) and cannot be mixed up
    // unnoticed.
    Configs::init();
    clock.advance(1000);
    upload("boom");

    ASSERT_EQ(server.requests().size(), 1u);
    const auto& r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/logs");
    EXPECT_EQ(r.query, "Api-Version=1.0.0");
    EXPECT_EQ(r.header("app-secret"), kSecret);
    EXPECT_FALSE(r.header("install-id").isEmpty());
    EXPECT_EQ(r.header("Content-Type"), "application/json");

    const Json log = sentLog(0);
    // Compares names and order together, so an added, missing or moved key fails here.
    EXPECT_EQ(keysOf(log), (std::vector<std::string>{"type", "timestamp", "appLaunchTimestamp", "id", "processId",
                                                     "processName", "userId", "fatal", "device", "exception"}));
    EXPECT_EQ(log["type"], "managedError");
    EXPECT_EQ(log["timestamp"], "2024-03-05 07:08:10.120Z");
    EXPECT_EQ(log["appLaunchTimestamp"], "2024-03-05 07:08:09.120Z");
    // The shape of a random (version 4) UUID in lower case: the third group starts with 4, the
    // fourth with 8, 9, a or b.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(QString::fromStdString(log["id"].get<std::string>()))
                    .hasMatch());
    EXPECT_EQ(log["processId"], std::to_string(QCoreApplication::applicationPid()));
    EXPECT_EQ(log["processName"], "com.corvantech.velmora.test");
    EXPECT_EQ(log["userId"], "");  // nobody logged in
    EXPECT_EQ(log["fatal"], true);
    // The whole object is compared, which also shows that no "frames" key is written when there is
    // no stack.
    EXPECT_EQ(log["exception"], Json::parse(R"({"type":"boom"})"));

    const Json& device = log["device"];
    EXPECT_EQ(keysOf(device),
              (std::vector<std::string>{"appVersion", "appBuild", "sdkName", "sdkVersion", "appNamespace", "osName",
                                        "osVersion", "osApiLevel", "model", "locale", "timeZoneOffset", "timeZone",
                                        "screenSize", "deviceId"}));
    EXPECT_EQ(device["appVersion"], "3.1.0");
    EXPECT_EQ(device["appBuild"], "812");
    EXPECT_EQ(device["sdkName"], "appcenter.custom");
    EXPECT_EQ(device["sdkVersion"], "1.0.1");
    // The offset is in minutes and sent as text: 8 hours * 60 = 480.
    EXPECT_EQ(device["timeZoneOffset"], "480");
    EXPECT_TRUE(device["osApiLevel"].is_null());
}

TEST_F(AppCenterUploadTest, DeviceValuesFollowThePlatform) {
    windowManager->setSize(QSize(1200, 700));
    const auto mac = runTask(AppCenterErrorUploader::_getDeviceInfo(AppPlatform::MacOS));
    // Two levels: the outer value says that the task finished, the inner one that it produced
    // device facts.
    ASSERT_TRUE(mac && *mac);
    EXPECT_EQ((*mac)->osName, QStringLiteral("studio"));
    EXPECT_EQ((*mac)->model, QStringLiteral("Mac14,2"));
    EXPECT_FALSE((*mac)->deviceId.has_value());
    // Only the form, width x height in whole numbers, is checked here, not the size set above.
    EXPECT_TRUE(QRegularExpression("^\\d+x\\d+$").match((*mac)->screenSize.value_or("")).hasMatch());

    const auto ios = runTask(AppCenterErrorUploader::_getDeviceInfo(AppPlatform::IOS));
    EXPECT_EQ((*ios)->deviceId, QStringLiteral("vendor-1"));

    // On Linux these fields are null although a FakeDeviceInfo is registered: the platform
    // argument decides what is filled in, not the service.
    const Json desktop = (*runTask(AppCenterErrorUploader::_getDeviceInfo(AppPlatform::Linux)))->toJson();
    for (const char* key : {"osName", "osVersion", "osApiLevel", "model", "deviceId"})
        EXPECT_TRUE(desktop[key].is_null()) << key;
}

// processName falls back to processId in both cases: with no device at all, and with a device that
// has no namespace. An absent device is written as null, while an absent exception leaves its key
// out.
TEST_F(AppCenterUploadTest, WithoutNamespaceProcessNameIsTheProcessId) {
    AppCenterLog log;
    log.processId = QStringLiteral("4242");
    EXPECT_EQ(log.toJson()["processName"], "4242");
    EXPECT_TRUE(log.toJson()["device"].is_null());
    EXPECT_FALSE(log.toJson().contains("exception"));
    log.device = AppCenterLogDevice{};
    EXPECT_EQ(log.toJson()["processName"], "4242");
}

TEST_F(AppCenterUploadTest, FramesAreWrittenOnlyWhenPresent) {
    AppCenterLogException e{QStringLiteral("x"), {}};
    EXPECT_FALSE(e.toJson().contains("frames"));
    // The second initializer is fileName. The absent fields around it leave no key in the JSON,
    // unlike the device, whose absent values are written as null.
    e.frames.push_back(AppCenterExceptionFrame{std::nullopt, QStringLiteral("f"), std::nullopt});
    EXPECT_EQ(jsonutil::dump(e.toJson()), R"({"type":"x","frames":[{"fileName":"f"}]})");
}

// Both conditions must hold: the status is exactly 200, so 201 fails even with a good body, and
// the body is an object whose "status" is "Success". Extra keys do no harm, and a body that is an
// array or not JSON counts as a failure without throwing.
TEST_F(AppCenterUploadTest, SuccessNeedsStatus200AndSuccessAnswer) {
    struct Case {
        int status;
        QByteArray body;
        bool ok;
    } cases[] = {
        {200, R"({"status":"Success"})", true},
        {200, R"({"status":"Success","validDiagnosticsIds":[]})", true},
        {200, R"({})", false},
        {200, R"({"status":"Failed"})", false},
        {200, R"(["Success"])", false},
        {200, "not json", false},
        {201, R"({"status":"Success"})", false},
        {500, R"({"status":"Success"})", false},
    };
    for (const auto& c : cases) {
        FakeServer::Reply reply;
        reply.status = c.status;
        reply.body = c.body;
        server.reply(QStringLiteral("/logs"), reply);
        // Calls the client directly, so the result seen is its own and neither filter nor uploader
        // takes part.
        const auto ok = runTask(AppCenterUploadHttp::shared().post(AppCenterLog{}, QStringLiteral("id")));
        ASSERT_TRUE(ok.has_value());
        EXPECT_EQ(*ok, c.ok) << c.status << " " << c.body.toStdString();
    }
}

TEST_F(AppCenterUploadTest, RedirectIsNotFollowed) {
    FakeServer::Reply redirect;
    redirect.status = 302;
    // baseUrl() ends with a slash, so this becomes the path /other.
    redirect.headers = {{"Location", (server.baseUrl() + "other").toUtf8()}};
    server.reply(QStringLiteral("/logs"), redirect);
    // The target would answer with success, so a client that followed the redirect would return
    // true and leave a request here.
    server.replyJson(QStringLiteral("/other"), Json{{"status", "Success"}});
    // Comparing with false also demands that the task finished, since an empty optional is not
    // equal to false.
    EXPECT_EQ(runTask(AppCenterUploadHttp::shared().post(AppCenterLog{}, "id")), false);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/other")).empty());
}

// Scheme and host are judged together: https may go to another host, plain http only to this
// machine, and ftp is refused even there.
TEST_F(AppCenterUploadTest, OnlyHttpsOrThisMachine) {
    EXPECT_TRUE(AppCenterUploadHttp::isAllowedTarget(QUrl("https://in.example.com/logs")));
    EXPECT_TRUE(AppCenterUploadHttp::isAllowedTarget(QUrl("http://127.0.0.1:8080/logs")));
    EXPECT_TRUE(AppCenterUploadHttp::isAllowedTarget(QUrl("http://localhost/logs")));
    EXPECT_FALSE(AppCenterUploadHttp::isAllowedTarget(QUrl("http://in.example.com/logs")));
    EXPECT_FALSE(AppCenterUploadHttp::isAllowedTarget(QUrl("ftp://127.0.0.1/logs")));
    // post() applies the same rule itself and answers false for a refused target.
    AppCenterUploadHttp remote(QUrl("http://in.example.com/"), "s");
    EXPECT_EQ(runTask(remote.post(AppCenterLog{}, "id")), false);
}

TEST_F(AppCenterUploadTest, TransportFailureIsAFailure) {
    RawPeer peer;
    // The answer has no HTTP status line, so there is no status to judge; the client must turn
    // this into false, not an exception.
    peer.setRawAnswer("garbage\r\n\r\n");
    AppCenterUploadHttp client(QUrl(peer.baseUrl()), "s");
    EXPECT_EQ(runTask(client.post(AppCenterLog{}, "id")), false);
}

TEST_F(AppCenterUploadTest, SecretIsNeverPrinted) {
    PrintedLines printed;
    upload("printed failure");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(printed.all().contains(kSecret));
    // Shows that the upload did print something; with no output at all the check for the secret
    // would pass without proving anything.
    EXPECT_TRUE(printed.all().contains("succeeded"));
}

TEST_F(AppCenterUploadTest, InstallIdIsKeptForTheProcess) {
    upload("a");
    upload("b");
    ASSERT_EQ(server.requests().size(), 2u);
    const QByteArray first = server.requests()[0].header("install-id");
    EXPECT_EQ(server.requests()[1].header("install-id"), first);

    // The new id differs from the first, so an id made up by the uploader lives only in memory and
    // is not found again after the reset.
    AppCenterErrorUploader::resetForTests();  // a new process
    upload("c");
    EXPECT_NE(server.requests()[2].header("install-id"), first);
}

TEST_F(AppCenterUploadTest, InstallIdPrefersHostThenStoredValue) {
    KV::saveSysString(QStringLiteral("appcenter_install_id"), QStringLiteral("stored-id"));
    EXPECT_EQ(runTask(AppCenterErrorUploader::_getInstallID()), QStringLiteral("stored-id"));

    // Without the reset the id remembered from the first call would be returned and the host never
    // asked. The value stored in KV survives it.
    AppCenterErrorUploader::resetForTests();
    AppChannel::setHandler([](const QString& method, const Json&) {
        return method == "appcenterInstallId" ? ChannelResult{true, "host-id", {}} : ChannelResult{};
    });
    EXPECT_EQ(runTask(AppCenterErrorUploader::_getInstallID()), QStringLiteral("host-id"));

    AppCenterErrorUploader::resetForTests();
    AppChannel::setHandler([](const QString&, const Json&) { return ChannelResult{true, "", {}}; });
    EXPECT_EQ(runTask(AppCenterErrorUploader::_getInstallID()), QStringLiteral("stored-id"));
}

// The whole road on a phone platform: caught error, filter, duplicate
// window, upload.
class ReportRoadTest : public AppCenterUploadTest {
protected:
    void start() {
        // The platform is set to Android because the report handler sends nothing on the desktop
        // platform these tests run on.
        CrashHandlerOptions options;
        options.handlers.push_back(std::make_shared<AppCenterReportHandler>());
        options.platform = AppPlatform::Android;
        CrashHandler::run(std::move(options), {});
    }
    void raise(const char* text) {
        // Thrown from a timer slot, so the error leaves through the event loop as in the running
        // application. Only the pointer is captured, so the text must outlive the call, as
        // literals do.
        QTimer::singleShot(0, QCoreApplication::instance(), [text] { throw std::runtime_error(text); });
        (void)waitUntil([&] { return server.requests().size() >= expected; });
        // A short look for more than expected.
        pumpEvents(20);
    }
    // The total number of requests since the test began, not the number per raise(). It is set
    // before the call; if it has already been reached, raise() does no more than the short look,
    // which is what a dropped error needs.
    size_t expected = 0;
    // Stands still unless advanced, so real time spent waiting never moves the duplicate window.
    FakeClock clock{1'700'000'000'000};
};

TEST_F(ReportRoadTest, SameErrorIsUploadedOncePerWindow) {
    start();
    expected = 1;
    raise("phone failure");
    // 2000 ms after the first report the same text is dropped; another 1000 ms make 3000, and it
    // is sent again.
    clock.advance(2000);
    raise("phone failure");
    EXPECT_EQ(server.requests().size(), 1u);
    clock.advance(1000);
    expected = 2;
    raise("phone failure");
    ASSERT_EQ(server.requests().size(), 2u);
    const Json exception = sentLog(1)["exception"];
    EXPECT_EQ(exception["type"], "phone failure");
    // Unlike upload(), the handler supplies the stack of the caught error, so frames must be
    // there.
    EXPECT_FALSE(exception["frames"].empty());
}

TEST_F(ReportRoadTest, SwitchedOffUploaderSendsNothing) {
    // Saved before the handler starts, so the switch is already off when the error arrives.
    ASSERT_TRUE(ApiConfigs::save(QStringLiteral("appcenter_uploader"), 0));
    start();
    raise("not sent");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ReportRoadTest, LayoutNoiseIsNotUploaded) {
    start();
    // The text goes on after the known beginning, with sizes that differ from case to case, so
    // only a match on the beginning can catch it.
    raise("QWidget::setGeometry: Unable to set geometry 5x5+0+0 (possible: 9x9)");
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
