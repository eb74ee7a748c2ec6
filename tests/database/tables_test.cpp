/*
 * Runs the storage classes for categories, accounts, payment plans, currencies, cards and banks
 * against a database and checks what their queries give back. Small builders turn a few numbers
 * into records by way of each record's JSON reader; a test saves these, or writes raw SQL where a
 * typed record could not hold the odd value, and compares ids in list order. Two tests set reads
 * of raw rows against the rules of the JSON readers, one of them by rebuilding the account list
 * through the general listAll and comparing snapshots. Steps within a test build on each other,
 * since later expectations count on the rows that earlier saves, replacements and deletions left
 * behind.
 */
#include "DbTestSupport.h"

#include "core/database/DBProvider.h"
#include "database/AssetDao.h"
#include "database/CategoryDao.h"
#include "database/CurrencyDao.h"
#include "database/InstallmentDao.h"

#include <QDate>
#include <QSqlQuery>
#include <QDateTime>
#include <map>

namespace {

// The defaults give a top-level row: level 1, no parent, no book (-1), type 0, editable. The
// reader's result is dereferenced unchecked, so the arguments must form a record that fromJson
// accepts.
Category cat(qint64 id, const char* name, qint64 sort, qint64 level = 1, qint64 parent = -1, qint64 book = -1,
             const char* user = "u1", qint64 type = 0, qint64 editable = 1) {
    return *Category::fromJson(Json{{"id", id}, {"name", name}, {"type", type}, {"sort", sort}, {"userid", user},
                                    {"level", level}, {"parentid", parent}, {"bookid", book}, {"editable", editable}});
}

// Money and incount are fixed, so tests tell accounts apart by id, type, status, stype and times.
// The default lastPay of -1 stands for no payment time known.
Asset asset(qint64 id, qint64 type, qint64 status = 0, qint64 stype = 11, qint64 sort = 0, qint64 created = 0,
            qint64 lastPay = -1) {
    return *Asset::fromJson(Json{{"id", id}, {"userid", "u1"}, {"name", "a"}, {"icon", "i"}, {"money", 10},
                                 {"incount", 1}, {"type", type}, {"stype", stype}, {"status", status},
                                 {"sort", sort}, {"createtime", created}, {"lastpaytime", lastPay}});
}

// Unlike the other builders this one returns the reader's result directly, with nothing to
// dereference.
Installment plan(qint64 id, qint64 assetId, qint64 start = 0) {
    return Installment::fromJson(Json{{"id", id}, {"userid", "u1"}, {"assetid", assetId}, {"starttime", start},
                                      {"totalmoney", 100}, {"totalfee", 1}, {"money", 50}, {"fee", 0.5}});
}

Currency cur(const char* symbol, qint64 iscommon, const char* name = "Dollar") {
    return *Currency::fromJson(Json{{"symbol", symbol}, {"name", name}, {"sign", "$"}, {"iscommon", iscommon},
                                    {"type", 1}, {"baseprice", 7.1}, {"pricetime", 100}});
}

// Keeps the order of the list, so comparing the result checks the sorting of a query as well as
// which rows it found.
template <typename T, typename F>
QList<qint64> idsOf(const QList<T>& list, F id) {
    QList<qint64> out;
    for (const auto& x : list) out << id(x);
    return out;
}

QList<qint64> catIds(const QList<Category>& l) {
    return idsOf(l, [](const Category& c) { return *c.id; });
}
QList<qint64> assetIds(const QList<Asset>& l) {
    return idsOf(l, [](const Asset& a) { return a.assetId; });
}

// The tests count on starting with empty tables: several of them list a whole table and expect
// just the rows they saved themselves.
class TablesTest : public DbTest {};

TEST_F(TablesTest, CategoryTreeByBookAndOrder) {
    CategoryDao dao;
    // Rows are saved out of order on purpose. 13 names a parent that does not exist, 14 is level 1
    // yet names a parent, and 15 has type 0 under a parent of type 1; none of these may show up in
    // the type 0 tree.
    ASSERT_TRUE(dao.saveAll({cat(12, "child b", 2, 2, 2), cat(1, "parent a", 5), cat(11, "child a", 1, 2, 2),
                             cat(2, "parent b", 1), cat(13, "orphan", 0, 2, 99), cat(14, "wrong", 0, 1, 3),
                             cat(3, "income", 0, 1, -1, -1, "u1", 1), cat(15, "child of income", 0, 2, 3),
                             cat(4, "other user", 0, 1, -1, -1, "u2"), cat(5, "shared a", 0, 1, -1, 7, "u1"),
                             cat(6, "shared b", 1, 1, -1, 7, "u2")}));
    const auto tree = dao.getListByType("u1", -1, 0);
    // Parents are ordered by sort, not by id or by saving: 2 has sort 1 and comes before 1 with
    // sort 5.
    EXPECT_EQ(catIds(tree), QList<qint64>({2, 1}));
    ASSERT_TRUE(tree[0].subList.has_value());
    EXPECT_EQ(catIds(*tree[0].subList), QList<qint64>({11, 12}));
    // A parent without children has no list at all, which callers must tell from an empty one.
    EXPECT_FALSE(tree[1].subList.has_value());
    // A shared book shows every member's categories.
    EXPECT_EQ(catIds(dao.getListByType("u1", 7, 0)), QList<qint64>({5, 6}));
    EXPECT_EQ(dao.getSubListIds("u1", 2), QList<qint64>({11, 12}));
    // For a parent without children the id query gives an empty list, where the tree gives no
    // list.
    EXPECT_TRUE(dao.getSubListIds("u1", 1).isEmpty());
    EXPECT_EQ(catIds(dao.getSubList("u1", 2)), QList<qint64>({11, 12}));
}

// Rows written by older versions or other tools: each field is read as the
// record's JSON reader reads it, and a row it refuses is left out alone.
TEST_F(TablesTest, CategoryTreeReadsOddRowsLikeTheRecordReader) {
    QSqlDatabase* db = DBProvider::db().database();
    ASSERT_NE(db, nullptr);
    // Raw SQL is needed here because a Category could not carry text in its sort or a missing
    // editable. Row 4 hangs under row 3, to show that a parent with no name still collects its
    // children.
    const char* rows[] = {
        "INSERT INTO category (id, name, type, sort, icon, userid, parentid, level, editable, bookid) "
        "VALUES (1, 'text book', 0, 1, NULL, 'u1', -1, 1, NULL, '8')",
        "INSERT INTO category (id, name, type, sort, icon, userid, parentid, level, editable, bookid) "
        "VALUES (2, 'bad sort', 0, 'x', NULL, 'u1', -1, 1, 1, 8)",
        "INSERT INTO category (id, name, type, sort, icon, userid, parentid, level, editable, bookid) "
        "VALUES (3, NULL, 0, 2, 'https://icons.example/a.svg', 'u1', -1, 1, 0, 8)",
        "INSERT INTO category (id, name, type, sort, icon, userid, parentid, level, editable, bookid) "
        "VALUES (4, 'kid', 0, 1, NULL, 'u1', 3, 2, 1, 8)",
    };
    for (const char* sql : rows) {
        QSqlQuery q(*db);
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
    }
    const auto tree = CategoryDao().getListByType("u1", 8, 0);
    // An ASSERT, because the lines below index into the tree and would read past its end if a row
    // were missing.
    ASSERT_EQ(catIds(tree), QList<qint64>({1, 3})) << "the row with text in its sort is no record";
    EXPECT_EQ(tree[0].bookId, 8) << "numeric text is the book's number";
    EXPECT_EQ(tree[0].editable, 1) << "no value: editable";
    EXPECT_FALSE(tree[0].icon.has_value());
    EXPECT_FALSE(tree[1].name.has_value());
    EXPECT_EQ(tree[1].icon, QStringLiteral("https://icons.example/a.svg"));
    EXPECT_EQ(tree[1].editable, 0);
    ASSERT_EQ(tree[1].getSubListCount(), 1);
    EXPECT_EQ(tree[1].subList->first().name, QStringLiteral("kid"));
}

TEST_F(TablesTest, CategoryReplaceAndDefault) {
    CategoryDao dao;
    // Only row 1 matches the new tree in user, type 0 and book -1. Row 2 differs in type and row 3
    // in book, so both must outlive the replacement.
    ASSERT_TRUE(dao.saveAll({cat(1, "old", 0), cat(2, "old income", 0, 1, -1, -1, "u1", 1),
                             cat(3, "other book", 0, 1, -1, 7)}));
    Category parent = cat(10, "new", 0);
    // Children travel nested in the parent; the replacement has to store them as rows of their
    // own, which is why 11 and 12 appear in the flat list below.
    parent.subList = QList<Category>{cat(11, "c1", 0, 2, 10), cat(12, "c2", 1, 2, 10)};
    ASSERT_TRUE(dao.saveNewList("u1", {parent}, 0, true));
    EXPECT_EQ(catIds(dao.listAll(std::nullopt, {}).value()), QList<qint64>({2, 3, 10, 11, 12}));

    // Every row saved so far has editable 1, and a default category is one with editable 0, so
    // there is none to find.
    EXPECT_FALSE(dao.findDefaultCategory("u1", -1, 0).has_value());
    ASSERT_TRUE(dao.saveAll({cat(20, "default", 0, 1, -1, 7, "u2", 0, 0)}));
    // Row 20 belongs to u2 but lies in book 7, and u1 finds it there: within a shared book the
    // default is looked up by book, not by owner.
    EXPECT_EQ(dao.findDefaultCategory("u1", 7, 0)->id, 20);
    EXPECT_FALSE(dao.findDefaultCategory("u1", 7, 1).has_value());

    CategoryIconDao icons;
    ASSERT_TRUE(icons.saveNewList({CategoryIcon::fromJson(Json{{"name", "a"}}), CategoryIcon::fromJson(Json{{"name", "b"}})}));
    // The second save replaces the whole icon table instead of adding to it, so a and b are gone
    // and c is left.
    ASSERT_TRUE(icons.saveNewList({CategoryIcon::fromJson(Json{{"name", "c"}})}));
    const auto all = icons.getAll();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].name, "c");
}

