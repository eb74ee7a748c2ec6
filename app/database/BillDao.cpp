#include "database/BillDao.h"

#include "account/AccountManager.h"
#include "bean/Asset.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/BookMemberFilter.h"
#include "bean/filter/DateFilter.h"
#include "bean/filter/MoneyFilter.h"
#include "bean/filter/TypesFilter.h"
#include "bean/json_helpers.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/database/SchemaSteps.h"
#include "core/database/SqlExec.h"
#include "database/CategoryDao.h"
#include "database/KVDao.h"
#include "database/flat_extra.h"
#include "database/row_cells.h"
#include "utils/memory/heap_pages.h"
#include "utils/money/VLMoneyFormatter.h"

#include <QDebug>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <sqlite3.h>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Room for n more bills at the end of the list. A month's list takes
// megabytes of pages the process never touched; filling them bill by bill
// takes one page fault per page, which under virtualisation costs several
// times what reading the row does. The kernel makes them present in one
// call instead (Linux 5.14 on; elsewhere the pages fault in as before). A
// list above 32 MiB (some 36,000 bills) is made in the heap that keeps
// freed memory, like the smaller ones: the next long read finds its pages.
void reserveBills(QList<Bill>& out, qsizetype n) {
    const qsizetype size = out.size() + n;
    heap_pages::makeInKeptHeap(std::size_t(size) * sizeof(Bill), [&out, size] { out.reserve(size); });
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    constexpr size_t kWorthIt = 256 * 1024;
    static const auto kPage = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<uintptr_t>(out.data() + out.size()) + kPage - 1) & ~(kPage - 1);
    const auto to = reinterpret_cast<uintptr_t>(out.data() + out.capacity()) & ~(kPage - 1);
    if (to > from && to - from >= kWorthIt) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

const OrderByCol kNewestFirst{QStringLiteral("time"), false};

qint64 intOr(const Json& row, const char* key, qint64 def) {
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<qint64>() : def;
}

// A LIKE pattern (with ESCAPE '/') that finds the text literally anywhere:
// the wildcards and the escape character itself lose their meaning.
QString containsPattern(const QString& text) {
    QString out;
    out.reserve(text.size() * 2 + 2);
    out += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('/');
        out += c;
    }
    out += QLatin1Char('%');
    return out;
}

// The default book is private: its rows are matched by user as well. Any
// other book is shared and matched by its id alone.
void scopeToBook(QStringList& terms, QVariantList& args, const QString& userId, qint64 bookId) {
    if (bookId == BillDao::DEFAULT_BOOK_ID) {
        terms << QStringLiteral("userid=?");
        args << userId;
    }
    terms << QStringLiteral("bookid=?");
    args << bookId;
}

// One kind of bill. The kinds other than spending and income are few, and
// an index holds only them: its condition is repeated for SQLite to use it.
static_assert(Bill::TYPE_SPEND == 0 && Bill::TYPE_INCOME == 1, "the kinds left out of the index of kinds");
void kindTerms(QStringList& terms, QVariantList& args, qint64 type) {
    terms << QStringLiteral("type=?");
    args << type;
    if (type != Bill::TYPE_SPEND && type != Bill::TYPE_INCOME) terms << QLatin1String(schemasteps::kOtherKinds);
}

// Newest first; of the same second the later id first, as a statement
// ordered by time alone reads them from an index.
bool newerBill(const Bill& a, const Bill& b) { return a.time != b.time ? a.time > b.time : a.id > b.id; }

// The user and the signed-out user (""), whose bills the reads of a user's
// book take together; only the latter while signed out.
QStringList userAndSignedOut(const QString& userId) {
    const QString signedOut("");
    return userId.isEmpty() ? QStringList{signedOut} : QStringList{userId, signedOut};
}

// "?, ?, ?" for n bound values.
QString marks(qsizetype n) {
    QStringList list;
    for (qsizetype i = 0; i < n; ++i) list << QStringLiteral("?");
    return list.join(QStringLiteral(", "));
}

namespace billrows {

// Binds the arguments as the Qt driver would; false for a kind it is not
// known to bind the same way.
bool bindAll(sqlite3_stmt* st, const QVariantList& args) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        int rc = SQLITE_OK;
        if (!sqlexec::bindLikeQt(st, int(i) + 1, args[i], rc) || rc != SQLITE_OK) return false;
    }
    return true;
}

// Where each column of the bill table is in a "SELECT *" of it.
struct Columns {
    int id = -1, userid = -1, bookid = -1, type = -1, remark = -1, money = -1, status = -1, cateid = -1, time = -1,
        createtime = -1, updatetime = -1, assetid = -1, fromid = -1, targetid = -1, descinfo = -1, extra = -1,
        fromact = -1, targetact = -1, packid = -1, images = -1, platform = -1, username = -1, bookname = -1;
    // Every column found, and none that the reading below does not know.
    bool known = true;

    explicit Columns(sqlite3_stmt* st) {
        const struct {
            const char* name;
            int Columns::*at;
        } names[] = {
            {"id", &Columns::id}, {"userid", &Columns::userid}, {"bookid", &Columns::bookid},
            {"type", &Columns::type}, {"remark", &Columns::remark}, {"money", &Columns::money},
            {"status", &Columns::status}, {"cateid", &Columns::cateid}, {"time", &Columns::time},
            {"createtime", &Columns::createtime}, {"updatetime", &Columns::updatetime},
            {"assetid", &Columns::assetid}, {"fromid", &Columns::fromid}, {"targetid", &Columns::targetid},
            {"descinfo", &Columns::descinfo}, {"extra", &Columns::extra}, {"fromact", &Columns::fromact},
            {"targetact", &Columns::targetact}, {"packid", &Columns::packid}, {"images", &Columns::images},
            {"platform", &Columns::platform}, {"username", &Columns::username}, {"bookname", &Columns::bookname},
        };
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            const char* column = sqlite3_column_name(st, c);
            bool found = false;
            for (const auto& entry : names) {
                if (qstrcmp(entry.name, column) == 0) {
                    this->*entry.at = c;
                    found = true;
                    break;
                }
            }
            known = known && found;
        }
        for (const auto& entry : names) known = known && this->*entry.at >= 0;
    }
};

// The cell readers accept exactly the kinds the table holds and answer
// false for anything else.
using rowcells::intOr;
using rowcells::optInt;
using rowcells::optText;
using rowcells::strictInt;

// The last text of a column and what it was read as. Bills saved from the
// entry screen all carry the same extra record, and most bills of a list the
// same user: such a cell is compared with the one before instead of being
// decoded or parsed again. The reading is a function of the text alone, so
// the result is the same.
template <typename T>
class LastText {
public:
    // The value of the text, read by `read` unless the text is the last one.
    // A throwing `read` leaves nothing remembered.
    template <typename Read>
    const T& get(const char* data, int size, Read read) {
        if (holds(data, size)) return _value;
        _known = false;
        _text.assign(data ? data : "", std::size_t(size));
        _value = read(_text);
        _known = true;
        return _value;
    }
    // Whether the text is the last one, and what it was read as.
    bool holds(const char* data, int size) const {
        return _known && std::size_t(size) == _text.size() && std::memcmp(data, _text.data(), _text.size()) == 0;
    }
    const T& value() const { return _value; }

private:
    std::string _text;
    T _value{};
    bool _known = false;
};

// The last two texts of a column and what they were read as: where two
// texts take turns (the entry screen's extra record between the records of
// reimbursed bills, or of bills paid in another currency), neither is read
// again when the other came between.
template <typename T>
class RecentTexts {
public:
    // As LastText::get, for the two texts last read.
    template <typename Read>
    const T& get(const char* data, int size, Read read) {
        for (const int at : {_newest, 1 - _newest}) {
            if (_slot[at].holds(data, size)) {
                _newest = at;
                return _slot[at].value();
            }
        }
        _newest = 1 - _newest;
        return _slot[_newest].get(data, size, read);
    }

private:
    LastText<T> _slot[2];
    int _newest = 0;
};

// The extra record of a text cell as the row's JSON road reads it (throws
// as that does); the usual flat record straight from its text.
std::optional<BillExtra> parseExtra(const std::string& text) {
    if (auto flat = flat_extra::read(text)) return flat;
    if (auto map = string_to_map(Json(text))) return BillExtra::fromJson(*map);
    return std::nullopt;
}

