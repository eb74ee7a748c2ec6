#pragma once

#include "core/database/DbSchema.h"

#include <QCoroTask>
#include <QFuture>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The single owner of the local database: one QSQLITE connection to
// "velmoraapp.db" in the application's data folder, opened at the first data
// access and kept open for the life of the process.
//
// Opening brings the schema to CURRENT_DB_VERSION inside one transaction:
// a new file gets every table, an older file runs its upgrade steps. A step
// that fails for any reason other than a column that is already there undoes
// the whole upgrade, keeps the old version stamp and fails the open, so the
// next start tries again. A file from a newer schema is read as it is and
// never written: its stamp, its layout and its bytes stay that build's.
//
// A ledger that cannot be used (damaged, read-only, a full disk, a failed
// upgrade) is never changed: nothing is written to it before it has proved
// readable (and, before an upgrade, intact), and from then on the ledger
// stays unavailable for the rest of the run, every data access failing, so
// the start-up can tell the user instead of showing an empty ledger. The
// file and its folder are the owner's only.
class DBProvider {
public:
    static constexpr int CURRENT_DB_VERSION = dbschema::CURRENT_DB_VERSION;
    static constexpr const char* kFileName = "velmoraapp.db";

    // Why a ledger file cannot be used.
    enum class Trouble { None, Damaged, ReadOnly, DiskFull, ReadWriteError, CannotOpen, UpgradeFailed };
    // What a page check found: Trouble::None when every page is sound.
    struct PageVerdict {
        Trouble trouble = Trouble::None;
        QString error;
    };

    static DBProvider& db();

    // The open connection, opening it on first use; null when the file cannot
    // be opened or brought to the current schema (openError() says why).
    QSqlDatabase* database();
    QString openError() const { return _error; }
    // The file's full path, from the platform's path service (empty without one).
    static QString databasePath();

    // The whole-file page check reads every page of the open ledger (one to
    // two seconds for a million bills), so it runs on a worker thread with
    // its own read-only connection, started once after the first month is
    // shown rather than at every open; reads go on meanwhile. A damaged file
    // makes the ledger unavailable. Once the pages proved intact every
    // question below answers at once until the next open; a new file and one
    // whose pages were checked before an upgrade count as checked.

    // Starts the check unless the pages proved intact or a check is running.
    void startPageCheck();
    // Tests: called on the worker as a check of the pages starts (a test
    // holds the check there).
    static void setPageCheckStartForTests(std::function<void()> hook);
    // Awaits the verdict without holding up the event loop, starting the
    // check when none runs: true when the open ledger proved intact, false
    // when it is unusable. Whatever sends local changes awaits it first:
    // sending them is a write.
    QCoro::Task<bool> pagesIntact();
    // The same, waiting on this thread for the verdict.
    bool verifyIntegrity();
    // Whether the pages of the open ledger proved intact.
    bool isVerified() const { return _verified; }
    // Called before every write: a ledger whose pages were not checked yet
    // is checked first (a check under way is waited for: a bill saved in
    // that second is kept, and a damaged file is never written to), while
    // reads need not wait for the check. False when the open ledger proved
    // damaged or is a newer build's (nothing may be written then); true
    // while no ledger is open (the open's own schema writes, or a write
    // that fails by itself).
    bool readyToWrite();

    // After an open attempt: the ledger file is there but unusable this run.
    bool isUnavailable() const { return _trouble != Trouble::None; }
    Trouble trouble() const { return _trouble; }
    // The schema version of an open file stamped by a newer build, else 0:
    // such a ledger is read only.
    int newerVersion() const { return _newerVersion; }

    // Closes and forgets the connection and any unavailable state, so the
    // next use opens again (tests and benchmarks that switch data folders).
    static void resetForTests();

