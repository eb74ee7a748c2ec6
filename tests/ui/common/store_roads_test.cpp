// Every road by which a server answer carrying bills or budgets reaches the
// ledger, against what may happen while its request is under way: the
// deletion of a bill is acknowledged, another user signs in, the account is
// erased, the user switches books, or a later request for the same range
// is answered first. Nothing deleted comes back, nothing is written for a
// user who left or into a book nobody asked for, and an older answer never
// wins.
#include "form_pages_fixture.h"

#include "bean/MonthBillList.h"
#include "bean/TimeRangeStatistics.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "core/sync/DataSyncer.h"
#include "database/KVDao.h"
#include "database/UserBudgetDao.h"
#include "generated/l10n.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/asset/debtloan/submit/SubmitLoanPage.h"
#include "ui/asset/detail/CommonAssetDetailPage.h"
#include "ui/asset/submit/SubmitAssetCommonWidget.h"
#include "ui/baoxiao/BxPresenterImpl.h"
#include "ui/bill/list/BillListByTypeSheet.h"
#include "ui/budget/BudgetManageContract.h"
#include "ui/budget/BudgetManagePresenterImpl.h"
#include "ui/budget/budget_math.h"
#include "ui/calendar/CalendarHubPresenterImpl.h"
#include "ui/cycle/pack_bills_kit.h"
#include "ui/cycle/repeattask/submit/repeattask_answer.h"
#include "ui/home/RangeBillListPresenterImpl.h"
#include "ui/refund/RefundSubmitPage.h"
#include "ui/search/SearchPresenterImpl.h"
#include "ui/statistics/category/CategoryStatPresenter.h"
#include "ui/statistics/mvp/bill_stat_contract.h"

#include <QAbstractButton>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The book switched to while a request for book 7 is held. Its bill 31 and budget 60 must come
// through unchanged, except when the whole account is erased.
constexpr qint64 kOtherBook = 9;
constexpr qint64 kCategory = 41;
constexpr qint64 kPack = 701;
constexpr qint64 kAccount = 3;

// What every screen's presenter hands over, as the ids of the bills shown
// since the last clear.
class ShownBills : public QObject,
                   public RangeBillListView,
                   public CalenderHubView,
                   public BudgetManageView,
                   public StatView,
                   public CategoryStatView,
                   public SearchView,
                   public IBxView,
                   public PackBillsView {
public:
    void onGetData(std::shared_ptr<MonthBillList> list, bool) override {
        if (list) note(list->dayList.bills);
    }
    void onGetData(int, int, const RangeBillListDay& days, const std::optional<QList<Bill>>&) override {
        note(days.bills);
    }
    // Callbacks with an empty body are left out of ids on purpose of the checks: this one reports
    // a single day, others report failures, saves or totals.
    void onGetBillsOfDay(int, int, int, const QList<Bill>&) override {}
    void onLoadFailed(int, int) override {}
    void onGetData(const DateFilter&, const std::optional<BudgetStat>& stat, bool) override {
        if (stat && stat->bills) note(*stat->bills);
    }
    void onSaveFinished(const DateFilter&, const std::optional<QList<UserBudget>>&) override {}
    void onGetData(const std::optional<TimeRangeStatistics>&) override {}
    void onGetData(const std::optional<QList<Bill>>& bills, bool) override {
        if (bills) note(*bills);
    }
    // Local search hits are not noted, so an id recorded by the search road came from the server's
    // answer.
    void onGetListFromLocal(const QList<Bill>&) override {}
    void onGetListFromServer(const QList<Bill>& bills, bool) override { note(bills); }
    void onGetList(bool, const std::optional<QList<Bill>>& list, bool) override {
        if (list) note(*list);
    }
    void onBaoxiaoDone(bool, bool) override {}
    void onGetBillList(const std::optional<QList<Bill>>& list) override {
        if (list) note(*list);
    }

    // A set, so a bill delivered twice counts once. runAgainst clears it just before the held
    // answer is released, which keeps earlier local loads out of the checks.
    QSet<qint64> ids;

private:
    void note(const QList<Bill>& bills) {
        for (const Bill& b : bills) ids.insert(b.id);
    }
};

// March 2026 is the month of marchBill's date and of the budgets' "2026,3", so seeded rows,
// requests and answers all speak of one range.
DateFilter march() {
    DateFilter f;
    f.setMonthFilter(2026, 3, false);
    return f;
}

Json listOf(const QList<Bill>& bills) {
    Json list = Json::array();
    for (const Bill& b : bills) list.push_back(b.toJson());
    return list;
}

// The envelope of a road's answer: `ec` 200 with the payload under `data`.
Json answerWith(Json data) { return Json{{"ec", 200}, {"data", std::move(data)}}; }

