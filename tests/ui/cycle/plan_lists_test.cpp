// The plans screen and its two lists as a user meets them: what is read
// from the device and what is asked of the server, sorting, the cards.
#include "plans_fixture.h"

#include "core/KV.h"
#include "support/LookMatrix.h"
#include "support/ScreenCheck.h"
#include "ui/cycle/installment/detail/InstallmentDetailPage.h"
#include "ui/cycle/repeattask/detail/RepeatTaskDetailPage.h"
#include "ui/cycle/repeattask/submit/repeattask_submit_page.h"
#include "ui/installment/InstallmentSubmitPage.h"
#include "ui/widget/switches.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidgetAction>

namespace {

// The paths under which the fake server looks up its prepared replies and counts the requests it
// received.
const QString kRepeatList = QStringLiteral("/repeat_task/list");
const QString kInstallList = QStringLiteral("/installment/list");

class PlanListsTest : public PlansTest {
protected:
    // Writes straight to the table and sends no event, so a list already on screen shows the rows
    // only after a repeattask_refresh_loc event. A failed ASSERT here ends just this helper; the
    // test body runs on.
    static void storeTasks(const QList<RepeatTask>& tasks) { ASSERT_TRUE(RepeatTaskDao().saveAll(tasks)); }
    static void storePlans(const QList<Installment>& plans) { ASSERT_TRUE(InstallmentDao().saveAll(plans)); }
    // Keeps the order of the given list, which lets the tests compare sorting by ids alone. A task
    // without an id shows up as -1.
    static QList<qint64> taskIds(const QList<RepeatTask>& tasks) {
        QList<qint64> ids;
        for (const RepeatTask& t : tasks) ids << t.taskId.value_or(-1);
        return ids;
    }
    // Reads the table without a user filter, so rows of other users count too. The order by id
    // makes the result independent of the order in which the rows were saved.
    static QList<qint64> storedTaskIds() {
        return taskIds(RepeatTaskDao().listAll(std::nullopt, {}, {OrderByCol{QStringLiteral("id"), true}}).value());
    }
    // The text of each sort menu item, top to bottom, by its field.
    static QStringList menuFields(QMenu* menu) {
        // Entries that are no widget actions, or whose widget carries another name, are passed
        // over. Of "planSortItem_4" the part after the prefix, "4", is kept.
        QStringList out;
        for (QAction* a : menu->actions()) {
            auto* wa = qobject_cast<QWidgetAction*>(a);
            QWidget* w = wa ? wa->defaultWidget() : nullptr;
            if (w && w->objectName().startsWith(QStringLiteral("planSortItem_")))
                out << w->objectName().mid(QStringLiteral("planSortItem_").size());
        }
        return out;
    }
    // Chooses a sort field as a user would, through the menu. Deferred work is run before
    // returning, because callers check the stored sort and the new order right away.
    void tapSortItem(PlanListPageBase* list, int field) {
        list->openSortMenu();
        QMenu* menu = list->sortMenu();
        ASSERT_NE(menu, nullptr);
        auto* item = menu->findChild<QWidget*>(QStringLiteral("planSortItem_%1").arg(field));
        ASSERT_NE(item, nullptr);
        clickCentre(item);
        runDeferred();
    }
};

// The table and the stamp must be in place before the tabs open, since the list decides by itself
// whether to ask the server. Both conditions hold here: the user has tasks and the stamp is young
// enough.
TEST_F(PlanListsTest, FreshLocalTasksAreShownWithoutAskingTheServer) {
    storeTasks({task(1, 100), task(2, 200)});
    functions::recordExpire(RepeatTaskListPresenterImpl::kRefreshKey);
    // 7,000,000 ms are 1 h 56 min 40 s, counted from the stamp recorded just above.
    clock.advance(7'000'000);  // still under two hours
    RepeatTaskTabPage* tabs = openTabs(1);
    RepeatTaskListPage* list = tabs->repeatTaskList();
    ASSERT_NE(list, nullptr);
    settle(list);
    EXPECT_TRUE(server->requestsTo(kRepeatList).empty());
    EXPECT_EQ(taskIds(list->tasks()), (QList<qint64>{2, 1}));  // newest first
    EXPECT_EQ(list->findChildren<RepeatTaskItemWidget*>().size(), 2);
    // Opened on the recurring tab, the installment list is not built yet.
    EXPECT_EQ(tabs->installmentList(), nullptr);
    // The tab given to the constructor is the current one, without any click.
    EXPECT_EQ(tabs->currentTab(), 1);
}

TEST_F(PlanListsTest, EmptyTableAsksTheServerWhoseListReplacesTheUsersTasks) {
    // The table is not empty as such: its one row belongs to user B, so for the signed-in user A
    // there is nothing to show.
    storeTasks({task(9, 900, 1, 5, 0, QStringLiteral("B"))});
    // The older task comes first in this answer. A local newest-first sort would turn it into 4,
    // 3, so the order 3, 4 on screen shows that the answer was taken as it came.
    server->replyJson(kRepeatList, listAnswer(QList<RepeatTask>{task(3, 100), task(4, 400)}));
    RepeatTaskTabPage* tabs = openTabs(1);
    RepeatTaskListPage* list = tabs->repeatTaskList();
    settle(list);
    // A copy of the requests so far; the exact count rules out a second request during opening.
    const auto sent = server->requestsTo(kRepeatList);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field(QStringLiteral("uid")), QStringLiteral("A"));
    EXPECT_EQ(sent[0].field(QStringLiteral("page")), QStringLiteral("0"));
    // The sort travels as JSON text with the field and the direction joined by a comma. "0,0" is
    // what a user without a stored sort gets: creation time, newest first.
    EXPECT_EQ(sent[0].field(QStringLiteral("flts")), QStringLiteral("{\"sort\":\"0,0\"}"));
    // The server's order; A's tasks are exactly the answer, and B's task stays.
    EXPECT_EQ(taskIds(list->tasks()), (QList<qint64>{3, 4}));
    EXPECT_EQ(storedTaskIds(), (QList<qint64>{3, 4, 9}));
    // This test records no stamp itself, so a fresh one can only come from the refresh that has
    // just succeeded.
    EXPECT_FALSE(functions::isExpired(RepeatTaskListPresenterImpl::kRefreshKey, 1000));
    // Later refreshes always ask; a failure keeps the list and ends the busy state.
    server->replyJson(kRepeatList, Json{{"ec", 500}, {"em", "boom"}});
    // The reply prepared for this second request carries the error in its body as "ec" 500.
    auto* refresh = tabs->refreshButton();
    ASSERT_NE(refresh, nullptr);
    // The stamp is still fresh at this point and the table filled, which would keep an opening
    // list from asking. The button asks all the same.
    clickCentre(refresh);
    // Checked before the event loop runs again, so the busy state must begin within the click
    // itself.
    EXPECT_TRUE(refresh->isRefreshing());
    // Both conditions are needed: the second request is counted while its answer may still be on
    // the way, and only the end of the busy state shows that the failure was handled.
    waitFor([&] { return server->requestsTo(kRepeatList).size() == 2 && !refresh->isRefreshing(); });
    EXPECT_FALSE(refresh->isRefreshing());
    EXPECT_EQ(taskIds(list->tasks()), (QList<qint64>{3, 4}));
    EXPECT_EQ(storedTaskIds(), (QList<qint64>{3, 4, 9}));
}

