/*
 * Deletes the rows that carry no user from a fixed list of tables, all inside one transaction that
 * is committed only after every delete succeeded.
 */
#include "account/SignedOutData.h"

#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"

#include <QDebug>
#include <QStringList>

namespace signed_out_data {

bool removeAll() {
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    // The tables whose rows carry the user they belong to; "" (or nothing)
    // is the signed-out device.
    static const QStringList kUserTables = {
        QStringLiteral("user_bill"),        QStringLiteral("category"),        QStringLiteral("user_asset"),
        QStringLiteral("user_card"),        QStringLiteral("user_book2"),      QStringLiteral("user_budget"),
        QStringLiteral("user_installment"), QStringLiteral("user_repeattask"), QStringLiteral("user_log"),
    };
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    for (const QString& table : kUserTables) {
        // A table name cannot be a bound argument, so it is put into the text; it comes only from
        // the constant list above.
        const auto removed = sqlexec::exec(
            *db, QStringLiteral("DELETE FROM %1 WHERE userid IS NULL OR userid = ''").arg(table));
        // Leaves before the commit, so the deletes already run for earlier tables are not kept.
        if (!removed) return false;
    }
    if (!tx.commit()) {
        qWarning() << "the signed-out data could not be removed";
        return false;
    }
    return true;
}

}  // namespace signed_out_data
