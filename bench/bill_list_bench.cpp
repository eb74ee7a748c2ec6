// Grouping bills with running sums: a month of 3,000 bills into days and a
// year of 36,000 bills into months, each against a plain loop that does the
// same work by hand in integer cents: local calendar days or months, the
// split by kind into group and list sums, category sums, rows and header
// positions. The grouping must stay within 2 times the plain loop.
#include "bench_ledger.h"

#include "bean/RangeBillList.h"
#include "utils/memory/heap_pages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// The same grouping written by hand in integer cents with nothing of the
// application inside: the order checked, a group opened whenever a bill
// leaves the local calendar day (or month) of the current one (its span
// worked out with the C library only then), each bill split by kind (spend,
// income, reimbursement, refund excess, transfer, repayment, fee, coupon,
// interest; flags, refunds, fees and reimbursements read from its extra)
// into its group's sums and the list's, spending and income per category,
// and a row for every header and bill with the last bill of each group
// marked, plus the position of each group's header by its day.
struct PlainSums {
    qint64 spend = 0, income = 0, baoxiao = 0, baoxiaoWaiting = 0, baoxiaoSpend = 0, baoxiaoIncome = 0,
           refundIncome = 0, transfer = 0, huankuan = 0, transfee = 0, coupon = 0, interestSpend = 0,
           interestIncome = 0, notCount = 0, accountIn = 0, accountOut = 0, spendCount = 0, incomeCount = 0;

    void add(const PlainSums& o) {
        spend += o.spend;
        income += o.income;
        baoxiao += o.baoxiao;
        baoxiaoWaiting += o.baoxiaoWaiting;
        baoxiaoSpend += o.baoxiaoSpend;
        baoxiaoIncome += o.baoxiaoIncome;
        refundIncome += o.refundIncome;
        transfer += o.transfer;
        huankuan += o.huankuan;
        transfee += o.transfee;
        coupon += o.coupon;
        interestSpend += o.interestSpend;
        interestIncome += o.interestIncome;
        notCount += o.notCount;
        accountIn += o.accountIn;
        accountOut += o.accountOut;
        spendCount += o.spendCount;
        incomeCount += o.incomeCount;
    }
};

struct PlainRow {
    int group = -1;
    int bill = -1;
    bool last = false;
};

struct PlainGroup {
    qint64 time = 0;
    PlainSums sums;
};

struct PlainCategory {
    qint64 id = 0;
    int firstBill = -1;
    qint64 spend = 0;
    qint64 income = 0;
};

qint64 plainCents(double v) {
    const double scaled = v * 100;
    return qint64(scaled + (scaled < 0 ? -0.5 : 0.5));
}

struct PlainGrouping {
    bool byMonth = false;
    PlainSums total;
    std::vector<PlainRow> rows;
    std::vector<PlainGroup> groups;
    // Header row by local day as yyyymmdd.
    std::vector<std::pair<int, int>> headerByDay;
    // Open addressing by category id; slot 0 of `categories` unused.
    std::vector<int> categorySlots = std::vector<int>(64, 0);
    std::vector<PlainCategory> categories;
    qint64 spanFirst = 1, spanLast = 0;
    int spanKey = 0;
    // Calendar fields of the current span's first day.
    int firstYear = 0, firstMonth = 0, firstDay = 0;

    static int daysIn(int year, int month) {
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return month == 1 && leap ? 29 : kDays[month];
    }

    // Going back one unit from the current span (the bills run newest
    // first), the next unit starts where the current span does: one
    // conversion fewer.
    void moveSpan(qint64 t) {
        const time_t at = time_t(t);
        std::tm local{};
        localtime_r(&at, &local);
        spanKey = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
        std::tm first = local;
        first.tm_hour = first.tm_min = first.tm_sec = 0;
        first.tm_isdst = -1;
        if (byMonth) first.tm_mday = 1;
        int year = first.tm_year + 1900, month = first.tm_mon, day = first.tm_mday;
        if (byMonth || day == daysIn(year, month)) {
            day = 1;
            if (++month == 12) {
                month = 0;
                ++year;
            }
        } else {
            ++day;
        }
        const bool nextIsCurrent =
            spanFirst <= spanLast && year == firstYear && month == firstMonth && day == firstDay;
        firstYear = first.tm_year + 1900;
        firstMonth = first.tm_mon;
        firstDay = first.tm_mday;
        const qint64 currentFirst = spanFirst;
        spanFirst = std::mktime(&first);
        if (nextIsCurrent) {
            spanLast = currentFirst - 1;
        } else {
            std::tm next{};
            next.tm_year = year - 1900;
            next.tm_mon = month;
            next.tm_mday = day;
            next.tm_isdst = -1;
            spanLast = std::mktime(&next) - 1;
        }
    }

