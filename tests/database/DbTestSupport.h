#pragma once

#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

// A side connection to a database file, independent of DBProvider: builds
// fixture files and reads what the application wrote.
class SideDb {
public:
    explicit SideDb(const QString& path);
    ~SideDb();
    SideDb(const SideDb&) = delete;
    SideDb& operator=(const SideDb&) = delete;

    // Runs a statement; fails the current test when it fails.
    void exec(const QString& sql, const QVariantList& args = {});
    QVariant scalar(const QString& sql, const QVariantList& args = {});
    int userVersion() { return scalar(QStringLiteral("PRAGMA user_version")).toInt(); }
    QSqlDatabase& db() { return _db; }

private:
    QString _name;
    QSqlDatabase _db;
};

// Database tests: the application database lives in the test's folder and
// is opened afresh by each test.
class DbTest : public AppTestBase {
protected:
    QString dbPath() const;
    // Opens the application database (fails the test when it cannot).
    QSqlDatabase& openDb();
};
