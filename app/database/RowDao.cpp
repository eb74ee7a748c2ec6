/*
 * Reads and writes the rows of one table as JSON objects of column name to value; a subclass
 * supplies the table and key names and may step in before a stored row is overwritten. Lists are
 * read on the raw SQLite handle, with Qt's driver as the fallback. List saves run _saveRowsIn
 * inside one transaction: new rows go in through Inserter, stored ones are updated after
 * beforeUpdate agrees. Methods ending in In work on the caller's connection and start no
 * transaction of their own. For the optional lists and counts, nothing means failure, while empty
 * or 0 means no match.
 */
#include "database/RowDao.h"

#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"

#include <QDebug>
#include <QSqlDriver>
#include <algorithm>
#include <deque>
#include <sqlite3.h>

using sqlexec::quoteName;

// What _columnInfo learns of one column. A save uses it to choose between inserting first and
// looking the row up first, and to decide whether a missing value can be tolerated.
struct RowDao::ColumnInfo {
    QString name;
    bool notNull = false;
    // A default value, or a row-id key that SQLite numbers itself.
    bool fillsItself = false;
    // The table's one primary-key column.
    bool soleKey = false;
};

// False for a key of several columns, for a getPKName() that is an ordinary column, and for empty
// info because the table could not be read. _saveRowsIn then looks each keyed row up before
// writing it.
bool RowDao::_keyIsPrimary(const std::vector<ColumnInfo>& info) const {
    const QString key = getPKName();
    return std::any_of(info.begin(), info.end(), [&key](const ColumnInfo& c) { return c.soleKey && c.name == key; });
}

// Called by _saveRowsIn with the stored row and the columns about to be written. An override may
// edit those columns, or return false to leave the stored row untouched and have its key reported
// in keptBack.
bool RowDao::beforeUpdate(const Json&, Json&) const { return true; }

QSqlDatabase* RowDao::_db() const {
    auto* db = DBProvider::db().database();
    if (!db) qWarning().noquote() << getTableName() << ": database unavailable:" << DBProvider::db().openError();
    return db;
}

// Null when the database is not open and also when it is open but not ready for writing, so
// callers need just the one check.
QSqlDatabase* RowDao::_writeDb() const {
    auto* db = _db();
    if (db && !DBProvider::db().readyToWrite()) return nullptr;
    return db;
}

// With whereEquals the entries are column names: {userid, assetid} gives " userid=? AND assetid=?
// ". Without it they are whole conditions bringing their own placeholders; no parentheses are
// added, so an entry with OR must stand alone or bring its own. Pass nullopt for the whole table:
// an empty list would leave a bare WHERE, which SQLite refuses.
std::optional<QString> RowDao::generateWhereAndSQL(const std::optional<QStringList>& wheres, bool whereEquals) {
    if (!wheres) return std::nullopt;
    QString sql;
    const QString tail = whereEquals ? QStringLiteral("=? ") : QStringLiteral(" ");
    for (qsizetype i = 0; i < wheres->size(); ++i) {
        sql += (i == 0 ? QStringLiteral(" ") : QStringLiteral("AND ")) + wheres->at(i) + tail;
    }
    return sql;
}

// Two terms give " sort ASC, id DESC", with the leading space the caller's ORDER BY relies on.
// Column texts go in as they are, unquoted.
std::optional<QString> RowDao::_buildOrderSQL(const std::vector<OrderByCol>& orderCols) {
    if (orderCols.empty()) return std::nullopt;
    QString sql;
    for (size_t i = 0; i < orderCols.size(); ++i) {
        sql += QLatin1Char(' ') + orderCols[i].toString();
        if (i + 1 < orderCols.size()) sql += QLatin1Char(',');
    }
    return sql;
}

// Gives nothing both when no row has the key and when the query fails; a caller that must tell
// them apart cannot use this.
std::optional<Json> RowDao::_findIn(QSqlDatabase& db, const Json& key) const {
    const auto rows = _selectIn(
        db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1").arg(quoteName(getTableName()), quoteName(getPKName())),
        {sqlexec::toVariant(key)});
    if (!rows || rows->empty()) return std::nullopt;
    return rows->front();
}