// Runs a table of roads against a test server that can hold its replies. A test signs in, seeds
// the ledger, starts a road, changes the world while the reply is held, then releases it and
// compares the ledger, the view and the stamps with what should have survived.
class StoreRoadsTest : public FormPagesTest {
protected:
    // One road: the request it sends, the answer the server gives, how a
    // user starts it, and the freshness stamps it writes.
    struct Road {
        // Shown in failure traces, and also the key by which the older-answer test looks roads up.
        // With a repeated name the first match would be taken.
        const char* name;
        // Replies are set and held by path. Roads may share one, as the home month and the
        // calendar do, so setting a reply for one replaces the other's.
        QString path;
        // The whole answer carrying the bills and, for roads that store them,
        // the budget.
        std::function<Json(const QList<Bill>& bills, const Json& budget)> answer;
        // Starts the road as its screen does; gives whether it has ended.
        std::function<std::function<bool()>()> start;
        // When false, as for the budget save, the checks on stored bills are skipped; the checks
        // on book 9 and on the view still run.
        bool storesBills = true;
        bool storesBudgets = false;
        // The freshness stamps the road writes that speak for the book.
        std::function<QStringList(qint64 book)> stamps = [](qint64) { return QStringList(); };
    };

    // A test that stopped on a failed assertion may leave a reply held. Releasing it and waiting
    // here lets its handlers finish while the fixture still exists, before the base class tears it
    // down.
    void TearDown() override {
        server->releaseHeld();
        (void)waitForRequests();
        FormPagesTest::TearDown();
    }

