// Start to the data picture: a fresh process starts the application the way
// the program does (heap, services, window, start-up, root screen) and
// reports the time from its first line to the first picture of the window
// that shows the home month's real figures (the month read, not the empty
// first frame); signed in and signed out alike. The ledgers: the
// 1,000,000-bill one (the clock set inside its shown month, about 5,500
// bills of the user, 14,290 of them unsent while signed in) and one without
// bills in that month.
//
// Every figure of the home needs every bill of the month, so the start with
// the large ledger cannot come closer to the start without bills than
// SQLite's own read of that month. That floor is measured in the same run:
// a fresh process reads the shown month's rows and their categories
// through the C API (the same columns, the same count first), on the same
// file. The start with 1,000,000 bills must stay within 1.25 times the
// start without bills plus that read, signed in and signed out; its ratio
// to the start without bills alone is printed beside it.
//
// What follows the picture keeps the window responsive: the page check of
// the whole file, the gathering of the unsent bills, the month request that
// carries them and the handling of its answer. A stand-in server on a thread
// of the benchmark's own process answers the month request as the server
// does: the shown month's bills (some 5,400 with the large ledger) and the
// acknowledgement of every bill the request carried. Each start begins from
// the same files. Over the 3 s after the picture, and until the month's
// answer was handled, no turn of the event loop may take more than 100 ms,
// in every signed-in start with the large ledger (signed out, nothing is
// asked of the server; those starts end at their picture). Load lengthens a
// turn's wall time, so that gate is for a quiet machine; no turn may be
// blocked (neither running nor waiting for a processor: waiting for a disk
// sync, a lock, another thread) for more than 20 ms, which holds loaded or
// not: the event loop's own wait for events, and the time the program's
// other threads that the window waited for spent waiting for a processor,
// are not counted as blocked (thread_times says why).
#include "bench_ledger.h"

#include "account/AccountManager.h"
#include "bean/Book.h"
#include "bean/BookConfig.h"
#include "bean/filter/DateFilter.h"
#include "core/Clock.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/json_parse.h"
#include "core/platform/PreferencesStore.h"
#include "core/platform/linux/LinuxPlatform.h"
#include "database/BillDao.h"
#include "main_app.h"
#include "ui/home/HomePageData.h"
#include "utils/crash/unawaited.h"
#include "utils/memory/heap_pages.h"
#include "utils/thread_times.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace bench_ledger;

constexpr const char* kChildFlag = "--start-in";
// A start that ends at its picture: signed out, nothing follows it.
constexpr const char* kPictureOnlyFlag = "--start-to-picture-in";
constexpr const char* kReadFlag = "--read-month-in";
constexpr int kEmpty = 0;
constexpr int kLarge = 1000000;
constexpr int kSignedOut = 0;
constexpr int kSignedIn = 1;

// The ledger folders by size and by whether their settings are signed in.
using FolderKey = std::pair<int, int>;
std::map<FolderKey, std::unique_ptr<QTemporaryDir>> g_folders;
QString g_program;

constexpr int kWatchAfterPictureMs = 3000;
// The watch waits this long at most for the month's answer to be handled.
constexpr int kWatchForAnswerMs = 30000;

// ---- The stand-in server and the files every start begins from ----------

// Answers the month request (/bill/list) as the server does, on a thread of
// its own: the month's bills, prepared once, and the acknowledgement of the
// bills the request carried. Every other request is closed unanswered, as
// it fails on a machine without the server.
class StandInServer : public QObject {
public:
    // `monthBills`: the JSON array text of the month's bills in the server's
    // form.
    explicit StandInServer(QByteArray monthBills) : _monthBills(std::move(monthBills)) {}
    ~StandInServer() override {
        if (_thread.isRunning()) {
            QMetaObject::invokeMethod(this, [this] { _server.reset(); }, Qt::BlockingQueuedConnection);
            _thread.quit();
            _thread.wait();
        }
    }