std::optional<Json> RowDao::findItemById(const Json& key) const {
    // In SQL "= NULL" matches no row, so a null key is answered without a query.
    if (key.is_null()) return std::nullopt;
    auto* db = _db();
    if (!db) return std::nullopt;
    return _findIn(*db, key);
}

// Reading on the caller's connection also sees rows that its open transaction has written but not
// committed; UserLogDao::insertIn needs this to find a free id.
std::optional<Json> RowDao::findItemIn(QSqlDatabase& db, const Json& key) const {
    if (key.is_null()) return std::nullopt;
    return _findIn(db, key);
}

// False also when the lookup itself failed, so it does not prove that the key is free.
bool RowDao::exist(const Json& key) const { return findItemById(key).has_value(); }

std::optional<std::vector<Json>> RowDao::listRows(const std::optional<QStringList>& wheres,
                                                  const QVariantList& whereArgs,
                                                  const std::vector<OrderByCol>& orderCols, bool whereEquals,
                                                  int limit) const {
    const auto order = _buildOrderSQL(orderCols);
    // Column names only: the values are the user's (ids, amounts, remarks).
    qDebug().noquote() << "====listAll  " + getTableName() << "where=" << (wheres ? wheres->join(", ") : "null")
                       << "orderSQL=" << order.value_or(QStringLiteral("null"));
    auto* db = _db();
    if (!db) return std::nullopt;
    return _selectIn(*db, _selectSql(wheres, orderCols, whereEquals, limit, QStringLiteral("*")), whereArgs);
}

// Builds the one SELECT shape that listRows and _readRows share. The WHERE and ORDER BY texts
// start with their own space, and a limit of 0 or less means no limit.
QString RowDao::_selectSql(const std::optional<QStringList>& wheres, const std::vector<OrderByCol>& orderCols,
                           bool whereEquals, int limit, const QString& columns) const {
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + quoteName(getTableName());
    if (const auto where = generateWhereAndSQL(wheres, whereEquals)) sql += QStringLiteral(" WHERE") + *where;
    if (const auto order = _buildOrderSQL(orderCols)) sql += QStringLiteral(" ORDER BY") + *order;
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    return sql;
}

// count(*) yields exactly one row, so the sink runs once. A failed read also gives 0, the same as
// no match.
qsizetype RowDao::_countRows(const std::optional<QStringList>& wheres, const QVariantList& whereArgs,
                             bool whereEquals) const {
    qsizetype n = 0;
    const bool read = _readRows(
        wheres, whereArgs, {}, whereEquals,
        [&n](sqlite3_stmt* st) {
            n = qsizetype(sqlite3_column_int64(st, 0));
            return true;
        },
        QStringLiteral("count(*)"));
    return read ? n : 0;
}

// Steps through the result and hands each row to the sink without building JSON. False when there
// is no handle, an argument cannot be bound here, the sink refuses a row or SQLite fails. The sink
// may have taken some rows by then, so on false its results must be dropped;
// InstallmentDao::listByUser then starts over with listAll.
bool RowDao::_readRows(const std::optional<QStringList>& wheres, const QVariantList& whereArgs,
                       const std::vector<OrderByCol>& orderCols, bool whereEquals,
                       const std::function<bool(sqlite3_stmt*)>& read, const QString& columns) const {
    auto* db = _db();
    sqlite3* handle = db ? sqlexec::sqliteHandle(*db) : nullptr;
    if (!handle) return false;
    const QByteArray sql = _selectSql(wheres, orderCols, whereEquals, 0, columns).toUtf8();
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK;
    for (qsizetype i = 0; ok && i < whereArgs.size(); ++i) {
        int rc = SQLITE_OK;
        // Two separate outcomes: the return value tells whether this kind of argument is handled
        // at all, rc whether SQLite accepted it.
        ok = sqlexec::bindLikeQt(st, int(i) + 1, whereArgs[i], rc) && rc == SQLITE_OK;
    }
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) ok = read(st);
    // An error while stepping ends the loop with ok still true, so just SQLITE_DONE proves that
    // the last row was reached.
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

// Without wheres the statement empties the whole table, which is what a full replacement through
// replaceRows asks for.
QString RowDao::_deleteSql(const std::optional<QStringList>& wheres, bool whereEquals) const {
    QString sql = QStringLiteral("DELETE FROM ") + quoteName(getTableName());
    if (const auto where = generateWhereAndSQL(wheres, whereEquals)) sql += QStringLiteral(" WHERE") + *where;
    return sql;
}

