#include "home_fixture.h"
#include "core/Clock.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "core/database/SqlExec.h"
#include "core/network/AbsRequest.h"
#include "core/sync/DataSyncer.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "database/UserBudgetDao.h"
#include "support/FakeServer.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/home/RangeBillListPresenterImpl.h"
#include "utils/functions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>

namespace {

constexpr qint64 kHour = 3600 * 1000;

class FakePackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

// Records what the presenter hands over, one line per call:
// "db 2026-3 n" / "api 2026-3 n" / "api null".
class RecordingView : public QObject, public RangeBillListView {
public:
    void onGetData(std::shared_ptr<MonthBillList> list, bool fromDB) override {
        const QString source = fromDB ? QStringLiteral("db") : QStringLiteral("api");
        if (!list) {
            calls << source + QStringLiteral(" null");
            return;
        }
        calls << QStringLiteral("%1 %2-%3 %4").arg(source).arg(list->year).arg(list->month).arg(list->dayList.bills.size());
        last = list;
    }
    QStringList calls;
    std::shared_ptr<MonthBillList> last;
};

class MonthPresenterTest : public HomeTestBase {
protected:
    void SetUp() override {
        HomeTestBase::SetUp();
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<FakePackageInfo>());
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        answerMonth(2026, 3, {});
        view = new RecordingView();
        presenter = new RangeBillListPresenterImpl(view, view, AppPlatform::Linux);
    }
    void TearDown() override {
        delete view;
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        HomeTestBase::TearDown();
    }

    void login(qint64 bookId = 123, std::optional<QString> range = std::nullopt, qint64 members = 1) {
        useBook(bookId, range, members);
    }
    static Bill bill(qint64 id, qint64 timeSec, qint64 status, const char* remark = "", qint64 book = 123) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("A");
        b.bookId = book;
        b.money = 10;
        b.time = timeSec;
        b.updatetime = timeSec;
        b.status = status;
        b.remark = QString::fromUtf8(remark);
        return b;
    }
    void answerMonth(int year, int month, const QList<Bill>& bills, Json syncResult = nullptr,
                     std::optional<Json> budgets = std::nullopt) {
        server->replyJson(QStringLiteral("/bill/list"), monthAnswer(year, month, bills, syncResult, budgets));
    }
    static Json monthAnswer(int year, int month, const QList<Bill>& bills, Json syncResult = nullptr,
                            std::optional<Json> budgets = std::nullopt) {
        Json list = Json::array();
        for (const Bill& b : bills) list.push_back(b.toJson());
        Json data = {{"year", year}, {"month", month}, {"list", list}, {"sync_result", syncResult}};
        if (budgets) data["budgets"] = *budgets;
        return Json{{"ec", 200}, {"data", data}};
    }
    static DateFilter monthFilter(int year, int month) {
        DateFilter f;
        f.setMonthFilter(year, month, false);
        return f;
    }
    void stamp(int year, int month, qint64 ageMs, std::optional<QString> range = std::nullopt) {
        KV::saveUserInt(RangeBillListPresenterImpl::_getRefreshTimeKey(123, year, month, BookConfig(range)),
                        Clock::nowMs() - ageMs);
    }
    void refresh(int year, int month, bool force = false, bool init = false) {
        ASSERT_TRUE(runTask(presenter->startRefresh(monthFilter(year, month), force, init)));
    }
    size_t listRequests() const { return server->requestsTo(QStringLiteral("/bill/list")).size(); }
    std::optional<Bill> stored(qint64 id) const { return BillDao().findById(Json(id)); }

    std::unique_ptr<FakeServer> server;
    ToastRecorder toasts;
    RecordingView* view = nullptr;
    RangeBillListPresenterImpl* presenter = nullptr;
};