    // Listens on 127.0.0.1 from its own thread; the address, or empty.
    QString start() {
        moveToThread(&_thread);
        _thread.start();
        quint16 port = 0;
        QMetaObject::invokeMethod(
            this,
            [this, &port] {
                _server = std::make_unique<QTcpServer>();
                connect(_server.get(), &QTcpServer::newConnection, this, [this] { _accept(); });
                if (_server->listen(QHostAddress::LocalHost)) port = _server->serverPort();
            },
            Qt::BlockingQueuedConnection);
        return port ? QStringLiteral("http://127.0.0.1:%1/").arg(port) : QString();
    }

private:
    void _accept() {
        while (QTcpSocket* socket = _server->nextPendingConnection()) {
            auto received = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                received->append(socket->readAll());
                _answerWhenWhole(socket, *received);
            });
        }
    }

    void _answerWhenWhole(QTcpSocket* socket, const QByteArray& received) {
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        const QByteArray head = received.left(headEnd);
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n')) {
            if (line.trimmed().toLower().startsWith("content-length:"))
                length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        if (received.size() < headEnd + 4 + length) return;
        const QByteArray requestLine = head.left(head.indexOf('\r'));
        if (!requestLine.contains("/bill/list ")) {
            socket->abort();
            return;
        }
        const QByteArray body = _answer(received.mid(headEnd + 4, length));
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json;charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    // The answer to a month request's form body.
    QByteArray _answer(const QByteArray& form) const {
        Json newIds = Json::array(), delIds = Json::array();
        for (const QByteArray& pair : form.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            if (eq < 0) continue;
            const QByteArray key = pair.left(eq);
            if (key != "changelist" && key != "dellist") continue;
            QByteArray value = pair.mid(eq + 1);
            value.replace('+', ' ');
            const Json list = jsonutil::parseGuardedOrDiscard(QByteArray::fromPercentEncoding(value).toStdString());
            if (!list.is_array()) continue;
            for (const Json& item : list) {
                if (key == "dellist") delIds.push_back(item);
                else if (item.is_object() && item.contains("id")) newIds.push_back(item["id"]);
            }
        }
        const Json sync = {{"bill", {{"new_ids", newIds}, {"del_ids", delIds}}}};
        return R"({"ec":200,"data":{"year":)" + QByteArray::number(kShownYear) + R"(,"month":)" +
               QByteArray::number(kShownMonth) + R"(,"list":)" + _monthBills + R"(,"sync_result":)" +
               QByteArray::fromStdString(sync.dump()) + "}}";
    }

    QByteArray _monthBills;
    QThread _thread;
    std::unique_ptr<QTcpServer> _server;
};

std::map<int, std::unique_ptr<StandInServer>> g_standIns;

// The signed-in user's bills of the shown month in the current folder's
// ledger, as the server sends them.
QByteArray shownMonthAsTheServerSendsIt() {
    DateFilter month;
    month.setMonthFilter(kShownYear, kShownMonth, false);
    const Book book(kBookId, QString::fromLatin1(kSignedInUser));
    Json list = Json::array();
    for (Bill b : BillDao().listByMonth(QString::fromLatin1(kSignedInUser), book, month, false)) {
        b.status = Bill::STATUS_SYNCED;
        list.push_back(b.toJson());
    }
    return QByteArray::fromStdString(list.dump());
}

// Starts the folder's stand-in server with the current ledger's month and
// makes it the folder's server.
bool serveFolderMonth(int size, const QString& folder) {
    auto standIn = std::make_unique<StandInServer>(shownMonthAsTheServerSendsIt());
    const QString url = standIn->start();
    if (url.isEmpty()) return false;
    g_standIns[size] = std::move(standIn);
    Platform::registerPreferences(
        std::make_shared<JsonFilePreferencesStore>(QDir(folder).filePath(QStringLiteral("settings.json"))));
    if (!KV::init()) return false;
    HostConfig::updateConfigHost(url);
    KV::flush();
    KV::resetForTests();
    HostConfig::resetForTests();
    return true;
}

