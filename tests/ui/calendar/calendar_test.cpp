// The calendar: its pure rules, the month presenter with its freshness
// stamp and server month, and the screen at the desktop size.
#include "../search/ledger_fixture.h"
#include "../search/shots.h"
#include "bean/MonthBillList.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "support/KitWindow.h"
#include "support/LookMatrix.h"
#include "support/ScreenCheck.h"
#include "ui/base/Navigator.h"
#include "ui/calendar/CalendarHubPage.h"
#include "ui/calendar/CalendarHubPresenterImpl.h"
#include "ui/calendar/MonthCalendar.h"
#include "ui/calendar/calendar_logic.h"
#include "utils/functions.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <deque>

namespace {

using namespace calendar_logic;

class CalendarLogic : public LedgerTest {};

// Three pure functions are checked here: the key of a day in the schema map, the date a page opens
// on, and the height of a week row.
TEST_F(CalendarLogic, SchemaKeysStartDatesAndRowHeights) {
    // Month and day go into the key without zero padding, so 5 March gives "2026-3-5". Code that
    // looks a day up must build its key the same way, because "2026-03-05" is a different string.
    EXPECT_EQ(getSchemaKey(2026, 3, 5), QStringLiteral("2026-3-5"));
    EXPECT_EQ(getSchemaKey(2026, 11, 25), QStringLiteral("2026-11-25"));

    // A day of 30 and an odd time tell the outcomes below apart: a clamped day, midnight, or now
    // handed back unchanged.
    const QDateTime now(QDate(2026, 1, 30), QTime(15, 4, 5));
    struct Case {
        int year, month;
        QDateTime want;
    } starts[] = {
        {2026, 2, QDateTime(QDate(2026, 2, 28), QTime(0, 0))},  // the 30th clamps to the month's end
        {2024, 2, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {2026, 3, QDateTime(QDate(2026, 3, 30), QTime(0, 0))},
        {0, 3, now},
        {2026, -1, now},
    };
    // The day of the month comes from now and the time becomes midnight, so March gives the 30th
    // at 00:00. A year of 0 or a month of -1 gives now itself, with its 15:04:05.
    for (const auto& c : starts) EXPECT_EQ(initialDate(c.year, c.month, now), c.want) << c.year << "-" << c.month;
    // Changing the day swaps the date alone. The time of day stays that of now, which is why the
    // result differs from initialDate's midnight.
    EXPECT_EQ(changeDate(QDate(2026, 4, 2), now), QDateTime(QDate(2026, 4, 2), QTime(15, 4, 5)));

    // Expected heights take 32 off the width, split the rest over seven columns and divide by a
    // width to height ratio. At 1200 wide in landscape that is 1168 / 7 = 166.86, and divided by
    // 2.2 about 75.8. Landscape alone does not bring the 2.2: the 700 wide landscape row uses the
    // same ratio as the 900 wide one that is not landscape.
    struct Row {
        double width;
        bool phonePortrait, smallPhone, landscape;
        double want;
    } rows[] = {
        {1200, false, false, true, (1200 - 32) / 7.0 / 2.2},
        {700, false, false, true, (700 - 32) / 7.0 / 1.5555555555555554},
        {900, false, false, false, (900 - 32) / 7.0 / 1.5555555555555554},
        {390, true, false, false, (390 - 32) / 7.0 / 0.8666666666666667},
        {360, true, true, false, (360 - 32) / 7.0 / 0.8},
    };
    for (const auto& r : rows) EXPECT_DOUBLE_EQ(rowHeight(r.width, r.phonePortrait, r.smallPhone, r.landscape), r.want);
}

TEST_F(CalendarLogic, DayCellLinesShowOnlyWhatTheDayHas) {
    // A cell has the two-digit day, then the spending with a minus, then the income with a plus.
    // Whole amounts drop their decimals and others keep two, so 12.5 becomes "-12.50" and 3
    // becomes "+3". Without spending the income moves up to the second line, and the free line
    // stays as an empty string.
    struct Case {
        double spend, income;
        QStringList want;
    } cases[] = {
        {12.5, 3, {"05", "-12.50", "+3"}},
        {0, 1000, {"05", "+1000", ""}},
        {20, 0, {"05", "-20", ""}},
        {0, 0, {"05", "", ""}},
    };
    for (const auto& c : cases) {
        BillGroupDay group;
        // A zero amount is not added at all, so the group looks like that of a day without such a
        // bill.
        if (c.spend > 0) group.stat.addSpend(c.spend);
        if (c.income > 0) group.stat.addIncome(c.income);
        QStringList want;
        for (const auto& s : c.want) want << s;
        EXPECT_EQ(cellLines(QDate(2026, 3, 5), &group), want) << c.spend << "/" << c.income;
    }
    // A day without a group gives one line. That differs from a group with nothing in it, which
    // gives three lines, two of them empty.
    EXPECT_EQ(cellLines(QDate(2026, 3, 5), nullptr), QStringList{QStringLiteral("05")});
}

TEST_F(CalendarLogic, TheGridShowsOnlyTheWeeksOfTheMonth) {
    // One calendar serves all the cases, so the number of visible weeks has to shrink and grow
    // again as the page changes: 5, 4, 6, 5.
    MonthCalendar calendar;
    // The lead is the number of cells before the 1st when weeks start on Sunday. A month that
    // starts on a Sunday gives 7, not 0, and that full row of earlier days does not count as a
    // visible week. February 2026 has lead 7 and 28 days, hence 4 weeks; November 2025 has lead 6
    // and 30 days, 36 cells, hence 6 weeks.
    struct Case {
        int year, month, lead, weeks;
    } cases[] = {{2026, 3, 7, 5}, {2026, 2, 7, 4}, {2025, 11, 6, 6}, {2026, 4, 3, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(MonthCalendar::leadingDays(c.year, c.month, Qt::Sunday), c.lead) << c.month;
        calendar.setCurrentPage(c.year, c.month);
        EXPECT_EQ(calendar.visibleWeeks(), c.weeks) << c.year << "-" << c.month;
    }
}

// Answers month requests from a script (failure when empty) after a delay.
class FakeMonthRemote : public CalendarRemote {
public:
    // The call is recorded and its answer taken from the script before the delay, so a script
    // changed while a request is pending affects later requests alone.
    QCoro::Task<APIResult> monthList(QString, qint64 bookId, int year, int month) override {
        calls.push_back({bookId, year, month});
        APIResult r = APIResult::failure();
        if (!script.empty()) {
            r = script.front();
            script.pop_front();
        }
        co_await delayMs(delay);
        // Counted after the delay, so allAnswered() stays false while a request is still on its
        // way.
        ++answered;
        co_return r;
    }
    // Every call asked has had its answer.
    bool allAnswered() const { return answered == int(calls.size()); }
    struct Call {
        qint64 book;
        int year, month;
    };
    std::vector<Call> calls;
    std::deque<APIResult> script;
    // Milliseconds between a request and its answer. It is read when a request comes in, so a test
    // has to set it before it triggers the load.
    int delay = 0;
    int answered = 0;
};

// Keeps what the presenter reports, bills as ids in the order given, so that tests can check
// content, order and the number of reports together.
class RecordingView : public CalenderHubView {
public:
    struct Data {
        int year, month;
        QList<qint64> monthIds;
        // No value means the report carried no bills for the day, while an empty list means it did
        // carry them and there were none.
        std::optional<QList<qint64>> dayIds;
    };
    void onGetData(int y, int m, const RangeBillListDay& days, const std::optional<QList<Bill>>& dayBills) override {
        Data d{y, m, {}, {}};
        for (const auto& b : days.bills) d.monthIds << b.id;
        if (dayBills) {
            // The empty list is set before the loop, so a day without bills is still recorded as
            // present.
            d.dayIds = QList<qint64>();
            for (const auto& b : *dayBills) d.dayIds->append(b.id);
        }
        data.push_back(d);
    }
    void onGetBillsOfDay(int, int, int, const QList<Bill>&) override { ++dayReports; }
    void onLoadFailed(int, int) override { ++failures; }
    std::vector<Data> data;
    int dayReports = 0;
    int failures = 0;
};

class CalendarPresenterTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        remote = std::make_shared<FakeMonthRemote>();
        presenter = std::make_unique<CalendarHubPresenterImpl>(&view, remote);
    }
    // Loads March 2026, with the 18th as the selected day unless a test names another. True means
    // the task ran to its end, not that the server answered well: a refused month still returns
    // true.
    bool load(bool force, int day = 18) { return runTask(presenter->loadMonthData(force, 2026, 3, day)); }
    static APIResult month(const QList<Bill>& bills) {
        // MonthBillList takes the month before the year.
        return ok(MonthBillList(3, 2026, bills));
    }

    // Declared before the presenter, which holds its address, so the view is destroyed after it.
    RecordingView view;
    std::shared_ptr<FakeMonthRemote> remote;
    std::unique_ptr<CalendarHubPresenterImpl> presenter;
};

TEST_F(CalendarPresenterTest, LoggedOutReadsTheDatabaseOnlyEvenWhenForced) {
    Bill b = bill(1, secAt(2026, 3, 18), 10);
    b.userid = QStringLiteral("");
    // With nobody logged in, the bill is found under the default book.
    b.bookId = BookManager::DEFAULT_BOOK_ID;
    store({b});
    ASSERT_TRUE(load(true));
    EXPECT_TRUE(remote->calls.empty());
    // A single report: the forced load does not show the database a second time.
    ASSERT_EQ(view.data.size(), 1u);
    EXPECT_EQ(view.data[0].monthIds, QList<qint64>{1});
    EXPECT_EQ(view.data[0].dayIds, QList<qint64>{1});
}

TEST_F(CalendarPresenterTest, AFreshMonthIsNotFetchedUnlessForced) {
    login();
    store({bill(1, secAt(2026, 3, 2), 10)});
    // The stamp is kept per book, year and month. The 5 is the current book, which this shorter
    // overload fills in by itself.
    EXPECT_EQ(CalendarHubPresenterImpl::_getRefreshTimeKey(2026, 3), QStringLiteral("main_bill_refresh_5_2026_3"));

    remote->script = {month({bill(1, secAt(2026, 3, 2), 10)})};
    ASSERT_TRUE(load(false));  // never stamped: database, then server
    EXPECT_EQ(remote->calls.size(), 1u);
    // One report came from the database and a second after the server's answer.
    EXPECT_EQ(view.data.size(), 2u);
    // The one bill is on the 2nd and the selected day is the 18th, so the first report must not
    // list a bill for the day. Having no list and having an empty one are both accepted.
    EXPECT_FALSE(view.data[0].dayIds.has_value() && view.data[0].dayIds->size() > 0);

    // 23 hours is 82,800,000 ms, short of the 86,400,000 ms of a day, so this load reads the
    // database and adds one report.
    clock->advance(23 * 3600 * 1000);
    ASSERT_TRUE(load(false));
    EXPECT_EQ(remote->calls.size(), 1u);  // younger than a day
    EXPECT_EQ(view.data.size(), 3u);

    remote->script = {month({})};
    ASSERT_TRUE(load(true));  // forced: straight to the server
    EXPECT_EQ(remote->calls.size(), 2u);
    // One more report, not two: a forced load leaves out the first showing from the database.
    EXPECT_EQ(view.data.size(), 4u);

    // The forced load renewed the stamp, so the 25 hours count from there. The script is empty by
    // now and the answer is a failure; what matters is that the request was made.
    clock->advance(25 * 3600 * 1000);
    ASSERT_TRUE(load(false));
    EXPECT_EQ(remote->calls.size(), 3u);
}

TEST_F(CalendarPresenterTest, TheServerMonthKeepsUnsentChangesAndDeletions) {
    login();
    store({bill(1, secAt(2026, 3, 18), 10, 0, QStringLiteral("本地改"), Bill::STATUS_CHANGED),
           bill(2, secAt(2026, 3, 18), 20, 0, QString(), Bill::STATUS_DELETED),
           bill(3, secAt(2026, 3, 19), 30, 0, QString(), Bill::STATUS_CHANGED),  // new here, not on the server
           bill(4, secAt(2026, 3, 20), 40)});                                    // gone from the server
    // The server sends bills 1 and 2 with other amounts, adds bill 5, and leaves out 3 and 4. Each
    // of the five bills therefore takes a different path through the merge.
    remote->script = {month({bill(1, secAt(2026, 3, 18), 99), bill(2, secAt(2026, 3, 18), 99),
                             bill(5, secAt(2026, 3, 21), 50)})};
    ASSERT_TRUE(load(true));
    ASSERT_EQ(view.data.size(), 1u);
    // Newest first: 5 on the 21st, 3 on the 19th, 1 on the 18th. Bill 2 is hidden because it is
    // marked deleted, and bill 4 is gone because it had no unsent change and the server no longer
    // lists it.
    EXPECT_EQ(view.data[0].monthIds, (QList<qint64>{5, 3, 1}));
    EXPECT_EQ(view.data[0].dayIds, QList<qint64>{1});
    // The local 10 wins over the server's 99, since this change has not been sent yet.
    EXPECT_EQ(BillDao().findById(Json(1))->money, 10);
    // The row has to stay with its mark. Overwriting it with the server's copy would bring the
    // bill back and lose the unsent deletion.
    EXPECT_EQ(BillDao().findById(Json(2))->status, Bill::STATUS_DELETED);
    EXPECT_FALSE(BillDao().findById(Json(4)).has_value());
    // A stamp less than a second old shows that the merge was followed by stamping the month.
    EXPECT_FALSE(functions::isExpired(CalendarHubPresenterImpl::_getRefreshTimeKey(2026, 3), 1000));
}

TEST_F(CalendarPresenterTest, AFailedAnswerChangesNothingAndStampsNothing) {
    login();
    store({bill(4, secAt(2026, 3, 20), 40)});
    // Nothing is scripted, so the remote answers with a failure. The task still finishes, and the
    // view learns of it through onLoadFailed.
    ASSERT_TRUE(load(true));
    EXPECT_EQ(view.failures, 1);
    EXPECT_TRUE(view.data.empty());
    // A failure must not be taken for an empty month, which would remove this bill as one the
    // server no longer has.
    EXPECT_TRUE(BillDao().findById(Json(4)).has_value());
    // Without a stamp the next load asks again, even if it is not forced.
    EXPECT_TRUE(functions::isExpired(CalendarHubPresenterImpl::_getRefreshTimeKey(2026, 3), 1000));
}

// The user switches books while the month is on its way: the answer is
// stored under the book it was asked for, the other book keeps its bills,
// and nothing is shown.
TEST_F(CalendarPresenterTest, AnAnswerAfterABookSwitchIsStoredUnderTheBookAsked) {
    login();
    Bill other = bill(7, secAt(2026, 3, 10), 70);
    // This bill belongs to the book switched to and is not in the answer. It would be removed if
    // the answer were merged into the current book.
    other.bookId = 9;
    store({bill(4, secAt(2026, 3, 20), 40), other});
    Bill answered = bill(1, secAt(2026, 3, 18), 10);
    remote->script = {month({answered})};
    // The delay keeps the request pending while the book is switched.
    remote->delay = 30;
    // A QCoro task starts running at once, up to its first wait, so the request goes out for the
    // old book before the next line switches. The task is kept and run to its end afterwards.
    auto task = presenter->loadMonthData(true, 2026, 3, 18);
    ASSERT_TRUE(BookManager::bookManager().switchBook(Book(9, QStringLiteral("A")), false));
    ASSERT_TRUE(runTask(std::move(task)));

    ASSERT_EQ(remote->calls.size(), 1u);
    EXPECT_EQ(remote->calls[0].book, kBook);
    EXPECT_TRUE(view.data.empty());
    EXPECT_EQ(view.failures, 0);
    EXPECT_TRUE(BillDao().exist(Json(7)));
    EXPECT_EQ(BillDao().findById(Json(1))->bookId, kBook);
    // Within the book that was asked for the usual merge applies: bill 4 is not in the answer and
    // goes.
    EXPECT_FALSE(BillDao().exist(Json(4)));
    // The longer overload names the book. The shorter one now means book 9, which must stay
    // unstamped so that its own month is still fetched.
    EXPECT_FALSE(functions::isExpired(CalendarHubPresenterImpl::_getRefreshTimeKey(kBook, 2026, 3), 1000));
    EXPECT_TRUE(functions::isExpired(CalendarHubPresenterImpl::_getRefreshTimeKey(2026, 3), 1000));
}

class CalendarPageTest : public LedgerTest {
protected:
    // Each call brings a new window, a new remote and a new page, so request counts start from
    // zero. The remote has no script yet, so an unstamped month gets a failure at first and shows
    // what the database holds.
    void open(int year, int month, QSize size = QSize(1200, 700)) {
        window = std::make_unique<KitWindow>(size);
        remote = std::make_shared<FakeMonthRemote>();
        page = new CalendarHubPage(year, month, remote);
        window->navigator()->push(page);
        // Ready after a short delay, the server asked when the month is not
        // stamped, and laid out.
        (void)waitUntil([&] { return page->isReady() && remote->allAnswered(); });
        EXPECT_TRUE(waitForLayout());
    }
    void TearDown() override {
        // The window and its page go first, while the things the base fixture set up are still
        // there.
        window.reset();
        LedgerTest::TearDown();
    }