TEST_F(MonthPresenterTest, DecidesWhenToAskTheServer) {
    struct Case {
        const char* name;
        qint64 nowMs;
        int month;  // of 2026
        std::optional<qint64> stampAgeMs;
        bool force;
        bool unsynced;
        bool requested;
        QStringList calls;
    } cases[] = {
        {"fresh stamp", msAt(2026, 3, 15), 2, 5 * kHour, false, false, false, {"db 2026-2 0"}},
        {"stale stamp", msAt(2026, 3, 15), 2, 7 * kHour, false, false, true, {"db 2026-2 0", "api 2026-2 0"}},
        {"no stamp", msAt(2026, 3, 15), 2, std::nullopt, false, false, true, {"db 2026-2 0", "api 2026-2 0"}},
        {"forced", msAt(2026, 3, 15), 2, kHour, true, false, true, {"api 2026-2 0"}},
        {"unsynced waiting", msAt(2026, 3, 15), 2, kHour, false, true, true, {"db 2026-2 0", "api 2026-2 0"}},
        {"first day, this month, 7 h", msAt(2026, 3, 1, 20), 3, 7 * kHour, false, false, false, {"db 2026-3 0"}},
        {"first day, this month, 13 h", msAt(2026, 3, 1, 20), 3, 13 * kHour, false, false, true,
         {"db 2026-3 0", "api 2026-3 0"}},
        {"first day, other month, 7 h", msAt(2026, 3, 1, 20), 2, 7 * kHour, false, false, true,
         {"db 2026-2 0", "api 2026-2 0"}},
        {"second day, this month, 7 h", msAt(2026, 3, 2, 20), 3, 7 * kHour, false, false, true,
         {"db 2026-3 0", "api 2026-3 0"}},
    };
    login();
    for (const auto& c : cases) {
        FakeClock clock(c.nowMs);
        KV::removeUser(RangeBillListPresenterImpl::_getRefreshTimeKey(123, 2026, c.month, std::nullopt));
        if (c.stampAgeMs) stamp(2026, c.month, *c.stampAgeMs);
        BillDao().deleteAll();
        if (c.unsynced) {
            ASSERT_TRUE(BillDao().saveAll({bill(9, secAt(2025, 12, 24), Bill::STATUS_CHANGED)}));
        }
        answerMonth(2026, c.month, {});
        server->clearRequests();
        view->calls.clear();
        refresh(2026, c.month, c.force);
        EXPECT_EQ(listRequests(), c.requested ? 1u : 0u) << c.name;
        EXPECT_EQ(view->calls, c.calls) << c.name;
    }
}

TEST_F(MonthPresenterTest, LoggedOutReadsOnlyTheDatabase) {
    FakeClock clock(msAt(2026, 3, 15));
    BookManager::init();
    Bill offline = bill(1, secAt(2026, 3, 3), Bill::STATUS_CHANGED, "", -1);
    offline.userid.clear();  // made while nobody was logged in
    ASSERT_TRUE(BillDao().saveAll({offline}));
    refresh(2026, 3, true, true);
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_EQ(view->calls, QStringList{"db 2026-3 1"});
    EXPECT_FALSE(KV::getUserInt(RangeBillListPresenterImpl::_getRefreshTimeKey(-1, 2026, 3, std::nullopt)));
}

// An unusable ledger: no empty month handed over, no request, forced or not.
TEST_F(MonthPresenterTest, AnUnusableLedgerGivesNoMonthAndAsksForNone) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    DBProvider::resetForTests();
    {
        QFile file(DBProvider::databasePath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, 'z'));
    }
    ASSERT_EQ(DBProvider::db().database(), nullptr);
    ASSERT_TRUE(DBProvider::db().isUnavailable());
    for (const bool force : {false, true}) refresh(2026, 3, force, true);
    EXPECT_TRUE(view->calls.isEmpty()) << view->calls.join(", ").toStdString();
    EXPECT_EQ(listRequests(), 0u);
    DBProvider::resetForTests();
}

TEST_F(MonthPresenterTest, SharedBookOpensWithTheServerOnIosOnly) {
    FakeClock clock(msAt(2026, 3, 15));
    login(123, std::nullopt, 3);
    stamp(2026, 3, kHour);
    refresh(2026, 3, false, true);
    EXPECT_EQ(listRequests(), 0u);
    auto* ios = new RangeBillListPresenterImpl(view, view, AppPlatform::IOS);
    ASSERT_TRUE(runTask(ios->startRefresh(monthFilter(2026, 3), false, true)));
    EXPECT_EQ(listRequests(), 1u);
    ASSERT_TRUE(runTask(ios->startRefresh(monthFilter(2026, 3), false, false)));
    EXPECT_EQ(listRequests(), 1u);  // only the first load after opening
}

