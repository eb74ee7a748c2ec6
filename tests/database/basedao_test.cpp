/*
 * Runs the generic DAO layer against a real SQLite file, from single keys up to whole-list saves,
 * replaces and nested transactions. Small record types turn themselves into JSON rows and back,
 * and small DAOs name the table, so one call passes through record, row and SQL. The DAOs open the
 * application database on first use; tests that need the connection itself take it from openDb().
 * Results are read back through the same DAOs, as records or as raw rows where the kind of a value
 * matters.
 */
#include "DbTestSupport.h"

#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "bean/json_helpers.h"
#include "database/BaseDao.h"

#include <QFile>
#include <QSqlQuery>

namespace {

// A small record of the category table.
struct Cate {
    // Empty for a record not yet stored: it becomes a null key, and SQLite picks the number.
    std::optional<qint64> id;
    QString name;
    qint64 type = 0;
    qint64 sort = 0;
    QString userid;
    qint64 bookid = -1;

    static Cate fromJson(const Json& j) {
        Cate c;
        c.id = readOptInt(j, "id");
        // The one field without a fallback: a row with a null name cannot become a Cate, and reads
        // leave it out.
        c.name = readStrictString(j, "name");
        c.type = readDefInt(j, "type", 0);
        c.sort = readDefInt(j, "sort", 0);
        c.userid = readDefString(j, "userid", {});
        c.bookid = readDefInt(j, "bookid", -1);
        return c;
    }
    Json toDbJson() const {
        return Json{{"id", optToJson(id)}, {"name", qstr(name)}, {"type", type},
                    {"sort", sort},        {"userid", qstr(userid)}, {"bookid", bookid}};
    }
    // saveAll goes by this key: a stored key is updated, an unknown or null one inserted.
    Json dbID() const { return optToJson(id); }
};

class CateDao : public BaseDao<Cate> {
public:
    QString getTableName() const override { return QStringLiteral("category"); }
};

// Keeps the stored sort of a category and counts the calls.
class SortKeepingDao : public CateDao {
public:
    // Mutable because beforeUpdate is const.
    mutable int calls = 0;
    // Changes to columns are what gets written. Returning false leaves the stored row as it is,
    // without making the save fail.
    bool beforeUpdate(const Json& stored, Json& columns) const override {
        ++calls;
        columns["sort"] = stored["sort"];
        return columns["name"] != "keep-me-out";
    }
};

// A record whose row names a column the table lacks: its write fails.
struct BadCate : Cate {
    // Hides the base's function rather than overriding it; BaseDao<BadCate> calls this one because
    // it works with the BadCate type.
    Json toDbJson() const {
        Json j = Cate::toDbJson();
        j["nosuchcolumn"] = 1;
        return j;
    }
    static BadCate fromJson(const Json& j) { return BadCate{Cate::fromJson(j)}; }
};

class BadCateDao : public BaseDao<BadCate> {
public:
    QString getTableName() const override { return QStringLiteral("category"); }
};

// A currency as the server may send it, with optional required columns.
struct Cur {
    QString symbol;
    // Both are raw JSON, so that a test can pass null for a value the server left out.
    Json iscommon;
    Json baseprice;

