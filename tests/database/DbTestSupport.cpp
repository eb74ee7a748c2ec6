/*
 * Opens SQLite files through Qt under connection names of their own and hands tests the
 * application's connection, recording a gtest failure when either cannot be opened.
 */
#include "DbTestSupport.h"

#include "core/database/DBProvider.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

SideDb::SideDb(const QString& path) {
    static int counter = 0;
    _name = QStringLiteral("side_%1").arg(++counter);
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _name);
    _db.setDatabaseName(path);
    EXPECT_TRUE(_db.open()) << _db.lastError().text().toStdString();
}

SideDb::~SideDb() {
    _db.close();
    // Qt wants no QSqlDatabase handle left on a connection when it is removed, so the member is
    // emptied first.
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_name);
}

void SideDb::exec(const QString& sql, const QVariantList& args) {
    QSqlQuery q(_db);
    ASSERT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (const auto& a : args) q.addBindValue(a);
    ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant SideDb::scalar(const QString& sql, const QVariantList& args) {
    QSqlQuery q(_db);
    q.prepare(sql);
    for (const auto& a : args) q.addBindValue(a);
    // An error and an empty result both give an invalid QVariant, which toInt() reads as 0.
    if (!q.exec() || !q.next()) return {};
    return q.value(0);
}

QString DbTest::dbPath() const { return DBProvider::databasePath(); }

QSqlDatabase& DbTest::openDb() {
    auto* db = DBProvider::db().database();
    EXPECT_NE(db, nullptr) << DBProvider::db().openError().toStdString();
    // Static, so the returned reference stays valid when opening failed.
    static QSqlDatabase none;
    return db ? *db : none;
}
