#include "bx_fixture.h"
#include "core/Clock.h"
#include "core/database/DBProvider.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/baoxiao/BxPresenterImpl.h"
#include "ui/bill/bill_handler.h"

#include <QSqlQuery>

namespace {

using namespace bx_answers;
const QStringList kChangeEvents{"asset.refresh_local", "bill.main_refresh_local", "bill.baoxiao_change"};

// A reimbursed bill as it must be stored: share, account and date.
struct Mark {
    qint64 id;
    double share;
    qint64 targetid;
};

}  // namespace

class BxPresenterTest : public BxTestBase {
protected:
    void SetUp() override {
        BxTestBase::SetUp();
        view = new RecordingBxView();
        presenter = new BxPresenterImpl(view, view);
        // 30 newest, 50, 20 oldest.
        store({bxBill(1, 30, 3000), bxBill(2, 50, 2000), bxBill(3, 20, 1000)});
        store(account(4, 100, "Salary card"));
    }
    void TearDown() override {
        delete view;
        BxTestBase::TearDown();
    }
    QList<Bill> selection(const QList<qint64>& ids) const {
        QList<Bill> out;
        for (qint64 id : ids) out << *storedBill(id);
        return out;
    }
    bool reimburse(std::optional<Asset> acc, const QList<qint64>& ids, double total,
                   std::optional<QDateTime> date = std::nullopt) {
        auto r = runTask(presenter->doBaoxiao(std::move(acc), selection(ids), total, std::move(date)));
        return r.value_or(false);
    }
    bool undo(const QList<qint64>& ids) { return runTask(presenter->unDoBaoxiao(selection(ids))).value_or(false); }
    void expectMarked(const QList<Mark>& marks, qint64 bxTime) {
        for (const Mark& m : marks) {
            const auto b = storedBill(m.id);
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->hasBaoxiaoed()) << m.id;
            EXPECT_EQ(b->extra->baoxiaov, m.share) << m.id;
            EXPECT_EQ(b->extra->baoxiaotime, bxTime) << m.id;
            EXPECT_EQ(b->targetid, m.targetid) << m.id;
            EXPECT_EQ(b->status, Bill::STATUS_SYNCED) << m.id;
        }
    }
    void expectNothingLocalChanged() {
        for (qint64 id : {1, 2, 3}) EXPECT_FALSE(storedBill(id)->hasBaoxiaoed()) << id;
        EXPECT_EQ(balance(4), 100);
        EXPECT_TRUE(events.isEmpty());
    }

    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(20, 0)).toMSecsSinceEpoch()};
    RecordingBxView* view = nullptr;
    BxPresenterImpl* presenter = nullptr;
};

TEST_F(BxPresenterTest, ReimbursingIntoAnAccountAsksTheServerThenMirrorsItLocally) {
    server->replyJson(kBaoxiao, ok());
    const QDateTime date(QDate(2026, 12, 1), QTime(9, 30));
    ASSERT_TRUE(reimburse(account(4, 0, "Salary card"), {3, 1, 2}, 60, date));

    const auto reqs = server->requestsTo(kBaoxiao);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].field("uid"), "A");
    EXPECT_EQ(reqs[0].field("v"), R"({"1":30.0,"2":30.0,"3":0.0})");
    EXPECT_EQ(reqs[0].field("did"), "4");
    EXPECT_EQ(reqs[0].field("bxtime"), QString::number(date.toSecsSinceEpoch()));

    // The stored balance is credited, not the one the caller passed.
    EXPECT_EQ(balance(4), 160);
    expectMarked({{1, 30, 4}, {2, 30, 4}, {3, 0, 4}}, date.toSecsSinceEpoch());
    EXPECT_EQ(storedBill(1)->targetact, "Salary card");
    EXPECT_EQ(events, kChangeEvents);
    EXPECT_EQ(view->calls, QStringList{"done baoxiao true"});
}

