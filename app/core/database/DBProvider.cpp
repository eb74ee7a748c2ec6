#include "core/database/DBProvider.h"

#include "core/database/DbTransaction.h"
#include "core/database/SchemaSteps.h"
#include "core/database/SqlExec.h"
#include "core/platform/PlatformServices.h"
#include "utils/pause.h"
#include "utils/worker_jobs.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <QtConcurrentRun>
#include <QCoroFuture>
#include <chrono>
#include <sqlite3.h>
#include <string>
#include <thread>

namespace {
// SQLite's memory statistics pass every allocation of every connection in
// the process through one lock. The worker connections (the page check, the
// log's copy) allocate all the time, and a worker put off a processor while
// holding that lock held the window's next statement for as long. Nothing
// here reads the statistics. Set when the library is loaded, before any
// connection exists: SQLite takes no configuration once it has started.
[[maybe_unused]] const bool g_allocationsUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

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

namespace dbprovider_detail {

// Set by tests before the copy starts, read by the copying worker.
std::function<void()> g_copyEnd;

// A statement's first column, or the error it failed with.
struct StatementAnswer {
    bool ok = false;
    QVariantList column;
    QSqlError error;
};

StatementAnswer runStatement(QSqlDatabase& db, const QString& sql) {
    StatementAnswer answer;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        answer.error = q.lastError();
        return answer;
    }
    while (q.next()) answer.column << q.value(0);
    q.finish();
    answer.ok = true;
    return answer;
}

// The kind of trouble from SQLite's result code (primary or extended).
DBProvider::Trouble troubleOfCode(int resultCode) {
    switch (resultCode & 0xFF) {
    case 11:  // SQLITE_CORRUPT
    case 26:  // SQLITE_NOTADB
        return DBProvider::Trouble::Damaged;
    case 13:  // SQLITE_FULL
        return DBProvider::Trouble::DiskFull;
    case 10:  // SQLITE_IOERR
        return DBProvider::Trouble::ReadWriteError;
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
        return DBProvider::Trouble::ReadOnly;
    default:
        return DBProvider::Trouble::CannotOpen;
    }
}

DBProvider::Trouble troubleOf(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? troubleOfCode(code) : DBProvider::Trouble::CannotOpen;
}

// What PRAGMA quick_check answered (its first line, or the error it failed
// with) as a verdict on the file at `path`.
DBProvider::PageVerdict verdictOf(const QString& path, const QString& firstLine, DBProvider::Trouble failure,
                                  const QString& failureText) {
    if (failure != DBProvider::Trouble::None)
        return {failure, QStringLiteral("cannot check %1: %2").arg(path, failureText)};
    if (firstLine != QLatin1String("ok"))
        return {DBProvider::Trouble::Damaged, QStringLiteral("%1 is damaged: %2").arg(path, firstLine)};
    return {};
}

std::function<void()> g_pageCheckStart;

// The check of every page, run on a worker thread: a connection of its own,
// read-only, so it shares nothing with the main one and can write nothing.
DBProvider::PageVerdict checkPagesAlone(const QString& path) {
    if (g_pageCheckStart) g_pageCheckStart();
    sqlite3* db = nullptr;
    QString firstLine;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            firstLine = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
    }
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return verdictOf(path, firstLine, rc == SQLITE_OK ? DBProvider::Trouble::None : troubleOfCode(code), text);
}