TEST_F(MonthPresenterTest, FreshnessKeyNamesBookMonthAndRange) {
    EXPECT_EQ(RangeBillListPresenterImpl::_getRefreshTimeKey(123, 2026, 3, std::nullopt),
              "main_bill_refresh_123_2026_3");
    EXPECT_EQ(RangeBillListPresenterImpl::_getRefreshTimeKey(123, 2026, 3, BookConfig(QStringLiteral("m10"))),
              "main_bill_refresh_123_2026_3_m10");
    EXPECT_EQ(RangeBillListPresenterImpl::_getRefreshTimeKey(-1, 2026, 12, BookConfig()),
              "main_bill_refresh_-1_2026_12");

    // A refresh stamps the current book's key of the month with now.
    FakeClock clock(msAt(2026, 3, 15));
    login(123, QStringLiteral("m10"));
    refresh(2026, 2);
    EXPECT_EQ(KV::getUserInt("main_bill_refresh_123_2026_2_m10"), clock.now());
    EXPECT_FALSE(KV::getUserInt("main_bill_refresh_123_2026_2"));
}

TEST_F(MonthPresenterTest, RequestCarriesLocalChangesAndTheMonth) {
    FakeClock clock(msAt(2026, 3, 15));
    login(123, QStringLiteral("m10"));
    ASSERT_TRUE(BillDao().saveAll({bill(7, secAt(2026, 1, 20), Bill::STATUS_CHANGED, "edited offline"),
                                   bill(8, secAt(2026, 1, 21), Bill::STATUS_DELETED)}));
    stamp(2026, 3, kHour, QStringLiteral("m10"));
    refresh(2026, 3);
    const auto requests = server->requestsTo(QStringLiteral("/bill/list"));
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.field("uid"), "A");
    EXPECT_EQ(r.field("bookid"), "123");
    EXPECT_EQ(r.field("year"), "2026");
    EXPECT_EQ(r.field("month"), "3");
    EXPECT_EQ(r.field("range"), "m10");
    EXPECT_TRUE(r.field("changelist").contains("edited offline"));
    EXPECT_EQ(r.field("dellist"), "[8]");
    EXPECT_EQ(r.field("withbudget"), "true");
}

// The month request and the sync carry the same unsent bills: they take
// turns, each gathering what the other left unsent, so no bill rides both.
class SendTurnTest : public MonthPresenterTest {
protected:
    // Starts both roads while the first one's answer is held back, then lets
    // it come; how many requests carried the unsent bill.
    int requestsCarryingTheBill(bool syncFirst) {
        FakeClock clock(msAt(2026, 3, 15));
        login();
        const Bill unsent = bill(7, secAt(2026, 3, 2), Bill::STATUS_CHANGED, "recorded offline");
        EXPECT_TRUE(BillDao().saveAll({unsent}));
        const Json ack = {{"bill", {{"new_ids", {7}}}}};
        server->replyJson(QStringLiteral("/bill/syncall"), Json{{"ec", 200}, {"data", ack}});
        answerMonth(2026, 3, {bill(7, secAt(2026, 3, 2), Bill::STATUS_SYNCED, "recorded offline")}, ack);
        server->holdReplies(syncFirst ? QStringLiteral("/bill/syncall") : QStringLiteral("/bill/list"));

        std::optional<QCoro::Task<bool>> sync;
        if (syncFirst) sync.emplace(DataSyncer::dataSyncer().startSync());
        auto month = presenter->startRefresh(monthFilter(2026, 3), true, false);
        if (!syncFirst) sync.emplace(DataSyncer::dataSyncer().startSync());
        EXPECT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        server->releaseHeld();
        EXPECT_TRUE(runTask(std::move(month)));
        EXPECT_EQ(runTask(std::move(*sync)), std::optional<bool>(true));
        EXPECT_EQ(stored(7)->status, Bill::STATUS_SYNCED);

        int carried = 0;
        for (const auto& r : server->requestsTo(QStringLiteral("/bill/syncall")))
            carried += r.field(QStringLiteral("v")).contains(QStringLiteral("recorded offline"));
        for (const auto& r : server->requestsTo(QStringLiteral("/bill/list")))
            carried += r.field(QStringLiteral("changelist")).contains(QStringLiteral("recorded offline"));
        return carried;
    }
};

TEST_F(SendTurnTest, AMonthRequestWaitsForTheRunningSync) { EXPECT_EQ(requestsCarryingTheBill(true), 1); }

TEST_F(SendTurnTest, ASyncWaitsForTheRunningMonthRequest) { EXPECT_EQ(requestsCarryingTheBill(false), 1); }

