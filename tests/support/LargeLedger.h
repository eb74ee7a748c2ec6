#pragma once

#include "core/database/DBProvider.h"
#include "core/database/SqlExec.h"

#include <QString>
#include <QVariantList>

// Ledgers of a hundred thousand bills and more for the tests that time the
// window while they are worked on, made in one statement each.
namespace large_ledger {

// Adds `count` synchronised spending bills of the user in the book, with
// the ids from `firstId` on, one a minute from `firstTime`; every tenth one
// carries a picture ("bill/<id>.jpg"). False when the statement failed.
inline bool addBills(qint64 firstId, int count, const QString& user, qint64 bookId, qint64 firstTime = 1700000000) {
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    const QString sql = QStringLiteral(
        "INSERT INTO user_bill (id, userid, bookid, type, money, status, time, createtime, updatetime, cateid, "
        "assetid, remark, images) "
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i+1<?) "
        "SELECT ?+i, ?, ?, 0, 12.5, 1, ?+i*60, ?+i*60, ?+i*60, 3, 1, 'lunch with friends', "
        "CASE WHEN i%10=0 THEN '[\"bill/'||(?+i)||'.jpg\"]' END FROM n");
    const auto added = sqlexec::exec(*db, sql, {count, firstId, user, bookId, firstTime, firstTime, firstTime, firstId});
    return added && *added == count;
}

// How many rows the query counts (-1 when it failed).
inline qint64 count(const QString& sql, const QVariantList& args = {}) {
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return -1;
    return sqlexec::scalar(*db, sql, args).value_or(QVariant(-1)).toLongLong();
}

}  // namespace large_ledger