    // A reimbursable spending of book 7 on 10 March 2026 from account 3, in
    // category 41 of pack 701.
    static Bill marchBill(qint64 id, const char* remark, qint64 book = kBook, const char* user = "A") {
        Bill b;
        b.id = id;
        b.userid = QString::fromLatin1(user);
        b.bookId = book;
        b.type = Bill::TYPE_BAOXIAO;
        b.money = 20;
        b.time = secAt(2026, 3, 10);
        // Local and server copies of one id get the same times and differ in the remark, so the
        // remark tells which copy the ledger holds.
        b.updatetime = b.time;
        b.cateid = kCategory;
        b.assetid = kAccount;
        b.packId = kPack;
        b.status = Bill::STATUS_SYNCED;
        b.remark = QString::fromUtf8(remark);
        return b;
    }
    // Id 77 is in neither seeded budget (50 and 60), so finding it means an answer was stored. The
    // money tells which answer: 1000 or 2000 in the older-answer test.
    static Json budgetJson(qint64 money) {
        return Json{{"budgetid", 77}, {"bookid", kBook}, {"flag", 1},     {"money", money},
                    {"type", 1},      {"typeinfo", "2026,3"}, {"userid", "A"}};
    }
    static UserBudget totalBudget(qint64 id, qint64 book, double money, const char* user = "A") {
        UserBudget b(book, UserBudget::FLAG_TOTAL, money, UserBudget::TYPE_MONTH, QStringLiteral("2026,3"),
                     QString::fromLatin1(user));
        b.budgetId = id;
        return b;
    }
    // Each stored budget's money by id.
    static std::map<qint64, double> budgets() {
        // A failed read counts as an empty list, and a budget without an id is filed under -1.
        // Callers use count before at, so a missing id fails a comparison instead of throwing.
        std::map<qint64, double> out;
        for (const UserBudget& b : UserBudgetDao().listAll(std::nullopt, {}).value_or(QList<UserBudget>()))
            out[b.budgetId.value_or(-1)] = b.money;
        return out;
    }
    // Signs the user in with book 7 current.
    static void signInAs(const char* id) {
        // Signs out first, so that each sign-in starts afresh after whatever the previous case
        // left. B also lands in book 7: a write guarded by the book id alone would then reach B's
        // ledger and be caught. A failed assertion here returns from this helper, not from the
        // test.
        AccountManager::onLogout();
        loginAs(QString::fromLatin1(id));
        BookManager::bookManager().switchBook(Book(kBook, QStringLiteral("A")), false);
        ASSERT_EQ(BookManager::bookManager().getCurrentBookId(), kBook);
    }
    // The table of roads. Nothing is sent while it is built: the lambdas hold `this` and act when
    // start is called, so they use the window and view of that moment. The function start returns
    // is polled until the road has ended.
    std::vector<Road> roads() {
        const auto billList = [](const QList<Bill>& bills, const Json&) { return answerWith({{"list", listOf(bills)}}); };
        // Shared by the home month and the calendar, which ask the same path. It carries a budget
        // for both, but the calendar's storesBudgets is false, so the test makes no claim about
        // that budget there.
        const auto monthAnswer = [](const QList<Bill>& bills, const Json& budget) {
            return answerWith({{"year", 2026},
                               {"month", 3},
                               {"list", listOf(bills)},
                               {"sync_result", nullptr},
                               {"budgets", Json::array({budget})}});
        };
        // Stamps of lists that belong to book 7 whatever book is shown.
        const auto ofBook7 = [](QStringList keys) {
            // For another book the list is empty, so after a switch to book 9 there is no key to
            // check: a stamp on book 7's own list would still be true.
            return [keys](qint64 book) { return book == kBook ? keys : QStringList(); };
        };
        const auto monthStamp = [](qint64 book) {
            // Here the key follows the book. After a switch to book 9, the key
            // main_bill_refresh_9_2026_3 must stay unset, since the answer was asked for book 7.
            return QStringList{QStringLiteral("main_bill_refresh_%1_2026_3").arg(book)};
        };
        return {
            {"home month", QStringLiteral("/bill/list"), monthAnswer,
             [this] {
                 auto* p = new RangeBillListPresenterImpl(&view, &view, AppPlatform::Linux);
                 return ended(p->startRefresh(march(), true, false));
             },
             true, true, monthStamp},
            {"calendar", QStringLiteral("/bill/list"), monthAnswer,
             [this] {
                 auto* p = new CalendarHubPresenterImpl(&view, CalendarRemote::billApi(), &view);
                 return ended(p->loadMonthData(true, 2026, 3, 10));
             },
             true, false, monthStamp},
            {"budget screen", QStringLiteral("/budget/list"),
             [](const QList<Bill>& bills, const Json& budget) {
                 return answerWith({{"list", Json::array({budget})}, {"bills", listOf(bills)}});
             },
             [this] {
                 // This road's stamp key is built from the month alone, with no book in it, so its
                 // stamps function ignores the book. Written after a switch to book 9, it would
                 // pass book 7's answer off as fresh for book 9.
                 auto* p = new BudgetManagePresenterImpl(&view, &view);
                 return ended(p->refreshByUser(march(), Book(kBook, QStringLiteral("A"))));
             },
             true, true, [](qint64) { return QStringList{budget_math::refreshKey(march())}; }},
            {"budget save", QStringLiteral("/budget/submitv2"),
             [](const QList<Bill>&, const Json& budget) { return answerWith({{"list", Json::array({budget})}}); },
             [this] {
                 auto* p = new BudgetManagePresenterImpl(&view, &view);
                 // Sends budget 77, which seed does not store, so the budget's presence afterwards
                 // comes from the answer and not from the ledger's start.
                 return ended(p->saveBudget({totalBudget(77, kBook, 1000)}, march()));
             },
             false, true},
            {"statistics", QStringLiteral("/stat/full2"),
             [](const QList<Bill>& bills, const Json&) { return answerWith({{"billlist", listOf(bills)}}); },
             [this] {
                 auto* p = new StatPresenterImpl(&view, &view);
                 // Both filters are passed from fixture members, not from locals of this lambda,
                 // because they must outlive the call: the presenter goes on reading them while
                 // the request is held.
                 return ended(p->refresh(statDate, statBooks, nullptr, true));
             },
             true, false, [](qint64 book) { return QStringList{QStringLiteral("stat_refresh_%1_2026,3").arg(book)}; }},
            {"category statistics", QStringLiteral("/bill/listbyparentcate"), billList,
             [this] {
                 Category food(QStringLiteral("Food"), 0);
                 food.id = kCategory;
                 food.bookId = kBook;
                 auto* p = new CategoryStatPresenterImpl(&view, &view);
                 return ended(p->refresh(march(), food, true));
             },
             true, false,
             ofBook7({CategoryStatPresenterImpl::_buildRefreshKey(march(), kCategory)})},
            {"bills of a type sheet", QStringLiteral("/bill/listbytype"), billList,
             [this] {
                 BillListByTypeSheet* sheet = nullptr;
                 showSheet(window->home(), [&](QWidget*) {
                     return sheet = new BillListByTypeSheet(QStringLiteral("Reimbursable"), Bill::TYPE_BAOXIAO, march(),
                                                            BookFilter(Book(kBook, QStringLiteral("A"))), std::nullopt);
                 });
                 // There is no task to wait for, so the road has ended when the sheet stops
                 // loading. It may also be destroyed first, and the QPointer then reads null and
                 // counts as ended.
                 QPointer<BillListByTypeSheet> shown(sheet);
                 return std::function<bool()>([shown] { return !shown || !shown->isLoading(); });
             },
             true, false,
             ofBook7({QStringLiteral("type_bill_list_2026,3_5") + BookFilter(Book(kBook, QStringLiteral("A"))).getValue()})},
            {"search", QStringLiteral("/bill/listbysearchv2"),
             [](const QList<Bill>& bills, const Json&) { return answerWith({{"list", listOf(bills)}, {"hasmore", 0}}); },
             [this] {
                 auto* p = new SearchPresenterImpl(&view, SearchRemote::billApi(), &view);
                 const BookFilter books(Book(kBook, QStringLiteral("A")));
                 // The search covers the whole of 2026, which takes in the March bills. Having no
                 // stamps function, this road falls back to the empty list and skips the stamp
                 // checks.
                 return ended(p->searchFromServer(QStringLiteral("server"), DateFilter::newYearFilter(2026), nullptr,
                                                  nullptr, &books, Clock::nowMs()));
             },
             true, false},
            {"reimbursement list", QStringLiteral("/bill/listbaox3"), billList,
             [this] {
                 auto* p = new BxPresenterImpl(&view, &view);
                 return ended(p->refreshFromAPI(false));
             },
             true, false},
            {"account detail", QStringLiteral("/bill/listbyasset"), billList,
             [this] {
                 // The page needs its account in the ledger as well as in its constructor, so the
                 // road stores it on top of what seed wrote.
                 store(account(kAccount, 500));
                 // The page's own first refresh reads only the ledger.
                 EXPECT_TRUE(KV::saveUserInt(AbsAssetDetailState::refreshTimeKey(kAccount), Clock::nowMs()));
                 auto* page = new CommonAssetDetailPage(account(kAccount, 500));
                 // The page loads by itself when pushed. Waiting for that local read first keeps
                 // the refresh below as the one request under way, which runAgainst requires.
                 window->navigator()->push(page);
                 EXPECT_TRUE(waitUntil([page] { return !page->firstLocalPending(); }));
                 return ended(page->doRefresh(true));
             },
             true, false, ofBook7({AbsAssetDetailState::refreshTimeKey(kAccount)})},
            {"plan bills", QStringLiteral("/bill/listbypack"), billList,
             [this] {
                 auto* p = new PackBillsPresenter(&view, QStringLiteral("repeattask"), &view);
                 // Same path and stamp as the recurring task's run bills that follow. That road
                 // has no view, so the ledger and the stamp are its evidence.
                 return ended(p->refreshBillList(kPack));
             },
             true, false, ofBook7({PackBillsPresenter::refreshKey(kPack)})},
            {"recurring task's run bills", QStringLiteral("/bill/listbypack"), billList,
             [] { return ended(repeattask_answer::refetchRunBills(kPack)); }, true, false,
             ofBook7({PackBillsPresenter::refreshKey(kPack)})},
            {"recurring task saved", QStringLiteral("/repeat_task/submit"),
             [](const QList<Bill>& bills, const Json&) { return answerWith({{"bills", listOf(bills)}}); },
             [this] {
                 // The form closes itself once its answer is handled, so its destruction marks the
                 // end of the road. The QPointer makes that visible without touching a deleted
                 // page. The installment form below works the same way.
                 QPointer<QWidget> page(openRecurring());
                 pressConfirming(child(page, "repeatTaskSave"));
                 return std::function<bool()>([page] { return !page; });
             },
             true, false},
            {"installment saved", QStringLiteral("/installment/submit"),
             [](const QList<Bill>& bills, const Json&) { return answerWith({{"bills", listOf(bills)}}); },
             [this] {
                 QPointer<QWidget> page(openInstallment());
                 saveInstallment(page);
                 return std::function<bool()>([page] { return !page; });
             },
             true, false},
        };
    }

