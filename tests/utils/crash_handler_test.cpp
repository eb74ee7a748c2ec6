/*
 * Raises errors in each way the application can lose one (a slot, a detached coroutine, the root
 * function, std::terminate) and looks at what CrashHandler passes on. Most tests start it with a
 * recording handler, raise the error and turn the event loop until the report arrives. The clock
 * is fake, so the duplicate window moves only when a test advances it. CrashHandler is global
 * state, and TearDown stops it after each test.
 */
#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "utils/crash/AppCenterReportHandler.h"
#include "utils/crash/CrashHandler.h"
#include "utils/crash/appcenter/AppCenterUploadHttp.h"
#include "utils/crash/unawaited.h"

#include <QCoroTimer>
#include <QTimer>
#include <stdexcept>

namespace {

// Supports just the platform it runs on, so it gets reports under default options and none when a
// test sets another platform. A QCoro task starts running when called, so a report is stored as
// soon as handle() is called.
class RecordingHandler : public ReportHandler {
public:
    QString name() const override { return QStringLiteral("recorder"); }
    std::vector<AppPlatform> supportedPlatforms() const override { return {currentAppPlatform()}; }
    QCoro::Task<bool> handle(CrashReport report) override {
        reports.push_back(report);
        co_return true;
    }
    std::vector<CrashReport> reports;
};

// Throws only after the event loop has resumed it, when the caller has long moved on. The timer
// lives in the coroutine's frame, so it survives the wait.
QCoro::Task<int> failsAfterWaiting(int ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    throw std::runtime_error("late failure");
}

QCoro::Task<> failsAtOnce() {
    throw std::logic_error("early failure");
    // Never reached, but it makes this function a coroutine. Without it the exception would hit
    // the caller directly instead of being kept in the task.
    co_return;
}

void throwFromSlot(const char* text) {
    // Queued, so the exception comes out of the event loop and not out of the test body; nothing
    // happens until events are processed.
    QTimer::singleShot(0, QCoreApplication::instance(), [text] { throw std::runtime_error(text); });
}

class CrashHandlerTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        recorder = std::make_shared<RecordingHandler>();
    }
    void TearDown() override {
        CrashHandler::stop();
        // Removes the client that a test pointed at its own local server, so the next test doesn't
        // inherit it.
        AppCenterUploadHttp::setSharedForTests(nullptr);
        AppTestBase::TearDown();
    }
    void startWithRecorder() {
        CrashHandlerOptions options;
        options.handlers.push_back(recorder);
        CrashHandler::run(std::move(options), {});
    }
    FakeClock clock{1'700'000'000'000};
    std::shared_ptr<RecordingHandler> recorder;
};

TEST_F(CrashHandlerTest, SlotErrorReachesHandlerOnceAndRepeatWithinWindowIsDropped) {
    startWithRecorder();
    throwFromSlot("slot failed");
    (void)waitUntil([&] { return recorder->reports.size() >= 1; });
    ASSERT_EQ(recorder->reports.size(), 1u);
    EXPECT_EQ(recorder->reports[0].error, QStringLiteral("slot failed"));
    EXPECT_TRUE(recorder->reports[0].stackTrace.has_value());

    // The last millisecond inside the window. One more makes 3000 since the accepted report, and
    // the same text passes again, so the limit itself lies outside.
    clock.advance(2999);
    throwFromSlot("slot failed");
    pumpEvents(20);  // a short look for a second report
    EXPECT_EQ(recorder->reports.size(), 1u);

    // The window counts from the accepted report, not from the dropped one.
    clock.advance(1);
    throwFromSlot("slot failed");
    (void)waitUntil([&] { return recorder->reports.size() >= 2; });
    EXPECT_EQ(recorder->reports.size(), 2u);
}

TEST_F(CrashHandlerTest, DifferentTextsAreNotDuplicates) {
    startWithRecorder();
    // Both errors occur at the same fake time, so only their texts can tell them apart.
    throwFromSlot("first");
    throwFromSlot("second");
    (void)waitUntil([&] { return recorder->reports.size() >= 2; });
    ASSERT_EQ(recorder->reports.size(), 2u);
    EXPECT_EQ(recorder->reports[1].error, QStringLiteral("second"));
}

TEST_F(CrashHandlerTest, DetachedTaskErrorsReachHandler) {
    startWithRecorder();
    unawaited(failsAtOnce());
    unawaited(failsAfterWaiting(5));
    // No events have been processed yet: the first task failed while it was being called, and
    // unawaited() reported it on the spot. The second still waits for its timer.
    ASSERT_EQ(recorder->reports.size(), 1u);
    EXPECT_EQ(recorder->reports[0].error, QStringLiteral("early failure"));
    (void)waitUntil([&] { return recorder->reports.size() >= 2; });
    ASSERT_EQ(recorder->reports.size(), 2u);
    EXPECT_EQ(recorder->reports[1].error, QStringLiteral("late failure"));
}

TEST_F(CrashHandlerTest, RootThatThrowsIsReported) {
    CrashHandlerOptions options;
    options.handlers.push_back(recorder);
    // The error of the root function is caught inside run() and reported before it returns, so no
    // event loop is needed.
    CrashHandler::run(std::move(options), [] { throw std::runtime_error("root failed"); });
    ASSERT_EQ(recorder->reports.size(), 1u);
    EXPECT_EQ(recorder->reports[0].error, QStringLiteral("root failed"));
}

TEST_F(CrashHandlerTest, HandlerOfAnotherPlatformGetsNothing) {
    CrashHandlerOptions options;
    options.handlers.push_back(recorder);
    options.platform = AppPlatform::Android;
    CrashHandler::run(std::move(options), {});
    throwFromSlot("android only");
    // There is no event to wait for when nothing should happen, hence a fixed time.
    pumpEvents(20);  // a short look for a report
    EXPECT_TRUE(recorder->reports.empty());
}

// The application's own configuration on this (desktop) build: errors are
// caught and printed, and the crash-log handler sends nothing.
TEST_F(CrashHandlerTest, DesktopBuildUploadsNothing) {
    FakeServer server;
    // The server is ready to accept a log, so an empty request list means that none was sent, not
    // that sending failed.
    server.replyJson(QStringLiteral("/logs"), Json{{"status", "Success"}});
    AppCenterUploadHttp::setSharedForTests(std::make_unique<AppCenterUploadHttp>(QUrl(server.baseUrl()), "s"));
    CrashHandlerOptions options;
    options.handlers.push_back(std::make_shared<AppCenterReportHandler>());
    CrashHandler::run(std::move(options), {});
    throwFromSlot("desktop failure");
    unawaited(failsAtOnce());
    pumpEvents(200);  // a short look for an upload
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CrashHandlerTest, TerminateIsReportedBeforeTheProcessEnds) {
    // Runs the child as a fresh start of the test program instead of a bare fork, which matters
    // once Qt may have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler is started inside the statement, so only the child process installs it and dies.
    // The text is matched against the child's stderr.
    EXPECT_DEATH(
        {
            startWithRecorder();
            std::terminate();
        },
        "uncaught error: std::terminate called");
}

}  // namespace