    // The write-ahead log's pages past which they are copied into the file
    // (SQLite's own mark). The copy, a checkpoint, waits for two disk syncs
    // (tens of milliseconds on a busy disk) that SQLite would make on the
    // committing thread, the UI thread: it runs as a worker job instead, on
    // a connection of its own, the same way as the page check.
    static constexpr int kCheckpointPages = 1000;
    // Awaits the copy under way, if any. The copy that reaches the log's end
    // starts the log anew with a write of its own, and a write of the UI
    // thread would wait for it on the ledger's lock: stores of what the
    // server can give again, which go a part per turn, await this before
    // each part. True when it had to wait (other things may have happened
    // meanwhile).
    QCoro::Task<bool> logCopied();
    // Tests: called on the copying worker each time a copy reached the
    // log's end, before the log is started anew (a test holds it there).
    static void setCopyEndForTests(std::function<void()> hook);

    // Long work on the ledger (leaving or clearing a large book, erasing a
    // user's data: seconds at a million bills) runs beside the window: a
    // worker job with a connection of its own, the whole work in one
    // transaction, so a kill or a failure leaves the ledger as it was, and
    // the window's reads meanwhile see the ledger as it was before. Only on
    // a ledger whose pages proved intact (awaited first), never on a newer
    // build's. While it runs, the window's thread waits for none of its
    // locks: its writes fail at once (readyToWrite() is false, and the
    // connection takes no busy wait) and are reported as failures by their
    // callers; one long write runs at a time, a second waits for the first.
    // Awaited at quit like every worker job. True when `work` answered true
    // and its transaction was committed. Without a write-ahead log readers
    // would wait for the worker: the work then runs here, as one
    // transaction of the window's connection.
    using LongWork = std::function<bool(QSqlDatabase& db)>;
    QCoro::Task<bool> writeBeside(LongWork work);
    // Whether a long write is under way.
    bool longWriteUnderWay() const { return _longWriting; }
    // Awaits the end of the long write under way, if any: what the server
    // answered meanwhile is stored after it rather than refused. True when
    // it had to wait.
    QCoro::Task<bool> longWriteDone();
    // Whether a write of the window would go ahead at once: no long write
    // under way, and the open ledger's pages proved intact (or nothing is
    // open).
    bool writesAtOnce() const { return !_longWriting && (!_open || _verified || _newerVersion > 0); }
    // Awaits what a write of the window would otherwise wait for on its own
    // thread or fail for: a long write under way, and the check of the open
    // ledger's pages (started when none runs). Roads that can wait (a
    // server's answer, a form's save) await it before they write, so the
    // window's thread never waits for the check's worker; a write that
    // comes without it still waits for the check (readyToWrite).
    QCoro::Task<> writable();
    // Tests: called on the worker once the long work is done, right before
    // its commit (a test kills the program there).
    static void setLongWriteEndForTests(std::function<void()> hook);

private:
    DBProvider() = default;
    bool initDB();
    bool _openChecked(const QString& path, bool existed);
    bool _openAsItIs(int storedVersion, bool leftALog);
    bool _fail(Trouble trouble, const QString& error);
    bool _checkPages(const QString& path);
    quint64 _startPageCheck();
    void _applyVerdict(quint64 check, const PageVerdict& verdict);
    bool _bringSchemaUp(int storedVersion);
    void _close();
    void _watchTheLog();
    void _logCommitted(int pages);
    void _startTheLog();
    void _copyTheLog();
    // While a long write runs: every write of this connection fails at
    // once instead of waiting for the worker's lock.
    void _holdWritesBack(bool hold);

    QSqlDatabase _conn;
    bool _open = false;
    // In write-ahead log mode.
    bool _logged = false;
    bool _verified = false;
    QString _error;
    Trouble _trouble = Trouble::None;
    int _newerVersion = 0;
    // The page check under way (or finished, its verdict not taken yet), and
    // its number: a verdict counts only for the check and open it was made for.
    std::optional<QFuture<PageVerdict>> _pageCheck;
    quint64 _pageCheckNumber = 0;
    // The checkpoint under way, or the last one.
    std::optional<QFuture<bool>> _checkpoint;
    // The long write under way, and its number: its end counts only for
    // the open it was started on.
    std::optional<QFuture<bool>> _longWrite;
    bool _longWriting = false;
    quint64 _longWriteNumber = 0;
};
