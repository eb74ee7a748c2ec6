// The bill table through BillDao against the same work through the SQLite
// C API alone, on a 100,000-bill ledger: listing one month, and saving
// 10,000 bills in one transaction. BillDao must stay within 3 times the bare
// figure.
#include "bench_ledger.h"

#include "bean/Book.h"
#include "bean/BookConfig.h"
#include "bean/filter/DateFilter.h"
#include "database/BillDao.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <variant>

namespace {

using namespace bench_ledger;

constexpr int kSaved = 10000;
constexpr qint64 kFirstSavedId = 9000000;
constexpr double kLimit = 3.0;

sqlite3* g_bare = nullptr;  // the C API's own connection to the same file

DateFilter listedMonth() {
    DateFilter f;
    f.setMonthFilter(2022, 6, false);
    return f;
}

// The saved bills: new ones, not yet in the file.
QList<Bill> billsToSave() {
    QList<Bill> bills;
    bills.reserve(kSaved);
    for (int i = 0; i < kSaved; ++i) {
        Bill b;
        b.id = kFirstSavedId + i;
        b.userid = QString::fromLatin1(kUserId);
        b.bookId = kBookId;
        b.type = i % 7 == 0 ? Bill::TYPE_INCOME : Bill::TYPE_SPEND;
        b.remark = QStringLiteral("dinner %1").arg(i % 50);
        b.money = (i % 5000) / 100.0 + 1;
        b.status = Bill::STATUS_CHANGED;
        b.cateid = 100 + i % kCategories;
        b.time = 1704067200 + i * 600LL;  // from 2024-01-01, every ten minutes
        b.createtime = b.time;
        b.updatetime = b.time;
        b.assetid = 1 + i % 4;
        bills.append(std::move(b));
    }
    return bills;
}

void removeSavedBills() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_bare, "DELETE FROM user_bill WHERE id>=?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, kFirstSavedId);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

void BM_ListMonthBillDao(benchmark::State& state) {
    const BillDao dao;
    const Book book(kBookId, QString::fromLatin1(kUserId));
    const DateFilter month = listedMonth();
    size_t n = 0;
    for (auto _ : state) {
        const auto bills = dao.listByMonth(QString::fromLatin1(kUserId), book, month);
        n = bills.size();
        benchmark::DoNotOptimize(bills.data());
    }
    state.counters["bills"] = double(n);
}

void BM_ListMonthCApi(benchmark::State& state) {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(listedMonth(), std::nullopt);
    size_t n = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(g_bare,
                           "SELECT * FROM user_bill WHERE bookid=? AND time>=? AND time<=? AND status!=? "
                           "ORDER BY time DESC",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, kBookId);
        sqlite3_bind_int64(st, 2, start);
        sqlite3_bind_int64(st, 3, end);
        sqlite3_bind_int(st, 4, 0);
        n = bench_ledger::copyAllRows(st);
    }
    state.counters["bills"] = double(n);
}

void BM_SaveAllBillDao(benchmark::State& state) {
    const BillDao dao;
    const QList<Bill> bills = billsToSave();
    for (auto _ : state) {
        if (!dao.saveAll(bills)) {
            state.SkipWithError("saveAll failed");
            break;
        }
        state.PauseTiming();
        removeSavedBills();
        state.ResumeTiming();
    }
}

// The same rows (the bills' own column maps) bound through one prepared
// statement in one transaction.
void BM_SaveAllCApi(benchmark::State& state) {
    const QList<Bill> bills = billsToSave();
    std::vector<std::string> names;
    std::vector<std::vector<Cell>> rows;
    for (const auto& b : bills) {
        const Json row = b.toDbJson();
        if (names.empty()) {
            for (const auto& [k, v] : row.items()) names.push_back(k);
        }
        std::vector<Cell> cells;
        for (const auto& [k, v] : row.items()) {
            if (v.is_number_integer()) cells.emplace_back(qint64(v.get<std::int64_t>()));
            else if (v.is_number()) cells.emplace_back(v.get<double>());
            else if (v.is_string()) cells.emplace_back(v.get<std::string>());
            else cells.emplace_back(std::monostate());
        }
        rows.push_back(std::move(cells));
    }
    std::string sql = "INSERT INTO user_bill (";
    std::string marks;
    for (size_t i = 0; i < names.size(); ++i) {
        sql += (i ? ", " : "") + names[i];
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    for (auto _ : state) {
        sqlite3_exec(g_bare, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(g_bare, sql.c_str(), -1, &st, nullptr);
        bool ok = true;
        for (const auto& cells : rows) {
            for (size_t c = 0; c < cells.size(); ++c) {
                const int at = int(c) + 1;
                if (const auto* i = std::get_if<qint64>(&cells[c])) sqlite3_bind_int64(st, at, *i);
                else if (const auto* d = std::get_if<double>(&cells[c])) sqlite3_bind_double(st, at, *d);
                else if (const auto* s = std::get_if<std::string>(&cells[c]))
                    sqlite3_bind_text(st, at, s->c_str(), int(s->size()), SQLITE_STATIC);
                else sqlite3_bind_null(st, at);
            }
            ok = ok && sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        ok = sqlite3_exec(g_bare, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
        if (!ok) {
            state.SkipWithError(sqlite3_errmsg(g_bare));
            break;
        }
        state.PauseTiming();
        removeSavedBills();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ListMonthBillDao)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListMonthCApi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAllBillDao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAllCApi)->Unit(benchmark::kMillisecond);

bool report(const char* what, double ours, double bare, const char* unit, double scale) {
    if (ours <= 0 || bare <= 0) return false;
    const double ratio = ours / bare;
    std::printf("%s: BillDao %.2f %s | SQLite C API %.2f %s | ratio %.2f (limit %.2f) %s\n", what, ours / scale, unit,
                bare / scale, unit, ratio, kLimit, ratio <= kLimit ? "OK" : "OVER");
    return ratio <= kLimit;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));  // a trace line per query otherwise
    QTemporaryDir dir;
    useTemporaryFolder(dir);
    if (!generateLedger() || !DBProvider::db().database()) {
        std::fprintf(stderr, "could not generate the ledger\n");
        return 1;
    }
    // The same durability as the application's connection.
    if (sqlite3_open(DBProvider::databasePath().toUtf8().constData(), &g_bare) != SQLITE_OK ||
        sqlite3_exec(g_bare, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "could not open the ledger\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    // The reporter's times are in each benchmark's unit.
    const bool listOk = report("One month of a 100,000-bill book", collector.micros["BM_ListMonthBillDao"],
                               collector.micros["BM_ListMonthCApi"], "us", 1.0);
    const bool saveOk = report("Saving 10,000 bills in one transaction", collector.micros["BM_SaveAllBillDao"],
                               collector.micros["BM_SaveAllCApi"], "ms", 1.0);
    benchmark::Shutdown();
    sqlite3_close(g_bare);
    return listOk && saveOk ? 0 : 1;
}