    // The ledger before a road starts: A's synchronised bill 11 in March of
    // book 7, A's bill of that month in book 9, and a budget in each book.
    void seed() {
        // The tests loop over many cases within one database, so rows of the previous case, B's
        // included, must go before the next begins.
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        ASSERT_TRUE(UserBudgetDao().deleteAll().has_value());
        // Bill 11 is the one the server also knows: its remark "local copy" shows whether an
        // answer has overwritten it. Bill 12 is left out on purpose, as the bill that can come
        // from an answer alone.
        store(marchBill(11, "local copy"));
        store(marchBill(31, "book nine", kOtherBook));
        ASSERT_TRUE(UserBudgetDao().saveBudgetList(kBook, march(), QList<UserBudget>{totalBudget(50, kBook, 800)}));
        ASSERT_TRUE(
            UserBudgetDao().saveBudgetList(kOtherBook, march(), QList<UserBudget>{totalBudget(60, kOtherBook, 500)}));
    }

    // Deletes the bill here and lets the synchronisation send the deletion
    // and store the server's acknowledgement, which removes the row.
    void acknowledgeDeletion(Bill gone) {
        // The parameter is a copy, so marking it deleted leaves the caller's bill alone. Storing
        // it puts the deletion where the synchronisation will find it.
        gone.status = Bill::STATUS_DELETED;
        store(gone);
        // The server's acknowledgement names the bill in del_ids. It must be in place before the
        // sync starts.
        server->replyJson(QStringLiteral("/bill/syncall"),
                          Json{{"ec", 200}, {"data", {{"bill", {{"del_ids", {gone.id}}}}}}});
        ASSERT_EQ(runTask(DataSyncer::dataSyncer().startSync()), std::optional<bool>(true));
        // Proves the row really went. Without this, a later check that the bill stays away could
        // pass or fail for the wrong reason.
        ASSERT_FALSE(storedBill(gone.id)) << "the acknowledgement was not stored";
        // Puts back an empty sync answer, so that a later synchronisation in the same test does
        // not acknowledge this deletion again.
        server->replyJson(QStringLiteral("/bill/syncall"), Json{{"ec", 200}, {"data", Json::object()}});
    }

    // Starts the road with its answer held, lets `meanwhile` happen, then
    // lets the answer come and waits until the road has handled it.
    void runAgainst(const Road& road, const std::function<void()>& meanwhile) {
        // Drops the stamps an earlier case left for book 7, so that one found after the run was
        // written by this run.
        for (const QString& key : road.stamps(kBook)) KV::removeUser(key);
        window = std::make_unique<KitWindow>(QSize(1200, 800));
        // A case that failed early may have left a reply held, which would spoil the count of
        // exactly one held request below.
        server->releaseHeld();
        server->clearRequests();
        // Two bills with two purposes: 11 is already in the ledger and may be deleted meanwhile,
        // so it must not return; 12 is new, so it shows whether the answer was stored at all.
        server->replyJson(road.path, road.answer({marchBill(11, "server copy"), marchBill(12, "from the server")},
                                                 budgetJson(1000)));
        // Holding must begin before the road starts, or the reply could arrive before `meanwhile`
        // has run and the race would not be tested.
        server->holdReplies(road.path);
        const std::function<bool()> done = road.start();
        // Exactly one: a road that sends nothing, or a second request to its path, stops here
        // instead of giving a misleading result.
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no request held";
        meanwhile();
        // Cleared after `meanwhile` and before the release, so the ids that remain come from
        // handling the answer and not from lists shown earlier.
        view.ids.clear();
        server->releaseHeld();
        ASSERT_TRUE(waitUntil(done)) << "the answer was not handled";
        // The road's end may leave follow-up requests and deferred work behind. Both are finished
        // here, so that a late write is in the ledger before the caller checks it.
        ASSERT_TRUE(waitForRequests());
        runDeferred();
    }

