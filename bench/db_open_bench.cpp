// Opening the ledger: DBProvider's open of an existing 100,000-bill file,
// schema check included, against a bare SQLite open that reads user_version.
#include "bench_ledger.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>

namespace {

QString g_path;

void BM_OpenWithSchemaCheck(benchmark::State& state) {
    for (auto _ : state) {
        auto* db = DBProvider::db().database();
        if (!db) {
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
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
        int version = 0;
        if (sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(version);
    }
}

BENCHMARK(BM_OpenWithSchemaCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenWithCApi)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));  // one trace line per open otherwise
    QTemporaryDir dir;
    bench_ledger::useTemporaryFolder(dir);
    g_path = DBProvider::databasePath();
    if (!bench_ledger::generateLedger()) {
        std::fprintf(stderr, "could not generate the ledger\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    bench_ledger::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const double ours = collector.micros["BM_OpenWithSchemaCheck"];
    const double bare = collector.micros["BM_OpenWithCApi"];
    if (ours > 0 && bare > 0) {
        std::printf("\nOpen of a 100,000-bill file: DBProvider %.1f us | SQLite C API + user_version %.1f us | "
                    "ratio %.2f (limit 3.00) %s\n",
                    ours, bare, ours / bare, ours / bare <= 3.0 ? "OK" : "OVER");
    }
    benchmark::Shutdown();
    return 0;
}
