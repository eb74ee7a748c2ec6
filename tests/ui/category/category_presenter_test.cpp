// The category presenters against the fake server: the refresh of one or
// both types with its stamps, an answer that leaves a type out, a failure,
// the signed-out user's local rows, and the writes (submit, delete with its
// bills, reorder) that follow an accepted answer only.
#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "support/CategoryAnswers.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "ui/category/CategoryPresenter.h"

#include <QStringList>
#include <memory>

namespace {

// Also appears as the text "1024" where a sent book id is compared, so the two have to change
// together.
constexpr qint64 kPresenterBook = 1024;

// Fixed package data, so nothing that reads it depends on the machine running the tests.
class PresenterPackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

// The default owner "A" is the user that login() signs in, so rows made this way are found by the
// presenter's local reads. Tests for the signed-out user pass the local book -1 and the device's
// id instead.
Category presenterCat(qint64 id, const char* name, qint64 type, qint64 sort, qint64 book = kPresenterBook,
                      const char* user = "A") {
    return categoryOf(id, name, type, sort, book, user);
}

// Requests go from a presenter to the fake server and the answers into the real local store. Tests
// then look at four places: the recorded requests, the stored rows, the refresh stamps and the
// announced events. Nobody is signed in until a test calls login().
class CategoryPresenterTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<PresenterPackageInfo>());
        // A client kept from an earlier test is dropped before the host is pointed at this test's
        // server.
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        // Only these three events are recorded. Any other event leaves the list as it is.
        for (const char* name : {"category.update", "category.reorder", "bill.main_refresh_local"}) {
            const QString n = QString::fromLatin1(name);
            auto h = EventBus::makeHandler([this, n](const EventPayload& p) {
                // The pointer form of any_cast gives null for another payload type instead of
                // throwing. An int 0 on "category.update" is noted as "category.update 0", while
                // an event without an int is noted by its bare name.
                if (const auto* t = std::any_cast<int>(&p))
                    events << QStringLiteral("%1 %2").arg(n).arg(*t);
                else
                    events << n;
            });
            EventBus::eventBus().addListener(n, h);
            // The handler is kept because removing the listener later needs the same object.
            handlers.emplace_back(n, h);
        }
    }
    // The listeners go first, as they hold a pointer to this fixture. Pending events then run
    // while the server still exists, and only after that is it destroyed.
    void TearDown() override {
        for (const auto& [name, h] : handlers) EventBus::eventBus().removeListener(name, h);
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
    // A fatal check here leaves only the helper, so a test would go on signed out after a failed
    // login.
    static void login() {
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    // Asks the presenter's own refresh rule instead of reading the stored key, so a test sees the
    // stamp as that rule does.
    static bool stamped(qint64 book, qint64 type) {
        return !ManagePresenter().needRefresh(book, type);
    }
    // The check on the count is not fatal, so an empty list has to be handled: calling front() on
    // it would be undefined. The caller then gets a blank request and its field checks fail as
    // well.
    FakeServer::Request onlyRequest(const char* path) const {
        const auto requests = server->requestsTo(QString::fromLatin1(path));
        EXPECT_EQ(requests.size(), 1u) << path;
        return requests.empty() ? FakeServer::Request{} : requests.front();
    }

    std::unique_ptr<FakeServer> server;
    std::vector<std::pair<QString, EventHandler>> handlers;
    QStringList events;
    ToastRecorder toasts;
};

TEST_F(CategoryPresenterTest, RefreshOfBothTypesSplitsStoresAndStampsBoth) {
    login();
    const ManagePresenter presenter;
    // The stored income list is not in the answer, and must survive it.
    ASSERT_TRUE(presenter.saveList({presenterCat(60, "工资", 1, 1)}, 1, true));
    // This row must vanish: the answer does contain spending categories, and they replace what was
    // stored for that type.
    ASSERT_TRUE(presenter.saveList({presenterCat(5, "旧的", 0, 1)}, 0, true));
    Category food = presenterCat(10, "餐饮", 0, 1);
    Category breakfast = presenterCat(11, "早餐", 0, 1);
    // Parent id and level are set to match the nesting, so the child is described the same way by
    // its own fields and by its place in the list.
    breakfast.parentid = 10;
    breakfast.level = 2;
    food.subList = QList<Category>{breakfast};
    // Type 7 is neither spending (0) nor income (1), so it belongs in neither of the two returned
    // lists.
    Category odd = presenterCat(90, "奇怪", 7, 1);
    server->replyJson(QStringLiteral("/category/listv2"),
                      categoryListAnswer({food, presenterCat(20, "交通", 0, 2), odd}));

    // A type of -1 asks for both types at once. The pair holds spending first and income second.
    const auto lists = runTask(presenter.refresh(kPresenterBook, -1));
    ASSERT_TRUE(lists);
    EXPECT_EQ(categoryNames(lists->first), (QStringList{"餐饮", "交通"}));
    EXPECT_TRUE(lists->second.isEmpty()) << "the type 7 category is dropped";

    const auto request = onlyRequest("/category/listv2");
    EXPECT_FALSE(request.hasField(QStringLiteral("t"))) << "both types: no type is sent";
    EXPECT_EQ(request.field(QStringLiteral("uid")), QStringLiteral("A"));
    EXPECT_EQ(request.field(QStringLiteral("bookid")), QStringLiteral("1024"));
    EXPECT_TRUE(stamped(kPresenterBook, 0));
    // Income is stamped although the answer had none of it, because the request covered both
    // types.
    EXPECT_TRUE(stamped(kPresenterBook, 1));

    const auto spending = presenter.loadList(kPresenterBook, 0);
    EXPECT_EQ(categoryNames(spending), (QStringList{"餐饮", "交通"})) << "the spending list replaced the stored one";
    // 早餐 comes back inside 餐饮, so the nesting survives being stored and read again.
    ASSERT_EQ(spending.first().getSubListCount(), 1);
    EXPECT_EQ(categoryNames(presenter.loadList(kPresenterBook, 1)), QStringList{"工资"}) << "an empty type keeps its rows";
}

TEST_F(CategoryPresenterTest, RefreshOfOneTypeSendsItAndStampsOnlyIt) {
    login();
    server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({presenterCat(60, "工资", 1, 1)}));
    const auto lists = runTask(ManagePresenter().refresh(kPresenterBook, 1));
    ASSERT_TRUE(lists);
    EXPECT_EQ(categoryNames(lists->second), QStringList{"工资"});
    EXPECT_EQ(onlyRequest("/category/listv2").field(QStringLiteral("t")), QStringLiteral("1"));
    EXPECT_TRUE(stamped(kPresenterBook, 1));
    // The request said nothing about spending, so that type is still due for a refresh.
    EXPECT_FALSE(stamped(kPresenterBook, 0));
}