std::optional<int> RowDao::deleteAll(const std::optional<QStringList>& wheres, const QVariantList& whereArgs,
                                     bool whereEquals) const {
    auto* db = _writeDb();
    if (!db) return std::nullopt;
    return deleteAllIn(*db, wheres, whereArgs, whereEquals);
}

// Gives the number of rows deleted; 0 is a success that matched nothing.
std::optional<int> RowDao::deleteAllIn(QSqlDatabase& db, const std::optional<QStringList>& wheres,
                                       const QVariantList& whereArgs, bool whereEquals) const {
    return sqlexec::exec(db, _deleteSql(wheres, whereEquals), whereArgs);
}

namespace {


// Binds one JSON value as sqlexec::toVariant would: objects and arrays as
// their JSON text. Texts are bound without a copy; the value outlives the step.
int bindJson(sqlite3_stmt* st, int at, const Json& v) {
    switch (v.type()) {
    case Json::value_t::boolean:
        return sqlite3_bind_int64(st, at, v.get<bool>() ? 1 : 0);
    case Json::value_t::number_integer:
        return sqlite3_bind_int64(st, at, v.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return sqlite3_bind_int64(st, at, static_cast<sqlite3_int64>(v.get<std::uint64_t>()));
    case Json::value_t::number_float:
        return sqlite3_bind_double(st, at, v.get<double>());
    case Json::value_t::string: {
        const auto& text = v.get_ref<const std::string&>();
        return sqlite3_bind_text(st, at, text.data(), int(text.size()), SQLITE_STATIC);
    }
    case Json::value_t::object:
    case Json::value_t::array: {
        // This text is a local that dies on return, so SQLite must take its own copy
        // (SQLITE_TRANSIENT). The string case above can skip the copy because its text lives in
        // the caller's row.
        const std::string text = jsonutil::dump(v);
        return sqlite3_bind_text(st, at, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    default:
        return sqlite3_bind_null(st, at);
    }
}


// One cell as JSON with the kinds the Qt driver reports: integers, reals,
// text, null; blobs as their bytes.
Json cellJson(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return Json(static_cast<std::int64_t>(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return Json(sqlite3_column_double(st, c));
    case SQLITE_NULL:
        return Json();
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st, c));
        return Json(std::string(data ? data : "", size_t(sqlite3_column_bytes(st, c))));
    }
    default: {
        // The text is fetched before its length is asked for, so that sqlite3_column_bytes counts
        // the UTF-8 form just returned.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return Json(std::string(text ? text : "", size_t(sqlite3_column_bytes(st, c))));
    }
    }
}

// Reads every row of a query straight from the SQLite handle. Gives nothing
// with `handled` false when an argument is of a kind left to Qt.
std::optional<std::vector<Json>> selectOnHandle(sqlite3* handle, const QString& sql, const QVariantList& args,
                                                bool& handled) {
    // Stays true on an SQL failure, so that _selectIn reports the failure instead of running the
    // same query again through Qt.
    handled = true;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const auto failed = [&]() -> std::optional<std::vector<Json>> {
        // The message is read before the finalize, a further call on the connection that could
        // replace it. Finalizing a null statement, as after a failed prepare, does nothing.
        qWarning().noquote() << "SQL failed:" << sql << "->" << sqlite3_errmsg(handle);
        sqlite3_finalize(st);
        return std::nullopt;
    };
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) return failed();
    for (qsizetype i = 0; i < args.size(); ++i) {
        int rc = SQLITE_OK;
        if (!sqlexec::bindLikeQt(st, int(i) + 1, args[i], rc)) {
            sqlite3_finalize(st);
            handled = false;
            return std::nullopt;
        }
        if (rc != SQLITE_OK) return failed();
    }
    const int n = sqlite3_column_count(st);
    std::vector<std::string> names;
    names.reserve(size_t(n));
    // The names are the same for every row, so they are copied once before the first step.
    for (int c = 0; c < n; ++c) names.emplace_back(sqlite3_column_name(st, c));
    std::vector<Json> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Json row = Json::object();
        // Room for every column up front, and no search for a name already
        // there: a table's columns are distinct.
        auto& cells = row.get_ref<Json::object_t&>();
        // emplace_back skips the check for an equal name, so a query that returns two columns of
        // one name, such as a join, would put both in the object. Give such columns distinct
        // aliases.
        cells.reserve(size_t(n));
        for (int c = 0; c < n; ++c) cells.emplace_back(names[size_t(c)], cellJson(st, c));
        rows.push_back(std::move(row));
    }
    // An error after some rows discards them all: the caller gets the full result or nothing.
    if (rc != SQLITE_DONE) return failed();
    sqlite3_finalize(st);
    return rows;
}

}  // namespace