TEST_F(PlanListsTest, StaleStampAsksTheServerAndTheFormsEventReadsTheTableFirst) {
    storeTasks({task(1, 100)});
    functions::recordExpire(RepeatTaskListPresenterImpl::kRefreshKey);
    // One millisecond more than two hours. Together with the 7,000,000 ms of the fresh case this
    // pins the limit from both sides.
    clock.advance(7'200'001);
    server->replyJson(kRepeatList, listAnswer(QList<RepeatTask>{task(1, 100), task(2, 200)}));
    RepeatTaskListPage* list = openTabs(1)->repeatTaskList();
    settle(list);
    // The count is asserted first, because the check after the event is meaningful only if the
    // opening made exactly one request.
    ASSERT_EQ(server->requestsTo(kRepeatList).size(), 1u);
    // A task saved in the form: the table again, no request while the stamp is fresh.
    storeTasks({task(5, 500)});
    // The event names no task; the list has to find the new row by reading the table again.
    EventBus::eventBus().sendEvent(QStringLiteral("repeattask_refresh_loc"));
    settle(list);
    EXPECT_EQ(server->requestsTo(kRepeatList).size(), 1u);
    // Created at 500, 200 and 100: rows read from the table are sorted locally, newest first. Task
    // 2 is among them because the server's answer had been stored.
    EXPECT_EQ(taskIds(list->tasks()), (QList<qint64>{5, 2, 1}));
}

