#pragma once

#include "bean/KeyValue.h"
#include "bean/UserLog.h"
#include "database/BaseDao.h"

// Named JSON payloads cached from the server, looked up by their name.
class KVDao : public BaseDao<KeyValue> {
public:
    QString getTableName() const override { return QStringLiteral("key_value"); }
    QString getPKName() const override { return QStringLiteral("key"); }
};

// The user's operation log; entries are only added and listed.
class UserLogDao : public BaseDao<UserLog> {
public:
    QString getTableName() const override { return QStringLiteral("user_log"); }
    QString getPKName() const override { return QStringLiteral("logid"); }

    // Adds the entry. Log ids come from the clock plus a small random part,
    // so two entries may draw the same one: the entry then takes the next
    // free id instead of being refused.
    bool insert(const UserLog& log) const;
    // The same inside the caller's transaction on `db`.
    bool insertIn(QSqlDatabase& db, const UserLog& log) const;
};