// A bill in a category made on this device goes out with the month request
// under the server's category of the same name.
TEST_F(MonthPresenterTest, TheMonthRequestSendsBillsUnderTheServersCategory) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    Category mine(QStringLiteral("餐饮"), 0);
    mine.id = functions::generateIdWith(1765000000000, 1);
    mine.userid = QStringLiteral("A");
    mine.bookId = -1;
    ASSERT_TRUE(CategoryDao().saveAll({mine}));
    Bill b = bill(7, secAt(2026, 3, 2), Bill::STATUS_CHANGED, "recorded offline");
    b.cateid = mine.id;
    ASSERT_TRUE(BillDao().saveAll({b}));
    Category theirs(QStringLiteral("餐饮"), 0);
    theirs.id = 12;
    theirs.icon = QStringLiteral("https://img.example/dining.png");
    server->replyJson(QStringLiteral("/category/listv2"),
                      Json{{"ec", 200}, {"data", {{"list", Json::array({theirs.toJson()})}}}});
    refresh(2026, 3);
    const auto requests = server->requestsTo(QStringLiteral("/bill/list"));
    ASSERT_EQ(requests.size(), 1u);
    const Json sent = Json::parse(requests[0].field(QStringLiteral("changelist")).toStdString());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["cateid"], 12);
    EXPECT_EQ(stored(7)->cateid, 12);
}

TEST_F(MonthPresenterTest, SavesTheAnswerWithoutLosingChangesMadeMeanwhile) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    BillDao dao;
    ASSERT_TRUE(dao.saveAll({bill(1, secAt(2026, 3, 2), Bill::STATUS_CHANGED, "sent"),
                             bill(2, secAt(2026, 3, 3), Bill::STATUS_CHANGED, "sent, then edited"),
                             bill(3, secAt(2026, 3, 4), Bill::STATUS_SYNCED, "gone on the server")}));
    const QList<Bill> serverBills{bill(1, secAt(2026, 3, 2), Bill::STATUS_SYNCED, "server copy 1"),
                                  bill(2, secAt(2026, 3, 3), Bill::STATUS_SYNCED, "server copy 2"),
                                  bill(4, secAt(2026, 3, 5), Bill::STATUS_SYNCED, "from another device")};
    const Json ack = {{"bill", {{"update_ids", Json::array()}, {"new_ids", {1, 2}}, {"del_ids", Json::array()}}}};
    server->replyWith(QStringLiteral("/bill/list"), [&](const FakeServer::Request&) {
        // The user edits bill 2 again while the request is under way.
        Bill again = bill(2, secAt(2026, 3, 3), Bill::STATUS_CHANGED, "edited again");
        again.updatetime += 60;
        EXPECT_TRUE(dao.saveAll({again}));
        return FakeServer::Reply{200, QByteArray::fromStdString(jsonutil::dump(monthAnswer(2026, 3, serverBills, ack)))};
    });
    refresh(2026, 3, true);

    EXPECT_EQ(stored(1)->status, Bill::STATUS_SYNCED);
    EXPECT_EQ(stored(1)->remark, "server copy 1");
    EXPECT_EQ(stored(2)->status, Bill::STATUS_CHANGED);  // goes out with the next sync
    EXPECT_EQ(stored(2)->remark, "edited again");
    EXPECT_FALSE(stored(3));
    EXPECT_EQ(stored(4)->remark, "from another device");
    EXPECT_EQ(view->calls, QStringList{"api 2026-3 3"});
    EXPECT_EQ(KV::getUserInt("main_bill_refresh_123_2026_3"), clock.now());
}

// An answer acknowledging more bills than one turn stores is stored whole
// before the month is replaced: every bill sent becomes the server's copy,
// none is kept twice, and the month is handed over once.
TEST_F(MonthPresenterTest, AMonthAcknowledgingManyBillsReplacesThemAll) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    constexpr int kBills = DataSyncer::kAcknowledgeSlice * 2 + 50;
    QList<Bill> local, serverBills;
    Json ids = Json::array();
    for (int i = 0; i < kBills; ++i) {
        const qint64 time = secAt(2026, 3, 1 + i % 28);
        local.append(bill(100 + i, time, Bill::STATUS_CHANGED, "sent"));
        serverBills.append(bill(100 + i, time, Bill::STATUS_SYNCED, "server copy"));
        ids.push_back(100 + i);
    }
    ASSERT_TRUE(BillDao().saveAll(local));
    answerMonth(2026, 3, serverBills, Json{{"bill", {{"new_ids", ids}}}});
    refresh(2026, 3, true);

    const auto stored = BillDao().listAll(std::nullopt, {});
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), kBills);
    for (const Bill& b : *stored) {
        EXPECT_EQ(b.status, Bill::STATUS_SYNCED) << b.id;
        EXPECT_EQ(b.remark, "server copy") << b.id;
    }
    EXPECT_EQ(view->calls, QStringList{QStringLiteral("api 2026-3 %1").arg(kBills)});
}

