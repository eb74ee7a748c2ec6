#pragma once

// Shared by the benchmark programs: generated ledgers (cached between runs
// in the temporary folder), the C API helpers of the reference sides, and
// the gate that compares the medians of the two sides of each pair.
#include "core/database/DBProvider.h"
#include "core/platform/PlatformServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace bench_ledger {

// The private default book (logged out, its rows carry the empty user id)
// and two shared books; each gets a third of the bills.
constexpr qint64 kBookId = -1;
constexpr qint64 kBooks[3] = {-1, 42, 43};
constexpr const char* kUserId = "";
constexpr qint64 kFirstDay = 1577836800;  // 2020-01-01 00:00 UTC
constexpr qint64 kSpan = 5LL * 365 * 86400;
constexpr int kCategories = 20;  // per book
// The shown month, June 2022: every ledger holds the same bills in it, so
// its cost can be compared across sizes. Its bills lie from the 2nd to the
// 28th; no other bill lies anywhere near June in any time zone.
constexpr int kShownYear = 2022;
constexpr int kShownMonth = 6;
constexpr qint64 kMonthStart = 1654128000;  // 2022-06-02 00:00 UTC
constexpr qint64 kMonthEnd = 1656460800;    // 2022-06-29 00:00 UTC
constexpr qint64 kKeptClearStart = 1653955200;  // 2022-05-31 00:00 UTC
constexpr qint64 kKeptClearEnd = 1656720000;    // 2022-07-02 00:00 UTC
constexpr int kMonthBillsPerBook = 1000;
// The statement that lists one month (or any range) of one book, as the
// data-access class writes it for the default book.
constexpr const char* kRangeSql =
    "SELECT * FROM user_bill WHERE userid=? AND bookid=? AND time>=? AND time<=? AND status!=? ORDER BY time DESC";

class BenchPaths : public IAppPaths {
public:
    explicit BenchPaths(QString root) : _root(std::move(root)) {}
    QString documentsDir() const override { return _root; }
    QString downloadsDir() const override { return _root; }
    QString supportDir() const override { return _root; }

private:
    QString _root;
};

// Points the application's database at the folder.
inline void useFolder(const QString& folder) {
    DBProvider::resetForTests();
    Platform::registerPaths(std::make_shared<BenchPaths>(folder));
}

inline int categoryOf(int book, int i) { return 100 + book * kCategories + i % kCategories; }

