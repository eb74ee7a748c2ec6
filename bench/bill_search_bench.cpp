// The local keyword search of the search screen (BillDao::search) against
// the same LIKE query through the SQLite C API alone, on a 100,000-bill
// book: a keyword that names one category, and one found in every remark of
// a year. The search must stay within 3 times the bare figure.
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

constexpr double kLimit = 3.0;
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
// book, not deleted, newest first; every cell read and texts copied out.
void BM_SearchCApi(benchmark::State& state) {
    const DateFilter year = DateFilter::newYearFilter(kYear);
    const std::string pattern = std::string("%") + keywordOf(state) + "%";
    size_t n = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(g_bare,
                           "SELECT * FROM user_bill WHERE bookid=?1 AND status!=?2 AND time>=?3 AND time<=?4 AND "
                           "(remark LIKE ?5 ESCAPE '/' OR cateid IN (SELECT id FROM category WHERE bookid=?1 AND "
                           "name LIKE ?5 ESCAPE '/')) ORDER BY time DESC",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, kBookId);
        sqlite3_bind_int(st, 2, 0);
        sqlite3_bind_int64(st, 3, year.getStartDayInSec());
        sqlite3_bind_int64(st, 4, year.getEndDayInSec());
        sqlite3_bind_text(st, 5, pattern.c_str(), int(pattern.size()), SQLITE_STATIC);
        n = bench_ledger::copyAllRows(st);
    }
    state.counters["bills"] = double(n);
}

BENCHMARK(BM_SearchBillDao)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchCApi)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

bool compare(const char* what, double search, double bare) {
    if (search <= 0 || bare <= 0) return false;
    const double ratio = search / bare;
    std::printf("%s: BillDao::search %.0f us | SQLite C API %.0f us | ratio %.2f (limit %.2f) %s\n", what, search, bare,
                ratio, kLimit, ratio <= kLimit ? "OK" : "OVER");
    return ratio <= kLimit;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTemporaryDir dir;
    useTemporaryFolder(dir);
    if (!generateLedger() || !DBProvider::db().database()) {
        std::fprintf(stderr, "could not generate the ledger\n");
        return 1;
    }
    if (sqlite3_open(DBProvider::databasePath().toUtf8().constData(), &g_bare) != SQLITE_OK) {
        std::fprintf(stderr, "could not open the ledger\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    const bool one = compare("Keyword naming one category, one year of a 100,000-bill book",
                             collector.micros["BM_SearchBillDao/0"], collector.micros["BM_SearchCApi/0"]);
    const bool all = compare("Keyword in every remark, one year of a 100,000-bill book",
                             collector.micros["BM_SearchBillDao/1"], collector.micros["BM_SearchCApi/1"]);
    benchmark::Shutdown();
    sqlite3_close(g_bare);
    return one && all ? 0 : 1;
}
