// The bill screens of a recurring task and of an installment plan: where
// their bills come from, what a server page may overwrite, the header and
// the deletion of a plan.
#include "plans_fixture.h"

#include "bean/BillGroup.h"
#include "ui/common/BillListView.h"
#include "ui/cycle/installment/detail/InstallmentDetailPage.h"
#include "ui/cycle/repeattask/detail/RepeatTaskDetailPage.h"
#include "ui/installment/InstallmentPlanBillsSheet.h"
#include "ui/widget/badges.h"

namespace {

// Opens the bill screens of tasks and plans with prepared bills in the table and prepared pages on
// the server, then checks what is shown, stored and sent. The refresh stamp of a pack decides the
// path: with a fresh stamp and stored bills the screen reads only the table, otherwise it also
// asks the server and merges the page into the table. Later bill events make an open screen read
// the table again. The deletion tests go through two dialogs and check the request, the stored
// plan and the events sent.
const QString kListByPack = QStringLiteral("/bill/listbypack");
const QString kInstallDelete = QStringLiteral("/installment/delete");

class PlanBillsTest : public PlansTest {
protected:
    // Returns the page under its own type once its bills have settled, so tests can read the list
    // straight away.
    template <typename P>
    P* openPage(P* page) {
        gotoPage(window->home(), page);
        settlePackBills(page);
        return page;
    }
    static QList<qint64> shownIds(const PackBillsPageBase* page) {
        QList<qint64> ids;
        for (const Bill& b : page->bills().bills) ids << b.id;
        return ids;
    }
    // The pointer leads into the page's own list, so use it before the page reads its bills again.
    // It is null when the bill is not shown.
    static const Bill* shown(const PackBillsPageBase* page, qint64 id) {
        for (const Bill& b : page->bills().bills)
            if (b.id == id) return &b;
        return nullptr;
    }
    static Json billsAnswer(const QList<Bill>& bills) {
        Json list = Json::array();
        for (const Bill& b : bills) list.push_back(b.toJson());
        return Json{{"ec", 200}, {"data", Json{{"list", list}}}};
    }
};

TEST_F(PlanBillsTest, TaskWithoutLocalBillsAsksForPageZeroAndStoresIt) {
    server->replyJson(kListByPack, billsAnswer({packBill(11, 701, 30), packBill(12, 701, 20)}));
    auto* page = openPage(new RepeatTaskDetailPage(task(1, 100)));
    const auto sent = server->requestsTo(kListByPack);
    ASSERT_EQ(sent.size(), 1u);
    // For bills, did carries the pack id 701 and not the task's own id 1.
    EXPECT_EQ(sent[0].field(QStringLiteral("did")), QStringLiteral("701"));
    EXPECT_EQ(sent[0].field(QStringLiteral("t")), QStringLiteral("repeattask"));
    EXPECT_EQ(sent[0].field(QStringLiteral("page")), QStringLiteral("0"));
    EXPECT_EQ(sent[0].field(QStringLiteral("uid")), QStringLiteral("A"));
    EXPECT_EQ(shownIds(page), (QList<qint64>{12, 11}));  // newest first
    ASSERT_EQ(page->bills().groups.size(), 1u);
    EXPECT_EQ(page->bills().groups[0].getTitle(), QStringLiteral("账单记录(2条)"));
    EXPECT_FALSE(page->emptyHint()->isVisible());
    // Rows carry their full date.
    EXPECT_EQ(page->billRows()->rowDelegate()->shownTexts(page->bills().bills[0]).date, QStringLiteral("2026-12-23"));
    EXPECT_EQ(BillDao().listByPackId(QStringLiteral("A"), 701).size(), 2);
    // The download leaves a stamp under a key of its own for this pack; the second opening below
    // relies on it.
    EXPECT_FALSE(functions::isExpired(QStringLiteral("installment_bills_ref_time_701"), 1000));

    // Opened again within 12 hours with the stored bills: no request.
    window->navigator()->pop();
    // In milliseconds this is 11 hours, 56 minutes and 40 seconds, just short of the 12 hours
    // (43,200,000) after which the stamp is stale.
    clock.advance(43'000'000);
    auto* again = openPage(new RepeatTaskDetailPage(task(1, 100)));
    EXPECT_EQ(server->requestsTo(kListByPack).size(), 1u);
    EXPECT_EQ(shownIds(again), (QList<qint64>{12, 11}));
}

TEST_F(PlanBillsTest, EmptyAnswerShowsOnlyTheEmptyHint) {
    server->replyJson(kListByPack, billsAnswer({}));
    auto* page = openPage(new RepeatTaskDetailPage(task(2, 100)));
    EXPECT_EQ(server->requestsTo(kListByPack).size(), 1u);
    // With no bills there is no group either, so no title counting zero bills appears.
    EXPECT_TRUE(page->bills().groups.empty());
    EXPECT_EQ(page->billRows()->model()->rowCount(), 0);
    EXPECT_TRUE(page->emptyHint()->isVisible());
}

TEST_F(PlanBillsTest, PagesNeverOverwriteUnsentChangesNorReviveBillsDeletedHere) {
    // One bill for each case: 21 has a change not sent yet, 22 has none, 23 was deleted here. The
    // server's page brings another amount for all three, so a wrong overwrite shows, and adds 24,
    // which is not stored yet.
    ASSERT_TRUE(BillDao().saveAll({packBill(21, 801, 50, Bill::STATUS_CHANGED), packBill(22, 801, 60),
                                   packBill(23, 801, 70, Bill::STATUS_DELETED)}));
    // Stale stamp: the local list shows first, then the server's page.
    server->replyJson(kListByPack, billsAnswer({packBill(21, 801, 99), packBill(22, 801, 61), packBill(23, 801, 71),
                                                packBill(24, 801, 80)}));
    auto* page = openPage(new InstallmentDetailPage(plan(1)));
    const auto sent = server->requestsTo(kListByPack);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field(QStringLiteral("t")), QStringLiteral("installment"));
    EXPECT_EQ(sent[0].field(QStringLiteral("did")), QStringLiteral("801"));

