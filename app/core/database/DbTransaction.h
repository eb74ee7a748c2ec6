#pragma once

#include <QSqlDatabase>

// One transaction on the connection, undone unless commit() succeeds. Built
// on a savepoint, so it nests: inside another transaction it becomes part of
// it, and undoing it leaves the outer one to decide.
class DbTransaction {
public:
    explicit DbTransaction(QSqlDatabase& db);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // Whether the transaction could be started.
    bool ok() const { return _active; }
    // Makes the changes permanent (or part of the outer transaction).
    bool commit();
    // Undoes every change since the start.
    void rollback();

private:
    QSqlDatabase& _db;
    bool _active = false;
    bool _outermost = false;
    static int _depth;
};
