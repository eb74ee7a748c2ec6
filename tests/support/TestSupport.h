#pragma once

#include "core/platform/PlatformServices.h"
#include "utils/thread_times.h"
#include "utils/toast.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Pins the application clock for the lifetime of the object.
class FakeClock {
public:
    explicit FakeClock(qint64 nowMs);
    ~FakeClock();
    void set(qint64 nowMs) { *_now = nowMs; }
    void advance(qint64 ms) { *_now += ms; }
    qint64 now() const { return *_now; }

private:
    std::shared_ptr<qint64> _now;
};

// Collects the toasts shown while it lives.
class ToastRecorder {
public:
    ToastRecorder();
    ~ToastRecorder();
    const std::vector<ToastRequest>& toasts() const { return *_toasts; }
    QStringList texts() const;
    void clear() { _toasts->clear(); }
    // Records again after something else took the toasts (the program's
    // start installs its own overlay).
    void install();

private:
    std::shared_ptr<std::vector<ToastRequest>> _toasts;
};

// Pins the process time zone (TZ) for the lifetime of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* ianaId);
    ~ScopedTimeZone();

private:
    QByteArray _old;
    bool _had = false;
};

// Sets the default number format (QLocale::setDefault) for the lifetime of
// the object: a user typing by a comma-decimal format.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();

private:
    QLocale _old;
};

// Test doubles of the platform services.
class FakeWindowManager : public IWindowManager {
public:
    void ensureInitialized() override {}
    void waitUntilReadyToShow(std::function<void()> ready) override { ready(); }
    void setSize(QSize s) override;
    QSize size() const override { return _size; }
    void setMinimumSize(QSize s) override { minimum = s; }
    void center() override { centered = true; }
    void show() override { visible = true; }
    bool isVisible() const override { return visible; }
    void addListener(IWindowListener* l) override { listeners.push_back(l); }
    void removeListener(IWindowListener* l) override { std::erase(listeners, l); }
    void setContent(QWidget* c) override { content = c; }
    QWidget* window() const override { return nullptr; }

    QSize _size;
    QSize minimum;
    bool centered = false;
    bool visible = false;
    QWidget* content = nullptr;
    std::vector<IWindowListener*> listeners;
};

class FakeUrlLauncher : public IUrlLauncher {
public:
    bool canLaunch(const QUrl&) const override { return true; }
    bool launch(const QUrl& url) override {
        launched.push_back(url);
        return true;
    }
    std::vector<QUrl> launched;
};

class FakePaths : public IAppPaths {
public:
    explicit FakePaths(QString root) : _root(std::move(root)) {}
    QString documentsDir() const override { return _root + QStringLiteral("/documents"); }
    QString downloadsDir() const override { return _root + QStringLiteral("/downloads"); }
    QString supportDir() const override { return _root + QStringLiteral("/support"); }

private:
    QString _root;
};

// A clean application environment per test: temporary data folders, a
// settings store in them, fake platform services, an empty event bus, logged
// out, Chinese catalogue loaded. Suites derive their fixtures from it.
class AppTestBase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reopens the settings store from its file (a "restart").
    void reopenSettings();
    QString dataDir() const { return _dir->path(); }
    QString settingsPath() const;

    std::unique_ptr<QTemporaryDir> _dir;
    std::shared_ptr<FakeWindowManager> windowManager;
    std::shared_ptr<FakeUrlLauncher> urlLauncher;
};

namespace test_detail {
// Parameters, not lambda captures: a lambda coroutine loses its captures at
// its first suspension.
template <typename T>
QCoro::Task<> awaitInto(QCoro::Task<T> task, std::optional<T>* result, bool* done, QEventLoop* loop) {
    *result = co_await task;
    *done = true;
    loop->quit();
}
QCoro::Task<> awaitVoid(QCoro::Task<> task, bool* done, QEventLoop* loop);
}  // namespace test_detail

// Runs the event loop until the task completes or the time-out passes;
// gives the result, or nothing on time-out. For tests only.
template <typename T>
std::optional<T> runTask(QCoro::Task<T>&& task, int timeoutMs = 10000) {
    std::optional<T> result;
    bool done = false;
    QEventLoop loop;
    auto w = test_detail::awaitInto<T>(std::move(task), &result, &done, &loop);
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return result;
}

bool runTask(QCoro::Task<>&& task, int timeoutMs = 10000);

// Keeps a started task and tells whether it has ended, for waitUntil.
template <typename T>
std::function<bool()> ended(QCoro::Task<T> task) {
    auto held = std::make_shared<QCoro::Task<T>>(std::move(task));
    return [held] { return held->isReady(); };
}