    // Bill 23 stays hidden although the server still lists it. Bill 21 keeps its 50 against the
    // server's 99, and 22 takes over 61 for its 60.
    EXPECT_EQ(shownIds(page), (QList<qint64>{24, 22, 21}));
    EXPECT_EQ(shown(page, 21)->money, 50);
    EXPECT_EQ(shown(page, 22)->money, 61);
    const auto changed = BillDao().findById(Json(21));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->money, 50);
    EXPECT_EQ(changed->status, Bill::STATUS_CHANGED);
    // The deleted bill is still in the table with its mark, which is what keeps the server's copy
    // from bringing it back.
    const auto deleted = BillDao().findById(Json(23));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->status, Bill::STATUS_DELETED);
    EXPECT_EQ(page->bills().groups[0].getTitle(), QStringLiteral("入账记录(3条)"));
}

TEST_F(PlanBillsTest, BillEventsRereadOnlyTheStoredBills) {
    ASSERT_TRUE(BillDao().saveAll({packBill(31, 701, 10)}));
    // The fresh stamp together with the stored bill keeps the opening from asking the server, so
    // every change below comes from the table.
    functions::recordExpire(PackBillsPresenter::refreshKey(701));
    auto* page = openPage(new RepeatTaskDetailPage(task(1, 100)));
    EXPECT_TRUE(server->requestsTo(kListByPack).empty());
    EXPECT_EQ(shownIds(page), (QList<qint64>{31}));

    // Stored without an event, so the screen cannot know of it yet. If the event of the other pack
    // caused a read, 32 would show up too early.
    ASSERT_TRUE(BillDao().saveAll({packBill(32, 701, 20)}));
    // A bill of another pack changes nothing on this screen.
    EventBus::eventBus().sendEvent(QStringLiteral("bill.edit"), packBill(99, 555, 1));
    pumpEvents(10);  // a short look for a change
    EXPECT_EQ(shownIds(page), (QList<qint64>{31}));
    // The event carries bill 31, yet 32 appears: the screen reads the table again rather than
    // taking over the bill in the event.
    EventBus::eventBus().sendEvent(QStringLiteral("bill.edit"), packBill(31, 701, 10));
    waitFor([&] { return shownIds(page) == QList<qint64>{32, 31}; });
    EXPECT_EQ(shownIds(page), (QList<qint64>{32, 31}));
    // Deleted here (status 0): gone at the next local read.
    ASSERT_TRUE(BillDao().saveAll({packBill(31, 701, 10, Bill::STATUS_DELETED)}));
    EventBus::eventBus().sendEvent(QStringLiteral("bill.delete"), packBill(31, 701, 10));
    waitFor([&] { return shownIds(page) == QList<qint64>{32}; });
    EXPECT_EQ(shownIds(page), (QList<qint64>{32}));
    ASSERT_TRUE(BillDao().saveAll({packBill(33, 701, 30)}));
    // This event names no bill and so no pack; the screen reads its bills again all the same.
    EventBus::eventBus().sendEvent(QStringLiteral("bill.on_sync_success"));
    waitFor([&] { return shownIds(page) == QList<qint64>{33, 32}; });
    EXPECT_EQ(shownIds(page), (QList<qint64>{33, 32}));
    EXPECT_TRUE(server->requestsTo(kListByPack).empty());

    // The refresh button always asks the server.
    server->replyJson(kListByPack, billsAnswer({packBill(33, 701, 30)}));
    clickCentre(page->refreshButton());
    // Both conditions are needed: before the request goes out the button may not be refreshing
    // yet, and the wait would end too soon.
    waitFor([&] { return !server->requestsTo(kListByPack).empty() && !page->refreshButton()->isRefreshing(); });
    EXPECT_EQ(server->requestsTo(kListByPack).size(), 1u);
    // Bill 32 was stored here but is not on the server's page, so it is gone after the refresh.
    EXPECT_EQ(shownIds(page), (QList<qint64>{33}));
}

