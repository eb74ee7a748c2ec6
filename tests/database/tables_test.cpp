#include "DbTestSupport.h"

#include "core/database/DBProvider.h"
#include "database/AssetDao.h"
#include "database/CategoryDao.h"
#include "database/CurrencyDao.h"
#include "database/InstallmentDao.h"

#include <QDate>
#include <QSqlQuery>
#include <QDateTime>

namespace {

Category cat(qint64 id, const char* name, qint64 sort, qint64 level = 1, qint64 parent = -1, qint64 book = -1,
             const char* user = "u1", qint64 type = 0, qint64 editable = 1) {
    return *Category::fromJson(Json{{"id", id}, {"name", name}, {"type", type}, {"sort", sort}, {"userid", user},
                                    {"level", level}, {"parentid", parent}, {"bookid", book}, {"editable", editable}});
}

Asset asset(qint64 id, qint64 type, qint64 status = 0, qint64 stype = 11, qint64 sort = 0, qint64 created = 0,
            qint64 lastPay = -1) {
    return *Asset::fromJson(Json{{"id", id}, {"userid", "u1"}, {"name", "a"}, {"icon", "i"}, {"money", 10},
                                 {"incount", 1}, {"type", type}, {"stype", stype}, {"status", status},
                                 {"sort", sort}, {"createtime", created}, {"lastpaytime", lastPay}});
}

Installment plan(qint64 id, qint64 assetId, qint64 start = 0) {
    return Installment::fromJson(Json{{"id", id}, {"userid", "u1"}, {"assetid", assetId}, {"starttime", start},
                                      {"totalmoney", 100}, {"totalfee", 1}, {"money", 50}, {"fee", 0.5}});
}

Currency cur(const char* symbol, qint64 iscommon, const char* name = "Dollar") {
    return *Currency::fromJson(Json{{"symbol", symbol}, {"name", name}, {"sign", "$"}, {"iscommon", iscommon},
                                    {"type", 1}, {"baseprice", 7.1}, {"pricetime", 100}});
}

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

class TablesTest : public DbTest {};

TEST_F(TablesTest, CategoryTreeByBookAndOrder) {
    CategoryDao dao;
    ASSERT_TRUE(dao.saveAll({cat(12, "child b", 2, 2, 2), cat(1, "parent a", 5), cat(11, "child a", 1, 2, 2),
                             cat(2, "parent b", 1), cat(13, "orphan", 0, 2, 99), cat(14, "wrong", 0, 1, 3),
                             cat(3, "income", 0, 1, -1, -1, "u1", 1), cat(15, "child of income", 0, 2, 3),
                             cat(4, "other user", 0, 1, -1, -1, "u2"), cat(5, "shared a", 0, 1, -1, 7, "u1"),
                             cat(6, "shared b", 1, 1, -1, 7, "u2")}));
    const auto tree = dao.getListByType("u1", -1, 0);
    EXPECT_EQ(catIds(tree), QList<qint64>({2, 1}));
    ASSERT_TRUE(tree[0].subList.has_value());
    EXPECT_EQ(catIds(*tree[0].subList), QList<qint64>({11, 12}));
    EXPECT_FALSE(tree[1].subList.has_value());
    // A shared book shows every member's categories.
    EXPECT_EQ(catIds(dao.getListByType("u1", 7, 0)), QList<qint64>({5, 6}));
    EXPECT_EQ(dao.getSubListIds("u1", 2), QList<qint64>({11, 12}));
    EXPECT_TRUE(dao.getSubListIds("u1", 1).isEmpty());
    EXPECT_EQ(catIds(dao.getSubList("u1", 2)), QList<qint64>({11, 12}));
}

// Rows written by older versions or other tools: each field is read as the
// record's JSON reader reads it, and a row it refuses is left out alone.
TEST_F(TablesTest, CategoryTreeReadsOddRowsLikeTheRecordReader) {
    QSqlDatabase* db = DBProvider::db().database();
    ASSERT_NE(db, nullptr);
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
    ASSERT_TRUE(dao.saveAll({cat(1, "old", 0), cat(2, "old income", 0, 1, -1, -1, "u1", 1),
                             cat(3, "other book", 0, 1, -1, 7)}));
    Category parent = cat(10, "new", 0);
    parent.subList = QList<Category>{cat(11, "c1", 0, 2, 10), cat(12, "c2", 1, 2, 10)};
    ASSERT_TRUE(dao.saveNewList("u1", {parent}, 0, true));
    EXPECT_EQ(catIds(dao.listAll(std::nullopt, {}).value()), QList<qint64>({2, 3, 10, 11, 12}));

    EXPECT_FALSE(dao.findDefaultCategory("u1", -1, 0).has_value());
    ASSERT_TRUE(dao.saveAll({cat(20, "default", 0, 1, -1, 7, "u2", 0, 0)}));
    EXPECT_EQ(dao.findDefaultCategory("u1", 7, 0)->id, 20);
    EXPECT_FALSE(dao.findDefaultCategory("u1", 7, 1).has_value());

    CategoryIconDao icons;
    ASSERT_TRUE(icons.saveNewList({CategoryIcon::fromJson(Json{{"name", "a"}}), CategoryIcon::fromJson(Json{{"name", "b"}})}));
    ASSERT_TRUE(icons.saveNewList({CategoryIcon::fromJson(Json{{"name", "c"}})}));
    const auto all = icons.getAll();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].name, "c");
}

