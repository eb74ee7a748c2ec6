// The reads of bills that the screens make besides the home month, the
// search and the statistics (timed by the other programs), on the generated
// ledgers with a few hundred bills of their own added to each private copy
// (see extraBills): the reimbursement tab (both lists, and storing the
// server's first page) at 100,000 and 1,000,000 bills; at 1,000,000 bills a
// debt record's bills, an instalment plan's, the refunds shown with a bill,
// deleting an import batch, the statistics' sheets by type (transfers,
// refunds), fee, coupon, refund income, flag, member, day and category, and
// the entry and home screens' single-bill questions.
//
// Each list against SQLite's own read of the same rows through the C API,
// typed, each category read once: the rows by their keys; where the list
// decides on a bill's extra record, every row the list must look at, SQLite
// deciding with its own JSON functions (the reimbursable bills of the tab;
// the year's bills for the sheets on a fee, coupon, flag or refund, which no
// index can hold); for a member's period, the period's statement. Within 1.5
// times. Storing the first page and deleting the batch against the same work
// through the C API in one transaction. Each read is made in one turn of the
// window's event loop, so every call of every run must also stay within
// 100 ms (but a member's year: 33,000 rows, which alone take SQLite most of
// that). Before timing, both sides must give the same bills.
#include "bench_ledger.h"

#include "bean/Book.h"
#include "bean/Category.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "database/BillDao.h"
#include "ui/bill/list/BillListByBillFlag.h"
#include "ui/bill/list/BillListByRefundIncome.h"
#include "ui/bill/list/BillListByTransfeeSheet.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using namespace bench_ledger;

constexpr double kLimit = 1.5;
constexpr double kTurnMs = 100.0;
constexpr int kMedium = 100000;
constexpr int kLarge = kLedgerBills;

// The signed-in user's accounts are 101-108 (saveAccounts); a debt record
// of theirs besides.
constexpr qint64 kDebtAccount = 120;
constexpr qint64 kPlanPack = 77;
constexpr qint64 kImportPack = 88;
constexpr int kImportBills = 300;
// A category of the signed-in user with no bill at all, and one with many.
constexpr qint64 kUnusedCategory = 199;
const QString kUser = QString::fromLatin1(kSignedInUser);

// 2022 in the benchmark's zone (Asia/Shanghai), and a day of its June.
qint64 localSecs(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0)).toSecsSinceEpoch();
}

// ---- The bills added to every copy -----------------------------------

qint64 g_nextId = 800000000;

LedgerBill extraBill(Scope scope, qint64 type, qint64 time, double money) {
    LedgerBill b{};
    b.id = g_nextId++;
    b.scope = scope;
    b.type = type;
    b.status = 1;
    b.time = time;
    b.money = money;
    b.assetid = *scope.user == 0 ? 1 : 101;
    b.fromid = b.targetid = -1;
    const int categoryScope = scope.book == kSharedBook ? 2 : *scope.user == 0 ? 0 : 1;
    b.hasCategory = true;
    b.cateid = categoryId(categoryScope, int(b.id % 12));
    b.remark = "extra";
    b.extra = kEntryExtra;
    return b;
}

std::string reimbursedExtra(qint64 time) {
    return R"({"baoxiaoed":1,"baoxiaotime":)" + std::to_string(time) + R"(,"baoxiaov":-1.0,"transfee":0.0})";
}

// A second that no generated bill of the ledger has: the lists' order is
// then the same whatever breaks the ties.
qint64 oddSecond(qint64 t) { return t - t % 60 + 31; }