// The files of each folder as prepared: every start begins from them, since
// a start that reached the server changed the ledger and the settings.
std::map<FolderKey, std::unique_ptr<QTemporaryDir>> g_prepared;

QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    return files;
}

bool copyFiles(const QString& from, const QString& to) {
    for (const QString& file : filesUnder(from)) {
        const QString target = QDir(to).filePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(QDir(from).filePath(file), target)) return false;
    }
    return true;
}

bool keepPrepared(const FolderKey& key, const QString& folder) {
    auto& kept = g_prepared[key];
    kept = std::make_unique<QTemporaryDir>();
    return kept->isValid() && copyFiles(folder, kept->path());
}

// Writes the folder's files through to the disk: a copy of the large ledger
// is 160 MB, and the kernel writing it back while the next start runs is a
// load of this harness's own, not of the start.
bool syncFiles(const QString& folder) {
    for (const QString& file : filesUnder(folder)) {
        const int fd = ::open(QFile::encodeName(QDir(folder).filePath(file)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool synced = ::fdatasync(fd) == 0;
        ::close(fd);
        if (!synced) return false;
    }
    return true;
}

// Puts the folder back as it was prepared (the log files of an earlier
// start's ledger go too), on the disk.
bool restorePrepared(const FolderKey& key, const QString& folder) {
    for (const QString& file : filesUnder(folder)) QFile::remove(QDir(folder).filePath(file));
    return copyFiles(g_prepared.at(key)->path(), folder) && syncFiles(folder);
}

// Watches the event loop through a heartbeat of 1 ms: the longest time
// between two beats is the longest turn (the work the loop did without
// coming back to its timers), and of each turn the time the UI thread was
// blocked (thread_times: neither running nor waiting for a processor, nor
// idle in the loop's wait for events, nor waiting for threads of its own
// that waited for a processor; so a loaded machine does not lengthen it).
// Reports both, and the blocked time as the thread's counters alone tell
// it, when the watch is over and ends the process.
class TurnWatch : public QObject {
public:
    void start() {
        _window.start();
        _turns.emplace();
        _beat.setTimerType(Qt::PreciseTimer);
        _beat.setInterval(1);
        connect(&_beat, &QTimer::timeout, this, [this] {
            _turns->tick();
            if (!_watchIsOver()) return;
            std::printf("longest-turn-ms %.3f\n", double(_turns->longestWallNs()) / 1e6);
            std::printf("longest-blocked-ms %.3f\n", double(_turns->longestBlockedNs()) / 1e6);
            std::printf("longest-plain-blocked-ms %.3f\n", double(_turns->longestPlainBlockedNs()) / 1e6);
            std::printf("month-answer-shown %d\n", _answerShown ? 1 : 0);
            std::fflush(stdout);
            std::_Exit(0);
        });
        _beat.start();
    }
    // The home shows the month the server answered.
    void answerShown() { _answerShown = true; }

private:
    bool _watchIsOver() const {
        const qint64 ms = _window.elapsed();
        return ms >= kWatchAfterPictureMs && (_answerShown || ms >= kWatchForAnswerMs);
    }

    QTimer _beat;
    QElapsedTimer _window;
    std::optional<thread_times::TurnTimes> _turns;
    bool _answerShown = false;
};

// Reports the end of the first paint pass of the window that starts with the
// home month read (its figures drawn and put on the screen), then watches
// the turns of the event loop that follow, or ends the process there.
class DataPictureWatch : public QObject {
public:
    DataPictureWatch(QMainWindow* window, std::chrono::steady_clock::time_point start, bool watchAfter)
        : _window(window), _start(start), _watchAfter(watchAfter) {}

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
        if (!_watchAfter) std::_Exit(0);
        _turns.start();
        // After the picture the home month changes only when the answer to
        // the month request is shown.
        _data = data;
        _dataChanged = ChangeNotifier::makeListener([this] { _turns.answerShown(); });
        _data->addListener(_dataChanged);
        return true;
    }

private:
    QMainWindow* _window;
    std::chrono::steady_clock::time_point _start;
    bool _watchAfter;
    bool _seen = false;
    TurnWatch _turns;
    std::shared_ptr<HomePageData> _data;
    ChangeNotifier::Listener _dataChanged;
};

int startOnce(int argc, char** argv, const QString& folder, bool watchAfter) {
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
    DataPictureWatch watch(&window, start, watchAfter);
    app.installEventFilter(&watch);
    AppEngine engine(&window);
    engine.start();
    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "no picture within a minute\n");
        std::_Exit(1);
    });
    return QApplication::exec();
}

