#pragma once

// Shared by the benchmark programs: generated ledgers shaped like a user's
// (made once into the build tree and reused by every program and run), the
// C API readers of the reference sides, and the gates, which compare the two
// sides of each pair repetition by repetition.
#include "bean/Asset.h"
#include "core/database/DBProvider.h"
#include "core/json.h"
#include "core/platform/PlatformServices.h"
#include "database/AssetDao.h"
#include "utils/memory/heap_pages.h"
#include "utils/thread_times.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <unordered_map>
#include <vector>

namespace bench_ledger {

// First thing in a benchmark's main: the heap as the program has it, and
// the zone the ledgers' days are counted in.
inline void prepareProcess() {
    heap_pages::prepare();
    qputenv("TZ", "Asia/Shanghai");
}

// The ledger: bills recorded signed out (the private default book under the
// empty user id), bills of a signed-in user in that user's default book, and
// a book shared by that user and a second member; each holds a third of the
// bills, spread evenly over five years.
constexpr qint64 kBookId = -1;
constexpr qint64 kSharedBook = 42;
constexpr const char* kUserId = "";         // signed out
constexpr const char* kSignedInUser = "u1";  // signed in
constexpr const char* kOtherMember = "u2";
constexpr qint64 kFirstDay = 1577836800;  // 2020-01-01 00:00 UTC
constexpr qint64 kSpan = 5LL * 365 * 86400;
constexpr int kCategories = 20;  // per scope: 14 parents (2 of them income), 6 children
constexpr int kAccounts = 8;     // per user, in four currencies
constexpr int kLedgerBills = 1000000;
// The shown month, June 2022, holds its natural share of the bills.
constexpr int kShownYear = 2022;
constexpr int kShownMonth = 6;
constexpr qint64 kMonthStart = 1654041600;  // 2022-06-01 00:00 UTC
// A month after the five years with a handful of the signed-in user's bills.
constexpr int kSmallYear = 2025;
constexpr int kSmallMonth = 3;
constexpr int kSmallMonthBills = 10;
// The extra record the entry screen gives every bill it saves.
constexpr const char* kEntryExtra = R"({"baoxiaoed":null,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":0.0})";

// Where each third of the bills goes: user id, book, member name.
struct Scope {
    const char* user;
    qint64 book;
};
inline Scope scopeOf(int i) {
    switch (i % 3) {
    case 0: return {kUserId, kBookId};
    case 1: return {kSignedInUser, kBookId};
    default: return {(i / 3) % 2 ? kOtherMember : kSignedInUser, kSharedBook};
    }
}
// The category scopes: signed out, signed in, the shared book.
inline int categoryScopeOf(int i) { return i % 3; }
inline qint64 categoryId(int scope, int c) { return 100 + scope * kCategories + c; }
inline bool isIncomeCategory(int c) { return c == 12 || c == 13; }
inline int parentOf(int c) { return c >= 14 ? c - 14 : -1; }

class BenchPaths : public IAppPaths {
public:
    explicit BenchPaths(QString root) : _root(std::move(root)) {}
    QString documentsDir() const override { return _root; }
    QString downloadsDir() const override { return _root; }
    QString supportDir() const override { return _root; }

private:
    QString _root;
};

// Points the application's database at the folder.
inline void useFolder(const QString& folder) {
    DBProvider::resetForTests();
    Platform::registerPaths(std::make_shared<BenchPaths>(folder));
}

// Minor page faults of this process so far: a list that takes fresh pages
// from the kernel on every read shows here.
inline long faultsSoFar() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

// The goals of every gate, multiplied by VELMORA_BENCH_GOAL_SCALE when set
// (a scale far below 1 makes every goal impossible: scripts/bench.sh must
// then fail).
inline double goalScale() {
    const QByteArray scale = qgetenv("VELMORA_BENCH_GOAL_SCALE");
    if (scale.isEmpty()) return 1.0;
    const double v = std::strtod(scale.constData(), nullptr);
    return v > 0 ? v : 1.0;
}