QString decodeText(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The pictures of a text cell as the row's JSON road reads them (throws as
// that does).
std::optional<QStringList> parseImages(const std::string& text) { return parseJsonImages(Json{{"images", text}}); }

// What the readers of one statement remember from row to row.
struct RowMemory {
    RecentTexts<std::optional<BillExtra>> extra;
    LastText<std::optional<QStringList>> images;
    LastText<QString> user;
    LastText<QString> userName;
    LastText<QString> bookName;
};

const char* cellText(sqlite3_stmt* st, int c) { return reinterpret_cast<const char*>(sqlite3_column_text(st, c)); }

// A text-or-null cell through the memory of its column (`read` as
// LastText::get takes it); false for a kind the table does not hold.
template <typename Memory, typename Out, typename Read>
bool memoCell(sqlite3_stmt* st, int c, Memory& last, Read read, Out& out) {
    const int kind = sqlite3_column_type(st, c);
    if (kind == SQLITE_NULL) {
        out.reset();
        return true;
    }
    if (kind != SQLITE_TEXT) return false;
    const char* data = cellText(st, c);
    out = last.get(data, sqlite3_column_bytes(st, c), read);
    return true;
}

// One row as Bill::fromJson reads the row's JSON (the two must change
// together); false, with the bill half read, for a row it leaves to that road.
bool readBill(sqlite3_stmt* st, const Columns& c, Bill& b, RowMemory& memory) {
    const int money = sqlite3_column_type(st, c.money);
    if (sqlite3_column_type(st, c.userid) != SQLITE_TEXT || (money != SQLITE_INTEGER && money != SQLITE_FLOAT))
        return false;
    b.userid = memory.user.get(cellText(st, c.userid), sqlite3_column_bytes(st, c.userid), decodeText);
    b.money = sqlite3_column_double(st, c.money);
    if (!strictInt(st, c.id, b.id) || !intOr(st, c.bookid, -1, b.bookId) || !strictInt(st, c.type, b.type) ||
        !optText(st, c.remark, b.remark) || !strictInt(st, c.status, b.status) || !optInt(st, c.cateid, b.cateid) ||
        !strictInt(st, c.time, b.time) || !intOr(st, c.createtime, 0, b.createtime) ||
        !intOr(st, c.updatetime, 0, b.updatetime) || !intOr(st, c.assetid, -1, b.assetid) ||
        !intOr(st, c.fromid, -1, b.fromid) || !intOr(st, c.targetid, -1, b.targetid) ||
        !optText(st, c.descinfo, b.descinfo) || !optText(st, c.fromact, b.fromact) ||
        !optText(st, c.targetact, b.targetact) || !intOr(st, c.packid, -1, b.packId) ||
        !intOr(st, c.platform, 0, b.platform) || !memoCell(st, c.username, memory.userName, decodeText, b.userName) ||
        !memoCell(st, c.bookname, memory.bookName, decodeText, b.bookName) ||
        !memoCell(st, c.extra, memory.extra, parseExtra, b.extra)) {
        return false;
    }
    const int images = sqlite3_column_type(st, c.images);
    if (images == SQLITE_TEXT) {
        const char* data = cellText(st, c.images);
        b.images = memory.images.get(data, sqlite3_column_bytes(st, c.images), parseImages);
    } else if (images == SQLITE_NULL) {
        b.images = QStringList();
    } else {
        return false;
    }
    return true;
}

// The bill's row bound straight from its fields, in Bill::toDbJson's
// column order and kinds (the two must change together; a test compares
// the rows both roads store).
struct BoundColumn {
    const char* name;
    int (*bind)(sqlite3_stmt*, int, const Bill&);
};

int bindText(sqlite3_stmt* st, int at, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(st, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}
template <std::optional<QString> Bill::*field>
int bindOptText(sqlite3_stmt* st, int at, const Bill& b) {
    const auto& text = b.*field;
    return text ? bindText(st, at, *text) : sqlite3_bind_null(st, at);
}
template <qint64 Bill::*field>
int bindInt(sqlite3_stmt* st, int at, const Bill& b) {
    return sqlite3_bind_int64(st, at, b.*field);
}
int bindStdText(sqlite3_stmt* st, int at, const std::string& text) {
    return sqlite3_bind_text(st, at, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

const BoundColumn kBoundColumns[] = {
    {"id", bindInt<&Bill::id>},
    {"userid", [](sqlite3_stmt* st, int at, const Bill& b) { return bindText(st, at, b.userid); }},
    {"bookid", bindInt<&Bill::bookId>},
    {"type", bindInt<&Bill::type>},
    {"remark", bindOptText<&Bill::remark>},
    {"money", [](sqlite3_stmt* st, int at, const Bill& b) { return sqlite3_bind_double(st, at, b.money); }},
    {"status", bindInt<&Bill::status>},
    {"cateid",
     [](sqlite3_stmt* st, int at, const Bill& b) {
         return b.cateid ? sqlite3_bind_int64(st, at, *b.cateid) : sqlite3_bind_null(st, at);
     }},
    {"time", bindInt<&Bill::time>},
    {"createtime", bindInt<&Bill::createtime>},
    {"updatetime", bindInt<&Bill::updatetime>},
    {"assetid", bindInt<&Bill::assetid>},
    {"fromid", bindInt<&Bill::fromid>},
    {"targetid", bindInt<&Bill::targetid>},
    {"descinfo", bindOptText<&Bill::descinfo>},
    {"extra",
     [](sqlite3_stmt* st, int at, const Bill& b) {
         // No record is stored as the text "null", as the row form has it.
         return bindStdText(st, at, convert_to_json(b.extra, true).get_ref<const std::string&>());
     }},
    {"fromact", bindOptText<&Bill::fromact>},
    {"targetact", bindOptText<&Bill::targetact>},
    {"packid", bindInt<&Bill::packId>},
    {"platform", bindInt<&Bill::platform>},
    {"username", bindOptText<&Bill::userName>},
    {"bookname", bindOptText<&Bill::bookName>},
    {"images",
     [](sqlite3_stmt* st, int at, const Bill& b) {
         if (!b.hasImages()) return sqlite3_bind_null(st, at);
         return bindStdText(st, at, jsonutil::dump(stringListToJson(*b.images)));
     }},
};

// Whether the bound columns are exactly the row form's, in its order.
bool boundColumnsMatchRowForm() {
    static const bool same = [] {
        const Json row = Bill().toDbJson();
        if (row.size() != std::size(kBoundColumns)) return false;
        size_t i = 0;
        for (const auto& [name, value] : row.items()) {
            if (name != kBoundColumns[i++].name) return false;
        }
        return true;
    }();
    return same;
}

// Offers each bill as a new row through one prepared statement that skips
// stored keys. The positions of the bills it did not insert (a stored key,
// or a row the table refuses as it stands) go to `rest`, for the road that
// reads, merges and completes rows. False when the statement cannot run;
// nothing is then known to be inserted, and the caller's transaction undoes
// what was.
bool insertNewBills(sqlite3* handle, const QString& table, const QList<Bill>& bills, std::vector<qsizetype>& rest) {
    QByteArray sql = "INSERT INTO " + sqlexec::quoteName(table).toUtf8() + " (";
    QByteArray marks;
    for (const auto& column : kBoundColumns) {
        if (!marks.isEmpty()) {
            sql += ", ";
            marks += ", ";
        }
        sql += column.name;
        marks += '?';
    }
    sql += ") VALUES (" + marks + ") ON CONFLICT(id) DO NOTHING";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        qWarning().noquote() << "SQL failed:" << sql << "->" << sqlite3_errmsg(handle);
        sqlite3_finalize(st);
        return false;
    }
    bool ok = true;
    for (qsizetype i = 0; ok && i < bills.size(); ++i) {
        int at = 0;
        for (const auto& column : kBoundColumns) {
            if (column.bind(st, ++at, bills[i]) != SQLITE_OK) ok = false;
        }
        const int rc = ok ? sqlite3_step(st) : SQLITE_ERROR;
        if (rc == SQLITE_DONE) {
            if (sqlite3_changes(handle) == 0) rest.push_back(i);
        } else if (ok && (sqlite3_extended_errcode(handle) == SQLITE_CONSTRAINT_NOTNULL)) {
            // A required column left empty: the other road fills it in.
            rest.push_back(i);
        } else {
            qWarning().noquote() << "SQL failed:" << sql << "->" << sqlite3_errmsg(handle);
            ok = false;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    return ok;
}

// The statistics' reading (listForStat): the cells the figures need, and,
// while the table holds a row with an odd cell (schemasteps::kOddBillCells),
// the number cells they leave out, only to see that each is of a kind
// readBill accepts. A row where one is not goes the full road, which decides
// on it as it always has, so both roads keep and drop the same rows. With
// no such row in the table, reading those cells would only cost time. The
// text cells left out (remark, description, account and book names) hold
// text, a blob or nothing, as their columns are declared: the row's JSON
// road keeps a row whatever they hold, so they decide nothing.
constexpr const char kStatSelect[] =
    "SELECT id, userid, bookid, type, money, status, cateid, time, extra, images, username FROM ";
constexpr const char kStatSelectWithKinds[] =
    "SELECT id, userid, bookid, type, money, status, cateid, time, extra, images, username, "
    "createtime, updatetime, assetid, fromid, targetid, packid, platform FROM ";
enum StatCell { kStatId, kStatUser, kStatBook, kStatType, kStatMoney, kStatStatus, kStatCate, kStatTime, kStatExtra,
                kStatImages, kStatUserName, kStatFirstUnread, kStatCells = kStatFirstUnread + 7 };

// The cells of one row of kStatSelect (or kStatSelectWithKinds), each
// fetched once: a column call locks the connection every time, reading a
// fetched cell does not. Only the statement's thread reads them, as with
// every statement here.
class StatCells {
public:
    explicit StatCells(sqlite3_stmt* st) : _count(std::min(sqlite3_data_count(st), int(kStatCells))) {
        for (int c = 0; c < _count; ++c) _cell[c] = sqlite3_column_value(st, c);
    }
    int count() const { return _count; }
    int kind(int c) const { return sqlite3_value_type(_cell[c]); }
    double real(int c) const { return sqlite3_value_double(_cell[c]); }
    bool strictInt(int c, qint64& out) const {
        if (kind(c) != SQLITE_INTEGER) return false;
        out = sqlite3_value_int64(_cell[c]);
        return true;
    }
    bool intOr(int c, qint64 def, qint64& out) const {
        if (kind(c) != SQLITE_NULL) return strictInt(c, out);
        out = def;
        return true;
    }
    bool optInt(int c, std::optional<qint64>& out) const {
        qint64 v = 0;
        if (kind(c) == SQLITE_NULL) {
            out.reset();
            return true;
        }
        if (!strictInt(c, v)) return false;
        out = v;
        return true;
    }
    // A text cell's bytes (call before size()).
    const char* data(int c) const { return reinterpret_cast<const char*>(sqlite3_value_text(_cell[c])); }
    int size(int c) const { return sqlite3_value_bytes(_cell[c]); }

private:
    int _count;
    sqlite3_value* _cell[kStatCells];
};

// One row of kStatSelect as readBill reads those cells; false for a row it
// leaves to the full road. The bill may be one read before: every field
// read here is set anew.
bool readStatBill(sqlite3_stmt* st, Bill& b, RowMemory& memory) {
    const StatCells row(st);
    if (row.count() < kStatFirstUnread) return false;
    for (int c = kStatFirstUnread; c < row.count(); ++c) {
        const int kind = row.kind(c);
        if (kind != SQLITE_NULL && kind != SQLITE_INTEGER) return false;
    }
    const int money = row.kind(kStatMoney);
    if (row.kind(kStatUser) != SQLITE_TEXT || (money != SQLITE_INTEGER && money != SQLITE_FLOAT)) return false;
    b.userid = memory.user.get(row.data(kStatUser), row.size(kStatUser), decodeText);
    b.money = row.real(kStatMoney);
    if (!row.strictInt(kStatId, b.id) || !row.intOr(kStatBook, -1, b.bookId) ||
        !row.strictInt(kStatType, b.type) || !row.strictInt(kStatStatus, b.status) ||
        !row.optInt(kStatCate, b.cateid) || !row.strictInt(kStatTime, b.time)) {
        return false;
    }
    switch (row.kind(kStatUserName)) {
    case SQLITE_NULL: b.userName.reset(); break;
    case SQLITE_TEXT:
        b.userName = memory.userName.get(row.data(kStatUserName), row.size(kStatUserName), decodeText);
        break;
    default: return false;
    }
    switch (row.kind(kStatExtra)) {
    case SQLITE_NULL: b.extra.reset(); break;
    case SQLITE_TEXT: b.extra = memory.extra.get(row.data(kStatExtra), row.size(kStatExtra), parseExtra); break;
    default: return false;
    }
    switch (row.kind(kStatImages)) {
    case SQLITE_NULL: b.images = QStringList(); break;
    case SQLITE_TEXT: b.images = memory.images.get(row.data(kStatImages), row.size(kStatImages), parseImages); break;
    default: return false;
    }
    return true;
}

}  // namespace billrows

}  // namespace

bool BillDao::beforeUpdate(const Json& stored, Json& columns) const {
    const qint64 storedStatus = intOr(stored, "status", Bill::STATUS_SYNCED);
    const qint64 newStatus = intOr(columns, "status", Bill::STATUS_SYNCED);
    if (newStatus == Bill::STATUS_SYNCED && storedStatus != Bill::STATUS_SYNCED) {
        qDebug() << "bill" << intOr(stored, "id", -1) << "has unsent changes; server copy not applied";
        return false;
    }
    return true;
}

bool BillDao::saveAll(const QList<Bill>& bills, SaveReport* report) const {
    QList<Category> categories;
    QSet<qint64> seen;
    for (const auto& b : bills) {
        if (!b.category || !b.category->id || seen.contains(*b.category->id)) continue;
        seen.insert(*b.category->id);
        categories.append(*b.category);
    }
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    // New bills, the bulk of a save, are bound straight from their fields;
    // only stored ones take the generic road of rows with its read and merge.
    sqlite3* handle = sqlexec::sqliteHandle(*db);
    if (handle && billrows::boundColumnsMatchRowForm()) {
        std::vector<qsizetype> rest;
        if (!billrows::insertNewBills(handle, getTableName(), bills, rest)) return false;
        if (!rest.empty()) {
            QList<Bill> stored;
            stored.reserve(qsizetype(rest.size()));
            for (const qsizetype i : rest) stored.append(bills[i]);
            if (!BaseDao<Bill>::saveAll(stored, report)) return false;
        }
    } else if (!BaseDao<Bill>::saveAll(bills, report)) {
        return false;
    }
    if (!categories.isEmpty() && !CategoryDao().saveAll(categories)) return false;
    return tx.commit();
}

bool BillDao::saveEvery(const QList<Bill>& bills) const {
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    SaveReport report;
    if (!tx.ok() || !saveAll(bills, &report)) return false;
    if (!report.keptBack.empty()) {
        qWarning() << "bills with unsent changes kept back:" << report.keptBack.size() << "- nothing saved";
        return false;
    }
    return tx.commit();
}

QList<Bill> BillDao::_query(const QString& where, const QVariantList& args, bool loadCategory,
                            const std::vector<OrderByCol>& order, int limit) const {
    return _listBills(QStringList{where}, args, order, loadCategory, {}, limit);
}

QList<Bill> BillDao::_listBills(const QStringList& terms, const QVariantList& args,
                                const std::vector<OrderByCol>& order, bool loadCategory,
                                const std::function<bool(const Bill&)>& filter, int limit) const {
    QList<Bill> out;
    _appendBills(out, terms, args, order, loadCategory, filter, limit);
    return out;
}

qsizetype BillDao::_countBills(const QStringList& terms, const QVariantList& args) const {
    auto* db = _db();
    sqlite3* handle = db ? sqlexec::sqliteHandle(*db) : nullptr;
    if (!handle) return 0;
    const QByteArray sql = (QStringLiteral("SELECT count(*) FROM ") + sqlexec::quoteName(getTableName()) +
                            QStringLiteral(" WHERE") + *generateWhereAndSQL(terms, false))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    qsizetype n = 0;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK &&
        billrows::bindAll(st, args) && sqlite3_step(st) == SQLITE_ROW) {
        n = qsizetype(sqlite3_column_int64(st, 0));
    }
    sqlite3_finalize(st);
    return n;
}

qsizetype BillDao::_roomFor(const QStringList& terms, const QVariantList& args) const {
    // The deleted rows' term is left out: with it every row of the range is
    // read once for the count and once more for the list, without it the
    // index alone answers. The few deleted rows make the room a little large.
    QStringList kept;
    QVariantList keptArgs;
    qsizetype at = 0;
    for (const QString& term : terms) {
        const qsizetype n = term.count(QLatin1Char('?'));
        if (term != QLatin1String("status!=?")) {
            kept << term;
            keptArgs << args.mid(at, n);
        }
        at += n;
    }
    if (at != args.size()) return _countBills(terms, args);
    return _countBills(kept, keptArgs);
}

void BillDao::_appendBills(QList<Bill>& out, const QStringList& terms, const QVariantList& args,
                           const std::vector<OrderByCol>& order, bool loadCategory,
                           const std::function<bool(const Bill&)>& filter, int limit, bool countFirst) const {
    const qsizetype first = out.size();
    auto* db = _db();
    sqlite3* handle = db ? sqlexec::sqliteHandle(*db) : nullptr;
    if (handle) {
        // The statement listRows would run, read without building each row's
        // JSON first: most of a long list's cost otherwise. A bill is large:
        // the list grows once, to the count the index tells cheaply.
        if (limit == 0 && countFirst) reserveBills(out, _roomFor(terms, args));
        sqlite3_stmt* st = _prepareBills(handle, terms, args, order, limit);
        bool read = st != nullptr;
        if (read) {
            const billrows::Columns columns(st);
            billrows::RowMemory memory;
            read = columns.known;
            int rc = SQLITE_ROW;
            while (read && (rc = sqlite3_step(st)) == SQLITE_ROW) {
                // Read in its place in the list: a bill is large, and making
                // it aside and moving it in writes it twice.
                Bill& bill = out.emplaceBack();
                try {
                    read = billrows::readBill(st, columns, bill, memory);
                } catch (const std::exception&) {
                    read = false;  // the JSON road reports the row
                }
                if (!read || (filter && !filter(bill))) out.removeLast();
            }
            read = read && rc == SQLITE_DONE;
        }
        sqlite3_finalize(st);
        if (read) {
            if (loadCategory) _attachCategories(out, first);
            return;
        }
        out.resize(first);
    }
    if (const auto rows = listRows(terms, args, order, false, limit)) out.append(_listFromDB(*rows, loadCategory, filter));
}

sqlite3_stmt* BillDao::_prepareBills(sqlite3* handle, const QStringList& terms, const QVariantList& args,
                                    const std::vector<OrderByCol>& order, int limit, const char* select) const {
    QString sql = QLatin1String(select) + sqlexec::quoteName(getTableName()) + QStringLiteral(" WHERE") +
                  *generateWhereAndSQL(terms, false);
    if (const auto orderSql = _buildOrderSQL(order)) sql += QStringLiteral(" ORDER BY") + *orderSql;
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK ||
        !billrows::bindAll(st, args)) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

QList<Bill> BillDao::_listFromDB(const std::vector<Json>& rows, bool loadCategory,
                                 const std::function<bool(const Bill&)>& filter) const {
    QList<Bill> out;
    // Grown once: a bill is large, and each growth moves every bill so far.
    reserveBills(out, qsizetype(rows.size()));
    for (const auto& row : rows) {
        auto bill = parseFromDB(row);
        if (!bill || (filter && !filter(*bill))) continue;
        out.append(std::move(*bill));
    }
    if (loadCategory) _attachCategories(out);
    return out;
}

void BillDao::_rangeTerms(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                          const std::optional<QString>& memberId, QStringList& terms, QVariantList& args) {
    scopeToBook(terms, args, userId, bookId);
    terms << QStringLiteral("time>=?") << QStringLiteral("time<=?") << QStringLiteral("status!=?");
    args << start << end << Bill::STATUS_DELETED;
    if (memberId && bookId != DEFAULT_BOOK_ID) {
        terms << QStringLiteral("userid=?");
        args << *memberId;
    }
}

QList<Bill> BillDao::listByRange(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                                 const std::function<bool(const Bill&)>& filter, bool loadCategory,
                                 const std::optional<QString>& memberId, const std::vector<OrderByCol>& order) const {
    QStringList terms;
    QVariantList args;
    _rangeTerms(userId, bookId, start, end, memberId, terms, args);
    return _listBills(terms, args, order.empty() ? std::vector<OrderByCol>{kNewestFirst} : order, loadCategory,
                      filter);
}

QList<Bill> BillDao::listByTime(const QString& userId, const BookFilter& books, const DateFilter& date,
                                const std::optional<BookConfig>& config, const BillPredicate& filter,
                                bool loadCategory, const std::optional<QString>& memberId,
                                const std::vector<OrderByCol>& order) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    std::vector<std::pair<QStringList, QVariantList>> perBook;
    qsizetype total = 0;
    for (const Book& book : books.books) {
        QStringList terms;
        QVariantList args;
        _rangeTerms(userId, book.bookId, start, end, memberId, terms, args);
        if (books.books.size() > 1) total += _roomFor(terms, args);
        perBook.emplace_back(std::move(terms), std::move(args));
    }
    // Each book keeps its own order; the lists are not merged by time. They
    // are read into one list grown once: a bill is large.
    QList<Bill> out;
    reserveBills(out, total);
    // With several books the room is made above; one book counts its own.
    const bool countEach = books.books.size() <= 1;
    for (const auto& [terms, args] : perBook) {
        _appendBills(out, terms, args, order.empty() ? std::vector<OrderByCol>{kNewestFirst} : order, loadCategory,
                     filter, 0, countEach);
    }
    return out;
}

QList<Bill> BillDao::listForStat(const QString& userId, const BookFilter& books, const DateFilter& date,
                                 const std::optional<BookConfig>& config, const BillPredicate& filter) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    // The list grows once, to the rows of the range whatever their status:
    // the index alone tells that number, while leaving out the deleted ones
    // would read every row twice.
    qsizetype rows = 0;
    for (const Book& book : books.books) {
        QStringList terms;
        QVariantList args;
        scopeToBook(terms, args, userId, book.bookId);
        terms << QStringLiteral("time>=?") << QStringLiteral("time<=?");
        args << start << end;
        rows += _countBills(terms, args);
    }
    QList<Bill> out;
    reserveBills(out, rows);
    for (const Book& book : books.books) {
        QStringList terms;
        QVariantList args;
        _rangeTerms(userId, book.bookId, start, end, std::nullopt, terms, args);
        if (!_appendStatBills(out, terms, args, filter)) {
            _appendBills(out, terms, args, {kNewestFirst}, false, filter);
        }
    }
    _attachCategories(out);
    return out;
}

