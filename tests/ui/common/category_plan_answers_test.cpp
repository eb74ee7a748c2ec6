// Every road by which a server answer about categories or plans (recurring
// tasks, installments) reaches the ledger, against what may happen while
// its request is under way: another user signs in, or the account is
// erased; and, with the user who asked signed in throughout, another local
// user's rows stored beside theirs. Nothing is written, stamped, announced
// or shown for whoever came next, nothing of an erased user comes back, and
// nothing of another user is removed or changed.
#include "form_pages_fixture.h"

#include "core/Clock.h"
#include "core/KV.h"
#include "core/network/AbsRequest.h"
#include "database/InstallmentDao.h"
#include "support/CategoryAnswers.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/category/CategoryManagePage.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/cycle/installment/detail/InstallmentDetailPage.h"
#include "ui/cycle/installment/list/InstallmentListPage.h"
#include "ui/cycle/repeattask/list/RepeatTaskListPage.h"

#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>

namespace category_plan_answers {

constexpr qint64 kDefaultBook = -1;
// The deletion that moves bills sends bill 601 here. The number differs from the default book and
// from the book the bill starts in, so a bookId of 9 afterwards can only come from that move.
constexpr qint64 kOtherBook = 9;

// What the plan list presenters hand over, as the ids of the plans shown.
class ShownPlans : public QObject, public PlanListView<RepeatTask>, public PlanListView<Installment> {
public:
    // An absent list adds nothing, while a row without an id is recorded as -1, so even such a row
    // makes the set non-empty and counts as shown.
    void onGetList(const std::optional<QList<RepeatTask>>& list) override {
        if (list)
            for (const RepeatTask& t : *list) ids.insert(t.taskId.value_or(-1));
    }
    void onGetList(const std::optional<QList<Installment>>& list) override {
        if (list)
            for (const Installment& p : *list) ids.insert(p.dataId.value_or(-1));
    }
    // Tasks and plans share this one set, so an id does not tell which kind it was. The test only
    // asks whether the set is empty.
    QSet<qint64> ids;
};

// Wraps the data in the envelope of a successful answer. Without an argument the data is an empty
// object, not null.
Json ok(Json data = Json::object()) { return Json{{"ec", 200}, {"data", std::move(data)}}; }

Category category(qint64 id, const char* name, qint64 type, qint64 sort, const char* user, qint64 book = kDefaultBook,
                  qint64 parent = -1) {
    Category c = categoryOf(id, name, type, sort, book, user);
    c.editable = 1;
    // The level follows from the parent: 531 under 530 is stored with level 2, and the same
    // category built without a parent gets level 1. The level change road tells its result by
    // exactly this difference.
    c.level = parent > 0 ? 2 : 1;
    c.parentid = parent;
    return c;
}

// The status is a parameter because the resume road has to start from a task with status 0;
// otherwise finding status 1 afterwards would prove nothing.
RepeatTask task(qint64 id, const char* user, qint64 status = 1) {
    RepeatTaskData d;
    d.start = QStringLiteral("2027-01-01");
    d.repeat.type = QStringLiteral("day");
    d.bookId = 7;
    d.money = 100;
    d.fee = 0;
    d.fromid = -1;
    d.time = QStringLiteral("9:5");
    RepeatTask t;
    t.taskId = id;
    t.userId = QString::fromLatin1(user);
    t.createInSec = 1000 + id;
    t.type = 0;
    t.count = 0;
    t.status = status;
    // Tasks count their packs from 700 and plans from 800, so task 1 has pack 701 and plan 1 has
    // pack 801, and no seeded task shares a pack with a seeded plan.
    t.packId = 700 + id;
    t.data = d;
    return t;
}

Installment plan(qint64 id, const char* user) {
    Installment p = Installment::newInstance();
    p.dataId = id;
    p.name = QStringLiteral("手机");
    p.userid = QString::fromLatin1(user);
    p.startInSec = QDateTime(QDate(2026, 9, 5), QTime(10, 0)).toSecsSinceEpoch();
    p.createInSec = 1000 + id;
    p.count = 3;
    p.totalCount = 12;
    p.totalMoney = 1200;
    p.totalFee = 0;
    p.money = 900;
    p.fee = 0;
    p.status = 1;
    p.packId = 800 + id;
    return p;
}

template <typename R>
Json listOf(const QList<R>& items) {
    // Starting from an explicit array makes an empty list go out as [] and not as null.
    Json list = Json::array();
    for (const R& r : items) list.push_back(r.toJson());
    return ok({{"list", list}});
}

// The test walks a table of roads and treats them alike: it holds the road's answer, changes who
// is signed in, lets the answer go and compares snapshots. The roads' functions capture this
// fixture, so they are valid only as long as it lives, and what their requests work on (the
// presenter, the order, the view) is kept in members and not in locals of the functions.
class CategoryPlanAnswersTest : public FormPagesTest {
protected:
    // One road: the request it sends, the answer the server gives, how a
    // user starts it, what tells that the answer was stored for the user who
    // asked, and the freshness stamps it writes or clears.
    struct Road {
        const char* name;
        // Both the path that gets the prepared answer and the only one held back; other requests
        // of the same road are answered at once.
        QString path;
        Json answer;
        // Starts the road as its screen does; gives whether it has ended.
        std::function<std::function<bool()>()> start;
        // Must be false right after seed(), or it proves nothing. New rows therefore use ids that
        // are not seeded (505, 506, 507, 3, 4), and changed rows start from another value.
        std::function<bool()> storedForA;
        // Empty for a road whose stamps are not checked.
        QStringList stamps;
    };

