// Grouping bills with running sums: a month of 3,000 bills into days and a
// year of 36,000 bills into months, each against a plain loop that adds the
// same amounts in integer cents (a running total, the current day's or
// month's sum and the category's sum) without sorting, rows or groups.
// The grouping must stay within 2 times the plain loop.
#include "bench_ledger.h"

#include "bean/RangeBillList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kCategories = 24;

QList<Category> makeCategories() {
    QList<Category> out;
    for (int i = 0; i < kCategories; ++i) {
        Category c(QStringLiteral("category %1").arg(i), 0);
        c.id = 100 + i;
        out << c;
    }
    return out;
}

// Bills spread evenly over [start, end), newest first as the database lists
// them: mostly spending, some income, transfers with fees and reimbursable
// spending, amounts with cents.
QList<Bill> makeBills(int count, qint64 start, qint64 end) {
    static const QList<Category> categories = makeCategories();
    QList<Bill> bills;
    bills.reserve(count);
    for (int i = count - 1; i >= 0; --i) {
        Bill b;
        b.id = 1000000 + i;
        b.userid = QStringLiteral("u1");
        b.time = start + (end - start) * i / count;
        b.money = (i * 37 % 20000) / 100.0 + 1;
        b.assetid = 1 + i % 4;
        b.status = Bill::STATUS_SYNCED;
        const int kind = i % 25;
        if (kind < 20) {
            b.type = Bill::TYPE_SPEND;
        } else if (kind < 23) {
            b.type = Bill::TYPE_INCOME;
        } else if (kind == 23) {
            b.type = Bill::TYPE_TRANSFER;
            b.fromid = 1;
            b.targetid = 2;
            b.setFeeOrCoupon(2);
        } else {
            b.type = Bill::TYPE_BAOXIAO;
        }
        if (b.type == Bill::TYPE_SPEND || b.type == Bill::TYPE_INCOME) {
            const Category& c = categories[i % kCategories];
            b.cateid = c.id;
            b.category = c;
        }
        bills << b;
    }
    return bills;
}

qint64 localSec(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch(); }

const QList<Bill>& monthBills() {
    static const QList<Bill> bills = makeBills(3000, localSec(2024, 3, 1), localSec(2024, 4, 1));
    return bills;
}

const QList<Bill>& yearBills() {
    static const QList<Bill> bills = makeBills(36000, localSec(2024, 1, 1), localSec(2025, 1, 1));
    return bills;
}

// The amounts the lists add, summed plainly: total, current bucket (a new
// one whenever the bucket number changes) and category.
qint64 plainSums(const QList<Bill>& bills, qint64 bucketSeconds) {
    qint64 total = 0;
    qint64 bucket = 0;
    qint64 buckets = 0;
    qint64 current = -1;
    qint64 perCategory[kCategories] = {};
    for (const Bill& b : bills) {
        const qint64 m = std::llround(b.money * 100);
        const qint64 n = b.time / bucketSeconds;
        if (n != current) {
            buckets += bucket;
            bucket = 0;
            current = n;
        }
        total += m;
        bucket += m;
        if (b.cateid) perCategory[*b.cateid - 100] += m;
    }
    return total + buckets + perCategory[0];
}

// The lists are regrouped in place the way the screens do it: one list
// object refreshed again and again. Its first refresh, which also maps and
// faults in fresh memory for its copy of the bills, happens before timing;
// the *Fresh runs show that cost with a new list every time.
template <typename L>
void regroup(benchmark::State& state, const QList<Bill>& bills, bool fresh) {
    static L shared;
    shared.refresh(bills);
    for (auto _ : state) {
        if (fresh) {
            L list;
            list.refresh(bills);
            benchmark::DoNotOptimize(list.stat.spend);
        } else {
            shared.refresh(bills);
            benchmark::DoNotOptimize(shared.stat.spend);
        }
    }
    state.counters["groups"] = double(shared.groups.size());
}

void BM_MonthIntoDays(benchmark::State& state) { regroup<RangeBillListDay>(state, monthBills(), false); }
void BM_MonthIntoDaysFresh(benchmark::State& state) { regroup<RangeBillListDay>(state, monthBills(), true); }
void BM_MonthPlainLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plainSums(monthBills(), 86400));
}

void BM_YearIntoMonths(benchmark::State& state) { regroup<RangeBillListMonth>(state, yearBills(), false); }
void BM_YearIntoMonthsFresh(benchmark::State& state) { regroup<RangeBillListMonth>(state, yearBills(), true); }
void BM_YearPlainLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plainSums(yearBills(), 30 * 86400));
}

BENCHMARK(BM_MonthIntoDays)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MonthIntoDaysFresh)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MonthPlainLoop)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_YearIntoMonths)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_YearIntoMonthsFresh)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_YearPlainLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // Built before timing starts.
    monthBills();
    yearBills();
    bench_ledger::Collector collector;
    bench_ledger::runBenchmarks(argc, argv, collector);
    using bench_ledger::gate;
    bool ok = gate("Month of 3,000 bills into days vs plain loop", collector("BM_MonthIntoDays"),
                   collector("BM_MonthPlainLoop"), "us", 2.0);
    ok = gate("  the same with a new list each time", collector("BM_MonthIntoDaysFresh"),
              collector("BM_MonthPlainLoop"), "us", 2.0) && ok;
    ok = gate("Year of 36,000 bills into months vs plain loop", collector("BM_YearIntoMonths"),
              collector("BM_YearPlainLoop"), "ms", 2.0) && ok;
    ok = gate("  the same with a new list each time", collector("BM_YearIntoMonthsFresh"),
              collector("BM_YearPlainLoop"), "ms", 2.0) && ok;
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