std::vector<LedgerBill> makeExtraBills() {
    std::vector<LedgerBill> out;
    const Scope own{kSignedInUser, kBookId};
    const Scope signedOut{kUserId, kBookId};
    // The reimbursable bills: 200 of the signed-in user over the five years,
    // every other one reimbursed into account 102, five at a time (the tab
    // reimburses the bills ticked together, at one time); ten recorded signed
    // out (the tab lists them too); and some the tab leaves out: unsent ones,
    // another user's in that user's default book, and the user's own in the
    // shared book.
    for (int k = 0; k < 200; ++k) {
        const qint64 t = oddSecond(kFirstDay + kSpan * k / 200 + 3600);
        LedgerBill b = extraBill(own, 5, t, 20 + k);
        if (k % 2) {
            b.extra = reimbursedExtra(kFirstDay + kSpan * (k / 10 * 10 + 9) / 200 + 86400);
            b.targetid = 102;
        }
        out.push_back(b);
    }
    for (int k = 0; k < 10; ++k) {
        LedgerBill b = extraBill(signedOut, 5, oddSecond(kFirstDay + kSpan * k / 10 + 7200), 30 + k);
        if (k % 2) b.extra = reimbursedExtra(b.time);
        out.push_back(b);
    }
    for (int k = 0; k < 5; ++k) {
        LedgerBill unsent = extraBill(own, 5, oddSecond(kFirstDay + kSpan * k / 5 + 9000), 40);
        unsent.status = 2;
        out.push_back(unsent);
        out.push_back(extraBill({kOtherMember, kBookId}, 5, oddSecond(kFirstDay + kSpan * k / 5 + 9100), 41));
        out.push_back(extraBill({kSignedInUser, kSharedBook}, 5, oddSecond(kFirstDay + kSpan * k / 5 + 9200), 42));
    }
    // A debt record's bills: money borrowed into a card, repaid from it, and
    // the interest paid on the debt.
    for (int k = 0; k < 60; ++k) {
        LedgerBill b = extraBill(own, 6, oddSecond(kFirstDay + kSpan * k / 60 + 5000), 100 + k);
        b.hasCategory = false;
        b.assetid = kDebtAccount;
        if (k % 3 == 0) {
            b.targetid = 101;
        } else if (k % 3 == 1) {
            b.type = 9;
            b.fromid = 101;
        } else {
            b.type = 10;
            b.assetid = 101;
            b.fromid = kDebtAccount;
        }
        out.push_back(b);
    }
    // An instalment plan's twelve payments and an import batch.
    for (int k = 0; k < 12; ++k) {
        LedgerBill b = extraBill(own, 0, oddSecond(localSecs(2021, 1 + k, 5)), 250);
        b.packid = kPlanPack;
        out.push_back(b);
    }
    for (int k = 0; k < kImportBills; ++k) {
        LedgerBill b = extraBill(own, k % 9 == 0 ? 1 : 0, oddSecond(localSecs(2023, 3, 1) + k * 3600LL), 5 + k % 50);
        b.packid = kImportPack;
        out.push_back(b);
    }
    // In 2022: transfers with a fee, spending with a coupon, refunded bills
    // with their refunds (a third of them refunded beyond their amount), and
    // flagged bills.
    const qint64 year = localSecs(2022, 2, 1);
    for (int k = 0; k < 40; ++k) {
        LedgerBill b = extraBill(own, 2, oddSecond(year + k * 7 * 86400LL + 100), 500);
        b.hasCategory = false;
        b.fromid = 101;
        b.targetid = 103;
        b.extra = R"({"baoxiaoed":null,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":2.5})";
        out.push_back(b);
    }
    for (int k = 0; k < 20; ++k) {
        LedgerBill b = extraBill(own, 0, oddSecond(year + k * 11 * 86400LL + 200), 80);
        b.extra = R"({"baoxiaoed":null,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":-3.0})";
        out.push_back(b);
    }
    for (int k = 0; k < 30; ++k) {
        const qint64 t = oddSecond(year + k * 9 * 86400LL + 300);
        LedgerBill source = extraBill(own, 0, t, 60);
        LedgerBill refund = extraBill(own, 20, t + 3600, k % 3 == 0 ? 75 : 20);
        refund.hasCategory = false;
        refund.extra = R"({"baoxiaoed":null,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":0.0,"refundsid":)" +
                       std::to_string(source.id) + "}";
        source.extra = R"({"baoxiaoed":null,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":0.0,"rfds":{")" +
                       std::to_string(refund.id) + R"(":)" + std::to_string(int(refund.money)) + ".0}}";
        out.push_back(source);
        out.push_back(refund);
    }
    for (int k = 0; k < 30; ++k) {
        LedgerBill b = extraBill(own, 0, oddSecond(year + k * 10 * 86400LL + 400), 33);
        b.extra = R"({"baoxiaoed":null,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":0.0,"flag":1})";
        out.push_back(b);
    }
    return out;
}

const std::vector<LedgerBill>& extraBills() {
    static const std::vector<LedgerBill> bills = makeExtraBills();
    return bills;
}

bool insertBills(sqlite3* db, const std::vector<LedgerBill>& bills) {
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    {
        BillInserter inserter(db);
        for (const LedgerBill& b : bills) ok = ok && inserter.insert(b);
    }
    return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

bool addExtraBills(const QString& path) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK && insertBills(db, extraBills());
    sqlite3_close(db);
    return ok;
}