TEST_F(TablesTest, StoredPaymentTimeSurvivesServerCopies) {
    AssetDao dao;
    struct Case {
        qint64 stored;
        qint64 incoming;
        qint64 expected;
    } cases[] = {{500, -1, 500}, {500, 900, 500}, {-1, 900, 900}, {0, 900, 900}};
    for (const auto& c : cases) {
        ASSERT_TRUE(dao.deleteAll().has_value());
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
    ASSERT_TRUE(dao.saveAll({asset(1, 1, 0), asset(2, 2, 0, 21, 0, 0, 800), asset(3, 5, 0, 51, 1, 100),
                             asset(4, 5, 0, 51, 1, 200), asset(5, 5, 0, 51, 0, 50), asset(6, 1, 2),
                             asset(7, 5, 1, 51), asset(8, 5, 0, 52)}));
    ASSERT_TRUE(InstallmentDao().saveAll({plan(30, 2)}));

    EXPECT_EQ(assetIds(dao.listAllAssets("u1", -1, false)), QList<qint64>({1, 6, 2}));
    EXPECT_EQ(assetIds(dao.listAllAssets("u1", 0, true)), QList<qint64>({1, 2, 3, 4, 5, 8}));
    EXPECT_EQ(dao.listAllAssets("u1", 0, false)[1].installmentList->size(), 1);
    EXPECT_EQ(assetIds(dao.listDebtLoan("u1", true, false)), QList<qint64>({5, 4, 3}));
    EXPECT_EQ(assetIds(dao.listDebtLoan("u1", true, true)), QList<qint64>({7}));
    EXPECT_EQ(assetIds(dao.listBySType("u1", 52)), QList<qint64>({8}));
    EXPECT_EQ(dao.findById(2)->installmentList->size(), 1);
    EXPECT_FALSE(dao.findById(1)->installmentList.has_value() && !dao.findById(1)->installmentList->isEmpty());
    EXPECT_FALSE(dao.findById(0).has_value());

    // The server's shown accounts replace the stored shown ones only; the
    // credit account keeps its payment time and brings its plans.
    Asset credit = asset(2, 2, 0, 21);
    credit.installmentList = QList<Installment>{plan(31, 2)};
    ASSERT_TRUE(dao.savePreviewList("u1", {asset(9, 1), credit}, 0));
    EXPECT_EQ(assetIds(dao.listAllAssets("u1", -1, true)), QList<qint64>({6, 9, 2, 7}));
    EXPECT_EQ(dao.findItemById(2)->at("lastpaytime"), 800);
    EXPECT_EQ(InstallmentDao().listByAsset("u1", 2).size(), 2);
}

TEST_F(TablesTest, CurrenciesKeepTheUsersChoice) {
    CurrencyDao dao;
    ASSERT_TRUE(dao.saveAll({cur("USD", 1), cur("EUR", -1), cur("JPY", 0), cur("OLD", 1)}));
    ASSERT_TRUE(dao.saveAll({cur("USD", 0), cur("EUR", 0), cur("JPY", 1)}));
    const auto all = dao.listAll(std::nullopt, {}, {{"symbol"}}).value();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].iscommon, -1);  // EUR
    EXPECT_EQ(all[1].iscommon, 1);   // JPY: stored 0, new value taken
    EXPECT_EQ(all[2].iscommon, 1);   // USD
    EXPECT_EQ(dao.listSelected().size(), 2);
    EXPECT_EQ(dao.search("us").size(), 1);
    EXPECT_TRUE(dao.search("it's").isEmpty());
    // Typed wildcards are plain characters.
    for (const char* typed : {"%", "U_D", "_", "\\", "U%"}) EXPECT_TRUE(dao.search(typed).isEmpty()) << typed;
    Currency odd = cur("A_B", 0);
    odd.name = QStringLiteral("50% \\ off");
    ASSERT_TRUE(dao.saveAll({cur("USD", 0), cur("EUR", 0), cur("JPY", 1), odd}));
    for (const char* typed : {"_", "A_B", "%", "0% \\", "\\"}) EXPECT_EQ(dao.search(typed).size(), 1) << typed;
}

