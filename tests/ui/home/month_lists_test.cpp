/*
 * Runs the parts of the home's month view with the clock at 11 March 2026: the phone and desktop
 * lists, the header and weekly cards, the calendar and the small controls. The phone list loads
 * its month from the database once it is started, while the desktop parts follow the shared home
 * data provider, which the tests fill through updateBillList. Later changes arrive as events on
 * the event bus. Loads, pictures and scrolling finish in the event loop, so tests wait for them,
 * whereas event and provider updates are checked straight after the call.
 */
#include "month_fixture.h"

#include "core/Clock.h"
#include "core/EventBus.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/home/HomePageData.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/MainDashBoardPage.h"
#include "ui/home/home_state.h"
#include "ui/home/month/CalendarDataDashBoard.h"
#include "ui/home/month/MainBillListForMobile.h"
#include "ui/home/month/MainBillListForPC.h"
#include "ui/home/month/MainHeaderWidget.h"
#include "ui/home/month/WeeklyEntryWidget.h"
#include "ui/home/month/home_controls.h"
#include "ui/common/BillListView.h"
#include "ui/image/PictureView.h"
#include "support/FakeServer.h"
#include "support/ScreenCheck.h"
#include "utils/money/money_format.h"

#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <limits>

namespace {

// Adds the default routes and a fixed afternoon to the month fixture. HomeRoutes is one shared
// instance, so it is reset before and after each test and no test sees the routes of another.
class MonthListTest : public MonthTestBase {
protected:
    void SetUp() override {
        MonthTestBase::SetUp();
        HomeRoutes::instance() = HomeRoutes::defaults();
    }
    void TearDown() override {
        HomeRoutes::instance() = HomeRoutes::defaults();
        MonthTestBase::TearDown();
    }
    // A started phone list that has received its first month.
    std::unique_ptr<MainBillListForMobile> openList() {
        // The list comes back even if the load timed out; a test that depends on the month checks
        // isLoaded or the contents itself.
        auto list = std::make_unique<MainBillListForMobile>();
        list->resize(400, 800);
        list->start();
        (void)waitUntil([&] { return list->isLoaded(); });
        return list;
    }
    // The model mixes day headings with bills, and billAt gives null for a heading, so only the
    // bills are counted.
    static int billRows(const MainBillListForMobile& list) {
        const BillListModel* model = list.list()->billModel();
        int bills = 0;
        for (int i = 0; i < model->rowCount(); ++i) bills += model->billAt(i) ? 1 : 0;
        return bills;
    }
    // As a member it is built before SetUp runs, so the fixture's own preparation already sees
    // March 2026.
    FakeClock clock{msAt(2026, 3, 11, 15)};
};

// Compares the head rows with their order. Of the two longer lists, 17 appears only while logged
// out and 21 only in the empty month of a logged-in user. Each list lives in its own block, so it
// is gone before the login state changes.
TEST_F(MonthListTest, HeaderRowsPerLoginState) {
    {
        auto list = openList();  // logged out, no bills
        ASSERT_TRUE(list->isLoaded());
        EXPECT_EQ(list->headRows(), std::vector<int>{home_month::kWelcome});
    }
    Bill local = bill(1, Bill::TYPE_SPEND, 20, secAt(2026, 3, 2), -1);
    local.userid = QStringLiteral("");  // recorded without an account
    ASSERT_TRUE(BillDao().saveAll({local}));
    {
        auto list = openList();  // logged out with a bill of the local book
        EXPECT_EQ(list->headRows(), (std::vector<int>{18, 17, 19, 23}));
        EXPECT_EQ(billRows(*list), 1);
    }
    // The bill saved above stays in the database, but it belongs to book -1, so the month of book
    // 7 is empty.
    useBook(7);
    {
        auto list = openList();  // logged in, an empty month
        EXPECT_EQ(list->headRows(), (std::vector<int>{18, 19, 23, 21}));
        EXPECT_TRUE(list->isEmpty());
    }
}

// The month's size counts day headings as well as bills, so one bill makes 2 rows. The checks
// follow each event without a wait, because the list must be patched before sendEvent returns.
TEST_F(MonthListTest, BillEventsPatchTheShownMonthAtOnce) {
    useBook(7);
    ASSERT_TRUE(BillDao().saveAll({bill(1, Bill::TYPE_SPEND, 20, secAt(2026, 3, 2))}));
    auto list = openList();
    ASSERT_EQ(list->monthList().size(), 2);
    EventBus& bus = EventBus::eventBus();

    bus.sendEvent(QStringLiteral("bill.add"), bill(2, Bill::TYPE_SPEND, 7, secAt(2026, 3, 10)));
    EXPECT_EQ(list->monthList().size(), 4) << "a new day group and its bill";
    EXPECT_EQ(list->monthList().dayList.groupAt(0)->time, secAt(2026, 3, 10)) << "newest day first";
    EXPECT_EQ(billRows(*list), 2);

    bus.sendEvent(QStringLiteral("bill.add"), bill(3, Bill::TYPE_SPEND, 7, secAt(2026, 2, 27)));
    EXPECT_EQ(list->monthList().size(), 4) << "another month leaves the list";

    // The edited bill keeps its id but moves to April. It is not taken out here, so the size stays
    // at two headings and two bills.
    Bill moved = bill(2, Bill::TYPE_SPEND, 9, secAt(2026, 4, 2));
    bus.sendEvent(QStringLiteral("bill.edit"), moved);
    EXPECT_EQ(list->monthList().size(), 4) << "an edited bill stays until the next load";
    bus.sendEvent(QStringLiteral("bill.edit"), bill(42, Bill::TYPE_SPEND, 1, secAt(2026, 3, 5)));
    EXPECT_EQ(list->monthList().size(), 4) << "an unknown bill is not added";

    // A delete event that carries no bill must change nothing. The next one removes bill 1
    // together with its day heading, which has no other bill: 4 - 2 = 2.
    bus.sendEvent(QStringLiteral("bill.delete"), std::optional<Bill>());
    bus.sendEvent(QStringLiteral("bill.delete"), bill(1, Bill::TYPE_SPEND, 20, secAt(2026, 3, 2)));
    EXPECT_EQ(list->monthList().size(), 2);
}

// The card stays alive outside today's month and only gives up its height, so it can come back
// when the filter returns to March.
TEST_F(MonthListTest, WeeklyCardTakesNoRoomOutsideTodaysMonth) {
    useBook(7);
    WeeklyEntryWidget card;
    EXPECT_EQ(card.titleText(), QStringLiteral("本周支出"));
    home_page::homeTimeProvider().setMonthFilter(2026, 1);
    EXPECT_EQ(card.maximumHeight(), 0);
    home_page::homeTimeProvider().setMonthFilter(2026, 3);
    EXPECT_GT(card.maximumHeight(), 0);

    // With -1 the sheet offers no data switch and shows the hint about hiding instead.
    WeeklyEntrySettingSheet sheet(-1, nullptr);
    EXPECT_FALSE(sheet.findChild<QWidget*>(QStringLiteral("weeklyDataSwitch")));
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("weeklyHideHint")));
    int confirmed = 0;
    WeeklyEntrySettingSheet chosen(1, [&](int code) { confirmed = code; });
    chosen.setRangeIndex(2);
    chosen.setDataIndex(2);
    chosen._onConfirm();
    // The callback gets both choices as one number: range index 2 and data index 2 give 23.
    EXPECT_EQ(confirmed, 23);
}

