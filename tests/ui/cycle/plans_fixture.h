/*
 * Supplies tests of the plan screens with sample tasks, plans and bills, with server answers built
 * from them, and with waits for work that ends later. A test first fills the tables and the
 * replies, then opens the tabs, then settles the list, because a list starts loading by itself
 * soon after it is shown. The settle helpers watch a page through a QPointer, as it may be deleted
 * while the event loop runs. Listeners added in SetUp write into the fixture and are therefore
 * removed in TearDown.
 */
#pragma once

#include "repeattask_fixture.h"

#include "bean/Bill.h"
#include "bean/Installment.h"
#include "bean/RepeatTask.h"
#include "core/Clock.h"
#include "database/BillDao.h"
#include "database/InstallmentDao.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/cycle/RepeatTaskTabPage.h"
#include "ui/cycle/pack_bills_kit.h"
#include "ui/cycle/installment/list/InstallmentListPage.h"
#include "ui/cycle/repeattask/list/RepeatTaskListPage.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/VLRefreshIndicator.h"

#include <QDate>
#include <QTimeZone>

// The plan screens against the fake server: signed in as "A", the clock
// on 14 December 2026 20:00 Shanghai time, and the plan events recorded.
class PlansTest : public RepeatTaskUiTest {
protected:
    void SetUp() override {
        RepeatTaskUiTest::SetUp();
        for (const char* name : {"install_refresh_loc", "repeattask_refresh_loc"}) {
            const QString n = QString::fromLatin1(name);
            // The handler holds a plain pointer to the fixture and its own copy of the name, so it
            // must not outlive the test.
            auto h = EventBus::makeHandler([this, n](const EventPayload&) { planEvents << n; });
            EventBus::eventBus().addListener(n, h);
            // Removing a listener takes the same name and handler again, so both are kept.
            _planHandlers.emplace_back(n, h);
        }
    }
    void TearDown() override {
        // Comes before the base class is torn down, so that events sent during that are no longer
        // recorded.
        for (const auto& [name, h] : _planHandlers) EventBus::eventBus().removeListener(name, h);
        RepeatTaskUiTest::TearDown();
    }

    // The defaults give a running daily task of user A without a fee. Ids carry through to other
    // fields: task 3 has count 3 and pack 703.
    static RepeatTask task(qint64 id, qint64 created, qint64 status = 1, double money = 100, double fee = 0,
                           const QString& user = QStringLiteral("A")) {
        RepeatTaskData d;
        d.start = QStringLiteral("2026-12-01");
        d.repeat.type = QStringLiteral("day");
        d.money = money;
        d.fee = fee;
        d.remark = QStringLiteral("房租");
        RepeatTask t;
        t.taskId = id;
        t.userId = user;
        t.createInSec = created;
        t.type = 0;
        t.count = id;
        t.status = status;
        t.packId = 700 + id;
        t.data = d;
        return t;
    }
    // The creation time grows with the id, so newest first means highest id first. What is owed
    // (900 and 0.2) differs from the totals (1200 and 0.1), so a test can tell which of them is
    // shown.
    static Installment plan(qint64 id, qint64 count = 3, qint64 total = 12, qint64 status = 1) {
        Installment p = Installment::newInstance();
        p.dataId = id;
        p.name = QStringLiteral("手机");
        p.userid = QStringLiteral("A");
        p.startInSec = QDateTime(QDate(2026, 9, 5), QTime(10, 0), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch();
        p.createInSec = 1000 + id;
        p.count = count;
        p.totalCount = total;
        p.totalMoney = 1200;
        p.totalFee = 0.1;
        p.money = 900;
        p.fee = 0.2;
        p.status = status;
        p.packId = 800 + id;
        return p;
    }
    static Bill packBill(qint64 id, qint64 pack, double money, qint64 status = Bill::STATUS_SYNCED) {
        Bill b;
        b.id = id;
        b.type = 0;
        b.money = money;
        b.userid = QStringLiteral("A");
        b.bookId = 7;
        b.packId = pack;
        // One day apart per id: a higher id is a later bill.
        b.time = 1797000000 + id * 86400;
        b.status = status;
        return b;
    }
    // Wraps the items the way the server answers a list; each type needs a toJson(). Without items
    // "list" is an empty array, not null.
    template <typename R>
    static Json listAnswer(const QList<R>& items) {
        Json list = Json::array();
        for (const R& r : items) list.push_back(r.toJson());
        return Json{{"ec", 200}, {"data", Json{{"list", list}}}};
    }

    // For waits whose timeout should count as a failure; the test still runs on afterwards.
    static void waitFor(const std::function<bool()>& done) { EXPECT_TRUE(waitUntil(done)); }
    // Opens the plans screen on the tab. Its lists start reading 250 ms
    // after they show: callers settle them.
    RepeatTaskTabPage* openTabs(int tab) {
        auto* page = new RepeatTaskTabPage(tab);
        gotoPage(window->home(), page);
        return page;
    }
    // Waits until the list's opening refresh (or the one under way) has run
    // to its end.
    static void settle(PlanListPageBase* list) {
        ASSERT_NE(list, nullptr);
        QPointer<PlanListPageBase> guard(list);
        EXPECT_TRUE(waitUntil([guard] {
            // isReady() is needed as well: before the list starts to read, nothing is refreshing,
            // and the wait would end too early. A deleted list ends it at once.
            return !guard || (guard->isReady() && !guard->refreshIndicator()->isRefreshing());
        })) << "the list is still loading";
        // Runs what the finished refresh has put off, so that the cards can be checked right
        // after.
        runDeferred();
    }

    // Waits until a plan's bills page has its first list: the stored bills
    // and, when it asked, the server's page.
    static void settlePackBills(PackBillsPageBase* page) {
        ASSERT_NE(page, nullptr);
        QPointer<PackBillsPageBase> guard(page);
        EXPECT_TRUE(waitUntil([guard] {
            // The same double condition: a page that has not begun its first refresh is not busy
            // either.
            return !guard || (guard->presenter()->firstRefreshDone() && !guard->refreshIndicator()->isRefreshing());
        })) << "the bills page is still loading";
    }

    // Dates shown by the screens must not depend on the zone of the machine running the tests.
    ScopedTimeZone zone{"Asia/Shanghai"};
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(20, 0), QTimeZone("Asia/Shanghai")).toMSecsSinceEpoch()};
    // Names of the plan events in the order they arrived, repeats included.
    QStringList planEvents;

private:
    std::vector<std::pair<QString, EventHandler>> _planHandlers;
};