    std::unique_ptr<KitWindow> window;
    std::shared_ptr<FakeMonthRemote> remote;
    CalendarHubPage* page = nullptr;
};

TEST_F(CalendarPageTest, OpensOnTheMonthWithFiguresSummaryAndTheDaysBills) {
    login();
    store({bill(1, secAt(2026, 3, 18, 9), 12.5, Bill::TYPE_SPEND, QStringLiteral("早餐")),
           bill(2, secAt(2026, 3, 18, 20), 8000, Bill::TYPE_INCOME, QStringLiteral("工资")),
           bill(3, secAt(2026, 3, 5), 300, Bill::TYPE_INCOME), bill(4, secAt(2026, 3, 9), 66.6),
           bill(5, secAt(2026, 2, 28), 1)});
    // Stamped: opening never asks the server.
    KV::saveUserInt(CalendarHubPresenterImpl::_getRefreshTimeKey(2026, 3), clock->now() - 3600 * 1000);
    open(2026, 3);
    ASSERT_TRUE(page->isReady());
    EXPECT_TRUE(remote->calls.empty());
    EXPECT_EQ(page->calendar()->firstDayOfWeek(), Qt::Sunday);
    // 1168 / 7 / 2.2 is 75.84, rounded to 76 pixels.
    EXPECT_EQ(page->calendar()->rowHeight(), qRound((1200 - 32) / 7.0 / 2.2));
    // March 2026 starts on a Sunday: five weeks, no week wholly of February.
    EXPECT_EQ(page->calendar()->visibleWeeks(), 5);
    // Five weeks of 76 pixels and 2 more make 382 below the row of weekday names.
    EXPECT_EQ(page->calendar()->height(), MonthCalendar::kWeekdayRowHeight + 5 * page->calendar()->rowHeight() + 2);
    // Four of the five bills: the one of 28 February is left out, although it lies right beside
    // the month.
    EXPECT_EQ(page->monthList().bills.size(), 4);
    const BillGroupDay* day18 = page->groupOf(QDate(2026, 3, 18));
    ASSERT_NE(day18, nullptr);
    EXPECT_EQ(cellLines(QDate(2026, 3, 18), day18), (QStringList{"18", "-12.50", "+8000"}));
    EXPECT_EQ(page->groupOf(QDate(2026, 3, 1)), nullptr);
    // Income is 8000 + 300, spending 12.50 + 66.60 = 79.10, and the balance 8300.00 - 79.10 =
    // 8220.90.
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("monthIncome"))->text(), QStringLiteral("8300.00"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("monthSpend"))->text(), QStringLiteral("79.10"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("monthBalance"))->text(), QStringLiteral("8220.90"));
    ASSERT_EQ(page->dayBills().size(), 2);
    // The last bill of the day carries a mark of its own, which has to be set again whenever the
    // day's list changes.
    EXPECT_TRUE(page->dayBills().last().lastInGroup);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("dayListHeader")), nullptr);
    saveShot(window->window(), QStringLiteral("calendar_1200x700"));
}