// Fills an empty file that has the application's schema: `bills` bills,
// kMonthBillsPerBook of each book in the shown month and the rest spread
// over five years, every book's categories. One transaction, one prepared
// statement per table.
inline bool fillLedger(const QString& path, int bills) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO user_bill (id, userid, type, remark, money, status, cateid, time, createtime, "
                       "updatetime, assetid, bookid) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    const int monthBills = 3 * kMonthBillsPerBook;
    const int spread = std::max(0, bills - monthBills);
    bool ok = true;
    for (int i = 0; i < bills && ok; ++i) {
        const int book = i % 3;
        qint64 t = 0;
        if (i < monthBills) {
            t = kMonthStart + (kMonthEnd - kMonthStart) * (i / 3) / kMonthBillsPerBook;
        } else {
            t = kFirstDay + kSpan * qint64(i - monthBills) / spread;
            // The shown month holds its own bills only.
            if (t >= kKeptClearStart && t < kKeptClearEnd) t -= kKeptClearEnd - kKeptClearStart;
        }
        const std::string remark = i % 3 == 0 ? "lunch" : "lunch with friends " + std::to_string(i % 97);
        sqlite3_bind_int64(st, 1, 1000000 + i);
        sqlite3_bind_text(st, 2, kUserId, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, i % 7 == 0 ? 1 : 0);
        sqlite3_bind_text(st, 4, remark.c_str(), int(remark.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, (i % 5000) / 100.0 + 1);
        sqlite3_bind_int(st, 6, categoryOf(book, i / 3));
        sqlite3_bind_int64(st, 7, t);
        sqlite3_bind_int64(st, 8, t);
        sqlite3_bind_int64(st, 9, t);
        sqlite3_bind_int(st, 10, 1 + i % 4);
        sqlite3_bind_int64(st, 11, kBooks[book]);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO category (id, name, type, sort, icon, userid, parentid, level, editable, bookid) "
                       "VALUES (?, ?, 0, ?, 'icon', ?, -1, 1, 1, ?)",
                       -1, &st, nullptr);
    for (int book = 0; book < 3 && ok; ++book) {
        for (int c = 0; c < kCategories && ok; ++c) {
            const std::string name = "category " + std::to_string(c);
            sqlite3_bind_int(st, 1, categoryOf(book, c));
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, c);
            sqlite3_bind_text(st, 4, kUserId, -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 5, kBooks[book]);
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    sqlite3_close(db);
    return ok;
}

// The cached ledger of that size: made once (schema by the application,
// rows through the C API) and kept in the temporary folder for later runs.
// Empty on failure.
inline QString cachedLedger(int bills) {
    const QString folder = QDir::temp().filePath(QStringLiteral("velmora-bench"));
    const QString file = QDir(folder).filePath(QStringLiteral("ledger-%1-v1.db").arg(bills));
    if (QFileInfo::exists(file)) return file;
    QTemporaryDir scratch;
    useFolder(scratch.path());
    if (!DBProvider::db().database()) return {};
    const QString made = DBProvider::databasePath();
    DBProvider::resetForTests();
    QDir().mkpath(folder);
    if (!fillLedger(made, bills)) return {};
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(made, part) || !QFile::rename(part, file)) return {};
    return file;
}

// A private copy of the cached ledger as the application's database file in
// the folder, opened by the application (which may add what its open adds)
// before any timing. The application's connection points at it afterwards.
inline bool openLedgerCopy(const QString& folder, int bills) {
    const QString source = cachedLedger(bills);
    if (source.isEmpty()) return false;
    useFolder(folder);
    const QString target = DBProvider::databasePath();
    QFile::remove(target);
    if (!QFile::copy(source, target)) return false;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return DBProvider::db().database() != nullptr;
}

// The C API's own connection to the application's current file, with the
// pragmas the application's open sets.
inline sqlite3* openBare() {
    sqlite3* db = nullptr;
    if (sqlite3_open(DBProvider::databasePath().toUtf8().constData(), &db) != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

// One cell of a row read through the C API.
using Cell = std::variant<std::monostate, qint64, double, std::string>;

// Appends every cell of the statement's current row, each read as what it
// holds, texts copied out: the C API side of a fair comparison with records
// read through the data-access classes.
inline void copyRowCells(sqlite3_stmt* st, int columns, std::vector<Cell>& cells) {
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: cells.emplace_back(qint64(sqlite3_column_int64(st, c))); break;
        case SQLITE_FLOAT: cells.emplace_back(sqlite3_column_double(st, c)); break;
        case SQLITE_TEXT:
            cells.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                           size_t(sqlite3_column_bytes(st, c))));
            break;
        default: cells.emplace_back(std::monostate()); break;
        }
    }
}

// Steps the statement to its end, copying every row's cells, and finalizes
// it; gives the number of rows. The distinct values of column `keyColumn`
// (when >= 0) are collected into `keys`.
inline size_t copyAllRows(sqlite3_stmt* st, int keyColumn = -1, std::vector<qint64>* keys = nullptr) {
    std::vector<Cell> cells;
    const int columns = sqlite3_column_count(st);
    size_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        copyRowCells(st, columns, cells);
        if (keys && keyColumn >= 0 && sqlite3_column_type(st, keyColumn) == SQLITE_INTEGER) {
            const qint64 k = sqlite3_column_int64(st, keyColumn);
            if (std::find(keys->begin(), keys->end(), k) == keys->end()) keys->push_back(k);
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(cells.data());
    return rows;
}

// The column's position in the statement's result, or -1.
inline int columnIndex(sqlite3_stmt* st, const char* name) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (std::string(sqlite3_column_name(st, c)) == name) return c;
    }
    return -1;
}