TEST_F(MonthPresenterTest, FailureHandsOverNullAndKeepsTheStamp) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    ASSERT_TRUE(BillDao().saveAll({bill(1, secAt(2026, 3, 2), Bill::STATUS_SYNCED)}));
    stamp(2026, 3, 8 * kHour);
    const auto before = KV::getUserInt("main_bill_refresh_123_2026_3");
    server->replyJson(QStringLiteral("/bill/list"), Json{{"ec", 500}, {"em", "busy"}});
    refresh(2026, 3);
    EXPECT_EQ(view->calls, (QStringList{"db 2026-3 1", "api null"}));
    EXPECT_EQ(KV::getUserInt("main_bill_refresh_123_2026_3"), before);
    EXPECT_TRUE(stored(1));
}

// With nothing to send a month request waits for no other: March and April
// both reach the server while March's answer is held. Each answer is
// stored; only the month shown last is handed over.
TEST_F(MonthPresenterTest, LateAnswerForAnotherMonthIsSavedButNotShown) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    server->replyWith(QStringLiteral("/bill/list"), [&](const FakeServer::Request& r) {
        const int month = r.field("month").toInt();
        const QList<Bill> bills{bill(100 + month, secAt(2026, month, 2), Bill::STATUS_SYNCED)};
        return FakeServer::Reply{200, QByteArray::fromStdString(jsonutil::dump(monthAnswer(2026, month, bills)))};
    });
    server->holdReplies(QStringLiteral("/bill/list"));
    auto march = presenter->startRefresh(monthFilter(2026, 3), true, false);
    auto april = presenter->startRefresh(monthFilter(2026, 4), true, false);
    EXPECT_TRUE(waitUntil([&] { return server->heldCount() == 2; })) << "April waited for March's answer";
    server->releaseHeld();
    ASSERT_TRUE(runTask(std::move(march)));
    ASSERT_TRUE(runTask(std::move(april)));
    EXPECT_EQ(view->calls, QStringList{"api 2026-4 1"});
    EXPECT_TRUE(stored(103));
    EXPECT_TRUE(stored(104));
}

TEST_F(MonthPresenterTest, ClosedViewGetsNothingButTheAnswerIsSaved) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    answerMonth(2026, 3, {bill(5, secAt(2026, 3, 2), Bill::STATUS_SYNCED)});
    auto task = presenter->startRefresh(monthFilter(2026, 3), true, false);
    delete view;  // the screen closes while the request is under way
    view = nullptr;
    ASSERT_TRUE(runTask(std::move(task)));
    EXPECT_TRUE(stored(5));
}

TEST_F(MonthPresenterTest, ServerBudgetsReplaceTheMonthsBudgetsOnlyWhenSent) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    const auto storedBudgetIds = [] {
        QList<qint64> ids;
        const auto stat = UserBudgetDao().listByDateFilter("A", BookManager::bookManager().currentBook(),
                                                           monthFilter(2026, 3));
        for (const UserBudget& b : stat.list.value_or(QList<UserBudget>())) ids << b.budgetId.value_or(-1);
        return ids;
    };
    UserBudget old(123, UserBudget::FLAG_TOTAL, 2000, UserBudget::TYPE_MONTH, QStringLiteral("2026,3"), "A");
    old.budgetId = 50;
    ASSERT_TRUE(UserBudgetDao().saveBudgetList(123, monthFilter(2026, 3), QList<UserBudget>{old}));

    refresh(2026, 3, true);
    EXPECT_EQ(storedBudgetIds(), QList<qint64>{50});
    const Json total = {{"budgetid", 77}, {"bookid", 123}, {"flag", 1}, {"money", 3000}, {"type", 1},
                        {"typeinfo", "2026,3"}, {"userid", "A"}};
    answerMonth(2026, 3, {}, nullptr, Json::array({total}));
    refresh(2026, 3, true);
    EXPECT_EQ(storedBudgetIds(), QList<qint64>{77});
    EXPECT_TRUE(view->last->hasBudget());
}