TEST_F(CategoryPresenterTest, AFailedRefreshReturnsTwoEmptyListsAndWritesNothing) {
    login();
    const ManagePresenter presenter;
    ASSERT_TRUE(presenter.saveList({presenterCat(5, "旧的", 0, 1)}, 0, true));
    server->reply(QStringLiteral("/category/listv2"), FakeServer::Reply{500, "oops"});
    const auto lists = runTask(presenter.refresh(kPresenterBook, -1));
    // A failure still yields a value, two empty lists, so this result alone cannot tell it from an
    // empty answer. The missing stamps do.
    ASSERT_TRUE(lists);
    EXPECT_TRUE(lists->first.isEmpty());
    EXPECT_TRUE(lists->second.isEmpty());
    // The row was saved just before, so this also shows that saveList() sets no stamp by itself.
    EXPECT_FALSE(stamped(kPresenterBook, 0));
    EXPECT_FALSE(stamped(kPresenterBook, 1));
    EXPECT_EQ(categoryNames(presenter.loadList(kPresenterBook, 0)), QStringList{"旧的"});

    // An accepted but empty answer is a fresh list all the same.
    server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({}));
    ASSERT_TRUE(runTask(presenter.refresh(kPresenterBook, 0)));
    EXPECT_TRUE(stamped(kPresenterBook, 0));
    // The empty answer renewed the stamp but did not clear the row, so 旧的 outlives both the
    // failure and the success.
    EXPECT_EQ(categoryNames(presenter.loadList(kPresenterBook, 0)), QStringList{"旧的"});
}

