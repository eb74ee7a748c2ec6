/*
 * Checks how opening the ledger creates, upgrades, leaves alone or refuses its file. One table
 * list serves two ends: writeFixture builds files of older versions from it over a side
 * connection, and expectCurrentSchema holds it against what SQLite reports once DBProvider has
 * opened the file. The provider is shared and keeps its connection, or its failed upgrade, so a
 * test that changes the file between two opens calls DBProvider::resetForTests first. Further
 * tests pin the query plans, the permissions of the file and its folder, and the list of
 * reimbursable bills across an upgrade.
 */
#include "DbTestSupport.h"

#include "core/database/DBProvider.h"
#include "core/database/DbSchema.h"
#include "core/database/SchemaSteps.h"
#include "database/BillDao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <set>

namespace {

// The expected schema, written out independently of the code under test.
// `since` is the schema version that introduced the table or column; it
// lets the tests build files as older versions of the application left them.
struct Col {
    const char* name;
    // As the table declares it, so the key of user_log stays "int" here; expectedInfo turns it
    // into upper case for the comparison.
    const char* type;
    // The constraint as written, not what the key implies: SQLite reports a primary key without
    // NOT NULL as nullable, hence false for the id of user_bill and true for that of user_asset.
    bool notNull;
    // SQL text that writeFixture puts after DEFAULT unchanged. The text "NULL" means an explicit
    // DEFAULT NULL, which a strict comparison tells apart from nullptr.
    const char* dflt;  // nullptr: no default
    bool pk;
    int since;
};

struct Table {
    const char* name;
    int since;
    // In the order the file has them, because the comparison goes by position. ALTER TABLE adds a
    // column at the end, so a later column stands after the older ones here too.
    std::vector<Col> cols;
};

// Within a table the columns run in rising `since`, and the first carries the table's own, so
// writeFixture has at least one column to define for a table it makes. A new column goes at the
// end of its table with the version that brings it, and the 737 in the tests has to move along
// with it.
const std::vector<Table>& expectedTables() {
    static const std::vector<Table> t = {
        {"user_bill", 0,
         {{"id", "INTEGER", false, nullptr, true, 0},       {"userid", "TEXT", false, nullptr, false, 0},
          {"type", "INTEGER", false, "0", false, 0},        {"remark", "TEXT", false, nullptr, false, 0},
          {"money", "NUMBER", true, nullptr, false, 0},     {"status", "INTEGER", false, nullptr, false, 0},
          {"cateid", "INTEGER", false, nullptr, false, 0},  {"time", "INTEGER", false, nullptr, false, 0},
          {"createtime", "INTEGER", false, nullptr, false, 0}, {"updatetime", "INTEGER", false, nullptr, false, 0},
          {"assetid", "INTEGER", false, nullptr, false, 0}, {"fromid", "INTEGER", false, nullptr, false, 0},
          {"targetid", "INTEGER", false, nullptr, false, 0}, {"descinfo", "TEXT", false, nullptr, false, 0},
          {"extra", "TEXT", false, nullptr, false, 0},      {"fromact", "TEXT", false, nullptr, false, 18},
          {"targetact", "TEXT", false, nullptr, false, 18}, {"packid", "INTEGER", false, "-1", false, 38},
          {"bookid", "INTEGER", false, "-1", false, 46},    {"images", "TEXT", false, nullptr, false, 49},
          {"platform", "INTEGER", false, "0", false, 51},   {"username", "TEXT", false, nullptr, false, 55},
          {"bookname", "TEXT", false, nullptr, false, 315}}},
        {"category", 0,
         {{"id", "INTEGER", false, nullptr, true, 0},      {"name", "TEXT", false, nullptr, false, 0},
          {"type", "INTEGER", false, "0", false, 0},       {"sort", "INTEGER", false, "0", false, 0},
          {"icon", "TEXT", false, nullptr, false, 0},      {"userid", "TEXT", false, nullptr, false, 0},
          {"parentid", "INTEGER", false, "-1", false, 26}, {"level", "INTEGER", false, "1", false, 26},
          {"editable", "INTEGER", false, "1", false, 38},  {"bookid", "INTEGER", false, "-1", false, 46}}},
        {"category_icon", 0,
         {{"id", "INTEGER", true, nullptr, true, 0},
          {"groupname", "TEXT", false, nullptr, false, 0},
          {"name", "TEXT", false, nullptr, false, 0},
          {"icon", "TEXT", false, nullptr, false, 0}}},
        {"asset_type", 13, {{"name", "TEXT", false, nullptr, false, 13}, {"type", "TEXT", false, nullptr, false, 13}}},
        {"user_asset", 13,
         {{"id", "INTEGER", true, nullptr, true, 13},          {"userid", "TEXT", true, nullptr, false, 13},
          {"name", "TEXT", true, nullptr, false, 13},          {"icon", "TEXT", true, nullptr, false, 13},
          {"color", "TEXT", false, nullptr, false, 13},        {"money", "NUMBER", true, nullptr, false, 13},
          {"incount", "INTEGER", false, "1", false, 13},       {"type", "INTEGER", true, nullptr, false, 13},
          {"stype", "INTEGER", true, nullptr, false, 13},      {"credit", "TEXT", false, nullptr, false, 13},
          {"createtime", "INTEGER", false, nullptr, false, 13}, {"status", "INTEGER", false, "0", false, 13},
          {"extra", "TEXT", false, "NULL", false, 13},         {"loan", "TEXT", false, "NULL", false, 23},
          {"sort", "INTEGER", false, "0", false, 38},          {"lastpaytime", "INTEGER", false, "-1", false, 39},
          {"currency", "TEXT", false, "NULL", false, 312}}},
        {"bank", 13,
         {{"name", "TEXT", false, nullptr, false, 13},
          {"icon", "TEXT", false, nullptr, false, 13},
          {"c", "TEXT", false, nullptr, false, 13},
          {"name2", "TEXT", false, "NULL", false, 313},
          {"name3", "TEXT", false, "NULL", false, 313}}},
        {"user_card", 24,
         {{"id", "INTEGER", false, nullptr, true, 24},     {"userid", "TEXT", false, nullptr, false, 24},
          {"type", "INTEGER", false, "0", false, 24},      {"cardno", "TEXT", false, nullptr, false, 24},
          {"bank", "TEXT", false, nullptr, false, 24},     {"owner", "TEXT", false, nullptr, false, 24},
          {"remark", "TEXT", false, nullptr, false, 24},   {"createtime", "INTEGER", false, nullptr, false, 24},
          {"sort", "INTEGER", false, "0", false, 304}}},
        {"user_book2", 46,
         {{"bookid", "INTEGER", false, nullptr, true, 46},  {"userid", "TEXT", false, nullptr, false, 46},
          {"name", "TEXT", false, nullptr, false, 46},      {"cover", "TEXT", false, nullptr, false, 46},
          {"createtime", "INTEGER", false, "0", false, 46}, {"status", "INTEGER", false, "0", false, 46},
          {"sort", "INTEGER", false, "0", false, 46},       {"type", "INTEGER", false, "0", false, 46},
          {"visible", "INTEGER", false, "1", false, 46},    {"membercount", "INTEGER", false, "1", false, 46},
          {"typename", "TEXT", false, nullptr, false, 46},  {"memberid", "TEXT", false, nullptr, false, 48},
          {"config", "TEXT", false, nullptr, false, 305},   {"expired", "INTEGER", false, "0", false, 315}}},
        {"book_type", 44,
         {{"type", "INTEGER", false, nullptr, true, 44},
          {"name", "TEXT", false, nullptr, false, 44},
          {"desc", "TEXT", false, nullptr, false, 44},
          {"icon", "TEXT", false, "NULL", false, 737}}},
        {"key_value", 45, {{"key", "TEXT", false, nullptr, false, 45}, {"value", "TEXT", false, nullptr, false, 45}}},
        {"user_budget", 47,
         {{"budgetid", "INTEGER", false, nullptr, true, 47}, {"userid", "TEXT", true, nullptr, false, 47},
          {"bookid", "INTEGER", true, nullptr, false, 47},   {"type", "INTEGER", true, nullptr, false, 47},
          {"typeinfo", "TEXT", true, nullptr, false, 47},    {"flag", "INTEGER", true, nullptr, false, 47},
          {"cateid", "INTEGER", false, nullptr, false, 47},  {"money", "NUMBER", true, nullptr, false, 47},
          {"createtime", "INTEGER", false, "0", false, 47},  {"sort", "INTEGER", false, "0", false, 307}}},
        {"user_installment", 50,
         {{"id", "INTEGER", false, nullptr, true, 50},         {"name", "TEXT", false, nullptr, false, 50},
          {"userid", "TEXT", false, nullptr, false, 50},       {"assetid", "INTEGER", false, nullptr, false, 50},
          {"type", "INTEGER", false, nullptr, false, 50},      {"starttime", "INTEGER", false, nullptr, false, 50},
          {"updatetime", "INTEGER", false, nullptr, false, 50}, {"createtime", "INTEGER", false, nullptr, false, 50},
          {"totalcount", "INTEGER", false, nullptr, false, 50}, {"count", "INTEGER", false, nullptr, false, 50},
          {"totalmoney", "NUMBER", true, nullptr, false, 50},  {"totalfee", "NUMBER", true, nullptr, false, 50},
          {"money", "NUMBER", true, nullptr, false, 50},       {"fee", "NUMBER", true, nullptr, false, 50},
          {"status", "INTEGER", false, nullptr, false, 50},    {"packid", "INTEGER", false, nullptr, false, 50},
          {"incount", "INTEGER", false, nullptr, false, 50},   {"data", "TEXT", true, nullptr, false, 50}}},
        {"user_repeattask", 54,
         {{"id", "INTEGER", false, nullptr, true, 54},         {"userid", "TEXT", false, nullptr, false, 54},
          {"updatetime", "INTEGER", false, nullptr, false, 54}, {"createtime", "INTEGER", false, nullptr, false, 54},
          {"type", "INTEGER", false, nullptr, false, 54},      {"count", "INTEGER", false, nullptr, false, 54},
          {"status", "INTEGER", false, nullptr, false, 54},    {"packid", "INTEGER", false, nullptr, false, 54},
          {"data", "TEXT", true, nullptr, false, 54}}},
        {"book_member", 306,
         {{"pkey", "TEXT", false, nullptr, true, 306},
          {"id", "TEXT", false, nullptr, false, 306},
          {"name", "TEXT", false, nullptr, false, 306},
          {"avatar", "TEXT", false, nullptr, false, 306},
          {"bookid", "INTEGER", false, nullptr, false, 306}}},
        {"currency3", 312,
         {{"symbol", "TEXT", true, nullptr, true, 312},      {"name", "TEXT", false, nullptr, false, 312},
          {"sign", "TEXT", false, nullptr, false, 312},      {"iscommon", "INTEGER", true, "0", false, 312},
          {"type", "INTEGER", true, nullptr, false, 312},    {"baseprice", "REAL", true, nullptr, false, 312},
          {"pricetime", "INTEGER", true, nullptr, false, 312}, {"logo", "TEXT", false, nullptr, false, 312}}},
        {"user_log", 736,
         {{"logid", "int", true, nullptr, true, 736},
          {"userid", "TEXT", false, nullptr, false, 736},
          {"time", "INTEGER", true, nullptr, false, 736},
          {"message", "TEXT", false, nullptr, false, 736}}},
    };
    return t;
}

// One column as PRAGMA table_info reports it, for comparison.
struct ColInfo {
    std::string name, type;
    bool notNull;
    // Empty when SQLite reports no default at all; an explicit DEFAULT NULL arrives as the text
    // "NULL" and is a value here.
    std::optional<std::string> dflt;
    bool pk;
    // Lets whole vectors be compared at once, so a missing, extra or misplaced column fails just
    // as a wrong type does.
    bool operator==(const ColInfo&) const = default;
};

void PrintTo(const ColInfo& c, std::ostream* os) {
    *os << c.name << " " << c.type << (c.notNull ? " NOT NULL" : "") << " DEFAULT " << c.dflt.value_or("<none>")
        << (c.pk ? " PK" : "");
}

// An explicit DEFAULT NULL and no default mean the same to SQLite; a column
// added by an upgrade step carries the explicit form.
std::vector<ColInfo> expectedInfo(const Table& t, bool nullDefaultIsNone) {
    std::vector<ColInfo> out;
    for (const auto& c : t.cols) {
        std::optional<std::string> d;
        // With nullDefaultIsNone set, the "NULL" of user_asset's extra becomes no default, like
        // the nullptr of its color, while the "0" of its status is kept.
        if (c.dflt && !(nullDefaultIsNone && std::string(c.dflt) == "NULL")) d = c.dflt;
        // SQLite reports declared types in upper case ("int" as "INT").
        out.push_back({c.name, QString::fromLatin1(c.type).toUpper().toStdString(), c.notNull, d, c.pk});
    }
    return out;
}

// Reads a table's columns in their order in the file. For a table that does not exist SQLite
// returns no rows and no error, so the caller compares against an empty vector and fails there.
std::vector<ColInfo> actualInfo(QSqlDatabase& db, const QString& table, bool nullDefaultIsNone) {
    std::vector<ColInfo> out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (q.next()) {
        std::optional<std::string> d;
        if (!q.value("dflt_value").isNull()) d = q.value("dflt_value").toString().toStdString();
        // Has to mirror the same step in expectedInfo: if one side alone dropped the explicit
        // NULL, user_asset's extra would differ although both mean the same.
        if (nullDefaultIsNone && d == "NULL") d.reset();
        // SQLite gives a key column its place in the key, counted from 1, and any other column 0,
        // hence the test for more than 0.
        out.push_back({q.value("name").toString().toStdString(), q.value("type").toString().toStdString(),
                       q.value("notnull").toInt() != 0, d, q.value("pk").toInt() > 0});
    }
    return out;
}

// Takes a kind as sqlite_master spells it: table, index, trigger or view. Names that begin with
// sqlite_ are left out because SQLite makes those itself, such as sqlite_sequence for an
// AUTOINCREMENT key or the automatic index behind a text key, and they would upset the comparison
// of the sets.
std::set<std::string> objectNames(QSqlDatabase& db, const char* kind) {
    std::set<std::string> out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type=? AND name NOT LIKE 'sqlite_%'"));
    q.addBindValue(QString::fromLatin1(kind));
    q.exec();
    while (q.next()) out.insert(q.value(0).toString().toStdString());
    return out;
}

// Checks each expected table column by column, then the full set of names, so a table too many
// fails as well as one missing. Pass true for a file that came from writeFixture, where added
// columns may carry an explicit DEFAULT NULL, and false for a new file, where the form of the
// default has to match too.
void expectCurrentSchema(QSqlDatabase& db, bool nullDefaultIsNone) {
    std::set<std::string> names;
    for (const auto& t : expectedTables()) {
        names.insert(t.name);
        EXPECT_EQ(actualInfo(db, QString::fromLatin1(t.name), nullDefaultIsNone), expectedInfo(t, nullDefaultIsNone))
            << "table " << t.name;
    }
    EXPECT_EQ(objectNames(db, "table"), names);
    // writeFixture creates none of these, so when a fixture passes here, the open itself has added
    // them. An index that is added, dropped or renamed has to be changed in this set as well.
    EXPECT_EQ(objectNames(db, "index"),
              (std::set<std::string>{"user_bill_account", "user_bill_book_kind", "user_bill_book_time",
                                     "user_bill_category", "user_bill_odd_cells", "user_bill_pack", "user_bill_unsent",
                                     "user_bill_unsent_accounts", "user_bill_user_book_time", "user_bill_user_from",
                                     "user_bill_user_kind", "user_bill_user_target"}));
    EXPECT_TRUE(objectNames(db, "trigger").empty());
    EXPECT_TRUE(objectNames(db, "view").empty());
}

// Writes a file as the application left it at `version`: the tables and
// columns that existed then, one bill, and the version stamp.
void writeFixture(const QString& path, int version) {
    // The side connection goes past DBProvider, so no upgrade step runs while the file is being
    // built. The path must not hold these tables already, since CREATE TABLE fails on a name that
    // is taken.
    SideDb side(path);
    for (const auto& t : expectedTables()) {
        // At version 20, for example, user_asset (13) is written and user_card (24) is not.
        if (t.since > version) continue;
        QStringList defs;
        for (const auto& c : t.cols) {
            // At version 20 user_bill gets fromact and targetact (18) but neither packid (38) nor
            // bookid (46); adding those is left to the upgrade.
            if (c.since > version) continue;
            QString d = QStringLiteral("\"%1\" %2").arg(QLatin1String(c.name), QLatin1String(c.type));
            if (c.notNull) d += QStringLiteral(" NOT NULL");
            if (c.pk) d += QStringLiteral(" PRIMARY KEY");
            if (c.pk && std::string(t.name) == "category_icon") d += QStringLiteral(" AUTOINCREMENT");
            if (c.dflt) d += QStringLiteral(" DEFAULT ") + QLatin1String(c.dflt);
            defs << d;
        }
        side.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.name), defs.join(", ")));
    }
    // Names only columns whose `since` is 0, so the same row fits a fixture of any version;
    // columns the fixture has beyond these take their defaults. Several tests look for bill 7 and
    // its 12.5 afterwards, and a test that adds bills of its own has to leave the id 7 free.
    side.exec(QStringLiteral("INSERT INTO user_bill (id, userid, money, status, time) VALUES (?, ?, ?, ?, ?)"),
              {7, QStringLiteral("u1"), 12.5, 1, 1700000000});
    side.exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
}