sqlite3_stmt* BillDao::_prepareStatRows(const QStringList& terms, const QVariantList& args) const {
    auto* db = _db();
    sqlite3* handle = db ? sqlexec::sqliteHandle(*db) : nullptr;
    if (!handle) return nullptr;
    const char* select = _hasOddCells(handle) ? billrows::kStatSelectWithKinds : billrows::kStatSelect;
    return _prepareBills(handle, terms, args, {kNewestFirst}, 0, select);
}

bool BillDao::_hasOddCells(sqlite3* handle) const {
    // Through the partial index only: without it (an older file whose index
    // could not be made) the answer would cost a pass over the table, and
    // the careful reading is taken instead.
    const QByteArray sql = "SELECT EXISTS (SELECT 1 FROM " + sqlexec::quoteName(getTableName()).toUtf8() +
                           " INDEXED BY " + schemasteps::kOddBillCellsIndex + " WHERE " +
                           schemasteps::kOddBillCells + ")";
    sqlite3_stmt* st = nullptr;
    bool odd = true;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        odd = sqlite3_column_int(st, 0) != 0;
    }
    sqlite3_finalize(st);
    return odd;
}

bool BillDao::_appendStatBills(QList<Bill>& out, const QStringList& terms, const QVariantList& args,
                               const BillPredicate& filter) const {
    const qsizetype first = out.size();
    sqlite3_stmt* st = _prepareStatRows(terms, args);
    bool read = st != nullptr;
    billrows::RowMemory memory;
    int rc = SQLITE_ROW;
    while (read && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Read in place: a bill is large, and moving each one in costs as
        // much as reading it.
        Bill& bill = out.emplaceBack();
        try {
            read = billrows::readStatBill(st, bill, memory);
        } catch (const std::exception&) {
            read = false;  // the full road reports the row
        }
        if (read && filter && !filter(bill)) out.removeLast();
    }
    read = read && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    if (!read) out.resize(first);
    return read;
}