TEST_F(MonthListTest, SmallControls) {
    int tab = -1;
    HomePageTabBar bar(0, [&](int i) { tab = i; });
    // Tab 0 is already the selected one; the tap is still reported, as the start value of -1
    // shows.
    bar._onClickTab(0);
    EXPECT_EQ(tab, 0);

    std::optional<std::pair<DateFilter, DateFilter>> changed;
    // The callback gets the old filter first and the new one second. Both are copied out, so they
    // can be checked after the call has ended.
    AppBarChoseMonthWidget chooser([&](const DateFilter& o, const DateFilter& n) { changed.emplace(o, n); }, 2024, 3,
                                   {.fullYearText = QStringLiteral("全年")});
    EXPECT_EQ(chooser.title(), QStringLiteral("2024-03"));
    chooser._onPicked(DateFilter::newYearFilter(2023));
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->first.isMonthMode());
    EXPECT_EQ(changed->first.month, 3);
    EXPECT_TRUE(changed->second.isYearMode());
    EXPECT_EQ(changed->second.year, 2023);

    // Started without a book, the entry has no name label at all. The account event makes it build
    // one, so the label is looked up only after the event.
    BookEntryForPC entry;
    entry.start();
    EXPECT_FALSE(entry.findChild<QLabel*>(QStringLiteral("bookName")));
    useBook(7);
    EventBus::eventBus().sendEvent(QStringLiteral("account.change"), true);
    auto* name = entry.findChild<QLabel*>(QStringLiteral("bookName"));
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->text().isEmpty());
}