class SchemaTest : public DbTest {};

// A file made from nothing reaches the current layout and stamp at once. This is the one test that
// compares defaults in their exact form, so a DEFAULT NULL where the table list has none, or the
// reverse, shows up here and nowhere else.
TEST_F(SchemaTest, NewFileHasTheCurrentSchemaExactly) {
    auto& db = openDb();
    EXPECT_EQ(dbPath(), dataDir() + "/support/velmoraapp.db");
    EXPECT_TRUE(QFile::exists(dbPath()));
    QSqlQuery q(db);
    q.exec("PRAGMA user_version");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 737);
    // The mode is stored in the file. The permission test further down depends on it, as the -wal
    // and -shm files it looks at come with this mode.
    q.exec("PRAGMA journal_mode");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "wal");
    expectCurrentSchema(db, false);
    // The log key is an ordinary key, not the row id.
    q.exec("SELECT sql FROM sqlite_master WHERE name='user_log'");
    ASSERT_TRUE(q.next());
    // Spelled INTEGER PRIMARY KEY, the column would become an alias of the row id, and SQLite
    // would fill in a logid that an insert leaves out instead of refusing the row.
    EXPECT_TRUE(q.value(0).toString().contains("logid int NOT NULL PRIMARY KEY"));
}

TEST_F(SchemaTest, OlderFilesAreUpgradedKeepingTheirBills) {
    // The versions lie on and around the points where the layout grows: 12 is just before the
    // account tables, 13 just has them, and 736 lacks nothing but the icon of book_type.
    for (int version : {5, 12, 13, 17, 20, 38, 46, 55, 304, 312, 315, 736}) {
        SCOPED_TRACE(version);
        // The order matters: the connection to the last round's file is dropped before that file
        // is removed, and the new fixture is in place before openDb. Without the reset, openDb
        // would go on with the ledger of the round before.
        DBProvider::resetForTests();
        QFile::remove(dbPath());
        writeFixture(dbPath(), version);

        auto& db = openDb();
        expectCurrentSchema(db, true);
        // Another connection sees only what has been committed, so the checks below also show that
        // the upgrade did not stay in an open transaction.
        SideDb side(dbPath());
        EXPECT_EQ(side.userVersion(), 737);
        // The old bill is still there, and columns added later carry their defaults.
        EXPECT_EQ(side.scalar("SELECT money FROM user_bill WHERE id=7").toDouble(), 12.5);
        // In the fixture of version 5 the bill is older than packid (38), bookid (46) and platform
        // (51), so the values come from the added columns; at 55 they come from the fixture's own
        // CREATE TABLE. The result has to be the same.
        EXPECT_EQ(side.scalar("SELECT bookid FROM user_bill WHERE id=7").toInt(), -1);
        EXPECT_EQ(side.scalar("SELECT packid FROM user_bill WHERE id=7").toInt(), -1);
        EXPECT_EQ(side.scalar("SELECT platform FROM user_bill WHERE id=7").toInt(), 0);
    }
}