    PlainCategory& category(qint64 id, int bill) {
        const size_t mask = categorySlots.size() - 1;
        for (size_t i = size_t(quint64(id) * 0x9E3779B97F4A7C15ULL >> 58) & mask;; i = (i + 1) & mask) {
            const int slot = categorySlots[i];
            if (slot == 0) {
                categories.push_back({id, bill, 0, 0});
                categorySlots[i] = int(categories.size()) - 1;
                return categories.back();
            }
            if (categories[size_t(slot)].id == id) return categories[size_t(slot)];
        }
    }

    static PlainSums split(const Bill& b, qint64 accountId) {
        PlainSums s;
        const BillExtra* e = b.extra ? &*b.extra : nullptr;
        const bool counted = !(e && (e->flag & BillExtra::FLAG_NOT_COUNT));
        const qint64 m = plainCents(e && e->curr && e->curr->bv && *e->curr->bv > 0 ? *e->curr->bv : b.money);
        switch (b.type) {
        case Bill::TYPE_SPEND: {
            qint64 refund = 0;
            if (e && e->refundid > 0 && e->refundv.value_or(0) > 0) {
                refund = plainCents(*e->refundv);
            } else if (e && e->refundMap) {
                for (const auto& r : *e->refundMap) refund += plainCents(r.second);
            }
            if (!counted) {
                s.notCount += m;
            } else if (m > refund) {
                s.spend = m - refund;
                ++s.spendCount;
            } else {
                s.refundIncome = refund - m;
            }
            if (b.assetid == accountId) s.accountOut += m;
            break;
        }
        case Bill::TYPE_INCOME:
            if (counted) {
                s.income = m;
                ++s.incomeCount;
            } else {
                s.notCount += m;
            }
            if (b.assetid == accountId) s.accountIn += m;
            break;
        case Bill::TYPE_BAOXIAO:
            s.baoxiao = m;
            if (b.assetid == accountId) s.accountOut += m;
            if (e && e->baoxiaoed == 1) {
                const qint64 back = e->baoxiaov && *e->baoxiaov >= 0 ? plainCents(*e->baoxiaov) : m;
                if (m > back) {
                    s.baoxiaoSpend = m - back;
                    ++s.spendCount;
                } else if (back > m) {
                    s.baoxiaoIncome = back - m;
                    ++s.incomeCount;
                }
                if (b.targetid == accountId) s.accountIn += back;
            } else {
                s.baoxiaoWaiting = m;
            }
            break;
        case Bill::TYPE_TRANSFER:
        case Bill::TYPE_REPAY: {
            const qint64 fee = e && e->transfee ? plainCents(*e->transfee) : 0;
            (b.type == Bill::TYPE_TRANSFER ? s.transfer : s.huankuan) = m + (fee < 0 ? -fee : 0);
            if (fee > 0) {
                s.transfee = fee;
                ++s.spendCount;
            } else if (fee < 0) {
                s.coupon = -fee;
            }
            if (b.fromid == accountId) s.accountOut += m + (fee > 0 ? fee : 0);
            if (b.targetid == accountId) s.accountIn += m - (fee < 0 ? fee : 0);
            break;
        }
        case Bill::TYPE_INTEREST_EXPENSE:
            s.interestSpend = m;
            ++s.spendCount;
            break;
        case Bill::TYPE_INTEREST_INCOME:
            s.interestIncome = m;
            ++s.incomeCount;
            break;
        default:
            if (b.fromid == accountId) s.accountOut += m;
            if (b.targetid == accountId) s.accountIn += m;
            break;
        }
        return s;
    }

