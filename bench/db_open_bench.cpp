// Opening the ledger: DBProvider's open of an existing 1,000,000-bill file,
// schema check included, against a bare SQLite open that sets the same
// pragmas (busy time-out, write-ahead log, full sync) and reads
// user_version. Within 3 times.
#include "bench_ledger.h"

#include "utils/memory/heap_pages.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>

namespace {

// Set in main before the benchmarks run, so BM_OpenWithCApi opens the same file as DBProvider.
QString g_path;

// The reset is inside the timed loop, so its cost counts here as sqlite3_close does in
// BM_OpenWithCApi.
void BM_OpenWithSchemaCheck(benchmark::State& state) {
    for (auto _ : state) {
        auto* db = DBProvider::db().database();
        if (!db) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(db);
        DBProvider::resetForTests();
    }
}

void BM_OpenWithCApi(benchmark::State& state) {
    const QByteArray path = g_path.toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
        bool wal = sqlite3_step(st) == SQLITE_ROW &&
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "wal";
        sqlite3_finalize(st);
        wal = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK && wal;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
        int version = 0;
        if (sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        // Both statements are finalized by now; sqlite3_close would refuse with SQLITE_BUSY
        // otherwise.
        sqlite3_close(db);
        if (!wal) {
            state.SkipWithError("pragmas failed");
            break;
        }
        benchmark::DoNotOptimize(version);
    }
}

BENCHMARK(BM_OpenWithSchemaCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenWithCApi)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program has it.
    heap_pages::prepare();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));  // one trace line per open otherwise
    // Deletes the ledger copy when main returns, so it must outlive the runs.
    QTemporaryDir dir;
    if (!bench_ledger::openLedgerCopy(dir.path(), 1000000)) {
        std::fprintf(stderr, "could not prepare the ledger\n");
        return 1;
    }
    g_path = DBProvider::databasePath();
    // Makes the first timed open follow a reset, as each later one does.
    DBProvider::resetForTests();
    bench_ledger::Collector collector;
    bench_ledger::runBenchmarks(argc, argv, collector);
    const bool ok = bench_ledger::gate("Open of a 1,000,000-bill file: DBProvider vs C API with the same pragmas",
                                       collector, "BM_OpenWithSchemaCheck", "BM_OpenWithCApi", "us", 3.0);
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