// The header card and the desktop book entry draw the current book's cover
// through the picture cache: a loaded picture at the card's width, nothing
// over the tint when it cannot be had, no picture for a plain-colour cover.
TEST_F(MonthListTest, CoversComeThroughThePictureCache) {
    FakeServer server;
    // Twice as wide as the header below, so the width check can tell a scaled picture from the
    // full one.
    QImage wide(1400, 560, QImage::Format_RGB32);
    wide.fill(QColor(0x33, 0x66, 0x99));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && wide.save(&buffer, "PNG"));
    server.reply(QStringLiteral("/cover.png"), {.body = png, .contentType = "image/png"});
    useBook(7);
    // Works on a copy of the current book and writes it back. A failed ASSERT leaves only this
    // lambda, and the test itself goes on.
    auto setCover = [](const QString& cover) {
        Book b = BookManager::bookManager().currentBook();
        b.cover = cover;
        ASSERT_TRUE(BookManager::bookManager().updateCurrentBook(b));
    };
    // Ends on any state but Loading, failure included, so the caller must check which one it was.
    // The view may be deleted while events run, hence the QPointer.
    auto settle = [](PictureView* v) {
        const QPointer<PictureView> view = v;
        (void)waitUntil([&] { return !view || view->state() != PictureView::State::Loading; });
    };

    // Set before the header and the entry are made, because both take the cover from the current
    // book.
    setCover(server.baseUrl() + QStringLiteral("cover.png"));
    MainHeaderWidget header{MonthBillList()};
    header.resize(700, header.heightForWidth(700));
    header.show();
    settle(header.coverView());
    ASSERT_EQ(header.coverView()->state(), PictureView::State::Loaded);
    EXPECT_TRUE(header.coverView()->isVisible());
    // The picture starts 12 pixels below the top and reaches the bottom edge.
    EXPECT_EQ(header.coverView()->geometry(), QRect(0, 12, 700, header.height() - 12));
    // The kept image is no wider than the card in device pixels: at a ratio of 1 the 1400 pixels
    // come down to 700 or less.
    EXPECT_LE(header.coverView()->image().width(), int(700 * header.devicePixelRatioF()));
    // The texts and the book chip lie above the picture and still take taps.
    EXPECT_TRUE(header.coverView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Qt stacks siblings in the order of the children, so the first child lies at the bottom.
    EXPECT_EQ(header.children().indexOf(header.coverView()), 0);

    BookEntryForPC entry;
    entry.start();
    auto* thumb = entry.findChild<PictureView*>(QStringLiteral("pictureCover"));
    ASSERT_TRUE(thumb);
    settle(thumb);
    EXPECT_EQ(thumb->state(), PictureView::State::Loaded);
    // The same limit for the small cover, 28 pixels wide at a ratio of 1.
    EXPECT_LE(thumb->image().width(), int(28 * thumb->devicePixelRatioF()));

    // A cover that cannot be had leaves the tint, without an error text.
    header.cover(server.baseUrl() + QStringLiteral("missing.png"));
    settle(header.coverView());
    EXPECT_EQ(header.coverView()->state(), PictureView::State::Failed);
    EXPECT_TRUE(header.coverView()->text().isEmpty());

    // A plain-colour cover shows no picture.
    header.cover(QStringLiteral("--"));
    EXPECT_FALSE(header.coverView()->isVisible());
    setCover(QStringLiteral("--"));
    // The entry learns of the changed book through this event, while the header above was given
    // its cover directly.
    EventBus::eventBus().sendEvent(QStringLiteral("account.change"), true);
    auto* pure = entry.findChild<PictureView*>(QStringLiteral("pureCover"));
    ASSERT_TRUE(pure);
    EXPECT_EQ(pure->state(), PictureView::State::Empty);
}