TEST_F(CalendarPageTest, TapsMonthStepsAndLateAnswersForAnotherMonth) {
    login();
    store({bill(1, secAt(2026, 3, 18), 10), bill(2, secAt(2026, 3, 20), 20), bill(3, secAt(2026, 4, 2), 30)});
    open(2026, 3);
    ASSERT_EQ(remote->calls.size(), 1u);  // never stamped
    EXPECT_FALSE(page->isGuideSeen());

    // The selected day: nothing happens.
    const auto before = page->selectedDate();
    page->tapDay(QDate(2026, 3, 18));
    EXPECT_EQ(page->selectedDate(), before);

    page->tapDay(QDate(2026, 3, 20));
    EXPECT_EQ(page->selectedDate().date(), QDate(2026, 3, 20));
    // A tapped day takes the time of day from the clock, which stands at 10:00.
    EXPECT_EQ(page->selectedDate().time(), QTime(10, 0));
    ASSERT_EQ(page->dayBills().size(), 1);
    EXPECT_EQ(page->dayBills()[0].id, 2);
    EXPECT_TRUE(page->isGuideSeen());
    // The first tap on another day also stores that the guide was seen, under a system key rather
    // than a user's.
    EXPECT_TRUE(KV::getSysBool(CalendarHubPage::kGuideKey, false));

    // Next month; its answer and an old answer for March arrive later.
    remote->delay = 30;
    remote->script = {ok(MonthBillList(4, 2026, QList<Bill>{bill(3, secAt(2026, 4, 2), 30)}))};
    page->stepMonth(1);
    // Stepping selects the 1st of the new month and does not carry the 20th over.
    EXPECT_EQ(page->selectedDate().date(), QDate(2026, 4, 1));
    EXPECT_EQ(page->calendar()->monthShown(), 4);
    EXPECT_EQ(page->monthList().bills.size(), 1);  // from the database at once
    RangeBillListDay march;
    march.refresh(QList<Bill>{bill(9, secAt(2026, 3, 3), 1)});
    // A late report for March is handed straight to the page while April is shown. The page has to
    // compare year and month and drop it, or bill 9 would replace bill 3.
    page->onGetData(2026, 3, march, std::nullopt);
    EXPECT_EQ(page->monthList().bills.size(), 1);
    EXPECT_EQ(page->monthList().bills[0].id, 3);
    ASSERT_TRUE(waitUntil([&] { return remote->allAnswered(); }));
    EXPECT_EQ(remote->calls.back().month, 4);

    // Back to today reloads today's bills also within the shown month.
    page->backToToday();
    EXPECT_EQ(page->selectedDate().date(), QDate(2026, 3, 18));
    EXPECT_EQ(page->calendar()->monthShown(), 3);
    ASSERT_TRUE(waitUntil([&] { return remote->allAnswered(); }));
    EXPECT_EQ(page->dayBills().size(), 1);
    // Leaves today within March first, so the return must replace the day's bills without a change
    // of month.
    page->tapDay(QDate(2026, 3, 20));
    page->backToToday();
    ASSERT_EQ(page->dayBills().size(), 1);
    EXPECT_EQ(page->dayBills()[0].id, 1);

    // A month chosen in the sheet opens on its first day at midnight.
    page->chooseMonth(2025, 12);
    EXPECT_EQ(page->selectedDate(), QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
    EXPECT_EQ(page->calendar()->yearShown(), 2025);
}

TEST_F(CalendarPageTest, BillEventsReloadTheMonthFromTheDatabase) {
    login();
    // A fresh stamp keeps the server out, so whatever appears later comes from the database.
    KV::saveUserInt(CalendarHubPresenterImpl::_getRefreshTimeKey(2026, 3), clock->now());
    open(2026, 3);
    EXPECT_TRUE(page->monthList().bills.isEmpty());
    // Stored without the page knowing. The event on the next line is what makes it read again.
    store({bill(1, secAt(2026, 3, 18), 10)});
    EventBus::eventBus().sendEvent(QStringLiteral("bill.add"));
    (void)waitUntil([&] { return page->monthList().bills.size() == 1; });
    EXPECT_EQ(page->monthList().bills.size(), 1);
    EXPECT_TRUE(remote->calls.empty());
}

TEST_F(CalendarPageTest, OpeningOnADayTheMonthLacksClampsToItsLastDay) {
    // The 30th of January is carried into February 2026, which has 28 days, so the page opens on
    // the 28th.
    clock->set(msAt(2026, 1, 30, 10));
    open(2026, 2);
    EXPECT_EQ(page->selectedDate(), QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    EXPECT_EQ(page->calendar()->monthShown(), 2);
}

}  // namespace

namespace {

// The add button stands in a band of its own under the scrolling page: no
// bill of the day passes under it, wherever the page is scrolled.
// Until the first swipe or tap the guide to swiping shows at the top of
// the calendar, over none of its days, at phone and desktop widths.
TEST_F(CalendarPageTest, TheSlideGuideCoversNoDay) {
    for (const QSize size : {QSize(450, 800), QSize(400, 700), QSize(1200, 700)}) {
        SCOPED_TRACE(size.width());
        // The flag is stored outside the page and outlives it. Without this, a guide already seen
        // would not show and there would be nothing to measure.
        KV::removeSys(CalendarHubPage::kGuideKey);
        open(2026, 3, size);
        ASSERT_TRUE(page->isReady());
        auto* guide = page->findChild<QWidget*>(QStringLiteral("slideGuide"));
        ASSERT_NE(guide, nullptr);
        ASSERT_TRUE(guide->isVisible());
        // The day cells live in the item view inside the calendar widget, so their rectangles come
        // from that view.
        auto* days = page->findChild<QCalendarWidget*>()->findChild<QAbstractItemView*>();
        ASSERT_NE(days, nullptr);
        QAbstractItemModel* model = days->model();
        // Row 0 names the weekdays; the weeks follow.
        for (int row = 1; row < model->rowCount(); ++row) {
            // The first and last cell of a row joined together cover the whole week.
            const QRect week = days->visualRect(model->index(row, 0)).united(
                days->visualRect(model->index(row, model->columnCount() - 1)));
            // Cell rectangles are relative to the viewport. They are moved into window coordinates
            // to be comparable with the guide's.
            const QRect inWindow(days->viewport()->mapTo(window->window(), week.topLeft()), week.size());
            EXPECT_FALSE(screen_check::inWindow(guide).intersects(inWindow)) << "week row " << row;
        }
        EXPECT_TRUE(screen_check::keep(window->window()->grab().toImage(), QStringLiteral("looks"),
                                       QStringLiteral("calendar_guide_%1").arg(size.width())));
    }
}

TEST_F(CalendarPageTest, NoBillIsEverUnderTheAddButton) {
    login();
    QList<Bill> bills;
    // Fourteen bills on one day, two an hour from 8 to 14 o'clock, make the day's list long.
    for (int i = 0; i < 14; ++i) bills << bill(i + 1, secAt(2026, 3, 18, 8 + i / 2), 10 + i);
    store(bills);
    open(2026, 3);
    ASSERT_TRUE(page->isReady());
    for (const look_matrix::Look& look : look_matrix::all()) {
        SCOPED_TRACE(look.name().toStdString());
        look_matrix::Scope scope(look);
        window->resize(look.size);
        // Looked up again for each look, so no pointer from before the change is used.
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("calendarList"));
        auto* add = page->findChild<QWidget*>(QStringLiteral("calendarAddBill"));
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(add, nullptr);
        QScrollBar* bar = scroll->verticalScrollBar();
        // Top, middle and bottom. The maximum is read after the resize because it depends on the
        // window's size.
        for (const int at : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(at);
            // The viewport is compared, not its contents: what scrolls is cut off at its edge, so
            // a viewport clear of the button keeps every bill clear of it.
            EXPECT_FALSE(screen_check::inWindow(scroll->viewport()).intersects(screen_check::inWindow(add)))
                << "scrolled to " << at;
        }
        EXPECT_TRUE(screen_check::keep(window->window()->grab().toImage(), QStringLiteral("looks"),
                                       QStringLiteral("calendar_") + look.name()));
    }
}

}  // namespace