// Being left alone concerns the tables and the stamp: a file at 737 still gains the read indexes,
// as CurrentFilesGainTheReadIndexesAndKeepTheirStamp shows. The extra table is unknown to this
// build and has to survive two opens, one at the current stamp and one at a newer one.
TEST_F(SchemaTest, CurrentAndNewerFilesAreLeftAlone) {
    writeFixture(dbPath(), 737);
    {
        SideDb side(dbPath());
        side.exec("CREATE TABLE later_table (x INTEGER)");
    }
    openDb();
    // Needed for the second openDb to read the file again; the connection from the first was
    // opened when the stamp was still 737.
    DBProvider::resetForTests();
    {
        SideDb side(dbPath());
        EXPECT_EQ(side.userVersion(), 737);
        side.exec("PRAGMA user_version=800");
    }
    openDb();
    SideDb side(dbPath());
    EXPECT_EQ(side.userVersion(), 800);
    EXPECT_EQ(side.scalar("SELECT count(*) FROM sqlite_master WHERE name='later_table'").toInt(), 1);
}

// A newer build owns the layout of its file: not even our read indexes go in.
TEST_F(SchemaTest, ANewerFileGainsNothing) {
    writeFixture(dbPath(), 737);
    std::set<std::string> before;
    {
        SideDb side(dbPath());
        side.exec("PRAGMA user_version=800");
        before = objectNames(side.db(), "index");
    }
    // Gives the comparison below its meaning: the fixture starts without an index, so if the open
    // treated it like a file at 737, twelve names would turn up.
    ASSERT_TRUE(before.empty());
    auto& db = openDb();
    // The provider passes on the file's own stamp rather than a plain yes or no. The ledger can be
    // opened and read in this state, but DBProvider's writeBeside turns work on it down, as
    // long_write_test.cpp checks.
    EXPECT_EQ(DBProvider::db().newerVersion(), 800);
    EXPECT_EQ(objectNames(db, "index"), before);
    EXPECT_EQ(objectNames(db, "table").size(), expectedTables().size());
    // Still a working ledger.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT money FROM user_bill WHERE id=7"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 12.5);
}