// An exchange of a device category for the server's is its user's: read
// for that user alone, and erased with that user alone, also for a user
// whose id ends like another's. A row stored before exchanges named their
// user counts for the owner of the stored category it names.
TEST_F(TablesTest, CategoryExchangesBelongToTheirUser) {
    const CategoryDao dao;
    ASSERT_TRUE(dao.saveAll({cat(5000, "旅行", 0, 1, -1, -1, "u10001"), cat(902, "旅行", 0, 1, -1, -1, "A")}));
    // No bills are stored, so each call reports 0 bills moved, which is still success and not an
    // empty optional. The exchange is recorded all the same, as the reads below show. The id x_A
    // ends in _A, so matching keys by their ending would mix it up with A.
    for (const auto& [user, to] : {std::pair{"A", 900}, {"B", 901}, {"x_A", 903}})
        ASSERT_EQ(dao.refileUnsentBills(5000, cat(to, "旅行", 0, 1, -1, -1, user), QString::fromLatin1(user)),
                  std::optional<int>(0));
    QSqlQuery q(*DBProvider::db().database());
    // The old key form names no user. Its value 902 is a stored category owned by A, so the
    // exchange of 5001 is read for A and for nobody else.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO key_value (key, value) VALUES ('category_exchange_5001', '902')")));

    // Asks for each pair of user and device id, eight lookups in all, and keeps the hits. The
    // empty user is among them to show that exchanges do not leak to someone without an id.
    const auto exchanges = [&dao] {
        std::map<std::pair<QString, qint64>, qint64> out;
        for (const char* user : {"A", "B", "x_A", ""})
            for (const qint64 from : {5000, 5001})
                if (const auto to = dao.exchangedFor(QString::fromLatin1(user), from)) out[{user, from}] = *to;
        return out;
    };
    using Exchanges = std::map<std::pair<QString, qint64>, qint64>;
    EXPECT_EQ(exchanges(), (Exchanges{{{"A", 5000}, 900}, {{"B", 5000}, 901}, {{"x_A", 5000}, 903}, {{"A", 5001}, 902}}));
    EXPECT_TRUE(dao.findById(Json(5000))) << "the signed-out set stays";

    // A bill saved now under the device's category files under the user's
    // stored category; under its id alone once that row is gone; nobody
    // else's bill moves.
    EXPECT_EQ(dao.filedUnder(QStringLiteral("A"), cat(5000, "旅行", 0)).userid, QStringLiteral("A"));
    EXPECT_EQ(dao.filedUnder(QStringLiteral("A"), cat(5000, "旅行", 0)).id, 900);
    // Removes the stored category but not its exchange, so B's device category still maps to 901
    // with no row behind it.
    ASSERT_TRUE(dao.deleteById(Json(901)));
    const Category gone = dao.filedUnder(QStringLiteral("B"), cat(5000, "旅行", 0, 1, -1, -1, "u10001"));
    EXPECT_EQ(gone.id, 901);
    // With row 901 deleted, the name can only come from the category passed in; just the id is
    // swapped.
    EXPECT_EQ(gone.name, QStringLiteral("旅行"));
    // Neither the empty user nor C has an exchange for 5000, so the category comes back under its
    // own id.
    EXPECT_EQ(dao.filedUnder(QString(), cat(5000, "旅行", 0)).id, 5000);
    EXPECT_EQ(dao.filedUnder(QStringLiteral("C"), cat(5000, "旅行", 0)).id, 5000);

    ASSERT_TRUE(dao.eraseExchanges(QStringLiteral("A")));
    // Erasing A also takes the old-form row for 5001, which counted as A's through category 902.
    EXPECT_EQ(exchanges(), (Exchanges{{{"B", 5000}, 901}, {{"x_A", 5000}, 903}}));
    // Counting the whole table shows that A's rows are really deleted and not merely hidden from
    // exchangedFor: four rows were written and two remain.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM key_value")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_F(TablesTest, StoredPaymentTimeSurvivesServerCopies) {
    AssetDao dao;
    // A stored time above zero wins over whatever the server sends, even a later one: 500 against
    // 900 stays 500. Both -1 and 0 count as no time, so there the incoming 900 is taken.
    struct Case {
        qint64 stored;
        qint64 incoming;
        qint64 expected;
    } cases[] = {{500, -1, 500}, {500, 900, 500}, {-1, 900, 900}, {0, 900, 900}};
    for (const auto& c : cases) {
        // On the first pass the table is still empty, and deleting nothing must count as success
        // too.
        ASSERT_TRUE(dao.deleteAll().has_value());
        // The starting row goes in through insert, so the saveAll that follows meets an existing
        // account and has a stored time to keep.
        ASSERT_TRUE(dao.insert(asset(1, 2, 0, 21, 0, 0, c.stored)));
        ASSERT_TRUE(dao.saveAll({asset(1, 2, 0, 21, 0, 0, c.incoming)}));
        EXPECT_EQ(dao.findItemById(1)->at("lastpaytime"), c.expected) << c.stored << " " << c.incoming;
    }
    // A plain update writes the account's own time.
    ASSERT_TRUE(dao.update(asset(1, 2, 0, 21, 0, 0, 7)));
    EXPECT_EQ(dao.findItemById(1)->at("lastpaytime"), 7);
}

