// The long deletions on the generated ledgers of 100,000 and 1,000,000 bills
// (see bench_ledger.h), each run on a fresh private copy of the ledger:
// - the signed-in user leaves the shared book (a third of the bills) when
//   nobody else on the device holds it: the whole book goes;
// - the same when the other member is a user of this device too: only the
//   leaver's half goes;
// - the signed-in user clears their default book over every day (a third of
//   the bills) with the log entry;
// - the signed-in user's data is erased (half of the bills, the pictures of
//   every bill read).
// Each runs as the screens run it, beside the window (DBProvider::
// writeBeside), in the event loop beside a heartbeat: the longest gap
// between its beats, from the start to the end of the work, is the longest
// turn of the window, which must stay within 100 ms in every run; the
// longest time a turn was blocked (a wait of the window's thread, which the
// machine's load does not lengthen) within 50 ms, as in the tests: the
// disk is shared with whatever else the machine does. The same work made in one
// call on the window's thread, as it was, is timed beside for comparison
// (no gate).
#include "bench_ledger.h"

#include "account/UserDataEraser.h"
#include "bean/UserLog.h"
#include "core/KV.h"
#include "core/platform/PlatformServices.h"
#include "core/platform/PreferencesStore.h"
#include "database/BillDao.h"
#include "database/BookDao.h"
#include "database/KVDao.h"
#include "utils/image/ImageCache.h"
#include "utils/memory/heap_pages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <cstdio>
#include <limits>
#include <map>