TEST_F(CategoryPresenterTest, SignedOutReadsTheDevicesOwnCategoriesAndSendsNoUser) {
    // Two categories of the local book, filed under the device's user id.
    ASSERT_TRUE(CategoryDao().saveNewList(QStringLiteral("u10001"),
                                          {presenterCat(1, "餐饮", 0, 1, -1, "u10001"),
                                           presenterCat(2, "交通", 0, 2, -1, "u10001")},
                                          0, true));
    const ManagePresenter presenter;
    EXPECT_EQ(categoryNames(presenter.loadList(-1, 0)), (QStringList{"餐饮", "交通"}));

    server->replyJson(QStringLiteral("/category/listv2"),
                      categoryListAnswer({presenterCat(3, "购物", 0, 1, -1, "u10001")}));
    ASSERT_TRUE(runTask(presenter.refresh(-1, 0)));
    // The device's id is used for local rows only. What the server sees is an empty user.
    EXPECT_EQ(onlyRequest("/category/listv2").field(QStringLiteral("uid")), QString(""));
    // 餐饮 and 交通 are gone, which means the new list was written under the same id as the old rows.
    // Under another id they would have stayed beside it.
    EXPECT_EQ(categoryNames(presenter.loadList(-1, 0)), QStringList{"购物"}) << "replaced under the device's user id";
}

// The local default book is private: its categories from an answer are
// filed under the user who asked (the device's own id signed out), as the
// local reads and the next replacement of that user find them.
TEST_F(CategoryPresenterTest, AnAnswerAboutTheDefaultBookIsFiledUnderTheUserWhoAsked) {
    // The last member is the user id placed in the answer. None of the cases names a usable one,
    // so the owner of the stored row has to come from the account state.
    const struct {
        const char* name;
        bool signedIn;
        std::optional<QString> named;
    } cases[] = {
        {"signed out, no user named", false, std::nullopt},
        {"signed out, the empty user named", false, QString()},
        {"signed in, no user named", true, std::nullopt},
    };
    const ManagePresenter presenter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Logging out first gives each case the same start, whatever the one before it did.
        AccountManager::onLogout();
        if (c.signedIn) login();
        // Every case stores the same category 3. A row left from the previous case would satisfy
        // the check below even if this refresh stored nothing.
        ASSERT_TRUE(CategoryDao().deleteAll().has_value());
        Category shopping = presenterCat(3, "购物", 0, 1, -1);
        // Replaces the "A" that presenterCat() fills in by default, which would otherwise name an
        // owner.
        shopping.userid = c.named;
        server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({shopping}));
        ASSERT_TRUE(runTask(presenter.refresh(-1, 0)));
        EXPECT_EQ(categoryNames(presenter.loadList(-1, 0)), QStringList{"购物"});
    }
}

TEST_F(CategoryPresenterTest, SubmitStoresTheAnsweredCategoryOnlyWhenAccepted) {
    login();
    const ManagePresenter presenter;
    server->reply(QStringLiteral("/category/submitv2"), FakeServer::Reply{500, "oops"});
    // The two -1 values are the parent and the category's own id, both meaning none. The second
    // call passes 10 as the parent, and that is what arrives as "parentid".
    EXPECT_EQ(runTask(presenter.submit(kPresenterBook, -1, -1, QStringLiteral("宠物"), std::nullopt, 0)),
              ManagePresenter::Submitted::Refused);
    EXPECT_TRUE(events.isEmpty());

    Category saved = presenterCat(77, "宠物", 0, 9);
    server->replyJson(QStringLiteral("/category/submitv2"), Json{{"ec", 200}, {"data", saved.toJson()}});
    // The id 77 exists only in the answer, so finding it in the store below proves that the
    // server's record was saved and not the form's input.
    EXPECT_EQ(runTask(presenter.submit(kPresenterBook, 10, -1, QStringLiteral("宠物"), QStringLiteral("ic"), 0)),
              ManagePresenter::Submitted::Stored);
    // The refused attempt was recorded too, so the accepted request is the last of the two.
    const auto request = server->requestsTo(QStringLiteral("/category/submitv2")).back();
    EXPECT_EQ(request.field(QStringLiteral("v")), QStringLiteral("宠物"));
    EXPECT_EQ(request.field(QStringLiteral("parentid")), QStringLiteral("10"));
    EXPECT_FALSE(request.hasField(QStringLiteral("did"))) << "a new category has no id yet";
    EXPECT_TRUE(CategoryDao().findById(77));
    EXPECT_EQ(events, QStringList{"category.update 0"});
}

