// The statistics of one year of a 100,000-bill ledger (about 20,000 bills),
// computed by LocalStatHelper from the database, against a reference that
// reads the same whole rows through the SQLite C API and adds up the same kind of
// figures in a plain loop: totals, month sums, category sums and a member
// sum, each to the cent through Decimal, months by the local calendar. The
// computation alone (bills already in memory) is also timed against the
// plain loop. Either must stay within 3 times its reference.
#include "bench_ledger.h"

#include "bean/Book.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "database/BillDao.h"
#include "ui/statistics/mvp/LocalStatHelper.h"
#include "utils/money/Decimal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <array>
#include <cstdio>

namespace {

using namespace bench_ledger;

constexpr double kLimit = 3.0;
constexpr int kYear = 2022;

sqlite3* g_bare = nullptr;

DateFilter statYear() {
    DateFilter f;
    f.setYearFilter(kYear, false);
    return f;
}

BookFilter statBooks() { return BookFilter(Book(kBookId, QString::fromLatin1(kUserId))); }

struct BareBill {
    qint64 type;
    double money;
    qint64 cateid;
    qint64 time;
};

// The figures of the reference: what a hand-written loop would keep.
struct PlainSums {
    double spend = 0;
    double income = 0;
    std::array<double, 13> monthSpend{};
    std::array<double, 13> monthIncome{};
    std::array<double, kCategories> category{};
    double member = 0;
    qint64 count = 0;
};

qint64 cateOf(const BareBill& b) { return b.cateid; }
qint64 cateOf(const Bill& b) { return b.cateid.value_or(100); }

template <typename Bills>
PlainSums plainSums(const Bills& bills) {
    PlainSums s;
    for (const auto& b : bills) {
        const int month = QDateTime::fromSecsSinceEpoch(b.time, Qt::LocalTime).date().month();
        if (b.type == 0) {
            s.spend = Decimal::add(s.spend, b.money);
            s.monthSpend[month] = Decimal::add(s.monthSpend[month], b.money);
        } else {
            s.income = Decimal::add(s.income, b.money);
            s.monthIncome[month] = Decimal::add(s.monthIncome[month], b.money);
        }
        double& c = s.category[(cateOf(b) - 100) % kCategories];
        c = Decimal::add(c, b.money);
        s.member = Decimal::add(s.member, b.money);
        ++s.count;
    }
    return s;
}

// Whole rows, as the computation hands the bills back too: every cell read
// as what it holds and texts copied out; the four the sums need kept apart.
std::vector<BareBill> readBare() {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(statYear(), std::nullopt);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_bare, "SELECT * FROM user_bill WHERE bookid=? AND time>=? AND time<=? AND status!=? "
                               "ORDER BY time DESC",
                       -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, kBookId);
    sqlite3_bind_int64(st, 2, start);
    sqlite3_bind_int64(st, 3, end);
    sqlite3_bind_int(st, 4, 0);
    const int columns = sqlite3_column_count(st);
    std::map<std::string, int> at;
    for (int c = 0; c < columns; ++c) at[sqlite3_column_name(st, c)] = c;
    const int type = at["type"], money = at["money"], cateid = at["cateid"], time = at["time"];
    std::vector<BareBill> out;
    std::vector<bench_ledger::Cell> cells;
    while (sqlite3_step(st) == SQLITE_ROW) {
        bench_ledger::copyRowCells(st, columns, cells);
        out.push_back({sqlite3_column_int64(st, type), sqlite3_column_double(st, money),
                       sqlite3_column_int64(st, cateid), sqlite3_column_int64(st, time)});
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(cells.data());
    return out;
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

void BM_StatYearCApiPlainLoop(benchmark::State& state) {
    qint64 n = 0;
    for (auto _ : state) {
        const auto bills = readBare();
        const PlainSums s = plainSums(bills);
        n = s.count;
        benchmark::DoNotOptimize(s.spend);
    }
    state.counters["bills"] = double(n);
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
BENCHMARK(BM_StatYearCApiPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessYearInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopInMemory)->Unit(benchmark::kMillisecond);

bool report(const char* what, double ours, double reference) {
    if (ours <= 0 || reference <= 0) return false;
    const double ratio = ours / reference;
    std::printf("%s: LocalStatHelper %.2f ms | reference %.2f ms | ratio %.2f (limit %.2f) %s\n", what, ours / 1000,
                reference / 1000, ratio, kLimit, ratio <= kLimit ? "OK" : "OVER");
    return ratio <= kLimit;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTemporaryDir dir;
    useTemporaryFolder(dir);
    if (!generateLedger() || !DBProvider::db().database() ||
        sqlite3_open(DBProvider::databasePath().toUtf8().constData(), &g_bare) != SQLITE_OK) {
        std::fprintf(stderr, "could not generate the ledger\n");
        return 1;
    }
    yearBills();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    // Collector keeps microseconds of each benchmark's own unit; all here are ms.
    const auto t = [&collector](const char* name) { return collector.micros[name] * 1000; };
    const bool dbOk = report("A year of a 100,000-bill book, from the database", t("BM_StatYearFromDatabase"),
                             t("BM_StatYearCApiPlainLoop"));
    const bool memOk = report("The same year's bills already in memory", t("BM_ProcessYearInMemory"),
                              t("BM_PlainLoopInMemory"));
    benchmark::Shutdown();
    sqlite3_close(g_bare);
    return dbOk && memOk ? 0 : 1;
}