std::vector<LedgerBill> importBatch() {
    std::vector<LedgerBill> out;
    for (const LedgerBill& b : extraBills())
        if (b.packid == kImportPack) out.push_back(b);
    return out;
}

// ---- The two sides ---------------------------------------------------

LedgerCopies g_ledgers;

// The ids a plain statement selects (worked out once, before timing).
std::vector<qint64> idsOf(const std::string& sql) {
    std::vector<qint64> ids;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(g_ledgers.bare(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(g_ledgers.bare()));
        return ids;
    }
    while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return ids;
}

std::string idList(const std::vector<qint64>& ids) {
    std::string out;
    for (const qint64 id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

// The rows of those ids (that hold the condition, when given), newest
// first, bound into one statement.
sqlite3_stmt* rowsByIds(const std::vector<qint64>& ids, const std::string& condition = {}) {
    std::string sql = "SELECT * FROM user_bill WHERE id IN (";
    for (size_t i = 0; i < ids.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")" + (condition.empty() ? "" : " AND " + condition) + " ORDER BY time DESC, id DESC";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_ledgers.bare(), sql.c_str(), -1, &st, nullptr);
    for (size_t i = 0; i < ids.size(); ++i) sqlite3_bind_int64(st, int(i) + 1, ids[i]);
    return st;
}

// One list of a screen: the application's read, and SQLite's own read of
// the same rows: groups of ids read one after another (those of them that
// hold a condition on their extra record, where the list decides on that:
// SQLite reads every row the list must look at and decides itself), or a
// statement.
struct ListCase {
    std::string name;  // benchmark name part
    std::string what;  // gate text
    int ledger = kLarge;
    std::function<QList<Bill>()> ours;
    std::vector<std::string> idQueries;  // each group's ids, worked out once
    std::string condition;                // on the rows of the ids
    // Whether every call must stay within one turn's budget: not for a list
    // whose rows alone take SQLite about that long to read.
    bool turnGated = true;
    // Instead of ids: the reference statement, and the rows to make room for.
    std::function<sqlite3_stmt*(size_t& expected)> statement;
    std::vector<std::vector<qint64>> ids;
};

std::vector<ListCase> g_lists;
// The time of every call of our side, by case: each is one turn of the
// window's event loop.
std::map<std::string, std::vector<double>> g_turns;

void referenceRead(ListCase& c, BillRows& rows) {
    sqlite3* db = g_ledgers.bare();
    if (c.statement) {
        size_t expected = 0;
        sqlite3_stmt* st = c.statement(expected);
        rows.read(db, st, expected);
        return;
    }
    rows.rows.clear();
    rows.categories.clear();
    size_t n = 0;
    for (const auto& group : c.ids) n += group.size();
    rows.rows.reserve(n);
    for (const auto& group : c.ids) rows.append(db, rowsByIds(group, c.condition));
}

template <typename F>
auto timedCall(const std::string& name, F&& call) {
    const auto start = std::chrono::steady_clock::now();
    auto result = call();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    g_turns[name].push_back(took.count());
    return result;
}

void BM_ListDao(benchmark::State& state, ListCase* c) {
    if (!g_ledgers.use(c->ledger)) return state.SkipWithError("no ledger");
    size_t n = 0;
    for (auto _ : state) {
        const QList<Bill> bills = timedCall(c->name, c->ours);
        n = size_t(bills.size());
        benchmark::DoNotOptimize(bills.data());
    }
    state.counters["bills"] = double(n);
}

void BM_ListCApi(benchmark::State& state, ListCase* c) {
    if (!g_ledgers.use(c->ledger)) return state.SkipWithError("no ledger");
    size_t n = 0;
    for (auto _ : state) {
        BillRows rows;
        referenceRead(*c, rows);
        n = rows.rows.size();
        benchmark::DoNotOptimize(rows.rows.data());
    }
    state.counters["bills"] = double(n);
}

// The statistics' sheets list the period's bills of the chosen books that
// a rule keeps (of one type, for the sheets by type), as
// AbsBillListByFilterSheet asks for them.
QList<Bill> sheetList(const BookFilter& books, const DateFilter& date, const BillDao::BillPredicate& rule,
                      std::optional<qint64> type = std::nullopt) {
    return BillDao().listKept(kUser, books, date, books.getBookConfig(), rule, type);
}

BookFilter ownBook() { return BookFilter(Book(kBookId, kUser)); }

std::string yearTerms() {
    return " AND time>=" + std::to_string(localSecs(2022, 1, 1)) +
           " AND time<=" + std::to_string(localSecs(2023, 1, 1) - 1);
}

const std::string kOwnBills = "SELECT id FROM user_bill WHERE userid='u1' AND bookid=-1 AND status!=0";
const std::string kNewestFirst = " ORDER BY time DESC, id DESC";

// The tab looks at the user's and the signed-out reimbursable bills of the
// book and lists those of one state, which their extra record holds.
const std::string kReimbursable = "SELECT id FROM user_bill WHERE (userid='u1' OR userid='') AND bookid=-1 AND "
                                  "type=5 AND status=1";
std::string reimbursedState(bool reimbursed) {
    return std::string(reimbursed ? "" : "NOT ") + "coalesce(json_extract(extra, '$.baoxiaoed') = 1, 0)";
}

// The statistics' sheets on a bill's extra record: SQLite reads the year's
// bills of the book and decides on each record itself, as no index can hold
// what a record says.
std::function<sqlite3_stmt*(size_t&)> yearWhere(const std::string& condition) {
    return [condition](size_t&) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT * FROM user_bill WHERE userid='u1' AND bookid=-1" + yearTerms() +
                                " AND status!=0 AND " + condition + " ORDER BY time DESC";
        sqlite3_prepare_v2(g_ledgers.bare(), sql.c_str(), -1, &st, nullptr);
        return st;
    };
}

void addLists() {
    for (const int size : {kMedium, kLarge}) {
        const std::string at = size == kLarge ? "1,000,000" : "100,000";
        g_lists.push_back({"BxOpen/" + std::to_string(size),
                           "Reimbursement tab, not yet reimbursed, " + at + " bills: BillDao vs C API", size,
                           [] { return BillDao().loadBaoxiao(kUser, kBookId, false); }, {kReimbursable},
                           reimbursedState(false)});
    }
    g_lists.push_back({"BxDone", "Reimbursement tab, reimbursed, 1,000,000 bills: BillDao vs C API", kLarge,
                       [] { return BillDao().loadBaoxiao(kUser, kBookId, true); }, {kReimbursable},
                       reimbursedState(true)});
    g_lists.push_back({"Debt", "Debt record's bills (60), 1,000,000 bills: BillDao vs C API", kLarge,
                       [] { return BillDao().listByAsset(kUser, kDebtAccount); },
                       {"SELECT id FROM user_bill WHERE userid='u1' AND (assetid=120 OR fromid=120 OR targetid=120) "
                        "AND status!=0" + kNewestFirst}});
    // The preview of a refunded bill reads its refunds one by one by their
    // ids; so does the reference.
    std::vector<qint64> refunds;
    for (const LedgerBill& b : extraBills())
        if (b.type == Bill::TYPE_REFUND && refunds.size() < 3) refunds.push_back(b.id);
    std::sort(refunds.begin(), refunds.end(), std::greater<>());
    std::vector<std::string> eachRefund;
    for (const qint64 id : refunds) eachRefund.push_back("SELECT " + std::to_string(id));
    g_lists.push_back({"RefundsOfBill", "Refunds shown with a refunded bill (3), 1,000,000 bills: BillDao vs C API",
                       kLarge,
                       [refunds] {
                           QList<Bill> out;
                           for (const qint64 id : refunds)
                               if (auto b = BillDao().findLive(id, true)) out.append(*b);
                           return out;
                       },
                       eachRefund});
    g_lists.push_back({"Plan", "Instalment plan's bills (12), 1,000,000 bills: BillDao vs C API", kLarge,
                       [] { return BillDao().listByPackId(kUser, kPlanPack); },
                       {"SELECT id FROM user_bill WHERE userid='u1' AND packid=77 AND status!=0" + kNewestFirst}});
    const auto typeSheet = [](qint64 type) {
        return [type] {
            const auto ofType = [type](const Bill& b) { return b.type == type; };
            return sheetList(ownBook(), DateFilter::newYearFilter(2022), ofType, type);
        };
    };
    g_lists.push_back({"Transfers", "Transfers of a year (sheet by type), 1,000,000 bills: BillDao vs C API", kLarge,
                       typeSheet(Bill::TYPE_TRANSFER), {kOwnBills + " AND type=2" + yearTerms() + kNewestFirst}});
    g_lists.push_back({"Refunds", "Refunds of a year (sheet by type), 1,000,000 bills: BillDao vs C API", kLarge,
                       typeSheet(Bill::TYPE_REFUND), {kOwnBills + " AND type=20" + yearTerms() + kNewestFirst}});
    g_lists.push_back({"Fees", "Bills with a fee in a year, 1,000,000 bills: BillDao vs C API", kLarge,
                       [] {
                           return sheetList(ownBook(), DateFilter::newYearFilter(2022),
                                            [](const Bill& b) { return BillListByTransfeeSheet::matches(b, true); });
                       },
                       {}});
    g_lists.back().statement = yearWhere("json_extract(extra, '$.transfee') > 0");
    g_lists.push_back({"Coupons", "Bills with a coupon in a year, 1,000,000 bills: BillDao vs C API", kLarge,
                       [] {
                           return sheetList(ownBook(), DateFilter::newYearFilter(2022),
                                            [](const Bill& b) { return BillListByTransfeeSheet::matches(b, false); });
                       },
                       {}});
    g_lists.back().statement = yearWhere("json_extract(extra, '$.transfee') < 0");
    g_lists.push_back({"RefundIncome",
                       "Bills refunded beyond their amount in a year, 1,000,000 bills: BillDao vs C API", kLarge,
                       [] {
                           return sheetList(ownBook(), DateFilter::newYearFilter(2022),
                                            &BillListByRefundIncome::matches);
                       },
                       {}});
    g_lists.back().statement = yearWhere("(SELECT sum(value) FROM json_each(extra, '$.rfds')) > money");
    g_lists.push_back({"Flags", "Flagged bills of a year, 1,000,000 bills: BillDao vs C API", kLarge,
                       [] {
                           return sheetList(ownBook(), DateFilter::newYearFilter(2022), &BillListByBillFlag::matches);
                       },
                       {}});
    g_lists.back().statement = yearWhere("json_extract(extra, '$.flag') != 0");
    g_lists.push_back({"Day", "A day's bills, 1,000,000 bills: BillDao vs C API", kLarge,
                       [] {
                           DateFilter day;
                           day.setSingleDayFilter(localSecs(2022, 6, 15) + 43200);
                           return BillDao().listByDay(kUser, day, ownBook());
                       },
                       {kOwnBills + " AND time>=" + std::to_string(localSecs(2022, 6, 15)) +
                        " AND time<=" + std::to_string(localSecs(2022, 6, 16) - 1) + kNewestFirst}});
    // A member's bills in a shared book: a month (the statistics' usual
    // period), and a year, whose 33,000 rows alone take SQLite most of a
    // turn's budget to read: that one is held to the ratio only.
    for (const bool year : {false, true}) {
        const DateFilter period = year ? DateFilter::newYearFilter(2022) : [] {
            DateFilter f;
            f.setMonthFilter(2022, 6, false);
            return f;
        }();
        ListCase member{year ? "MemberYear" : "MemberMonth",
                        std::string("A member's bills of a ") + (year ? "year" : "month") +
                            " in a shared book, 1,000,000 bills: BillDao vs C API",
                        kLarge,
                        [period] {
                            return BillDao().listByMember(kUser, QString::fromLatin1(kOtherMember), period,
                                                          BookFilter(Book(kSharedBook, kUser)));
                        },
                        {}};
        member.turnGated = !year;
        // Tens of thousands of rows: the period's statement, the list grown
        // once to the index's count, as the home month's reference reads.
        member.statement = [period](size_t& expected) {
            sqlite3* db = g_ledgers.bare();
            const std::string where = "FROM user_bill WHERE bookid=42 AND time>=" +
                                      std::to_string(period.getStartDayInSec()) + " AND time<=" +
                                      std::to_string(period.getEndDayInSec()) + " AND status!=0 AND userid='u2'";
            expected = countRows(db, ("SELECT count(*) " + where).c_str(), [](sqlite3_stmt*) {});
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, ("SELECT * " + where + " ORDER BY time DESC").c_str(), -1, &st, nullptr);
            return st;
        };
        g_lists.push_back(std::move(member));
    }
    // The category's bills of the user in every book, then its child's.
    const qint64 parent = categoryId(1, 0), child = categoryId(1, 14);
    g_lists.push_back(
        {"Category", "A category's bills of a year with its child's, 1,000,000 bills: BillDao vs C API", kLarge,
         [parent] {
             return BillDao().listByCategory(kUser, kBookId, parent, DateFilter::newYearFilter(2022), std::nullopt,
                                             true);
         },
         {"SELECT id FROM user_bill WHERE userid='u1' AND status!=0 AND cateid=" + std::to_string(parent) +
              yearTerms() + kNewestFirst,
          "SELECT id FROM user_bill WHERE userid='u1' AND status!=0 AND cateid=" + std::to_string(child) +
              yearTerms() + kNewestFirst}});
}