TEST_F(BxPresenterTest, ReimbursingWithoutAccountCreditsNothing) {
    server->replyJson(kBaoxiao, ok());
    ASSERT_TRUE(reimburse(std::nullopt, {1, 2, 3}, 120));

    const auto req = server->requestsTo(kBaoxiao).at(0);
    EXPECT_FALSE(req.hasField("did"));
    EXPECT_FALSE(req.hasField("bxtime"));
    EXPECT_EQ(req.field("v"), R"({"1":30.0,"2":50.0,"3":40.0})");
    EXPECT_EQ(balance(4), 100);
    expectMarked({{1, 30, -1}, {2, 50, -1}, {3, 40, -1}}, Clock::nowSec());
    EXPECT_EQ(events, kChangeEvents);
}

// The account was deleted here while the server was asked: the credit does
// not bring it back, and the bills are marked as the server holds them.
TEST_F(BxPresenterTest, ReimbursingIntoAnAccountDeletedMeanwhileBringsItNotBack) {
    server->replyJson(kBaoxiao, ok());
    ASSERT_TRUE(reimburse(account(77, 0, "Gone card"), {1}, 30));
    EXPECT_FALSE(AssetDao().findById(Json(77)).has_value());
    expectMarked({{1, 30, 77}}, Clock::nowSec());
    EXPECT_EQ(balance(4), 100);
}

TEST_F(BxPresenterTest, ZeroTotalMarksEveryBillWithShareZero) {
    server->replyJson(kBaoxiao, ok());
    ASSERT_TRUE(reimburse(account(4, 100), {1, 2}, 0));
    EXPECT_EQ(balance(4), 100);
    expectMarked({{1, 0, 4}, {2, 0, 4}}, Clock::nowSec());
}

TEST_F(BxPresenterTest, AnyFailedServerCallChangesNothingLocal) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"refused", [this] { server->replyJson(kBaoxiao, Json{{"ec", 500}, {"em", "busy"}}); }},
        {"not json", [this] { server->reply(kBaoxiao, {200, "<html>oops", "text/html"}); }},
        {"wrong data", [this] { server->replyJson(kBaoxiao, ok(Json{{"list", "x"}})); }},
        {"http 502", [this] { server->replyJson(kBaoxiao, Json::object(), 502); }},
        {"no connection", [this] { pointAtClosedPort(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_FALSE(reimburse(account(4, 100), {1, 2, 3}, 100));
        expectNothingLocalChanged();
        EXPECT_EQ(view->calls.last(), "done baoxiao false");
    }
    EXPECT_FALSE(toasts.texts().isEmpty());
}

TEST_F(BxPresenterTest, FailedLocalSaveLeavesNeitherBalanceNorBillsHalfWritten) {
    server->replyJson(kBaoxiao, ok());
    // The account is credited first; then the bill rows refuse to change.
    QSqlQuery q(*DBProvider::db().database());
    for (const char* when : {"UPDATE", "INSERT", "DELETE"}) {
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER no_bill_%1 BEFORE %1 ON user_bill "
                                          "BEGIN SELECT RAISE(ABORT, 'read only'); END")
                               .arg(QString::fromLatin1(when))));
    }
    EXPECT_FALSE(reimburse(account(4, 100), {1, 2, 3}, 100));
    expectNothingLocalChanged();
    EXPECT_EQ(view->calls, QStringList{"done baoxiao false"});
}

