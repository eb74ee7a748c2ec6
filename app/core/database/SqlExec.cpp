/*
 * Runs SQL text on a Qt connection and carries cells between SQLite and JSON. The three statement
 * runners share one helper that binds, runs and logs a failure, and they report failure as an
 * empty optional. Rows are turned into JSON cell by cell, and a second converter goes the other
 * way for arguments. The last functions reach under Qt to the raw SQLite handle, for its latest
 * error code and for binding on its own statements.
 */
#include "core/database/SqlExec.h"

#include <QDebug>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace sqlexec {

Json toJson(const QVariant& value) {
    // Tested before the type: a null variant can still carry one, and a typed NULL would otherwise
    // come out as 0 or empty text.
    if (value.isNull()) return Json();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return Json(static_cast<std::int64_t>(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Json(value.toDouble());
    case QMetaType::QByteArray:
        // The bytes go in unchecked, so the string may not be valid UTF-8; jsonutil::dump replaces
        // invalid parts when printing.
        return Json(value.toByteArray().toStdString());
    default:
        return Json(value.toString().toStdString());
    }
}

QVariant toVariant(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QVariant();
    case Json::value_t::boolean:
        // Bound as 1 or 0, so a stored true reads back through toJson as the integer 1.
        return QVariant(static_cast<qint64>(value.get<bool>() ? 1 : 0));
    case Json::value_t::number_integer:
        return QVariant(static_cast<qint64>(value.get<std::int64_t>()));
    case Json::value_t::number_unsigned:
        return QVariant(static_cast<qint64>(value.get<std::uint64_t>()));
    case Json::value_t::number_float:
        return QVariant(value.get<double>());
    case Json::value_t::string:
        return QVariant(QString::fromStdString(value.get<std::string>()));
    default:
        return QVariant(jsonutil::dumpQ(value));
    }
}

namespace {

bool prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& args, QString* error) {
    bool ok = q.prepare(sql);
    if (ok) {
        // Binding is by position: the first argument fills the first placeholder.
        for (const auto& a : args) q.addBindValue(a);
        ok = q.exec();
    }
    if (!ok) {
        const QString msg = q.lastError().text();
        qWarning().noquote() << "SQL failed:" << sql << "->" << msg;
        if (error) *error = msg;
    }
    return ok;
}

}  // namespace

std::optional<int> exec(QSqlDatabase& db, const QString& sql, const QVariantList& args, QString* error) {
    QSqlQuery q(db);
    if (!prepareAndRun(q, sql, args, error)) return std::nullopt;
    // Read before finish(), which makes the query inactive and its count -1.
    const int n = q.numRowsAffected();
    q.finish();
    // Success can be 0, so callers test the optional itself, not the number.
    return n < 0 ? 0 : n;
}

std::optional<std::vector<Json>> select(QSqlDatabase& db, const QString& sql, const QVariantList& args,
                                        QString* error) {
    QSqlQuery q(db);
    // Has to precede the run; it spares Qt from caching rows already passed.
    q.setForwardOnly(true);
    if (!prepareAndRun(q, sql, args, error)) return std::nullopt;
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    std::vector<std::string> names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) names.push_back(rec.fieldName(i).toStdString());
    std::vector<Json> rows;
    while (q.next()) {
        Json row = Json::object();
        // Columns are keyed by name: of two both called "id", the row keeps one key with the later
        // value.
        for (int i = 0; i < n; ++i) row[names[i]] = toJson(q.value(i));
        rows.push_back(std::move(row));
    }
    q.finish();
    return rows;
}

std::optional<QVariant> scalar(QSqlDatabase& db, const QString& sql, const QVariantList& args) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!prepareAndRun(q, sql, args, nullptr)) return std::nullopt;
    // No row gives an empty optional, while a NULL cell gives a filled one holding a null variant.
    if (!q.next()) return std::nullopt;
    QVariant v = q.value(0);
    q.finish();
    return v;
}

QString quoteName(const QString& name) {
    QString escaped = name;
    // Doubling keeps an inner quote from ending the identifier: a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

sqlite3* sqliteHandle(QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    // The variant holds the pointer itself, so its data is the address of a sqlite3*.
    return *static_cast<sqlite3* const*>(v.constData());
}

bool failedForSpace(QSqlDatabase& db) {
    sqlite3* handle = sqliteHandle(db);
    // An extended code keeps its primary code in the low byte, hence the mask. SQLite remembers
    // only the latest call, so ask before running anything else.
    return handle && (sqlite3_extended_errcode(handle) & 0xFF) == SQLITE_FULL;
}

bool bindLikeQt(sqlite3_stmt* st, int at, const QVariant& v, int& rc) {
    // The return value only says the kind is known; whether the bind worked is in rc.
    if (v.isNull()) {
        rc = sqlite3_bind_null(st, at);
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(st, at, v.toLongLong());
        return true;
    case QMetaType::Double:
        rc = sqlite3_bind_double(st, at, v.toDouble());
        return true;
    case QMetaType::QString: {
        const QByteArray text = v.toString().toUtf8();
        // SQLite must take its own copy, as the byte array dies with this block.
        rc = sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return true;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        rc = sqlite3_bind_blob(st, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return true;
    }
    default:
        // Leaves rc untouched; Float ends here too.
        return false;
    }
}

}  // namespace sqlexec