// ---- Storing the reimbursement tab's first page ------------------------

// The server's first page of the not-yet-reimbursed list: the user's 20
// newest such bills as the ledger holds them (categories apart), and the
// rows it covers (later than its oldest bill).
struct FirstPage {
    QList<Bill> bills;
    qint64 after = 0;
    std::vector<qint64> covered;
    std::vector<std::vector<std::pair<std::string, Json>>> cells;  // each bill's row
};

std::map<int, FirstPage> g_pages;

bool makeFirstPage(int size) {
    if (!g_ledgers.use(size)) return false;
    FirstPage page;
    for (Bill b : BillDao().loadBaoxiao(kUser, kBookId, false)) {
        if (b.userid != kUser) continue;
        b.category.reset();
        page.bills.append(b);
        if (page.bills.size() == 20) break;
    }
    if (page.bills.size() < 20) return false;
    page.after = page.bills.last().time;
    page.covered = idsOf("SELECT id FROM user_bill WHERE userid='u1' AND bookid=-1 AND type=5 AND status=1 AND "
                         "NOT coalesce(json_extract(extra, '$.baoxiaoed') = 1, 0) AND time>" +
                         std::to_string(page.after));
    for (const Bill& b : page.bills) {
        std::vector<std::pair<std::string, Json>> row;
        const Json json = b.toDbJson();
        for (const auto& [k, v] : json.items()) row.emplace_back(k, v);
        page.cells.push_back(std::move(row));
    }
    g_pages[size] = std::move(page);
    return true;
}

