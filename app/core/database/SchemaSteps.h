#pragma once

#include <QSqlDatabase>
#include <QString>

// The create and upgrade callbacks of the open. Both run inside the open's
// transaction and stop at the first failure (with *error set), so the caller
// can undo everything.
namespace schemasteps {

// Creates every table of the current schema, in creation order.
bool onCreate(QSqlDatabase& db, int version, QString* error);
// Runs every upgrade step whose number is above the stored version, in order.
// Adding a column that is already there (a table created whole earlier in the
// same run) is the one failure passed over.
bool onUpgrade(QSqlDatabase& db, int oldVersion, int newVersion, QString* error);

// Creates the indexes of the reads the screens make again and again (a
// book's range of bills, the unsent bills, the rows with odd cells, one kind
// of bill, a plan's or batch's bills, an account's, a category's), unless
// they exist. Indexes only: the schema version, tables and columns stay as
// they are, so a file of any version gains them at its next open. One
// transaction; false (with *error set) when a statement fails, and then none
// is added.
bool createReadIndexes(QSqlDatabase& db, QString* error);

// The bills holding a cell of a kind the bill reader refuses in a number
// column that the statistics do not read (text in an account id, say, put
// there by another tool). A partial index keeps exactly these rows, so the
// statistics learn at once whether any exists and otherwise read only the
// cells they need. A query uses the index when it repeats this condition.
inline constexpr char kOddBillCellsIndex[] = "user_bill_odd_cells";
inline constexpr char kOddBillCells[] =
    "typeof(createtime) NOT IN ('integer','null') OR typeof(updatetime) NOT IN ('integer','null') OR "
    "typeof(assetid) NOT IN ('integer','null') OR typeof(fromid) NOT IN ('integer','null') OR "
    "typeof(targetid) NOT IN ('integer','null') OR typeof(packid) NOT IN ('integer','null') OR "
    "typeof(platform) NOT IN ('integer','null')";

// The conditions of the partial read indexes, for the queries to repeat
// (SQLite uses a partial index only for a query whose terms hold its
// condition word for word): the bills other than spending and income, the
// bills of an instalment plan or import batch, and the bills with a source
// or a target account. None is a range: with a range on the column that a
// query also names one value of, SQLite reads the index by the range.
inline constexpr char kOtherKinds[] = "type NOT IN (0, 1)";
inline constexpr char kInPack[] = "packid NOT IN (-1, 0)";
inline constexpr char kHasSource[] = "fromid != -1";
inline constexpr char kHasTarget[] = "targetid != -1";

// "=======SQL==========" trace, then the statement; false on failure.
bool _execute_sql(QSqlDatabase& db, const QString& sql, QString* error);

}  // namespace schemasteps