TEST_F(CategoryPresenterTest, DeleteRemovesTheRowAndMovesItsBills) {
    login();
    ASSERT_TRUE(ManagePresenter().saveList({presenterCat(10, "餐饮", 0, 1), presenterCat(20, "交通", 0, 2)}, 0, true));
    Bill b;
    b.id = 500;
    b.userid = QStringLiteral("A");
    b.bookId = kPresenterBook;
    b.cateid = 10;
    // Starts as synced so that a move which marked the bill as changed would show up in the status
    // check below.
    b.status = Bill::STATUS_SYNCED;
    ASSERT_TRUE(BillDao().insert(b));
    server->replyJson(QStringLiteral("/category/deletev2"), Json{{"ec", 200}, {"data", Json::object()}});

    // The second argument is the category that takes over the bills: bill 500 goes from 10 to 20,
    // and the same 20 is sent as "newcateid".
    EXPECT_EQ(runTask(ManagePresenter().delete_(presenterCat(10, "餐饮", 0, 1), 20)), true);
    const auto request = onlyRequest("/category/deletev2");
    EXPECT_EQ(request.field(QStringLiteral("did")), QStringLiteral("10"));
    EXPECT_EQ(request.field(QStringLiteral("newcateid")), QStringLiteral("20"));
    EXPECT_FALSE(CategoryDao().findById(10));
    const auto moved = BillDao().findById(500);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->cateid, 20);
    EXPECT_EQ(moved->status, Bill::STATUS_SYNCED) << "only the category changes";
    EXPECT_EQ(events, QStringList{"bill.main_refresh_local"});

    // No local row to delete after the server deleted it: a failure, said
    // to the user, and the list of its book and type fetched again.
    events.clear();
    // Needed because the failing deletion below fetches the list again, and that fetch must find
    // an answer.
    server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({presenterCat(20, "交通", 0, 2)}));
    // 999 was never stored, so the server accepts the deletion but no local row can be removed.
    // The result is false although the request itself went well.
    EXPECT_EQ(runTask(ManagePresenter().delete_(presenterCat(999, "旅行", 0, 3), -1)), false);
    EXPECT_EQ(toasts.texts(), QStringList{"操作失败，请稍后重试"});
    EXPECT_EQ(onlyRequest("/category/listv2").field(QStringLiteral("bookid")), QString::number(kPresenterBook));
    // This event comes from the list being fetched again, with the type 0 of the category that was
    // passed in.
    EXPECT_EQ(events, QStringList{"category.update 0"}) << "no bills moved, nothing deleted announced";
}

TEST_F(CategoryPresenterTest, DeleteIntoAnotherBookMovesOnlyTheUsersBillsAndTheirBook) {
    login();
    ASSERT_TRUE(ManagePresenter().saveList({presenterCat(10, "餐饮", 0, 1)}, 0, true));
    // Builds bills that differ only in id and owner, so a different outcome for 500 and 501 can
    // only come from the user.
    const auto bill = [](qint64 id, const char* user) {
        Bill b;
        b.id = id;
        b.userid = QString::fromLatin1(user);
        b.bookId = kPresenterBook;
        b.cateid = 10;
        b.status = Bill::STATUS_SYNCED;
        return b;
    };
    ASSERT_TRUE(BillDao().insert(bill(500, "A")));
    ASSERT_TRUE(BillDao().insert(bill(501, "B")));
    server->replyJson(QStringLiteral("/category/deletev2"), Json{{"ec", 200}, {"data", Json::object()}});

    // The third argument names the book of the target category. 77 has no local row, so the move
    // does not depend on the target being stored here.
    EXPECT_EQ(runTask(ManagePresenter().delete_(presenterCat(10, "餐饮", 0, 1), 77, qint64(2048))), true);
    const auto mine = BillDao().findById(500);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->cateid, 77);
    EXPECT_EQ(mine->bookId, 2048) << "the user's bill follows its category into the other book";
    const auto theirs = BillDao().findById(501);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->cateid, 10) << "another member's bill stays as the server keeps it";
    EXPECT_EQ(theirs->bookId, kPresenterBook);
    // Only the bills are announced. The category's own list is not fetched again, as its local row
    // could be deleted.
    EXPECT_EQ(events, QStringList{"bill.main_refresh_local"});
}