// The reimbursable rows as they stand: what storing the page must leave.
std::string reimbursableState() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_ledgers.bare(),
                       "SELECT group_concat(id || ':' || userid || ':' || status || ':' || time || ':' || "
                       "coalesce(extra, ''), ';') FROM (SELECT * FROM user_bill WHERE type=5 ORDER BY id)",
                       -1, &st, nullptr);
    std::string out;
    if (sqlite3_step(st) == SQLITE_ROW) readText(st, 0, out);
    sqlite3_finalize(st);
    return out;
}

bool storeThroughApp(const FirstPage& page) {
    return BillDao().refreshBxList(kUser, kBookId, page.bills, false, {}, page.after);
}

// The same work in one transaction: the covered rows read, deleted, and the
// page's rows written, committed without waiting for the disk, as the
// application stores what the server can give again.
bool storeThroughCApi(const FirstPage& page) {
    sqlite3* db = g_ledgers.bare();
    bool ok = sqlite3_exec(db, "PRAGMA synchronous=NORMAL; BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    std::vector<BillRow> rows;
    sqlite3_stmt* st = rowsByIds(page.covered);
    const BillColumns columns(st);
    while (sqlite3_step(st) == SQLITE_ROW) readBillRow(st, columns, rows.emplace_back());
    sqlite3_finalize(st);
    const std::string del = "DELETE FROM user_bill WHERE id IN (" + idList(page.covered) + ")";
    ok = ok && sqlite3_exec(db, del.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    std::string sql = "INSERT OR REPLACE INTO user_bill (", marks;
    for (const auto& [name, value] : page.cells.front()) {
        sql += (marks.empty() ? "" : ", ") + name;
        marks += marks.empty() ? "?" : ", ?";
    }
    sql += ") VALUES (" + marks + ")";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (const auto& row : page.cells) {
        int at = 0;
        for (const auto& [name, v] : row) {
            ++at;
            if (v.is_number_integer()) sqlite3_bind_int64(st, at, v.get<std::int64_t>());
            else if (v.is_number()) sqlite3_bind_double(st, at, v.get<double>());
            else if (v.is_string())
                sqlite3_bind_text(st, at, v.get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
            else sqlite3_bind_null(st, at);
        }
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    ok = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    benchmark::DoNotOptimize(rows.data());
    return ok;
}

// A write to a ledger opened afresh first checks its pages (the program
// does that beside the window after its start): done before timing.
bool useForWriting(int size) { return g_ledgers.use(size) && DBProvider::db().verifyIntegrity(); }

void BM_FirstPageDao(benchmark::State& state) {
    const int size = int(state.range(0));
    if (!useForWriting(size)) return state.SkipWithError("no ledger");
    const FirstPage& page = g_pages[size];
    const std::string name = "FirstPage/" + std::to_string(size);
    for (auto _ : state) {
        if (!timedCall(name, [&page] { return storeThroughApp(page); })) return state.SkipWithError("not stored");
    }
}

void BM_FirstPageCApi(benchmark::State& state) {
    const int size = int(state.range(0));
    if (!useForWriting(size)) return state.SkipWithError("no ledger");
    const FirstPage& page = g_pages[size];
    for (auto _ : state) {
        if (!storeThroughCApi(page)) return state.SkipWithError(sqlite3_errmsg(g_ledgers.bare()));
    }
}

// Both sides leave the reimbursable rows as they were (the page holds what
// is stored).
bool firstPageAgrees(int size) {
    if (!makeFirstPage(size)) {
        std::fprintf(stderr, "first page at %d bills: not made\n", size);
        return false;
    }
    const FirstPage& page = g_pages[size];
    const std::string before = reimbursableState();
    const bool ok = page.covered.size() == 19 && storeThroughApp(page) && reimbursableState() == before &&
                    storeThroughCApi(page) && reimbursableState() == before;
    if (!ok) std::fprintf(stderr, "first page at %d bills: the two sides differ\n", size);
    return ok;
}

// ---- Deleting an import batch ------------------------------------------

void restoreBatch() {
    if (!insertBills(g_ledgers.bare(), importBatch())) std::fprintf(stderr, "the import batch was not restored\n");
}

void BM_ImportDeleteDao(benchmark::State& state) {
    if (!useForWriting(kLarge)) return state.SkipWithError("no ledger");
    for (auto _ : state) {
        if (!timedCall("ImportDelete", [] { return BillDao().deleteImportList(kUser, kImportPack); }))
            return state.SkipWithError("not deleted");
        state.PauseTiming();
        restoreBatch();
        state.ResumeTiming();
    }
}

void BM_ImportDeleteCApi(benchmark::State& state) {
    if (!useForWriting(kLarge)) return state.SkipWithError("no ledger");
    std::vector<qint64> ids;
    for (const LedgerBill& b : importBatch()) ids.push_back(b.id);
    const std::string sql = "DELETE FROM user_bill WHERE id IN (" + idList(ids) + ")";
    for (auto _ : state) {
        if (sqlite3_exec(g_ledgers.bare(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return state.SkipWithError(sqlite3_errmsg(g_ledgers.bare()));
        state.PauseTiming();
        restoreBatch();
        state.ResumeTiming();
    }
}

bool importDeleteAgrees() {
    if (!g_ledgers.use(kLarge)) return false;
    const auto count = [] {
        return idsOf("SELECT id FROM user_bill WHERE packid=" + std::to_string(kImportPack)).size();
    };
    const bool ok = count() == size_t(kImportBills) && BillDao().deleteImportList(kUser, kImportPack) && count() == 0;
    restoreBatch();
    if (!ok) std::fprintf(stderr, "import batch: not deleted as it should be\n");
    return ok && count() == size_t(kImportBills);
}

// ---- The entry screen's account of a category's latest bill -------------

void BM_LastOfCategoryDao(benchmark::State& state) {
    if (!g_ledgers.use(kLarge)) return state.SkipWithError("no ledger");
    Category category;
    category.id = state.range(0) == 0 ? kUnusedCategory : categoryId(1, 3);
    category.bookId = kBookId;
    const std::string name = "LastOfCategory/" + std::to_string(state.range(0));
    qint64 account = 0;
    for (auto _ : state) {
        account = timedCall(name, [&category] { return BillDao().findLastBillByCategory(kUser, category); });
        benchmark::DoNotOptimize(account);
    }
    state.counters["account"] = double(account);
}

// The entry screen's latest bill of a day, and the home screen's question
// whether the signed-out book holds any bill.
void BM_LastOfDayDao(benchmark::State& state) {
    if (!g_ledgers.use(kLarge)) return state.SkipWithError("no ledger");
    for (auto _ : state) {
        const auto bill =
            timedCall("LastOfDay", [] { return BillDao().findLastBillOfDay(kUser, kBookId, localSecs(2022, 6, 15)); });
        benchmark::DoNotOptimize(bill);
    }
}

void BM_HasBillsDao(benchmark::State& state) {
    if (!g_ledgers.use(kLarge)) return state.SkipWithError("no ledger");
    for (auto _ : state) {
        const bool has = timedCall("HasBills", [] { return BillDao().hasBills(QString(""), kBookId); });
        benchmark::DoNotOptimize(has);
    }
}

}  // namespace

int main(int argc, char** argv) {
    prepareProcess();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    for (const int size : {kMedium, kLarge}) {
        if (!g_ledgers.add(size, addExtraBills)) {
            std::fprintf(stderr, "could not prepare the %d-bill ledger\n", size);
            return 1;
        }
    }
    addLists();
    for (ListCase& c : g_lists) {
        if (!g_ledgers.use(c.ledger)) return 1;
        for (const std::string& sql : c.idQueries) c.ids.push_back(idsOf(sql));
        BillRows rows;
        referenceRead(c, rows);
        if (rows.rows.empty()) {
            std::fprintf(stderr, "%s: the reference found no bills\n", c.name.c_str());
            return 1;
        }
        if (!sameBills(c.ours(), rows, c.name.c_str())) return 1;
    }
    if (!firstPageAgrees(kMedium) || !firstPageAgrees(kLarge) || !importDeleteAgrees()) return 1;
    g_turns.clear();

    // Every benchmark in microseconds, each repetition at least 0.2 s.
    const auto add = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->MinTime(0.2); };
    for (ListCase& c : g_lists) {
        add(benchmark::RegisterBenchmark(("BM_" + c.name + "Dao").c_str(), BM_ListDao, &c));
        add(benchmark::RegisterBenchmark(("BM_" + c.name + "CApi").c_str(), BM_ListCApi, &c));
    }
    add(benchmark::RegisterBenchmark("BM_FirstPageDao", BM_FirstPageDao)->Arg(kMedium)->Arg(kLarge));
    add(benchmark::RegisterBenchmark("BM_FirstPageCApi", BM_FirstPageCApi)->Arg(kMedium)->Arg(kLarge));
    add(benchmark::RegisterBenchmark("BM_ImportDeleteDao", BM_ImportDeleteDao));
    add(benchmark::RegisterBenchmark("BM_ImportDeleteCApi", BM_ImportDeleteCApi));
    add(benchmark::RegisterBenchmark("BM_LastOfCategoryDao", BM_LastOfCategoryDao)->Arg(0)->Arg(1));
    add(benchmark::RegisterBenchmark("BM_LastOfDayDao", BM_LastOfDayDao));
    add(benchmark::RegisterBenchmark("BM_HasBillsDao", BM_HasBillsDao));
    Collector collector;
    runBenchmarks(argc, argv, collector);

    bool ok = true;
    const auto turns = [&ok](const std::string& name, const std::string& what) {
        const std::string text = what + ": every call vs 100 ms";
        ok = gateEach(text.c_str(), g_turns[name], kTurnMs, "ms") && ok;
    };
    for (const ListCase& c : g_lists) {
        ok = gate(c.what.c_str(), collector, "BM_" + c.name + "Dao", "BM_" + c.name + "CApi", "us", kLimit) && ok;
        const std::string what = c.what.substr(0, c.what.find(':'));
        if (c.turnGated) {
            turns(c.name, what);
        } else {
            const auto& calls = g_turns[c.name];
            std::printf("%s: longest call %.3f ms of %zu (not gated)\n", what.c_str(),
                        calls.empty() ? 0.0 : *std::max_element(calls.begin(), calls.end()), calls.size());
        }
    }
    for (const int size : {kMedium, kLarge}) {
        const std::string at = size == kLarge ? "1,000,000" : "100,000";
        const std::string arg = "/" + std::to_string(size);
        const std::string what = "Reimbursement tab, storing the first page, " + at + " bills";
        ok = gate((what + ": BillDao vs C API").c_str(), collector, "BM_FirstPageDao" + arg, "BM_FirstPageCApi" + arg,
                  "us", kLimit) && ok;
        turns("FirstPage" + arg, what);
    }
    ok = gate("Deleting an import batch (300), 1,000,000 bills: BillDao vs C API", collector, "BM_ImportDeleteDao",
              "BM_ImportDeleteCApi", "us", kLimit) && ok;
    turns("ImportDelete", "Deleting an import batch (300), 1,000,000 bills");
    turns("LastOfCategory/0", "Account of an unused category's latest bill, 1,000,000 bills");
    turns("LastOfCategory/1", "Account of a category's latest bill, 1,000,000 bills");
    turns("LastOfDay", "Latest bill of a day, 1,000,000 bills");
    turns("HasBills", "Whether the signed-out book holds a bill, 1,000,000 bills");
    benchmark::Shutdown();
    g_ledgers.close();
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