    ShownBills view;
    // The statistics screen's filters, which its presenter reads as it goes.
    DateFilter statDate = march();
    BookFilter statBooks{Book(kBook, QStringLiteral("A"))};
    // Fixes the time at noon on 18 March 2026, so March is the current month and the bills of the
    // 10th lie in the past.
    FakeClock clock{msAt(2026, 3, 18)};

private:
    static qint64 msAt(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch(); }
};

// Crosses each of the roads with four events. The answer asked by A for book 7 may be stored if A
// is still signed in, even with another book on screen, but not for a different user or an erased
// account.
TEST_F(StoreRoadsTest, AnAnswerKeepsDeletionsAndStoresNothingForAnotherUserOrBook) {
    enum class During { DeletionAcknowledged, OtherUser, AccountErased, OtherBook };
    const struct {
        const char* name;
        During what;
    } cases[] = {
        {"a deletion acknowledged", During::DeletionAcknowledged},
        {"another user signed in", During::OtherUser},
        {"the account erased", During::AccountErased},
        {"another book chosen", During::OtherBook},
    };
    for (const Road& road : roads()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            // Returns to A and book 7, whatever the previous case left: B signed in, the account
            // erased or book 9 current. It has to come before seed, which writes A's rows.
            signInAs("A");
            seed();
            runAgainst(road, [&] {
                switch (c.what) {
                case During::DeletionAcknowledged:
                    acknowledgeDeletion(marchBill(11, "local copy"));
                    break;
                case During::OtherUser:
                    signInAs("B");
                    // B's bill sits in the same book id and month as the answer. A handler that
                    // replaces the bills of that range would delete it, so its survival is checked
                    // below.
                    store(marchBill(21, "B's own", kBook, "B"));
                    break;
                case During::AccountErased:
                    ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
                    break;
                case During::OtherBook:
                    // A stays signed in, so book 7 should still receive its answer. What must not
                    // happen is a write into book 9 or a fresh stamp for it.
                    ASSERT_TRUE(BookManager::bookManager().switchBook(Book(kOtherBook, QStringLiteral("A")), false));
                    break;
                }
            });
            // The two cases in which A is still the user. With a confirmed deletion, for example,
            // bill 12 is stored while 11 stays away; after a switch to B or an erasure, 12 must be
            // absent.
            const bool storedForA = c.what == During::DeletionAcknowledged || c.what == During::OtherBook;
            if (road.storesBills) {
                EXPECT_EQ(storedBill(12).has_value(), storedForA) << "the answer's new bill";
                if (c.what == During::DeletionAcknowledged || c.what == During::AccountErased) {
                    EXPECT_FALSE(storedBill(11)) << "a bill deleted or erased came back";
                }
                if (c.what == During::OtherUser) {
                    EXPECT_TRUE(storedBill(21)) << "B's bill was removed";
                    // A's bill must still read "local copy"; "server copy" would mean that A's
                    // answer was stored during B's session. If the bill is gone, value_or supplies
                    // a blank one and the comparison fails without throwing.
                    EXPECT_EQ(storedBill(11).value_or(Bill()).remark, "local copy");
                }
            }
            const auto stored = budgets();
            // Erasure is left out because it may clear book 9 together with the rest of the
            // account's data.
            if (c.what != During::AccountErased) {
                EXPECT_EQ(storedBill(31).value_or(Bill()).remark, "book nine") << "book 9's bill";
                // -1 stands for an absent budget, so a lost budget is reported as -1 against 500.
                EXPECT_EQ(stored.count(60) ? stored.at(60) : -1, 500) << "book 9's budget";
            }
            if (road.storesBudgets) {
                // Presence must match the expectation both ways: budget 77 has to be stored for A,
                // and has to be missing for B or after an erasure.
                EXPECT_EQ(stored.count(77) == 1, storedForA) << "the answer's budget";
            }
            if (c.what == During::OtherUser) {
                EXPECT_EQ(stored.count(50) ? stored.at(50) : -1, 800) << "A's budget";
            }
            if (c.what == During::DeletionAcknowledged) {
                // The ledger check is not enough here: a screen could be handed the answer's own
                // list, with bill 11 in it, even though the row was kept out of the ledger.
                EXPECT_FALSE(view.ids.contains(11)) << "a deleted bill shown";
            }
            if (c.what == During::OtherUser || c.what == During::AccountErased) {
                EXPECT_FALSE(view.ids.contains(12)) << "A's answer shown to whoever came next";
            }
            // After a confirmed deletion the answer is still A's and current, so stamping the
            // range is allowed and not checked.
            if (c.what != During::DeletionAcknowledged) {
                // The stamp is looked up for the book now current. After a switch that is 9, so
                // the home month must have left 9's key alone; in the other two cases it is 7.
                const qint64 book = c.what == During::OtherBook ? kOtherBook : kBook;
                for (const QString& key : road.stamps(book))
                    EXPECT_FALSE(KV::getUserInt(key)) << key.toStdString() << " stamped fresh";
            }
        }
    }
}