std::optional<std::vector<Json>> RowDao::_selectIn(QSqlDatabase& db, const QString& sql,
                                                   const QVariantList& args) const {
    // Qt's driver is used just when the connection gives no SQLite handle or an argument is of a
    // kind that bindLikeQt leaves alone.
    if (sqlite3* handle = sqlexec::sqliteHandle(db)) {
        bool handled = false;
        auto rows = selectOnHandle(handle, sql, args, handled);
        if (handled) return rows;
    }
    return sqlexec::select(db, sql, args);
}

// INSERT statements of one table, prepared once per set of columns and
// reused for every row of one save: a list of bills shares one statement.
// They run on the connection's own SQLite handle, so a row is bound straight
// from its column map.
class RowDao::Inserter {
public:
    // With a key column, insert(columns, true) skips rows whose key is stored.
    Inserter(QSqlDatabase& db, QString table, QString keyColumn = {})
        : _db(db), _handle(sqlexec::sqliteHandle(db)), _table(std::move(table)), _key(std::move(keyColumn)) {}
    // The statements belong to the connection and must be finalized while it is open. In
    // _saveRowsIn this happens on return, before the caller commits.
    ~Inserter() {
        for (auto& s : _prepared) sqlite3_finalize(s.stmt);
    }
    // A copy would finalize the same statements a second time.
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // The number of rows inserted (0: the key is stored), or nothing on failure.
    std::optional<int> insert(const Json& columns, bool unlessStored = false) {
        if (!columns.is_object() || columns.empty()) {
            qWarning().noquote() << _table << ": insert of an empty row refused";
            return std::nullopt;
        }
        // Skipping stored keys takes both the caller's wish and a key column; without a key given
        // to the constructor the insert is a plain one and a duplicate fails.
        const bool upsert = unlessStored && !_key.isEmpty();
        if (!_handle) return _insertWithoutHandle(columns, upsert);
        Prepared* p = _find(columns, upsert);
        if (!p) p = _prepare(columns, upsert);
        if (!p) return std::nullopt;
        int at = 0;
        for (const auto& [k, v] : columns.items()) {
            // SQLite numbers parameters from 1, hence the increment before use. Values are bound
            // by position, in the order in which _sql wrote the column names.
            if (bindJson(p->stmt, ++at, v) != SQLITE_OK) return _failed(p->stmt);
        }
        const int rc = sqlite3_step(p->stmt);
        // Done before rc is checked, so the statement is ready for the next row either way and
        // keeps no pointer to this row's texts, which were bound without a copy.
        sqlite3_reset(p->stmt);
        sqlite3_clear_bindings(p->stmt);
        if (rc != SQLITE_DONE) return _failed(p->stmt);
        // Must be read before anything else writes on this connection. A plain insert gives 1; one
        // skipped by ON CONFLICT gives 0.
        return sqlite3_changes(_handle);
    }

private:
    struct Prepared {
        std::vector<std::string> names;
        bool upsert;
        sqlite3_stmt* stmt;
    };

    // A statement fits only if it has the same names in the same order, because binding is by
    // position: rows {id, name} and {name, id} get a statement each.
    Prepared* _find(const Json& columns, bool upsert) {
        for (auto& p : _prepared) {
            if (p.upsert != upsert || p.names.size() != columns.size()) continue;
            size_t i = 0;
            bool same = true;
            for (const auto& [k, v] : columns.items()) {
                if (p.names[i++] != k) {
                    same = false;
                    break;
                }
            }
            if (same) return &p;
        }
        return nullptr;
    }

