// The statistics of one year of the signed-out user's default book in the
// 1,000,000-bill ledger (about 66,000 bills), computed by LocalStatHelper
// from the database, against the fastest plain C API code doing the same
// sums: one statement over the same rows, typed cells, the twelve local
// month starts computed once, the extra records read (the entry screen's
// record recognised as such, any other parsed) and sums in integer cents
// per month, kind, category (each child and rolled up to the parents) and
// member, with the largest and smallest spending. Within
// 1.5 times; both sides must give the same figures to the cent. The
// computation over bills already in memory (the home's dashboards) is also
// timed against a plain loop giving the same figures in cents: within 3
// times.
#include "bench_ledger.h"

#include "bean/Book.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "core/KV.h"
#include "core/platform/PreferencesStore.h"
#include "database/BillDao.h"
#include "ui/statistics/mvp/LocalStatHelper.h"
#include "utils/memory/heap_pages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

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

qint64 cents(double v) { return std::llround(v * 100); }

// The figures both sides must agree on, in cents.
struct Figures {
    qint64 spend = 0, income = 0, transfer = 0, fee = 0, spendCount = 0, incomeCount = 0;
    std::array<qint64, 12> monthSpend{}, monthIncome{};
    std::map<qint64, qint64> parentSpend, parentIncome, childSpend;
    std::map<std::string, qint64> memberSpend;
    // The largest and smallest spending of one bill, its fee included.
    qint64 maxSpend = 0, minSpend = 0;

    bool operator==(const Figures& o) const {
        return spend == o.spend && income == o.income && transfer == o.transfer && fee == o.fee &&
               spendCount == o.spendCount && incomeCount == o.incomeCount && monthSpend == o.monthSpend &&
               monthIncome == o.monthIncome && parentSpend == o.parentSpend && parentIncome == o.parentIncome &&
               childSpend == o.childSpend && memberSpend == o.memberSpend && maxSpend == o.maxSpend &&
               minSpend == o.minSpend;
    }
    // One spending bill's amount, its fee included.
    void addSpendingBill(qint64 amount) {
        if (amount <= 0) return;
        maxSpend = std::max(maxSpend, amount);
        minSpend = minSpend ? std::min(minSpend, amount) : amount;
    }
};

Figures figuresOf(const TimeRangeStatistics& s) {
    Figures f;
    f.spend = cents(s.totalspend.value_or(0));
    f.income = cents(s.totalincome.value_or(0));
    f.transfer = cents(s.totaltransfer);
    f.fee = cents(s.totaltransfee);
    f.spendCount = s.spendcount.value_or(0);
    f.incomeCount = s.incomecount.value_or(0);
    for (const MonthStat& m : s.monthbills.value_or(QList<MonthStat>())) {
        if (m.isaverage || !m.monthint) continue;
        f.monthSpend[size_t(*m.monthint - 1)] = cents(m.spend);
        f.monthIncome[size_t(*m.monthint - 1)] = cents(m.income);
    }
    for (const CategoryStat& c : s.catebills) {
        f.parentSpend[*c.category->id] = cents(c.spend);
        for (const CategoryStat& child : c.sublist.value_or(QList<CategoryStat>())) {
            if (child.spend) f.childSpend[*child.category->id] = cents(child.spend);
        }
    }
    if (s.billDigest) {
        f.maxSpend = cents(s.billDigest->maxSpend);
        f.minSpend = cents(s.billDigest->minSpend.value_or(0));
    }
    for (const CategoryStat& c : s.incatebills.value_or(QList<CategoryStat>())) f.parentIncome[*c.category->id] = cents(c.income);
    for (const MemberStat& m : s.memberdata.value_or(QList<MemberStat>())) f.memberSpend[m.userid.toStdString()] = cents(m.spend);
    return f;
}

// What the plain side reads of an extra record: the kinds the ledger holds
// (a flag, a fee, a base amount in another currency).
struct ExtraFigures {
    bool notCounted = false;
    double fee = 0;
    double base = 0;  // 0: none
};

ExtraFigures readExtra(const char* text, int size) {
    ExtraFigures e;
    if (!text || size == 0) return e;
    static const size_t entryLength = std::strlen(kEntryExtra);
    if (size_t(size) == entryLength && std::memcmp(text, kEntryExtra, entryLength) == 0) return e;
    if (size == 4 && std::memcmp(text, "null", 4) == 0) return e;
    const Json j = Json::parse(text, text + size, nullptr, false);
    if (!j.is_object()) return e;
    if (const auto f = j.find("flag"); f != j.end() && f->is_number_integer()) e.notCounted = (f->get<qint64>() & 1) != 0;
    if (const auto f = j.find("transfee"); f != j.end() && f->is_number()) e.fee = f->get<double>();
    if (const auto c = j.find("curr"); c != j.end() && c->is_object()) {
        const auto bs = c->find("bs");
        const auto bv = c->find("bv");
        if (bs != c->end() && bs->is_string() && bs->get<std::string>() == "CNY" && bv != c->end() && bv->is_number())
            e.base = bv->get<double>();
    }
    return e;
}

