#include "database/RowDao.h"

#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"

#include <QDebug>

using sqlexec::quoteName;

struct RowDao::ColumnInfo {
    QString name;
    bool notNull = false;
    // A default value, or a row-id key that SQLite numbers itself.
    bool fillsItself = false;
};

bool RowDao::beforeUpdate(const Json&, Json&) const { return true; }

QSqlDatabase* RowDao::_db() const {
    auto* db = DBProvider::db().database();
    if (!db) qWarning().noquote() << getTableName() << ": database unavailable:" << DBProvider::db().openError();
    return db;
}

std::optional<QString> RowDao::generateWhereAndSQL(const std::optional<QStringList>& wheres, bool whereEquals) {
    if (!wheres) return std::nullopt;
    QString sql;
    const QString tail = whereEquals ? QStringLiteral("=? ") : QStringLiteral(" ");
    for (qsizetype i = 0; i < wheres->size(); ++i) {
        sql += (i == 0 ? QStringLiteral(" ") : QStringLiteral("AND ")) + wheres->at(i) + tail;
    }
    return sql;
}

std::optional<QString> RowDao::_buildOrderSQL(const std::vector<OrderByCol>& orderCols) {
    if (orderCols.empty()) return std::nullopt;
    QString sql;
    for (size_t i = 0; i < orderCols.size(); ++i) {
        sql += QLatin1Char(' ') + orderCols[i].toString();
        if (i + 1 < orderCols.size()) sql += QLatin1Char(',');
    }
    return sql;
}

std::optional<Json> RowDao::_findIn(QSqlDatabase& db, const Json& key) const {
    const auto rows = sqlexec::select(
        db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1").arg(quoteName(getTableName()), quoteName(getPKName())),
        {sqlexec::toVariant(key)});
    if (!rows || rows->empty()) return std::nullopt;
    return rows->front();
}

std::optional<Json> RowDao::findItemById(const Json& key) const {
    if (key.is_null()) return std::nullopt;
    auto* db = _db();
    if (!db) return std::nullopt;
    return _findIn(*db, key);
}

bool RowDao::exist(const Json& key) const { return findItemById(key).has_value(); }

std::optional<std::vector<Json>> RowDao::listRows(const std::optional<QStringList>& wheres,
                                                  const QVariantList& whereArgs,
                                                  const std::vector<OrderByCol>& orderCols, bool whereEquals,
                                                  int limit) const {
    const auto where = generateWhereAndSQL(wheres, whereEquals);
    const auto order = _buildOrderSQL(orderCols);
    qDebug().noquote() << "====listAll  " + getTableName() << "where=" << (wheres ? wheres->join(", ") : "null")
                       << " args=" << whereArgs << "orderSQL=" << order.value_or(QStringLiteral("null"));
    auto* db = _db();
    if (!db) return std::nullopt;
    QString sql = QStringLiteral("SELECT * FROM ") + quoteName(getTableName());
    if (where) sql += QStringLiteral(" WHERE") + *where;
    if (order) sql += QStringLiteral(" ORDER BY") + *order;
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    return sqlexec::select(*db, sql, whereArgs);
}

QString RowDao::_deleteSql(const std::optional<QStringList>& wheres, bool whereEquals) const {
    QString sql = QStringLiteral("DELETE FROM ") + quoteName(getTableName());
    if (const auto where = generateWhereAndSQL(wheres, whereEquals)) sql += QStringLiteral(" WHERE") + *where;
    return sql;
}

std::optional<int> RowDao::deleteAll(const std::optional<QStringList>& wheres, const QVariantList& whereArgs,
                                     bool whereEquals) const {
    auto* db = _db();
    if (!db) return std::nullopt;
    return sqlexec::exec(*db, _deleteSql(wheres, whereEquals), whereArgs);
}

bool RowDao::_insertIn(QSqlDatabase& db, const Json& columns) const {
    if (!columns.is_object() || columns.empty()) {
        qWarning().noquote() << getTableName() << ": insert of an empty row refused";
        return false;
    }
    QStringList names, marks;
    QVariantList args;
    for (const auto& [k, v] : columns.items()) {
        names << quoteName(QString::fromStdString(k));
        if (v.is_null()) {
            marks << QStringLiteral("NULL");
        } else {
            marks << QStringLiteral("?");
            args << sqlexec::toVariant(v);
        }
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteName(getTableName()), names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    return sqlexec::exec(db, sql, args).has_value();
}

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
    args << whereArgs;
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE%3").arg(quoteName(table), sets.join(QStringLiteral(", ")), whereSql);
    return sqlexec::exec(db, sql, args);
}