// A file already at 737 has no upgrade step left to run, yet it comes out with the indexes. They
// are therefore added apart from the stamped steps, and the stamp does not tell whether a file has
// them.
TEST_F(SchemaTest, CurrentFilesGainTheReadIndexesAndKeepTheirStamp) {
    writeFixture(dbPath(), 737);
    auto& db = openDb();
    expectCurrentSchema(db, true);
    SideDb side(dbPath());
    EXPECT_EQ(side.userVersion(), 737);
    EXPECT_EQ(side.scalar("SELECT count(*) FROM user_bill").toInt(), 1);
}

// A ledger left by an older version, with reimbursable bills of the user,
// of the signed-out user (shown to every user of the device), of another
// user in that user's default book, in a shared book, unsent and deleted:
// the upgrade adds the index of the kinds of bills, and the tab lists
// exactly the bills it listed before, in the same order (of the same second,
// the later id first), and the server's first page replaces only the user's
// synchronised bills of the state it lists.
TEST_F(SchemaTest, AnUpgradedLedgerListsTheSameReimbursableBillsThroughTheirIndex) {
    // At 315 user_bill already has its full set of columns, so the rows below can be inserted as
    // they are, while user_log and the icon of book_type still give the upgrade something to do.
    writeFixture(dbPath(), 315);
    {
        SideDb side(dbPath());
        // Whether a bill is reimbursed is told by its extra column, not by a column of its own:
        // rows with this JSON belong in the reimbursed lists, rows with NULL there in the open
        // ones.
        const QString done = QStringLiteral(R"({"baoxiaoed":1,"baoxiaotime":5,"baoxiaov":-1.0})");
        // There is no id 7 because writeFixture has used it. Several rows are there to be left out
        // of u1's lists for the default book: 5 has status 2, 11 has status 0, 10 and 14 are of
        // other types, 6 is u2's, and 8 and 9 lie in book 42.
        const struct {
            int id;
            const char* user;
            int book, type, status, time;
            bool reimbursed;
        } rows[] = {
            {1, "u1", -1, 5, 1, 100, false}, {2, "u1", -1, 5, 1, 200, true},  {3, "", -1, 5, 1, 150, false},
            {4, "", -1, 5, 1, 250, true},    {5, "u1", -1, 5, 2, 300, false}, {6, "u2", -1, 5, 1, 120, false},
            {8, "u1", 42, 5, 1, 130, false}, {9, "u2", 42, 5, 1, 140, false}, {10, "u1", -1, 0, 1, 110, false},
            {11, "u1", -1, 5, 0, 160, false}, {12, "", -1, 5, 1, 100, false}, {13, "u1", -1, 5, 1, 400, false},
            {14, "u1", -1, 2, 1, 500, false},
        };
        for (const auto& r : rows) {
            side.exec(QStringLiteral("INSERT INTO user_bill (id, userid, bookid, type, money, status, time, extra) "
                                     "VALUES (?, ?, ?, ?, 10, ?, ?, ?)"),
                      {r.id, QString::fromLatin1(r.user), r.book, r.type, r.status, r.time,
                       r.reimbursed ? QVariant(done) : QVariant()});
        }
    }
    auto& db = openDb();
    expectCurrentSchema(db, true);
    const BillDao dao;
    // The first list, traced: 13 at 400, 3 at 150, then 12 before 1, as both are at 100 and the
    // later id leads. Bills 3 and 12 have no user, so u2 gets them too, around its own 6 at 120:
    // 3, 6, 12. For u1 book 42 gives 8 alone, since 9 is u2's.
    const struct {
        const char* user;
        qint64 book;
        bool reimbursed;
        QList<qint64> ids;
    } lists[] = {
        {"u1", -1, false, {13, 3, 12, 1}}, {"u1", -1, true, {4, 2}}, {"", -1, false, {3, 12}},
        {"", -1, true, {4}},               {"u2", -1, false, {3, 6, 12}}, {"u1", 42, false, {8}},
    };
    for (const auto& l : lists) {
        QList<qint64> ids;
        for (const Bill& b : dao.loadBaoxiao(QString::fromLatin1(l.user), l.book, l.reimbursed)) ids << b.id;
        EXPECT_EQ(ids, l.ids) << "user '" << l.user << "' book " << l.book << (l.reimbursed ? " reimbursed" : "");
    }
    // A first page followed by more covers what is later than its oldest
    // bill; a whole list covers the rest, except the bills kept.
    ASSERT_TRUE(dao.refreshBxList(QStringLiteral("u1"), -1, {}, false, {}, 120));
    // Bill 2 is the only synchronised reimbursed bill of u1 in the default book, and the last
    // argument names it as one to keep, so this call deletes nothing. Bill 4 is reimbursed as well
    // but has no user.
    ASSERT_TRUE(dao.refreshBxList(QStringLiteral("u1"), -1, {}, true, {2}));
    SideDb side(dbPath());
    QList<qint64> left;
    QSqlQuery q(side.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT id FROM user_bill ORDER BY id")));
    while (q.next()) left << q.value(0).toLongLong();
    // Only 13 is gone, taken by the first call: an open bill of u1 with status 1 and time 400,
    // later than the bound of 120. Bill 1 at 100 is too old for that page, 5 at 300 is not
    // synchronised, and 3 at 150 has no user.
    EXPECT_EQ(left, QList<qint64>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}));
}