// A chosen bill edited here while the server was asked, the edit not sent
// yet: the server accepted the reimbursement (or its undoing) of every
// bill, so it is stored over the edit, which stays unsent and goes out with
// it at the next upload. The account moves once, a second press with the
// list's copies moves nothing.
TEST_F(BxPresenterTest, AnAcceptedAnswerIsStoredOverAnUnsentEditOfAChosenBill) {
    const struct {
        const char* name;
        bool undoing;
        double balanceAfter;
    } cases[] = {
        {"reimbursing", false, 180},
        {"undoing", true, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(account(4, 100, "Salary card"));
        if (c.undoing)
            store({reimbursed(bxBill(1, 30, 3000), 4, 30), reimbursed(bxBill(2, 50, 2000), 4, 50)});
        else
            store({bxBill(1, 30, 3000), bxBill(2, 50, 2000)});
        events.clear();
        toasts.clear();
        view->calls.clear();
        const QList<Bill> chosen = selection({1, 2});
        Bill edited = *storedBill(2);
        edited.status = Bill::STATUS_CHANGED;
        edited.remark = QStringLiteral("edited here");
        store({edited});

        server->replyJson(c.undoing ? kUndo : kBaoxiao, ok());
        const auto press = [&] {
            return c.undoing ? runTask(presenter->unDoBaoxiao(chosen))
                             : runTask(presenter->doBaoxiao(account(4, 100), chosen, 80, std::nullopt));
        };
        EXPECT_EQ(press(), std::optional<bool>(true));
        EXPECT_EQ(balance(4), c.balanceAfter);
        EXPECT_EQ(view->calls, QStringList{c.undoing ? "done undo true" : "done baoxiao true"});
        EXPECT_EQ(events, kChangeEvents);
        EXPECT_EQ(toasts.texts(), QStringList());
        for (qint64 id : {1, 2}) EXPECT_EQ(storedBill(id)->hasBaoxiaoed(), !c.undoing) << id;
        EXPECT_EQ(storedBill(1)->status, Bill::STATUS_SYNCED);
        const Bill kept = *storedBill(2);
        EXPECT_EQ(kept.remark, QStringLiteral("edited here"));
        EXPECT_EQ(kept.status, Bill::STATUS_CHANGED) << "the edit is no longer to be sent";

        // Pressed again with the list's copies: no money moves again.
        EXPECT_EQ(press(), std::optional<bool>(true));
        EXPECT_EQ(balance(4), c.balanceAfter);

        // The upload carries the edit and the reimbursement's marks together.
        const QList<Bill> sent = upload();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].id, 2);
        EXPECT_EQ(sent[0].remark, QStringLiteral("edited here"));
        EXPECT_EQ(sent[0].hasBaoxiaoed(), !c.undoing);
        EXPECT_EQ(sent[0].targetid, c.undoing ? -1 : 4);
        EXPECT_EQ(storedBill(2)->status, Bill::STATUS_SYNCED);
    }
}

TEST_F(BxPresenterTest, UndoingTakesTheSharesBackFromTheirAccounts) {
    server->replyJson(kBaoxiao, ok());
    ASSERT_TRUE(reimburse(account(4, 100), {1, 2, 3}, 90));  // 30, 50, 10
    ASSERT_EQ(balance(4), 190);
    events.clear();

    server->replyJson(kUndo, ok());
    ASSERT_TRUE(undo({3, 2}));
    EXPECT_EQ(server->requestsTo(kUndo).at(0).field("v"), "[3,2]");
    EXPECT_EQ(server->requestsTo(kUndo).at(0).field("uid"), "A");
    EXPECT_EQ(balance(4), 130);
    for (qint64 id : {2, 3}) {
        const auto b = storedBill(id);
        EXPECT_FALSE(b->hasBaoxiaoed());
        EXPECT_EQ(b->targetid, -1);
        EXPECT_LT(b->extra->baoxiaov.value_or(-1), 0);  // no share kept
        EXPECT_FALSE(b->extra->baoxiaotime.has_value());
    }
    EXPECT_TRUE(storedBill(1)->hasBaoxiaoed());
    EXPECT_EQ(events, kChangeEvents);
    EXPECT_EQ(view->calls.last(), "done undo true");
}

TEST_F(BxPresenterTest, UndoingWithoutAccountOrWithAVanishedAccountStillUnmarks) {
    store({reimbursed(bxBill(5, 20, 500), -1, 20), reimbursed(bxBill(6, 20, 600), 77, 20)});
    server->replyJson(kUndo, ok());
    ASSERT_TRUE(undo({5, 6}));
    EXPECT_FALSE(storedBill(5)->hasBaoxiaoed());
    EXPECT_FALSE(storedBill(6)->hasBaoxiaoed());
    EXPECT_EQ(balance(4), 100);
    EXPECT_FALSE(AssetDao().findById(Json(77)).has_value());
}

TEST_F(BxPresenterTest, FailedUndoChangesNothing) {
    store({reimbursed(bxBill(5, 20, 500), 4, 15)});
    for (int code : {500, -1}) {
        SCOPED_TRACE(code);
        if (code == -1)
            server->reply(kUndo, {200, "{\"ec\":", "application/json"});
        else
            server->replyJson(kUndo, Json{{"ec", code}});
        EXPECT_FALSE(undo({5}));
        EXPECT_TRUE(storedBill(5)->hasBaoxiaoed());
        EXPECT_EQ(storedBill(5)->extra->baoxiaov, 15);
        EXPECT_EQ(balance(4), 100);
        EXPECT_TRUE(events.isEmpty());
    }
}

