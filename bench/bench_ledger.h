#pragma once

// Shared by the benchmark programs: a ledger file in a temporary folder,
// filled through the SQLite C API, and a reporter that keeps the figures.
#include "core/database/DBProvider.h"
#include "core/platform/PlatformServices.h"

#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace bench_ledger {

constexpr int kBills = 100000;
constexpr qint64 kBookId = 42;
constexpr const char* kUserId = "u1";
constexpr qint64 kFirstDay = 1577836800;  // 2020-01-01 00:00 UTC
constexpr qint64 kSpan = 5LL * 365 * 86400;
constexpr int kCategories = 20;

class BenchPaths : public IAppPaths {
public:
    explicit BenchPaths(QString root) : _root(std::move(root)) {}
    QString documentsDir() const override { return _root; }
    QString downloadsDir() const override { return _root; }
    QString supportDir() const override { return _root; }

private:
    QString _root;
};

// Points the application's database at a fresh temporary folder.
inline void useTemporaryFolder(const QTemporaryDir& dir) {
    Platform::registerPaths(std::make_shared<BenchPaths>(dir.path()));
}

// Creates the file with the application's schema, then fills it with
// 100,000 synchronised bills over five years in one book, and the 20
// categories they use.
inline bool generateLedger() {
    if (!DBProvider::db().database()) return false;
    DBProvider::resetForTests();
    sqlite3* db = nullptr;
    if (sqlite3_open(DBProvider::databasePath().toUtf8().constData(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO user_bill (id, userid, type, remark, money, status, cateid, time, createtime, "
                       "updatetime, assetid, bookid) VALUES (?, 'u1', ?, 'lunch', ?, 1, ?, ?, ?, ?, ?, 42)",
                       -1, &st, nullptr);
    for (int i = 0; i < kBills; ++i) {
        const qint64 t = kFirstDay + kSpan * i / kBills;
        sqlite3_bind_int64(st, 1, 1000000 + i);
        sqlite3_bind_int(st, 2, i % 7 == 0 ? 1 : 0);
        sqlite3_bind_double(st, 3, (i % 5000) / 100.0 + 1);
        sqlite3_bind_int(st, 4, 100 + i % kCategories);
        sqlite3_bind_int64(st, 5, t);
        sqlite3_bind_int64(st, 6, t);
        sqlite3_bind_int64(st, 7, t);
        sqlite3_bind_int(st, 8, 1 + i % 4);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO category (id, name, type, sort, icon, userid, parentid, level, editable, bookid) "
                       "VALUES (?, ?, 0, ?, 'icon', 'u1', -1, 1, 1, 42)",
                       -1, &st, nullptr);
    for (int c = 0; c < kCategories; ++c) {
        const std::string name = "category " + std::to_string(c);
        sqlite3_bind_int(st, 1, 100 + c);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, c);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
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
// it; gives the number of rows.
inline size_t copyAllRows(sqlite3_stmt* st) {
    std::vector<Cell> cells;
    const int columns = sqlite3_column_count(st);
    size_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        copyRowCells(st, columns, cells);
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(cells.data());
    return rows;
}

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

}  // namespace bench_ledger