// The plan SQLite chose for the statement, one line per step.
QString queryPlan(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
    // can't stand in a function that returns a string.
    EXPECT_TRUE(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) << sql.toStdString();
    // Binds a null for each question mark, counted in the text, so a statement given here must not
    // have one inside a string literal. The statement is planned and not run, which is why the
    // DELETE among the reads removes nothing.
    for (qsizetype i = 0; i < sql.count(QLatin1Char('?')); ++i) q.addBindValue(QVariant());
    EXPECT_TRUE(q.exec()) << sql.toStdString();
    // The fourth column holds the readable text of a step; the ones before it only link the steps
    // into a tree.
    QStringList steps;
    while (q.next()) steps << q.value(3).toString();
    return steps.join(QLatin1Char('\n'));
}

// The statements are written out here and not taken from the data access classes. When a query
// changes there, its text has to be changed here too, or the test goes on checking the old one.
TEST_F(SchemaTest, TheReadsOfEveryScreenUseAnIndex) {
    auto& db = openDb();
    // An account's bills: the ids through the three indexes, then the rows.
    const char* accountBills =
        "SELECT * FROM user_bill WHERE id IN (SELECT id FROM user_bill WHERE userid=? AND assetid=? UNION ALL "
        "SELECT id FROM user_bill WHERE userid=? AND fromid=? AND fromid != -1 UNION ALL SELECT id FROM user_bill "
        "WHERE userid=? AND targetid=? AND targetid != -1) AND status!=? ORDER BY time DESC";
    const struct {
        const char* sql;
        // A piece of the plan's text. Where it includes the terms in brackets, it also pins how
        // far the index narrows the search: an index used for userid alone would fail where bookid
        // and type are expected too. SQLite writes "time>?" for time>=? as well.
        const char* index;
    } reads[] = {
        // A month of the private default book, and of a shared book.
        {"SELECT * FROM user_bill WHERE userid=? AND bookid=? AND time>=? AND time<=? AND status!=? "
         "ORDER BY time DESC",
         "user_bill_user_book_time"},
        {"SELECT * FROM user_bill WHERE bookid=? AND time>=? AND time<=? AND status!=? ORDER BY time DESC",
         "user_bill_book_time"},
        // The search of one book in a year.
        {"SELECT * FROM user_bill WHERE userid=? AND bookid=? AND status!=? AND time>=? AND time<=? AND "
         "(remark LIKE ? ESCAPE '/' OR cateid IN (?, ?)) ORDER BY time DESC",
         "user_bill_user_book_time"},
        // Whether anything waits to be sent.
        {"SELECT * FROM user_bill WHERE (userid=? or userid='' ) AND status!=1 LIMIT 1", "user_bill_unsent"},
        // The accounts the unsent bills name, which every account list keeps.
        {"SELECT DISTINCT assetid, fromid, targetid FROM user_bill WHERE userid=? AND status!=1",
         "COVERING INDEX user_bill_unsent_accounts"},
        {"SELECT DISTINCT cateid FROM user_bill WHERE userid=? AND status!=1 AND status=? AND cateid IS NOT NULL",
         "user_bill_unsent"},
        // The reimbursement tab and its first page, newest first, of one user.
        {"SELECT * FROM user_bill WHERE userid=? AND bookid=? AND type=? AND type NOT IN (0, 1) AND status=? "
         "ORDER BY time DESC",
         "user_bill_user_kind (userid=? AND bookid=? AND type=?)"},
        {"SELECT * FROM user_bill WHERE userid=? AND bookid=? AND type=? AND type NOT IN (0, 1) AND status=? "
         "AND time>?",
         "user_bill_user_kind (userid=? AND bookid=? AND type=? AND time>?)"},
        // A year's bills of one kind in the default book and in a shared one.
        {"SELECT * FROM user_bill WHERE userid=? AND bookid=? AND time>=? AND time<=? AND status!=? AND type=? AND "
         "type NOT IN (0, 1) ORDER BY time DESC",
         "user_bill_user_kind (userid=? AND bookid=? AND type=? AND time>? AND time<?)"},
        {"SELECT * FROM user_bill WHERE bookid=? AND time>=? AND time<=? AND status!=? AND type=? AND "
         "type NOT IN (0, 1) ORDER BY time DESC",
         "user_bill_book_kind (bookid=? AND type=? AND time>? AND time<?)"},
        // An instalment plan's bills, and deleting an import batch.
        {"SELECT * FROM user_bill WHERE userid=? AND packid=? AND status!=? AND packid NOT IN (-1, 0) "
         "ORDER BY time DESC",
         "user_bill_pack (userid=? AND packid=?)"},
        {"DELETE FROM user_bill WHERE userid=? AND packid=? AND packid NOT IN (-1, 0)",
         "user_bill_pack (userid=? AND packid=?)"},
        {accountBills, "USING INTEGER PRIMARY KEY"},
        // A category's bills of a year in every book, and its latest bill.
        {"SELECT * FROM user_bill WHERE userid=? AND cateid=? AND time>=? AND time<=? AND status!=? "
         "ORDER BY time DESC",
         "user_bill_category (cateid=? AND userid=? AND time>? AND time<?)"},
        {"SELECT * FROM user_bill WHERE userid=? AND +bookid=? AND cateid=? AND status=? AND time<=? "
         "ORDER BY time DESC LIMIT 1",
         "user_bill_category (cateid=? AND userid=? AND time<?)"},
    };
    for (const auto& r : reads) {
        const QString plan = queryPlan(db, QString::fromLatin1(r.sql));
        EXPECT_TRUE(plan.contains(QLatin1String(r.index))) << r.sql << "\n" << plan.toStdString();
        // A plan can use the right index in one step and still read the whole table in another, so
        // finding the name is not enough. The text also matches a walk through an index from end
        // to end, which SQLite reports as a SCAN as well.
        EXPECT_FALSE(plan.contains(QLatin1String("SCAN user_bill"))) << r.sql << "\n" << plan.toStdString();
    }
    // The account's ids come from its three indexes.
    const QString account = queryPlan(db, QString::fromLatin1(accountBills));
    // The entry in the list above covers only the outer step, which fetches the rows by their id.
    // A subselect that fell back to some other index would pass there and fail here.
    for (const char* index : {"user_bill_account (assetid=? AND userid=?)",
                              "user_bill_user_from (userid=? AND fromid=?)",
                              "user_bill_user_target (userid=? AND targetid=?)"})
        EXPECT_TRUE(account.contains(QLatin1String(index))) << account.toStdString();
    // Whether any row holds an odd cell: answered by the partial index of
    // exactly those rows, not by a pass over the table.
    const QString odd = QStringLiteral("SELECT 1 FROM user_bill WHERE ") + QLatin1String(schemasteps::kOddBillCells);
    // SQLite uses a partial index only when the query's condition implies that of the index. The
    // condition is therefore taken from schemasteps and not written out again, so that the two
    // can't drift apart.
    EXPECT_TRUE(queryPlan(db, odd).contains(QLatin1String(schemasteps::kOddBillCellsIndex))) << odd.toStdString();
}