// A later request for the same range answered first: the earlier one's
// answer, coming last, neither replaces it (bills or budgets) nor stamps the
// range fresh.
TEST_F(StoreRoadsTest, AnOlderAnswerForTheSameRangeNeverWins) {
    // Kept in a local because the lookup below returns references into it, and they must stay
    // valid through the loop.
    const std::vector<Road> all = roads();
    const auto road = [&](const char* name) -> const Road& {
        for (const Road& r : all)
            if (QString::fromLatin1(r.name) == QString::fromLatin1(name)) return r;
        // A name in the pairs that matches no road ends the test with an exception that carries
        // the name.
        throw std::runtime_error(name);
    };
    // Pairs that write the same range. Some ask the same path, as the home month twice; others
    // reach the March bills by different paths, as the budget screen and the home month. Order
    // matters: the first is asked first and answered last.
    const std::pair<const char*, const char*> pairs[] = {
        {"home month", "home month"},       {"calendar", "home month"},  {"home month", "calendar"},
        {"budget screen", "home month"},    {"home month", "budget screen"}, {"statistics", "home month"},
        {"reimbursement list", "reimbursement list"},
    };
    for (const auto& [olderName, newerName] : pairs) {
        const Road& older = road(olderName);
        const Road& newer = road(newerName);
        SCOPED_TRACE(std::string(olderName) + " before " + newerName);
        signInAs("A");
        seed();
        window = std::make_unique<KitWindow>(QSize(1200, 800));
        server->releaseHeld();
        // Both answers carry bill 13, which seed does not store. The remark, "older" or "newer",
        // and the budget's 1000 or 2000 tell whose data the ledger ends with.
        server->replyJson(older.path, older.answer({marchBill(13, "older")}, budgetJson(1000)));
        server->holdReplies(older.path);
        const std::function<bool()> olderDone = older.start();
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        // The request already held stays held, while later ones to this path are answered at once.
        // When both roads share a path, the newer one could not finish without this.
        server->stopHolding(older.path);
        server->replyJson(newer.path, newer.answer({marchBill(13, "newer")}, budgetJson(2000)));
        const std::function<bool()> newerDone = newer.start();
        // The newer answer must be fully stored before the older one is let go; the two assertions
        // below confirm that starting point.
        ASSERT_TRUE(waitUntil(newerDone));
        ASSERT_TRUE(storedBill(13));
        ASSERT_EQ(storedBill(13)->remark, "newer");
        // 1 serves as a marker that no real refresh would write. A stamp from the older answer
        // would replace it, so the check at the end can tell an untouched key from a rewritten
        // one.
        for (const QString& key : older.stamps(kBook)) KV::saveUserInt(key, 1);

        // With a shared path, the newer road's reply took this one's place above. It is set again
        // so that the held request gets the older data.
        server->replyJson(older.path, older.answer({marchBill(13, "older")}, budgetJson(1000)));
        server->releaseHeld();
        ASSERT_TRUE(waitUntil(olderDone));
        ASSERT_TRUE(waitForRequests());
        ASSERT_TRUE(storedBill(13));
        EXPECT_EQ(storedBill(13)->remark, "newer");
        const auto stored = budgets();
        if (older.storesBudgets) {
            // Says "not 1000" instead of "2000" because the newer road may make no promise about
            // budgets: with the calendar as the newer one, 77 may be absent and reads as -1.
            EXPECT_NE(stored.count(77) ? stored.at(77) : -1, 1000) << "the older budget won";
        }
        // When the newer road does store budgets, its 2000 must be what remains, so a deleted
        // budget fails here too.
        if (newer.storesBudgets) {
            EXPECT_EQ(stored.count(77) ? stored.at(77) : -1, 2000);
        }
        for (const QString& key : older.stamps(kBook))
            EXPECT_EQ(KV::getUserInt(key), std::optional<qint64>(1)) << key.toStdString() << " stamped fresh";
    }
}

// The forms whose answer carries the bills the server made for the user's
// own change, stored with the balance moves they bring: the refund form,
// the debt form, the account form's balance adjustment, and marking bills
// reimbursed or not. Their answer is stored only while the user who asked is
// signed in, and never brings back a bill whose deletion was confirmed
// meanwhile; a form whose user left closes without saying it saved.
class FormAnswerRoadsTest : public StoreRoadsTest {
protected:
    // Differs from Road in that each form needs its own ledger to open on and gets a fixed answer.
    // There are no stamps: these tests compare the whole ledger before and after.
    struct FormRoad {
        const char* name;
        QString path;
        // The ledger before the form opens.
        std::function<void()> seed;
        Json answer;
        // Sends the form as a user does; gives whether its answer was handled.
        std::function<std::function<bool()>()> start;
        // A bill the answer carries, whose deletion is confirmed meanwhile.
        qint64 deletedMeanwhile;
    };