// The i-th bill's fields.
struct LedgerBill {
    qint64 id, type, status, cateid, time, assetid, fromid, targetid;
    bool hasCategory;
    double money;
    Scope scope;
    std::string remark, extra, images, userName;
    qint64 packid = -1;  // the import batch or instalment plan that made it
};

inline std::string currencyExtra(double usd, double cny) {
    char text[256];
    std::snprintf(text, sizeof text,
                  R"({"baoxiaoed":null,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":0.0,"curr":{"ss":"USD","sv":%.2f,)"
                  R"("ts":"USD","tv":%.2f,"bs":"CNY","bv":%.2f}})",
                  usd, usd, cny);
    return text;
}

inline LedgerBill ledgerBill(int i, int bills) {
    LedgerBill b{};
    b.id = 1000000 + i;
    b.scope = scopeOf(i);
    b.time = kFirstDay + (bills > 0 ? kSpan * qint64(i) / bills : 0);  // an empty ledger's extra bills set their own
    b.money = (i % 5000) / 100.0 + 1;
    b.status = i % 101 == 0 ? 0 : i % 53 == 0 ? 2 : 1;
    const int scope = categoryScopeOf(i);
    b.assetid = 1 + (i / 3) % 6;
    b.fromid = b.targetid = -1;
    b.hasCategory = true;
    if (i % 41 == 1) {
        b.type = 2;  // a transfer between two of the user's accounts
        b.hasCategory = false;
        b.fromid = 1 + i % 6;
        b.targetid = 1 + (i + 1) % 6;
    } else if (i % 7 == 0) {
        b.type = 1;
        b.cateid = categoryId(scope, 12 + (i / 7) % 2);
    } else {
        b.type = 0;
        static constexpr int kSpend[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19};
        b.cateid = categoryId(scope, kSpend[(i / 3) % 18]);
    }
    b.remark = i % 3 == 0 ? "lunch" : "lunch with friends " + std::to_string(i % 97);
    if (i % 31 == 2) {
        // Paid from the dollar account: the amount in dollars, the base
        // amount in the record.
        b.assetid = 7;
        b.extra = currencyExtra(b.money, std::round(b.money * 725) / 100);
    } else if (i % 5 < 3) {
        b.extra = kEntryExtra;
    }
    if (i % 20 == 7) b.images = R"(["bill/)" + std::to_string(i) + R"(.jpg"])";
    if (b.scope.book == kSharedBook) b.userName = std::string(b.scope.user) == kSignedInUser ? "Alice" : "Bob";
    return b;
}