TEST_F(TablesTest, AccountListsAndServerReplace) {
    AssetDao dao;
    // Account 6 has status 2 and 7 has status 1; the others have status 0. Accounts 3, 4 and 5
    // share type 5 and stype 51 but differ in sort and creation time, to pin down the debt order.
    ASSERT_TRUE(dao.saveAll({asset(1, 1, 0), asset(2, 2, 0, 21, 0, 0, 800), asset(3, 5, 0, 51, 1, 100),
                             asset(4, 5, 0, 51, 1, 200), asset(5, 5, 0, 51, 0, 50), asset(6, 1, 2),
                             asset(7, 5, 1, 51), asset(8, 5, 0, 52)}));
    ASSERT_TRUE(InstallmentDao().saveAll({plan(30, 2)}));

    // Status -1 means any status, so 6 is included; the false leaves out type 5. The order is by
    // type, hence 2 comes last.
    EXPECT_EQ(assetIds(dao.listAllAssets("u1", -1, false)), QList<qint64>({1, 6, 2}));
    EXPECT_EQ(assetIds(dao.listAllAssets("u1", 0, true)), QList<qint64>({1, 2, 3, 4, 5, 8}));
    EXPECT_EQ(dao.listAllAssets("u1", 0, false)[1].installmentList->size(), 1);
    // Lower sort first, then the newer account first: 5 has sort 0, while 4 and 3 tie on sort 1
    // and were created at 200 and 100. Account 7 is of the same stype but shows only when the last
    // flag is set.
    EXPECT_EQ(assetIds(dao.listDebtLoan("u1", true, false)), QList<qint64>({5, 4, 3}));
    EXPECT_EQ(assetIds(dao.listDebtLoan("u1", true, true)), QList<qint64>({7}));
    EXPECT_EQ(assetIds(dao.listBySType("u1", 52)), QList<qint64>({8}));
    EXPECT_EQ(dao.findById(2)->installmentList->size(), 1);
    // Either no list or an empty one is accepted for an account that is not a credit card.
    EXPECT_FALSE(dao.findById(1)->installmentList.has_value() && !dao.findById(1)->installmentList->isEmpty());
    EXPECT_FALSE(dao.findById(0).has_value());

    // The server's shown accounts replace the stored shown ones only; the
    // credit account keeps its payment time and brings its plans.
    Asset credit = asset(2, 2, 0, 21);
    credit.installmentList = QList<Installment>{plan(31, 2)};
    // Status 0 is the part being replaced, so 1, 3, 4, 5 and 8 go, while 6 and 7 stay because of
    // their other statuses.
    ASSERT_TRUE(dao.savePreviewList("u1", {asset(9, 1), credit}, 0));
    EXPECT_EQ(assetIds(dao.listAllAssets("u1", -1, true)), QList<qint64>({6, 9, 2, 7}));
    EXPECT_EQ(dao.findItemById(2)->at("lastpaytime"), 800);
    // Plan 31 is added next to the stored plan 30; the replacement does not clear the account's
    // earlier plans.
    EXPECT_EQ(InstallmentDao().listByAsset("u1", 2).size(), 2);

    // An answer's account is filed under the user it was asked for, so the
    // next replacement of that user's accounts covers it.
    Asset stray = asset(10, 1, 2);
    stray.userid = QStringLiteral("u2");
    ASSERT_TRUE(dao.savePreviewList("u1", {stray}, 2));
    EXPECT_EQ(dao.findById(10)->userid, "u1");
}

