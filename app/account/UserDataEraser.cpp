#include "account/UserDataEraser.h"

#include "account/AccountManager.h"
#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"

#include <QDebug>
#include <utility>

namespace user_data {

namespace {

// Every book the user could see: owned, or joined as a member. Their bills
// and members came to this device through the user's account.
const QString kUsersBooks = QStringLiteral("SELECT bookid FROM user_book2 WHERE userid=? OR memberid=?");

bool eraseRows(QSqlDatabase& db, const QString& uid) {
    const QVariantList byUser{uid};
    const QVariantList byBooks{uid, uid};
    const QVariantList byUserOrBooks{uid, uid, uid};
    const QString inBooks = QStringLiteral("bookid IN (") + kUsersBooks + QLatin1Char(')');
    // Rows tied to the user's books go before the books themselves.
    const std::pair<QString, QVariantList> steps[] = {
        {QStringLiteral("DELETE FROM user_bill WHERE userid=? OR ") + inBooks, byUserOrBooks},
        {QStringLiteral("DELETE FROM category WHERE userid=? OR ") + inBooks, byUserOrBooks},
        {QStringLiteral("DELETE FROM book_member WHERE ") + inBooks, byBooks},
        {QStringLiteral("DELETE FROM user_book2 WHERE userid=? OR memberid=?"), byBooks},
        {QStringLiteral("DELETE FROM user_asset WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM user_card WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM user_budget WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM user_installment WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM user_repeattask WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM user_log WHERE userid=?"), byUser},
    };
    for (const auto& [sql, args] : steps)
        if (!sqlexec::exec(db, sql, args)) return false;
    return true;
}

}  // namespace

bool eraseUser(const QString& uid) {
    if (uid.isEmpty()) return false;
    QSqlDatabase* db = DBProvider::db().database();
    bool rowsGone = false;
    if (db) {
        DbTransaction tx(*db);
        rowsGone = tx.ok() && eraseRows(*db, uid) && tx.commit();
    }
    if (!rowsGone) qWarning() << "the deleted account's ledger rows could not be removed";
    const bool keysGone = KV::removeUserData(uid, {AccountManager::tokenKeyOf(uid)});
    return rowsGone && keysGone;
}

}  // namespace user_data
