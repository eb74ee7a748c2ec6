/*
 * Holds the database layout as data: the full current definition of the tables, and the numbered
 * changes that lift an older file to it. Both lists are built once, on the first call, and handed
 * out by reference; nothing here opens or touches a database. A creation step carries just a table
 * name, which createSql() turns into the current layout, while a column step's fields fit the
 * parameters of _buildAppendColumn(). A new column therefore belongs in two places, the table's
 * definition and a new step, with CURRENT_DB_VERSION raised to match.
 */
#include "core/database/DbSchema.h"

namespace dbschema {

namespace {

// IF NOT EXISTS leaves an existing table as it is, even with fewer columns, so editing a column
// list here reaches older files only through an upgrade step.
QString create(const char* table, const char* columns) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);").arg(QLatin1String(table), QLatin1String(columns));
}

// Columns that upgrade steps add stand at the end of their table's list, in step order. ADD COLUMN
// appends, so this keeps the column order of new and upgraded files alike.
std::vector<TableDef> buildTables() {
    std::vector<TableDef> t;
    auto add = [&t](const char* name, const char* columns) { t.push_back({QLatin1String(name), create(name, columns)}); };
    // NUMBER gives the column SQLite's numeric affinity: 12.0 is stored as the integer 12, 12.5 as
    // a floating-point value. An id left out or NULL is filled in by SQLite, as INTEGER PRIMARY
    // KEY is the row id.
    add("user_bill",
        "id INTEGER PRIMARY KEY, userid TEXT, type INTEGER DEFAULT 0, remark TEXT, money NUMBER NOT NULL, "
        "status INTEGER, cateid INTEGER, time INTEGER, createtime INTEGER, updatetime INTEGER, assetid INTEGER, "
        "fromid INTEGER, targetid INTEGER, descinfo TEXT, extra TEXT, fromact TEXT, targetact TEXT, "
        "packid INTEGER DEFAULT -1, bookid INTEGER DEFAULT -1, images TEXT, platform INTEGER DEFAULT 0, "
        "username TEXT, bookname TEXT");
    add("category",
        "id INTEGER PRIMARY KEY, name TEXT, type INTEGER DEFAULT 0, sort INTEGER DEFAULT 0, icon TEXT, userid TEXT, "
        "parentid INTEGER DEFAULT -1, level INTEGER DEFAULT 1, editable INTEGER DEFAULT 1, bookid INTEGER DEFAULT -1");
    // AUTOINCREMENT keeps the id of a deleted row from being given out again.
    add("category_icon", "id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, groupname TEXT, name TEXT, icon TEXT");
    add("asset_type", "name TEXT, type TEXT");
    add("user_asset",
        "id INTEGER NOT NULL PRIMARY KEY, userid TEXT NOT NULL, name TEXT NOT NULL, icon TEXT NOT NULL, color TEXT, "
        "money NUMBER NOT NULL, incount INTEGER DEFAULT 1, type INTEGER NOT NULL, stype INTEGER NOT NULL, "
        "credit TEXT, createtime INTEGER, status INTEGER DEFAULT 0, extra TEXT DEFAULT NULL, loan TEXT DEFAULT NULL, "
        "sort INTEGER DEFAULT 0, lastpaytime INTEGER DEFAULT -1, currency TEXT DEFAULT NULL");
    add("bank", "name TEXT, icon TEXT, c TEXT, name2 TEXT DEFAULT NULL, name3 TEXT DEFAULT NULL");
    add("user_card",
        "id INTEGER PRIMARY KEY, userid TEXT, type INTEGER DEFAULT 0, cardno TEXT, bank TEXT, owner TEXT, "
        "remark TEXT, createtime INTEGER, sort INTEGER DEFAULT 0");
    add("user_book2",
        "bookid INTEGER PRIMARY KEY, userid TEXT, name TEXT, cover TEXT, createtime INTEGER DEFAULT 0, "
        "status INTEGER DEFAULT 0, sort INTEGER DEFAULT 0, type INTEGER DEFAULT 0, visible INTEGER DEFAULT 1, "
        "membercount INTEGER DEFAULT 1, typename TEXT, memberid TEXT, config TEXT, expired INTEGER DEFAULT 0");
    // "desc" is an SQL keyword, so the column name is quoted.
    add("book_type", "type INTEGER PRIMARY KEY, name TEXT, \"desc\" TEXT, icon TEXT DEFAULT NULL");
    // Neither column is unique, so SQLite accepts the same key twice; keeping one row per key is
    // up to the writer.
    add("key_value", "key TEXT, value TEXT");
    add("user_budget",
        "budgetid INTEGER PRIMARY KEY, userid TEXT NOT NULL, bookid INTEGER NOT NULL, type INTEGER NOT NULL, "
        "typeinfo TEXT NOT NULL, flag INTEGER NOT NULL, cateid INTEGER, money NUMBER NOT NULL, "
        "createtime INTEGER DEFAULT 0, sort INTEGER DEFAULT 0");
    add("user_installment",
        "id INTEGER PRIMARY KEY, name TEXT, userid TEXT, assetid INTEGER, type INTEGER, starttime INTEGER, "
        "updatetime INTEGER, createtime INTEGER, totalcount INTEGER, count INTEGER, totalmoney NUMBER NOT NULL, "
        "totalfee NUMBER NOT NULL, money NUMBER NOT NULL, fee NUMBER NOT NULL, status INTEGER, packid INTEGER, "
        "incount INTEGER, data TEXT NOT NULL");
    add("user_repeattask",
        "id INTEGER PRIMARY KEY, userid TEXT, updatetime INTEGER, createtime INTEGER, type INTEGER, count INTEGER, "
        "status INTEGER, packid INTEGER, data TEXT NOT NULL");
    // pkey is the unique one; the same id or bookid may recur under different keys.
    add("book_member", "pkey TEXT PRIMARY KEY, id TEXT, name TEXT, avatar TEXT, bookid INTEGER");
    // type, baseprice and pricetime are NOT NULL without a default, so an insert that omits one is
    // refused.
    add("currency3",
        "symbol TEXT NOT NULL PRIMARY KEY, name TEXT, sign TEXT, iscommon INTEGER NOT NULL DEFAULT 0, "
        "type INTEGER NOT NULL, baseprice REAL NOT NULL, pricetime INTEGER NOT NULL, logo TEXT");
    // "int", not INTEGER: an ordinary unique key rather than the row id, so a
    // missing or repeated log id is refused instead of renumbered.
    add("user_log", "logid int NOT NULL PRIMARY KEY, userid TEXT, time INTEGER NOT NULL, message TEXT");
    return t;
}