TEST_F(PlanListsTest, SortingFlipsTheCurrentFieldKeepsTheDirectionOtherwiseAndIsStoredPerUser) {
    // The creation times 300, 100 and 200 follow neither the ids nor the order of saving, so a
    // list that was not sorted would be noticed.
    storeTasks({task(1, 300), task(2, 100), task(3, 200)});
    functions::recordExpire(RepeatTaskListPresenterImpl::kRefreshKey);
    RepeatTaskListPage* list = openTabs(1)->repeatTaskList();
    settle(list);
    // Three tasks: no sort button yet.
    EXPECT_FALSE(list->sortButton()->isVisible());
    storeTasks({task(4, 50)});
    EventBus::eventBus().sendEvent(QStringLiteral("repeattask_refresh_loc"));
    settle(list);
    // The fourth task brings the button: three are too few, four are enough.
    EXPECT_TRUE(list->sortButton()->isVisible());
    // Newest first, by creation times 300, 200, 100 and 50.
    EXPECT_EQ(taskIds(list->tasks()), (QList<qint64>{1, 3, 2, 4}));

    list->openSortMenu();
    EXPECT_EQ(menuFields(list->sortMenu()), (QStringList{"0", "1", "2", "3"}));
    // tapSortItem opens the menu itself, so this one is closed first.
    list->sortMenu()->close();
    tapSortItem(list, 0);
    // Field 0 was already the current one, so the tap turns the direction: "0,0" becomes "0,1".
    EXPECT_EQ(KV::getUserString(QStringLiteral("repeattask_sort")), QStringLiteral("0,1"));
    // The fallback comes back, so nothing is stored for a name that spells out the user. Code
    // using the user store passes the plain name.
    EXPECT_EQ(KV::getUserString(QStringLiteral("A_repeattask_sort"), QStringLiteral("<user key>")),
              QStringLiteral("<user key>"));
    // Oldest first now, by creation times 50, 100, 200 and 300.
    EXPECT_EQ(taskIds(list->tasks()), (QList<qint64>{4, 2, 3, 1}));
    tapSortItem(list, 2);  // another field keeps ascending
    EXPECT_EQ(KV::getUserString(QStringLiteral("repeattask_sort")), QStringLiteral("2,1"));
    // By creation time the order would still be 4, 2, 3, 1, so the list was really sorted again by
    // the new field.
    EXPECT_EQ(taskIds(list->tasks()), (QList<qint64>{1, 2, 3, 4}));
    // Neither the event nor a change of sort leads to a request; with a fresh stamp the stored
    // rows are sorted on the device.
    EXPECT_TRUE(server->requestsTo(kRepeatList).empty());

    // A new screen starts from the stored sort.
    RepeatTaskListPage* again = openTabs(1)->repeatTaskList();
    settle(again);
    EXPECT_EQ(again->presenter()->currentSort().getValue(), QStringLiteral("2,1"));
    EXPECT_EQ(taskIds(again->tasks()), (QList<qint64>{1, 2, 3, 4}));
}

