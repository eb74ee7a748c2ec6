// Start to the data picture: a fresh process starts the application the way
// the program does (heap, services, window, start-up, root screen), signed in,
// and reports the time from its first line to the first picture of the
// window that shows the home month's real figures (the month read, not the
// empty first frame). With the 1,000,000-bill ledger (the clock set inside
// its shown month, about 5,500 bills of the user) it must stay within 1.2
// times the same start on a ledger without bills.
#include "bench_ledger.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "core/platform/PreferencesStore.h"
#include "core/platform/linux/LinuxPlatform.h"
#include "main_app.h"
#include "ui/home/HomePageData.h"
#include "utils/crash/unawaited.h"
#include "utils/memory/heap_pages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace bench_ledger;

constexpr const char* kChildFlag = "--start-in";
constexpr int kEmpty = 0;
constexpr int kLarge = 1000000;

std::map<int, std::unique_ptr<QTemporaryDir>> g_folders;
QString g_program;

// Reports the end of the first paint pass of the window that starts with the
// home month read (its figures drawn and put on the screen), then ends the
// process: what follows is not measured.
class DataPictureWatch : public QObject {
public:
    DataPictureWatch(QMainWindow* window, std::chrono::steady_clock::time_point start)
        : _window(window), _start(start) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (_seen || watched != _window || event->type() != QEvent::UpdateRequest) return false;
        const auto data = home_page::homeDataProvider().peek();
        if (!data || !data->isLoaded()) return false;
        _seen = true;
        // The pass runs here, painting and flushing the window; the clock
        // stops when it is done.
        static_cast<QObject*>(_window)->event(event);
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - _start).count();
        std::printf("data-picture-ns %lld\n", static_cast<long long>(ns));
        std::fflush(stdout);
        std::_Exit(0);
    }

private:
    QMainWindow* _window;
    std::chrono::steady_clock::time_point _start;
    bool _seen = false;
};

int startOnce(int argc, char** argv, const QString& folder) {
    const auto start = std::chrono::steady_clock::now();
    heap_pages::prepare();
    QStandardPaths::setTestModeEnabled(true);
    // Inside the ledgers' shown month, at noon of the 15th.
    Clock::setSource([] { return (kMonthStart + 13LL * 86400 + 4 * 3600) * 1000; });
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora-bench"));
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QMainWindow window;
    auto paths = std::make_shared<BenchPaths>(folder);
    Platform::registerCrashCatching(std::make_shared<LinuxCrashCatching>());
    Platform::registerDeviceInfo(std::make_shared<LinuxDeviceInfo>());
    Platform::registerDeviceLocale(std::make_shared<LinuxDeviceLocale>());
    Platform::registerFileSaving(std::make_shared<LinuxFileSaving>());
    Platform::registerFileSelection(std::make_shared<LinuxFileSelection>());
    Platform::registerPackageInfo(std::make_shared<LinuxPackageInfo>());
    Platform::registerPaths(paths);
    Platform::registerScreenInfo(std::make_shared<LinuxScreenInfo>());
    Platform::registerSharing(std::make_shared<LinuxSharing>());
    Platform::registerPreferences(
        std::make_shared<JsonFilePreferencesStore>(QDir(folder).filePath(QStringLiteral("settings.json"))));
    Platform::registerAppleSignIn(std::make_shared<UnsupportedAppleSignIn>());
    Platform::registerSqlite(std::make_shared<LinuxSqliteAccess>());
    Platform::registerUrlLauncher(std::make_shared<LinuxUrlLauncher>());
    Platform::registerWindowManager(std::make_shared<LinuxWindowManager>(&window));
    DataPictureWatch watch(&window, start);
    app.installEventFilter(&watch);
    AppEngine engine(&window);
    engine.start();
    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "no picture within a minute\n");
        std::_Exit(1);
    });
    return QApplication::exec();
}

// One start in a new process; its time in seconds, or a negative value.
double startInChild(const QString& folder) {
    QProcess child;
    child.start(g_program, {QString::fromLatin1(kChildFlag), folder});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) return -1;
    const QByteArray out = child.readAllStandardOutput();
    const int at = int(out.indexOf("data-picture-ns "));
    if (at < 0) return -1;
    const QByteArray number = out.mid(at + 16).trimmed();
    return number.toDouble() / 1e9;
}

// Starts per repetition. A single start's time depends on which processor
// of a virtual machine it lands on (the same start differs by a third from
// one to another), and one start in a few is slowed by the machine besides,
// so a repetition reports the middle of five starts; both ledgers are
// measured alike.
constexpr int kStartsPerRepetition = 5;

void BM_StartToDataPicture(benchmark::State& state) {
    const QString folder = g_folders.at(int(state.range(0)))->path();
    for (auto _ : state) {
        std::vector<double> starts;
        for (int i = 0; i < kStartsPerRepetition; ++i) starts.push_back(startInChild(folder));
        std::sort(starts.begin(), starts.end());
        if (starts.front() < 0) {
            state.SkipWithError("the start failed");
            break;
        }
        state.SetIterationTime(starts[starts.size() / 2]);
    }
}

BENCHMARK(BM_StartToDataPicture)
    ->Arg(kEmpty)
    ->Arg(kLarge)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The folder's settings say the user is signed in, as a user's do after a
// login: the desktop home then shows the month.
bool signIn(const QString& folder) {
    Platform::registerPreferences(
        std::make_shared<JsonFilePreferencesStore>(QDir(folder).filePath(QStringLiteral("settings.json"))));
    if (!KV::init()) return false;
    User u;
    u.id = QString::fromLatin1(kSignedInUser);
    u.name = QStringLiteral("Alice");
    if (!AccountManager::onPreLogin(u, QStringLiteral("token"))) return false;
    unawaited(AccountManager::afterLogin());
    KV::flush();
    const bool in = AccountManager::isLogin();
    AccountManager::resetForTests();
    KV::resetForTests();
    return in;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], kChildFlag) == 0) {
        int childArgc = 1;
        return startOnce(childArgc, argv, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    g_program = QCoreApplication::applicationFilePath();
    for (const int size : {kEmpty, kLarge}) {
        g_folders[size] = std::make_unique<QTemporaryDir>();
        if (!openLedgerCopy(g_folders[size]->path(), size) || !signIn(g_folders[size]->path())) {
            std::fprintf(stderr, "could not prepare the %d-bill ledger\n", size);
            return 1;
        }
    }
    DBProvider::resetForTests();
    Collector collector;
    runBenchmarks(argc, argv, collector);
    const bool ok = gate("Start to the data picture: 1,000,000 bills vs no bills", collector,
                         "BM_StartToDataPicture/" + std::to_string(kLarge),
                         "BM_StartToDataPicture/" + std::to_string(kEmpty), "ms", 1.2);
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
