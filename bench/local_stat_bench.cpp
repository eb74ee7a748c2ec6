// The statistics of one year of one book of a 100,000-bill ledger, computed
// by LocalStatHelper from the database, against one SQL GROUP BY over the
// same rows through the SQLite C API (sums per month, type and category in
// integer cents): within 2 times. The computation alone (bills already in
// memory) is also timed against a plain loop that keeps the same kind of
// figures in integer cents: within 3 times.
#include "bench_ledger.h"

#include "bean/Book.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "database/BillDao.h"
#include "ui/statistics/mvp/LocalStatHelper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

using namespace bench_ledger;

constexpr int kYear = 2022;

sqlite3* g_bare = nullptr;

DateFilter statYear() {
    DateFilter f;
    f.setYearFilter(kYear, false);
    return f;
}

BookFilter statBooks() { return BookFilter(Book(kBookId, QString::fromLatin1(kUserId))); }

// The figures of the in-memory reference, in cents: what a hand-written
// loop would keep.
struct PlainSums {
    qint64 spend = 0;
    qint64 income = 0;
    std::array<qint64, 13> monthSpend{};
    std::array<qint64, 13> monthIncome{};
    std::array<qint64, kCategories> category{};
    qint64 member = 0;
    qint64 count = 0;
};

PlainSums plainSums(const QList<Bill>& bills) {
    PlainSums s;
    for (const Bill& b : bills) {
        const int month = QDateTime::fromSecsSinceEpoch(b.time, Qt::LocalTime).date().month();
        const qint64 cents = std::llround(b.money * 100);
        if (b.type == 0) {
            s.spend += cents;
            s.monthSpend[month] += cents;
        } else {
            s.income += cents;
            s.monthIncome[month] += cents;
        }
        s.category[(b.cateid.value_or(100) - 100) % kCategories] += cents;
        s.member += cents;
        ++s.count;
    }
    return s;
}

// One statement that sums the year per local month, type and category.
size_t groupByBare() {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(statYear(), std::nullopt);
    return sumByMonthTypeCategory(g_bare, start, end);
}

const QList<Bill>& yearBills() {
    static const QList<Bill> bills =
        BillDao().listByTime(QString::fromLatin1(kUserId), statBooks(), statYear(), std::nullopt);
    return bills;
}

void BM_StatYearFromDatabase(benchmark::State& state) {
    const DateFilter date = statYear();
    const BookFilter books = statBooks();
    qint64 n = 0;
    for (auto _ : state) {
        const TimeRangeStatistics s = LocalStatHelper().stat({&date, &books});
        n = s.billlist.size();
        benchmark::DoNotOptimize(s.totalspend);
    }
    state.counters["bills"] = double(n);
}

void BM_StatYearCApiGroupBy(benchmark::State& state) {
    size_t n = 0;
    for (auto _ : state) n = groupByBare();
    state.counters["groups"] = double(n);
}

void BM_ProcessYearInMemory(benchmark::State& state) {
    const DateFilter date = statYear();
    const BookFilter books = statBooks();
    for (auto _ : state) {
        const TimeRangeStatistics s = LocalStatHelper().processStat(date, books, yearBills());
        benchmark::DoNotOptimize(s.totalspend);
    }
}

void BM_PlainLoopInMemory(benchmark::State& state) {
    for (auto _ : state) {
        const PlainSums s = plainSums(yearBills());
        benchmark::DoNotOptimize(s.spend);
    }
}

BENCHMARK(BM_StatYearFromDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatYearCApiGroupBy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessYearInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopInMemory)->Unit(benchmark::kMillisecond);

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
    yearBills();
    Collector collector;
    runBenchmarks(argc, argv, collector);
    bool ok = gate("Year statistics, 100,000 bills: LocalStatHelper vs SQL GROUP BY",
                   collector("BM_StatYearFromDatabase"), collector("BM_StatYearCApiGroupBy"), "ms", 2.0);
    ok = gate("Year statistics in memory: LocalStatHelper vs plain loop in cents", collector("BM_ProcessYearInMemory"),
              collector("BM_PlainLoopInMemory"), "ms", 3.0) && ok;
    benchmark::Shutdown();
    sqlite3_close(g_bare);
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
