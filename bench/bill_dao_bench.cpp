// The bill table through BillDao against the same work through the SQLite
// C API alone (typed rows into storage reserved once for the whole list,
// each category read once), on generated ledgers shaped like a user's (see
// bench_ledger.h):
// - the home month of the 1,000,000-bill ledger, signed in and signed out:
//   within 1.5 times the C API;
// - every bill of the signed-out user's two books, at 10,000, 100,000 and
//   1,000,000 bills: within 1.5 times the C API at every size, with the
//   minor page faults of a read beside (the million-bill lists run last, so
//   the smaller ones meet the heap of a program that read nothing larger);
// - saving 10,000 new bills in one transaction into the 100,000-bill
//   ledger: within 1.5 times the C API;
// - the server's acknowledgement of every unsent bill of the signed-in user
//   of the 1,000,000-bill ledger (14,290: a device long offline), applied
//   as the application applies it, a part per turn of the event loop: the
//   longest turn of every repetition within 100 ms.
// Before timing, both sides must give the same bills with the same fields.
#include "bench_ledger.h"

#include "account/AccountManager.h"
#include "bean/Book.h"
#include "bean/BookConfig.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "core/sync/DataSyncer.h"
#include "database/BillDao.h"
#include "utils/memory/heap_pages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QLoggingCategory>
#include <cstdio>
#include <variant>

namespace {

using namespace bench_ledger;

constexpr int kSmall = 10000;
constexpr int kMedium = 100000;
constexpr int kLarge = kLedgerBills;
constexpr int kSaved = 10000;
constexpr qint64 kFirstSavedId = 9000000;

// Each ledger's private copy, and which one the connections point at.
LedgerCopies g_ledgers;

bool useLedger(int bills) { return g_ledgers.use(bills); }

const char* userOf(const benchmark::State& state) { return state.range(0) == 0 ? kUserId : kSignedInUser; }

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

BookFilter bothBooks() {
    const QString user = QString::fromLatin1(kUserId);
    BookFilter books(Book(kBookId, user));
    books.addBook(Book(kSharedBook, user));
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
        b.cateid = categoryId(0, i % 12);
        b.time = 1704067200 + i * 600LL;  // from 2024-01-01, every ten minutes
        b.createtime = b.time;
        b.updatetime = b.time;
        b.assetid = 1 + i % 4;
        if (i % 5 < 3) b.extra = BillExtra::fromJson(Json::parse(kEntryExtra));
        bills.append(std::move(b));
    }
    return bills;
}

void removeSavedBills() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_ledgers.bare(), "DELETE FROM user_bill WHERE id>=? AND id<?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, kFirstSavedId);
    sqlite3_bind_int64(st, 2, kFirstSavedId + kSaved);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

QList<Bill> monthThroughApp(const char* user) {
    const Book book(kBookId, QString::fromLatin1(user));
    return BillDao().listByMonth(QString::fromLatin1(user), book, shownMonth());
}

void monthThroughCApi(const char* user, BillRows& rows) {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(shownMonth(), std::nullopt);
    listRangeBare(g_ledgers.bare(), user, kBookId, start, end, rows);
}

QList<Bill> booksThroughApp() {
    return BillDao().listByTime(QString::fromLatin1(kUserId), bothBooks(), everything(), std::nullopt);
}

// Both books one after another, each newest first, into storage reserved
// once for both (the index's counts), as the application's list grows once.
void booksThroughCApi(BillRows& rows) {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(everything(), std::nullopt);
    listBooksBare(g_ledgers.bare(), kUserId, {kBookId, kSharedBook}, start, end, rows);
}

void BM_MonthBillDao(benchmark::State& state) {
    if (!useLedger(kLarge)) return state.SkipWithError("no ledger");
    size_t n = 0;
    for (auto _ : state) {
        const auto bills = monthThroughApp(userOf(state));
        n = size_t(bills.size());
        benchmark::DoNotOptimize(bills.data());
    }
    state.counters["bills"] = double(n);
}

void BM_MonthCApi(benchmark::State& state) {
    if (!useLedger(kLarge)) return state.SkipWithError("no ledger");
    size_t n = 0;
    for (auto _ : state) {
        BillRows rows;
        monthThroughCApi(userOf(state), rows);
        n = rows.rows.size();
        benchmark::DoNotOptimize(rows.rows.data());
    }
    state.counters["bills"] = double(n);
}