    QString _sql(const Json& columns, bool upsert) const {
        QStringList names, marks;
        for (const auto& [k, v] : columns.items()) {
            names << quoteName(QString::fromStdString(k));
            marks << QStringLiteral("?");
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoteName(_table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // Covers a conflict on the key alone; a NOT NULL breach or another unique column still
        // fails. SQLite refuses the clause at prepare unless the column has a primary key or
        // unique index, so the key is passed to the constructor just when _keyIsPrimary holds.
        if (upsert) sql += QStringLiteral(" ON CONFLICT(%1) DO NOTHING").arg(quoteName(_key));
        return sql;
    }

    Prepared* _prepare(const Json& columns, bool upsert) {
        const QByteArray sql = _sql(columns, upsert).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(_handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            qWarning().noquote() << "SQL failed:" << sql << "->" << sqlite3_errmsg(_handle);
            sqlite3_finalize(stmt);
            return nullptr;
        }
        Prepared p{{}, upsert, stmt};
        for (const auto& [k, v] : columns.items()) p.names.push_back(k);
        _prepared.push_back(std::move(p));
        return &_prepared.back();
    }

    // Logs the statement with its "?" marks, not the bound values, and resets it so that it can be
    // used again or finalized.
    std::nullopt_t _failed(sqlite3_stmt* stmt) {
        qWarning().noquote() << "SQL failed:" << sqlite3_sql(stmt) << "->" << sqlite3_errmsg(_handle);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return std::nullopt;
    }

    // The slower road through Qt, with the same SQL and the same argument order, so the result
    // means the same as in insert.
    std::optional<int> _insertWithoutHandle(const Json& columns, bool upsert) {
        QVariantList args;
        for (const auto& [k, v] : columns.items()) args << sqlexec::toVariant(v);
        return sqlexec::exec(_db, _sql(columns, upsert), args);
    }

    QSqlDatabase& _db;
    sqlite3* _handle;
    QString _table;
    QString _key;
    std::deque<Prepared> _prepared;
};

// Prepares a statement for this one row; for many rows, _saveRowsIn keeps one Inserter and reuses
// its statements.
bool RowDao::_insertIn(QSqlDatabase& db, const Json& columns) const {
    return Inserter(db, getTableName()).insert(columns).has_value();
}

// whereSql must begin with a space, as it is joined straight onto WHERE. For columns {name: "a",
// note: null} and the condition " id = ?" with 7, the SET part is name = ?, note = NULL and the
// arguments are "a", 7.
std::optional<int> RowDao::_updateIn(QSqlDatabase& db, const QString& table, const Json& columns,
                                     const QString& whereSql, const QVariantList& whereArgs) const {
    if (!columns.is_object() || columns.empty()) {
        qWarning().noquote() << table << ": update with no columns refused";
        return std::nullopt;
    }
    QStringList sets;
    QVariantList args;
    for (const auto& [k, v] : columns.items()) {
        if (v.is_null()) {
            sets << quoteName(QString::fromStdString(k)) + QStringLiteral(" = NULL");
        } else {
            sets << quoteName(QString::fromStdString(k)) + QStringLiteral(" = ?");
            args << sqlexec::toVariant(v);
        }
    }
    // Appended last because the placeholders of the condition come after those of SET; nulls were
    // written into the SQL and take no argument.
    args << whereArgs;
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE%3").arg(quoteName(table), sets.join(QStringLiteral(", ")), whereSql);
    return sqlexec::exec(db, sql, args);
}

bool RowDao::insertRow(const Json& columns) const {
    auto* db = _writeDb();
    return db && _insertIn(*db, columns);
}

bool RowDao::updateFields(const Json& key, const Json& columns) const {
    if (key.is_null()) return false;
    auto* db = _writeDb();
    return db && updateFieldsIn(*db, key, columns);
}

bool RowDao::insertRowIn(QSqlDatabase& db, const Json& columns) const { return _insertIn(db, columns); }

bool RowDao::updateFieldsIn(QSqlDatabase& db, const Json& key, const Json& columns) const {
    if (key.is_null()) return false;
    const auto n = _updateIn(db, getTableName(), columns, QStringLiteral(" %1 = ?").arg(quoteName(getPKName())),
                             {sqlexec::toVariant(key)});
    // An update that matches no row counts as false, so a caller learns that the key is not
    // stored.
    return n.value_or(0) > 0;
}

// Each id gets its index as sort: {5, 3} stores 0 for 5 and 1 for 3. The scope is a condition that
// comes after the key, so its arguments follow the index and the id. An id outside the scope
// changes no row and is no failure; an id listed twice keeps its later place.
bool RowDao::_setPlaces(const QList<qint64>& ids, const QString& scope, const QVariantList& scopeArgs) const {
    auto* db = _writeDb();
    if (!db) return false;
    const QString sql = QStringLiteral("UPDATE %1 SET sort=? WHERE %2=? AND %3")
                            .arg(quoteName(getTableName()), quoteName(getPKName()), scope);
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (!sqlexec::exec(*db, sql, QVariantList{qint64(i), ids[i]} + scopeArgs)) return false;
    return tx.commit();
}

// True only when a row was really deleted; a key that is not stored gives false, just as a failure
// does.
bool RowDao::deleteById(const Json& key) const {
    if (key.is_null()) return false;
    auto* db = _writeDb();
    if (!db) return false;
    const auto n = sqlexec::exec(
        *db, QStringLiteral("DELETE FROM %1 WHERE %2= ?").arg(quoteName(getTableName()), quoteName(getPKName())),
        {sqlexec::toVariant(key)});
    return n.value_or(0) > 0;
}

std::optional<int> RowDao::updateFieldsBy(const QStringList& wheres, const QVariantList& whereArgs,
                                          const Json& columns) const {
    // This check also keeps the condition built below from being empty.
    if (wheres.isEmpty()) return std::nullopt;  // never every bill at once
    auto* db = _writeDb();
    if (!db) return std::nullopt;
    return _updateIn(*db, QStringLiteral("user_bill"), columns, *generateWhereAndSQL(wheres, true), whereArgs);
}

// Asks SQLite for the table's columns. A failed query gives an empty list: rows with a key are
// then looked up first, and required columns are left for SQLite itself to enforce.
std::vector<RowDao::ColumnInfo> RowDao::_columnInfo(QSqlDatabase& db) const {
    std::vector<ColumnInfo> out;
    const auto rows = sqlexec::select(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(getTableName())));
    if (!rows) return out;
    int keyColumns = 0;
    // pk is 0 for a column outside the key, otherwise its place in the key. All columns must be
    // counted before the second loop, as a column is the sole key only if the count is 1.
    for (const auto& r : *rows) keyColumns += r.value("pk", 0) > 0 ? 1 : 0;
    for (const auto& r : *rows) {
        ColumnInfo c;
        c.name = QString::fromStdString(r.value("name", std::string()));
        c.notNull = r.value("notnull", 0) != 0;
        // SQLite numbers a key by itself only if it is the single key column and its type is
        // exactly INTEGER; INT, for one, does not qualify.
        const bool rowIdKey = keyColumns == 1 && r.value("pk", 0) > 0 &&
                              QString::fromStdString(r.value("type", std::string())).compare("INTEGER", Qt::CaseInsensitive) == 0;
        c.fillsItself = rowIdKey || !r["dflt_value"].is_null();
        c.soleKey = keyColumns == 1 && r.value("pk", 0) > 0;
        out.push_back(c);
    }
    return out;
}

// Stricter than an insert needs: a required column must have a value even if the table has a
// default. A row that leaves one out may be meant as a partial update, and trying it as an insert
// could fail on NOT NULL before the stored row is considered.
bool RowDao::_isComplete(const std::vector<ColumnInfo>& info, const Json& columns) {
    if (!columns.is_object() || columns.empty()) return false;
    return std::all_of(info.begin(), info.end(), [&columns](const ColumnInfo& c) {
        if (!c.notNull) return true;
        const auto it = columns.find(c.name.toStdString());
        return it != columns.end() && !it->is_null();
    });
}

// Drops nulls that a required column cannot take but can do without, and refuses the row when
// nothing can stand in. On an update a column that is absent is fine, but an explicit null without
// a default is refused.
bool RowDao::_fitRequiredColumns(const std::vector<ColumnInfo>& info, Json& columns, bool inserting) const {
    for (const auto& c : info) {
        if (!c.notNull) continue;
        const std::string name = c.name.toStdString();
        const auto it = columns.find(name);
        const bool present = it != columns.end();
        if (present && !it->is_null()) continue;
        if (c.fillsItself) {
            // The table's default (on insert) or the stored value (on update)
            // stands in for the missing one.
            if (present) columns.erase(it);
            continue;
        }
        if (!inserting && !present) continue;  // the stored value stays
        qWarning().noquote() << "saveAll" << getTableName() << ": a row without" << c.name << "- nothing saved";
        return false;
    }
    return true;
}

bool RowDao::_saveRowsIn(QSqlDatabase& db, const std::vector<RowToSave>& rows, SaveReport* report) const {
    // Read once for the whole list, since the columns are the same for each row.
    const auto info = _columnInfo(db);
    const QString findSql =
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1").arg(quoteName(getTableName()), quoteName(getPKName()));
    const QString updateWhere = QStringLiteral(" %1 = ?").arg(quoteName(getPKName()));
    // When the key column is the table's primary key, a complete row is first
    // offered as an insert that SQLite skips for a stored key; only stored
    // rows then take the read-and-update road below.
    const bool keyed = _keyIsPrimary(info);
    Inserter inserter(db, getTableName(), keyed ? getPKName() : QString());
    for (const auto& row : rows) {
        if (keyed && !row.key.is_null() && _isComplete(info, row.columns)) {
            // An insert that skips stored keys, not one that overwrites them, so that beforeUpdate
            // is still asked about each stored row. A key that comes twice in the list is inserted
            // the first time and takes the update road the second.
            const auto inserted = inserter.insert(row.columns, true);
            if (!inserted) return false;
            if (*inserted > 0) continue;
        }
        // beforeUpdate and _fitRequiredColumns may change the columns; working on a copy leaves
        // the caller's row as it was.
        Json columns = row.columns;
        std::optional<Json> stored;
        if (!row.key.is_null()) {
            const auto found = sqlexec::select(db, findSql, {sqlexec::toVariant(row.key)});
            // A failed read must not pass for "not stored", or an update would turn into an
            // insert.
            if (!found) return false;
            if (!found->empty()) stored = found->front();
        }
        // Reached with a null key, an incomplete row, or a table whose primary key is not
        // getPKName() alone.
        if (!stored) {
            if (!_fitRequiredColumns(info, columns, true) || !inserter.insert(columns)) return false;
            continue;
        }
        if (!beforeUpdate(*stored, columns)) {
            // A row held back is no failure: the rest of the list is still saved, and the key
            // tells the caller which one kept its stored values.
            if (report) report->keptBack.push_back(row.key);
            continue;
        }
        if (!_fitRequiredColumns(info, columns, false)) return false;
        // Everything may have been dropped by now, and _updateIn treats an update without columns
        // as a failure, which would undo the whole save.
        if (columns.empty()) continue;
        if (!_updateIn(db, getTableName(), columns, updateWhere, {sqlexec::toVariant(row.key)})) return false;
    }
    return true;
}

bool RowDao::saveRows(const std::vector<RowToSave>& rows, SaveReport* report) const {
    qDebug().noquote() << "saveAll 数量 " + QString::number(rows.size()) + QLatin1Char(' ') + getTableName();
    // Nothing to save is a success and needs no database; replaceRows has no such shortcut, as an
    // empty list there still deletes.
    if (rows.empty()) return true;
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    // Leaving without commit gives up the transaction, so one bad row means that none of the list
    // is saved.
    if (!tx.ok() || !_saveRowsIn(*db, rows, report)) return false;
    return tx.commit();
}

bool RowDao::replaceRows(const std::vector<RowToSave>& rows, const std::optional<QStringList>& wheres,
                         const QVariantList& whereArgs, bool whereEquals, SaveReport* report) const {
    qDebug().noquote() << "replace" << rows.size() << "rows of" << getTableName();
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    // The delete comes first, so the old rows it matches are gone and beforeUpdate does not see
    // them. A stored row outside the condition that has the key of a new one is still there and is
    // updated like in saveRows.
    if (!sqlexec::exec(*db, _deleteSql(wheres, whereEquals), whereArgs) || !_saveRowsIn(*db, rows, report))
        return false;
    return tx.commit();
}