// Inserts bills into an open file with the application's schema through
// one prepared statement (each insert a statement of its own unless the
// caller opened a transaction).
class BillInserter {
public:
    explicit BillInserter(sqlite3* db) {
        sqlite3_prepare_v2(db,
                           "INSERT INTO user_bill (id, userid, type, remark, money, status, cateid, time, createtime, "
                           "updatetime, assetid, fromid, targetid, bookid, extra, images, username, descinfo, packid) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &_st, nullptr);
    }
    ~BillInserter() { sqlite3_finalize(_st); }
    BillInserter(const BillInserter&) = delete;
    BillInserter& operator=(const BillInserter&) = delete;

    bool insert(const LedgerBill& b) {
        if (!_st) return false;
        sqlite3_bind_int64(_st, 1, b.id);
        sqlite3_bind_text(_st, 2, b.scope.user, -1, SQLITE_STATIC);
        sqlite3_bind_int64(_st, 3, b.type);
        bindText(4, b.remark);
        sqlite3_bind_double(_st, 5, b.money);
        sqlite3_bind_int64(_st, 6, b.status);
        if (b.hasCategory) sqlite3_bind_int64(_st, 7, b.cateid);
        else sqlite3_bind_null(_st, 7);
        sqlite3_bind_int64(_st, 8, b.time);
        sqlite3_bind_int64(_st, 9, b.time);
        sqlite3_bind_int64(_st, 10, b.time);
        sqlite3_bind_int64(_st, 11, b.assetid);
        sqlite3_bind_int64(_st, 12, b.fromid);
        sqlite3_bind_int64(_st, 13, b.targetid);
        sqlite3_bind_int64(_st, 14, b.scope.book);
        bindText(15, b.extra);
        bindText(16, b.images);
        bindText(17, b.userName);
        bindText(18, b.type == 2 ? "cash->card" : "cash");
        sqlite3_bind_int64(_st, 19, b.packid);
        const bool ok = sqlite3_step(_st) == SQLITE_DONE;
        sqlite3_reset(_st);
        sqlite3_clear_bindings(_st);
        return ok;
    }

private:
    void bindText(int at, const std::string& text) {
        if (text.empty()) sqlite3_bind_null(_st, at);
        else sqlite3_bind_text(_st, at, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    }

    sqlite3_stmt* _st = nullptr;
};

// Fills an empty file that has the application's schema: `bills` bills as
// ledgerBill describes them, plus kSmallMonthBills of the signed-in user in
// the small month, and the categories of the three scopes. One transaction,
// one prepared statement per table.
inline bool fillLedger(const QString& path, int bills) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    bool ok = true;
    {
        BillInserter inserter(db);
        for (int i = 0; i < bills && ok; ++i) ok = inserter.insert(ledgerBill(i, bills));
        const qint64 smallStart =
            QDateTime(QDate(kSmallYear, kSmallMonth, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
        for (int k = 0; k < kSmallMonthBills && ok; ++k) {
            LedgerBill b = ledgerBill(3 * k + 1, bills);  // a signed-in user's bill
            b.id = 900000000 + k;
            b.status = 1;
            b.time = smallStart + k * 86400;
            ok = inserter.insert(b);
        }
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO category (id, name, type, sort, icon, userid, parentid, level, editable, bookid) "
                       "VALUES (?, ?, ?, ?, 'icon', ?, ?, ?, 1, ?)",
                       -1, &st, nullptr);
    const Scope scopes[3] = {{kUserId, kBookId}, {kSignedInUser, kBookId}, {kSignedInUser, kSharedBook}};
    for (int scope = 0; scope < 3 && ok; ++scope) {
        for (int c = 0; c < kCategories && ok; ++c) {
            const std::string name = "category " + std::to_string(c);
            const int parent = parentOf(c);
            sqlite3_bind_int64(st, 1, categoryId(scope, c));
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, isIncomeCategory(c) ? 1 : 0);
            sqlite3_bind_int(st, 4, c);
            sqlite3_bind_text(st, 5, scopes[scope].user, -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 6, parent < 0 ? -1 : categoryId(scope, parent));
            sqlite3_bind_int(st, 7, parent < 0 ? 1 : 2);
            sqlite3_bind_int64(st, 8, scopes[scope].book);
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    sqlite3_close(db);
    return ok;
}

// The users' accounts: funds in yuan, dollars, euros and Hong Kong dollars.
inline bool saveAccounts() {
    QList<Asset> accounts;
    static const char* const kCurrencies[] = {"CNY", "CNY", "CNY", "EUR", "HKD", "CNY", "USD", "USD"};
    for (const char* user : {kUserId, kSignedInUser, kOtherMember}) {
        for (int a = 1; a <= kAccounts; ++a) {
            Asset asset;
            asset.assetId = a + (user == kUserId ? 0 : user == kSignedInUser ? 100 : 200);
            asset.userid = QString::fromLatin1(user);
            asset.name = QStringLiteral("account %1").arg(a);
            asset.icon = QStringLiteral("https://img.example.com/bank/%1.png").arg(a);
            asset.type = Asset::TYPE_FUNDS;
            asset.money = 1000 + a;
            asset.incount = 1;
            asset.sort = a;
            asset.currency = QString::fromLatin1(kCurrencies[a - 1]);
            accounts.append(asset);
        }
    }
    return AssetDao().saveAll(accounts);
}

// Where the generated ledgers are kept: beside the benchmark programs in
// the build tree, so every program and run reuses them.
inline QString ledgerFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ledgers")); }

// The generated ledger of that size: made once (schema and accounts by the
// application, bills and categories through the C API) and kept. Empty on
// failure.
inline QString cachedLedger(int bills) {
    const QString folder = ledgerFolder();
    // The version names what the file holds: made again when the bills or
    // the read indexes its schema brings change.
    const QString file = QDir(folder).filePath(QStringLiteral("ledger-%1-v3.db").arg(bills));
    if (QFileInfo::exists(file)) return file;
    QTemporaryDir scratch;
    useFolder(scratch.path());
    if (!DBProvider::db().database() || !saveAccounts()) return {};
    const QString made = DBProvider::databasePath();
    DBProvider::resetForTests();
    QDir().mkpath(folder);
    std::fprintf(stderr, "making the %d-bill ledger (once)\n", bills);
    if (!fillLedger(made, bills)) return {};
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(made, part) || !QFile::rename(part, file)) return {};
    return file;
}

// What a program adds to its private copy of a ledger before the
// application opens it (bills of its own, say): the file's path in, false
// on failure.
using LedgerPreparation = std::function<bool(const QString& path)>;

// A private copy of the cached ledger as the application's database file in
// the folder, opened by the application (which may add what its open adds)
// before any timing. The application's connection points at it afterwards.
inline bool openLedgerCopy(const QString& folder, int bills, const LedgerPreparation& prepare = {}) {
    const QString source = cachedLedger(bills);
    if (source.isEmpty()) return false;
    useFolder(folder);
    const QString target = DBProvider::databasePath();
    QFile::remove(target);
    if (!QFile::copy(source, target)) return false;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (prepare && !prepare(target)) return false;
    return DBProvider::db().database() != nullptr;
}

// The C API's own connection to the application's current file, with the
// pragmas the application's open sets.
inline sqlite3* openBare() {
    sqlite3* db = nullptr;
    if (sqlite3_open(DBProvider::databasePath().toUtf8().constData(), &db) != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

// Private copies of the cached ledgers of several sizes, and which one the
// application's connection and the C API's own connection point at.
class LedgerCopies {
public:
    ~LedgerCopies() { close(); }

    // A private copy of the ledger of that size (see openLedgerCopy).
    bool add(int bills, const LedgerPreparation& prepare = {}) {
        close();
        auto& folder = _folders[bills];
        folder = std::make_unique<QTemporaryDir>();
        return openLedgerCopy(folder->path(), bills, prepare);
    }

    // Points both connections at the copy of that size.
    bool use(int bills) {
        if (_current == bills) return _bare != nullptr;
        close();
        const auto it = _folders.find(bills);
        if (it == _folders.end()) return false;
        _current = bills;
        useFolder(it->second->path());
        if (!DBProvider::db().database()) return false;
        _bare = openBare();
        return _bare != nullptr;
    }

    // The C API's connection to the current copy.
    sqlite3* bare() const { return _bare; }

    // Closes the C API's connection; the next use opens both again.
    void close() {
        if (_bare) sqlite3_close(_bare);
        _bare = nullptr;
        _current = 0;
    }

private:
    std::map<int, std::unique_ptr<QTemporaryDir>> _folders;
    int _current = 0;
    sqlite3* _bare = nullptr;
};

// ---- The reference sides: plain C API code doing the same work --------

// One bill row read through the C API, every column typed as the table
// holds it; the category it carries as an index into the categories read.
struct BillRow {
    qint64 id = 0, bookid = -1, type = 0, status = 0, cateid = 0, time = 0, createtime = 0, updatetime = 0,
           assetid = -1, fromid = -1, targetid = -1, packid = -1, platform = 0;
    double money = 0;
    std::string userid, remark, descinfo, extra, fromact, targetact, images, username, bookname;
    bool hasCategoryId = false;
    int category = -1;
};

// One category row, typed.
struct CategoryRow {
    qint64 id = 0, type = 0, sort = 0, parentid = -1, level = 1, editable = 0, bookid = -1;
    std::string name, icon, userid;
};

// Column positions of a statement's result, looked up once.
struct BillColumns {
    int id, userid, bookid, type, remark, money, status, cateid, time, createtime, updatetime, assetid, fromid,
        targetid, descinfo, extra, fromact, targetact, packid, images, platform, username, bookname;
    explicit BillColumns(sqlite3_stmt* st) {
        const auto at = [st](const char* name) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (std::strcmp(sqlite3_column_name(st, c), name) == 0) return c;
            return -1;
        };
        id = at("id"), userid = at("userid"), bookid = at("bookid"), type = at("type"), remark = at("remark");
        money = at("money"), status = at("status"), cateid = at("cateid"), time = at("time");
        createtime = at("createtime"), updatetime = at("updatetime"), assetid = at("assetid"), fromid = at("fromid");
        targetid = at("targetid"), descinfo = at("descinfo"), extra = at("extra"), fromact = at("fromact");
        targetact = at("targetact"), packid = at("packid"), images = at("images"), platform = at("platform");
        username = at("username"), bookname = at("bookname");
    }
};

inline void readText(sqlite3_stmt* st, int c, std::string& out) {
    if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c)))
        out.assign(text, size_t(sqlite3_column_bytes(st, c)));
}

inline void readBillRow(sqlite3_stmt* st, const BillColumns& c, BillRow& r) {
    r.id = sqlite3_column_int64(st, c.id);
    r.bookid = sqlite3_column_int64(st, c.bookid);
    r.type = sqlite3_column_int64(st, c.type);
    r.money = sqlite3_column_double(st, c.money);
    r.status = sqlite3_column_int64(st, c.status);
    r.hasCategoryId = sqlite3_column_type(st, c.cateid) != SQLITE_NULL;
    r.cateid = sqlite3_column_int64(st, c.cateid);
    r.time = sqlite3_column_int64(st, c.time);
    r.createtime = sqlite3_column_int64(st, c.createtime);
    r.updatetime = sqlite3_column_int64(st, c.updatetime);
    r.assetid = sqlite3_column_int64(st, c.assetid);
    r.fromid = sqlite3_column_int64(st, c.fromid);
    r.targetid = sqlite3_column_int64(st, c.targetid);
    r.packid = sqlite3_column_int64(st, c.packid);
    r.platform = sqlite3_column_int64(st, c.platform);
    readText(st, c.userid, r.userid);
    readText(st, c.remark, r.remark);
    readText(st, c.descinfo, r.descinfo);
    readText(st, c.extra, r.extra);
    readText(st, c.fromact, r.fromact);
    readText(st, c.targetact, r.targetact);
    readText(st, c.images, r.images);
    readText(st, c.username, r.username);
    readText(st, c.bookname, r.bookname);
}

// The bills of prepared, bound statements with their categories, as the
// data-access class lists them: the rows into storage reserved for all of
// them, then every category met read in one statement, each row pointing
// at its category.
struct BillRows {
    std::vector<BillRow> rows;
    std::vector<CategoryRow> categories;