    qint64 run(const QList<Bill>& bills, qint64 accountId = -1) {
        total = PlainSums();
        rows.clear();
        groups.clear();
        headerByDay.clear();
        std::fill(categorySlots.begin(), categorySlots.end(), 0);
        spanFirst = 1;
        spanLast = 0;
        categories.assign(1, PlainCategory());
        if (!std::is_sorted(bills.begin(), bills.end(), [](const Bill& a, const Bill& b) { return a.time > b.time; })) {
            std::abort();  // the ledgers are listed newest first
        }
        rows.reserve(size_t(bills.size()) + 32);
        PlainSums* group = nullptr;
        for (int i = 0; i < bills.size(); ++i) {
            const Bill& b = bills[i];
            if (!group || b.time < spanFirst || b.time > spanLast) {
                moveSpan(b.time);
                if (group) rows.back().last = true;
                headerByDay.emplace_back(spanKey, int(rows.size()));
                rows.push_back({int(groups.size()), -1, false});
                groups.push_back({b.time, PlainSums()});
                group = &groups.back().sums;
            }
            rows.push_back({-1, i, false});
            const PlainSums s = split(b, accountId);
            group->add(s);
            total.add(s);
            if (b.cateid && b.category) {
                if (s.spend > 0 || s.interestSpend > 0) category(*b.cateid, i).spend += s.spend + s.interestSpend;
                if (s.income > 0 || s.interestIncome > 0) category(*b.cateid, i).income += s.income + s.interestIncome;
            }
        }
        if (!rows.empty()) rows.back().last = true;
        return total.spend + total.income + total.transfee + qint64(rows.size()) + qint64(groups.size()) +
               categories[1].spend + qint64(headerByDay.size());
    }
};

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
    PlainGrouping plain;
    for (auto _ : state) benchmark::DoNotOptimize(plain.run(monthBills()));
    state.counters["groups"] = double(plain.groups.size());
}

void BM_YearIntoMonths(benchmark::State& state) { regroup<RangeBillListMonth>(state, yearBills(), false); }
void BM_YearIntoMonthsFresh(benchmark::State& state) { regroup<RangeBillListMonth>(state, yearBills(), true); }
void BM_YearPlainLoop(benchmark::State& state) {
    PlainGrouping plain;
    plain.byMonth = true;
    for (auto _ : state) benchmark::DoNotOptimize(plain.run(yearBills()));
    state.counters["groups"] = double(plain.groups.size());
}

BENCHMARK(BM_MonthIntoDays)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MonthIntoDaysFresh)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MonthPlainLoop)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_YearIntoMonths)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_YearIntoMonthsFresh)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_YearPlainLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program has it.
    heap_pages::prepare();
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // Built before timing starts.
    monthBills();
    yearBills();
    // Both sides must come to the same groups, rows and sums.
    const auto agree = [](auto& list, PlainGrouping& plain, const QList<Bill>& bills) {
        list.refresh(bills);
        plain.run(bills);
        const CategoryStat& firstCategory = list.categoryStats.begin()->second;
        const PlainCategory& plainFirst = *std::min_element(
            plain.categories.begin() + 1, plain.categories.end(),
            [](const PlainCategory& a, const PlainCategory& b) { return a.id < b.id; });
        return list.groups.size() == plain.groups.size() && list.items.size() == plain.rows.size() &&
               std::llround(list.stat.spend * 100) == plain.total.spend &&
               std::llround(list.stat.income * 100) == plain.total.income &&
               std::llround(list.stat.transfee * 100) == plain.total.transfee &&
               std::llround(list.stat.transfer * 100) == plain.total.transfer &&
               std::llround(list.stat.baoxiaoWaiting * 100) == plain.total.baoxiaoWaiting &&
               std::llround(list.groups.back().stat.spend * 100) == plain.groups.back().sums.spend &&
               list.categoryStats.size() == plain.categories.size() - 1 &&
               std::llround(firstCategory.spend * 100) == plainFirst.spend &&
               std::llround(firstCategory.income * 100) == plainFirst.income;
    };
    {
        RangeBillListDay days;
        RangeBillListMonth months;
        PlainGrouping plainDays;
        PlainGrouping plainMonths;
        plainMonths.byMonth = true;
        if (!agree(days, plainDays, monthBills()) || !agree(months, plainMonths, yearBills())) {
            std::fprintf(stderr, "the plain loop and the list disagree\n");
            return 1;
        }
    }
    bench_ledger::Collector collector;
    bench_ledger::runBenchmarks(argc, argv, collector);
    using bench_ledger::gate;
    bool ok = gate("Month of 3,000 bills into days vs plain loop", collector, "BM_MonthIntoDays", "BM_MonthPlainLoop", "us", 2.0);
    ok = gate("  the same with a new list each time", collector, "BM_MonthIntoDaysFresh", "BM_MonthPlainLoop", "us", 2.0) && ok;
    ok = gate("Year of 36,000 bills into months vs plain loop", collector, "BM_YearIntoMonths", "BM_YearPlainLoop", "ms", 2.0) && ok;
    ok = gate("  the same with a new list each time", collector, "BM_YearIntoMonthsFresh", "BM_YearPlainLoop", "ms", 2.0) && ok;
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