namespace {

using namespace bench_ledger;

constexpr int kMedium = 100000;
constexpr int kLarge = kLedgerBills;
constexpr double kTurnMs = 100.0;
constexpr double kBlockedMs = 50.0;
const QString kUser = QString::fromLatin1(kSignedInUser);

enum Work { LeaveWhole, LeaveHeld, Clear, Erase };
const char* const kWorkNames[] = {"leaving the shared book nobody else here holds",
                                  "leaving the shared book the other member holds here too",
                                  "clearing the default book", "erasing the user's data"};

// The longest turns of every run, by work, size and road ("beside" or the
// window's own thread).
std::map<std::string, std::vector<Heartbeat::Turns>> g_turns;

std::vector<double> wallOf(const std::vector<Heartbeat::Turns>& turns) {
    std::vector<double> ms;
    for (const auto& t : turns) ms.push_back(t.wallMs);
    return ms;
}
std::vector<double> blockedOf(const std::vector<Heartbeat::Turns>& turns) {
    std::vector<double> ms;
    for (const auto& t : turns) ms.push_back(t.blockedMs);
    return ms;
}
std::string listed(const std::vector<Heartbeat::Turns>& turns) {
    std::string text;
    for (const auto& t : turns) {
        char one[64];
        std::snprintf(one, sizeof one, "%s%.0f/%.0f/%.0f", text.empty() ? "" : " ", t.wallMs, t.runningMs, t.blockedMs);
        text += one;
    }
    return text;
}

std::string keyOf(Work work, int bills, bool beside) {
    return std::to_string(int(work)) + "/" + std::to_string(bills) + (beside ? "/beside" : "/window");
}

// The other member is a user of this device when the settings keep keys
// for them.
void holdOtherMember(bool held) {
    if (held)
        KV::saveSysString(QString::fromLatin1(kOtherMember) + QStringLiteral("_book_refresh_0"), QStringLiteral("1"));
    else
        KV::removeUserData(QString::fromLatin1(kOtherMember));
}

UserLog clearLog() {
    UserLog log = UserLog::newClearBookLog(UserLog::ClearedBook{QStringLiteral("default"), kBookId}, 0,
                                           std::numeric_limits<qint32>::max());
    log.userid = kUser;
    return log;
}

QCoro::Task<bool> beside(Work work) {
    bool done = false;
    switch (work) {
    case LeaveWhole:
    case LeaveHeld: {
        auto leaving = BookDao::leaveBookBeside(kSharedBook, kUser);
        done = co_await std::move(leaving);
        break;
    }
    case Clear: {
        auto clearing = BillDao::clearBookBeside(kUser, kBookId, 0, std::numeric_limits<qint32>::max(), clearLog());
        done = co_await std::move(clearing);
        break;
    }
    case Erase: {
        auto erasing = user_data::eraseUserBeside(kUser);
        done = co_await std::move(erasing);
        break;
    }
    }
    co_return done;
}

// The same work in one call on this thread, as the screens made it.
bool onTheWindow(Work work) {
    switch (work) {
    case LeaveWhole:
    case LeaveHeld:
        return BookDao().leaveBook(kSharedBook, kUser);
    case Clear:
        return BillDao().clearBook(kUser, kBookId, 0, std::numeric_limits<qint32>::max()).has_value() &&
               UserLogDao().insert(clearLog());
    case Erase:
        return user_data::eraseUser(kUser);
    }
    return false;
}

QCoro::Task<> awaitInto(QCoro::Task<bool> task, bool* ok, bool* done) {
    *ok = co_await std::move(task);
    *done = true;
}

// Runs the loop until the task ended.
template <typename T>
void spinUntilReady(QCoro::Task<T>& task) {
    while (!task.isReady()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A fresh copy of the ledger, its pages checked and its log's first copy
// made, as in a program that has run a while: nothing of that is timed.
std::unique_ptr<QTemporaryDir> freshLedger(int bills) {
    auto folder = std::make_unique<QTemporaryDir>();
    if (!openLedgerCopy(folder->path(), bills) || !DBProvider::db().verifyIntegrity()) return nullptr;
    auto copied = DBProvider::db().logCopied();
    spinUntilReady(copied);
    return folder;
}

void BM_Deletion(benchmark::State& state) {
    const auto work = Work(state.range(0));
    const int bills = int(state.range(1));
    const bool besideTheWindow = state.range(2) != 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        holdOtherMember(work == LeaveHeld);
        std::unique_ptr<QTemporaryDir> folder = freshLedger(bills);
        state.ResumeTiming();
        if (!folder) {
            state.SkipWithError("no ledger");
            break;
        }
        Heartbeat heartbeat;
        bool ok = false, done = false;
        if (besideTheWindow) {
            auto task = awaitInto(beside(work), &ok, &done);
            while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            ok = onTheWindow(work);
        }
        const Heartbeat::Turns turns = heartbeat.stop();
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("the deletion failed");
            break;
        }
        g_turns[keyOf(work, bills, besideTheWindow)].push_back(turns);
        longest = std::max(longest, turns.wallMs);
        // The copy goes before the next run makes its own.
        DBProvider::resetForTests();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = longest;
}

void registerAll() {
    for (const int bills : {kMedium, kLarge}) {
        for (const Work work : {LeaveWhole, LeaveHeld, Clear, Erase}) {
            // The window's own thread for comparison only: fewer runs.
            benchmark::RegisterBenchmark("BM_Deletion", BM_Deletion)
                ->Args({int(work), bills, 1})
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_Deletion", BM_Deletion)
                ->Args({int(work), bills, 0})
                ->Iterations(1)
                ->Repetitions(2)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    prepareProcess();
    // The picture cache and the settings of the run, never the user's own;
    // the folder outlives the application, which writes the settings last.
    QTemporaryDir dir;
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QStandardPaths::setTestModeEnabled(true);
    Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(dir.filePath(QStringLiteral("prefs.json"))));
    if (!KV::init()) return 1;
    ImageCache::instance().setRootForTests(dir.filePath(QStringLiteral("images")));
    for (const int bills : {kMedium, kLarge}) {
        if (cachedLedger(bills).isEmpty()) {
            std::fprintf(stderr, "could not prepare the %d-bill ledger\n", bills);
            return 1;
        }
    }
    registerAll();
    Collector collector;
    runBenchmarks(argc, argv, collector);
    bool ok = true;
    std::printf("(each run's longest turn / most processor time of the window in a turn / longest time a turn "
                "was blocked, ms)\n");
    for (const int bills : {kMedium, kLarge}) {
        for (const Work work : {LeaveWhole, LeaveHeld, Clear, Erase}) {
            const auto& window = g_turns[keyOf(work, bills, false)];
            const auto& beside = g_turns[keyOf(work, bills, true)];
            std::printf("%s, %d bills: in one call on the window's thread %s; beside the window %s\n",
                        kWorkNames[work], bills, listed(window).c_str(), listed(beside).c_str());
            const std::string what = std::string(kWorkNames[work]) + ", " + std::to_string(bills) +
                                     " bills, beside the window: longest turn, every run, vs 100 ms";
            ok = gateEach(what.c_str(), wallOf(beside), kTurnMs, "ms") && ok;
            // A wait of the window (a disk sync, a lock, the worker) is not the
            // processors' load: gated on a loaded machine too.
            const std::string blocked = std::string(kWorkNames[work]) + ", " + std::to_string(bills) +
                                        " bills, beside the window: longest time a turn was blocked, every run, "
                                        "vs 50 ms";
            ok = gateEach(blocked.c_str(), blockedOf(beside), kBlockedMs, "ms") && ok;
        }
    }
    benchmark::Shutdown();
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