TEST_F(TablesTest, InstallmentsOfAYearInLocalTime) {
    ScopedTimeZone tz("Asia/Shanghai");
    const qint64 y2024 = QDate(2024, 1, 1).startOfDay().toSecsSinceEpoch();
    const qint64 y2025 = QDate(2025, 1, 1).startOfDay().toSecsSinceEpoch();
    ASSERT_TRUE(InstallmentDao().saveAll({plan(1, 2, y2024 - 1), plan(2, 2, y2024), plan(3, 2, y2025 - 1),
                                          plan(4, 2, y2025)}));
    const auto list = InstallmentDao().listByYear("u1", 2024);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].dataId, 2);
    EXPECT_EQ(list[1].dataId, 3);
}

TEST_F(TablesTest, CardOrderAndBankSearch) {
    CardDao cards;
    Card a(1, "u1", 0, "1", "b", "o", ""), b(2, "u1", 0, "2", "b", "o", ""), c(3, "u1", 0, "3", "b", "o", "");
    ASSERT_TRUE(cards.reOrder({c, a, b}));
    EXPECT_EQ(cards.findById(3)->sort, 0);
    EXPECT_EQ(cards.findById(1)->sort, 1);
    EXPECT_EQ(cards.findById(2)->sort, 2);

    BankDao banks;
    ASSERT_TRUE(banks.saveAll({Bank::fromJson(Json{{"name", "招商银行"}, {"name2", "CMB"}}),
                               Bank::fromJson(Json{{"name", "Bank of X"}})}));
    EXPECT_EQ(banks.search("").size(), 2);
    EXPECT_EQ(banks.search("cmb").size(), 1);
    // Typed wildcards are plain characters, in any of the three names.
    ASSERT_TRUE(banks.saveAll({Bank::fromJson(Json{{"name", "50%返现卡"}}), Bank::fromJson(Json{{"name", "5000积分卡"}}),
                               Bank::fromJson(Json{{"name", "Y"}, {"name3", "A_B\\C"}})}));
    for (const char* typed : {"50%", "%", "_", "A_B", "\\"}) EXPECT_EQ(banks.search(typed).size(), 1) << typed;
    EXPECT_TRUE(banks.search("5_0").isEmpty());
}

}  // namespace