// What one start reports: the time to the picture in seconds, and the
// longest turn after it and the longest time a turn was blocked in
// milliseconds; negative when the start failed.
struct StartReport {
    double pictureSeconds = -1;
    double longestTurnMs = -1;
    double longestBlockedMs = -1;
    double longestPlainBlockedMs = -1;
};

// The number after `label` in the child's output, or a negative value.
double reported(const QByteArray& out, const QByteArray& label) {
    const qsizetype at = out.indexOf(label + ' ');
    if (at < 0) return -1;
    const QByteArray rest = out.mid(at + label.size() + 1);
    bool ok = false;
    const double value = rest.left(rest.indexOf('\n')).trimmed().toDouble(&ok);
    return ok ? value : -1;
}

// The output of the program run again with the arguments, or nothing when
// it failed.
std::optional<QByteArray> childOutput(const QStringList& arguments) {
    QProcess child;
    child.start(g_program, arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    return child.readAllStandardOutput();
}

// One start in a new process; signed out it ends at its picture.
StartReport startInChild(const QString& folder, bool signedIn) {
    const auto out = childOutput({QString::fromLatin1(signedIn ? kChildFlag : kPictureOnlyFlag), folder});
    if (!out) return {};
    // A watch that never saw the month's answer watched too little.
    if (signedIn && reported(*out, "month-answer-shown") != 1) return {};
    const double ns = reported(*out, "data-picture-ns");
    if (!signedIn) return {ns < 0 ? -1 : ns / 1e9, 0, 0, 0};
    return {ns < 0 ? -1 : ns / 1e9, reported(*out, "longest-turn-ms"), reported(*out, "longest-blocked-ms"),
            reported(*out, "longest-plain-blocked-ms")};
}

// The floor's read in a fresh process: the C API's own connection to the
// folder's ledger, with the pragmas the application's open sets and the
// schema read (a start without bills opens its file too), then the shown
// month of the user's default book timed as the data-access class lists
// it: the index's count, the rows with every column, their categories.
int readMonthOnce(const QString& folder, const char* user) {
    useFolder(folder);
    sqlite3* db = openBare();
    if (!db || sqlite3_exec(db, "SELECT 1 FROM user_bill LIMIT 0", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    DateFilter month;
    month.setMonthFilter(kShownYear, kShownMonth, false);
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(month, std::nullopt);
    BillRows rows;
    const auto from = std::chrono::steady_clock::now();
    listRangeBare(db, user, kBookId, start, end, rows);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - from).count();
    sqlite3_close(db);
    if (rows.rows.empty()) return 1;
    std::printf("month-read-ns %lld\nmonth-rows %zu\n", static_cast<long long>(ns), rows.rows.size());
    std::fflush(stdout);
    return 0;
}

// The floor's read in a new process: seconds, negative when it failed.
double readInChild(const QString& folder, int signedIn) {
    const auto out = childOutput({QString::fromLatin1(kReadFlag), folder, QString::number(signedIn)});
    const double ns = out ? reported(*out, "month-read-ns") : -1;
    return ns < 0 ? -1 : ns / 1e9;
}

// Every signed-in start's longest turn after the picture, and its longest
// time blocked in a turn, by ledger size.
std::map<int, std::vector<double>> g_longestTurns;
std::map<int, std::vector<double>> g_longestBlocked;
std::map<int, std::vector<double>> g_longestPlainBlocked;

// Runs per repetition. A single start's time depends on which processor
// of a virtual machine it lands on (the same start differs by a third from
// one to another), and one start in a few is slowed by the machine besides,
// so a repetition reports the middle of five runs; every side is measured
// alike.
constexpr int kStartsPerRepetition = 5;

// Reports the middle of kStartsPerRepetition runs of `once` (seconds) as the
// repetition's time; a failed run fails the benchmark.
template <typename Once>
void middleOfRuns(benchmark::State& state, Once once) {
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < kStartsPerRepetition; ++i) runs.push_back(once());
        std::sort(runs.begin(), runs.end());
        if (runs.front() < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(runs[runs.size() / 2]);
    }
}

// Arguments: the ledger's size, and whether its settings are signed in.
void BM_StartToDataPicture(benchmark::State& state) {
    const int size = int(state.range(0));
    const int signedIn = int(state.range(1));
    const FolderKey key{size, signedIn};
    const QString folder = g_folders.at(key)->path();
    middleOfRuns(state, [&] {
        if (!restorePrepared(key, folder)) return -1.0;
        const StartReport report = startInChild(folder, signedIn == kSignedIn);
        if (signedIn == kSignedIn) {
            g_longestTurns[size].push_back(report.longestTurnMs);
            g_longestBlocked[size].push_back(report.longestBlockedMs);
            g_longestPlainBlocked[size].push_back(report.longestPlainBlockedMs);
        }
        return report.longestTurnMs < 0 || report.longestBlockedMs < 0 ? -1.0 : report.pictureSeconds;
    });
}

BENCHMARK(BM_StartToDataPicture)
    ->Args({kEmpty, kSignedOut})
    ->Args({kLarge, kSignedOut})
    ->Args({kEmpty, kSignedIn})
    ->Args({kLarge, kSignedIn})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Argument: whether the month read is the signed-in user's.
void BM_MonthReadCApi(benchmark::State& state) {
    const int signedIn = int(state.range(0));
    const QString folder = g_folders.at({kLarge, signedIn})->path();
    middleOfRuns(state, [&] { return readInChild(folder, signedIn); });
}

BENCHMARK(BM_MonthReadCApi)
    ->Arg(kSignedOut)
    ->Arg(kSignedIn)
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

// Signed out, the home shows the month once the device holds bills of its
// own (before that a welcome card): the ledger without bills in the shown
// month gives the signed-out user the handful of bills of another month that
// the signed-in user has there, so both starts show the same screen.
bool ownBillsElsewhere(const QString& folder) {
    useFolder(folder);
    sqlite3* db = openBare();
    const bool ok = db && sqlite3_exec(db, "UPDATE user_bill SET userid = ''", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_changes(db) == kSmallMonthBills;
    if (db) sqlite3_close(db);
    return ok;
}

// The start gate of one side: the start with 1,000,000 bills against its
// floor (the start without bills plus the C API's read of the month), pair
// by pair, and beside it the ratio to the start without bills alone.
bool startGate(const Collector& c, int signedIn) {
    const auto times = [&c](const std::string& name) {
        const auto it = c.times.find(name);
        return it == c.times.end() ? std::vector<double>() : it->second;
    };
    const std::string side = "/" + std::to_string(signedIn);
    const std::vector<double> large = times("BM_StartToDataPicture/" + std::to_string(kLarge) + side);
    const std::vector<double> empty = times("BM_StartToDataPicture/" + std::to_string(kEmpty) + side);
    const std::vector<double> read = times("BM_MonthReadCApi" + side);
    std::vector<double> floor, toEmpty;
    for (size_t k = 0; k < std::min(empty.size(), read.size()); ++k) floor.push_back(empty[k] + read[k]);
    for (size_t k = 0; k < std::min(large.size(), empty.size()); ++k)
        if (empty[k] > 0) toEmpty.push_back(large[k] / empty[k]);
    const char* who = signedIn == kSignedIn ? "signed in" : "signed out";
    std::printf("Start, %s: 1,000,000 bills %.1f ms, no bills %.1f ms, C API read of the month %.1f ms; "
                "ratio to the start without bills %.2f (not gated)\n",
                who, median(large), median(empty), median(read), median(toEmpty));
    const std::string what =
        std::string("Start to the data picture, ") + who + ": 1,000,000 bills vs no bills + C API month read";
    return gateOf(what.c_str(), large, floor, "ms", 1.25);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && (qstrcmp(argv[1], kChildFlag) == 0 || qstrcmp(argv[1], kPictureOnlyFlag) == 0)) {
        int childArgc = 1;
        return startOnce(childArgc, argv, QString::fromLocal8Bit(argv[2]), qstrcmp(argv[1], kChildFlag) == 0);
    }
    if (argc == 4 && qstrcmp(argv[1], kReadFlag) == 0) {
        QCoreApplication app(argc, argv);
        return readMonthOnce(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "1") == 0 ? kSignedInUser : kUserId);
    }
    heap_pages::prepare();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    g_program = QCoreApplication::applicationFilePath();
    for (const int size : {kEmpty, kLarge}) {
        for (const int signedIn : {kSignedOut, kSignedIn}) {
            auto& folder = g_folders[{size, signedIn}];
            folder = std::make_unique<QTemporaryDir>();
            const bool prepared = openLedgerCopy(folder->path(), size) &&
                                  (signedIn == kSignedIn
                                       ? signIn(folder->path()) && serveFolderMonth(size, folder->path())
                                       : size != kEmpty || ownBillsElsewhere(folder->path()));
            if (!prepared) {
                std::fprintf(stderr, "could not prepare the %d-bill ledger\n", size);
                return 1;
            }
        }
    }
    DBProvider::resetForTests();
    for (const auto& [key, folder] : g_folders) {
        if (!keepPrepared(key, folder->path())) {
            std::fprintf(stderr, "could not keep the prepared %d-bill folder\n", key.first);
            return 1;
        }
    }
    Collector collector;
    runBenchmarks(argc, argv, collector);
    bool ok = startGate(collector, kSignedIn);
    ok = startGate(collector, kSignedOut) && ok;
    const auto listed = [](const std::vector<double>& values) {
        std::string text;
        for (const double v : values) text += (text.empty() ? "" : " ") + std::to_string(int(std::lround(v)));
        return text;
    };
    std::printf("(1,000,000 bills, each start's longest turn: %s ms; longest time blocked: %s ms; the same as the UI "
                "thread's counters alone tell it, with its idle time and the other threads' waits for a processor: "
                "%s ms)\n",
                listed(g_longestTurns[kLarge]).c_str(), listed(g_longestBlocked[kLarge]).c_str(),
                listed(g_longestPlainBlocked[kLarge]).c_str());
    const std::vector<double>& emptyTurns = g_longestTurns[kEmpty];
    std::printf("(without bills the longest turn after the picture was %.1f-%.1f ms)\n",
                emptyTurns.empty() ? 0.0 : *std::min_element(emptyTurns.begin(), emptyTurns.end()),
                emptyTurns.empty() ? 0.0 : *std::max_element(emptyTurns.begin(), emptyTurns.end()));
    ok = gateEach("  longest turn in the 3 s after the picture and until the month's answer is shown, "
                  "1,000,000 bills, every start, vs 100 ms",
                  g_longestTurns[kLarge], 100.0, "ms") &&
         ok;
    // A wait on the UI thread (a disk sync, a lock, another thread's work)
    // is not the machine's load: it is gated on a loaded machine too.
    ok = gateEach("  longest time a turn was blocked in that watch (wall less running and run-queue time), "
                  "1,000,000 bills, every start, vs 20 ms",
                  g_longestBlocked[kLarge], 20.0, "ms") &&
         ok;
    benchmark::Shutdown();
    g_standIns.clear();  // their threads end while the application exists
    return ok ? 0 : 1;
}