    // One statement's rows alone, into storage reserved for `expected`
    // rows (0: it grows).
    void read(sqlite3* db, sqlite3_stmt* st, size_t expected = 0) {
        rows.clear();
        categories.clear();
        rows.reserve(expected);
        append(db, st);
    }

    // The statement's rows after those already read, with their categories
    // (finalizes the statement). Room for them is the caller's to make.
    void append(sqlite3* db, sqlite3_stmt* st) {
        const size_t first = rows.size();
        const BillColumns columns(st);
        std::unordered_map<qint64, int> categoryAt;
        std::vector<qint64> ids;
        while (sqlite3_step(st) == SQLITE_ROW) {
            BillRow& r = rows.emplace_back();
            readBillRow(st, columns, r);
            if (r.hasCategoryId && categoryAt.emplace(r.cateid, -1).second) ids.push_back(r.cateid);
        }
        sqlite3_finalize(st);
        if (ids.empty()) return;
        std::string sql = "SELECT * FROM category WHERE id IN (?";
        for (size_t i = 1; i < ids.size(); ++i) sql += ", ?";
        sql += ")";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        for (size_t i = 0; i < ids.size(); ++i) sqlite3_bind_int64(st, int(i) + 1, ids[i]);
        while (sqlite3_step(st) == SQLITE_ROW) {
            CategoryRow& c = categories.emplace_back();
            c.id = sqlite3_column_int64(st, 0);
            for (int k = 1; k < sqlite3_column_count(st); ++k) {
                const char* name = sqlite3_column_name(st, k);
                if (!std::strcmp(name, "name")) readText(st, k, c.name);
                else if (!std::strcmp(name, "icon")) readText(st, k, c.icon);
                else if (!std::strcmp(name, "userid")) readText(st, k, c.userid);
                else if (!std::strcmp(name, "type")) c.type = sqlite3_column_int64(st, k);
                else if (!std::strcmp(name, "sort")) c.sort = sqlite3_column_int64(st, k);
                else if (!std::strcmp(name, "parentid")) c.parentid = sqlite3_column_int64(st, k);
                else if (!std::strcmp(name, "level")) c.level = sqlite3_column_int64(st, k);
                else if (!std::strcmp(name, "editable")) c.editable = sqlite3_column_int64(st, k);
                else if (!std::strcmp(name, "bookid")) c.bookid = sqlite3_column_int64(st, k);
            }
            categoryAt[c.id] = int(categories.size()) - 1;
        }
        sqlite3_finalize(st);
        for (size_t i = first; i < rows.size(); ++i) {
            BillRow& r = rows[i];
            if (r.hasCategoryId) r.category = categoryAt[r.cateid];
        }
    }
};

// How many rows the index counts for the terms (the same cheap count the
// data-access class makes before a list).
inline size_t countRows(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    bind(st);
    size_t n = sqlite3_step(st) == SQLITE_ROW ? size_t(sqlite3_column_int64(st, 0)) : 0;
    sqlite3_finalize(st);
    return n;
}

// One book's bills in [start, end], newest first, as the data-access class
// reads them: a shared book is matched by its id alone, the private default
// book by user as well.
struct RangeQuery {
    const char* user;
    qint64 bookId, start, end;