    static Cur fromJson(const Json& j) {
        return {readStrictString(j, "symbol"), jsonAt(j, "iscommon"), jsonAt(j, "baseprice")};
    }
    Json toDbJson() const {
        // type and pricetime are filled in here, so a save that fails for a missing column fails
        // because of baseprice.
        return Json{{"symbol", qstr(symbol)}, {"iscommon", iscommon}, {"type", 1},
                    {"baseprice", baseprice}, {"pricetime", 100}};
    }
    Json dbID() const { return qstr(symbol); }
};

class CurDao : public BaseDao<Cur> {
public:
    QString getTableName() const override { return QStringLiteral("currency3"); }
    // This table's key is a text column, so the key name is overridden and dbID() returns the
    // symbol to match.
    QString getPKName() const override { return QStringLiteral("symbol"); }
};

Cate cate(std::optional<qint64> id, const QString& name, qint64 type = 0, qint64 sort = 0,
          const QString& userid = "u1") {
    Cate c;
    c.id = id;
    c.name = name;
    c.type = type;
    c.sort = sort;
    c.userid = userid;
    return c;
}

QStringList names(const QList<Cate>& list) {
    QStringList out;
    for (const auto& c : list) out << c.name;
    return out;
}

class BaseDaoTest : public DbTest {
protected:
    CateDao dao;
    // Ordered by id, so tests can compare names by position. value() throws when the read failed,
    // so an error cannot pass for an empty table.
    QList<Cate> all() const { return dao.listAll(std::nullopt, {}, {{"id", true}}).value(); }
};

TEST_F(BaseDaoTest, SaveAllUpdatesStoredKeysAndInsertsTheRest) {
    ASSERT_TRUE(dao.insert(cate(1, "food")));
    // Key 3 comes twice in one list: the first inserts "a", the second finds it stored and updates
    // it to "b". The gift has no key and gets a number after 3, so it comes last.
    ASSERT_TRUE(dao.saveAll({cate(1, "meals"), cate(2, "rent"), cate(3, "a"), cate(3, "b"),
                             cate(std::nullopt, "gift")}));
    const auto list = all();
    EXPECT_EQ(names(list), QStringList({"meals", "rent", "b", "gift"}));
    EXPECT_TRUE(list.back().id.has_value());  // numbered by SQLite
}

TEST_F(BaseDaoTest, EmptySaveAllDoesNotTouchTheDatabase) {
    EXPECT_TRUE(dao.saveAll({}));
    // The file is missing because no earlier call needed the database; an empty list succeeds
    // without opening it.
    EXPECT_FALSE(QFile::exists(dbPath()));
}

TEST_F(BaseDaoTest, AFailingStatementUndoesTheWholeList) {
    ASSERT_TRUE(dao.insert(cate(1, "food")));
    BadCate bad{cate(5, "bad")};
    BadCateDao badDao;
    EXPECT_FALSE(badDao.saveAll({BadCate{cate(1, "changed")}, BadCate{cate(4, "new")}, bad}));
    EXPECT_EQ(names(all()), QStringList({"food"}));
    // The same through a replace: the old rows stay.
    EXPECT_FALSE(badDao.replaceAll({bad}, std::nullopt, {}));
    // Without terms the replace covers the whole table, so "food" is still here only if any
    // removal was undone along with the failed insert.
    EXPECT_EQ(names(all()), QStringList({"food"}));
}

TEST_F(BaseDaoTest, BeforeUpdateSeesTheStoredRowAndMayKeepIt) {
    SortKeepingDao keeping;
    ASSERT_TRUE(dao.saveAll({cate(1, "a", 0, 5), cate(2, "b", 0, 6)}));
    // The sort of 9 is replaced by the stored 5 for id 1, id 2 is refused and stays "b", and id 3
    // is new and keeps its 9. The save as a whole still succeeds.
    ASSERT_TRUE(keeping.saveAll({cate(1, "a2", 0, 9), cate(2, "keep-me-out", 0, 9), cate(3, "c", 0, 9)}));
    EXPECT_EQ(keeping.calls, 2);  // inserts do not ask
    const auto list = all();
    EXPECT_EQ(names(list), QStringList({"a2", "b", "c"}));
    EXPECT_EQ(list[0].sort, 5);
    EXPECT_EQ(list[2].sort, 9);
    // A plain update writes the map unchanged.
    ASSERT_TRUE(keeping.update(cate(1, "a3", 0, 1)));
    // The result is 1 and not the stored 5, so update() does not pass through beforeUpdate.
    EXPECT_EQ(keeping.findById(1)->sort, 1);
}

TEST_F(BaseDaoTest, ListAllTermsArgumentsAndOrder) {
    ASSERT_TRUE(dao.saveAll({cate(1, "a", 0, 2, "u1"), cate(2, "b", 1, 1, "u1"), cate(3, "c", 0, 1, "u2"),
                             cate(4, "d", 1, 2, "u1")}));
    EXPECT_EQ(names(dao.listAll(std::nullopt, {}).value()), QStringList({"a", "b", "c", "d"}));
    // A bare column becomes "=?" and a trailing "!" makes it "!=?", so this asks for u1's rows
    // whose type is not 0: b and d.
    EXPECT_EQ(names(dao.listAll(QStringList{"userid", "type!"}, {"u1", 0}).value()), QStringList({"b", "d"}));
    // The last argument, false, takes the terms as written. Values fill the placeholders in order:
    // c matches u2, b and d match type 1.
    EXPECT_EQ(names(dao.listAll(QStringList{"(userid=? OR type=?)"}, {"u2", 1}, {}, false).value()),
              QStringList({"b", "c", "d"}));
    // true sorts upwards and false downwards: b has sort 1, then a and d tie at 2 and the higher
    // id, d, comes first.
    EXPECT_EQ(names(dao.listAll(QStringList{"userid"}, {"u1"}, {{"sort", true}, {"id", false}}).value()),
              QStringList({"b", "d", "a"}));
    // A value that looks like SQL is only ever a value.
    EXPECT_TRUE(dao.listAll(QStringList{"userid"}, {"u1' OR '1'='1"}).value().empty());
}

TEST_F(BaseDaoTest, KeyOperations) {
    // A null key matches no row, and the lookups answer that quietly instead of failing.
    EXPECT_FALSE(dao.findItemById(Json()).has_value());
    EXPECT_FALSE(dao.findById(Json()).has_value());
    EXPECT_FALSE(dao.exist(Json()));
    // The statement itself is valid, but touching no row counts as false, for deletes and updates
    // alike.
    EXPECT_FALSE(dao.deleteById(9));
    EXPECT_FALSE(dao.update(cate(9, "nothing")));

    EXPECT_TRUE(dao.insertOrReplace(cate(1, "a")));
    EXPECT_TRUE(dao.insertOrReplace(cate(1, "b")));
    EXPECT_EQ(dao.findById(1)->name, "b");
    EXPECT_FALSE(dao.insert(cate(1, "dup")));  // key taken
    EXPECT_TRUE(dao.updateFields(1, Json{{"sort", 4}}));
    EXPECT_EQ(dao.findItemById(1)->at("sort"), 4);
    // An empty map leaves no column to write, so it is refused, here and in insertRow.
    EXPECT_FALSE(dao.updateFields(1, Json::object()));
    EXPECT_FALSE(dao.insertRow(Json::object()));
    EXPECT_TRUE(dao.deleteById(1));
    EXPECT_FALSE(dao.exist(1));
}

TEST_F(BaseDaoTest, DeleteAllCountsTheRowsItRemoves) {
    ASSERT_TRUE(dao.saveAll({cate(1, "a", 0), cate(2, "b", 1), cate(3, "c", 1)}));
    EXPECT_EQ(dao.deleteAll(QStringList{"type"}, {1}), 2);
    EXPECT_EQ(dao.deleteAll(), 1);
    // 0 is a success that found nothing; a failed delete gives an empty optional instead.
    EXPECT_EQ(dao.deleteAll(), 0);
}

TEST_F(BaseDaoTest, UpdateFieldsByWritesTheBillTableOnly) {
    auto& db = openDb();
    ASSERT_TRUE(dao.insert(cate(1, "a")));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("INSERT INTO user_bill (id, money, cateid) VALUES (10, 1, 1), (11, 2, 1), (12, 3, 2)"));
    // The DAO's own table is category, yet the rows changed are in user_bill: bills 10 and 11 go
    // from 1 to 7 and bill 12 stays.
    EXPECT_EQ(dao.updateFieldsBy({"cateid"}, {1}, Json{{"cateid", 7}}), 2);
    EXPECT_EQ(dao.findById(1)->name, "a");
    q.exec("SELECT count(*) FROM user_bill WHERE cateid=7");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_FALSE(dao.updateFieldsBy({}, {}, Json{{"cateid", 0}}).has_value());  // never every bill
}