bool BillDao::_keptIds(const QStringList& terms, const QVariantList& args, const BillPredicate& rule,
                       QVariantList& ids) const {
    const qsizetype first = ids.size();
    auto* db = _db();
    sqlite3* handle = db ? sqlexec::sqliteHandle(*db) : nullptr;
    sqlite3_stmt* st =
        handle ? _prepareBills(handle, terms, args, {kNewestFirst}, 0, "SELECT id, type, money, extra FROM ") : nullptr;
    bool read = st != nullptr;
    // One record, its four fields read anew from each row as readBill reads
    // them; a cell of another kind leaves the rows to the whole reading.
    Bill bill;
    billrows::RecentTexts<std::optional<BillExtra>> extras;
    int rc = SQLITE_ROW;
    while (read && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int money = sqlite3_column_type(st, 2);
        read = (money == SQLITE_INTEGER || money == SQLITE_FLOAT) && billrows::strictInt(st, 0, bill.id) &&
               billrows::strictInt(st, 1, bill.type);
        try {
            read = read && billrows::memoCell(st, 3, extras, billrows::parseExtra, bill.extra);
        } catch (const std::exception&) {
            read = false;  // the whole reading reports the row
        }
        bill.money = sqlite3_column_double(st, 2);
        if (read && (!rule || rule(bill))) ids << bill.id;
    }
    read = read && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    if (!read) ids.resize(first);
    return read;
}

namespace {

// One book's rows for the statistics' cursor: its statement and its current
// bill, read into the same record row after row.
struct StatReading {
    sqlite3_stmt* st = nullptr;
    Bill bill;
    billrows::RowMemory memory;
    bool has = false;

    ~StatReading() { sqlite3_finalize(st); }

    // To the next row the filter keeps (has is false at the end); false for
    // a row the narrow reading leaves to the full road, or a failed step.
    bool next(const BillDao::BillPredicate& filter) {
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) {
                has = false;
                return true;
            }
            if (rc != SQLITE_ROW) return false;
            bool read = false;
            try {
                read = billrows::readStatBill(st, bill, memory);
            } catch (const std::exception&) {
                read = false;
            }
            if (!read) return false;
            if (!filter || filter(bill)) {
                has = true;
                return true;
            }
        }
    }
};

