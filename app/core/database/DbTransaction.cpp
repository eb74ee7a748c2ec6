#include "core/database/DbTransaction.h"

#include "core/database/DBProvider.h"
#include "core/database/SqlExec.h"

#include <QDebug>

namespace {
// One name for every level: RELEASE and ROLLBACK TO act on the innermost
// savepoint of that name, which is always ours.
const QString kSavepoint = QStringLiteral("velmora_tx");
}  // namespace

int DbTransaction::_depth = 0;

DbTransaction::DbTransaction(QSqlDatabase& db) : _db(db) {
    _outermost = _depth == 0;
    // A ledger whose pages were not checked yet is checked before anything
    // is written to it; a damaged one gets no transaction.
    if (!DBProvider::db().readyToWrite()) return;
    _active = sqlexec::exec(_db, QStringLiteral("SAVEPOINT ") + kSavepoint).has_value();
    if (_active) ++_depth;
}

DbTransaction::~DbTransaction() { rollback(); }

bool DbTransaction::commit() {
    if (!_active) return false;
    if (!sqlexec::exec(_db, QStringLiteral("RELEASE ") + kSavepoint)) {
        rollback();
        return false;
    }
    _active = false;
    --_depth;
    return true;
}

void DbTransaction::rollback() {
    if (!_active) return;
    _active = false;
    --_depth;
    // After some errors SQLite has already undone the whole transaction; then
    // there is nothing left to undo and these statements fail harmlessly.
    if (_outermost) {
        sqlexec::exec(_db, QStringLiteral("ROLLBACK"));
    } else {
        sqlexec::exec(_db, QStringLiteral("ROLLBACK TO ") + kSavepoint);
        sqlexec::exec(_db, QStringLiteral("RELEASE ") + kSavepoint);
    }
    qWarning() << "transaction rolled back";
}