// Spins the event loop for the given time (timers, queued calls, sockets).
// Not a way to wait for something: a loaded machine may need far longer.
// Use waitUntil for anything an assertion depends on.
void pumpEvents(int ms = 0);

// Processes events (deferred deletions included) until the condition holds
// or the time-out passes; true when it held. The time-out is generous on
// purpose: it only matters when the test is about to fail anyway.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

// A server address where every connection is refused at once, as offline.
// Port 1 is below the range the system hands out, so no test server running
// beside this one can ever be listening there (a port found free a moment
// ago may already be another test's).
inline const char* const kRefusingHost = "http://127.0.0.1:1/";

// Offline while it lives: every request goes to kRefusingHost. end(), or its
// own end, sends them to the server's address again.
class OfflineSpell {
public:
    explicit OfflineSpell(QString serverUrl);
    ~OfflineSpell() { end(); }
    OfflineSpell(const OfflineSpell&) = delete;
    OfflineSpell& operator=(const OfflineSpell&) = delete;
    void end();

private:
    QString _serverUrl;
    bool _ended = false;
};

// Waits until every request sent to the server has ended and its answer
// was handled (AbsRequest::inFlight() is 0); false on time-out.
bool waitForRequests(int timeoutMs = 15000);

// The longest turn of the event loop while it lives, by the UI thread's
// wall time, its own processor time and its blocked time (thread_times):
// a fine timer ticks at the end of each turn, so work that holds the UI
// thread (a picture decoded on it) shows as one long turn. Start it right
// before the user's action: the test's own synchronous work counts too.
// The turn under way counts too: work that never let the loop run at all
// is one long turn.
class LongestTurn : public QObject {
public:
    LongestTurn();
    qint64 longestMs() const { return _times.longestWallNs() / 1000000; }
    // The most processor time the UI thread spent in one turn. Unlike the
    // wall time it does not grow when a loaded machine lets the thread wait
    // for its turn on a processor, so it can be gated tightly: a picture
    // decoded on the UI thread costs hundreds of milliseconds here on any
    // machine.
    qint64 longestCpuMs() const { return _times.longestRunningNs() / 1000000; }
    // The most time the UI thread spent blocked in one turn: neither running
    // nor waiting for a processor, but for a disk, a lock or another thread.
    // Load does not lengthen it either: the event loop's own wait for events
    // is idle time, not blocked, and so is the part of a wait for another
    // thread that this thread spent waiting for a processor (thread_times
    // says why: a loaded machine lengthened both by up to 100 ms and more,
    // which failed this gate now and then with nothing of the program's
    // waiting). A quiet turn is blocked for next to nothing.
    qint64 longestBlockedMs() const { return _times.longestBlockedNs() / 1000000; }
    // The same as the UI thread's counters alone tell it (for the message).
    qint64 longestPlainBlockedMs() const { return _times.longestPlainBlockedNs() / 1000000; }

private:
    QTimer _timer;
    thread_times::TurnTimes _times;
};

// The most time a turn of the UI thread may spend blocked in a test. A test's
// ledger and settings sit on the disk the whole suite shares: with the suite
// running beside busy loops, a settings write's disk sync or a page read
// back from the disk takes up to a few tens of milliseconds. A wait for
// another thread's work (a picture's decode: hundreds of milliseconds), a
// lock held across such work or megabytes read or synced on the UI thread
// take far longer. Syncs per part of a stored answer have a test of their
// own (CommitSyncTest).
constexpr qint64 kBlockedTurnMs = 50;

// Whether the screen kept answering while `turns` watched: no turn spent
// more than 150 ms of the UI thread's processor time (work that belongs on a
// worker, such as a picture's decode), and none was blocked for
// kBlockedTurnMs or more (a wait on the UI thread).
::testing::AssertionResult keptAnswering(const LongestTurn& turns);

// Whether every turn `turns` watched kept to the design's budget of the UI
// thread's own time (100 ms) and was blocked for less than kBlockedTurnMs.
::testing::AssertionResult keptToTheTurnBudget(const LongestTurn& turns);

// Counts the layout work of the whole application (resizes and layout
// requests) while it lives.
class LayoutWork : public QObject {
public:
    LayoutWork();
    ~LayoutWork() override;
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// Processes events (deferred deletions included) until the widgets' layouts
// are done: three passes in a row bring no resize and no layout request.
// For checks of sizes and places after a change; false when the layout
// keeps working past the time-out.
bool waitForLayout(int timeoutMs = 15000);