// The account list reads its rows straight from the cells: each account and
// plan must come out as the records' JSON readers make them from the same
// rows, also for rows those readers refuse or read with some leeway.
TEST_F(TablesTest, AccountListReadsRowsLikeTheRecordReaders) {
    QSqlDatabase* db = DBProvider::db().database();
    ASSERT_NE(db, nullptr);
    // An ASSERT in here would leave only the lambda and not the test, so a failed insert is
    // reported and the run goes on.
    auto run = [db](const char* sql) {
        QSqlQuery q(*db);
        EXPECT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
    };
    const char* assetInsert =
        "INSERT INTO user_asset (id, userid, name, icon, color, money, incount, type, stype, credit, createtime, "
        "status, extra, loan, sort, lastpaytime, currency) VALUES ";
    const char* planInsert =
        "INSERT INTO user_installment (id, name, userid, assetid, type, starttime, updatetime, createtime, "
        "totalcount, count, totalmoney, totalfee, money, fee, status, packid, incount, data) VALUES ";
    // The rows mix SQL NULL, the JSON text null, empty strings and zeros, which the readers treat
    // differently. Account 4 is hidden, 5 belongs to another user, and plan 32 hangs on the hidden
    // account. Accounts 1 and 10 carry identical JSON texts while 11 differs by single digits,
    // paydate 6 for 5 and initmoney 4 for 3, so a reader that reuses parsed texts must compare
    // their content and not just their length.
    const std::string regular[] = {
        std::string(assetInsert) +
            "(1, 'u1', 'card', 'i', NULL, 7, 1, 2, 21, '{\"paydate\":5,\"limit\":2000}', NULL, 0, "
            "'{\"initmoney\":3,\"bank\":\"B\"}', 'null', NULL, NULL, 'USD')",
        std::string(assetInsert) + "(2, 'u1', '', '', 'red', -1.25, NULL, 1, 12, NULL, 5, 0, NULL, NULL, 3, 9, NULL)",
        std::string(assetInsert) +
            "(3, 'u1', 'loan', 'i', NULL, 12.5, 0, 5, 52, 'null', 6, 0, 'null', "
            "'{\"accountId\":3,\"money\":12.5,\"remark\":\"r\"}', 0, -1, '')",
        std::string(assetInsert) + "(4, 'u1', 'hidden card', 'i', NULL, 1, 1, 2, 21, NULL, 1, 2, NULL, NULL, 0, -1, NULL)",
        std::string(assetInsert) + "(5, 'u2', 'not mine', 'i', NULL, 1, 1, 2, 21, NULL, 1, 0, NULL, NULL, 0, -1, NULL)",
        std::string(planInsert) +
            "(30, 'p', 'u1', 1, NULL, 100, NULL, NULL, 12, 3, 100, 1.5, 50, 0, NULL, NULL, NULL, "
            "'{\"remark\":\"m\",\"images\":\"[\\\"a.png\\\"]\",\"category\":\"null\",\"billflag\":2}')",
        std::string(planInsert) + "(31, NULL, 'u1', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0.5, 0.25, -1, 7, 1, 'null')",
        std::string(planInsert) + "(32, 'other card', 'u1', 4, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, -1, 1, 'null')",
        // Records met again in one read, and one of the same length that
        // differs: each row keeps its own.
        std::string(assetInsert) +
            "(10, 'u1', 'card again', 'i', NULL, 8, 1, 2, 21, '{\"paydate\":5,\"limit\":2000}', NULL, 2, "
            "'{\"initmoney\":3,\"bank\":\"B\"}', 'null', NULL, NULL, 'USD')",
        std::string(assetInsert) +
            "(11, 'u1', 'card other', 'i', NULL, 9, 1, 2, 21, '{\"paydate\":6,\"limit\":2000}', NULL, 2, "
            "'{\"initmoney\":4,\"bank\":\"B\"}', 'null', NULL, NULL, 'USD')",
        std::string(planInsert) +
            "(34, 'p', 'u1', 10, NULL, 100, NULL, NULL, 12, 3, 100, 1.5, 50, 0, NULL, NULL, NULL, "
            "'{\"remark\":\"m\",\"images\":\"[\\\"a.png\\\"]\",\"category\":\"null\",\"billflag\":2}')",
        std::string(planInsert) +
            "(35, 'p', 'u1', 11, NULL, 100, NULL, NULL, 12, 3, 100, 1.5, 50, 0, NULL, NULL, NULL, "
            "'{\"remark\":\"n\",\"images\":\"[\\\"a.png\\\"]\",\"category\":\"null\",\"billflag\":3}')",
    };
    // What the JSON road gives for the same rows.
    auto snapshot = [](const QList<Asset>& list) {
        Json out = Json::array();
        for (const Asset& a : list) {
            Json j = a.toDbJson();
            // Currency, lastInGroup and the plans are written in explicitly, so the comparison
            // covers them whatever toDbJson holds.
            j["currency"] = optToJson(a.currency);
            j["lastInGroup"] = a.lastInGroup;
            // Stays JSON null for an account without a plan list, so that a missing list and an
            // empty one compare as different.
            Json plans = Json();
            if (a.installmentList) {
                plans = Json::array();
                for (const Installment& p : *a.installmentList) plans.push_back(p.toDbJson());
            }
            j["plans"] = plans;
            out.push_back(j);
        }
        return out;
    };
    // Rebuilds the account list the slow way: general listAll reads filtered by user, ordered by
    // type, with plans attached by account id. A negative status adds no filter.
    auto expected = [](qint64 status) {
        QStringList terms{QStringLiteral("userid")};
        QVariantList args{QStringLiteral("u1")};
        if (status >= 0) {
            terms << QStringLiteral("status");
            args << status;
        }
        auto list = AssetDao().listAll(terms, args, {{QStringLiteral("type")}}).value();
        const auto plans = InstallmentDao().listAll(QStringList{QStringLiteral("userid")}, {"u1"}).value();
        for (Asset& a : list) {
            if (a.type != Asset::TYPE_CREDIT) continue;
            // A credit account gets a list even if no plan matches, so listAllAssets must return
            // an empty list there and not an absent one.
            a.installmentList = QList<Installment>();
            for (const Installment& p : plans)
                if (p.assetid == a.assetId) a.installmentList->append(p);
        }
        return list;
    };
    auto planSnapshot = [](const QList<Installment>& plans) {
        Json out = Json::array();
        for (const Installment& p : plans) out.push_back(p.toDbJson());
        return out;
    };
    // Runs for shown accounts and for all statuses, and checks the plan list of the user the same
    // way. It reads the tables afresh, so it can be called again after more rows are added.
    auto compare = [&](const char* what) {
        for (const qint64 status : {qint64(0), qint64(-1)}) {
            EXPECT_EQ(snapshot(AssetDao().listAllAssets("u1", status, true)), snapshot(expected(status)))
                << what << ", status " << status;
        }
        EXPECT_EQ(planSnapshot(InstallmentDao().listByUser("u1")),
                  planSnapshot(InstallmentDao().listAll(QStringList{QStringLiteral("userid")}, {"u1"}).value()))
            << what;
    };
    for (const auto& sql : regular) run(sql.c_str());
    compare("regular rows");
    const auto shown = AssetDao().listAllAssets("u1", 0, true);
    // Ordered by type, not id: account 2 has type 1, account 1 type 2 and account 3 type 5.
    ASSERT_EQ(assetIds(shown), QList<qint64>({2, 1, 3}));
    EXPECT_FALSE(shown[0].currency.has_value());
    EXPECT_EQ(shown[1].currency, QStringLiteral("USD"));
    // An empty text in the column is a present but empty currency, unlike the NULL of account 2.
    EXPECT_EQ(shown[2].currency, QString());
    ASSERT_EQ(shown[1].installmentList->size(), 2);
    EXPECT_FALSE(shown[1].installmentList->at(0).status.has_value()) << "a null status stays absent";
    // Within the data JSON, images is a string that itself holds a JSON array, so it has to be
    // parsed a second time to give the list.
    EXPECT_EQ(shown[1].installmentList->at(0).data->images, QStringList({"a.png"}));

    // Rows the readers refuse or read from text: the list falls back to the
    // JSON road and comes out the same.
    run("INSERT INTO user_asset (id, userid, name, icon, money, type, stype) VALUES (6, 'u1', 'n', 'i', 1, 'x', 1)");
    run("INSERT INTO user_asset (id, userid, name, icon, money, type, stype, credit) "
        "VALUES (7, 'u1', 'n', 'i', 1, 2, 21, 'not json')");
    // The cast makes SQLite keep the value as a blob; plain text '12.5' could be turned into a
    // number by the column's type before any reader saw it.
    run("INSERT INTO user_installment (id, userid, assetid, totalmoney, totalfee, money, fee, data) "
        "VALUES (33, 'u1', 1, CAST('12.5' AS BLOB), 0, 0, 0, 'null')");
    compare("odd rows");
    EXPECT_EQ(assetIds(AssetDao().listAllAssets("u1", 0, true)), QList<qint64>({2, 1, 3}));
    // Index 1 is account 1, whose plans are 30, 31 and now 33, so the last one is the blob row.
    EXPECT_EQ(AssetDao().listAllAssets("u1", 0, true)[1].installmentList->at(2).totalMoney, 12.5);
}

