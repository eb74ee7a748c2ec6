// A first run without a server: the local default book gets a small starter
// set of categories when it has none of a type and the category list cannot
// be had (signed out, or the request failed); a server list replaces them
// later, but no replacement ever takes away a category a stored bill uses.
#include "account/AccountManager.h"
#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "generated/l10n.h"
#include "support/CategoryAnswers.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/login/LoginPresenter.h"

#include <QSet>
#include <QStringList>
#include <memory>

namespace {

// Categories are filed by book, user and type. In these tests type 0 is spending and type 1 is
// income.
constexpr qint64 kDefaultBook = -1;
constexpr qint64 kSharedBook = 1024;

Category starterCat(qint64 id, const char* name, qint64 type, qint64 book, const char* user) {
    return categoryOf(id, name, type, id, book, user);
}

// The bill points to its category by id alone. Its user may differ from the category's owner,
// which the shared book tests rely on.
Bill starterBill(qint64 id, qint64 cateId, qint64 book, const char* user) {
    Bill b;
    b.id = id;
    b.cateid = cateId;
    b.bookId = book;
    b.userid = QString::fromUtf8(user);
    b.money = 12.5;
    b.time = 1765000000;
    b.status = Bill::STATUS_CHANGED;
    return b;
}

// Every test starts signed out, with a server that refuses the category list. A test that needs a
// login or a usable answer sets it up itself.
class StarterCategoriesTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        HostConfig::resetForTests();
        // A client kept from an earlier test could still be tied to that test's server, so it goes
        // before the new server is started.
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        // The default answer is a failure, so starter categories appear unless a test puts a real
        // list in its place.
        server->reply(QStringLiteral("/category/listv2"), FakeServer::Reply{500, "offline"});
    }
    void TearDown() override {
        // The client goes first and pending events run while the server still exists. Only then is
        // the server destroyed and the host and account state reset.
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
    // Signs in as user "A", the owner under which the signed-in tests file their categories.
    // Categories stored for "A" beforehand become the current user's.
    static void login() {
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    // Read from the catalogue at each call. The order matters, because the tests compare whole
    // lists: ten spending names here and five income names below.
    static QStringList spendingNames() {
        const S s = S::of();
        return {s.starter_cate_dining(),    s.starter_cate_transport(), s.starter_cate_shopping(),
                s.starter_cate_daily(),     s.starter_cate_housing(),   s.starter_cate_fun(),
                s.starter_cate_medical(),   s.starter_cate_education(), s.starter_cate_phone(),
                s.starter_cate_other()};
    }
    // The last name also closes the spending list, so a name does not identify a starter category
    // across types. The ids do.
    static QStringList incomeNames() {
        const S s = S::of();
        return {s.starter_cate_salary(), s.starter_cate_bonus(), s.starter_cate_investment(),
                s.starter_cate_side_job(), s.starter_cate_other()};
    }

    // Held by pointer so that TearDown can end the server at a chosen moment, before the base
    // class cleans up.
    std::unique_ptr<FakeServer> server;
    ToastRecorder toasts;
};

// While signed out, loadList both reads and fills: the first read of an empty type in the default
// book stores the starter set, and later reads find those rows.
TEST_F(StarterCategoriesTest, SignedOutTheDefaultBookGetsTheStarterSetOnceAndNoOtherBookDoes) {
    const ManagePresenter presenter;
    const QList<Category> spending = presenter.loadList(kDefaultBook, 0);
    EXPECT_EQ(categoryNames(spending), spendingNames());
    EXPECT_EQ(categoryNames(presenter.loadList(kDefaultBook, 1)), incomeNames());
    EXPECT_EQ(spendingNames().first(), QStringLiteral("餐饮")) << "plain names from the Chinese catalogue";

    // A set drops duplicates, so ten spending and five income categories give 15 entries only if
    // no id is shared between the types.
    QSet<qint64> ids;
    for (const Category& c : spending + presenter.loadList(kDefaultBook, 1)) {
        // Stops the test before the id is dereferenced on the next lines.
        ASSERT_TRUE(c.id);
        EXPECT_GT(*c.id, 0);
        ids.insert(*c.id);
        EXPECT_TRUE(c.isParent());
        EXPECT_EQ(c.userid, QStringLiteral("u10001")) << "filed under the device's own user";
        EXPECT_EQ(c.bookId, kDefaultBook);
        EXPECT_EQ(c.getSubListCount(), 0);
    }
    EXPECT_EQ(ids.size(), spendingNames().size() + incomeNames().size()) << "every category its own id";

    // Read again: the same rows, nothing added twice.
    const QList<Category> again = presenter.loadList(kDefaultBook, 0);
    ASSERT_EQ(again.size(), spending.size());
    // Ids are compared and not names, since a set deleted and created anew would carry the same
    // names.
    for (qsizetype i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].id, spending[i].id);

    EXPECT_TRUE(presenter.loadList(kSharedBook, 0).isEmpty()) << "only the local default book";
    EXPECT_TRUE(server->requests().empty()) << "a local read asks nothing";
}