    bool own() const { return bookId == kBookId; }
    void bind(sqlite3_stmt* st) const {
        int at = 1;
        if (own()) sqlite3_bind_text(st, at++, user, -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, at++, bookId);
        sqlite3_bind_int64(st, at++, start);
        sqlite3_bind_int64(st, at++, end);
        sqlite3_bind_int(st, at++, 0);
    }
    // The index's count of the rows.
    size_t count(sqlite3* db) const {
        return countRows(db,
                         own() ? "SELECT count(*) FROM user_bill WHERE userid=? AND bookid=? AND time>=? AND "
                                 "time<=? AND status!=?"
                               : "SELECT count(*) FROM user_bill WHERE bookid=? AND time>=? AND time<=? AND "
                                 "status!=?",
                         [this](sqlite3_stmt* st) { bind(st); });
    }
    // The rows' statement, bound.
    sqlite3_stmt* statement(sqlite3* db) const {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           own() ? "SELECT * FROM user_bill WHERE userid=? AND bookid=? AND time>=? AND time<=? AND "
                                   "status!=? ORDER BY time DESC"
                                 : "SELECT * FROM user_bill WHERE bookid=? AND time>=? AND time<=? AND status!=? "
                                   "ORDER BY time DESC",
                           -1, &st, nullptr);
        bind(st);
        return st;
    }
};