TEST_F(BxPresenterTest, ClosingTheTabMidRequestStillMirrorsWhatTheServerAccepted) {
    server->replyJson(kBaoxiao, ok());
    auto task = presenter->doBaoxiao(account(4, 100), selection({1}), 30, std::nullopt);
    delete view;
    view = nullptr;
    EXPECT_EQ(runTask(std::move(task)), true);
    EXPECT_EQ(balance(4), 130);
    EXPECT_TRUE(storedBill(1)->hasBaoxiaoed());
    EXPECT_EQ(events, kChangeEvents);
}

TEST_F(BxPresenterTest, FirstPageReplacesTheTabsSynchronisedBillsAndSetsTheCursor) {
    Bill unsent = bxBill(8, 5, 2500);
    unsent.status = Bill::STATUS_CHANGED;
    store({unsent, reimbursed(bxBill(9, 10, 900), -1, 10), bxBill(7, 9, 3800)});
    server->replyJson(kList, page({bxBill(20, 11, 4000), bxBill(21, 12, 3500)}, true));

    const auto got = runTask(presenter->refreshFromAPI(false));
    ASSERT_TRUE(got && *got);
    EXPECT_EQ((*got)->size(), 2);
    const auto req = server->requestsTo(kList).at(0);
    EXPECT_EQ(req.field("uid"), "A");
    EXPECT_EQ(req.field("bookid"), "7");
    EXPECT_EQ(req.field("t"), "0");
    EXPECT_EQ(req.field("mt"), QString::number(clock.now()));  // milliseconds

    // More follows: the page covers only its own span of time. A stored
    // bill of this state within it that the page no longer lists goes; the
    // older ones are the next pages' to tell; the unsent one and the other
    // state's bill stay.
    EXPECT_FALSE(storedBill(7));
    for (qint64 id : {1, 2, 3, 8, 9, 20, 21}) EXPECT_TRUE(storedBill(id)) << id;
    EXPECT_TRUE(presenter->hasMore());
    EXPECT_EQ(presenter->lastTime(), 3500);

    server->replyJson(kList, page({bxBill(22, 13, 3000)}, false));
    const auto more = runTask(presenter->loadMoreFromAPI(false));
    ASSERT_TRUE(more && *more);
    EXPECT_EQ(server->requestsTo(kList).at(1).field("mt"), "3500");
    EXPECT_TRUE(storedBill(20));
    EXPECT_TRUE(storedBill(22));
    EXPECT_FALSE(presenter->hasMore());
    EXPECT_EQ(presenter->lastTime(), 3000);
    EXPECT_EQ(view->calls, (QStringList{"list replace api 2", "list append api 1"}));
}

TEST_F(BxPresenterTest, LoadingMoreAfterALocalLoadStartsAtTheOldestLocalBill) {
    presenter->loadLocalList(false);
    server->replyJson(kList, page({}, false));
    ASSERT_TRUE(runTask(presenter->loadMoreFromAPI(false)));
    const auto req = server->requestsTo(kList).at(0);
    EXPECT_EQ(req.field("mt"), "1000");
    EXPECT_EQ(presenter->lastTime(), 1000);  // an empty page keeps it
}

TEST_F(BxPresenterTest, FailedPageKeepsListAndCursor) {
    server->replyJson(kList, Json{{"ec", 403}});
    const auto got = runTask(presenter->refreshFromAPI(true));
    ASSERT_TRUE(got);
    EXPECT_FALSE(*got);
    EXPECT_EQ(server->requestsTo(kList).at(0).field("t"), "1");
    EXPECT_TRUE(presenter->hasMore());
    EXPECT_EQ(presenter->lastTime(), clock.now());  // set before asking
    for (qint64 id : {1, 2, 3}) EXPECT_TRUE(storedBill(id));

    server->reply(kList, {200, R"({"ec":200,"data":{"list":7}})", "application/json"});
    const auto more = runTask(presenter->loadMoreFromAPI(true));
    ASSERT_TRUE(more);
    EXPECT_FALSE(*more);
    EXPECT_EQ(presenter->lastTime(), clock.now());
    EXPECT_EQ(view->calls, (QStringList{"list replace api none", "list append api none"}));
}

