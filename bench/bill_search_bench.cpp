// The local keyword search of the search screen (BillDao::search) against
// the same LIKE query through the SQLite C API alone (typed rows, storage
// grown as the matches come, each category read once), in the signed-in
// user's default book of the 1,000,000-bill ledger: a keyword that names a
// category and one found in some remarks, each over one year and over all
// time. Within 1.5 times the C API; both sides must find the same bills.
#include "bench_ledger.h"

#include "bean/Book.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "database/BillDao.h"
#include "utils/memory/heap_pages.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>

namespace {

using namespace bench_ledger;

constexpr double kLimit = 1.5;
constexpr int kYear = 2022;

sqlite3* g_bare = nullptr;  // the C API's own connection to the same file

// The signed-in user's bills in the default book: they carry remarks with
// the word "friends" (the signed-out user's say only "lunch").
const char* const kSearchUser = kSignedInUser;

const char* keywordOf(int kind) { return kind == 0 ? "category 7" : "friends 42"; }
DateFilter periodOf(int period) { return period == 0 ? DateFilter::newYearFilter(kYear) : DateFilter(); }

QList<Bill> searchThroughApp(int kind, int period) {
    const QString user = QString::fromLatin1(kSearchUser);
    const BookFilter books(Book(kBookId, user));
    return BillDao().search(user, QString::fromLatin1(keywordOf(kind)), periodOf(period), nullptr, nullptr, &books);
}

// One statement: remark or category name LIKE the keyword, the period, the
// book, not deleted, newest first.
void searchThroughCApi(int kind, int period, BillRows& rows) {
    const DateFilter date = periodOf(period);
    const std::string pattern = std::string("%") + keywordOf(kind) + "%";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_bare,
                       date.isAll()
                           ? "SELECT * FROM user_bill WHERE userid=?6 AND bookid=?1 AND status!=?2 AND (remark LIKE "
                             "?5 ESCAPE '/' OR cateid IN (SELECT id FROM category WHERE userid=?6 AND bookid=?1 AND "
                             "name LIKE ?5 ESCAPE '/')) ORDER BY time DESC"
                           : "SELECT * FROM user_bill WHERE userid=?6 AND bookid=?1 AND status!=?2 AND time>=?3 AND "
                             "time<=?4 AND (remark LIKE ?5 ESCAPE '/' OR cateid IN (SELECT id FROM category WHERE "
                             "userid=?6 AND bookid=?1 AND name LIKE ?5 ESCAPE '/')) ORDER BY time DESC",
                       -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, kBookId);
    sqlite3_bind_int(st, 2, 0);
    if (!date.isAll()) {
        sqlite3_bind_int64(st, 3, date.getStartDayInSec());
        sqlite3_bind_int64(st, 4, date.getEndDayInSec());
    }
    sqlite3_bind_text(st, 5, pattern.c_str(), int(pattern.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 6, kSearchUser, -1, SQLITE_STATIC);
    rows.read(g_bare, st);
}

void BM_SearchBillDao(benchmark::State& state) {
    size_t n = 0;
    for (auto _ : state) {
        const auto bills = searchThroughApp(int(state.range(0)), int(state.range(1)));
        n = size_t(bills.size());
        benchmark::DoNotOptimize(bills.data());
    }
    state.counters["bills"] = double(n);
}

void BM_SearchCApi(benchmark::State& state) {
    size_t n = 0;
    for (auto _ : state) {
        BillRows rows;
        searchThroughCApi(int(state.range(0)), int(state.range(1)), rows);
        n = rows.rows.size();
        benchmark::DoNotOptimize(rows.rows.data());
    }
    state.counters["bills"] = double(n);
}

BENCHMARK(BM_SearchBillDao)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCApi)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program has it.
    heap_pages::prepare();
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTemporaryDir dir;
    if (!openLedgerCopy(dir.path(), kLedgerBills) || !(g_bare = openBare())) {
        std::fprintf(stderr, "could not prepare the ledger\n");
        return 1;
    }
    for (int kind = 0; kind < 2; ++kind) {
        for (int period = 0; period < 2; ++period) {
            BillRows rows;
            searchThroughCApi(kind, period, rows);
            if (rows.rows.empty()) {
                std::fprintf(stderr, "search %d/%d: the C API found no bills\n", kind, period);
                return 1;
            }
            if (!sameBills(searchThroughApp(kind, period), rows, "search")) return 1;
        }
    }
    Collector collector;
    runBenchmarks(argc, argv, collector);
    bool ok = true;
    for (int kind = 0; kind < 2; ++kind) {
        for (int period = 0; period < 2; ++period) {
            const std::string what = std::string("Search, keyword ") + (kind == 0 ? "naming a category" : "in remarks") +
                                     (period == 0 ? ", one year" : ", all time") + ": BillDao vs C API";
            const std::string args = "/" + std::to_string(kind) + "/" + std::to_string(period);
            ok = gate(what.c_str(), collector, "BM_SearchBillDao" + args, "BM_SearchCApi" + args, "ms", kLimit) && ok;
        }
    }
    benchmark::Shutdown();
    sqlite3_close(g_bare);
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
