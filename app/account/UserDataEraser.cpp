#include "account/UserDataEraser.h"

#include "account/AccountManager.h"
#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"

#include <QDebug>
#include <QStringList>
#include <optional>
#include <utility>

namespace user_data {

namespace {

// The books whose rows came to this device through the user's account
// alone: the user's stored book list names nobody else as owner or member,
// and nobody else has a bill there still to be sent (a member's own list
// may have been overwritten by the owner's, which names no member). The
// default book (-1) is everybody's and never one of them.
const QString kLoneBooks = QStringLiteral(
    "SELECT bookid FROM user_book2 WHERE bookid<>-1 AND (userid=? OR memberid=?) "
    "AND COALESCE(userid,'') IN ('',?) AND COALESCE(memberid,'') IN ('',?) "
    "AND NOT EXISTS (SELECT 1 FROM user_bill b WHERE b.bookid=user_book2.bookid AND b.status IN (0,2) "
    "AND COALESCE(b.userid,'')<>?)");

std::optional<QVariantList> loneBooks(QSqlDatabase& db, const QString& uid) {
    const auto rows = sqlexec::select(db, kLoneBooks, {uid, uid, uid, uid, uid});
    if (!rows) return std::nullopt;
    QVariantList ids;
    for (const Json& row : *rows) ids << sqlexec::toVariant(row.value("bookid", Json()));
    return ids;
}

// "bookid IN (...)" over the ids, each a bound argument appended to args.
QString inBooks(const QVariantList& ids, QVariantList& args) {
    if (ids.isEmpty()) return QStringLiteral("0");
    QStringList marks;
    for (const QVariant& id : ids) {
        marks << QStringLiteral("?");
        args << id;
    }
    return QStringLiteral("bookid IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool eraseRows(QSqlDatabase& db, const QString& uid) {
    const auto lone = loneBooks(db, uid);
    if (!lone) return false;
    // Each step: the user's own rows, or the rows of the user's lone books.
    // Bills and categories of the default book and of books someone else
    // holds belong to their users; on books other than -1 categories are
    // the book's, whoever fetched them.
    auto ownOrLone = [&lone](const QString& own, QVariantList args) {
        const QString books = inBooks(*lone, args);
        return std::pair{own + QStringLiteral(" OR ") + books, args};
    };
    const QVariantList byUser{uid};
    const std::pair<QString, QVariantList> steps[] = {
        ownOrLone(QStringLiteral("DELETE FROM user_bill WHERE userid=?"), byUser),
        ownOrLone(QStringLiteral("DELETE FROM category WHERE (bookid=-1 AND userid=?)"), byUser),
        ownOrLone(QStringLiteral("DELETE FROM book_member WHERE id=?"), byUser),
        // The stored book rows that name nobody else.
        {QStringLiteral("DELETE FROM user_book2 WHERE (userid=? OR memberid=?) "
                        "AND COALESCE(userid,'') IN ('',?) AND COALESCE(memberid,'') IN ('',?)"),
         {uid, uid, uid, uid}},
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