// A second press, or a second caller, acts with the list's copy of bills the
// first one reimbursed (or undid) already: the ledger holds them in the asked
// state, so no money moves again. An undo takes back the share the ledger
// holds, whatever the copy says.
TEST_F(BxPresenterTest, ASecondReimbursementOrUndoWithTheListsCopyMovesNoMoneyAgain) {
    server->replyJson(kBaoxiao, ok());
    server->replyJson(kUndo, ok());
    const QList<Bill> listed = selection({1, 2});
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        EXPECT_TRUE(runTask(presenter->doBaoxiao(account(4, 100), listed, 80, std::nullopt)).value_or(false));
        EXPECT_EQ(balance(4), 180);
        expectMarked({{1, 30, 4}, {2, 50, 4}}, Clock::nowSec());
    }
    EXPECT_FALSE(storedBill(3)->hasBaoxiaoed());

    QList<Bill> reimbursedCopy = selection({1, 2});
    reimbursedCopy[1].extra->baoxiaov = 45;  // stale: the ledger's 50 is what went in
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        EXPECT_TRUE(runTask(presenter->unDoBaoxiao(reimbursedCopy)).value_or(false));
        EXPECT_EQ(balance(4), 100);
        for (qint64 id : {1, 2}) EXPECT_FALSE(storedBill(id)->hasBaoxiaoed()) << id;
    }
    EXPECT_EQ(server->requestsTo(kBaoxiao).size(), 2u);
    EXPECT_EQ(server->requestsTo(kUndo).size(), 2u);
}

// One request per action at a time: asked again while the first is under
// way, nothing is sent and the answer is false at once.
TEST_F(BxPresenterTest, OneReimbursementOrUndoAtATime) {
    store({reimbursed(bxBill(5, 40, 500), 4, 40)});
    const struct {
        const char* name;
        QString path;
        std::function<QCoro::Task<bool>()> start;
        double balanceAfter;
    } cases[] = {
        {"reimbursing", kBaoxiao,
         [this] { return presenter->doBaoxiao(account(4, 100), selection({1}), 30, std::nullopt); }, 130},
        {"undoing", kUndo, [this] { return presenter->unDoBaoxiao(selection({5})); }, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->replyJson(c.path, ok());
        server->holdReplies(c.path);
        QCoro::Task<bool> first = c.start();
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        QCoro::Task<bool> second = c.start();
        EXPECT_TRUE(second.isReady());
        server->stopHolding(c.path);
        server->releaseHeld();
        EXPECT_EQ(runTask(std::move(first)), true);
        EXPECT_EQ(runTask(std::move(second)), false);
        EXPECT_EQ(server->requestsTo(c.path).size(), 1u);
        EXPECT_EQ(balance(4), c.balanceAfter);
    }
}

// A chosen bill deleted while the server is asked is left out, in the
// ledger's words, and the screens drop it; the other bills are stored as
// the server accepted them, their shares alone moving money.
TEST_F(BxPresenterTest, ABillDeletedDuringTheRequestIsLeftOutAndTheRestIsStored) {
    const struct {
        const char* name;
        bool undo;
        // Marked deleted here, or its row removed (a deletion acknowledged).
        bool rowRemoved;
        double balanceAfter;
    } cases[] = {
        {"reimbursing, deleted here", false, false, 150},
        {"reimbursing, row removed", false, true, 150},
        // The deletion itself took bill 2's 50 back.
        {"undoing, deleted here", true, false, 100},
        {"undoing, row removed", true, true, 150},
    };
    QList<qint64> dropped;
    auto onDelete = EventBus::makeHandler([&](const EventPayload& p) {
        if (const auto* b = std::any_cast<Bill>(&p)) dropped << b->id;
    });
    EventBus::eventBus().addListener(QStringLiteral("bill.delete"), onDelete);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        QList<Bill> bills{bxBill(1, 30, 3000), bxBill(2, 50, 2000), bxBill(3, 20, 1000)};
        if (c.undo) bills = {reimbursed(bills[0], 4, 30), reimbursed(bills[1], 4, 50), reimbursed(bills[2], 4, 20)};
        store(bills);
        store(account(4, c.undo ? 200 : 100));
        toasts.clear();
        events.clear();
        dropped.clear();
        const QString path = c.undo ? kUndo : kBaoxiao;
        server->replyJson(path, ok());
        server->holdReplies(path);
        const QList<Bill> chosen = selection({1, 2, 3});
        QCoro::Task<bool> task = c.undo ? presenter->unDoBaoxiao(chosen)
                                        : presenter->doBaoxiao(account(4, 100), chosen, 100, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        if (c.rowRemoved)
            ASSERT_TRUE(BillDao().deleteById(Json(2)));
        else
            ASSERT_EQ(bill_handler::deleteLocally(*storedBill(2)).outcome, bill_handler::Deletion::Outcome::Deleted);
        dropped.clear();
        server->stopHolding(path);
        server->releaseHeld();

        EXPECT_EQ(runTask(std::move(task)), true);
        EXPECT_EQ(balance(4), c.balanceAfter);
        for (qint64 id : {1, 3}) EXPECT_EQ(storedBill(id)->hasBaoxiaoed(), !c.undo) << id;
        if (!c.undo) expectMarked({{1, 30, 4}, {3, 20, 4}}, Clock::nowSec());
        const auto two = storedBill(2);
        EXPECT_EQ(two.has_value(), !c.rowRemoved);
        if (two) {
            EXPECT_EQ(two->status, Bill::STATUS_DELETED);
        }
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("该账单已被删除")});
        EXPECT_EQ(dropped, QList<qint64>{2});
        EXPECT_EQ(events, kChangeEvents);
    }
    EventBus::eventBus().removeListener(QStringLiteral("bill.delete"), onDelete);
}