// One bill a day gives a list taller than the window. The clock's day, the 11th, is selected at
// first, and with the newest day on top the 1st lies at the end, so reaching it must move the
// scroll bar away from 0.
TEST_F(MonthListTest, DesktopListScrollsToATappedDay) {
    useBook(7);
    auto data = home_page::homeDataProvider().watch();
    QList<Bill> bills;
    for (int d = 1; d <= 11; ++d) bills << bill(d, Bill::TYPE_SPEND, d, secAt(2026, 3, d));
    data->updateBillList(MonthBillList(3, 2026, bills));
    MainBillListForPC list([]() -> QCoro::Task<> { co_return; });
    list.resize(600, 900);
    list.show();
    (void)waitUntil([&] { return list.calendar()->selectedDay() == 11; });
    EXPECT_EQ(list.calendar()->selectedDay(), 11);
    // The weeks start on Monday, so a month that begins on a Sunday has 6 blank cells before its
    // 31 days.
    EXPECT_EQ(list.calendar()->cellCount(), 6 + 31);  // March 2026 starts on a Sunday
    list.calendar()->tapDay(11);
    EXPECT_EQ(list.getSelectedDate(), -1) << "tapping the selected day clears it";
    list.calendar()->tapDay(1);
    (void)waitUntil([&] { return list.scrollArea()->verticalScrollBar()->value() > 0; });
    EXPECT_GT(list.scrollArea()->verticalScrollBar()->value(), 0) << "scrolled down to the 1st";
}

// A counting stand-in for the rows' painter: how many rows were measured.
class CountingRowDelegate : public BillRowDelegate {
public:
    using BillRowDelegate::BillRowDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++measured;
        const QSize size = BillRowDelegate::sizeHint(option, index);
        // The lowest row height seen gives the largest number of rows that could fit the window.
        smallest = std::min(smallest, size.height());
        return size;
    }
    // Mutable because sizeHint is const. The height starts at the largest int, so the first
    // measured row replaces it.
    mutable int measured = 0;
    mutable int smallest = std::numeric_limits<int>::max();
};

// Runs the action at each paint of the widget.
class OnPaint : public QObject {
public:
    OnPaint(QWidget* widget, std::function<void()> action) : _action(std::move(action)) { widget->installEventFilter(this); }

protected:
    // The filter runs before the widget handles its paint, so the action sees the state just
    // before the picture. Returning false lets the painting go on.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) _action();
        return false;
    }

private:
    std::function<void()> _action;
};

// A month of thousands of bills arrives while the desktop list is shown:
// the first picture of the month measures and lays out the rows the window
// can show, not the month's; the rest come after it, in their order.
TEST_F(MonthListTest, TheDesktopListMeasuresOnlyTheRowsInViewBeforeItsFirstPicture) {
    useBook(7);
    auto data = home_page::homeDataProvider().watch();
    // An empty month first, so the list is already loaded and laid out when the large one arrives.
    data->updateBillList(MonthBillList(3, 2026, {}));
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* pc = new MainBillListForPC([]() -> QCoro::Task<> { co_return; }, &window);
    row->addWidget(pc);
    auto* rows = new CountingRowDelegate();
    rows->setFirstGroupTopMargin(0);
    pc->list()->setRowDelegate(rows);
    window.resize(500, 900);
    window.show();
    // A window that is not exposed gets no paint events, and the wait for the first picture would
    // run out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitForLayout());

    QList<Bill> bills;
    // The days repeat every 28 bills, so all the bills fall on 1 to 28 March and make 28 day
    // headings.
    for (int i = 0; i < 3000; ++i) bills << bill(i + 1, Bill::TYPE_SPEND, 1 + i % 50, secAt(2026, 3, 1 + i % 28, 8 + i % 12));
    bool painted = false;
    int measuredBeforePicture = -1;
    // Only the first paint records the count; later paints happen while the remaining rows are
    // being added.
    const OnPaint paints(pc->list()->viewport(), [&] {
        if (!painted) measuredBeforePicture = rows->measured;
        painted = true;
    });
    // Forgets the rows measured for the empty month, so the count covers the new month alone.
    rows->measured = 0;
    data->updateBillList(MonthBillList(3, 2026, bills));
    ASSERT_TRUE(waitUntil([&] { return painted; }));
    const int total = 3000 + 28;
    // The division rounds down, and the 2 added make room for rows cut off at the top and bottom.
    // If the lowest row were 60 high, 900 / 60 + 2 = 17 rows would fit and up to 34 measurements
    // would pass.
    const int fit = window.height() / rows->smallest + 2;
    EXPECT_LE(measuredBeforePicture, 2 * fit) << "rows that fit the window: " << fit;
    EXPECT_TRUE(waitUntil([&] { return pc->list()->model()->rowCount() == total; })) << "the rest come after the picture";
    // The last row must be the month's last bill, which would not hold if the later rows were
    // added in another order.
    EXPECT_EQ(pc->list()->billModel()->billAt(total - 1)->id, data->monthList().dayList.billAt(total - 1)->id);
}