void BM_BooksBillDao(benchmark::State& state) {
    if (!useLedger(int(state.range(0)))) return state.SkipWithError("no ledger");
    size_t n = 0;
    const long before = faultsSoFar();
    for (auto _ : state) {
        const auto bills = booksThroughApp();
        n = size_t(bills.size());
        benchmark::DoNotOptimize(bills.data());
    }
    state.counters["faults"] = double(faultsSoFar() - before) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["bills"] = double(n);
}

void BM_BooksCApi(benchmark::State& state) {
    if (!useLedger(int(state.range(0)))) return state.SkipWithError("no ledger");
    size_t n = 0;
    const long before = faultsSoFar();
    for (auto _ : state) {
        BillRows rows;
        booksThroughCApi(rows);
        n = rows.rows.size();
        benchmark::DoNotOptimize(rows.rows.data());
    }
    state.counters["faults"] = double(faultsSoFar() - before) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["bills"] = double(n);
}

void BM_SaveAllBillDao(benchmark::State& state) {
    if (!useLedger(kMedium)) return state.SkipWithError("no ledger");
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
    if (!useLedger(kMedium)) return state.SkipWithError("no ledger");
    struct Cell {
        int kind = SQLITE_NULL;
        qint64 i = 0;
        double d = 0;
        std::string s;
    };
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
            Cell c;
            if (v.is_number_integer()) c = {SQLITE_INTEGER, v.get<std::int64_t>(), 0, {}};
            else if (v.is_number()) c = {SQLITE_FLOAT, 0, v.get<double>(), {}};
            else if (v.is_string()) c = {SQLITE_TEXT, 0, 0, v.get<std::string>()};
            cells.push_back(std::move(c));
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
        sqlite3_exec(g_ledgers.bare(), "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(g_ledgers.bare(), sql.c_str(), -1, &st, nullptr);
        bool ok = true;
        for (const auto& cells : rows) {
            for (size_t c = 0; c < cells.size(); ++c) {
                const int at = int(c) + 1;
                const Cell& cell = cells[c];
                if (cell.kind == SQLITE_INTEGER) sqlite3_bind_int64(st, at, cell.i);
                else if (cell.kind == SQLITE_FLOAT) sqlite3_bind_double(st, at, cell.d);
                else if (cell.kind == SQLITE_TEXT)
                    sqlite3_bind_text(st, at, cell.s.c_str(), int(cell.s.size()), SQLITE_STATIC);
                else sqlite3_bind_null(st, at);
            }
            ok = ok && sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        ok = sqlite3_exec(g_ledgers.bare(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
        if (!ok) {
            state.SkipWithError(sqlite3_errmsg(g_ledgers.bare()));
            break;
        }
        state.PauseTiming();
        removeSavedBills();
        state.ResumeTiming();
    }
}

// What the user's unsent bills were before an acknowledgement, and the
// acknowledgement of all of them: the changed ones as new, the deleted ones
// as deleted.
struct Acknowledged {
    SyncSet<Bill> sent;
    SyncDataAll ack;
};

const Acknowledged& acknowledged() {
    static const Acknowledged a = [] {
        Acknowledged out;
        out.sent = DataSyncer::dataSyncer().loadUnSyncData(QString::fromLatin1(kSignedInUser));
        SyncDataSet set;
        set.newIds.emplace();
        set.delIds.emplace();
        for (const Bill& b : out.sent.changeList) set.newIds->push_back(b.id);
        for (const Bill& b : out.sent.deleteList) set.delIds->push_back(b.id);
        out.ack.bill = set;
        return out;
    }();
    return a;
}

// The longest turn of the event loop of each acknowledgement.
std::vector<double> g_acknowledgeTurns;

QCoro::Task<> acknowledge(const Acknowledged* a, bool* ok, bool* done) {
    *ok = co_await DataSyncer::applySyncResult(QString::fromLatin1(kSignedInUser), a->sent, a->ack);
    *done = true;
}

// Applies the acknowledgement as the application does, in the event loop,
// beside a heartbeat: the longest gap between its beats is the longest turn.
void BM_AcknowledgeBillDao(benchmark::State& state) {
    if (!useLedger(kLarge)) return state.SkipWithError("no ledger");
    // As before any request: the unsent bills went out of a ledger whose
    // pages proved intact (a ledger opened afresh checks them at its first
    // write otherwise).
    if (!DBProvider::db().verifyIntegrity()) return state.SkipWithError("the ledger's pages are not intact");
    const Acknowledged& a = acknowledged();
    if (a.sent.changeList.isEmpty() || a.sent.deleteList.isEmpty()) return state.SkipWithError("nothing unsent");
    // An acknowledgement is stored for the user signed in.
    User user;
    user.id = QString::fromLatin1(kSignedInUser);
    AccountManager::onPreLogin(user, QStringLiteral("token"));
    QList<Bill> unsent = a.sent.changeList;
    unsent.append(a.sent.deleteList);
    double longest = 0;
    for (auto _ : state) {
        Heartbeat heartbeat;
        bool ok = false, done = false;
        auto task = acknowledge(&a, &ok, &done);
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double gap = heartbeat.stop().wallMs;
        if (!ok) {
            state.SkipWithError("the acknowledgement failed");
            break;
        }
        state.PauseTiming();
        g_acknowledgeTurns.push_back(gap);
        longest = std::max(longest, gap);
        // The bills unsent again, as they were.
        const bool restored = BillDao().saveAll(unsent);
        state.ResumeTiming();
        if (!restored) {
            state.SkipWithError("the unsent bills could not be restored");
            break;
        }
    }
    AccountManager::resetForTests();
    state.counters["bills"] = double(unsent.size());
    state.counters["longest_turn_ms"] = longest;
}

BENCHMARK(BM_MonthBillDao)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthCApi)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BooksBillDao)->Arg(kSmall)->Arg(kMedium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BooksCApi)->Arg(kSmall)->Arg(kMedium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAllBillDao)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAllCApi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcknowledgeBillDao)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both sides give the same bills of the months and of the two books at
// each size before anything of theirs is timed.
bool monthsAgree() {
    bool ok = useLedger(kLarge);
    for (const char* user : {kUserId, kSignedInUser}) {
        BillRows rows;
        monthThroughCApi(user, rows);
        ok = ok && !rows.rows.empty() && sameBills(monthThroughApp(user), rows, "month");
    }
    return ok;
}