TEST_F(TablesTest, CurrenciesKeepTheUsersChoice) {
    CurrencyDao dao;
    ASSERT_TRUE(dao.saveAll({cur("USD", 1), cur("EUR", -1), cur("JPY", 0), cur("OLD", 1)}));
    // The second save is the full new set, so OLD, which it leaves out, disappears. A stored
    // iscommon other than 0 wins over the incoming value: USD stays 1 and EUR stays -1 though both
    // arrive as 0.
    ASSERT_TRUE(dao.saveAll({cur("USD", 0), cur("EUR", 0), cur("JPY", 1)}));
    // Sorting by symbol fixes the positions used below: EUR, JPY, USD.
    const auto all = dao.listAll(std::nullopt, {}, {{"symbol"}}).value();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].iscommon, -1);  // EUR
    EXPECT_EQ(all[1].iscommon, 1);   // JPY: stored 0, new value taken
    EXPECT_EQ(all[2].iscommon, 1);   // USD
    // JPY and USD; the -1 of EUR does not count as selected.
    EXPECT_EQ(dao.listSelected().size(), 2);
    EXPECT_EQ(dao.search("us").size(), 1);
    // The quote must reach the database as data, or it would end the string in the SQL early.
    EXPECT_TRUE(dao.search("it's").isEmpty());
    // Typed wildcards are plain characters.
    for (const char* typed : {"%", "U_D", "_", "\\", "U%"}) EXPECT_TRUE(dao.search(typed).isEmpty()) << typed;
    Currency odd = cur("A_B", 0);
    odd.name = QStringLiteral("50% \\ off");
    // All three earlier currencies are passed again because a save drops those it does not
    // contain.
    ASSERT_TRUE(dao.saveAll({cur("USD", 0), cur("EUR", 0), cur("JPY", 1), odd}));
    // Each text occurs only in the odd currency, in its symbol or its name. If the underscore
    // acted as a wildcard, it would match all four rows.
    for (const char* typed : {"_", "A_B", "%", "0% \\", "\\"}) EXPECT_EQ(dao.search(typed).size(), 1) << typed;
}