// Until the month is read it is not known to be empty: the lists and the
// dashboards show that they are busy, never the empty-month text or zero
// totals; once read, an empty month says so.
TEST_F(MonthListTest, TheMonthIsLoadingUntilItIsRead) {
    useBook(7);
    const QString emptyText = S::of().main_bill_empty_title();
    // Asks for visibility relative to the given widget, so it also works for the phone list, which
    // is never shown here.
    const auto shows = [](QWidget* w, const QString& text) {
        for (auto* label : w->findChildren<QLabel*>())
            if (label->isVisibleTo(w) && label->text() == text) return true;
        return false;
    };
    auto data = home_page::homeDataProvider().watch();
    // The test needs a provider that has no month yet; otherwise the busy state would already be
    // over.
    ASSERT_FALSE(data->isLoaded());
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* dashboard = new MainDashBoardPage(&window);
    auto* pc = new MainBillListForPC([]() -> QCoro::Task<> { co_return; }, &window);
    row->addWidget(dashboard, 5);
    row->addWidget(pc, 3);
    window.resize(1200, 800);
    window.show();
    auto* pcLoading = pc->findChild<QWidget*>(QStringLiteral("pcMonthLoading"));
    auto* dashLoading = dashboard->findChild<QWidget*>(QStringLiteral("dashboardLoading"));
    ASSERT_NE(pcLoading, nullptr);
    ASSERT_NE(dashLoading, nullptr);
    EXPECT_TRUE(pcLoading->isVisibleTo(&window));
    EXPECT_TRUE(dashLoading->isVisibleTo(&window));
    EXPECT_FALSE(shows(&window, emptyText));
    EXPECT_FALSE(shows(&window, date_utils::formatMoney(0)));

    // The handover reaches both parts before the call returns, so no wait is needed. Their busy
    // widgets are hidden, not deleted, which is why the pointers found earlier are still used.
    data->updateBillList(MonthBillList(3, 2026, {}));
    EXPECT_FALSE(pcLoading->isVisibleTo(&window));
    EXPECT_FALSE(dashLoading->isVisibleTo(&window));
    EXPECT_TRUE(shows(&window, emptyText));

    // The phone list: busy from its making until its first month arrives.
    auto phone = std::make_unique<MainBillListForMobile>();
    phone->resize(400, 800);
    // The list has not been started yet, so the busy sign must come from its constructor.
    EXPECT_NE(phone->findChild<QWidget*>(QStringLiteral("monthLoading")), nullptr);
    EXPECT_FALSE(shows(phone.get(), emptyText));
    phone->start();
    waitUntil([&] { return phone->isLoaded(); });
    waitUntil([&] { return phone->findChild<QWidget*>(QStringLiteral("monthLoading")) == nullptr; });
}

TEST_F(MonthListTest, ScreenshotOfTheMonthParts) {
    useBook(7);
    ASSERT_TRUE(BillDao().saveAll({
        bill(1, Bill::TYPE_SPEND, 38.5, secAt(2026, 3, 11, 9)),
        bill(2, Bill::TYPE_INCOME, 1200, secAt(2026, 3, 10, 10)),
        bill(3, Bill::TYPE_SPEND, 12, secAt(2026, 3, 10, 18)),
        bill(4, Bill::TYPE_SPEND, 66, secAt(2026, 3, 9, 8)),
    }));
    auto phone = openList();
    auto data = home_page::homeDataProvider().watch();
    // The desktop list reads the provider, so it gets the month the phone list loaded and both
    // halves of the picture show the same bills.
    data->updateBillList(phone->monthList());
    QWidget window;
    window.resize(800, 900);
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    phone->setParent(&window);
    row->addWidget(phone.get(), 1);
    auto* pc = new MainBillListForPC([]() -> QCoro::Task<> { co_return; }, &window);
    row->addWidget(pc, 1);
    window.show();
    EXPECT_TRUE(waitForLayout());
    EXPECT_TRUE(screen_check::keep(screen_check::shot(&window), QStringLiteral("homemonth"), QStringLiteral("month_parts")));
    // The window was made after the phone list and is destroyed before it. As a child the list
    // would be deleted with the window and then again by its unique_ptr, so it is taken out first.
    phone->setParent(nullptr);
}

}  // namespace