bool RowDao::insertRow(const Json& columns) const {
    auto* db = _db();
    return db && _insertIn(*db, columns);
}

bool RowDao::updateFields(const Json& key, const Json& columns) const {
    if (key.is_null()) return false;
    auto* db = _db();
    if (!db) return false;
    const auto n = _updateIn(*db, getTableName(), columns, QStringLiteral(" %1 = ?").arg(quoteName(getPKName())),
                             {sqlexec::toVariant(key)});
    return n.value_or(0) > 0;
}

bool RowDao::deleteById(const Json& key) const {
    if (key.is_null()) return false;
    auto* db = _db();
    if (!db) return false;
    const auto n = sqlexec::exec(
        *db, QStringLiteral("DELETE FROM %1 WHERE %2= ?").arg(quoteName(getTableName()), quoteName(getPKName())),
        {sqlexec::toVariant(key)});
    return n.value_or(0) > 0;
}

std::optional<int> RowDao::updateFieldsBy(const QStringList& wheres, const QVariantList& whereArgs,
                                          const Json& columns) const {
    if (wheres.isEmpty()) return std::nullopt;  // never every bill at once
    auto* db = _db();
    if (!db) return std::nullopt;
    return _updateIn(*db, QStringLiteral("user_bill"), columns, *generateWhereAndSQL(wheres, true), whereArgs);
}

std::vector<RowDao::ColumnInfo> RowDao::_columnInfo(QSqlDatabase& db) const {
    std::vector<ColumnInfo> out;
    const auto rows = sqlexec::select(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(getTableName())));
    if (!rows) return out;
    int keyColumns = 0;
    for (const auto& r : *rows) keyColumns += r.value("pk", 0) > 0 ? 1 : 0;
    for (const auto& r : *rows) {
        ColumnInfo c;
        c.name = QString::fromStdString(r.value("name", std::string()));
        c.notNull = r.value("notnull", 0) != 0;
        const bool rowIdKey = keyColumns == 1 && r.value("pk", 0) > 0 &&
                              QString::fromStdString(r.value("type", std::string())).compare("INTEGER", Qt::CaseInsensitive) == 0;
        c.fillsItself = rowIdKey || !r["dflt_value"].is_null();
        out.push_back(c);
    }
    return out;
}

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
        qWarning().noquote() << "saveAll" << getTableName() << ": a row without" << c.name << "left out";
        return false;
    }
    return true;
}

bool RowDao::_saveRowsIn(QSqlDatabase& db, const std::vector<RowToSave>& rows) const {
    const auto info = _columnInfo(db);
    const QString findSql =
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1").arg(quoteName(getTableName()), quoteName(getPKName()));
    const QString updateWhere = QStringLiteral(" %1 = ?").arg(quoteName(getPKName()));
    for (const auto& row : rows) {
        Json columns = row.columns;
        std::optional<Json> stored;
        if (!row.key.is_null()) {
            const auto found = sqlexec::select(db, findSql, {sqlexec::toVariant(row.key)});
            if (!found) return false;
            if (!found->empty()) stored = found->front();
        }
        if (!stored) {
            if (!_fitRequiredColumns(info, columns, true)) continue;
            if (!_insertIn(db, columns)) return false;
            continue;
        }
        if (!beforeUpdate(*stored, columns)) continue;
        if (!_fitRequiredColumns(info, columns, false) || columns.empty()) continue;
        if (!_updateIn(db, getTableName(), columns, updateWhere, {sqlexec::toVariant(row.key)})) return false;
    }
    return true;
}

bool RowDao::saveRows(const std::vector<RowToSave>& rows) const {
    qDebug().noquote() << "saveAll 数量 " + QString::number(rows.size()) + QLatin1Char(' ') + getTableName();
    if (rows.empty()) return true;
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok() || !_saveRowsIn(*db, rows)) return false;
    return tx.commit();
}

bool RowDao::replaceRows(const std::vector<RowToSave>& rows, const std::optional<QStringList>& wheres,
                         const QVariantList& whereArgs, bool whereEquals) const {
    qDebug().noquote() << "replace" << rows.size() << "rows of" << getTableName();
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    if (!sqlexec::exec(*db, _deleteSql(wheres, whereEquals), whereArgs) || !_saveRowsIn(*db, rows)) return false;
    return tx.commit();
}