// The bills of one book in [start, end] with their categories, as the
// data-access class lists them: the range statement, every row copied out,
// then each category met read once.
inline size_t listRangeBare(sqlite3* db, qint64 bookId, qint64 start, qint64 end) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kRangeSql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kUserId, -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, bookId);
    sqlite3_bind_int64(st, 3, start);
    sqlite3_bind_int64(st, 4, end);
    sqlite3_bind_int(st, 5, 0);
    std::vector<qint64> categories;
    const size_t n = copyAllRows(st, columnIndex(st, "cateid"), &categories);
    for (const qint64 id : categories) {
        sqlite3_prepare_v2(db, "SELECT * FROM category WHERE id = ? LIMIT 1", -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, id);
        copyAllRows(st);
    }
    return n;
}

// Prints the usual table and keeps each benchmark's real time per iteration
// in its own unit: the median when repetitions ran, else the one run.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> times;
    // The same for the processor time of the benchmark's thread, which a
    // busy machine disturbs less where no input or output is involved.
    std::map<std::string, double> cpuTimes;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            // The name and arguments only: a minimum time or repetition
            // count set on a benchmark would otherwise be part of it.
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") {
                    times[name] = r.GetAdjustedRealTime();
                    cpuTimes[name] = r.GetAdjustedCPUTime();
                    _fromMedian[name] = true;
                }
            } else if (!_fromMedian[name]) {
                times[name] = r.GetAdjustedRealTime();
                cpuTimes[name] = r.GetAdjustedCPUTime();
            }
        }
    }
    // The benchmark's time, or 0 when it did not run or failed.
    double operator()(const std::string& name) const {
        const auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }
    double cpu(const std::string& name) const {
        const auto it = cpuTimes.find(name);
        return it == cpuTimes.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, bool> _fromMedian;
};

// One comparison: our side against its reference, a ratio that must not
// exceed the goal. A side that did not run misses the goal. Also prints a
// line "GATE|what|ours|reference|unit|ratio|goal|verdict" for scripts.
inline bool gate(const char* what, double ours, double reference, const char* unit, double goal) {
    const bool ran = ours > 0 && reference > 0;
    const double ratio = ran ? ours / reference : 0.0;
    const bool ok = ran && ratio <= goal;
    std::printf("%s: %.3f %s | reference %.3f %s | ratio %.2f (goal <= %.2f) %s\n", what, ours, unit, reference,
                unit, ratio, goal, ok ? "OK" : "MISSED");
    std::printf("GATE|%s|%.3f|%.3f|%s|%.2f|%.2f|%s\n", what, ours, reference, unit, ratio, goal,
                ok ? "OK" : "MISSED");
    return ok;
}

// The C API reference of the statistics benchmarks: one statement that sums
// [start, end] of the default book per local month, type and category in
// integer cents; gives the number of groups.
inline size_t sumByMonthTypeCategory(sqlite3* db, qint64 start, qint64 end) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT strftime('%m', time, 'unixepoch', 'localtime') AS m, type, cateid, COUNT(*), "
                       "SUM(CAST(round(money * 100) AS INTEGER)) FROM user_bill WHERE userid=? AND bookid=? AND "
                       "time>=? AND time<=? AND status!=? GROUP BY m, type, cateid",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kUserId, -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, kBookId);
    sqlite3_bind_int64(st, 3, start);
    sqlite3_bind_int64(st, 4, end);
    sqlite3_bind_int(st, 5, 0);
    return copyAllRows(st);
}

// Runs the benchmarks; repetitions default to 5 with only the aggregates
// reported, unless the command line says otherwise.
inline void runBenchmarks(int argc, char** argv, Collector& collector) {
    std::vector<char*> args(argv, argv + argc);
    bool hasRepetitions = false;
    for (int i = 1; i < argc; ++i) {
        hasRepetitions = hasRepetitions || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    }
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    if (!hasRepetitions) {
        args.push_back(repetitions);
        args.push_back(aggregatesOnly);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
}

}  // namespace bench_ledger