    void SetUp() override {
        FormPagesTest::SetUp();
        // The events are only noted by name. After a change of user or an erased account the list
        // has to stay empty once the answer arrives.
        for (const char* name : {"category.update", "category.reorder", "category.delete", "bill.main_refresh_local",
                                 "asset.refresh_force", "repeattask_refresh_loc", "install_refresh_loc"}) {
            const QString n = QString::fromLatin1(name);
            // The name is captured by value because n ends with each turn of the loop, while the
            // handler lives until TearDown.
            auto h = EventBus::makeHandler([this, n](const EventPayload&) { announced << n; });
            EventBus::eventBus().addListener(n, h);
            // The same handler object is kept with its name, as removing the listener needs both.
            _mine.emplace_back(n, h);
        }
    }
    void TearDown() override {
        // A failed ASSERT can leave the test with an answer still held. It has to be let go first,
        // or the wait for requests below would have nothing to end it.
        server->releaseHeld();
        (void)waitForRequests();
        // The handlers capture this fixture, so they leave the bus before it is torn down.
        for (const auto& [name, h] : _mine) EventBus::eventBus().removeListener(name, h);
        FormPagesTest::TearDown();
    }

    // Logs out whoever is signed in before the next user comes, then opens the fixture's book as
    // that user's. It returns nothing because ASSERT_TRUE can only be used in a void function.
    static void signInAs(const char* id) {
        AccountManager::onLogout();
        loginAs(QString::fromLatin1(id));
        ASSERT_TRUE(BookManager::bookManager().switchBook(Book(kBook, QString::fromLatin1(id)), false));
    }