// Starting at 312, the upgrade first passes 313, which adds name2 and name3 to bank, and then
// fails at 315. A finished step thus lies before the failing one, and the file is whole again only
// if that step is undone too.
TEST_F(SchemaTest, FailedUpgradeUndoesEveryStepAndKeepsTheOldStamp) {
    writeFixture(dbPath(), 312);
    {
        // A damaged file: a table that step 315 extends is gone.
        SideDb side(dbPath());
        side.exec("DROP TABLE user_book2");
    }
    EXPECT_EQ(DBProvider::db().database(), nullptr);
    // The message has to contain the stamp that the file still carries.
    EXPECT_TRUE(DBProvider::db().openError().contains("312"));
    EXPECT_EQ(DBProvider::db().trouble(), DBProvider::Trouble::UpgradeFailed);
    EXPECT_EQ(DBProvider::db().database(), nullptr);  // no second try in the same run
    DBProvider::resetForTests();                      // the next start
    {
        SideDb side(dbPath());
        // Stamp and tables have to go back together. If the stamp were 312 and the columns of 313
        // remained, the next open would start from 312 and meet a name2 that is already there.
        EXPECT_EQ(side.userVersion(), 312);
        // Steps before the failing one were undone too.
        EXPECT_EQ(side.scalar("SELECT count(*) FROM pragma_table_info('bank') WHERE name='name2'").toInt(), 0);
        // bookname belongs to 315, the step that failed, and name2 to 313, which came before it;
        // neither may remain.
        EXPECT_EQ(side.scalar("SELECT count(*) FROM pragma_table_info('user_bill') WHERE name='bookname'").toInt(), 0);
        EXPECT_EQ(side.scalar("SELECT count(*) FROM user_bill").toInt(), 1);
        // Once the file is repaired, the next open upgrades it.
        side.exec(QString::fromLatin1(
            "CREATE TABLE user_book2 (bookid INTEGER PRIMARY KEY, userid TEXT, name TEXT, cover TEXT, "
            "createtime INTEGER DEFAULT 0, status INTEGER DEFAULT 0, sort INTEGER DEFAULT 0, type INTEGER DEFAULT 0, "
            "visible INTEGER DEFAULT 1, membercount INTEGER DEFAULT 1, typename TEXT, memberid TEXT, config TEXT)"));
    }
    // The repaired user_book2 has the columns of version 312: config (305) is there, expired (315)
    // is not. The step that failed before now has its column to add, and the check below finds it.
    auto& db = openDb();
    expectCurrentSchema(db, true);
}