TEST_F(CategoryPresenterTest, IconLibraryIsStoredOnlyFromAnAcceptedAnswer) {
    const CategoryIconPresenter icons;
    server->reply(QStringLiteral("/category/iconlist"), FakeServer::Reply{500, "oops"});
    const auto refused = runTask(icons.refresh());
    ASSERT_TRUE(refused);
    // Two layers have to be told apart: the outer value says that the task finished, the inner one
    // whether the server accepted. A refusal is a finished task with an empty inner value.
    EXPECT_FALSE(*refused);
    EXPECT_TRUE(icons.getAll().isEmpty());

    // The first entry carries a "group" and has an empty name and icon, so it is a heading. The
    // second has no group and is an icon proper.
    server->replyJson(QStringLiteral("/category/iconlist"),
                      Json{{"ec", 200},
                           {"data",
                            {{"list", Json::array({Json{{"group", "餐饮"}, {"name", ""}, {"icon", ""}},
                                                   Json{{"name", "早餐"}, {"icon", "https://i/a.png"}}})}}}});
    const auto answer = runTask(icons.refresh());
    // Tests both layers, so the list can be reached in the next line without a further check.
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->size(), 2);
    const QList<CategoryIcon> stored = icons.getAll();
    ASSERT_EQ(stored.size(), 2);
    // Read by position, so this also holds the store to the order of the answer, with the heading
    // ahead of its icon.
    EXPECT_TRUE(stored[0].isGroup());
    EXPECT_EQ(stored[1].name, QStringLiteral("早餐"));
}

TEST_F(CategoryPresenterTest, ReorderNumbersTheListAndStoresItsPlacesOnceAccepted) {
    login();
    const ManagePresenter presenter;
    ASSERT_TRUE(presenter.saveList({presenterCat(10, "餐饮", 0, 1), presenterCat(20, "交通", 0, 2)}, 0, true));
    // The list is in the new order, but its records still carry the old places 2 and 1. Numbering
    // them is left to reOrder().
    QList<Category> list{presenterCat(20, "交通", 0, 2), presenterCat(10, "餐饮", 0, 1)};

    server->reply(QStringLiteral("/category/reorder2"), FakeServer::Reply{500, "oops"});
    EXPECT_EQ(runTask(presenter.reOrder(list, 0)), false);
    // The numbering starts at 0 and is written into the caller's list before the outcome is known:
    // 交通 goes from 2 to 0 even though this attempt is refused.
    EXPECT_EQ(list[0].sort, 0) << "the records keep their new places";
    EXPECT_EQ(categoryNames(presenter.loadList(kPresenterBook, 0)), (QStringList{"餐饮", "交通"})) << "nothing stored";
    EXPECT_TRUE(events.isEmpty());

    // Stored after the page read its list (a list refresh, another screen):
    // a new name and a new category stay, only the places are the order's.
    ASSERT_TRUE(presenter.saveList({presenterCat(10, "餐饮美食", 0, 1), presenterCat(30, "购物", 0, 3)}, 0, false));
    server->replyJson(QStringLiteral("/category/reorder2"), Json{{"ec", 200}, {"data", Json::object()}});
    EXPECT_EQ(runTask(presenter.reOrder(list, 0)), true);
    EXPECT_EQ(server->requestsTo(QStringLiteral("/category/reorder2")).back().field(QStringLiteral("v")),
              QStringLiteral("[20,10]"));
    // 交通 now has place 0 and 餐饮美食 place 1, while 购物 was not part of the order and keeps its 3. The
    // list passed in still says 餐饮, so writing whole records back would have undone the new name.
    EXPECT_EQ(categoryNames(presenter.loadList(kPresenterBook, 0)), (QStringList{"交通", "餐饮美食", "购物"}));
    // One event for two attempts: the refused one announced nothing.
    EXPECT_EQ(events, QStringList{"category.reorder 0"});
}

}  // namespace