// Category budgets alone: the total shown above them is made on the device
// and never stored; what is stored belongs to the book that was asked, even
// when the user switched books while the request was under way.
TEST_F(MonthPresenterTest, OnlyServerBudgetsAreStoredUnderTheBookAsked) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    const Json food = {{"budgetid", 88}, {"flag", 2}, {"money", 500}, {"type", 1}, {"typeinfo", "2026,3"},
                       {"userid", "A"}, {"cateid", 9}, {"category", {{"id", 9}, {"type", 0}, {"name", "food"}}}};
    server->replyWith(QStringLiteral("/bill/list"), [&](const FakeServer::Request&) {
        useBook(456);
        return FakeServer::Reply{
            200, QByteArray::fromStdString(jsonutil::dump(monthAnswer(2026, 3, {}, nullptr, Json::array({food}))))};
    });
    refresh(2026, 3, true);

    ASSERT_TRUE(view->last && view->last->budgets);
    ASSERT_EQ(view->last->budgets->budgets.size(), 2);  // the made-up total first
    EXPECT_FALSE(view->last->budgets->budgets[0].budgetId);
    const auto rows = sqlexec::select(*DBProvider::db().database(),
                                      QStringLiteral("SELECT budgetid, bookid, flag FROM user_budget"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0], (Json{{"budgetid", 88}, {"bookid", 123}, {"flag", 2}}));
}

// What is stored is the server's list as it came: a category budget sent
// without its category object cannot be arranged for display, yet it stays
// stored (and an earlier copy of it is not removed).
TEST_F(MonthPresenterTest, ACategoryBudgetSentWithoutItsCategoryIsStoredAsSent) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    UserBudget earlier(123, UserBudget::FLAG_CATEGORY, 300, UserBudget::TYPE_MONTH, QStringLiteral("2026,3"), "A");
    earlier.budgetId = 89;
    earlier.cateid = 12;
    ASSERT_TRUE(UserBudgetDao().saveBudgetList(123, monthFilter(2026, 3), QList<UserBudget>{earlier}));
    const Json total = {{"budgetid", 77}, {"bookid", 123}, {"flag", 1}, {"money", 3000}, {"type", 1},
                        {"typeinfo", "2026,3"}, {"userid", "A"}};
    const Json food = {{"budgetid", 88}, {"bookid", 123}, {"flag", 2}, {"money", 500}, {"type", 1},
                       {"typeinfo", "2026,3"}, {"userid", "A"}, {"cateid", 9},
                       {"category", {{"id", 9}, {"type", 0}, {"name", "food"}}}};
    const Json bare = {{"budgetid", 89}, {"bookid", 123}, {"flag", 2}, {"money", 400}, {"type", 1},
                       {"typeinfo", "2026,3"}, {"userid", "A"}, {"cateid", 12}};
    answerMonth(2026, 3, {}, nullptr, Json::array({total, food, bare}));
    refresh(2026, 3, true);

    ASSERT_TRUE(view->last && view->last->budgets);
    const auto rows = sqlexec::select(*DBProvider::db().database(),
                                      QStringLiteral("SELECT budgetid, money FROM user_budget ORDER BY budgetid"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<Json>{Json{{"budgetid", 77}, {"money", 3000}}, Json{{"budgetid", 88}, {"money", 500}},
                                        Json{{"budgetid", 89}, {"money", 400}}}));
}

TEST_F(MonthPresenterTest, WidgetDataFollowsOnlyTheMonthHoldingToday) {
    FakeClock clock(msAt(2026, 3, 15));
    login(123, QStringLiteral("m10"));
    EXPECT_TRUE(RangeBillListPresenterImpl::refreshWidget(monthFilter(2026, 3)));
    EXPECT_FALSE(RangeBillListPresenterImpl::refreshWidget(monthFilter(2026, 2)));
    clock.set(msAt(2026, 3, 9));  // before the 10th: still the February book month
    EXPECT_TRUE(RangeBillListPresenterImpl::refreshWidget(monthFilter(2026, 2)));
    EXPECT_FALSE(RangeBillListPresenterImpl::refreshWidget(monthFilter(2026, 3)));
}