struct StatCursorState {
    std::vector<std::unique_ptr<StatReading>> readings;
    BillDao::BillPredicate filter;
};

}  // namespace

BillDao::StatBillCursor::~StatBillCursor() = default;

BillDao::StatBillCursor::Step BillDao::StatBillCursor::read(qint64 count,
                                                            const std::function<void(const Bill&)>& take) {
    auto& state = *static_cast<StatCursorState*>(_state.get());
    // Newest first across the books; of bills of the same second the one of
    // the earlier book first, as a stable sort of the books' lists one after
    // another orders them.
    for (qint64 i = 0; i < count; ++i) {
        StatReading* newest = nullptr;
        for (const auto& r : state.readings) {
            if (r->has && (!newest || r->bill.time > newest->bill.time)) newest = r.get();
        }
        if (!newest) return Step::Done;
        take(newest->bill);
        if (!newest->next(state.filter)) {
            state.readings.clear();
            return Step::Failed;
        }
    }
    for (const auto& r : state.readings) {
        if (r->has) return Step::More;
    }
    return Step::Done;
}

std::unique_ptr<BillDao::StatBillCursor> BillDao::openStatBills(const QString& userId, const BookFilter& books,
                                                                const DateFilter& date,
                                                                const std::optional<BookConfig>& config,
                                                                const BillPredicate& filter) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    auto state = std::make_shared<StatCursorState>();
    state->filter = filter;
    for (const Book& book : books.books) {
        QStringList terms;
        QVariantList args;
        _rangeTerms(userId, book.bookId, start, end, std::nullopt, terms, args);
        auto reading = std::make_unique<StatReading>();
        reading->st = _prepareStatRows(terms, args);
        if (!reading->st || !reading->next(filter)) return nullptr;
        state->readings.push_back(std::move(reading));
    }
    return std::unique_ptr<StatBillCursor>(new StatBillCursor(std::move(state)));
}

bool BillDao::forEachStatBill(const QString& userId, const BookFilter& books, const DateFilter& date,
                              const std::optional<BookConfig>& config, const BillPredicate& filter,
                              const std::function<void(const Bill&)>& take) const {
    const auto cursor = openStatBills(userId, books, date, config, filter);
    if (!cursor) return false;
    for (;;) {
        switch (cursor->read(std::numeric_limits<qint64>::max(), take)) {
        case StatBillCursor::Step::More: break;
        case StatBillCursor::Step::Done: return true;
        case StatBillCursor::Step::Failed: return false;
        }
    }
}

namespace {
// How many ids one statement names: a few hundred bound values keep under
// any build's limit, and one statement finds or changes them all instead of
// one statement per id.
constexpr size_t kIdsPerStatement = 500;

QString idsIn(qsizetype n) { return QStringLiteral("id IN (") + marks(n) + QLatin1Char(')'); }

namespace categoryrows {

enum Column { cId, cName, cType, cSort, cIcon, cUserid, cParentid, cLevel, cEditable, cBookid, kColumns };
constexpr std::array<const char*, kColumns> kNames{"id",       "name",  "type",     "sort",  "icon",
                                                   "userid",   "parentid", "level", "editable", "bookid"};

// One category row as Category::fromJson reads the row's JSON (the two must
// change together): every column is in that JSON, so a null parent or level
// stays null. False for a cell that road reads otherwise (a text book id,
// a blob), left to it.
bool read(sqlite3_stmt* st, const std::array<int, kColumns>& at, Category& c) {
    qint64 book = -1;
    if (!rowcells::intOr(st, at[cBookid], -1, book) || !rowcells::optInt(st, at[cId], c.id) ||
        !rowcells::optText(st, at[cName], c.name) || !rowcells::optText(st, at[cIcon], c.icon) ||
        !rowcells::optText(st, at[cUserid], c.userid) || !rowcells::strictInt(st, at[cType], c.type) ||
        !rowcells::optInt(st, at[cSort], c.sort) || !rowcells::optInt(st, at[cParentid], c.parentid) ||
        !rowcells::optInt(st, at[cLevel], c.level)) {
        return false;
    }
    qint64 editable = 1;
    if (!rowcells::intOr(st, at[cEditable], 1, editable)) return false;
    c.editable = editable;
    c.bookId = book;
    return true;
}

// The categories of the terms' rows into `found` (the first row of an id);
// false, with `found` as it was, when a row is left to the JSON road or the
// read fails.
bool readInto(sqlite3* handle, const QStringList& terms, const QVariantList& args, QHash<qint64, Category>& found) {
    const QByteArray sql =
        (QStringLiteral("SELECT * FROM category WHERE ") + terms.join(QStringLiteral(" AND "))).toUtf8();
    sqlite3_stmt* st = nullptr;
    std::array<int, kColumns> at{};
    bool ok = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK &&
              billrows::bindAll(st, args) && rowcells::positions(st, kNames, at);
    QHash<qint64, Category> read;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        Category c;
        ok = categoryrows::read(st, at, c);
        const qint64 id = c.id.value_or(0);
        if (ok && !read.contains(id)) read.insert(id, std::move(c));
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    if (ok) found.insert(read);
    return ok;
}

}  // namespace categoryrows
}  // namespace

void BillDao::_attachCategories(QList<Bill>& bills, qsizetype first) const {
    QList<qint64> ids;
    QSet<qint64> seen;
    for (qsizetype i = first; i < bills.size(); ++i) {
        const auto& id = bills[i].cateid;
        if (id && !seen.contains(*id)) {
            seen.insert(*id);
            ids.append(*id);
        }
    }
    // All of them in a few reads rather than one read per id. An id without
    // a row, a row that is no category, or a read that fails attaches none.
    QHash<qint64, Category> found;
    const CategoryDao categories;
    auto* db = _db();
    sqlite3* handle = db ? sqlexec::sqliteHandle(*db) : nullptr;
    for (qsizetype at = 0; at < ids.size(); at += qsizetype(kIdsPerStatement)) {
        const QList<qint64> part = ids.mid(at, qsizetype(kIdsPerStatement));
        QVariantList args;
        for (const qint64 id : part) args << id;
        const QStringList terms{idsIn(part.size())};
        // Straight from the cells; the rows' JSON road for a part that holds
        // a cell of another kind.
        if (handle && categoryrows::readInto(handle, terms, args, found)) continue;
        const auto rows = categories.listRows(terms, args, {}, false);
        if (!rows) break;
        for (const Json& row : *rows) {
            const qint64 id = intOr(row, "id", 0);
            if (found.contains(id)) continue;
            if (auto category = categories.parseFromDB(row)) found.insert(id, std::move(*category));
        }
    }
    for (qsizetype i = first; i < bills.size(); ++i) {
        Bill& bill = bills[i];
        if (!bill.cateid) continue;
        const auto it = found.constFind(*bill.cateid);
        bill.category = it != found.constEnd() ? std::optional<Category>(*it) : std::nullopt;
    }
}

QList<Bill> BillDao::listKept(const QString& userId, const BookFilter& books, const DateFilter& date,
                              const std::optional<BookConfig>& config, const BillPredicate& rule,
                              std::optional<qint64> type) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    // Rows of the same second in the order the period's statement reads them.
    const std::vector<OrderByCol> byIds{kNewestFirst, {QStringLiteral("id"), false}};
    QList<Bill> out;
    for (const Book& book : books.books) {
        QStringList terms;
        QVariantList args;
        _rangeTerms(userId, book.bookId, start, end, std::nullopt, terms, args);
        if (type) {
            kindTerms(terms, args, *type);
            _appendBills(out, terms, args, {kNewestFirst}, false, rule, 0, false);
            continue;
        }
        QVariantList ids;
        if (!_keptIds(terms, args, rule, ids)) {
            _appendBills(out, terms, args, {kNewestFirst}, false, rule);
            continue;
        }
        for (qsizetype at = 0; at < ids.size(); at += qsizetype(kIdsPerStatement)) {
            const QVariantList part = ids.mid(at, qsizetype(kIdsPerStatement));
            _appendBills(out, {idsIn(part.size())}, part, byIds, false, rule, 0, false);
        }
    }
    _attachCategories(out);
    return out;
}

QList<Bill> BillDao::listByDay(const QString& userId, const DateFilter& date, const BookFilter& books,
                               bool loadCategory) const {
    return listByTime(userId, books, date, std::nullopt, {}, loadCategory);
}

QList<Bill> BillDao::listByMonth(const QString& userId, const Book& book, const DateFilter& date,
                                 bool loadCategory) const {
    return listByTime(userId, BookFilter(book), date, book.config, {}, loadCategory);
}

