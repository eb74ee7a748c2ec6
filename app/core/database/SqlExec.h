#pragma once

#include "core/json.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Statement helpers over the one connection. Every value travels as a bound
// argument; statement texts are program texts only. Rows are JSON objects
// keyed by column name, with SQLite's own kinds (integer, real, text, null).
namespace sqlexec {

// One cell as JSON: integers stay integers, reals reals, text text.
Json toJson(const QVariant& value);
// One JSON value as a bound argument. Objects and arrays are bound as their
// JSON text, so a row never holds anything but scalars.
QVariant toVariant(const Json& value);

// Runs a statement that returns no rows; gives the number of rows changed,
// or nothing on failure (the error is printed and put into *error).
std::optional<int> exec(QSqlDatabase& db, const QString& sql, const QVariantList& args = {},
                        QString* error = nullptr);
// Runs a query and reads every row (forward only); nothing on failure.
std::optional<std::vector<Json>> select(QSqlDatabase& db, const QString& sql, const QVariantList& args = {},
                                        QString* error = nullptr);
// The first column of the first row, or nothing (no row or failure).
std::optional<QVariant> scalar(QSqlDatabase& db, const QString& sql, const QVariantList& args = {});

// Identifier quoting for table and column names that may be SQL keywords.
QString quoteName(const QString& name);

// Right after a statement on the connection failed: whether SQLite refused
// it for want of space (a full disk, or the ledger's page limit). After a
// statement that succeeded the answer means nothing.
bool failedForSpace(QSqlDatabase& db);

// The SQLite handle under the Qt connection, or null for another driver.
// Reading rows straight from it is far cheaper than through QSqlQuery.
sqlite3* sqliteHandle(QSqlDatabase& db);
// Binds one argument on a statement of that handle as the Qt driver would,
// with SQLite's answer in rc; false for a kind it is not known to bind the
// same way (the caller then leaves the query to Qt).
bool bindLikeQt(sqlite3_stmt* st, int at, const QVariant& v, int& rc);

}  // namespace sqlexec