// Emptiness is judged per type. The one stored spending category keeps its type as it is, while
// income has none and still gets its five.
TEST_F(StarterCategoriesTest, ATypeThatHasCategoriesGetsNoStarterSet) {
    ASSERT_TRUE(CategoryDao().saveNewList(QStringLiteral("u10001"), {starterCat(5, "买菜", 0, kDefaultBook, "u10001")}, 0, true));
    const ManagePresenter presenter;
    EXPECT_EQ(categoryNames(presenter.loadList(kDefaultBook, 0)), QStringList{"买菜"});
    EXPECT_EQ(categoryNames(presenter.loadList(kDefaultBook, 1)), incomeNames());
}

// When signed in, a plain read stores nothing. The starter set is written by refresh, and only
// after its request has failed.
TEST_F(StarterCategoriesTest, SignedInTheDefaultBookGetsTheStarterSetOnlyWhenTheRequestFails) {
    login();
    const ManagePresenter presenter;
    EXPECT_TRUE(presenter.loadList(kDefaultBook, 0).isEmpty()) << "signed in, the server is asked first";

    // Type -1 asks for both types at once. The result is a pair with spending first and income
    // second, and it is filled even though the server answered 500.
    const auto failed = runTask(presenter.refresh(kDefaultBook, -1));
    ASSERT_TRUE(failed);
    EXPECT_EQ(categoryNames(failed->first), spendingNames()) << "the failed request hands out the starter set";
    EXPECT_EQ(categoryNames(failed->second), incomeNames());
    // Reading again shows that the set was stored and not merely handed back by refresh.
    const QList<Category> stored = presenter.loadList(kDefaultBook, 0);
    EXPECT_EQ(categoryNames(stored), spendingNames());
    EXPECT_EQ(stored.first().userid, QStringLiteral("A"));
    EXPECT_TRUE(presenter.needRefresh(kDefaultBook, 0)) << "no stamp: the next load asks again";

    // A second failure finds categories and writes nothing.
    const auto second = runTask(presenter.refresh(kDefaultBook, 0));
    ASSERT_TRUE(second);
    // The list is empty because the failure had nothing to add, not because the book has no
    // categories. The stored ones are counted on the next line.
    EXPECT_TRUE(second->first.isEmpty());
    EXPECT_EQ(presenter.loadList(kDefaultBook, 0).size(), stored.size());

    // A shared book is the server's: a failure writes nothing there.
    const auto shared = runTask(presenter.refresh(kSharedBook, 0));
    ASSERT_TRUE(shared);
    EXPECT_TRUE(shared->first.isEmpty());
    EXPECT_TRUE(presenter.loadList(kSharedBook, 0).isEmpty());
}

// Starts signed out, so the first read creates the set. A later successful refresh then replaces
// it, as when the server becomes reachable.
TEST_F(StarterCategoriesTest, AServerListReplacesTheStarterSetButKeepsWhatABillUses) {
    const ManagePresenter presenter;
    const QList<Category> starter = presenter.loadList(kDefaultBook, 0);
    // The second category is used below, so at least two must exist.
    ASSERT_GE(starter.size(), 2);
    // Only the second starter category gets a bill. The other nine have none and may be removed.
    ASSERT_TRUE(BillDao().saveAll({starterBill(1, *starter[1].id, kDefaultBook, "")}));

    server->replyJson(QStringLiteral("/category/listv2"),
                      categoryListAnswer({starterCat(301, "早餐", 0, kDefaultBook, "u10001")}));
    ASSERT_TRUE(runTask(presenter.refresh(kDefaultBook, 0)));
    EXPECT_EQ(categoryNames(presenter.loadList(kDefaultBook, 0)), (QStringList{starter[1].name.value(), "早餐"}))
        << "the bill's category stays, the unused starter ones go";
    // The bill is read back through its own table to show that the id it stores still leads to a
    // category.
    const auto bill = BillDao().findById(Json(1), true);
    ASSERT_TRUE(bill && bill->category);
    EXPECT_EQ(bill->category->name, starter[1].name);
}