bool runAlone(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A number of one row, or -1.
sqlite3_int64 numberOf(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_int64 number = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        number = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return number;
}

// Once the whole log is copied, the next write starts it anew from its
// first page and syncs that page first (SQLite's guard against a power loss
// that keeps later pages of the old log), whatever the sync mode: made by
// the UI thread, that sync would hold the window. This worker makes that
// write instead, the schema version written as it stands.
//
// `pin` reads the log as it stood before the copy reached its end: while
// that read holds, no write starts the log anew, so a write of the UI thread
// that comes first only adds to the log (this worker waits for it, the pin
// held). The write here is made only when nothing was committed since
// `before` (the data version read before the copy): this connection then
// reads the wholly copied log, the one a new start needs; the pin goes just
// before it. True when the log was started anew.
bool startTheLogAnew(sqlite3* db, sqlite3* pin, sqlite3_int64 before) {
    if (!runAlone(db, "BEGIN IMMEDIATE")) return false;
    const sqlite3_int64 version = numberOf(db, "PRAGMA user_version");
    if (version < 0 || numberOf(db, "PRAGMA data_version") != before) {
        runAlone(db, "ROLLBACK");
        return false;
    }
    runAlone(pin, "ROLLBACK");
    const std::string write = "PRAGMA user_version=" + std::to_string(version);
    if (runAlone(db, write.c_str()) && runAlone(db, "COMMIT")) return true;
    runAlone(db, "ROLLBACK");
    return false;
}

// Copies the write-ahead log into the ledger file, on a worker thread with
// connections of its own. PASSIVE: it neither waits for the application's
// connection nor holds it up, and the pages a reader still needs stay for a
// later copy. The log is synced before a copy and the file after the copy
// that reaches the log's end; until then (the UI thread may write on
// meanwhile) it copies again a little later, a few times at most. The copy
// that reaches the end starts the log anew (startTheLogAnew), or copies
// again when the UI thread wrote first.
bool checkpointAlone(const QString& path) {
    constexpr int kTries = 20;
    constexpr auto kPause = std::chrono::milliseconds(50);
    sqlite3* db = nullptr;
    sqlite3* pin = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_open_v2(path.toUtf8().constData(), &pin, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, DbTransaction::kSyncEveryCommit, nullptr, nullptr, nullptr);
    // The UI thread's writes are short: the new start waits for one under way.
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db, kBusyTimeoutMs);
    for (int tries = 0; rc == SQLITE_OK && tries < kTries && !worker_jobs::quitting(); ++tries) {
        if (tries > 0) std::this_thread::sleep_for(kPause);
        // A read first: a connection finds the log at its first read.
        if (!runAlone(pin, "BEGIN") || !runAlone(pin, "SELECT 1 FROM sqlite_master LIMIT 1")) {
            rc = sqlite3_errcode(pin);
            break;
        }
        const sqlite3_int64 before = numberOf(db, "PRAGMA data_version");
        int logPages = 0, copied = 0;
        rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
        const bool whole = rc == SQLITE_OK && logPages == copied;
        if (whole && g_copyEnd) g_copyEnd();
        const bool startedAnew = whole && startTheLogAnew(db, pin, before);
        runAlone(pin, "ROLLBACK");
        if (startedAnew) break;
    }
    if (rc != SQLITE_OK) qWarning().noquote() << "database: the log was not copied:" << sqlite3_errstr(rc);
    sqlite3_close(pin);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// One worker: a checkpoint at a time is all there is to do.
QThreadPool& checkpointPool() {
    static QThreadPool& pool = worker_jobs::makePool(QStringLiteral("ledger-log"), 1);
    return pool;
}

QString errorText(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// Set by tests before a long write starts, read by its worker.
std::function<void()> g_longWriteEnd;

// One worker: one long write at a time.
QThreadPool& longWritePool() {
    static QThreadPool& pool = worker_jobs::makePool(QStringLiteral("ledger-long-write"), 1);
    return pool;
}

// The long work, on a worker thread with a connection of its own (named
// after the write's number: Qt's connections are per thread and name), in
// one transaction, committed with a disk sync like the window's. The
// worker copies none of the log into the file at its commit: that copy
// runs beside the window as after the window's own commits.
bool writeAlone(const QString& path, quint64 number, const DBProvider::LongWork& work) {
    const QString name = QStringLiteral("velmora_long_write_%1").arg(number);
    bool committed = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            qWarning().noquote() << "database: the long write could not open the ledger:" << errorText(db.lastError());
        } else {
            const bool set = runStatement(db, QString::fromLatin1(DbTransaction::kSyncEveryCommit)).ok &&
                             runStatement(db, QStringLiteral("PRAGMA wal_autocheckpoint=0")).ok;
            if (set && sqlexec::exec(db, QStringLiteral("BEGIN IMMEDIATE"))) {
                const bool done = work(db);
                if (done && g_longWriteEnd) g_longWriteEnd();
                committed = done && sqlexec::exec(db, QStringLiteral("COMMIT")).has_value();
                if (!committed) sqlexec::exec(db, QStringLiteral("ROLLBACK"));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return committed;
}

// Takes the group's and others' rights away; never adds any, so a folder or
// file the user made read-only stays read-only.
void keepToOwner(const QString& path) {
    const QFileDevice::Permissions now = QFile::permissions(path);
    const QFileDevice::Permissions ownerOnly =
        now & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if ((now & others) != QFileDevice::Permissions()) QFile::setPermissions(path, ownerOnly);
}

}  // namespace dbprovider_detail

DBProvider& DBProvider::db() {
    static DBProvider instance;
    return instance;
}

QSqlDatabase* DBProvider::database() {
    if (_open) return &_conn;
    // An unusable ledger stays off until the next start: nothing retries
    // writing to it behind the user's back.
    if (isUnavailable()) return nullptr;
    if (!initDB()) return nullptr;
    return &_conn;
}

QString DBProvider::databasePath() {
    auto* paths = Platform::paths();
    if (!paths) return {};
    return QDir(paths->supportDir()).filePath(QLatin1String(kFileName));
}

void DBProvider::resetForTests() {
    db()._close();
    db()._trouble = Trouble::None;
    db()._newerVersion = 0;
}

void DBProvider::_close() {
    // The workers' connections go before the file may be replaced; the
    // page check's verdict is for this ledger only.
    if (_pageCheck) _pageCheck->waitForFinished();
    _pageCheck.reset();
    if (_checkpoint) _checkpoint->waitForFinished();
    _checkpoint.reset();
    if (_longWrite) _longWrite->waitForFinished();
    _longWrite.reset();
    _longWriting = false;
    if (_conn.isValid()) _conn.close();
    _conn = QSqlDatabase();
    if (QSqlDatabase::contains(kConnectionName)) QSqlDatabase::removeDatabase(kConnectionName);
    _open = false;
    _logged = false;
    _verified = false;
}

bool DBProvider::_fail(Trouble trouble, const QString& error) {
    _trouble = trouble;
    _error = error;
    qWarning().noquote() << "database open failed:" << _error;
    _close();
    return false;
}

bool DBProvider::initDB() {
    using namespace dbprovider_detail;
    _error.clear();
    _newerVersion = 0;
    const QString path = databasePath();
    qDebug().noquote() << "打开数据库 version=" << CURRENT_DB_VERSION << "  path=" << path;
    if (path.isEmpty()) {
        _error = QStringLiteral("no application data folder");
        qWarning().noquote() << "database open failed:" << _error;
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return _fail(Trouble::CannotOpen, QStringLiteral("cannot create the folder %1").arg(folder));
    keepToOwner(folder);
    const bool existed = QFileInfo::exists(path);
    if (existed) {
        // SQLite gives its -wal and -shm files the rights of the database.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFileInfo::exists(path + suffix)) keepToOwner(path + suffix);
        }
        const QFileInfo file(path);
        if (!file.isReadable() || !file.isWritable() || !QFileInfo(folder).isWritable())
            return _fail(Trouble::ReadOnly, QStringLiteral("%1 or its folder is read-only").arg(path));
    } else {
        // Made empty (an empty file is an empty database) with owner-only
        // rights before SQLite creates it with the usual ones.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return _fail(Trouble::CannotOpen, QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
        file.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    _close();
    return _openChecked(path, existed);
}

// Reads before it writes: the version stamp (a file that is no database
// fails there), the file's length against its header and, before an
// upgrade, every page. Only then the schema is brought up, in the file's
// own journal mode, so a failed upgrade leaves every byte as it was;
// write-ahead logging is switched on last.
bool DBProvider::_openChecked(const QString& path, bool existed) {
    using namespace dbprovider_detail;
    _conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    _conn.setDatabaseName(path);
    _conn.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!_conn.open())
        return _fail(troubleOf(_conn.lastError()),
                     QStringLiteral("cannot open %1: %2").arg(path, errorText(_conn.lastError())));
    // A statement that changes hundreds of rows (storing a month's answer)
    // keeps what it changed in a statement journal, which SQLite otherwise
    // moves into a file of the temporary folder past a few dozen kilobytes:
    // the UI thread then waited for the disk to write that file and, at the
    // commit, to free its blocks. Held in memory it costs a few megabytes
    // at most, for the length of one statement.
    const StatementAnswer temporary = runStatement(_conn, QStringLiteral("PRAGMA temp_store=MEMORY"));
    if (!temporary.ok)
        qWarning().noquote() << "database: temporary data stays on the disk:" << errorText(temporary.error);
    const StatementAnswer version = runStatement(_conn, QStringLiteral("PRAGMA user_version"));
    if (!version.ok || version.column.isEmpty())
        return _fail(troubleOf(version.error),
                     QStringLiteral("cannot read %1: %2").arg(path, errorText(version.error)));
    const int stored = version.column.first().toInt();
    if (existed) {
        // A file shorter than its header says was cut off. With pages still
        // in the log the file itself may rightly be shorter.
        const StatementAnswer pages = runStatement(_conn, QStringLiteral("PRAGMA page_count"));
        const StatementAnswer pageSize = runStatement(_conn, QStringLiteral("PRAGMA page_size"));
        if (!pages.ok || !pageSize.ok)
            return _fail(troubleOf(pages.ok ? pageSize.error : pages.error),
                         QStringLiteral("cannot read the size of %1").arg(path));
        const qint64 expected = pages.column.value(0).toLongLong() * pageSize.column.value(0).toLongLong();
        const qint64 logSize = QFileInfo(path + QStringLiteral("-wal")).size();
        if (logSize == 0 && QFileInfo(path).size() < expected)
            return _fail(Trouble::Damaged, QStringLiteral("%1 is shorter than its header says").arg(path));
        if (stored > CURRENT_DB_VERSION) return _openAsItIs(stored, logSize > 0);
        // An upgrade writes: every page is checked first.
        if (stored > 0 && stored < CURRENT_DB_VERSION) {
            if (!_checkPages(path)) return false;
            _verified = true;
        }
    } else {
        _verified = true;  // made just now: nothing in it to check
    }
    // FULL syncs each commit, so a saved bill is on disk when the call
    // returns; what the server can give again is stored without (a
    // replayable DbTransaction).
    const StatementAnswer sync = runStatement(_conn, QString::fromLatin1(DbTransaction::kSyncEveryCommit));
    if (!sync.ok)
        return _fail(troubleOf(sync.error), QStringLiteral("cannot set the sync mode: %1").arg(errorText(sync.error)));
    if (!_bringSchemaUp(stored)) return _fail(stored > 0 ? Trouble::UpgradeFailed : Trouble::CannotOpen, _error);
    // WAL keeps readers and the writer apart and survives a killed process
    // with every committed transaction intact.
    const StatementAnswer mode = runStatement(_conn, QStringLiteral("PRAGMA journal_mode=WAL"));
    const bool logged =
        mode.ok && mode.column.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    if (!logged) {
        qWarning().noquote() << "database: write-ahead log not available, journal mode is"
                             << (mode.ok ? mode.column.value(0).toString() : errorText(mode.error));
    } else {
        _watchTheLog();
    }
    addReadIndexes(_conn);
    _open = true;
    _logged = logged;
    _startTheLog();
    return true;
}

// A newer build's ledger is that build's to change: it is read as it is
// and nothing is written to it, neither the schema, the read indexes, the
// journal mode nor a log (a new log's first write changes the file's
// header). The connection itself refuses writes. A log that build left
// with pages in it stays as it is too: the close does not copy it into the
// file. Without one, the close removes the empty log and its index.
bool DBProvider::_openAsItIs(int storedVersion, bool leftALog) {
    using namespace dbprovider_detail;
    const StatementAnswer readOnly = runStatement(_conn, QStringLiteral("PRAGMA query_only=1"));
    if (!readOnly.ok)
        return _fail(troubleOf(readOnly.error),
                     QStringLiteral("cannot open the newer ledger for reading: %1").arg(errorText(readOnly.error)));
    if (leftALog) {
        if (sqlite3* handle = sqlexec::sqliteHandle(_conn))
            sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    qWarning() << "database: schema version" << storedVersion << "is newer than" << CURRENT_DB_VERSION
               << "- opened as it is, for reading";
    _newerVersion = storedVersion;
    _open = true;
    return true;
}

// Before an upgrade, on the main connection: the upgrade waits for it anyway.
bool DBProvider::_checkPages(const QString& path) {
    using namespace dbprovider_detail;
    const StatementAnswer check = runStatement(_conn, QStringLiteral("PRAGMA quick_check(1)"));
    const PageVerdict verdict = verdictOf(path, check.column.value(0).toString(),
                                          check.ok ? Trouble::None : troubleOf(check.error), errorText(check.error));
    if (verdict.trouble != Trouble::None) return _fail(verdict.trouble, verdict.error);
    return true;
}

// Takes the checkpoint after a commit from SQLite (which made it on this
// connection, at the same mark) and gives it to a worker.
void DBProvider::_watchTheLog() {
    sqlite3* handle = sqlexec::sqliteHandle(_conn);
    if (!handle) return;
    sqlite3_wal_hook(
        handle,
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<DBProvider*>(self)->_logCommitted(pages);
            return SQLITE_OK;
        },
        this);
}

// After each commit, on the UI thread: the log holds `pages` pages. Past
// the mark a copy starts, unless one is under way (it copies these too).
void DBProvider::_logCommitted(int pages) {
    if (pages >= kCheckpointPages) _copyTheLog();
}

void DBProvider::_copyTheLog() {
    if (_checkpoint && !_checkpoint->isFinished()) return;
    _checkpoint = worker_jobs::start(dbprovider_detail::checkpointPool(), [path = databasePath()] {
        return dbprovider_detail::checkpointAlone(path);
    });
}

void DBProvider::setCopyEndForTests(std::function<void()> hook) { dbprovider_detail::g_copyEnd = std::move(hook); }

void DBProvider::setPageCheckStartForTests(std::function<void()> hook) {
    dbprovider_detail::g_pageCheckStart = std::move(hook);
}

QCoro::Task<bool> DBProvider::logCopied() {
    if (!_checkpoint || _checkpoint->isFinished()) co_return false;
    const QFuture<bool> running = *_checkpoint;
    co_await running;
    co_return true;
}

void DBProvider::startPageCheck() {
    if (_open && !_verified) _startPageCheck();
}

// The number of the check under way for the open ledger, started if none is.
quint64 DBProvider::_startPageCheck() {
    if (!_pageCheck) {
        _pageCheck = QtConcurrent::run(dbprovider_detail::checkPagesAlone, databasePath());
        ++_pageCheckNumber;
    }
    return _pageCheckNumber;
}

void DBProvider::_applyVerdict(quint64 check, const PageVerdict& verdict) {
    // Taken already, or made for a ledger closed since.
    if (!_pageCheck || check != _pageCheckNumber) return;
    _pageCheck.reset();
    if (verdict.trouble == Trouble::None) {
        _verified = true;
        _startTheLog();
    } else {
        _fail(verdict.trouble, verdict.error);
    }
}

// A ledger closed cleanly has no log: the first write after the open makes
// it and waits for its header and its folder to reach the disk (whatever the
// sync mode), tens of milliseconds on a busy disk. A copy makes that first
// write beside the window, as the copy that reaches a log's end does (a log
// left by a killed program is copied first); stores of what the server can
// give again await it (logCopied) rather than the ledger's lock. Only into
// a ledger whose pages proved intact: nothing is written to another.
void DBProvider::_startTheLog() {
    if (_open && _logged && _verified) _copyTheLog();
}

QCoro::Task<bool> DBProvider::pagesIntact() {
    if (!database()) co_return false;
    // A ledger closed and opened again meanwhile (tests switch folders) is
    // checked in its turn; one closed for good is not opened again here.
    while (_open && !_verified) {
        const quint64 check = _startPageCheck();
        const QFuture<PageVerdict> running = *_pageCheck;
        const PageVerdict verdict = co_await running;
        _applyVerdict(check, verdict);
    }
    co_return _open && _verified;
}

bool DBProvider::verifyIntegrity() {
    if (!database()) return false;
    if (_verified) return true;
    const quint64 check = _startPageCheck();
    // Not started yet, the check runs here; else this waits for its end.
    _pageCheck->waitForFinished();
    _applyVerdict(check, _pageCheck->result());
    return _open && _verified;
}

bool DBProvider::readyToWrite() {
    if (_open && (_newerVersion > 0 || _longWriting)) return false;
    if (!_open || _verified) return true;
    return verifyIntegrity();
}

bool DBProvider::_bringSchemaUp(int storedVersion) {
    if (storedVersion == CURRENT_DB_VERSION) return true;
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

void DBProvider::setLongWriteEndForTests(std::function<void()> hook) {
    dbprovider_detail::g_longWriteEnd = std::move(hook);
}

QCoro::Task<bool> DBProvider::writeBeside(LongWork work) {
    if (!database() || _newerVersion > 0) co_return false;
    // Each wait may let another long write or a copy of the log start:
    // asked again after it.
    for (;;) {
        const bool intact = co_await pagesIntact();
        if (!intact || _newerVersion > 0) co_return false;
        if (_longWriting) {
            co_await longWriteDone();
            continue;
        }
        // A copy under way that reaches the log's end would wait for the
        // worker's lock to start the log anew, and be waited for.
        if (_checkpoint && !_checkpoint->isFinished()) {
            co_await logCopied();
            continue;
        }
        break;
    }
    if (!_logged) {
        DbTransaction tx(_conn);
        co_return tx.ok() && work(_conn) && tx.commit();
    }
    const quint64 number = ++_longWriteNumber;
    _longWriting = true;
    _holdWritesBack(true);
    _longWrite = worker_jobs::start(dbprovider_detail::longWritePool(),
                                    [path = databasePath(), number, work = std::move(work)] {
                                        return dbprovider_detail::writeAlone(path, number, work);
                                    });
    const QFuture<bool> running = *_longWrite;
    const bool committed = co_await running;
    // Closed meanwhile (tests switch folders): the close ended it.
    if (number != _longWriteNumber || !_longWriting) co_return committed;
    _longWrite.reset();
    _longWriting = false;
    _holdWritesBack(false);
    _startTheLog();
    co_return committed;
}

QCoro::Task<bool> DBProvider::longWriteDone() {
    bool waited = false;
    while (_longWriting && _longWrite) {
        const QFuture<bool> running = *_longWrite;
        co_await running;
        waited = true;
        // Ended on the worker; the window takes its end on a later turn.
        if (_longWriting) co_await Pause{std::chrono::milliseconds(1)};
    }
    co_return waited;
}

QCoro::Task<> DBProvider::writable() {
    while (!writesAtOnce()) {
        if (_longWriting) {
            co_await longWriteDone();
        } else {
            // Answers false once the ledger proved unusable, which closes it.
            co_await pagesIntact();
        }
    }
}

void DBProvider::_holdWritesBack(bool hold) {
    if (sqlite3* handle = sqlexec::sqliteHandle(_conn)) sqlite3_busy_timeout(handle, hold ? 0 : kBusyTimeoutMs);
}
