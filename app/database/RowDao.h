#pragma once

#include "core/json.h"
#include "database/OrderByCol.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3_stmt;

// The record-free half of the generic data access: every operation works on
// rows, JSON objects keyed by column name. BaseDao<T> adds the record side.
//
// Where terms are program texts (column names, or whole conditions with "?"
// placeholders); every value travels as a bound argument. Null terms mean no
// WHERE clause. Writes report failure to the caller; a failed multi-row write
// leaves the table as it was.
class RowDao {
public:
    virtual ~RowDao() = default;

    virtual QString getTableName() const = 0;
    // The key column; "id" unless a table says otherwise.
    virtual QString getPKName() const { return QStringLiteral("id"); }
    // Called by saveAll just before a stored row is updated, with that row and
    // the column map about to be written; may change the map, or answer false
    // to keep the stored row as it is.
    virtual bool beforeUpdate(const Json& stored, Json& columns) const;

    // The stored row with this key, or nothing (also for a null key).
    std::optional<Json> findItemById(const Json& key) const;
    bool exist(const Json& key) const;
    // Matching rows in the given order (at most `limit` when above 0);
    // nothing when the query failed.
    std::optional<std::vector<Json>> listRows(const std::optional<QStringList>& wheres, const QVariantList& whereArgs,
                                              const std::vector<OrderByCol>& orderCols = {}, bool whereEquals = true,
                                              int limit = 0) const;
    // Deletes matching rows (all rows without terms); the number deleted, or
    // nothing on failure.
    std::optional<int> deleteAll(const std::optional<QStringList>& wheres = std::nullopt,
                                 const QVariantList& whereArgs = {}, bool whereEquals = true) const;
    // Inserts one row; false for an empty map or a failed statement.
    bool insertRow(const Json& columns) const;
    // Updates the row with this key; true when a row changed.
    bool updateFields(const Json& key, const Json& columns) const;
    // Deletes the row with this key; true when a row was deleted.
    bool deleteById(const Json& key) const;
    // Sets columns of the bills matching the equality terms (always the bill
    // table, whatever class it is called on); the number of rows changed.
    std::optional<int> updateFieldsBy(const QStringList& wheres, const QVariantList& whereArgs,
                                      const Json& columns) const;

    // The same on a connection the caller holds: a worker's own, inside the
    // transaction of a long write (DBProvider::writeBeside). Nothing here
    // asks DBProvider anything, so they run on any thread; the caller
    // decided the ledger may be written.
    std::optional<Json> findItemIn(QSqlDatabase& db, const Json& key) const;
    std::optional<int> deleteAllIn(QSqlDatabase& db, const std::optional<QStringList>& wheres,
                                   const QVariantList& whereArgs, bool whereEquals = true) const;
    bool insertRowIn(QSqlDatabase& db, const Json& columns) const;
    // True when a row changed.
    bool updateFieldsIn(QSqlDatabase& db, const Json& key, const Json& columns) const;

    // One row to save: its key value (null: always inserted) and column map.
    struct RowToSave {
        Json key;
        Json columns;
    };
    // What a save left as it was although it succeeded: the keys of stored
    // rows that beforeUpdate kept (a bill with unsent local changes).
    struct SaveReport {
        std::vector<Json> keptBack;
    };
    // Saves rows in one transaction: an existing key is updated (after
    // beforeUpdate), anything else inserted. A row that lacks a required
    // column is completed with the column's default; without one the whole
    // save fails (printed, nothing written), so no record is lost silently.
    // Any failed statement undoes the whole list.
    bool saveRows(const std::vector<RowToSave>& rows, SaveReport* report = nullptr) const;
    // Deletes the matching rows and saves the new ones in one transaction;
    // on failure the old rows stay.
    bool replaceRows(const std::vector<RowToSave>& rows, const std::optional<QStringList>& wheres,
                     const QVariantList& whereArgs, bool whereEquals = true, SaveReport* report = nullptr) const;

    // " a=? AND b=? " from the terms (with whereEquals) or " c1 AND c2 "
    // (whole conditions); nothing for null terms.
    static std::optional<QString> generateWhereAndSQL(const std::optional<QStringList>& wheres, bool whereEquals);
    // " a ASC, b DESC"; nothing for no terms.
    static std::optional<QString> _buildOrderSQL(const std::vector<OrderByCol>& orderCols);

protected:
    // Gives the rows of `ids` the places 0, 1, ... in that order, the sort
    // column only, in one transaction, and only where `scope` (a whole
    // condition with "?" placeholders for `scopeArgs`) holds: an order saved
    // after a request keeps whatever else was stored meanwhile, and rows it
    // does not list. False on failure, nothing changed.
    bool _setPlaces(const QList<qint64>& ids, const QString& scope, const QVariantList& scopeArgs) const;
    // The open connection, or null (with a printed line) when it is unavailable.
    QSqlDatabase* _db() const;
    // The connection for a single-statement write: the ledger's pages are
    // checked first unless they were (null when it proved damaged).
    QSqlDatabase* _writeDb() const;
    // listRows' statement (of other columns when given) run on the
    // connection's own SQLite handle, each row handed to `read` at its step,
    // for records read straight from the cells. False when that handle or an
    // argument's kind is not available there, the statement failed, or
    // `read` refused a row: the caller then takes listRows' road.
    bool _readRows(const std::optional<QStringList>& wheres, const QVariantList& whereArgs,
                   const std::vector<OrderByCol>& orderCols, bool whereEquals,
                   const std::function<bool(sqlite3_stmt*)>& read,
                   const QString& columns = QStringLiteral("*")) const;
    // How many rows match (0 when that cannot be told): room for a list of
    // large records made at once, since each growth moves them all.
    qsizetype _countRows(const std::optional<QStringList>& wheres, const QVariantList& whereArgs,
                         bool whereEquals) const;

private:
    struct ColumnInfo;
    class Inserter;
    std::vector<ColumnInfo> _columnInfo(QSqlDatabase& db) const;
    bool _fitRequiredColumns(const std::vector<ColumnInfo>& info, Json& columns, bool inserting) const;
    // Every required column present and not null.
    static bool _isComplete(const std::vector<ColumnInfo>& info, const Json& columns);
    bool _keyIsPrimary(const std::vector<ColumnInfo>& info) const;
    bool _saveRowsIn(QSqlDatabase& db, const std::vector<RowToSave>& rows, SaveReport* report) const;
    bool _insertIn(QSqlDatabase& db, const Json& columns) const;
    std::optional<int> _updateIn(QSqlDatabase& db, const QString& table, const Json& columns,
                                 const QString& whereSql, const QVariantList& whereArgs) const;
    QString _deleteSql(const std::optional<QStringList>& wheres, bool whereEquals) const;
    QString _selectSql(const std::optional<QStringList>& wheres, const std::vector<OrderByCol>& orderCols,
                       bool whereEquals, int limit, const QString& columns) const;
    std::optional<Json> _findIn(QSqlDatabase& db, const Json& key) const;
    // A query's rows, read on the connection's own SQLite handle when there
    // is one: far cheaper per row than going through QSqlQuery.
    std::optional<std::vector<Json>> _selectIn(QSqlDatabase& db, const QString& sql, const QVariantList& args) const;
};