// The ledger is private: the file, its log files and its folder are the
// owner's only, also when an older build left them readable by others.
TEST_F(SchemaTest, TheLedgerAndItsFolderAreOwnerOnly) {
    // Owner, group and others; the "user" flags only restate the owner's.
    const auto mode = [](const QString& p) { return QFile::permissions(p).toInt() & 0x7077; };
    // In Qt's flags this is 0x6000, and ownerRwx is 0x7000. The mask in mode keeps the digits of
    // the group and of others, so a single group read (0x0040) would already make the comparison
    // fail.
    const int ownerRw = (QFileDevice::ReadOwner | QFileDevice::WriteOwner).toInt();
    const int ownerRwx = (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner).toInt();
    auto& db = openDb();
    QSqlQuery q(db);
    // The write fills the write-ahead log, so that the loop below finds the -wal and -shm files.
    // They are checked while the connection is open, since SQLite normally removes them when the
    // last one closes.
    ASSERT_TRUE(q.exec("INSERT INTO user_bill (id, userid, money, status, time) VALUES (1, 'u', 1, 1, 1)"));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        ASSERT_TRUE(QFile::exists(dbPath() + suffix)) << suffix;
        EXPECT_EQ(mode(dbPath() + suffix), ownerRw) << suffix;
    }
    EXPECT_EQ(mode(QFileInfo(dbPath()).absolutePath()), ownerRwx);

    DBProvider::resetForTests();
    // This is 0644 for the file and, with ExeOwner added, 0744 for the folder, which the owner
    // must be able to enter to reach the file.
    const auto open =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(dbPath(), open));
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(dbPath()).absolutePath(), open | QFileDevice::ExeOwner));
    // Opening has to tighten what already exists, not just set the mode of a file and folder it
    // makes itself.
    openDb();
    EXPECT_EQ(mode(dbPath()), ownerRw);
    EXPECT_EQ(mode(QFileInfo(dbPath()).absolutePath()), ownerRwx);
}