// The name must be one that buildTables() defines, since createSql() answers an unknown one with
// an empty string.
UpgradeStatement createTable(const char* table) { return {UpgradeStatement::Create, QLatin1String(table), {}, {}, {}}; }

// Leaving out def means DEFAULT NULL, which differs from passing 0.
UpgradeStatement addColumn(const char* table, const char* column, const char* type,
                           std::optional<int> def = std::nullopt) {
    return {UpgradeStatement::AddColumn, QLatin1String(table), QLatin1String(column), QLatin1String(type), def};
}

// Steps stand in ascending order, and a table's creation comes before the steps that extend it. A
// file stamped 735 gets steps 736 and 737, one stamped 736 just the last. A file stamped 45 gets
// user_book2 in its current layout at step 46, memberid included, so adding memberid at step 48
// meets a column already there; the open has to tolerate that error. No step creates user_bill or
// category, so the column steps count on the older file having them.
std::vector<UpgradeStep> buildSteps() {
    return {
        {13, {createTable("asset_type"), createTable("user_asset"), createTable("bank")}},
        {18, {addColumn("user_bill", "fromact", "TEXT"), addColumn("user_bill", "targetact", "TEXT")}},
        {23, {addColumn("user_asset", "loan", "TEXT")}},
        {24, {createTable("user_card")}},
        {26, {addColumn("category", "parentid", "INTEGER", -1), addColumn("category", "level", "INTEGER", 1)}},
        {38,
         {addColumn("category", "editable", "INTEGER", 1), addColumn("user_bill", "packid", "INTEGER", -1),
          addColumn("user_asset", "sort", "INTEGER", 0)}},
        {39, {addColumn("user_asset", "lastpaytime", "INTEGER", -1)}},
        {44, {createTable("book_type")}},
        {45, {createTable("key_value")}},
        {46,
         {createTable("user_book2"), addColumn("user_bill", "bookid", "INTEGER", -1),
          addColumn("category", "bookid", "INTEGER", -1)}},
        {47, {createTable("user_budget")}},
        {48, {addColumn("user_book2", "memberid", "TEXT")}},
        {49, {addColumn("user_bill", "images", "TEXT")}},
        {50, {createTable("user_installment")}},
        {51, {addColumn("user_bill", "platform", "INTEGER", 0)}},
        {54, {createTable("user_repeattask")}},
        {55, {addColumn("user_bill", "username", "TEXT")}},
        {304, {addColumn("user_card", "sort", "INTEGER", 0)}},
        {305, {addColumn("user_book2", "config", "TEXT")}},
        {306, {createTable("book_member")}},
        {307, {addColumn("user_budget", "sort", "INTEGER", 0)}},
        {312, {addColumn("user_asset", "currency", "TEXT"), createTable("currency3")}},
        {313, {addColumn("bank", "name2", "TEXT"), addColumn("bank", "name3", "TEXT")}},
        {315, {addColumn("user_bill", "bookname", "TEXT"), addColumn("user_book2", "expired", "INTEGER", 0)}},
        {736, {createTable("user_log")}},
        {737, {addColumn("book_type", "icon", "TEXT")}},
    };
}

}  // namespace

// The static is initialised once even when threads call together, and the reference stays valid
// until the program exits.
const std::vector<TableDef>& tables() {
    static const std::vector<TableDef> t = buildTables();
    return t;
}

// The match is case-sensitive, unlike table names in SQLite: "User_Bill" finds nothing.
QString createSql(const QString& table) {
    for (const auto& t : tables()) {
        if (t.name == table) return t.createSql;
    }
    return {};
}

const std::vector<UpgradeStep>& upgradeSteps() {
    static const std::vector<UpgradeStep> s = buildSteps();
    return s;
}

// Packid's step gives "ALTER TABLE user_bill ADD COLUMN packid INTEGER DEFAULT -1;", and rows
// already there then read -1. SQLite has no IF NOT EXISTS for columns, so a second run fails with
// a duplicate column error. Names go in unquoted: a keyword such as desc must arrive with its
// quotes.
QString _buildAppendColumn(const QString& table, const QString& column, const QString& type,
                           std::optional<int> defaultValue) {
    // Tests whether a default is present, not its value, so 0 yields DEFAULT 0 rather than NULL.
    const QString def = defaultValue ? QString::number(*defaultValue) : QStringLiteral("NULL");
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 DEFAULT %4;").arg(table, column, type, def);
}

}  // namespace dbschema
