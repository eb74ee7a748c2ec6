#include "core/database/SqlExec.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace sqlexec {

Json toJson(const QVariant& value) {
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
    const int n = q.numRowsAffected();
    q.finish();
    return n < 0 ? 0 : n;
}

std::optional<std::vector<Json>> select(QSqlDatabase& db, const QString& sql, const QVariantList& args,
                                        QString* error) {
    QSqlQuery q(db);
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
    if (!q.next()) return std::nullopt;
    QVariant v = q.value(0);
    q.finish();
    return v;
}

QString quoteName(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace sqlexec