// After an answer is stored the view gets the month as the ledger holds it:
// a bill the server sent without its category object shows under its
// category, and a bill deleted here while the request was under way stays
// away.
TEST_F(MonthPresenterTest, TheAnsweredMonthShowsAsTheLedgerHoldsIt) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    Category food(QStringLiteral("餐饮"), 0);
    food.id = 12;
    food.userid = QStringLiteral("A");
    food.bookId = 123;
    ASSERT_TRUE(CategoryDao().saveAll({food}));
    Bill lunch = bill(1, secAt(2026, 3, 2), Bill::STATUS_SYNCED, "lunch");
    lunch.cateid = 12;
    const Bill gone = bill(2, secAt(2026, 3, 3), Bill::STATUS_SYNCED, "deleted here");
    ASSERT_TRUE(BillDao().saveAll({lunch, gone}));
    answerMonth(2026, 3, {lunch, gone});  // neither carries its category object
    server->holdReplies(QStringLiteral("/bill/list"));
    auto task = presenter->startRefresh(monthFilter(2026, 3), true, false);
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    Bill deleted = gone;
    deleted.status = Bill::STATUS_DELETED;
    ASSERT_TRUE(BillDao().saveAll({deleted}));
    server->releaseHeld();
    ASSERT_TRUE(runTask(std::move(task)));

    ASSERT_EQ(view->calls, QStringList{"api 2026-3 1"});
    const Bill& shown = view->last->dayList.bills[0];
    EXPECT_EQ(shown.id, 1);
    ASSERT_TRUE(shown.category);
    EXPECT_EQ(shown.category->name, "餐饮");
    EXPECT_EQ(view->last->totalSpend(), 10);
    EXPECT_EQ(stored(2)->status, Bill::STATUS_DELETED);
}

// A month request with nothing to send waits for no sync, so a sync may
// store its acknowledgement while the month's answer is under way. That
// answer was made before: the bills the sync acknowledged stay as the ledger
// holds them, a new one and a newer edit alike.
TEST_F(MonthPresenterTest, BillsAcknowledgedWhileTheMonthWasUnderWayStay) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    const Bill lunch = bill(6, secAt(2026, 3, 2), Bill::STATUS_SYNCED, "lunch");
    ASSERT_TRUE(BillDao().saveAll({lunch}));
    answerMonth(2026, 3, {lunch});
    server->holdReplies(QStringLiteral("/bill/list"));
    auto month = presenter->startRefresh(monthFilter(2026, 3), true, false);
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));

    Bill edited = lunch;
    edited.remark = QStringLiteral("lunch with Bo");
    edited.status = Bill::STATUS_CHANGED;
    ASSERT_TRUE(BillDao().saveAll({edited, bill(7, secAt(2026, 3, 3), Bill::STATUS_CHANGED, "new")}));
    server->replyJson(QStringLiteral("/bill/syncall"),
                      Json{{"ec", 200}, {"data", {{"bill", {{"new_ids", {7}}, {"update_ids", {6}}}}}}});
    ASSERT_EQ(runTask(DataSyncer::dataSyncer().startSync()), std::optional<bool>(true));
    ASSERT_EQ(stored(7)->status, Bill::STATUS_SYNCED);
    server->releaseHeld();
    ASSERT_TRUE(runTask(std::move(month)));

    ASSERT_TRUE(stored(7)) << "a bill the answer could not know of was removed";
    EXPECT_EQ(stored(6)->remark, "lunch with Bo");
    EXPECT_EQ(view->calls, QStringList{"api 2026-3 2"});
}

// A large answer is read beside the UI thread and stored and shown a part
// per turn: no turn of the event loop freezes the window, and the month is
// stored whole, the bills the server no longer has removed.
TEST_F(MonthPresenterTest, ALargeMonthAnswerKeepsEveryTurnShort) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    constexpr int kBills = 12000;
    QList<Bill> local, serverBills;
    for (int i = 0; i < kBills; ++i) {
        const qint64 time = secAt(2026, 3, 1 + i % 28) + i % 3600;
        if (i % 2) local.append(bill(100 + i, time, Bill::STATUS_SYNCED, "old copy"));
        serverBills.append(bill(100 + i, time, Bill::STATUS_SYNCED, "server copy"));
    }
    local.append(bill(99, secAt(2026, 3, 9), Bill::STATUS_SYNCED, "gone on the server"));
    ASSERT_TRUE(BillDao().saveAll(local));
    const QByteArray body = QByteArray::fromStdString(jsonutil::dump(monthAnswer(2026, 3, serverBills)));
    std::optional<LongestTurn> turns;
    server->replyWith(QStringLiteral("/bill/list"), [&](const FakeServer::Request&) {
        // From the answer on: reading, storing and showing it is measured.
        turns.emplace();
        return FakeServer::Reply{200, body};
    });
    ASSERT_TRUE(runTask(presenter->startRefresh(monthFilter(2026, 3), true, false), 120000));
    ASSERT_TRUE(turns);
    // The budget of 100 ms of the UI thread's own time, and no wait on it
    // (a disk sync per part, another thread): neither grows with load.
    // Reading the answer on the UI thread alone took longer than this.
    EXPECT_TRUE(keptToTheTurnBudget(*turns));

    EXPECT_EQ(view->calls, QStringList{QStringLiteral("api 2026-3 %1").arg(kBills)});
    EXPECT_FALSE(stored(99));
    const auto rows = sqlexec::select(*DBProvider::db().database(),
                                      QStringLiteral("SELECT COUNT(*) AS n, SUM(remark='server copy') AS s "
                                                     "FROM user_bill WHERE status=1"));
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0], (Json{{"n", kBills}, {"s", kBills}}));
}