// A file that is no database, or damaged, is not used and not changed; the
// reason is the real one.
TEST_F(SchemaTest, ADamagedFileStaysUnavailableAndUntouched) {
    // QFile does not create missing folders, and nothing in this test has opened the ledger before
    // this point.
    QDir().mkpath(QFileInfo(dbPath()).absolutePath());
    {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An SQLite file begins with a fixed header text, which a run of the letter z does not
        // match, so SQLite refuses the file as no database.
        f.write(QByteArray(8192, 'z'));
    }
    EXPECT_EQ(DBProvider::db().database(), nullptr);
    // The kind of trouble tells this case from UpgradeFailed in the test of the broken upgrade,
    // while openError carries SQLite's wording.
    EXPECT_EQ(DBProvider::db().trouble(), DBProvider::Trouble::Damaged);
    EXPECT_TRUE(DBProvider::db().openError().contains("not a database")) << DBProvider::db().openError().toStdString();
    // The provider lets go of the file before the bytes are compared, so a write made on closing
    // would be noticed too.
    DBProvider::resetForTests();
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(8192, 'z'));
}

// Unlike a failed upgrade, this failure is not kept: once paths are registered again, the next
// call of database() opens the ledger with no resetForTests in between.
TEST_F(SchemaTest, OpenWithoutADataFolderFailsAndRetriesLater) {
    Platform::registerPaths(nullptr);
    EXPECT_EQ(DBProvider::db().database(), nullptr);
    EXPECT_FALSE(DBProvider::db().openError().isEmpty());
    Platform::registerPaths(std::make_shared<FakePaths>(dataDir()));
    EXPECT_NE(DBProvider::db().database(), nullptr);
}

TEST_F(SchemaTest, KeysOfTheLogAndIconTables) {
    auto& db = openDb();
    QSqlQuery q(db);
    EXPECT_FALSE(q.exec("INSERT INTO user_log (userid, time, message) VALUES ('u', 1, 'm')"));
    EXPECT_TRUE(q.exec("INSERT INTO user_log (logid, userid, time, message) VALUES (5, 'u', 1, 'm')"));
    // The table refuses a logid that is taken, so keeping entries with the same id apart is the
    // work of UserLogDao's insert, which KvLogTest checks.
    EXPECT_FALSE(q.exec("INSERT INTO user_log (logid, userid, time, message) VALUES (5, 'u', 2, 'n')"));
    EXPECT_TRUE(q.exec("INSERT INTO category_icon (groupname, name, icon) VALUES ('g', 'a', 'i')"));
    EXPECT_TRUE(q.exec("INSERT INTO category_icon (groupname, name, icon) VALUES ('g', 'b', 'i')"));
    q.exec("SELECT id FROM category_icon ORDER BY id");
    ASSERT_TRUE(q.next());
    // Here the key is an alias of the row id, so SQLite numbers the rows itself when the id is
    // left out. Starting at 1 also shows that a new ledger has no icons in this table.
    EXPECT_EQ(q.value(0).toInt(), 1);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// A plain TEST without the ledger, since the function only builds text. With no default given it
// writes DEFAULT NULL in full, and for this reason upgraded files are compared with
// nullDefaultIsNone set.
TEST(SchemaText, AppendColumnStatement) {
    EXPECT_EQ(dbschema::_buildAppendColumn("user_bill", "packid", "INTEGER", -1),
              "ALTER TABLE user_bill ADD COLUMN packid INTEGER DEFAULT -1;");
    EXPECT_EQ(dbschema::_buildAppendColumn("bank", "name2", "TEXT"), "ALTER TABLE bank ADD COLUMN name2 TEXT DEFAULT NULL;");
}

}  // namespace
