// The local keyword search of the search screen (BillDao::search) against
// the same LIKE query through the SQLite C API alone, on one book of a
// 100,000-bill ledger: a keyword that names one category, and one found in
// every remark of a year. The search must stay within 1.5 times the bare
// figure.
#include "bench_ledger.h"

#include "bean/Book.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "database/BillDao.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <variant>

namespace {

using namespace bench_ledger;

constexpr double kLimit = 1.5;
constexpr int kYear = 2022;

sqlite3* g_bare = nullptr;  // the C API's own connection to the same file

const char* keywordOf(const benchmark::State& state) { return state.range(0) == 0 ? "category 7" : "lunch"; }

void BM_SearchBillDao(benchmark::State& state) {
    const BillDao dao;
    const QString user = QString::fromLatin1(kUserId);
    const BookFilter books(Book(kBookId, user));
    const DateFilter year = DateFilter::newYearFilter(kYear);
    const QString keyword = QString::fromLatin1(keywordOf(state));
    size_t n = 0;
    for (auto _ : state) {
        const auto bills = dao.search(user, keyword, year, nullptr, nullptr, &books);
        n = bills.size();
        benchmark::DoNotOptimize(bills.data());
    }
    state.counters["bills"] = double(n);
}

// One statement: remark or category name LIKE the keyword, the year, the
// book, not deleted, newest first; every cell read and texts copied out,
// then each category met read once.
void BM_SearchCApi(benchmark::State& state) {
    const DateFilter year = DateFilter::newYearFilter(kYear);
    const std::string pattern = std::string("%") + keywordOf(state) + "%";
    size_t n = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(g_bare,
                           "SELECT * FROM user_bill WHERE userid=?6 AND bookid=?1 AND status!=?2 AND time>=?3 AND "
                           "time<=?4 AND (remark LIKE ?5 ESCAPE '/' OR cateid IN (SELECT id FROM category WHERE "
                           "userid=?6 AND bookid=?1 AND name LIKE ?5 ESCAPE '/')) ORDER BY time DESC",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, kBookId);
        sqlite3_bind_int(st, 2, 0);
        sqlite3_bind_int64(st, 3, year.getStartDayInSec());
        sqlite3_bind_int64(st, 4, year.getEndDayInSec());
        sqlite3_bind_text(st, 5, pattern.c_str(), int(pattern.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 6, kUserId, -1, SQLITE_STATIC);
        std::vector<qint64> categories;
        n = copyAllRows(st, columnIndex(st, "cateid"), &categories);
        for (const qint64 id : categories) {
            sqlite3_prepare_v2(g_bare, "SELECT * FROM category WHERE id = ? LIMIT 1", -1, &st, nullptr);
            sqlite3_bind_int64(st, 1, id);
            copyAllRows(st);
        }
    }
    state.counters["bills"] = double(n);
}

BENCHMARK(BM_SearchBillDao)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchCApi)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTemporaryDir dir;
    if (!openLedgerCopy(dir.path(), 100000) || !(g_bare = openBare())) {
        std::fprintf(stderr, "could not prepare the ledger\n");
        return 1;
    }
    Collector collector;
    runBenchmarks(argc, argv, collector);
    bool ok = gate("Search, keyword naming one category: BillDao vs C API", collector("BM_SearchBillDao/0"),
                   collector("BM_SearchCApi/0"), "us", kLimit);
    ok = gate("Search, keyword in every remark: BillDao vs C API", collector("BM_SearchBillDao/1"),
              collector("BM_SearchCApi/1"), "us", kLimit) && ok;
    benchmark::Shutdown();
    sqlite3_close(g_bare);
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