TEST_F(BaseDaoTest, RowsKeepTheirKindsOfValues) {
    // Quotes and a statement inside the text have to come back unchanged, which holds when values
    // are bound and not pasted into the SQL.
    const QString text = "引号 ' \" ; DROP TABLE category; --";
    ASSERT_TRUE(dao.insertRow(Json{{"id", 1}, {"name", text.toStdString()}, {"icon", nullptr}, {"sort", 3}}));
    const auto row = *dao.findItemById(1);
    EXPECT_EQ(row["name"], text.toStdString());
    EXPECT_TRUE(row["icon"].is_null());
    EXPECT_TRUE(row["sort"].is_number_integer());
    EXPECT_EQ(row["type"], 0);  // the table default

    // A NUMBER column keeps 12.5 as a real and 12.0 as the integer 12.
    ASSERT_TRUE(openDb().isOpen());
    // Each row travels with its key beside it, as saveRows has no record to ask for one.
    RowDao::RowToSave a{1, Json{{"id", 1}, {"money", 12.5}}}, b{2, Json{{"id", 2}, {"money", 12.0}}};
    // Works on raw rows with no record type between, so the stored kinds of values stay visible.
    class BillRows : public RowDao {
    public:
        QString getTableName() const override { return QStringLiteral("user_bill"); }
    } bills;
    // Nested values are stored as their JSON text, booleans as 0 and 1.
    RowDao::RowToSave c{3, Json{{"id", 3}, {"money", 1}, {"extra", Json{{"a", 1}}}, {"images", Json::array({"x"})},
                                {"platform", true}}};
    ASSERT_TRUE(bills.saveRows({a, b, c}));
    EXPECT_EQ(bills.findItemById(1)->at("money"), 12.5);
    EXPECT_TRUE(bills.findItemById(2)->at("money").is_number_integer());
    const auto nested = *bills.findItemById(3);
    EXPECT_EQ(nested["extra"], "{\"a\":1}");
    EXPECT_EQ(nested["images"], "[\"x\"]");
    EXPECT_EQ(nested["platform"], 1);

    // Lists read the same rows, value for value and kind for kind, and take
    // text, integer and real arguments.
    const auto listed = bills.listRows(std::nullopt, {}, {{"id", true}});
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 3u);
    // Compares the dumped texts because JSON equality treats 12 and 12.0 as equal, and the kind
    // has to match here too.
    for (const auto& row : *listed) EXPECT_EQ(jsonutil::dump(row), jsonutil::dump(*bills.findItemById(row["id"])));
    // Row 3 alone fits: its extra text matches and its money, 1, is below the real 1.5.
    const auto byArgs = bills.listRows(QStringList{"extra=?", "id>=?", "money<?"},
                                       {QStringLiteral("{\"a\":1}"), 3, 1.5}, {}, false);
    ASSERT_TRUE(byArgs.has_value());
    ASSERT_EQ(byArgs->size(), 1u);
    EXPECT_EQ(byArgs->front()["id"], 3);
    // An invalid QVariant is bound as NULL, and "IS" is needed because "=" is never true for NULL
    // in SQL.
    const auto withNull = dao.listRows(QStringList{"id=?", "icon IS ?"}, {1, QVariant()}, {}, false);
    ASSERT_TRUE(withNull.has_value());
    EXPECT_EQ(withNull->size(), 1u);
}

