#pragma once

#include "core/database/DbSchema.h"

#include <QSqlDatabase>
#include <QString>

// The single owner of the local database: one QSQLITE connection to
// "velmoraapp.db" in the application's data folder, opened at the first data
// access and kept open for the life of the process.
//
// Opening brings the schema to CURRENT_DB_VERSION inside one transaction:
// a new file gets every table, an older file runs its upgrade steps. A step
// that fails for any reason other than a column that is already there undoes
// the whole upgrade, keeps the old version stamp and fails the open, so the
// next start tries again. A file from a newer schema is used as it is.
class DBProvider {
public:
    static constexpr int CURRENT_DB_VERSION = dbschema::CURRENT_DB_VERSION;
    static constexpr const char* kFileName = "velmoraapp.db";

    static DBProvider& db();

    // The open connection, opening it on first use; null when the file cannot
    // be opened or brought to the current schema (openError() says why).
    QSqlDatabase* database();
    QString openError() const { return _error; }
    // The file's full path, from the platform's path service (empty without one).
    static QString databasePath();

    // Closes and forgets the connection, so the next use opens again (tests
    // and benchmarks that switch data folders).
    static void resetForTests();

private:
    DBProvider() = default;
    bool initDB();
    bool _applyPragmas();
    bool _bringSchemaUp(int storedVersion);
    void _close();

    QSqlDatabase _conn;
    bool _open = false;
    QString _error;
};