QList<Bill> BillDao::listByMember(const QString& userId, const QString& memberId, const DateFilter& date,
                                  const BookFilter& books) const {
    return listByTime(userId, books, date, std::nullopt, {}, true, memberId);
}

QList<Bill> BillDao::_listByCategory(const QString& userId, qint64 bookId, qint64 cateId, qint64 start,
                                     qint64 end) const {
    // The default book is the user's: the category's bills of every book.
    const bool own = bookId == DEFAULT_BOOK_ID;
    const QStringList terms{own ? QStringLiteral("userid=?") : QStringLiteral("bookid=?"), QStringLiteral("cateid=?"),
                            QStringLiteral("time>=?"), QStringLiteral("time<=?"), QStringLiteral("status!=?")};
    const QVariantList args{own ? QVariant(userId) : QVariant(bookId), cateId, start, end, Bill::STATUS_DELETED};
    return _listBills(terms, args, {kNewestFirst}, true);
}

QList<Bill> BillDao::listByCategory(const QString& userId, qint64 bookId, qint64 cateId, const DateFilter& date,
                                    const std::optional<BookConfig>& config, bool withChildren) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    auto out = _listByCategory(userId, bookId, cateId, start, end);
    if (withChildren) {
        for (const qint64 child : CategoryDao().getSubListIds(userId, cateId)) {
            out.append(_listByCategory(userId, bookId, child, start, end));
        }
    }
    return out;
}

QList<Bill> BillDao::listByAsset(const QString& userId, qint64 assetId) const {
    // "No account" (-1) is in the source and target of nearly every bill:
    // those are not in their indexes, and that list reads them all.
    if (assetId == -1) {
        return _query(QStringLiteral("userid=? AND (assetid=? OR fromid=? OR targetid=?)  AND status!=?"),
                      {userId, assetId, assetId, assetId, Bill::STATUS_DELETED}, true);
    }
    // The ids through the three indexes, then their rows: SQLite reads the
    // "or" of the three columns through them only when each is a statement
    // of its own.
    const QString ids = QStringLiteral(
                            "id IN (SELECT id FROM user_bill WHERE userid=? AND assetid=? UNION ALL "
                            "SELECT id FROM user_bill WHERE userid=? AND fromid=? AND %1 UNION ALL "
                            "SELECT id FROM user_bill WHERE userid=? AND targetid=? AND %2)")
                            .arg(QLatin1String(schemasteps::kHasSource), QLatin1String(schemasteps::kHasTarget));
    // Grown as the rows come: counting them first would cost a statement as
    // long as reading the few of a debt record.
    QList<Bill> out;
    _appendBills(out, {ids, QStringLiteral("status!=?")},
                 {userId, assetId, userId, assetId, userId, assetId, Bill::STATUS_DELETED}, {kNewestFirst}, true, {},
                 0, false);
    return out;
}

QList<Bill> BillDao::listByPackId(const QString& userId, qint64 packId) const {
    QStringList terms{QStringLiteral("userid=?"), QStringLiteral("packid=?"), QStringLiteral("status!=?")};
    // A plan's or batch's bills through the index of those; no pack (-1 or
    // 0) is the bulk of the ledger.
    if (packId > 0) terms << QLatin1String(schemasteps::kInPack);
    // A plan's few bills: grown as they come rather than counted first.
    QList<Bill> out;
    _appendBills(out, terms, {userId, packId, Bill::STATUS_DELETED}, {kNewestFirst}, true, {}, 0, packId <= 0);
    return out;
}

namespace {
// The condition of the partial index of unsent bills, written out: SQLite
// uses a partial index only for a query that repeats its condition, and a
// bound value is not known when the statement is planned.
const QString kUnsentTerm = QStringLiteral("userid=? AND status!=%1").arg(Bill::STATUS_SYNCED);
}  // namespace

QList<Bill> BillDao::listUnSync(const QString& userId) const { return _query(kUnsentTerm, {userId}, false); }

QList<Bill> BillDao::listUnSyncSlice(const QString& userId, const std::optional<Bill>& after, int limit) const {
    const std::vector<OrderByCol> order{{QStringLiteral("status")}, {QStringLiteral("id")}};
    if (!after) return _query(kUnsentTerm, {userId}, false, order, limit);
    // The index of unsent bills is ordered so: the slice is one range of it.
    return _listBills({kUnsentTerm, QStringLiteral("(status, id) > (?, ?)")}, {userId, after->status, after->id},
                      order, false, {}, limit);
}

bool BillDao::hasUnSync(const QString& userId) const {
    const auto rows = listRows(QStringList{kUnsentTerm}, {userId}, {}, false, 1);
    return rows && !rows->empty();
}

int BillDao::countUnSync(const QString& userId, qint64 bookId) const {
    return int(_countBills(QStringList{kUnsentTerm, QStringLiteral("bookid=?")}, {userId, bookId}));
}

int BillDao::countUnSync(const QString& userId) const { return int(_countBills({kUnsentTerm}, {userId})); }

qsizetype BillDao::countUnSyncWithStatus(const QString& userId, qint64 status) const {
    return _countBills({kUnsentTerm, QStringLiteral("status=?")}, {userId, status});
}

QList<qint64> BillDao::unsentCategoryIds(const QString& userId) const {
    QList<qint64> ids;
    auto* db = _db();
    if (!db) return ids;
    const auto rows = sqlexec::select(
        *db, QStringLiteral("SELECT DISTINCT cateid FROM user_bill WHERE ") + kUnsentTerm +
                 QStringLiteral(" AND status=? AND cateid IS NOT NULL"),
        {userId, Bill::STATUS_CHANGED});
    if (!rows) return ids;
    for (const Json& row : *rows)
        if (const qint64 id = intOr(row, "cateid", 0); id != 0) ids << id;
    return ids;
}

QSet<qint64> BillDao::unsentAccountIds(const QString& userId) const {
    QSet<qint64> ids;
    auto* db = _db();
    if (!db) return ids;
    const auto rows = sqlexec::select(
        *db, QStringLiteral("SELECT DISTINCT assetid, fromid, targetid FROM user_bill WHERE ") + kUnsentTerm, {userId});
    if (!rows) return ids;
    for (const Json& row : *rows) {
        for (const char* column : {"assetid", "fromid", "targetid"})
            if (const qint64 id = intOr(row, column, -1); id > 0) ids.insert(id);
    }
    return ids;
}

QSet<qint64> BillDao::unsentAmong(const QString& userId, const QList<qint64>& billIds) const {
    QSet<qint64> unsent;
    auto* db = _db();
    if (!db) return unsent;
    for (qsizetype at = 0; at < billIds.size(); at += qsizetype(kIdsPerStatement)) {
        const QList<qint64> part = billIds.mid(at, qsizetype(kIdsPerStatement));
        QVariantList args{userId};
        for (const qint64 id : part) args << id;
        const auto rows = sqlexec::select(*db, QStringLiteral("SELECT id FROM user_bill WHERE ") + kUnsentTerm +
                                                   QStringLiteral(" AND ") + idsIn(part.size()),
                                          args);
        // Unread, they count as unsent: forgetting an unsent one would let a
        // list write a balance that lacks it.
        if (!rows) {
            for (const qint64 id : part) unsent.insert(id);
            continue;
        }
        for (const Json& row : *rows) unsent.insert(intOr(row, "id", 0));
    }
    return unsent;
}

namespace {
// The bills a signed-out user recorded and did not delete.
const QStringList kSignedOutTerms{kUnsentTerm, QStringLiteral("status=?")};
const QVariantList kSignedOutArgs{QString(""), Bill::STATUS_CHANGED};
}  // namespace

int BillDao::countSignedOutBills() const { return int(_countBills(kSignedOutTerms, kSignedOutArgs)); }

QHash<qint64, Json> BillDao::listSignedOutBills() const {
    QHash<qint64, Json> rows;
    for (const Bill& b : _listBills(kSignedOutTerms, kSignedOutArgs, {}, false)) rows.insert(b.id, b.toDbJson());
    return rows;
}

std::optional<int> BillDao::adoptSignedOutBills(const QString& userId, const QHash<qint64, Json>& counted) const {
    auto* db = _writeDb();
    if (!db || userId.isEmpty()) return std::nullopt;
    DbTransaction tx(*db);
    if (!tx.ok()) return std::nullopt;
    int adopted = 0;
    for (auto it = counted.cbegin(); it != counted.cend(); ++it) {
        // A row of no account that is still what the user was asked about.
        const auto stored = findById(Json(it.key()));
        if (!stored || !stored->userid.isEmpty() || stored->status != Bill::STATUS_CHANGED ||
            stored->toDbJson() != it.value())
            continue;
        const auto changed =
            sqlexec::exec(*db, QStringLiteral("UPDATE user_bill SET userid=? WHERE id=?"), {userId, it.key()});
        if (!changed) return std::nullopt;
        adopted += *changed;
    }
    if (!tx.commit()) return std::nullopt;
    return adopted;
}

