#include "database/KVDao.h"

#include "core/database/DbTransaction.h"

bool UserLogDao::insert(const UserLog& log) const {
    auto* db = _db();
    if (!db) return false;
    // One transaction, so the free id found is still free when it is written.
    DbTransaction tx(*db);
    return tx.ok() && insertIn(*db, log) && tx.commit();
}

bool UserLogDao::insertIn(QSqlDatabase& db, const UserLog& log) const {
    UserLog entry = log;
    while (findItemIn(db, entry.dbID())) ++entry.logid;
    return insertRowIn(db, entry.toDbJson());
}