// The bills of one book in [start, end] with their categories, newest
// first, as the data-access class lists a month: the index's count, then
// the rows into storage of that size.
inline void listRangeBare(sqlite3* db, const char* user, qint64 bookId, qint64 start, qint64 end, BillRows& out) {
    const RangeQuery query{user, bookId, start, end};
    const size_t n = query.count(db);
    out.read(db, query.statement(db), n);
}

// The bills of several books in [start, end], each book's newest first,
// the books one after another, into storage reserved once for all of them
// (the index's counts).
inline void listBooksBare(sqlite3* db, const char* user, const std::vector<qint64>& books, qint64 start, qint64 end,
                          BillRows& out) {
    out.rows.clear();
    out.categories.clear();
    size_t n = 0;
    for (const qint64 book : books) n += RangeQuery{user, book, start, end}.count(db);
    out.rows.reserve(n);
    for (const qint64 book : books) out.append(db, RangeQuery{user, book, start, end}.statement(db));
}

// Whether a list of bills read by the application holds the reference's
// rows: the same bills in the same order, field for field, each with the
// same category. Prints the first difference.
template <typename BillList>
bool sameBills(const BillList& bills, const BillRows& ref, const char* what) {
    const auto fail = [what](const char* why, qint64 id) {
        std::fprintf(stderr, "%s: the two sides differ (%s, bill %lld)\n", what, why, static_cast<long long>(id));
        return false;
    };
    if (size_t(bills.size()) != ref.rows.size()) return fail("number of bills", -1);
    for (size_t i = 0; i < ref.rows.size(); ++i) {
        const auto& b = bills[qsizetype(i)];
        const BillRow& r = ref.rows[i];
        if (b.id != r.id) return fail("order", r.id);
        if (b.money != r.money || b.type != r.type || b.time != r.time || b.status != r.status ||
            b.bookId != r.bookid || b.assetid != r.assetid || b.userid.toStdString() != r.userid)
            return fail("fields", r.id);
        if (b.remark.value_or(QString()).toStdString() != r.remark) return fail("remark", r.id);
        if (b.extra.has_value() != (!r.extra.empty() && r.extra != "null")) return fail("extra", r.id);
        if (b.images.value_or(QStringList()).isEmpty() != r.images.empty()) return fail("images", r.id);
        const bool hasCategory = r.category >= 0;
        if (b.category.has_value() != hasCategory) return fail("category", r.id);
        if (hasCategory && (*b.category->id != ref.categories[size_t(r.category)].id ||
                            b.category->name.value_or(QString()).toStdString() !=
                                ref.categories[size_t(r.category)].name))
            return fail("category", r.id);
    }
    return true;
}