TEST_F(PlanBillsTest, InstallmentHeaderPlanRowAndGrid) {
    // The last argument picks the text: -1 is finished and -3 is broken data. Otherwise the
    // periods are counted, 12 - 3 = 9 left.
    EXPECT_EQ(InstallmentDetailPage::planStatusText(plan(1, 3, 12)), QStringLiteral("分期已经完成 3 期，剩余 9 期"));
    EXPECT_EQ(InstallmentDetailPage::planStatusText(plan(1, 12, 12, -1)), QStringLiteral("恭喜，你的分期账单已经完成！"));
    EXPECT_EQ(InstallmentDetailPage::planStatusText(plan(1, 2, 12, -3)), QStringLiteral("分期数据错误，无法执行"));
    // Two triples, each an amount, its fee and their sum: 1200 + 0.1 = 1200.1 and 900 + 0.2 =
    // 900.2.
    EXPECT_EQ(InstallmentHeaderGrid::amounts(plan(1)), (std::array<double, 6>{1200, 0.1, 1200.1, 900, 0.2, 900.2}));
    Installment tiny = plan(2);
    tiny.totalMoney = 0.1;
    tiny.totalFee = 0.2;
    // Compared exactly on purpose: plain double addition of 0.1 and 0.2 gives 0.30000000000000004,
    // so the sum must be made to decimal precision.
    EXPECT_EQ(InstallmentHeaderGrid::amounts(tiny)[2], 0.3);

    // The switch lies between 320 and 321 pixels, so both sides of it are tried, and then a wide
    // window.
    for (const auto& [width, columns] : {std::pair{320, 2}, std::pair{321, 3}, std::pair{1200, 3}}) {
        SCOPED_TRACE(width);
        // Each width gets a new window, and the last one, 1200 wide, stays open for the press on
        // the plan row after the loop.
        window = std::make_unique<KitWindow>(QSize(width, 800));
        server->replyJson(kListByPack, billsAnswer({}));
        auto* page = openPage(new InstallmentDetailPage(plan(1)));
        auto* grid = page->findChild<InstallmentHeaderGrid*>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->columnCount(), columns);
        auto cells = grid->findChildren<HeaderMoneyItemWidget*>();
        ASSERT_EQ(cells.size(), 6);
        // Cell 3 starts the second line with two columns, stays on the first with three.
        EXPECT_EQ(cells[2]->mapTo(grid, QPoint(0, 0)).y() > cells[0]->mapTo(grid, QPoint(0, 0)).y(), columns == 2);
        // No bills: the header and the plan row alone.
        EXPECT_EQ(page->billRows()->model()->rowCount(), 0);
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("installmentPlanCount"))->text(), QStringLiteral("3/12"));
    }
    // The plan row shows the plan's bill schedule.
    click(QStringLiteral("installmentPlanRow"));
    waitFor([this] { return routes() == 1; });
    ASSERT_EQ(routes(), 1);
    EXPECT_NE(window->overlay()->topRoute()->findChild<InstallmentPlanBillsSheet*>(), nullptr);
}