// The local starts of the year's months and of the next year, computed once.
std::array<qint64, 13> monthStarts() {
    std::array<qint64, 13> starts{};
    for (int m = 0; m < 13; ++m)
        starts[size_t(m)] = QDateTime(QDate(kYear + m / 12, m % 12 + 1, 1), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
    return starts;
}

// The plain side: one pass over the year's rows, newest first.
Figures sumsThroughCApi() {
    static const std::array<qint64, 13> starts = monthStarts();
    Figures f;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_bare,
                       "SELECT type, money, cateid, time, extra, userid FROM user_bill WHERE userid=? AND bookid=? "
                       "AND time>=? AND time<=? AND status!=? ORDER BY time DESC",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kUserId, -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, kBookId);
    sqlite3_bind_int64(st, 3, starts[0]);
    sqlite3_bind_int64(st, 4, starts[12] - 1);
    sqlite3_bind_int(st, 5, 0);
    std::unordered_map<qint64, std::pair<qint64, qint64>> byCategory;  // spend, income
    std::string lastUser;
    qint64* memberSpend = nullptr;
    int month = 11;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const qint64 type = sqlite3_column_int64(st, 0);
        const double money = sqlite3_column_double(st, 1);
        const qint64 time = sqlite3_column_int64(st, 3);
        while (month > 0 && time < starts[size_t(month)]) --month;
        const auto* extraText = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
        const ExtraFigures e = readExtra(extraText, sqlite3_column_bytes(st, 4));
        const auto* user = reinterpret_cast<const char*>(sqlite3_column_text(st, 5));
        if (!memberSpend || lastUser != user) {
            lastUser = user;
            memberSpend = &f.memberSpend[lastUser];
        }
        const qint64 m = cents(e.base > 0 ? e.base : money);
        const qint64 fee = e.fee > 0 && !e.notCounted ? cents(e.fee) : 0;
        f.fee += fee;
        if (e.notCounted) continue;
        if (type == 0) {
            f.spend += m;
            ++f.spendCount;
            f.addSpendingBill(m + fee);
            f.monthSpend[size_t(month)] += m;
            *memberSpend += m;
            if (sqlite3_column_type(st, 2) != SQLITE_NULL) byCategory[sqlite3_column_int64(st, 2)].first += m;
        } else if (type == 1) {
            f.income += m;
            ++f.incomeCount;
            f.monthIncome[size_t(month)] += m;
            if (sqlite3_column_type(st, 2) != SQLITE_NULL) byCategory[sqlite3_column_int64(st, 2)].second += m;
        } else if (type == 2) {
            f.transfer += m;
        }
    }
    sqlite3_finalize(st);
    // Each category met rolled up to its parent, read in one statement.
    std::string sql = "SELECT id, parentid, level FROM category WHERE id IN (-1";
    for (size_t i = 0; i < byCategory.size(); ++i) sql += ", ?";
    sql += ")";
    sqlite3_prepare_v2(g_bare, sql.c_str(), -1, &st, nullptr);
    int at = 1;
    for (const auto& entry : byCategory) sqlite3_bind_int64(st, at++, entry.first);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(st, 0);
        const qint64 parent = sqlite3_column_int64(st, 1);
        const qint64 top = sqlite3_column_int64(st, 2) == 2 && parent > 0 ? parent : id;
        const auto& sums = byCategory[id];
        if (sums.first) f.parentSpend[top] += sums.first;
        if (sums.first && top != id) f.childSpend[id] = sums.first;
        if (sums.second) f.parentIncome[top] += sums.second;
    }
    sqlite3_finalize(st);
    return f;
}

TimeRangeStatistics statThroughApp() {
    const DateFilter date = statYear();
    const BookFilter books = statBooks();
    return LocalStatHelper().stat({&date, &books});
}

const QList<Bill>& yearBills() {
    static const QList<Bill> bills =
        BillDao().listByTime(QString::fromLatin1(kUserId), statBooks(), statYear(), std::nullopt);
    return bills;
}

