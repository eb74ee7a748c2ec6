// The bill table through BillDao against the same work through the SQLite
// C API alone, on generated ledgers of 10,000, 100,000 and 1,000,000 bills
// over five years and three books:
// - one month of one book (the same 1,000 bills in every ledger): at a
//   million bills within 1.5 times the same statement through the C API,
//   and within 2 times the same month of the 10,000-bill ledger;
// - every bill of the three books of the 100,000-bill ledger, and saving
//   10,000 new bills in one transaction into it: within 1.5 times the C API.
#include "bench_ledger.h"

#include "bean/Book.h"
#include "bean/BookConfig.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "database/BillDao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <cstdio>
#include <variant>

namespace {

using namespace bench_ledger;

constexpr int kSmall = 10000;
constexpr int kMedium = 100000;
constexpr int kLarge = 1000000;
constexpr int kSaved = 10000;
constexpr qint64 kFirstSavedId = 9000000;

// Each ledger's private copy, and which one the connections point at.
std::map<int, std::unique_ptr<QTemporaryDir>> g_folders;
int g_current = 0;
sqlite3* g_bare = nullptr;  // the C API's own connection to the current file

bool useLedger(int bills) {
    if (g_current == bills) return g_bare != nullptr;
    if (g_bare) sqlite3_close(g_bare);
    g_bare = nullptr;
    g_current = bills;
    useFolder(g_folders.at(bills)->path());
    if (!DBProvider::db().database()) return false;
    g_bare = openBare();
    return g_bare != nullptr;
}

DateFilter shownMonth() {
    DateFilter f;
    f.setMonthFilter(kShownYear, kShownMonth, false);
    return f;
}

// From the first bill to the last, whole.
DateFilter everything() {
    DateFilter f;
    f.setTimeRangeFilter(QDateTime::fromSecsSinceEpoch(kFirstDay - 86400),
                         QDateTime::fromSecsSinceEpoch(kFirstDay + kSpan + 86400), false);
    return f;
}

BookFilter threeBooks() {
    const QString user = QString::fromLatin1(kUserId);
    BookFilter books(Book(kBooks[0], user));
    books.addBook(Book(kBooks[1], user));
    books.addBook(Book(kBooks[2], user));
    return books;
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
        b.cateid = categoryOf(0, i);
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
    if (!useLedger(int(state.range(0)))) {
        state.SkipWithError("no ledger");
        return;
    }
    const BillDao dao;
    const Book book(kBookId, QString::fromLatin1(kUserId));
    const DateFilter month = shownMonth();
    size_t n = 0;
    for (auto _ : state) {
        const auto bills = dao.listByMonth(QString::fromLatin1(kUserId), book, month);
        n = size_t(bills.size());
        benchmark::DoNotOptimize(bills.data());
    }
    state.counters["bills"] = double(n);
}

void BM_ListMonthCApi(benchmark::State& state) {
    if (!useLedger(int(state.range(0)))) {
        state.SkipWithError("no ledger");
        return;
    }
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(shownMonth(), std::nullopt);
    size_t n = 0;
    for (auto _ : state) n = listRangeBare(g_bare, kBookId, start, end);
    state.counters["bills"] = double(n);
}

void BM_ThreeBooksBillDao(benchmark::State& state) {
    if (!useLedger(kMedium)) {
        state.SkipWithError("no ledger");
        return;
    }
    const BillDao dao;
    const BookFilter books = threeBooks();
    const DateFilter all = everything();
    size_t n = 0;
    for (auto _ : state) {
        const auto bills = dao.listByTime(QString::fromLatin1(kUserId), books, all, std::nullopt);
        n = size_t(bills.size());
        benchmark::DoNotOptimize(bills.data());
    }
    state.counters["bills"] = double(n);
}

void BM_ThreeBooksCApi(benchmark::State& state) {
    if (!useLedger(kMedium)) {
        state.SkipWithError("no ledger");
        return;
    }
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(everything(), std::nullopt);
    size_t n = 0;
    for (auto _ : state) {
        n = 0;
        for (const qint64 book : kBooks) n += listRangeBare(g_bare, book, start, end);
    }
    state.counters["bills"] = double(n);
}

void BM_SaveAllBillDao(benchmark::State& state) {
    if (!useLedger(kMedium)) {
        state.SkipWithError("no ledger");
        return;
    }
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

// The same rows (the bills' own column maps, made before timing) bound
// through one prepared statement in one transaction.
void BM_SaveAllCApi(benchmark::State& state) {
    if (!useLedger(kMedium)) {
        state.SkipWithError("no ledger");
        return;
    }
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

BENCHMARK(BM_ListMonthBillDao)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListMonthCApi)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreeBooksBillDao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeBooksCApi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAllBillDao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAllCApi)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));  // a trace line per query otherwise
    for (const int size : {kSmall, kMedium, kLarge}) {
        g_folders[size] = std::make_unique<QTemporaryDir>();
        if (!openLedgerCopy(g_folders[size]->path(), size)) {
            std::fprintf(stderr, "could not prepare the %d-bill ledger\n", size);
            return 1;
        }
    }
    Collector collector;
    runBenchmarks(argc, argv, collector);
    const std::string small = "BM_ListMonthBillDao/" + std::to_string(kSmall);
    const std::string large = "BM_ListMonthBillDao/" + std::to_string(kLarge);
    bool ok = gate("Month of one book, 1,000,000 bills: BillDao vs C API", collector(large),
                   collector("BM_ListMonthCApi/" + std::to_string(kLarge)), "us", 1.5);
    ok = gate("Month of one book: 1,000,000 vs 10,000 bills", collector(large), collector(small), "us", 2.0) && ok;
    ok = gate("All bills of three books, 100,000 bills: BillDao vs C API", collector("BM_ThreeBooksBillDao"),
              collector("BM_ThreeBooksCApi"), "ms", 1.5) && ok;
    ok = gate("Saving 10,000 bills in one transaction: BillDao vs C API", collector("BM_SaveAllBillDao"),
              collector("BM_SaveAllCApi"), "ms", 1.5) && ok;
    benchmark::Shutdown();
    if (g_bare) sqlite3_close(g_bare);
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
