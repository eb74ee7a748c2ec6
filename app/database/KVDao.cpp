#include "database/KVDao.h"

#include "core/database/DbTransaction.h"

bool UserLogDao::insert(const UserLog& log) const {
    auto* db = _db();
    if (!db) return false;
    // One transaction, so the free id found is still free when it is written.
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    UserLog entry = log;
    while (exist(entry.dbID())) ++entry.logid;
    return BaseDao<UserLog>::insert(entry) && tx.commit();
}