// The longest turn of the event loop from the object's making to stop(),
// by a heartbeat: the longest gap between its beats (5 ms apart), and to
// the stop, is the longest turn. Of each turn also the UI thread's own
// processor time and its blocked time (thread_times: neither running nor
// waiting for a processor), which a loaded machine does not lengthen.
class Heartbeat {
public:
    struct Turns {
        double wallMs = 0, runningMs = 0, blockedMs = 0;
    };
    Heartbeat() {
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, [this] { _turns.tick(); });
        _timer.start(5);
    }
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;
    // The longest turns, the one under way included.
    Turns stop() {
        _timer.stop();
        return {double(_turns.longestWallNs()) / 1e6, double(_turns.longestRunningNs()) / 1e6,
                double(_turns.longestBlockedNs()) / 1e6};
    }

private:
    QTimer _timer;
    thread_times::TurnTimes _turns;
};

// ---- Gates ------------------------------------------------------------

// Prints the usual table of aggregates and keeps every repetition's real
// and processor time per iteration, by benchmark name (with its
// arguments), in the order the repetitions ran.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_None) {}
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> cpuTimes;

    // The median processor time of a benchmark's repetitions (0: none ran).
    double cpu(const std::string& name) const;

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const auto& r : runs) {
            if (r.run_type == Run::RT_Aggregate) {
                shown.push_back(r);
                continue;
            }
            if (r.error_occurred) continue;
            // The name and arguments only: a minimum time or repetition
            // count set on a benchmark would otherwise be part of it.
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            times[name].push_back(r.GetAdjustedRealTime());
            cpuTimes[name].push_back(r.GetAdjustedCPUTime());
            if (r.repetitions <= 1) shown.push_back(r);
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }
};

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double Collector::cpu(const std::string& name) const {
    const auto it = cpuTimes.find(name);
    return it == cpuTimes.end() ? 0.0 : median(it->second);
}