bool BillDao::hasBills(const QString& userId, qint64 bookId) const {
    QStringList terms;
    QVariantList args;
    scopeToBook(terms, args, userId, bookId);
    terms << QStringLiteral("status!=?");
    args << Bill::STATUS_DELETED;
    const auto rows = listRows(terms, args, {}, false, 1);
    return rows && !rows->empty();
}

QList<Bill> BillDao::loadBaoxiao(const QString& userId, qint64 bookId, bool reimbursed) const {
    // The user's own bills and those recorded signed out, a statement each:
    // each reads only its reimbursable bills, newest first, from the index of
    // kinds. One statement for both users would read them in two runs of
    // that index and sort them, and SQLite then prefers to read every bill of
    // the book in time order instead.
    const BillPredicate keep = [reimbursed](const Bill& b) {
        return b.type == Bill::TYPE_BAOXIAO && b.hasBaoxiaoed() == reimbursed;
    };
    QList<Bill> list;
    for (const QString& user : userAndSignedOut(userId)) {
        const qsizetype first = list.size();
        QStringList terms{QStringLiteral("userid=?"), QStringLiteral("bookid=?")};
        QVariantList args{user, bookId};
        kindTerms(terms, args, Bill::TYPE_BAOXIAO);
        terms << QStringLiteral("status=?");
        args << Bill::STATUS_SYNCED;
        _appendBills(list, terms, args, {kNewestFirst}, false, keep, 0, false);
        std::inplace_merge(list.begin(), list.begin() + first, list.end(), newerBill);
    }
    _attachCategories(list);
    return list;
}

std::optional<Bill> BillDao::findById(const Json& id, bool withCategory) const {
    std::optional<Bill> bill;
    if (id.is_number_integer()) {
        // Read straight from the row, as the lists read theirs.
        QList<Bill> found = _listBills({QStringLiteral("id=?")}, {qint64(id.get<std::int64_t>())}, {}, false, {}, 1);
        if (!found.isEmpty()) bill = std::move(found.first());
    } else {
        bill = BaseDao<Bill>::findById(id);
    }
    if (bill && withCategory && bill->cateid.value_or(0) > 0) bill->category = CategoryDao().findById(*bill->cateid);
    return bill;
}

std::optional<Bill> BillDao::findLive(qint64 id, bool withCategory) const {
    auto bill = findById(Json(static_cast<std::int64_t>(id)), withCategory);
    if (bill && bill->status == Bill::STATUS_DELETED) return std::nullopt;
    return bill;
}

qint64 BillDao::findLastBillByCategory(const QString& userId, const Category& category) const {
    // The user's latest and the latest recorded signed out, a statement
    // each, read backwards through the index of the user's categories: the
    // category's bills only, where the book's index would read every bill
    // of the book for a category seldom or never used. The book is checked
    // on those rows ("+" keeps SQLite from choosing the book's index).
    const qint64 now = Clock::nowMs() / 1000;
    std::optional<Bill> latest;
    for (const QString& user : userAndSignedOut(userId)) {
        const auto list = _query(QStringLiteral("userid=? AND +bookid=? AND cateid=? AND status=? AND time<=?"),
                                 {user, category.bookId.value_or(DEFAULT_BOOK_ID), category.id.value_or(-1),
                                  Bill::STATUS_SYNCED, now},
                                 false, {kNewestFirst}, 1);
        if (!list.isEmpty() && (!latest || newerBill(list.first(), *latest))) latest = list.first();
    }
    return latest ? latest->assetid : -1;
}

std::optional<Bill> BillDao::findLastBillOfDay(const QString& userId, qint64 bookId, qint64 dayStart) const {
    const auto list =
        _query(QStringLiteral("(userid=? or userid='' ) AND bookid=? AND time>=? AND time<? AND status==?"),
               {userId, bookId, dayStart, dayStart + 86400, Bill::STATUS_SYNCED}, false, {kNewestFirst}, 1);
    if (list.isEmpty()) return std::nullopt;
    return list.first();
}

std::optional<Bill> BillDao::findLastBillOfDay(const QString& userId, qint64 dayStart) const {
    return findLastBillOfDay(userId, BookManager::bookManager().getCurrentBookId(), dayStart);
}

QList<qint64> BillDao::_searchCategoryIds(const QString& userId, qint64 bookId, const QString& pattern) const {
    QStringList terms;
    QVariantList args;
    scopeToBook(terms, args, userId, bookId);
    terms << QStringLiteral("name LIKE ? ESCAPE '/'");
    args << pattern;
    QList<qint64> ids;
    if (const auto rows = CategoryDao().listRows(terms, args, {}, false)) {
        for (const auto& row : *rows) {
            if (const qint64 id = intOr(row, "id", -1); id != -1) ids << id;
        }
    }
    return ids;
}

QList<Bill> BillDao::search(const QString& userId, const QString& text, const DateFilter& date,
                            const MoneyFilter* money, const TypesFilter* types, const BookFilter* books) const {
    if (text.isEmpty()) return {};
    const QString pattern = containsPattern(text);
    // Only the first chosen book is searched; no choice is the default book.
    const qint64 bookId = books && !books->books.empty() ? books->books.front().bookId : DEFAULT_BOOK_ID;
    const auto cateIds = _searchCategoryIds(userId, bookId, pattern);

    QStringList terms;
    QVariantList args;
    scopeToBook(terms, args, userId, bookId);
    if (!date.isAll()) {
        terms << QStringLiteral("time>=?") << QStringLiteral("time<=?");
        args << date.getStartDayInSec() << date.getEndDayInSec();
    }
    terms << QStringLiteral("status!=?");
    args << Bill::STATUS_DELETED;
    if (types && types->single && !types->isAll() && !types->types.empty()) {
        terms << QStringLiteral("type=?");
        args << *types->types.begin();
    }
    if (money && money->max >= 0 && money->max >= money->min) {
        terms << QStringLiteral("money>=?") << QStringLiteral("money<=?");
        args << money->min << money->max;
    }
    QStringList match{QStringLiteral("remark LIKE ? ESCAPE '/'")};
    args << pattern;
    // The text read as an amount also finds bills of exactly that amount.
    if (const double amount = VLMoneyFormatter::string2Double(text, -1); amount > 0) {
        match << QStringLiteral("money=?");
        args << amount;
    }
    if (!cateIds.isEmpty()) {
        match << QStringLiteral("cateid IN (%1)").arg(marks(cateIds.size()));
        for (const qint64 id : cateIds) args << id;
    }
    terms << QLatin1Char('(') + match.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    // The list grows as the matches come: counting them first would read
    // every row of the period twice, since the remark is in no index.
    QList<Bill> out;
    _appendBills(out, terms, args, {kNewestFirst}, true, {}, 0, false);
    return out;
}

bool BillDao::_clearRangeIn(const QString& userId, qint64 bookId, qint64 start, qint64 end) const {
    const auto n = bookId == DEFAULT_BOOK_ID
                       ? deleteAll(QStringList{QStringLiteral("userid=? AND bookid=? AND STATUS=? AND time>=? AND time<=?")},
                                   {userId, DEFAULT_BOOK_ID, Bill::STATUS_SYNCED, start, end}, false)
                       : deleteAll(QStringList{QStringLiteral("bookid=? AND STATUS=? AND time>=? AND time<=?")},
                                   {bookId, Bill::STATUS_SYNCED, start, end}, false);
    return n.has_value();
}

bool BillDao::clearRange(const QString& userId, qint64 bookId, qint64 start, qint64 end) const {
    return _clearRangeIn(userId, bookId, start, end);
}

bool BillDao::saveRangeBillList(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                                const QList<Bill>& bills) const {
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok() || !_clearRangeIn(userId, bookId, start, end) || !saveAll(bills)) return false;
    return tx.commit();
}

bool BillDao::saveServerCopies(const QList<Bill>& bills) const {
    auto* db = _db();
    if (!db) return false;
    // The server's copies: a part lost to a power cut is stored again with
    // the next answer.
    DbTransaction tx(*db, DbTransaction::Durability::Replayable);
    if (!tx.ok()) return false;
    // Removed first, then inserted as they came: far cheaper than merging
    // each stored row, and a row with unsent changes is not removed, so
    // saveAll keeps it.
    for (qsizetype at = 0; at < bills.size(); at += qsizetype(kIdsPerStatement)) {
        const qsizetype n = std::min(qsizetype(kIdsPerStatement), bills.size() - at);
        QVariantList args{Bill::STATUS_SYNCED};
        for (qsizetype k = 0; k < n; ++k) args << bills[at + k].id;
        const QString sql = QStringLiteral("DELETE FROM user_bill WHERE status=? AND ") + idsIn(n);
        if (!sqlexec::exec(*db, sql, args)) return false;
    }
    return saveAll(bills) && tx.commit();
}