    // A synchronised bill of A made by the server for the form.
    static Bill made(qint64 id, qint64 type, double money, qint64 assetId) {
        Bill b = bill(id, type, money);
        b.assetid = assetId;
        b.remark = QStringLiteral("server copy");
        b.updatetime = b.time;
        return b;
    }
    static Json ok(Json data) { return answerWith(std::move(data)); }
    static Json withAsset(const Asset& a, const Bill& b) { return ok({{"asset", a.toJson()}, {"bill", b.toJson()}}); }
    // A's reimbursable spending 11 of 20 from account 3, reimbursed into
    // account 3 when asked.
    static Bill reimbursable(bool reimbursed) {
        Bill b = marchBill(11, "local copy");
        if (reimbursed) {
            const Asset to = account(kAccount, 500);
            // Reimbursed in full: 20 of 20 into account 3 on 12 March. The undo road seeds that
            // account with 520, which is 500 plus this 20.
            b.markBaoxiao(&to, QDateTime(QDate(2026, 3, 12), QTime(9, 0)), 20);
        }
        return b;
    }
    // Presses a form's save and gives whether the form has closed.
    std::function<bool()> pressSave(QWidget* page, const char* button) {
        // Closing destroys the page, so the returned check holds a QPointer, which turns null, and
        // not the raw pointer.
        QPointer<QWidget> shown(page);
        click(child(page, button));
        runDeferred();
        return [shown] { return !shown; };
    }

    std::vector<FormRoad> formRoads() {
        // The spending of 100 being refunded. The answer returns it again as "server copy" beside
        // the new refund 601, which points back to it through refundsid 11. A stored answer
        // therefore changes an old row and adds a new one.
        Bill source = bill(11, Bill::TYPE_SPEND, 100);
        source.assetid = kAccount;
        source.remark = QStringLiteral("local copy");
        Bill answeredSource = source;
        answeredSource.remark = QStringLiteral("server copy");
        Bill refund = made(601, Bill::TYPE_REFUND, 100, kAccount);
        extraOf(refund).refundsid = 11;
        Bill borrowing = made(602, Bill::TYPE_BORROW_IN, 1000, 800);
        // The debt itself is account 800 and the borrowed 1000 goes to account 3, so storing this
        // bill's answer concerns two accounts.
        borrowing.targetid = kAccount;
        // 550 is the balance typed into the form: the seeded 500 plus the income of 50 that bill
        // 603 carries as the adjustment.
        Asset adjusted = account(kAccount, 550);
        return {
            {"refund form", QStringLiteral("/bill/refund2"),
             [source] {
                 store(account(kAccount, 500));
                 store(source);
             },
             ok({{"list", Json::array({answeredSource.toJson(), refund.toJson()})}}),
             [this, source] {
                 // The form is not returned, so it is taken from the navigator as the page now on
                 // top; qobject_cast gives null if some other page is there.
                 RefundSubmitPage::newRefund(window->home(), source);
                 QPointer<RefundSubmitPage> form(qobject_cast<RefundSubmitPage*>(window->navigator()->currentPage()));
                 // The form reads the account the refund goes to a moment after it opens.
                 EXPECT_TRUE(waitUntil([&] { return form && form->asset(); }));
                 click(form ? form->saveButton() : nullptr);
                 return std::function<bool()>([form] { return !form; });
             },
             11},
            {"debt form", QStringLiteral("/asset/submit"), [] { store(account(kAccount, 500)); },
             withAsset(debt(800, Asset::STYPE_BORROWED, -1000, -1000, 0), borrowing),
             [this] {
                 auto* page = SubmitLoanPage::forNew(Asset::STYPE_BORROWED);
                 push(page);
                 type(child<QLineEdit>(page, "loanName"), QStringLiteral("小李"));
                 type(child<QLineEdit>(page, "loanMoney"), QStringLiteral("1000"));
                 // Chooses the account as read back from the ledger, so the road's seed must have
                 // run before start.
                 page->rows()->setAccount(storedAsset(kAccount));
                 return pressSave(page, "loanSave");
             },
             602},
            {"account form's adjustment", QStringLiteral("/asset/submit"), [] { store(account(kAccount, 500)); },
             withAsset(adjusted, made(603, Bill::TYPE_INCOME, 50, kAccount)),
             [this] {
                 QWidget* page = push(new SubmitAssetCommonWidget(std::nullopt, storedAsset(kAccount), std::nullopt));
                 type(child<QLineEdit>(page, "assetBalanceField"), QStringLiteral("550"));
                 QPointer<QWidget> shown(page);
                 click(child(page, "assetSaveButton"));
                 // Saving a changed balance first raises a question on a page above the form.
                 // Running deferred work lets that page appear, so that the next click finds its
                 // yes button there.
                 runDeferred();
                 click(child<QAbstractButton>(window->navigator()->currentPage(), "assetDiffYes"));
                 return std::function<bool()>([shown] { return !shown; });
             },
             603},
            {"reimbursing", QStringLiteral("/bill/baoxiaov3"),
             [] {
                 store(account(kAccount, 500));
                 store(reimbursable(false));
             },
             ok(Json::object()),
             [this] {
                 auto* p = new BxPresenterImpl(&view, &view);
                 // The server's answer is an empty object, so the ledger change expected when
                 // nothing intervenes has to come from what was asked, applied once the answer
                 // arrives. Bill 11 is read here at start; seed must have stored it, as the
                 // optional is dereferenced.
                 return ended(p->doBaoxiao(storedAsset(kAccount), {*storedBill(11)}, 20, std::nullopt));
             },
             11},
            {"undoing a reimbursement", QStringLiteral("/bill/unbaoxiao"),
             [] {
                 store(account(kAccount, 520));
                 store(reimbursable(true));
             },
             ok(Json::object()),
             [this] {
                 auto* p = new BxPresenterImpl(&view, &view);
                 return ended(p->unDoBaoxiao({*storedBill(11)}));
             },
             11},
        };
    }

