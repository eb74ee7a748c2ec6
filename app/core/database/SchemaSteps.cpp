#include "core/database/SchemaSteps.h"

#include "core/database/DbSchema.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"

#include <QDebug>

namespace schemasteps {

namespace {

bool hasColumn(QSqlDatabase& db, const QString& table, const QString& column) {
    // table_info takes no bound argument; table names come from the schema.
    const auto rows = sqlexec::select(db, QStringLiteral("PRAGMA table_info(%1)").arg(sqlexec::quoteName(table)));
    if (!rows) return false;
    for (const auto& r : *rows) {
        if (QString::fromStdString(r.value("name", std::string())) == column) return true;
    }
    return false;
}

bool runStatement(QSqlDatabase& db, const dbschema::UpgradeStatement& s, QString* error) {
    if (s.kind == dbschema::UpgradeStatement::Create) return _execute_sql(db, dbschema::createSql(s.table), error);
    if (hasColumn(db, s.table, s.column)) {
        // The table was created whole by an earlier step of this run.
        qDebug().noquote() << "duplicate column" << s.table + QLatin1Char('.') + s.column << "- skipped";
        return true;
    }
    return _execute_sql(db, dbschema::_buildAppendColumn(s.table, s.column, s.type, s.defaultValue), error);
}

}  // namespace

bool _execute_sql(QSqlDatabase& db, const QString& sql, QString* error) {
    qDebug().noquote() << "=======SQL========== " + sql;
    QString e;
    if (sqlexec::exec(db, sql, {}, &e)) return true;
    if (error) *error = sql + QStringLiteral(" -> ") + e;
    return false;
}

bool onCreate(QSqlDatabase& db, int version, QString* error) {
    qDebug() << "创建数据库 version=" << version;
    for (const auto& t : dbschema::tables()) {
        if (!_execute_sql(db, t.createSql, error)) return false;
    }
    return true;
}

bool onUpgrade(QSqlDatabase& db, int oldVersion, int newVersion, QString* error) {
    qDebug() << "升级数据库 old=" << oldVersion << " new=" << newVersion;
    for (const auto& step : dbschema::upgradeSteps()) {
        if (oldVersion >= step.below) continue;
        for (const auto& s : step.statements) {
            if (!runStatement(db, s, error)) return false;
        }
    }
    return true;
}

bool createReadIndexes(QSqlDatabase& db, QString* error) {
    // A book's bills by time: the default book is matched by user and book,
    // a shared book by book alone. The unsent bills are few, so a partial
    // index keeps only them; a query uses it when it repeats its condition.
    // The accounts they name are read at every account list from a second
    // one alone (the status in it too, so no row is visited), however many
    // are unsent.
    static const QString statements[] = {
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_user_book_time ON user_bill (userid, bookid, time)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_book_time ON user_bill (bookid, time)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_unsent ON user_bill (userid, status) WHERE status != 1"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_unsent_accounts ON user_bill "
                       "(userid, assetid, fromid, targetid, status) WHERE status != 1"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON user_bill (id) WHERE %2")
            .arg(QLatin1String(kOddBillCellsIndex), QLatin1String(kOddBillCells)),
        // The lists of one kind of bill (reimbursable spending, transfers,
        // refunds, ...) in a book: spending and income, the bulk of every
        // ledger, are left out, so the index holds the few others.
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_user_kind ON user_bill (userid, bookid, type, time) "
                       "WHERE %1")
            .arg(QLatin1String(kOtherKinds)),
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_book_kind ON user_bill (bookid, type, time) WHERE %1")
            .arg(QLatin1String(kOtherKinds)),
        // An instalment plan's or an import batch's bills, by time.
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_pack ON user_bill (userid, packid, time) WHERE %1")
            .arg(QLatin1String(kInPack)),
        // An account's bills: by the account paid from or into, and by the
        // source and target of the few bills that have one. The account and
        // the category lead their indexes: an index led by the user would
        // compete with the index of unsent bills for the queries of a user's
        // unsent bills, and win them without reading fewer rows.
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_account ON user_bill (assetid, userid)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_user_from ON user_bill (userid, fromid) WHERE %1")
            .arg(QLatin1String(kHasSource)),
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_user_target ON user_bill (userid, targetid) WHERE %1")
            .arg(QLatin1String(kHasTarget)),
        // A category's bills of the user in every book, by time.
        QStringLiteral("CREATE INDEX IF NOT EXISTS user_bill_category ON user_bill (cateid, userid, time)"),
    };
    DbTransaction tx(db);
    if (!tx.ok()) {
        if (error) *error = QStringLiteral("cannot start the index transaction");
        return false;
    }
    for (const QString& sql : statements) {
        QString e;
        if (!sqlexec::exec(db, sql, {}, &e)) {
            if (error) *error = sql + QStringLiteral(" -> ") + e;
            return false;
        }
    }
    if (!tx.commit()) {
        if (error) *error = QStringLiteral("cannot commit the indexes");
        return false;
    }
    return true;
}

}  // namespace schemasteps