TEST_F(PlanBillsTest, DeletingAPlanNeedsTheTypedCodeAndKeepsItsBills) {
    ASSERT_TRUE(InstallmentDao().saveAll({plan(1)}));
    ASSERT_TRUE(BillDao().saveAll({packBill(41, 801, 10)}));
    functions::recordExpire(PackBillsPresenter::refreshKey(801));
    server->replyJson(kInstallDelete, ok());
    auto* page = openPage(new InstallmentDetailPage(plan(1)));
    // Turns null when the page is destroyed, which is how the test learns that the screen has
    // closed.
    QPointer<InstallmentDetailPage> guard(page);

    click(QStringLiteral("installmentDelete"));
    ASSERT_NE(find<QLabel>(QStringLiteral("dialogMessage")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("确定要删除此分期吗？此分期下已经记录的账单将会继续保留"));
    click(QStringLiteral("dialogConfirm"));
    // The first confirmation only leads to a second dialog, which opens deferred and asks for a
    // code.
    runDeferred();
    ASSERT_NE(find<QLabel>(QStringLiteral("dialogMessage")), nullptr);
    const QString message = find<QLabel>(QStringLiteral("dialogMessage"))->text();
    // The code is the last four characters of the message, so it has to be read from there each
    // time.
    const QString code = message.right(4);
    // The wrong code must really differ: if 1000 happens to be the right one, 1001 is typed
    // instead.
    const QString wrong = code == QStringLiteral("1000") ? QStringLiteral("1001") : QStringLiteral("1000");
    type(QStringLiteral("dialogField"), wrong);
    click(QStringLiteral("dialogConfirm"));
    // A wrong code sends nothing and leaves the dialog open, so the right one can be typed into
    // the same field.
    EXPECT_TRUE(server->requestsTo(kInstallDelete).empty());
    type(QStringLiteral("dialogField"), code);
    click(QStringLiteral("dialogConfirm"));
    waitFor([&] { return guard.isNull(); });

    const auto sent = server->requestsTo(kInstallDelete);
    ASSERT_EQ(sent.size(), 1u);
    // Here did is the plan's own id, 1, unlike in the bill requests, where it is the pack id 801.
    EXPECT_EQ(sent[0].field(QStringLiteral("did")), QStringLiteral("1"));
    EXPECT_FALSE(InstallmentDao().findById(Json(1)));
    EXPECT_EQ(BillDao().listByPackId(QStringLiteral("A"), 801).size(), 1);
    EXPECT_EQ(planEvents, QStringList{QStringLiteral("install_refresh_loc")});
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(routes(), 0);
}

TEST_F(PlanBillsTest, CancelledOrFailedDeletionKeepsThePlan) {
    ASSERT_TRUE(InstallmentDao().saveAll({plan(1)}));
    server->replyJson(kListByPack, billsAnswer({}));
    auto* page = openPage(new InstallmentDetailPage(plan(1)));
    QPointer<InstallmentDetailPage> guard(page);
    click(QStringLiteral("installmentDelete"));
    click(QStringLiteral("dialogCancel"));
    // Qt holds back deferred deletions while only pending events are processed, so they are asked
    // for by name before the page is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());  // cancelling leaves the screen as well

    server->replyJson(kInstallDelete, Json{{"ec", 500}, {"em", "no"}});
    page = openPage(new InstallmentDetailPage(plan(1)));
    // The first page is gone, so the guard must follow the new one.
    guard = page;
    click(QStringLiteral("installmentDelete"));
    click(QStringLiteral("dialogConfirm"));
    runDeferred();
    ASSERT_NE(find<QLabel>(QStringLiteral("dialogMessage")), nullptr);
    type(QStringLiteral("dialogField"), find<QLabel>(QStringLiteral("dialogMessage"))->text().right(4));
    click(QStringLiteral("dialogConfirm"));
    // The refusal is told once the answer was read.
    waitFor([&] { return toasts.texts().contains(QStringLiteral("no")) && routes() == 0; });
    // One request in all: the cancelled attempt before sent none.
    EXPECT_EQ(server->requestsTo(kInstallDelete).size(), 1u);
    EXPECT_FALSE(guard.isNull());
    EXPECT_EQ(routes(), 0);
    EXPECT_TRUE(InstallmentDao().findById(Json(1)));
    // Neither the cancelled nor the refused deletion may announce a change, since the plan is
    // still stored.
    EXPECT_TRUE(planEvents.isEmpty());
}

}  // namespace