    // Every row of the bills, the accounts and the operation log, as stored.
    static QStringList ledger() {
        // A text snapshot with no filter by user or book, so a write into anybody's rows shows up.
        // Sorting by the first column keeps two snapshots comparable, and the table name in front
        // of each row tells where a difference lies.
        QStringList rows;
        for (const char* table : {"user_bill", "user_asset", "user_log"}) {
            QSqlQuery q(*DBProvider::db().database());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromLatin1(table))));
            while (q.next()) {
                QStringList values{QString::fromLatin1(table)};
                // Columns are taken by position, so one added to a table later is covered too. A
                // null and an empty string look the same here.
                for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
};

// Crosses the forms with five events. Unlike the roads above, where new bills are still stored
// after a confirmed deletion, here the ledger must remain exactly as it was in the four cases
// where something happened meanwhile.
TEST_F(FormAnswerRoadsTest, AFormsAnswerWritesNothingForAUserWhoLeftNorBringsBackADeletedBill) {
    enum class During { Nothing, SignedOut, OtherUser, AccountErased, DeletionAcknowledged };
    const struct {
        const char* name;
        During what;
    } cases[] = {
        {"nothing", During::Nothing},
        {"signed out", During::SignedOut},
        {"another user signed in", During::OtherUser},
        {"the account erased", During::AccountErased},
        {"a deletion acknowledged", During::DeletionAcknowledged},
    };
    for (const FormRoad& road : formRoads()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            signInAs("A");
            ASSERT_TRUE(BillDao().deleteAll().has_value());
            ASSERT_TRUE(AssetDao().deleteAll().has_value());
            // The operation log is part of the snapshot, so it starts empty together with the
            // bills and accounts.
            ASSERT_TRUE(UserLogDao().deleteAll().has_value());
            road.seed();
            window = std::make_unique<KitWindow>(QSize(1200, 800));
            server->releaseHeld();
            // Requests of the previous case must not count towards the check for exactly one
            // request at the end.
            server->clearRequests();
            server->replyJson(road.path, road.answer);
            server->holdReplies(road.path);
            const std::function<bool()> done = road.start();
            ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no request held";
            switch (c.what) {
            // The control case: it proves that the answer does write when left alone, without
            // which an unchanged ledger in the other cases would mean nothing.
            case During::Nothing:
                break;
            case During::SignedOut:
                AccountManager::onLogout();
                break;
            case During::OtherUser:
                signInAs("B");
                // Gives B an account of its own, number 4, so the snapshot also holds a row of the
                // new user that must not change.
                store(account(kAccount + 1, 70));
                break;
            case During::AccountErased:
                ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
                break;
            // Bill 11 is in the ledger and its stored row is used. Bills 602 and 603 are not there
            // yet, so one is made up with the same id; the acknowledgement then confirms that id
            // as deleted.
            case During::DeletionAcknowledged:
                // A bill the answer makes anew reached the ledger first by another answer.
                acknowledgeDeletion(storedBill(road.deletedMeanwhile)
                                        .value_or(made(road.deletedMeanwhile, Bill::TYPE_INCOME, 1, kAccount)));
                break;
            }
            // The event itself must not have ended the road, or the wait after the release would
            // pass without the answer having been handled.
            ASSERT_FALSE(done()) << "the answer was handled before it came";
            // Taken after the event, so the rows removed by an erasure or a deletion are already
            // gone and any difference found later comes from the answer.
            const QStringList before = ledger();
            // Signing out, erasing or synchronising may raise messages of its own. They are
            // cleared so that what is found later was caused by the answer.
            toasts.clear();
            events.clear();
            server->releaseHeld();
            ASSERT_TRUE(waitUntil(done)) << "the answer was not handled";
            ASSERT_TRUE(waitForRequests());
            runDeferred();

            // A form whose answer is refused must not send its change a second time.
            EXPECT_EQ(server->requestsTo(road.path).size(), 1u);
            if (c.what == During::Nothing) {
                // The road stores its answer while its user stays.
                EXPECT_NE(ledger(), before) << "the answer was not stored";
                EXPECT_TRUE(storedBill(road.deletedMeanwhile));
                // The continue below skips the reset at the end of the loop, so the window is
                // closed here as well, before the next case signs in.
                window.reset();
                continue;
            }
            // Joined into one string, so a failure prints both ledgers line by line.
            EXPECT_EQ(ledger().join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString())
                << "the answer wrote into the ledger";
            if (c.what == During::DeletionAcknowledged) {
                EXPECT_FALSE(storedBill(road.deletedMeanwhile)) << "a bill deleted and confirmed came back";
            } else {
                // Nothing is told to whoever came next.
                EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
            }
            // Destroys the pages of this case before the next one clears the tables they read
            // from.
            window.reset();
        }
    }
}

}  // namespace