TEST_F(PlanListsTest, TaskCardTexts) {
    struct Case {
        double money, fee;
        qint64 status;
        QString amount, bracket;
        // No value means that the card has no such line at all, which is not the same as an empty
        // text.
        std::optional<QString> line;
    };
    // The sign of the fee picks the word in the bracket, and a fee of zero drops the bracket. 0.1
    // + 0.2 must read 0.30 despite binary fractions. A running daily task is next due on 15
    // December, the day after the fixture's clock; a paused one has no line, and both negative
    // states say that it will not run again.
    const Case cases[] = {
        {100, 12.5, 1, "112.50", "(手续费12.50)", QStringLiteral("2026-12-15(周二)将再次执行")},
        {100, -5, 0, "105.00", "(优惠5.00)", std::nullopt},
        {0.1, 0.2, -1, "0.30", "(手续费0.20)", QStringLiteral("不再执行")},
        {100, 0, -3, "100.00", "", QStringLiteral("不再执行")},
    };
    for (const Case& c : cases) {
        // Names the failing case by its amount, as the expectations below are shared by all of
        // them.
        SCOPED_TRACE(c.amount.toStdString());
        const RepeatTask t = task(1, 100, c.status, c.money, c.fee);
        const auto [amount, bracket] = RepeatTaskItemWidget::amountTexts(t);
        EXPECT_EQ(amount, c.amount);
        EXPECT_EQ(bracket, c.bracket);
        EXPECT_EQ(RepeatTaskItemWidget::statusLine(t), c.line);
    }
    // Status 0 is the paused state, so the real card must show the badge and leave out the line
    // for the next run.
    storeTasks({task(1, 100, 0, 100, 12.5)});
    functions::recordExpire(RepeatTaskListPresenterImpl::kRefreshKey);
    RepeatTaskListPage* list = openTabs(1)->repeatTaskList();
    settle(list);
    auto* card = list->findChild<RepeatTaskItemWidget*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("repeatTaskMoney"))->text(), QStringLiteral("112.50"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("repeatTaskFee"))->text(), QStringLiteral("(手续费12.50)"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("repeatTaskTitle"))->text(), QStringLiteral("支出"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("statusBadge"))->text().trimmed(), QStringLiteral("已暂停"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("repeatTaskNext")), nullptr);

    // The menu button opens the task's bills, the rest of the card the form.
    QPointer<RepeatTaskItemWidget> shownCard = card;
    // The click goes to the button inside the card, so the card must not take it as a click on
    // itself and open the form.
    clickCentre(card->findChild<QWidget*>(QStringLiteral("repeatTaskBills")));
    waitUntil([this] { return currentPageAs<RepeatTaskDetailPage>() != nullptr; });
    QPointer<RepeatTaskDetailPage> detail = currentPageAs<RepeatTaskDetailPage>();
    ASSERT_NE(detail, nullptr);
    // task() gives each task the pack 700 + id, so 701 shows that the page belongs to the clicked
    // card.
    EXPECT_EQ(detail->task().packId, 701);
    // The bills page loads on its own after opening; it is left only when that has ended.
    settlePackBills(detail);
    window->navigator()->pop();
    // A popped page is deleted later, from the event loop, so the test waits for the pointer to
    // clear.
    EXPECT_TRUE(waitUntil([&] { return detail.isNull(); }));
    // The second click needs the same card, so it must have survived the visit to the other page.
    ASSERT_NE(shownCard, nullptr);
    // A point near the top edge at half width, chosen to hit the card and not its bills button.
    QTest::mouseClick(shownCard, Qt::LeftButton, {}, QPoint(shownCard->width() / 2, 20));
    waitUntil([this] { return currentPageAs<RepeatTaskSubmitPage>() != nullptr; });
    EXPECT_NE(currentPageAs<RepeatTaskSubmitPage>(), nullptr);
}