TEST_F(BaseDaoTest, RowsThatAreNoRecordsAreDropped) {
    ASSERT_TRUE(dao.insertRow(Json{{"id", 1}, {"name", "ok"}}));
    // insertRow takes a raw row, which is how a category without a name gets into the table at
    // all.
    ASSERT_TRUE(dao.insertRow(Json{{"id", 2}, {"name", nullptr}}));
    EXPECT_EQ(names(all()), QStringList({"ok"}));
    // The row exists, but a single lookup treats it as not found, just as the list skips it.
    EXPECT_FALSE(dao.findById(2).has_value());
}

TEST_F(BaseDaoTest, ServerRowsWithoutRequiredColumnsNeverEmptyATable) {
    CurDao cur;
    ASSERT_TRUE(cur.saveAll({Cur{"USD", 1, 7.1}, Cur{"EUR", 1, 7.8}}));
    // No baseprice and no default: the save says so and writes nothing, so
    // no stored currency vanishes.
    EXPECT_FALSE(cur.replaceAll({Cur{"JPY", Json(), 0.05}, Cur{"GBP", 1, Json()}, Cur{"USD", Json(), 7.2}},
                                std::nullopt, {}));
    // GBP is not stored, so this would be an insert and needs a baseprice; an update of a stored
    // currency can do without a missing value.
    EXPECT_FALSE(cur.saveAll({Cur{"GBP", 1, Json()}}));
    EXPECT_EQ(cur.listRows(std::nullopt, {})->size(), 2u);
    // No iscommon: its default.
    ASSERT_TRUE(cur.replaceAll({Cur{"JPY", Json(), 0.05}, Cur{"USD", Json(), 7.2}}, std::nullopt, {}));
    const auto rows = *cur.listRows(std::nullopt, {}, {{"symbol", true}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["symbol"], "JPY");
    // A null is left out of the insert, so the table's default of 0 applies.
    EXPECT_EQ(rows[0]["iscommon"], 0);
    EXPECT_EQ(rows[1]["symbol"], "USD");
    EXPECT_EQ(rows[1]["baseprice"], 7.2);
    // An update without the value keeps the stored one.
    ASSERT_TRUE(cur.saveAll({Cur{"USD", Json(), 7.3}}));
    // Set to 1 so that it differs from the default: the next save sends null, and a 0 afterwards
    // would mean that the default had overwritten the stored value.
    ASSERT_TRUE(cur.updateFields("USD", Json{{"iscommon", 1}}));
    ASSERT_TRUE(cur.saveAll({Cur{"USD", Json(), 7.4}}));
    EXPECT_EQ(cur.findItemById("USD")->at("iscommon"), 1);
}

TEST_F(BaseDaoTest, ReplaceAllSwapsOnlyTheMatchingRows) {
    ASSERT_TRUE(dao.saveAll({cate(1, "a", 0, 0, "u1"), cate(2, "b", 0, 0, "u2")}));
    // The terms limit what is removed: u1's "a" goes, while u2's "b" is not touched.
    ASSERT_TRUE(dao.replaceAll({cate(3, "c", 0, 0, "u1")}, QStringList{"userid"}, {"u1"}));
    EXPECT_EQ(names(all()), QStringList({"b", "c"}));
}

TEST_F(BaseDaoTest, NestedTransactionsLeaveTheOuterOneToDecide) {
    // The DAO works on this same connection, so its saves run inside the transaction opened below.
    auto& db = openDb();
    {
        DbTransaction outer(db);
        ASSERT_TRUE(dao.insert(cate(1, "kept")));
        BadCateDao bad;
        EXPECT_FALSE(bad.saveAll({BadCate{cate(2, "x")}}));  // its own part is undone
        ASSERT_TRUE(dao.saveAll({cate(3, "kept too")}));
        // The failed save in between did not spoil the outer transaction: ids 1 and 3 are both
        // committed.
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(names(all()), QStringList({"kept", "kept too"}));
    {
        // Leaving the block without commit() rolls back, and takes along a saveAll that had
        // reported success.
        DbTransaction outer(db);
        ASSERT_TRUE(dao.saveAll({cate(4, "gone")}));
    }  // not committed
    EXPECT_EQ(names(all()), QStringList({"kept", "kept too"}));
}

TEST_F(BaseDaoTest, WithoutADatabaseEveryCallReportsFailure) {
    // Must come before the first DAO call: the database opens on demand, and with no paths
    // registered it cannot.
    Platform::registerPaths(nullptr);
    EXPECT_FALSE(dao.saveAll({cate(1, "a")}));
    EXPECT_FALSE(dao.insert(cate(1, "a")));
    EXPECT_FALSE(dao.deleteAll().has_value());
    EXPECT_FALSE(dao.listRows(std::nullopt, {}).has_value());
    EXPECT_FALSE(dao.listAll(std::nullopt, {}));  // an error, not "no rows"
}

// Needs no fixture or database, as both builders are static and return text.
TEST(BaseDaoText, WhereAndOrderTexts) {
    struct Case {
        std::optional<QStringList> terms;
        bool equals;
        // Without terms there is no clause at all, an empty optional rather than an empty text.
        // The spaces around a clause are part of the result.
        std::optional<QString> expected;
    } cases[] = {
        {std::nullopt, true, std::nullopt},
        {QStringList{"userid", "bookid"}, true, " userid=? AND bookid=? "},
        {QStringList{"type!"}, true, " type!=? "},
        {QStringList{"(userid=? OR memberid=?)", "time>=?"}, false, " (userid=? OR memberid=?) AND time>=? "},
    };
    for (const auto& c : cases) EXPECT_EQ(RowDao::generateWhereAndSQL(c.terms, c.equals), c.expected);
    EXPECT_EQ(RowDao::_buildOrderSQL({}), std::nullopt);
    EXPECT_EQ(RowDao::_buildOrderSQL({{"sort", true}, {"createtime", false}}), " sort ASC, createtime DESC");
}

}  // namespace
