#pragma once

#include <QSqlDatabase>
#include <optional>

// One transaction on the connection, undone unless commit() succeeds. Nested
// ones are savepoints: inside another transaction it becomes part of it, and
// undoing it leaves the outer one to decide.
class DbTransaction {
public:
    // How a commit reaches the disk. The outermost transaction decides for
    // those nested in it.
    enum class Durability {
        // On the disk when commit() returns: the connection's own mode
        // (kSyncEveryCommit). Whatever the user wrote.
        Synced,
        // Into the write-ahead log without waiting for the disk
        // (synchronous=NORMAL): a killed program keeps it, a power loss may
        // take it back, and the next synced commit puts it on the disk with
        // its own. Only for what the server can give again (its copies of
        // bills, its acknowledgements): a part taken back is asked for
        // again by the next request, while a disk sync per part held the
        // window for tens of milliseconds each.
        Replayable,
    };

    // The connection's sync mode, set when it opens: FULL syncs each
    // commit, so a saved bill is on the disk when the call returns.
    static constexpr const char* kSyncEveryCommit = "PRAGMA synchronous=FULL";

    explicit DbTransaction(QSqlDatabase& db, Durability durability = Durability::Synced);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // Whether the transaction could be started.
    bool ok() const { return _active; }
    // Makes the changes permanent (or part of the outer transaction).
    bool commit();
    // Right after a statement inside it or its commit failed: whether that
    // was for want of space (a full disk), so the user can be told so.
    bool refusedForSpace() const;
    // Undoes every change since the start.
    void rollback();

private:
    void _syncAgain();

    QSqlDatabase& _db;
    bool _active = false;
    bool _outermost = false;
    // Runs with synchronous=NORMAL, set back when it ends.
    bool _unsynced = false;
    // Once the commit failed: whether for want of space (read before its
    // undoing ran statements of its own).
    std::optional<bool> _commitRefusedForSpace;
    static int _depth;
    // The connection's sync mode could not be set back when a replayable
    // transaction ended: the next transaction sets it first.
    static bool _syncOwed;
};
