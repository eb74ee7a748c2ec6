// Opening the ledger: DBProvider's open of an existing 100,000-bill file,
// schema check included, against a bare SQLite open that reads user_version.
#include "core/database/DBProvider.h"
#include "core/platform/PlatformServices.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>

namespace {

class BenchPaths : public IAppPaths {
public:
    explicit BenchPaths(QString root) : _root(std::move(root)) {}
    QString documentsDir() const override { return _root; }
    QString downloadsDir() const override { return _root; }
    QString supportDir() const override { return _root; }

private:
    QString _root;
};

QString g_path;

// Creates the file with the application's schema, then fills it with
// 100,000 bills over five years in one book.
bool generateLedger() {
    if (!DBProvider::db().database()) return false;
    DBProvider::resetForTests();
    sqlite3* db = nullptr;
    if (sqlite3_open(g_path.toUtf8().constData(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO user_bill (id, userid, type, remark, money, status, cateid, time, createtime, "
                       "updatetime, assetid, bookid) VALUES (?, 'u1', ?, 'lunch', ?, 1, ?, ?, ?, ?, ?, 42)",
                       -1, &st, nullptr);
    const qint64 start = 1577836800;  // 2020-01-01
    const qint64 span = 5LL * 365 * 86400;
    for (int i = 0; i < 100000; ++i) {
        const qint64 t = start + span * i / 100000;
        sqlite3_bind_int64(st, 1, 1000000 + i);
        sqlite3_bind_int(st, 2, i % 7 == 0 ? 1 : 0);
        sqlite3_bind_double(st, 3, (i % 5000) / 100.0 + 1);
        sqlite3_bind_int(st, 4, 100 + i % 20);
        sqlite3_bind_int64(st, 5, t);
        sqlite3_bind_int64(st, 6, t);
        sqlite3_bind_int64(st, 7, t);
        sqlite3_bind_int(st, 8, 1 + i % 4);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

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

// Prints the usual table and keeps each benchmark's time per iteration.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> micros;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) micros[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));  // one trace line per open otherwise
    QTemporaryDir dir;
    Platform::registerPaths(std::make_shared<BenchPaths>(dir.path()));
    g_path = DBProvider::databasePath();
    if (!generateLedger()) {
        std::fprintf(stderr, "could not generate the ledger\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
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
