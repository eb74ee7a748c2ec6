#include "core/database/DBProvider.h"

#include "core/database/DbTransaction.h"
#include "core/database/SchemaSteps.h"
#include "core/database/SqlExec.h"
#include "core/platform/PlatformServices.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace {
const QString kConnectionName = QStringLiteral("velmora_main");
// How long a statement waits for a lock held by another connection.
constexpr int kBusyTimeoutMs = 5000;

// Without them every list scans the whole bill table. A file that cannot
// take them (read-only, full disk) still opens and works, only slower.
void addReadIndexes(QSqlDatabase& conn) {
    QString error;
    if (!schemasteps::createReadIndexes(conn, &error)) {
        qWarning().noquote() << "database: indexes not added:" << error;
    }
}
}  // namespace

DBProvider& DBProvider::db() {
    static DBProvider instance;
    return instance;
}

QSqlDatabase* DBProvider::database() {
    if (_open) return &_conn;
    if (!initDB()) return nullptr;
    return &_conn;
}

QString DBProvider::databasePath() {
    auto* paths = Platform::paths();
    if (!paths) return {};
    return QDir(paths->supportDir()).filePath(QLatin1String(kFileName));
}

void DBProvider::resetForTests() { db()._close(); }

void DBProvider::_close() {
    if (_conn.isValid()) _conn.close();
    _conn = QSqlDatabase();
    if (QSqlDatabase::contains(kConnectionName)) QSqlDatabase::removeDatabase(kConnectionName);
    _open = false;
}

bool DBProvider::initDB() {
    _error.clear();
    const QString path = databasePath();
    qDebug().noquote() << "打开数据库 version=" << CURRENT_DB_VERSION << "  path=" << path;
    if (path.isEmpty()) {
        _error = QStringLiteral("no application data folder");
        qWarning().noquote() << "database open failed:" << _error;
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());

    _close();
    _conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    _conn.setDatabaseName(path);
    _conn.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!_conn.open()) {
        _error = QStringLiteral("cannot open %1: %2").arg(path, _conn.lastError().text());
    } else if (_applyPragmas()) {
        const auto stored = sqlexec::scalar(_conn, QStringLiteral("PRAGMA user_version"));
        if (!stored) {
            _error = QStringLiteral("cannot read the schema version of %1").arg(path);
        } else if (_bringSchemaUp(stored->toInt())) {
            addReadIndexes(_conn);
            _open = true;
            return true;
        }
    }
    qWarning().noquote() << "database open failed:" << _error;
    _close();
    return false;
}

bool DBProvider::_applyPragmas() {
    // WAL keeps readers and the writer apart and survives a killed process
    // with every committed transaction intact; FULL syncs each commit, so a
    // saved bill is on disk when the call returns.
    const auto mode = sqlexec::scalar(_conn, QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!mode || mode->toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        qWarning().noquote() << "database: write-ahead log not available, journal mode is"
                             << (mode ? mode->toString() : QStringLiteral("unknown"));
    }
    if (!sqlexec::exec(_conn, QStringLiteral("PRAGMA synchronous=FULL"))) {
        _error = QStringLiteral("cannot set the sync mode: %1").arg(_conn.lastError().text());
        return false;
    }
    return true;
}

bool DBProvider::_bringSchemaUp(int storedVersion) {
    if (storedVersion == CURRENT_DB_VERSION) return true;
    if (storedVersion > CURRENT_DB_VERSION) {
        // Written by a newer build: its tables are a superset of ours. Leave
        // the stamp alone so that build still sees its own version.
        qWarning() << "database: schema version" << storedVersion << "is newer than" << CURRENT_DB_VERSION
                   << "- opened as it is";
        return true;
    }
    DbTransaction tx(_conn);
    if (!tx.ok()) {
        _error = QStringLiteral("cannot start the schema transaction");
        return false;
    }
    QString stepError;
    const bool stepsOk = storedVersion == 0 ? schemasteps::onCreate(_conn, CURRENT_DB_VERSION, &stepError)
                                            : schemasteps::onUpgrade(_conn, storedVersion, CURRENT_DB_VERSION,
                                                                     &stepError);
    if (!stepsOk) {
        _error = QStringLiteral("schema upgrade from version %1 failed: %2").arg(storedVersion).arg(stepError);
        return false;
    }
    // PRAGMA takes no bound argument; the version is a program constant.
    if (!sqlexec::exec(_conn, QStringLiteral("PRAGMA user_version=%1").arg(CURRENT_DB_VERSION))) {
        _error = QStringLiteral("cannot stamp the schema version");
        return false;
    }
    if (!tx.commit()) {
        _error = QStringLiteral("cannot commit the schema change");
        return false;
    }
    return true;
}
