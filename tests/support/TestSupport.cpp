#include "support/TestSupport.h"

#include "core/Clock.h"
#include "core/Configs.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/network/AbsRequest.h"
#include "core/database/DBProvider.h"
#include "core/network/background_requests.h"
#include "core/sync/category_upload.h"
#include "core/sync/record_store.h"
#include "generated/LocalizationScope.h"
#include "utils/image/ImageCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDeadlineTimer>
#include <algorithm>

OfflineSpell::OfflineSpell(QString serverUrl) : _serverUrl(std::move(serverUrl)) {
    HostConfig::updateConfigHost(QString::fromLatin1(kRefusingHost));
    AbsRequest::dropCachedClient();
}

void OfflineSpell::end() {
    if (_ended) return;
    _ended = true;
    HostConfig::updateConfigHost(_serverUrl);
    AbsRequest::dropCachedClient();
}

FakeClock::FakeClock(qint64 nowMs) : _now(std::make_shared<qint64>(nowMs)) {
    auto now = _now;
    Clock::setSource([now] { return *now; });
}

FakeClock::~FakeClock() { Clock::setSource({}); }

ToastRecorder::ToastRecorder() : _toasts(std::make_shared<std::vector<ToastRequest>>()) { install(); }

void ToastRecorder::install() {
    auto toasts = _toasts;
    ToastSink::install([toasts](const ToastRequest& r) { toasts->push_back(r); });
}

ToastRecorder::~ToastRecorder() { ToastSink::install({}); }

QStringList ToastRecorder::texts() const {
    QStringList out;
    for (const auto& t : *_toasts) out << t.text;
    return out;
}

ScopedTimeZone::ScopedTimeZone(const char* ianaId) {
    _had = qEnvironmentVariableIsSet("TZ");
    _old = qgetenv("TZ");
    qputenv("TZ", ianaId);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (_had) {
        qputenv("TZ", _old);
    } else {
        qunsetenv("TZ");
    }
    tzset();
}

ScopedLocale::ScopedLocale(const char* name) : _old(QLocale()) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }

ScopedLocale::~ScopedLocale() { QLocale::setDefault(_old); }

void FakeWindowManager::setSize(QSize s) {
    _size = s;
    const auto ls = listeners;
    for (auto* l : ls) l->onWindowResized();
}

void AppTestBase::SetUp() {
    _dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(_dir->isValid());
    DBProvider::resetForTests();
    Platform::reset();
    windowManager = std::make_shared<FakeWindowManager>();
    urlLauncher = std::make_shared<FakeUrlLauncher>();
    Platform::registerPaths(std::make_shared<FakePaths>(_dir->path()));
    Platform::registerWindowManager(windowManager);
    Platform::registerUrlLauncher(urlLauncher);
    Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(settingsPath()));
    // Screens load pictures from the vendor's addresses: tests never leave the machine.
    ImageCache::instance().setLoopbackOnlyForTests(true);
    KV::resetForTests();
    KV::setUserIdProvider({});
    ASSERT_TRUE(KV::init());
    LocalConfigs::resetForTests();
    Configs::resetForTests();
    EventBus::eventBus().clear();
    // Every test starts a screen visit of its own, outside any offline spell.
    background_requests::beginVisit();
    background_requests::answered();
    // Categories the server refused are remembered only while the program runs.
    category_upload::resetForTests();
    // What this run saw of the actions on records and the balances they moved.
    record_store::resetForTests();
    // Screens are checked against the Chinese texts, as the product shows them.
    LocalizationScope::setUp({QStringLiteral("zh-CN")});
}

void AppTestBase::TearDown() {
    // The database lives in this test's folder: close it before the folder goes.
    DBProvider::resetForTests();
    EventBus::eventBus().clear();
    KV::resetForTests();
    KV::setUserIdProvider({});
    Platform::reset();
    _dir.reset();
}

QString AppTestBase::settingsPath() const { return _dir->path() + QStringLiteral("/support/settings.json"); }

void AppTestBase::reopenSettings() {
    KV::resetForTests();
    Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(settingsPath()));
    ASSERT_TRUE(KV::init());
}

void pumpEvents(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (t.elapsed() < ms);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    if (condition()) return true;
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Between two looks the thread waits in the event loop's own wait for
    // events, which a measured turn counts as idle (LongestTurn). QTest's
    // qWaitFor sleeps 10 ms between its looks instead: a sleep of the test's
    // own that counted as the UI thread blocked, and that a loaded machine
    // now and then ends 100 ms late.
    QTimer look;
    look.start(10);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition()) return true;
    } while (!deadline.hasExpired());
    return condition();
}

LongestTurn::LongestTurn() {
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(5);
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { _times.tick(); });
    _timer.start();
}

namespace {
// The address sanitizer's checks make the UI thread's own work several times
// slower (a slice of 500 unsent bills gathered: well under 20 ms plain, 60 to
// 85 ms checked): its processor time is measured against a budget that much
// wider there. The blocked time is gated as everywhere.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kCheckedSlowdown = 4;
#else
constexpr qint64 kCheckedSlowdown = 1;
#endif

::testing::AssertionResult turnsWithin(const LongestTurn& turns, qint64 plainCpuMs) {
    const qint64 cpuMs = plainCpuMs * kCheckedSlowdown;
    const qint64 cpu = turns.longestCpuMs();
    const qint64 blocked = turns.longestBlockedMs();
    if (cpu <= cpuMs && blocked < kBlockedTurnMs) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the UI thread was held: a turn of " << cpu
                                         << " ms of its processor time (at most " << cpuMs << "), a turn blocked for "
                                         << blocked << " ms (under " << kBlockedTurnMs << "; "
                                         << turns.longestPlainBlockedMs()
                                         << " ms with the idle time and the other threads' waits for a processor)"
                                         << "; the longest turn took " << turns.longestMs() << " ms";
}
}  // namespace

::testing::AssertionResult keptAnswering(const LongestTurn& turns) { return turnsWithin(turns, 150); }

::testing::AssertionResult keptToTheTurnBudget(const LongestTurn& turns) { return turnsWithin(turns, 100); }

LayoutWork::LayoutWork() { QCoreApplication::instance()->installEventFilter(this); }

LayoutWork::~LayoutWork() { QCoreApplication::instance()->removeEventFilter(this); }

bool LayoutWork::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest) ++count;
    return false;
}

bool waitForLayout(int timeoutMs) {
    LayoutWork work;
    int quiet = 0;
    QElapsedTimer t;
    t.start();
    while (quiet < 3) {
        if (t.elapsed() > timeoutMs) return false;
        const int before = work.count;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quiet = work.count == before ? quiet + 1 : 0;
    }
    return true;
}

bool waitForRequests(int timeoutMs) {
    return waitUntil([] { return AbsRequest::inFlight() == 0; }, timeoutMs);
}

namespace test_detail {
QCoro::Task<> awaitVoid(QCoro::Task<> task, bool* done, QEventLoop* loop) {
    co_await task;
    *done = true;
    loop->quit();
}
}  // namespace test_detail

bool runTask(QCoro::Task<>&& task, int timeoutMs) {
    bool done = false;
    QEventLoop loop;
    auto w = test_detail::awaitVoid(std::move(task), &done, &loop);
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done;
}