TEST_F(PlanListsTest, InstallmentListSortsByFiveFieldsAndShowsPlanCards) {
    // By creation time the order on screen is 4, 3, 2, 1: first the plan with status 0 and 0 of 6
    // periods, then the finished one, then two running ones. The expected lists below follow that
    // order.
    storePlans({plan(1), plan(2), plan(3, 12, 12, -1), plan(4, 0, 6, 0)});
    functions::recordExpire(InstallmentListPresenterImpl::kRefreshKey);
    RepeatTaskTabPage* tabs = openTabs(0);
    InstallmentListPage* list = tabs->installmentList();
    ASSERT_NE(list, nullptr);
    settle(list);
    EXPECT_TRUE(server->requestsTo(kInstallList).empty());
    ASSERT_EQ(list->plans().size(), 4);
    EXPECT_TRUE(list->sortButton()->isVisible());
    list->openSortMenu();
    // The menu does not follow the numbers: field 4 stands second. The number, not the position,
    // is what gets stored.
    EXPECT_EQ(menuFields(list->sortMenu()), (QStringList{"0", "4", "1", "2", "3"}));
    list->sortMenu()->close();

    QStringList badges, next, periods, owed;
    // Goes through the cards in the order they were added to their parent, which the expectations
    // take as top to bottom.
    for (auto* card : list->findChildren<InstallmentItemWidget*>()) {
        badges << card->findChild<QLabel*>(QStringLiteral("statusBadge"))->text().trimmed();
        auto* line = card->findChild<QLabel*>(QStringLiteral("installmentNext"));
        // A card without the line adds an empty text, so that the four lists keep matching
        // positions.
        next << (line ? line->text() : QString());
        periods << card->findChild<QLabel*>(QStringLiteral("installmentPeriods"))->text();
        owed << card->findChild<QLabel*>(QStringLiteral("installmentAmount2"))->text();
    }
    EXPECT_EQ(badges, (QStringList{"--", "已完成", "进行中", "进行中"}));
    // The plans begin on 5 September and the clock stands at 14 December, so the fifth of December
    // has passed and 5 January is next.
    EXPECT_EQ(next, (QStringList{"", "", "下次执行日期 2027-01-05", "下次执行日期 2027-01-05"}));
    EXPECT_EQ(periods, (QStringList{"0/6", "12/12", "3/12", "3/12"}));
    // The sum of what is still owed, not of the totals: 900 + 0.2.
    EXPECT_EQ(owed.first(), QStringLiteral("900.20"));
    tapSortItem(list, 4);
    // A field other than the current one keeps the direction, here the initial 0.
    EXPECT_EQ(KV::getUserString(QStringLiteral("installment_sort")), QStringLiteral("4,0"));

    // The add button opens the installment form; a card its detail.
    QPointer<InstallmentListPage> shownList = list;
    clickCentre(list->addButton());
    waitUntil([this] { return currentPageAs<InstallmentSubmitPage>() != nullptr; });
    QPointer<InstallmentSubmitPage> form = currentPageAs<InstallmentSubmitPage>();
    EXPECT_NE(form, nullptr);
    window->navigator()->pop();
    EXPECT_TRUE(waitUntil([&] { return form.isNull(); }));
    ASSERT_NE(shownList, nullptr);
    // findChild returns one card, the first it meets; any card would do, since only the kind of
    // page is checked.
    clickCentre(shownList->findChild<InstallmentItemWidget*>());
    waitUntil([this] { return currentPageAs<InstallmentDetailPage>() != nullptr; });
    QPointer<InstallmentDetailPage> detail = currentPageAs<InstallmentDetailPage>();
    EXPECT_NE(detail, nullptr);
    // EXPECT_NE does not stop the test, so the pointer is checked again before it is used.
    if (detail) settlePackBills(detail);
}

TEST_F(PlanListsTest, RefreshBeforeTheListIsReadyIsDroppedAndEndsTheBusyState) {
    server->replyJson(kInstallList, listAnswer(QList<Installment>{plan(1)}));
    RepeatTaskTabPage* tabs = openTabs(0);
    // Makes sure of the premise: openTabs returns before the list has begun to read. If the list
    // were ready, the click below would start a real refresh.
    ASSERT_FALSE(tabs->installmentList()->isReady());
    clickCentre(tabs->refreshButton());
    EXPECT_FALSE(tabs->refreshButton()->isRefreshing());
    EXPECT_TRUE(server->requestsTo(kInstallList).empty());
    settle(tabs->installmentList());
    // One request, made by the opening itself. The early click was not saved up, or there would be
    // two.
    EXPECT_EQ(server->requestsTo(kInstallList).size(), 1u);
    EXPECT_EQ(tabs->installmentList()->plans().size(), 1);
}