bool BillDao::removeRangeExcept(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                                const QSet<qint64>& keep) const {
    auto* db = _db();
    if (!db) return false;
    // Synchronised rows only: a removal lost to a power cut is made again by
    // the next answer.
    DbTransaction tx(*db, DbTransaction::Durability::Replayable);
    if (!tx.ok()) return false;
    QStringList terms;
    QVariantList args;
    scopeToBook(terms, args, userId, bookId);
    terms << QStringLiteral("status=?") << QStringLiteral("time>=?") << QStringLiteral("time<=?");
    args << Bill::STATUS_SYNCED << start << end;
    QVariantList gone;
    const bool read = _readRows(terms, args, {}, false,
                                [&](sqlite3_stmt* st) {
                                    if (sqlite3_column_type(st, 0) != SQLITE_INTEGER) return false;
                                    const qint64 id = sqlite3_column_int64(st, 0);
                                    if (!keep.contains(id)) gone << id;
                                    return true;
                                },
                                QStringLiteral("id"));
    if (!read) return false;
    for (qsizetype at = 0; at < gone.size(); at += qsizetype(kIdsPerStatement)) {
        const QVariantList part = gone.mid(at, qsizetype(kIdsPerStatement));
        if (!sqlexec::exec(*db, QStringLiteral("DELETE FROM user_bill WHERE ") + idsIn(part.size()), part))
            return false;
    }
    return tx.commit();
}

bool BillDao::clearMonthBillList(const QString& userId, qint64 bookId, const DateFilter& date,
                                  const std::optional<BookConfig>& config) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    return _clearRangeIn(userId, bookId, start, end);
}

bool BillDao::saveMonthBillList(const QList<Bill>& bills, const DateFilter& date,
                                const std::optional<BookConfig>& config) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    return saveRangeBillList(AccountManager::userId(), BookManager::bookManager().getCurrentBookId(), start, end,
                             bills);
}

bool BillDao::clear(const QString& userId, const DateFilter& date, const BookFilter& books,
                    const BookMemberFilter* members) const {
    const qint64 start = date.getStartDayInSec();
    const qint64 upper = date.getEndDayInSec() + 1;
    bool ok = true;
    for (const Book& book : books.books) {
        QStringList terms;
        QVariantList args;
        scopeToBook(terms, args, userId, book.bookId);
        terms << QStringLiteral("time>=?") << QStringLiteral("time<?") << QStringLiteral("status=?");
        args << start << upper << Bill::STATUS_SYNCED;
        if (members && !members->members.empty()) {
            terms << QStringLiteral("userid IN (%1)").arg(marks(qsizetype(members->members.size())));
            for (const auto& m : members->members) args << m.id;
        }
        if (!deleteAll(terms, args, false)) {
            qWarning() << "clear: the bills of book" << book.bookId << "could not be deleted";
            ok = false;
        }
    }
    return ok;
}

namespace {
// The acknowledgement's ids from `at`, at most `n` of them, as bound values.
QVariantList idArgs(const std::vector<Json>& ids, size_t at, size_t n) {
    QVariantList args;
    args.reserve(qsizetype(n));
    for (size_t k = 0; k < n; ++k) args << sqlexec::toVariant(ids[at + k]);
    return args;
}
}  // namespace

bool BillDao::_markSynced(QSqlDatabase& db, const std::vector<Json>& ids, const QHash<qint64, Bill>* sent) const {
    for (size_t at = 0; at < ids.size(); at += kIdsPerStatement) {
        const size_t n = std::min(kIdsPerStatement, ids.size() - at);
        const QVariantList named = idArgs(ids, at, n);
        QVariantList args{Bill::STATUS_SYNCED};
        if (!sent) {
            args << named;
        } else {
            // Only rows still exactly as they went out: a bill edited or
            // deleted again meanwhile keeps its status.
            QList<Bill> stored;
            _appendBills(stored, {idsIn(named.size())}, named, {}, false, {}, 0, false);
            for (const Bill& b : stored) {
                const auto it = sent->constFind(b.id);
                if (it != sent->constEnd() && b.toDbJson() == it->toDbJson()) args << b.id;
            }
            if (args.size() == 1) continue;
        }
        const QString sql = QStringLiteral("UPDATE user_bill SET status=? WHERE ") + idsIn(args.size() - 1);
        if (!sqlexec::exec(db, sql, args)) return false;
    }
    return true;
}

bool BillDao::_removeDeleted(QSqlDatabase& db, const std::vector<Json>& ids) const {
    for (size_t at = 0; at < ids.size(); at += kIdsPerStatement) {
        const size_t n = std::min(kIdsPerStatement, ids.size() - at);
        // A local edit not yet sent outlives the server's deletion: it goes
        // out with the next synchronisation.
        const QVariantList args = QVariantList{Bill::STATUS_CHANGED} + idArgs(ids, at, n);
        const QString sql = QStringLiteral("DELETE FROM user_bill WHERE status IS NOT ? AND ") + idsIn(qsizetype(n));
        if (!sqlexec::exec(db, sql, args)) return false;
    }
    return true;
}

bool BillDao::saveSyncResult(const std::optional<SyncDataSet>& set, const QHash<qint64, Bill>* sent) const {
    if (!set) return true;
    auto* db = _writeDb();
    if (!db) return false;
    // A part lost to a power cut leaves its bills unsent: they go out again,
    // and the server acknowledges them again.
    DbTransaction tx(*db, DbTransaction::Durability::Replayable);
    if (!tx.ok()) return false;
    for (const auto* ids : {&set->newIds, &set->updateIds}) {
        if (*ids && !_markSynced(*db, **ids, sent)) return false;
    }
    if (set->delIds && !_removeDeleted(*db, *set->delIds)) return false;
    return tx.commit();
}

bool BillDao::refreshBxList(const QString& userId, qint64 bookId, const QList<Bill>& bills, bool reimbursed,
                            const QSet<qint64>& keep, std::optional<qint64> after) const {
    auto* db = _db();
    if (!db) return false;
    // The server's copies: a replacement lost to a power cut is made again
    // by the next answer.
    DbTransaction tx(*db, DbTransaction::Durability::Replayable);
    if (!tx.ok()) return false;
    // Only the rows the answer covers are read: the user's synchronised
    // reimbursable bills of the book (later than `after`), from the index of
    // kinds.
    QStringList terms{QStringLiteral("userid=?"), QStringLiteral("bookid=?")};
    QVariantList args{userId, bookId};
    kindTerms(terms, args, Bill::TYPE_BAOXIAO);
    terms << QStringLiteral("status=?");
    args << Bill::STATUS_SYNCED;
    if (after) {
        terms << QStringLiteral("time>?");
        args << *after;
    }
    const auto stored = listAll(terms, args, {}, false);
    if (!stored) return false;
    QVariantList gone;
    for (const auto& b : *stored) {
        if (b.hasBaoxiaoed() == reimbursed && !keep.contains(b.id)) gone << b.id;
    }
    for (qsizetype at = 0; at < gone.size(); at += qsizetype(kIdsPerStatement)) {
        const QVariantList part = gone.mid(at, qsizetype(kIdsPerStatement));
        if (!sqlexec::exec(*db, QStringLiteral("DELETE FROM user_bill WHERE ") + idsIn(part.size()), part))
            return false;
    }
    if (!saveAll(bills)) return false;
    return tx.commit();
}

std::optional<int> BillDao::clearBook(const QString& userId, qint64 bookId, qint64 start, qint64 end) const {
    auto* db = _writeDb();
    if (!db) return std::nullopt;
    return clearBookIn(*db, userId, bookId, start, end);
}

std::optional<int> BillDao::clearBookIn(QSqlDatabase& db, const QString& userId, qint64 bookId, qint64 start,
                                        qint64 end) const {
    return deleteAllIn(db,
                       QStringList{QStringLiteral("userid=?"), QStringLiteral("bookid=?"), QStringLiteral("time>=?"),
                                   QStringLiteral("time<=?")},
                       {userId, bookId, start, end}, false);
}

QCoro::Task<bool> BillDao::clearBookBeside(QString userId, qint64 bookId, qint64 start, qint64 end,
                                           std::optional<UserLog> log) {
    DBProvider::LongWork work = [userId, bookId, start, end, log](QSqlDatabase& db) {
        return BillDao().clearBookIn(db, userId, bookId, start, end).has_value() &&
               (!log || UserLogDao().insertIn(db, *log));
    };
    // Started in a statement of its own (GCC 12, see DataSyncer::startSync).
    auto writing = DBProvider::db().writeBeside(std::move(work));
    co_return co_await std::move(writing);
}

bool BillDao::deleteImportList(const QString& userId, qint64 packId) const {
    if (packId <= 0) return true;
    return deleteAll(QStringList{QStringLiteral("userid=?"), QStringLiteral("packid=?"),
                                 QLatin1String(schemasteps::kInPack)},
                     {userId, packId}, false)
        .has_value();
}