// Calls the replacement in the DAO directly, without a presenter or an answer, for each pairing of
// book and type scope.
TEST_F(StarterCategoriesTest, NoReplacementOfAnyBookRemovesACategoryABillUses) {
    struct Case {
        const char* name;
        const char* user;
        qint64 book;
        // With a type, only that type's categories are up for replacement. Without one, spending
        // and income both are.
        std::optional<qint64> type;  // none: both types at once
    };
    const std::vector<Case> cases = {
        {"the signed-in user's default book, one type", "A", kDefaultBook, 0},
        {"a shared book, one type", "A", kSharedBook, 0},
        {"a shared book, both types", "A", kSharedBook, std::nullopt},
        {"the default book, both types", "A", kDefaultBook, std::nullopt},
    };
    const CategoryDao dao;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use the same ids, so both tables are emptied before each one.
        ASSERT_TRUE(dao.deleteAll().has_value());
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        // Four rows with different fates: 10 has a bill, 11 has none, 12 is income with a bill,
        // and 13 belongs to another user, so no case may touch it.
        ASSERT_TRUE(dao.saveAll({starterCat(10, "用过的", 0, c.book, c.user), starterCat(11, "没用过", 0, c.book, c.user),
                                 starterCat(12, "收入用过", 1, c.book, c.user), starterCat(13, "别人的", 0, kDefaultBook, "B")}));
        // A member's bill in the shared book counts as much as the user's.
        ASSERT_TRUE(BillDao().saveAll({starterBill(1, 10, c.book, "B"), starterBill(2, 12, c.book, c.user)}));
        // Of the old rows only 11 goes. In the one-type cases 12 is outside the replaced type, and
        // in the others its bill keeps it.
        ASSERT_TRUE(dao.replaceBookCategories(QString::fromUtf8(c.user), c.book, c.type,
                                              {starterCat(20, "新的", 0, c.book, c.user)}));
        QStringList left;
        // Lists every user, book and type, sorted by id, so the rows come as 10, 12, 13 and 20.
        const QList<Category> stored =
            dao.listAll(std::nullopt, {}, {{QStringLiteral("id"), true}}).value_or(QList<Category>());
        for (const Category& k : stored) left << k.name.value_or(QString());
        EXPECT_EQ(left, (QStringList{"用过的", "收入用过", "别人的", "新的"}));
    }
}

// A child category kept for its bill keeps its parent too: without it the
// child drops out of every category list and the sums file its bills under
// the missing parent's bare id. A child the new list files elsewhere takes
// its new parent, and its old one goes.
TEST_F(StarterCategoriesTest, AChildKeptForABillKeepsItsParent) {
    login();
    // Level 2 and the parent's id together make a category a child.
    auto child = [](qint64 id, const char* name, qint64 parent) {
        Category c = starterCat(id, name, 0, kSharedBook, "A");
        c.level = 2;
        c.parentid = parent;
        return c;
    };
    const CategoryDao dao;
    // Three parents are stored: 12 with child 13, 14 with no child, and 16 with child 15.
    ASSERT_TRUE(dao.saveAll({starterCat(12, "餐饮", 0, kSharedBook, "A"), child(13, "早餐", 12),
                             starterCat(14, "交通", 0, kSharedBook, "A"),
                             starterCat(16, "旧的", 0, kSharedBook, "A"), child(15, "衣服", 16)}));
    // Neither bill names a parent. Category 12 can therefore survive only through its child 13,
    // and the bill on 15 belongs to another member.
    ASSERT_TRUE(BillDao().saveAll({starterBill(1, 13, kSharedBook, "A"), starterBill(2, 15, kSharedBook, "B")}));

    Category shopping = starterCat(17, "购物", 0, kSharedBook, "A");
    // The answer carries 15 under the new parent 17, so the stored row must change its parent from
    // 16 to 17.
    shopping.subList = QList<Category>{child(15, "衣服", 17)};
    server->replyJson(QStringLiteral("/category/listv2"),
                      categoryListAnswer({shopping, starterCat(20, "新的", 0, kSharedBook, "A")}));
    const ManagePresenter presenter;
    ASSERT_TRUE(runTask(presenter.refresh(kSharedBook, 0)));

    const QList<Category> tree = presenter.loadList(kSharedBook, 0);
    // 12 stays for its child 13. 14 has no bill or child to keep it, and 16 has lost its only
    // child to 17. With the new 17 and 20 that leaves three parents.
    ASSERT_EQ(categoryNames(tree), (QStringList{"餐饮", "购物", "新的"}))
        << "the unused parent and the moved child's old parent go";
    EXPECT_EQ(categoryNames(tree[0].subList.value_or(QList<Category>())), QStringList{"早餐"});
    EXPECT_EQ(categoryNames(tree[1].subList.value_or(QList<Category>())), QStringList{"衣服"});
    // Asks the DAO for the children of 12, which shows that 13 still holds its old parent id.
    EXPECT_EQ(categoryNames(dao.getSubList(QStringLiteral("A"), 12)), QStringList{"早餐"});
}