// The plain in-memory loop: the same figures as the C API side, from bills
// already in memory (their extra records parsed, their categories attached,
// as the home's lists hold them), in integer cents, with the twelve month
// starts computed once.
Figures plainFigures(const QList<Bill>& bills) {
    static const std::array<qint64, 13> starts = monthStarts();
    static const QString base = QStringLiteral("CNY");
    Figures f;
    struct CategorySums {
        qint64 top = 0;
        qint64 spend = 0, income = 0;
    };
    std::unordered_map<qint64, CategorySums> byCategory;
    std::vector<std::pair<QString, qint64>> members;
    qint64* memberSpend = nullptr;
    const QChar* lastUser = nullptr;
    int month = 11;
    const Bill* const first = bills.constData();
    for (qsizetype i = 0; i < bills.size(); ++i) {
        // The records are large: the lines this loop reads of the one six
        // places ahead (the same the application's loop reads) are asked
        // for early, as the application's loop does.
        if (i + 6 < bills.size()) Bill::prefetchSummedParts(first + i + 6);
        const Bill& b = first[i];
        while (month > 0 && b.time < starts[size_t(month)]) --month;
        bool notCounted = false;
        double fee = 0, inBase = 0;
        if (const auto& e = b.extra) {
            notCounted = (e->flag & 1) != 0;
            fee = e->transfee.value_or(0);
            if (e->curr && e->curr->bs == base && e->curr->bv) inBase = *e->curr->bv;
        }
        if (!memberSpend || b.userid.constData() != lastUser) {
            lastUser = b.userid.constData();
            auto it = std::find_if(members.begin(), members.end(), [&b](const auto& m) { return m.first == b.userid; });
            if (it == members.end()) it = members.insert(members.end(), {b.userid, 0});
            memberSpend = &it->second;
        }
        const qint64 m = cents(inBase > 0 ? inBase : b.money);
        const qint64 counted = fee > 0 && !notCounted ? cents(fee) : 0;
        f.fee += counted;
        if (notCounted) continue;
        CategorySums* category = nullptr;
        if (b.cateid && b.category) {
            category = &byCategory[*b.cateid];
            const Category& c = *b.category;
            const qint64 parent = c.parentid.value_or(-1);
            category->top = c.level == 2 && parent > 0 ? parent : *b.cateid;
        }
        if (b.type == 0) {
            f.spend += m;
            ++f.spendCount;
            f.addSpendingBill(m + counted);
            f.monthSpend[size_t(month)] += m;
            *memberSpend += m;
            if (category) category->spend += m;
        } else if (b.type == 1) {
            f.income += m;
            ++f.incomeCount;
            f.monthIncome[size_t(month)] += m;
            if (category) category->income += m;
        } else if (b.type == 2) {
            f.transfer += m;
        }
    }
    for (const auto& [id, sums] : byCategory) {
        if (sums.spend) f.parentSpend[sums.top] += sums.spend;
        if (sums.spend && sums.top != id) f.childSpend[id] = sums.spend;
        if (sums.income) f.parentIncome[sums.top] += sums.income;
    }
    for (const auto& [user, spend] : members) f.memberSpend[user.toStdString()] = spend;
    return f;
}

void BM_StatYearLocalStatHelper(benchmark::State& state) {
    qint64 n = 0;
    for (auto _ : state) {
        const TimeRangeStatistics s = statThroughApp();
        n = s.billDigest ? s.billDigest->count : 0;
        benchmark::DoNotOptimize(s.totalspend);
    }
    state.counters["bills"] = double(n);
}

void BM_StatYearCApi(benchmark::State& state) {
    for (auto _ : state) {
        const Figures f = sumsThroughCApi();
        benchmark::DoNotOptimize(f.spend);
    }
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
        const Figures f = plainFigures(yearBills());
        benchmark::DoNotOptimize(f.spend);
    }
}

BENCHMARK(BM_StatYearLocalStatHelper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatYearCApi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessYearInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopInMemory)->Unit(benchmark::kMillisecond);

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
    // Settings as the running program has them: both sides read the base
    // currency from them, as the application does.
    Platform::registerPreferences(
        std::make_shared<JsonFilePreferencesStore>(dir.filePath(QStringLiteral("prefs.json"))));
    KV::init();
    // Both sides give the same figures to the cent before anything is timed.
    const Figures plain = sumsThroughCApi();
    const TimeRangeStatistics ours = statThroughApp();
    const Figures inMemory = figuresOf(LocalStatHelper().processStat(statYear(), statBooks(), yearBills()));
    if (!(figuresOf(ours) == plain) || plain.spendCount == 0 || !(inMemory == plain) ||
        !(plainFigures(yearBills()) == plain)) {
        std::fprintf(stderr, "the statistics and the plain sums differ\n");
        return 1;
    }
    Collector collector;
    runBenchmarks(argc, argv, collector);
    bool ok = gate("Year statistics, 1,000,000 bills: LocalStatHelper vs C API sums", collector,
                   "BM_StatYearLocalStatHelper", "BM_StatYearCApi", "ms", 1.5);
    ok = gate("Year statistics in memory: LocalStatHelper vs plain loop in cents", collector, "BM_ProcessYearInMemory",
              "BM_PlainLoopInMemory", "ms", 3.0) && ok;
    benchmark::Shutdown();
    sqlite3_close(g_bare);
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