// The first page of a list replaces only what it covers of the asking
// user's rows: its own span of time while more pages follow, the whole list
// only when none does. Another user's rows stay, and an answer coming after
// its user left writes nothing.
TEST_F(BxPresenterTest, TheFirstPageReplacesOnlyTheAskingUsersRowsThatItCovers) {
    enum class During { Nothing, OtherUser, Erase };
    const struct {
        const char* name;
        bool more;
        During during;
        QList<qint64> storedAfter;
    } cases[] = {
        {"more follows", true, During::Nothing, {1, 2, 3, 9, 21, 30, 31}},
        {"the whole list", false, During::Nothing, {9, 21, 30, 31}},
        {"another user signed in", false, During::OtherUser, {1, 2, 3, 7, 9, 21}},
        {"the account erased", false, During::Erase, {21}},
    };
    const QList<qint64> all{1, 2, 3, 7, 9, 21, 30, 31};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        User a;
        a.id = QStringLiteral("A");
        AccountManager::onLogout();
        ASSERT_TRUE(AccountManager::onPreLogin(a, QStringLiteral("token")));
        ASSERT_TRUE(BookManager::bookManager().switchBook(Book(kBook, QStringLiteral("A")), false));
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        // A's open 1, 2, 3 below the page, 7 within its span but no longer
        // listed, 9 reimbursed; B's open 21 in the same book.
        Bill others = bxBill(21, 15, 3850);
        others.userid = QStringLiteral("B");
        store({bxBill(1, 30, 3000), bxBill(2, 50, 2000), bxBill(3, 20, 1000), bxBill(7, 9, 3800),
               reimbursed(bxBill(9, 10, 3900), -1, 10), others});
        server->replyJson(kList, page({bxBill(30, 11, 4000), bxBill(31, 12, 3500)}, c.more));
        server->holdReplies(kList);
        auto asked = presenter->refreshFromAPI(false);
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        if (c.during == During::OtherUser) {
            User b;
            b.id = QStringLiteral("B");
            AccountManager::onLogout();
            ASSERT_TRUE(AccountManager::onPreLogin(b, QStringLiteral("token")));
        } else if (c.during == During::Erase) {
            ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
        }
        server->stopHolding(kList);
        server->releaseHeld();
        ASSERT_TRUE(runTask(std::move(asked)));
        for (qint64 id : all) EXPECT_EQ(storedBill(id).has_value(), c.storedAfter.contains(id)) << id;
    }
}