TEST_F(PlanListsTest, TabsBuildEachListOnceAndTheHelpOpensTheBrowser) {
    // Both lists are empty on the device and will ask, so each path needs its answer before the
    // tabs open.
    server->replyJson(kInstallList, listAnswer(QList<Installment>{}));
    server->replyJson(kRepeatList, listAnswer(QList<RepeatTask>{}));
    RepeatTaskTabPage* tabs = openTabs(0);
    InstallmentListPage* installments = tabs->installmentList();
    settle(installments);
    // No plans: the tips alone, the add button but no sort button.
    EXPECT_TRUE(installments->findChildren<InstallmentItemWidget*>().isEmpty());
    EXPECT_TRUE(installments->findChild<QWidget*>(QStringLiteral("planListTips"))->isVisible());
    EXPECT_FALSE(installments->sortButton()->isVisible());
    const auto sent = server->requestsTo(kInstallList);
    ASSERT_EQ(sent.size(), 1u);
    // Unlike the recurring tasks, which ask for page 0, the installment list is requested without
    // a page.
    EXPECT_FALSE(sent[0].hasField(QStringLiteral("page")));
    EXPECT_EQ(sent[0].field(QStringLiteral("flts")), QStringLiteral("{\"sort\":\"0,0\"}"));

    auto* segments = tabs->findChild<SwitchButton*>(QStringLiteral("planTabSegments"));
    ASSERT_NE(segments, nullptr);
    // The switch is a single widget, so the click is aimed at the rectangle it reports for the
    // segment.
    QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(1).center());
    waitUntil([&] { return tabs->currentTab() == 1; });
    EXPECT_EQ(tabs->currentTab(), 1);
    RepeatTaskListPage* tasks = tabs->repeatTaskList();
    ASSERT_NE(tasks, nullptr);
    // Lets the newly built list finish its own request before the tab is left again.
    settle(tasks);
    QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(0).center());
    waitUntil([&] { return tabs->currentTab() == 0; });
    EXPECT_EQ(tabs->installmentList(), installments);  // kept, not rebuilt

    clickCentre(tabs->findChild<QWidget*>(QStringLiteral("planTabHelp")));
    // The fake launcher collects the addresses instead of opening them, so the count tells when a
    // click has arrived.
    waitUntil([this] { return urlLauncher->launched.size() == 1; });
    QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(1).center());
    waitUntil([&] { return tabs->currentTab() == 1; });
    clickCentre(tabs->findChild<QWidget*>(QStringLiteral("planTabHelp")));
    waitUntil([this] { return urlLauncher->launched.size() == 2; });
    // Asserted, because the comparison below reads both entries.
    ASSERT_EQ(urlLauncher->launched.size(), 2u);
    EXPECT_NE(urlLauncher->launched[0], urlLauncher->launched[1]);
}

}  // namespace

namespace {

// The add (and sort) buttons stand in a band of their own under the list:
// no card passes under them, wherever the list is scrolled, in every look.
TEST_F(PlanListsTest, NoCardIsEverUnderTheFloatingButtons) {
    QList<RepeatTask> many;
    // Twelve tasks make a list long enough to scroll and, being more than three, also bring the
    // sort button.
    for (int i = 1; i <= 12; ++i) many << task(i, 100 * i);
    storeTasks(many);
    functions::recordExpire(RepeatTaskListPresenterImpl::kRefreshKey);
    RepeatTaskTabPage* tabs = openTabs(1);
    RepeatTaskListPage* list = tabs->repeatTaskList();
    ASSERT_NE(list, nullptr);
    settle(list);
    for (const look_matrix::Look& look : look_matrix::all()) {
        SCOPED_TRACE(look.name().toStdString());
        // Holds the look for one turn of the loop; its destructor ends it before the next look
        // begins.
        look_matrix::Scope scope(look);
        window->resize(look.size);
        // Looked up for every look, so that no pointer is carried over from one look to the next.
        auto* scroll = list->findChild<QScrollArea*>(QStringLiteral("planListScroll"));
        ASSERT_NE(scroll, nullptr);
        QList<QWidget*> buttons;
        for (const char* name : {"planAddButton", "planSortButton"})
            if (auto* b = list->findChild<QWidget*>(QString::fromLatin1(name)); b && b->isVisible()) buttons << b;
        // Without a visible button the loops below would check nothing and still pass.
        ASSERT_FALSE(buttons.isEmpty());
        QScrollBar* bar = scroll->verticalScrollBar();
        // Top, middle and bottom. The maximum is read after the resize, as it depends on the size
        // of the window; if everything fits it is 0 and the three positions are the same.
        for (const int at : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(at);
            // The viewport clips the cards, so if it does not touch a button, no card can, and the
            // cards need not be compared one by one. Both rectangles are in window coordinates.
            for (QWidget* b : buttons)
                EXPECT_FALSE(screen_check::inWindow(scroll->viewport()).intersects(screen_check::inWindow(b)))
                    << b->objectName().toStdString() << " scrolled to " << at;
        }
        // Keeps a picture of each look, named after it, taken while the list is scrolled to the
        // bottom.
        EXPECT_TRUE(screen_check::keep(window->window()->grab().toImage(), QStringLiteral("looks"),
                                       QStringLiteral("plans_") + look.name()));
    }
}

}  // namespace