bool booksAgree(int size) {
    BillRows rows;
    if (!useLedger(size)) return false;
    booksThroughCApi(rows);
    return sameBills(booksThroughApp(), rows, "both books");
}

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program has it.
    heap_pages::prepare();
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));  // a trace line per query otherwise
    for (const int size : {kSmall, kMedium, kLarge}) {
        if (!g_ledgers.add(size)) {
            std::fprintf(stderr, "could not prepare the %d-bill ledger\n", size);
            return 1;
        }
    }
    if (!monthsAgree() || !booksAgree(kSmall) || !booksAgree(kMedium)) return 1;
    Collector collector;
    runBenchmarks(argc, argv, collector);
    // The million-bill lists last: such a read leaves up to 256 MiB of free
    // memory in the heap for the next one, which would hide from the smaller
    // lists' gates what a list above 32 MiB costs a program that has read
    // nothing larger before.
    if (!booksAgree(kLarge)) return 1;
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark("BM_BooksBillDao", BM_BooksBillDao)->Arg(kLarge)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BooksCApi", BM_BooksCApi)->Arg(kLarge)->Unit(benchmark::kMillisecond);
    runMoreBenchmarks(collector);
    bool ok = gate("Month of one book, 1,000,000 bills, signed out: BillDao vs C API", collector,
                   "BM_MonthBillDao/0", "BM_MonthCApi/0", "us", 1.5);
    ok = gate("Month of one book, 1,000,000 bills, signed in: BillDao vs C API", collector, "BM_MonthBillDao/1",
              "BM_MonthCApi/1", "us", 1.5) && ok;
    for (const int size : {kSmall, kMedium, kLarge}) {
        const std::string what = "All bills of two books, " + std::to_string(size) + " bills: BillDao vs C API";
        ok = gate(what.c_str(), collector, "BM_BooksBillDao/" + std::to_string(size),
                  "BM_BooksCApi/" + std::to_string(size), "ms", 1.5) && ok;
    }
    ok = gate("Saving 10,000 bills in one transaction: BillDao vs C API", collector, "BM_SaveAllBillDao",
              "BM_SaveAllCApi", "ms", 1.5) && ok;
    ok = gateEach("Acknowledging 14,290 unsent bills, 1,000,000 bills: longest turn, every run, vs 100 ms",
                  g_acknowledgeTurns, 100.0, "ms") &&
         ok;
    benchmark::Shutdown();
    g_ledgers.close();
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