// A list may move the parent of a child kept for its bill to the other type
// or file it under another parent, leaving the child without a top-level
// parent of its own type: the child then stands at the top of its type, so
// its bills keep a category the lists and the sums show.
TEST_F(StarterCategoriesTest, AChildKeptForABillStaysListedWhenTheListMovesItsParent) {
    login();
    auto child = [](qint64 id, const char* name, qint64 type, qint64 parent) {
        Category c = starterCat(id, name, type, kSharedBook, "A");
        c.level = 2;
        c.parentid = parent;
        return c;
    };
    // The same id 12 as the stored spending parent, now sent as income.
    Category asIncome = starterCat(12, "餐饮", 1, kSharedBook, "A");
    Category living = starterCat(14, "生活", 0, kSharedBook, "A");
    // Here 12 stays spending but becomes a child of 14, so it can no longer be the parent of 13.
    living.subList = QList<Category>{child(12, "餐饮", 0, 14)};
    struct Case {
        const char* name;
        QList<Category> answer;
        QStringList spending, income;
    };
    // Child 15 has no bill and is missing from both answers, so it appears in neither expectation.
    // In the second case 12 is absent too, because these names cover the top level only.
    const std::vector<Case> cases = {
        {"the parent becomes income", {starterCat(20, "交通", 0, kSharedBook, "A"), asIncome},
         {"早餐", "交通"}, {"餐饮"}},
        {"the parent becomes a child", {living}, {"早餐", "生活"}, {}},
    };
    const CategoryDao dao;
    const ManagePresenter presenter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dao.deleteAll().has_value());
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        ASSERT_TRUE(dao.saveAll({starterCat(12, "餐饮", 0, kSharedBook, "A"), child(13, "早餐", 0, 12),
                                 child(15, "午餐", 0, 12)}));
        ASSERT_TRUE(BillDao().saveAll({starterBill(1, 13, kSharedBook, "A")}));
        server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer(c.answer));
        // Both types are refreshed together, since the first case moves a category from one to the
        // other.
        ASSERT_TRUE(runTask(presenter.refresh(kSharedBook, -1)));

        EXPECT_EQ(categoryNames(presenter.loadList(kSharedBook, 0)), c.spending);
        EXPECT_EQ(categoryNames(presenter.loadList(kSharedBook, 1)), c.income);
        const auto bill = BillDao().findById(Json(1), true);
        ASSERT_TRUE(bill && bill->category);
        EXPECT_EQ(bill->category->name, "早餐");
        // The child was stored at level 2, so this shows that the row itself was raised to the top
        // and not only displayed there.
        EXPECT_TRUE(bill->category->isParent());
    }
}

// Runs the loading that follows a login in place of a direct refresh. The categories are stored
// for "A" before "A" signs in, as if left by an earlier session.
TEST_F(StarterCategoriesTest, TheLoginsCategoryListKeepsTheCategoriesOfStoredBills) {
    ASSERT_TRUE(CategoryDao().saveAll({starterCat(10, "用过的", 0, kDefaultBook, "A"), starterCat(11, "没用过", 0, kDefaultBook, "A")}));
    ASSERT_TRUE(BillDao().saveAll({starterBill(1, 10, kDefaultBook, "A")}));
    server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({starterCat(20, "新的", 0, kDefaultBook, "A")}));
    // The book list is refused, yet the loading as a whole must still report true and the category
    // list must still be applied.
    server->replyJson(QStringLiteral("/book/list"), Json{{"ec", 500}, {"em", "x"}});
    login();
    ASSERT_EQ(runTask(after_login::loadInitData()), std::optional<bool>(true));
    EXPECT_EQ(categoryNames(ManagePresenter().loadList(kDefaultBook, 0)), (QStringList{"用过的", "新的"}));
}

}  // namespace
