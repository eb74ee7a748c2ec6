#include "core/database/DbTransaction.h"

#include "core/database/DBProvider.h"
#include "core/database/SqlExec.h"

#include <QDebug>
#include <utility>

namespace {
// One name for every level: RELEASE and ROLLBACK TO act on the innermost
// savepoint of that name, which is always ours.
const QString kSavepoint = QStringLiteral("velmora_tx");
}  // namespace

int DbTransaction::_depth = 0;
bool DbTransaction::_syncOwed = false;

DbTransaction::DbTransaction(QSqlDatabase& db, Durability durability) : _db(db) {
    _outermost = _depth == 0;
    // A ledger whose pages were not checked yet is checked before anything
    // is written to it; a damaged one gets no transaction.
    if (!DBProvider::db().readyToWrite()) return;
    // SQLite refuses a change of the sync mode inside a transaction ("Safety
    // level may not be changed inside a transaction"), so the outermost
    // transaction sets it before it begins and sets it back once it ended,
    // committed or not.
    if (_outermost && _syncOwed) _syncOwed = !sqlexec::exec(_db, QString::fromLatin1(kSyncEveryCommit));
    if (_outermost && durability == Durability::Replayable)
        _unsynced = sqlexec::exec(_db, QStringLiteral("PRAGMA synchronous=NORMAL")).has_value();
    // The outermost takes the ledger's write lock at once: begun as a read,
    // it could not become a write once a worker's connection wrote
    // meanwhile (SQLite refuses at once, without waiting); this way it waits
    // for that write like any other statement.
    _active = sqlexec::exec(_db, _outermost ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + kSavepoint)
                  .has_value();
    if (_active)
        ++_depth;
    else
        _syncAgain();
}

DbTransaction::~DbTransaction() { rollback(); }

bool DbTransaction::commit() {
    if (!_active) return false;
    if (!sqlexec::exec(_db, _outermost ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + kSavepoint)) {
        // Read before the undoing runs statements of its own.
        _commitRefusedForSpace = sqlexec::failedForSpace(_db);
        rollback();
        return false;
    }
    _active = false;
    --_depth;
    _syncAgain();
    return true;
}

bool DbTransaction::refusedForSpace() const {
    return _commitRefusedForSpace.value_or(sqlexec::failedForSpace(_db));
}

void DbTransaction::rollback() {
    if (!_active) return;
    _active = false;
    --_depth;
    // After some errors SQLite has already undone the whole transaction; then
    // there is nothing left to undo and these statements fail harmlessly.
    if (_outermost) {
        sqlexec::exec(_db, QStringLiteral("ROLLBACK"));
        _syncAgain();
    } else {
        sqlexec::exec(_db, QStringLiteral("ROLLBACK TO ") + kSavepoint);
        sqlexec::exec(_db, QStringLiteral("RELEASE ") + kSavepoint);
    }
    qWarning() << "transaction rolled back";
}

void DbTransaction::_syncAgain() {
    if (!std::exchange(_unsynced, false)) return;
    if (sqlexec::exec(_db, QString::fromLatin1(kSyncEveryCommit))) return;
    qWarning() << "the sync of each commit could not be set back; the next transaction sets it";
    _syncOwed = true;
}