// One comparison: our side against its reference, the k-th repetition of
// each side making the k-th pair (the repetitions of all benchmarks ran
// interleaved, so a pair's sides ran close together). The gate is the
// median of the pairs' ratios, which must not exceed the goal; the spread
// is the lowest and highest pair ratio. A side that did not run misses the
// goal. Prints "GATE|what|ours|reference|unit|ratio|spread|goal|verdict"
// for scripts/bench.sh (ours and reference: the medians of each side).
inline bool gateOf(const char* what, const std::vector<double>& ours, const std::vector<double>& reference,
                   const char* unit, double goal) {
    goal *= goalScale();
    std::vector<double> ratios;
    for (size_t k = 0; k < std::min(ours.size(), reference.size()); ++k)
        if (ours[k] > 0 && reference[k] > 0) ratios.push_back(ours[k] / reference[k]);
    const bool ran = !ratios.empty();
    const double ratio = ran ? median(ratios) : 0.0;
    const double low = ran ? *std::min_element(ratios.begin(), ratios.end()) : 0.0;
    const double high = ran ? *std::max_element(ratios.begin(), ratios.end()) : 0.0;
    const bool ok = ran && ratio <= goal;
    std::printf("%s: %.3f %s | reference %.3f %s | median ratio of %zu pairs %.2f (%.2f-%.2f) (goal <= %.2f) %s\n",
                what, median(ours), unit, median(reference), unit, ratios.size(), ratio, low, high, goal,
                ok ? "OK" : "MISSED");
    std::printf("GATE|%s|%.3f|%.3f|%s|%.2f|%.2f-%.2f|%.2f|%s\n", what, median(ours), median(reference), unit, ratio,
                low, high, goal, ok ? "OK" : "MISSED");
    return ok;
}

inline bool gate(const char* what, const std::vector<double>& ours, const std::vector<double>& reference,
                 const char* unit, double goal) {
    return gateOf(what, ours, reference, unit, goal);
}

// A budget that every value must keep, not only their median: the worst
// value decides. Prints the GATE line with the worst value as ours, the
// budget as the reference, the worst ratio and the spread of the values'
// ratios. No values miss the budget.
inline bool gateEach(const char* what, const std::vector<double>& values, double budget, const char* unit) {
    const double goal = goalScale();
    const bool ran = !values.empty();
    const double worst = ran ? *std::max_element(values.begin(), values.end()) : 0.0;
    const double best = ran ? *std::min_element(values.begin(), values.end()) : 0.0;
    const bool ok = ran && worst <= budget * goal;
    std::printf("%s: worst %.3f %s of %zu, best %.3f (budget %.3f %s, goal <= %.2f of it) %s\n", what, worst, unit,
                values.size(), best, budget, unit, goal, ok ? "OK" : "MISSED");
    std::printf("GATE|%s|%.3f|%.3f|%s|%.2f|%.2f-%.2f|%.2f|%s\n", what, worst, budget, unit, worst / budget,
                best / budget, worst / budget, goal, ok ? "OK" : "MISSED");
    return ok;
}

inline bool gate(const char* what, const Collector& c, const std::string& ours, const std::string& reference,
                 const char* unit, double goal) {
    const auto get = [&c](const std::string& name) {
        const auto it = c.times.find(name);
        return it == c.times.end() ? std::vector<double>() : it->second;
    };
    return gateOf(what, get(ours), get(reference), unit, goal);
}

// Runs the benchmarks: 7 repetitions of every benchmark in a random
// interleaved order unless the command line says otherwise.
inline void runBenchmarks(int argc, char** argv, Collector& collector) {
    std::vector<char*> args(argv, argv + argc);
    bool hasRepetitions = false, hasInterleaving = false;
    for (int i = 1; i < argc; ++i) {
        hasRepetitions = hasRepetitions || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
        hasInterleaving = hasInterleaving || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    }
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!hasRepetitions) args.push_back(repetitions);
    if (!hasInterleaving) args.push_back(interleaving);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
}

// Runs the benchmarks registered since, with the settings runBenchmarks
// took: for those that must run after the others in the same process.
inline void runMoreBenchmarks(Collector& collector) {
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
}

}  // namespace bench_ledger