TEST_F(TablesTest, InstallmentsOfAYearInLocalTime) {
    // Must come before the year bounds are computed, since startOfDay uses the local zone.
    ScopedTimeZone tz("Asia/Shanghai");
    const qint64 y2024 = QDate(2024, 1, 1).startOfDay().toSecsSinceEpoch();
    const qint64 y2025 = QDate(2025, 1, 1).startOfDay().toSecsSinceEpoch();
    // One second on either side of both bounds: the start of the year belongs to it, the start of
    // the next does not.
    ASSERT_TRUE(InstallmentDao().saveAll({plan(1, 2, y2024 - 1), plan(2, 2, y2024), plan(3, 2, y2025 - 1),
                                          plan(4, 2, y2025)}));
    const auto list = InstallmentDao().listByYear("u1", 2024);
    ASSERT_EQ(list.size(), 2);
    // Shanghai is eight hours ahead, so its new year falls at 16:00 UTC on 31 December. Years cut
    // in UTC would also give two plans, but 3 and 4 in place of 2 and 3, which is why the ids are
    // checked and not just the size.
    EXPECT_EQ(list[0].dataId, 2);
    EXPECT_EQ(list[1].dataId, 3);
}

TEST_F(TablesTest, CardOrderAndBankSearch) {
    CardDao cards;
    Card a(1, "u1", 0, "1", "b", "o", ""), b(2, "u1", 0, "2", "b", "o", ""), c(3, "u1", 0, "3", "b", "o", "");
    Card other(4, "u2", 0, "4", "b", "o", "");
    ASSERT_TRUE(cards.saveAll({a, b, c, other}));
    // A refresh stored card 3 anew after the notebook read its copies: the
    // order sets the places only, and only of the user's own cards.
    Card refreshed = c;
    refreshed.cardno = QStringLiteral("33");
    ASSERT_TRUE(cards.saveAll({refreshed}));
    // The position in the list becomes the sort, counted from 0. Card 4 is of another user and
    // must be passed over even though it is named.
    ASSERT_TRUE(cards.reOrder("u1", {3, 1, 2, 4}));
    EXPECT_EQ(cards.findById(3)->sort, 0);
    // The number 33 has to survive: writing back whole records from the older copies would bring
    // back 3.
    EXPECT_EQ(cards.findById(3)->cardno, QStringLiteral("33"));
    EXPECT_EQ(cards.findById(1)->sort, 1);
    EXPECT_EQ(cards.findById(2)->sort, 2);
    EXPECT_EQ(cards.findById(4)->sort, other.sort) << "another user's card keeps its place";

    BankDao banks;
    ASSERT_TRUE(banks.saveAll({Bank::fromJson(Json{{"name", "招商银行"}, {"name2", "CMB"}}),
                               Bank::fromJson(Json{{"name", "Bank of X"}})}));
    // An empty search gives every bank.
    EXPECT_EQ(banks.search("").size(), 2);
    // Matches the second name, CMB, without regard to case.
    EXPECT_EQ(banks.search("cmb").size(), 1);
    // Typed wildcards are plain characters, in any of the three names.
    ASSERT_TRUE(banks.saveAll({Bank::fromJson(Json{{"name", "50%返现卡"}}), Bank::fromJson(Json{{"name", "5000积分卡"}}),
                               Bank::fromJson(Json{{"name", "Y"}, {"name3", "A_B\\C"}})}));
    for (const char* typed : {"50%", "%", "_", "A_B", "\\"}) EXPECT_EQ(banks.search(typed).size(), 1) << typed;
    // As a wildcard pattern this would match 5000积分卡; taken literally it matches nothing.
    EXPECT_TRUE(banks.search("5_0").isEmpty());
}

}  // namespace