// Two users on one device: a request reads the user when its turn comes, and
// an answer is stored only while the user it was asked for is signed in.
class TwoUsersTest : public MonthPresenterTest {
protected:
    static void signInAs(const char* id) {
        if (AccountManager::isLogin()) AccountManager::onLogout();
        User u;
        u.id = QString::fromLatin1(id);
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token-") + u.id));
    }
};

// A's month request waits for A's sync; A signs out and B signs in before
// the sync's answer comes. Neither the sync's answer nor a month of A is
// stored, and no request carries A's bills under B's session: A's bill
// waits, unsent, for A.
TEST_F(TwoUsersTest, ARequestWaitingWhileTheUserChangesIsDropped) {
    FakeClock clock(msAt(2026, 3, 15));
    const struct {
        const char* name;
        Json syncAnswer;
    } cases[] = {
        {"the sync failed", Json{{"ec", 500}, {"em", "busy"}}},
        {"the sync acknowledged the bill", Json{{"ec", 200}, {"data", {{"bill", {{"new_ids", {7}}}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInAs("A");
        login();
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        ASSERT_TRUE(BillDao().saveAll({bill(7, secAt(2026, 3, 2), Bill::STATUS_CHANGED, "recorded offline")}));
        server->clearRequests();
        view->calls.clear();
        server->replyJson(QStringLiteral("/bill/syncall"), c.syncAnswer);
        answerMonth(2026, 3, {bill(8, secAt(2026, 3, 4), Bill::STATUS_SYNCED, "A's month")});
        server->holdReplies(QStringLiteral("/bill/syncall"));

        auto sync = DataSyncer::dataSyncer().startSync();
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        auto month = presenter->startRefresh(monthFilter(2026, 3), true, false);
        signInAs("B");
        server->releaseHeld();
        EXPECT_EQ(runTask(std::move(sync)), std::optional<bool>(false));
        ASSERT_TRUE(runTask(std::move(month)));
        ASSERT_TRUE(waitForRequests());

        EXPECT_TRUE(server->requestsTo(QStringLiteral("/bill/list")).empty());
        ASSERT_TRUE(stored(7));
        EXPECT_EQ(stored(7)->status, Bill::STATUS_CHANGED);
        EXPECT_FALSE(stored(8));
        EXPECT_TRUE(view->calls.isEmpty()) << view->calls.join(", ").toStdString();
    }
}

// A month answer that arrives after the account was deleted writes none of
// the deleted user's bills back.
TEST_F(TwoUsersTest, AnAnswerAfterTheAccountWasDeletedWritesNothing) {
    FakeClock clock(msAt(2026, 3, 15));
    login();
    answerMonth(2026, 3, {bill(1, secAt(2026, 3, 2), Bill::STATUS_SYNCED), bill(2, secAt(2026, 3, 3), Bill::STATUS_SYNCED)});
    server->holdReplies(QStringLiteral("/bill/list"));
    auto month = presenter->startRefresh(monthFilter(2026, 3), true, false);
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
    server->releaseHeld();
    ASSERT_TRUE(runTask(std::move(month)));

    const auto rows = BillDao().listAll(std::nullopt, {});
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->isEmpty()) << rows->size() << " bills of the deleted user written back";
    EXPECT_TRUE(view->calls.isEmpty()) << view->calls.join(", ").toStdString();
    EXPECT_FALSE(KV::getUserInt("main_bill_refresh_123_2026_3"));
}

}  // namespace