    // The rows of the tables the roads write, as stored (all users, or those
    // of the condition).
    static QStringList ledger(const QString& where = QStringLiteral("1")) {
        QStringList rows;
        for (const char* table : {"category", "user_bill", "user_repeattask", "user_installment"}) {
            QSqlQuery q(*DBProvider::db().database());
            // All columns are read, so a change in any of them shows up, and the order by the
            // first column keeps two snapshots comparable. The condition is pasted in as it stands
            // and has to fit all four tables; the default 1 holds for every row.
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY 1").arg(QLatin1String(table), where)));
            while (q.next()) {
                // The table's name leads the row, so rows of two tables with equal values stay
                // distinct.
                QStringList values{QString::fromLatin1(table)};
                for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    // Taken before the request and again after the answer, this catches writes that pick rows by
    // category or book and forget the user.
    static QStringList rowsOfB() { return ledger(QStringLiteral("userid='B'")); }
    // The rows one snapshot has and the other lacks, each marked - or +.
    static std::string changes(const QStringList& before, const QStringList& after) {
        // A row that was edited appears twice, with its old values after - and its new ones after
        // +. No difference gives an empty text, which is what the test compares with, so a failure
        // prints the very rows.
        QStringList out;
        for (const QString& row : before)
            if (!after.contains(row)) out << QStringLiteral("- ") + row;
        for (const QString& row : after)
            if (!before.contains(row)) out << QStringLiteral("+ ") + row;
        return out.join(QLatin1Char('\n')).toStdString();
    }

    // A's and B's categories of the default book (B's 802 used by no bill),
    // A's category 510 of book 7 with a bill of each user, their tasks and
    // plans, and A's stamps fresh enough that no screen asks on its own.
    void seed() {
        // Every case runs on the same database, so the rows of all users go, including what the
        // case before has stored.
        for (const char* table : {"category", "user_bill", "user_repeattask", "user_installment", "category_icon"}) {
            QSqlQuery q(*DBProvider::db().database());
            ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        }
        const CategoryDao dao;
        // 531 is a child of 530 so that it has a level to change, and 900 lies in the other book
        // because the bills of 510 need a category to move to.
        ASSERT_TRUE(dao.saveAll({category(500, "A餐饮", 0, 1, "A"), category(501, "A交通", 0, 2, "A"),
                                 category(530, "A购物", 0, 3, "A"), category(531, "A衣服", 0, 0, "A", kDefaultBook, 530),
                                 category(510, "A旧的", 0, 4, "A", kBook), category(800, "B餐饮", 0, 1, "B"),
                                 category(801, "B工资", 1, 1, "B"), category(802, "B闲置", 0, 2, "B"),
                                 category(900, "新家", 0, 1, "A", kOtherBook)}));
        Bill mine = bill(601, Bill::TYPE_SPEND, 10);
        mine.cateid = 510;
        // B's bill points at A's category 510 on purpose. Deleting 510 has to move A's bill 601
        // and leave this one as it is.
        Bill theirs = bill(602, Bill::TYPE_SPEND, 20);
        theirs.userid = QStringLiteral("B");
        theirs.cateid = 510;
        Bill theirsToo = bill(603, Bill::TYPE_SPEND, 30);
        theirsToo.userid = QStringLiteral("B");
        theirsToo.bookId = kDefaultBook;
        theirsToo.cateid = 800;
        ASSERT_TRUE(BillDao().saveAll({mine, theirs, theirsToo}));
        ASSERT_TRUE(RepeatTaskDao().saveAll({task(1, "A", 0), task(91, "B")}));
        ASSERT_TRUE(InstallmentDao().saveAll({plan(1, "A"), plan(92, "B")}));
        ASSERT_TRUE(CategoryIconDao().saveNewList({iconGroup(), icon()}));
        // Clearing comes before the two stamps below are written, since the roads' lists include
        // those same keys. Calling roads() here starts nothing; only its stamps are used.
        for (const Road& road : roads())
            for (const QString& key : road.stamps) KV::removeUser(key);
        // A minute in the past, so a stamp written while the case runs is strictly greater, even
        // if it falls within the same millisecond as the seeding.
        _seededAt = Clock::nowMs() - 60'000;
        KV::saveUserInt(ManagePresenter::refreshKey(kDefaultBook, 0), _seededAt);
        KV::saveUserInt(CategorySubmitPage::kIconRefreshKey, _seededAt);
    }
    // A group is a row with only a group name, placed ahead of its icons in one flat list. The
    // icon road's answer has the same shape.
    static CategoryIcon iconGroup() {
        CategoryIcon g;
        g.groupname = QStringLiteral("餐饮");
        return g;
    }
    // Also what the multi-add road submits; its name matches category 507 in that road's answer.
    static CategoryIcon icon() {
        CategoryIcon i;
        i.name = QStringLiteral("早餐");
        i.icon = QStringLiteral("ic_breakfast");
        return i;
    }

    // A request of the category or plan areas.
    static bool ownPath(const QString& path) {
        // The bills of a pack belong here too, because the installment detail page asks for them.
        // Requests of other areas are not held against a road.
        for (const char* area : {"/category/", "/repeat_task/", "/installment/", "/bill/listbypack"})
            if (path.startsWith(QLatin1String(area))) return true;
        return false;
    }
    static bool storedCategory(qint64 id) { return CategoryDao().findById(Json(id)).has_value(); }

    // Waits until no answer is held and no request is under way: what the
    // road sends after its answer was handled has ended too.
    std::function<bool()> quiet() {
        // For roads started by pressing buttons on a page, which leave no task to wait for. It
        // stays false while the answer is held, so such a road cannot seem finished before the
        // release.
        return [this] { return server->heldCount() == 0 && AbsRequest::inFlight() == 0; };
    }

    // Builds the table anew on each call and sends nothing; a request goes out only when a road's
    // start is called. Where start returns ended(...), the road is over when that call is; where
    // it returns quiet(), when no request is left.
    std::vector<Road> roads() {
        // One key per book and type, shared by the list, form and multi-add roads. The deletion
        // that moves bills works on the fixture's book and names that book's key instead.
        const QString listStamp = ManagePresenter::refreshKey(kDefaultBook, 0);
        const QString taskStamp = RepeatTaskListPresenterImpl::kRefreshKey;
        const QString planStamp = InstallmentListPresenterImpl::kRefreshKey;
        return {
            {"category list", QStringLiteral("/category/listv2"),
             categoryListAnswer({category(505, "A新的", 0, 1, "A")}),
             [this] { return ended(categories.refresh(kDefaultBook, 0)); }, [] { return storedCategory(505); },
             {listStamp}},
            {"category form", QStringLiteral("/category/submitv2"), ok(category(506, "A宠物", 0, 5, "A").toJson()),
             [this] {
                 return ended(categories.submit(kDefaultBook, -1, -1, QStringLiteral("A宠物"), std::nullopt, 0));
             },
             [] { return storedCategory(506); }, {listStamp}},
            {"category multi-add", QStringLiteral("/category/submitmultiple"),
             ok({{"list", Json::array({category(507, "早餐", 0, 6, "A").toJson()})}}),
             [this] { return ended(categories.submitMultiple(kDefaultBook, -1, {icon()}, 0)); },
             [] { return storedCategory(507); }, {listStamp}},
            {"category deletion moving bills to another book", QStringLiteral("/category/deletev2"), ok(),
             [this] {
                 // 510 is deleted with 900 of the other book as the target, so success shows in
                 // two places: the category is gone and bill 601 has changed its book.
                 return ended(categories.delete_(category(510, "A旧的", 0, 4, "A", kBook), 900, kOtherBook));
             },
             [] { return !storedCategory(510) && BillDao().findById(Json(601))->bookId == kOtherBook; },
             {ManagePresenter::refreshKey(kBook, 0)}},
            {"category order", QStringLiteral("/category/reorder2"), ok(),
             [this] {
                 // 501 is put ahead of 500, so its sort goes from the seeded 2 to 0. The list is a
                 // member, so it outlives this function while the answer is held.
                 order = {category(501, "A交通", 0, 2, "A"), category(500, "A餐饮", 0, 1, "A")};
                 return ended(categories.reOrder(order, 0));
             },
             [] { return CategoryDao().findById(Json(501))->sort == 0; }, {}},
            {"category level change", QStringLiteral("/category/changelevel"),
             ok(category(531, "A衣服", 0, 9, "A").toJson()),
             [this] { return ended(categories.changeLevel(category(531, "A衣服", 0, 0, "A", kDefaultBook, 530), -1, false)); },
             [] { return CategoryDao().findById(Json(531))->level == 1; }, {}},
            {"category deletion check", QStringLiteral("/category/deletecheckv2"), ok({{"count", 0}, {"other", 0}}),
             [this] {
                 // The held answer is the one to the check. With a count of 0 the deletion follows
                 // by itself, so its answer is prepared beforehand. After a change of user that
                 // second request must not go out, which the test sees in the requests sent later.
                 server->replyJson(QStringLiteral("/category/deletev2"), ok());
                 auto* page = new CategoryManagePage(0, Book(kDefaultBook, QStringLiteral("A")));
                 push(page);
                 // The tab has to exist and be loaded before a deletion can be started from it.
                 EXPECT_TRUE(waitUntil([page] { return page->tab(0) && page->tab(0)->isLoaded(); }));
                 page->tab(0)->beforeDeleteCheck(category(500, "A餐饮", 0, 1, "A"));
                 // EXPECT and not ASSERT, because this function returns a value. The condition
                 // below then keeps back() from being called on an empty list. The test clears the
                 // dialogs before each start, so the last one belongs to this road.
                 EXPECT_FALSE(dialogs.empty());
                 if (!dialogs.empty()) dialogs.back().options.confirmCallback();
                 return quiet();
             },
             [] { return !storedCategory(500); }, {}},
            {"category icons", QStringLiteral("/category/iconlist"),
             ok({{"list", Json::array({Json{{"group", "餐饮"}}, Json{{"name", "午餐"}, {"icon", ""}}})}}),
             [this] {
                 auto* form = new CategorySubmitPage({.bookId = kDefaultBook});
                 push(form);
                 // The form's own first read of the stored icons asks nothing.
                 EXPECT_TRUE(waitUntil([form] { return !form->groups().isEmpty(); }));
                 return ended(form->refreshIcons());
             },
             [this] { return KV::getUserInt(CategorySubmitPage::kIconRefreshKey).value_or(0) > _seededAt; },
             {CategorySubmitPage::kIconRefreshKey}},
            {"recurring task list", QStringLiteral("/repeat_task/list"), listOf(QList<RepeatTask>{task(3, "A")}),
             [this] { return ended((new RepeatTaskListPresenterImpl(&shown, &shown))->loadFromAPI()); },
             [] { return RepeatTaskDao().findById(Json(3)).has_value(); }, {taskStamp}},
            {"installment list", QStringLiteral("/installment/list"), listOf(QList<Installment>{plan(3, "A")}),
             [this] { return ended((new InstallmentListPresenterImpl(&shown, &shown))->loadFromAPI()); },
             [] { return InstallmentDao().findById(Json(3)).has_value(); }, {planStamp}},
            {"recurring task saved", QStringLiteral("/repeat_task/submit"), ok({{"task", task(4, "A").toJson()}}),
             [this] {
                 // A guarded pointer, which turns null if the page is destroyed.
                 QPointer<QWidget> page(openRecurring());
                 pressConfirming(child(page, "repeatTaskSave"));
                 return quiet();
             },
             [] { return RepeatTaskDao().findById(Json(4)).has_value(); }, {taskStamp}},
            {"recurring task resumed", QStringLiteral("/repeat_task/toggle"), ok(),
             [this] {
                 // The page gets the task as it was seeded, with status 0, so pressing the toggle
                 // resumes it and the stored status becomes 1.
                 QWidget* page = push(new RepeatTaskSubmitPage(task(1, "A", 0)));
                 pressConfirming(child(page, "repeatTaskToggle"));
                 return quiet();
             },
             [] { return RepeatTaskDao().findById(Json(1))->status == 1; }, {taskStamp}},
            {"recurring task deleted", QStringLiteral("/repeat_task/delete"), ok(),
             [this] {
                 QWidget* page = push(new RepeatTaskSubmitPage(task(1, "A", 0)));
                 pressConfirming(child(page, "repeatTaskDelete"));
                 return quiet();
             },
             [] { return !RepeatTaskDao().findById(Json(1)).has_value(); }, {taskStamp}},
            {"installment saved", QStringLiteral("/installment/submit"), ok({{"install", plan(4, "A").toJson()}}),
             [this] {
                 QPointer<QWidget> page(openInstallment());
                 saveInstallment(page);
                 return quiet();
             },
             [] { return InstallmentDao().findById(Json(4)).has_value(); }, {planStamp}},
            {"installment deleted", QStringLiteral("/installment/delete"), ok(),
             [this] {
                 // The detail page loads the bills of its pack first. An empty list lets that load
                 // finish.
                 server->replyJson(QStringLiteral("/bill/listbypack"), ok({{"list", Json::array()}}));
                 auto* page = new InstallmentDetailPage(plan(1, "A"));
                 push(page);
                 QPointer<InstallmentDetailPage> guard(page);
                 // The page's own first load has to be over before the deletion is pressed, so
                 // that the deletion is all that is under way when its answer is held. The wait
                 // also ends if the page has gone.
                 EXPECT_TRUE(waitUntil([guard] {
                     return !guard || (guard->presenter()->firstRefreshDone() &&
                                       !guard->refreshIndicator()->isRefreshing());
                 }));
                 EXPECT_TRUE(waitForRequests());
                 pressConfirming(child(page, "installmentDelete"));
                 // Lets deferred work run, so that the dialog asking for the code is on the
                 // overlay when it is looked up.
                 runDeferred();
                 auto* message = window->overlay()->topRoute()
                                     ? window->overlay()->topRoute()->findChild<QLabel*>(QStringLiteral("dialogMessage"))
                                     : nullptr;
                 EXPECT_NE(message, nullptr) << "no confirmation code asked";
                 if (message) {
                     // The code is the last four characters of the message: a text ending in 4821
                     // would have 4821 typed into the field. It has to be there before the confirm
                     // button is clicked.
                     type(window->overlay()->topRoute()->findChild<QLineEdit*>(QStringLiteral("dialogField")),
                          message->text().right(4));
                     click(window->overlay()->topRoute()->findChild<QWidget*>(QStringLiteral("dialogConfirm")));
                 }
                 return quiet();
             },
             [] { return !InstallmentDao().findById(Json(1)).has_value(); }, {planStamp}},
        };
    }

    ManagePresenter categories;
    QList<Category> order;
    ShownPlans shown;
    QStringList announced;
    // When the case was seeded, in milliseconds; the icon road counts as stored once its stamp is
    // later than this.
    qint64 _seededAt = 0;

private:
    std::vector<std::pair<QString, EventHandler>> _mine;
};

TEST_F(CategoryPlanAnswersTest, AnAnswerIsStoredOnlyForTheUserWhoAskedAndNeverOverAnotherUsersRows) {
    enum class During { OtherUser, AccountErased, Nothing };
    const struct {
        const char* name;
        During what;
    } cases[] = {
        {"another user signed in", During::OtherUser},
        {"the account erased", During::AccountErased},
        {"the same user, another user's rows stored", During::Nothing},
    };
    // Built once for all cases, which works because the rows and stamps are set afresh by seed()
    // and not by the table.
    const std::vector<Road> all = roads();
    for (const Road& road : all) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            signInAs("A");
            seed();
            // Taken before the request starts, so it also covers what signing in or erasing the
            // account does to B's rows.
            const QStringList ofB = rowsOfB();
            // Each case gets a window of its own and drops it at the end, so no page of one case
            // is still there to react to the next user.
            window = std::make_unique<KitWindow>(QSize(1200, 800));
            server->releaseHeld();
            server->clearRequests();
            dialogs.clear();
            server->replyJson(road.path, road.answer);
            server->holdReplies(road.path);
            const std::function<bool()> done = road.start();
            // The request must have left, and its answer must be waiting, before the user changes;
            // otherwise the case would not test an answer that comes late.
            ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no request held";
            // Only this first answer is held back. Later requests to the same path are answered at
            // once, or a road that asks again would never come to rest.
            server->stopHolding(road.path);
            switch (c.what) {
            case During::OtherUser:
                signInAs("B");
                // 1 is a marker no road would write: a fresh stamp would be a current time and a
                // cleared one would be absent, so either shows as a difference.
                for (const QString& key : road.stamps) KV::saveUserInt(key, 1);
                break;
            case During::AccountErased:
                ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
                // With the keys removed, a stamp found at the end can only have been written after
                // the erasure.
                for (const QString& key : road.stamps) KV::removeUser(key);
                break;
            case During::Nothing:
                break;
            }
            // Taken after the user has changed, so the rows that erasing the account removes are
            // not blamed on the answer.
            const QStringList before = ledger();
            const size_t sent = server->requests().size();
            // What signing in or erasing has itself shown and announced is dropped here; from now
            // on these lists hold only what follows the release.
            toasts.clear();
            announced.clear();
            shown.ids.clear();
            server->releaseHeld();
            ASSERT_TRUE(waitUntil(done)) << "the answer was not handled";
            // Follow-up requests and deferred work must have run too, or a late write or toast
            // would slip past the checks below.
            ASSERT_TRUE(waitForRequests());
            runDeferred();

            EXPECT_EQ(changes(ofB, rowsOfB()), "") << "another user's rows changed";
            // When the same user stayed, toasts, events, stamps and further requests are to be
            // expected, so only the stored result and B's rows are checked.
            if (c.what == During::Nothing) {
                EXPECT_TRUE(road.storedForA()) << "the answer was not stored for the user who asked";
                window.reset();
                continue;
            }
            EXPECT_EQ(changes(before, ledger()), "") << "the answer wrote into the ledger";
            for (const QString& key : road.stamps) {
                if (c.what == During::OtherUser)
                    EXPECT_EQ(KV::getUserInt(key), std::optional<qint64>(1)) << key.toStdString() << " touched";
                else
                    EXPECT_FALSE(KV::getUserInt(key)) << key.toStdString() << " stamped";
            }
            EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(announced.isEmpty()) << announced.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(shown.ids.isEmpty()) << "the answer was shown to whoever came next";
            std::vector<QString> later;
            // Looks only at requests beyond the number sent before the release, so the road's own
            // request does not count.
            for (size_t i = sent; i < server->requests().size(); ++i)
                if (ownPath(server->requests()[i].path)) later.push_back(server->requests()[i].path);
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(later.empty()) << "a request went out after the answer: " << later.front().toStdString();
            window.reset();
        }
    }
}

}  // namespace category_plan_answers
