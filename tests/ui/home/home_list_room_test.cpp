// The desktop home's month list keeps room for its rows under the calendar
// at every window size and scale (this fixture runs a second time at scale 2):
// a day header and two bills show whole, at once when the window is tall
// enough, else once the user taps a day in the calendar; the window never
// grows for it. Signed out, the one bill of the month shows whole at once.
#include "home_shell_fixture.h"

#include "database/BillDao.h"
#include "support/ScreenCheck.h"
#include "ui/common/BillListView.h"
#include "ui/home/HomePageData.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/month/CalendarDataDashBoard.h"
#include "ui/home/month/MainBillListForPC.h"
#include "ui/theme/AppTheme.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class HomeListRoomTest : public HomeShellTest {
protected:
    void SetUp() override {
        HomeShellTest::SetUp();
        HomeRoutes::instance() = builtHomeRoutes();
        HomeRoutes::instance().refreshDesktopMonth = [](bool, bool) { return done(); };
    }

    // The scale the run asked for is the scale the window has.
    static void expectAskedScale(QWidget* window) {
        if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return;
        EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    static MainBillListForPC* shownList(HomeWindow& w, int rows) {
        MainBillListForPC* list = nullptr;
        (void)waitUntil([&] {
            list = w.window->findChild<MainBillListForPC*>();
            return list && list->isVisible() && list->list()->model()->rowCount() == rows &&
                   list->list()->visualRect(list->list()->model()->index(rows - 1, 0)).height() > 0;
        });
        return list;
    }
    // The height of the list's first rows: a day header and two bills.
    static int firstRowsHeight(const MainBillListForPC* list, int rows) {
        int h = 0;
        for (int row = 0; row < rows; ++row) h += list->list()->sizeHintForRow(row);
        return h;
    }
    // How many rows from the list's top a user sees whole: inside the
    // window, the list's viewport and every scroll area around it.
    static int rowsShownWhole(QWidget* window, const MainBillListForPC* list) {
        const BillListView* rows = list->list();
        auto viewportIn = [window](const QAbstractScrollArea* area) {
            return QRect(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
        };
        int whole = 0;
        for (int row = 0; row < rows->model()->rowCount(); ++row) {
            const QRect r = rows->visualRect(rows->model()->index(row, 0));
            const QRect inWindow(rows->viewport()->mapTo(window, r.topLeft()), r.size());
            bool seen = window->rect().contains(inWindow);
            for (QWidget* p = rows->parentWidget(); seen && p && p != window; p = p->parentWidget())
                if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) seen = viewportIn(area).contains(inWindow);
            if (!seen) break;
            ++whole;
        }
        return whole;
    }

    // Thirty bills on the first eleven days of the current book's March,
    // stored.
    MonthBillList storedMarch() {
        useBook(7);
        QList<Bill> bills;
        for (int i = 0; i < 30; ++i)
            bills << syncedBillOf(100 + i, Bill::TYPE_SPEND, 3.5 + i, secAt(2026, 3, 1 + i % 11, 8 + i % 9));
        EXPECT_TRUE(BillDao().saveAll(bills));
        return MonthBillList(3, 2026, bills);
    }

    FakeClock clock{msAt(2026, 3, 11, 15)};  // March 2026: six calendar rows
};

TEST_F(HomeListRoomTest, TheListKeepsRoomForADayAndTwoBillsAtEverySize) {
    const MonthBillList month = storedMarch();
    // The desktop sizes of the looks, and the short desktop windows a
    // screen at scale 2 leaves (2560 x 1440 less a panel, 2200 x 1200).
    for (const QSize size : {QSize(1000, 700), QSize(1200, 700), QSize(1800, 1200), QSize(1280, 640), QSize(1100, 600)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        HomeWindow w(size);
        expectAskedScale(w.window.get());
        home_page::homeDataProvider().watch()->updateBillList(month);
        MainBillListForPC* list = shownList(w, month.dayList.size());
        ASSERT_NE(list, nullptr);
        const int room = firstRowsHeight(list, 3);
        EXPECT_GE(list->scrollArea()->viewport()->height(), room)
            << "the list is " << list->scrollArea()->viewport()->height() << " px tall";
        EXPECT_EQ(w.window->size(), size) << "the room never makes the window taller";
        // Today's day in the calendar brings its bills into view.
        list->calendar()->tapDay(11);
        EXPECT_TRUE(waitUntil([&] { return rowsShownWhole(w.window.get(), list) >= 3; }))
            << rowsShownWhole(w.window.get(), list) << " rows shown whole";
        EXPECT_TRUE(screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("list_room"),
                                       QStringLiteral("home_%1x%2_x%3").arg(size.width()).arg(size.height())
                                           .arg(w.window->devicePixelRatioF())));
    }
}

// A month of six calendar weeks in the short windows a user meets, with the
// font of a Chinese desktop (the tallest lines): the whole calendar shows
// and, under it, the first day with two of its bills on a laptop's
// 1200 x 700 and with one on a 1920 x 1200 screen at scale 2 (960 x 600),
// as the month opens and with nothing scrolled.
TEST_F(HomeListRoomTest, ShortWindowsShowTheFirstRowsAtOnceUnderTheWholeCalendar) {
    const MonthBillList month = storedMarch();
    const screen_check::ChineseDesktopFont font;
    for (const auto& [size, rows] : {std::pair{QSize(1200, 700), 3}, std::pair{QSize(960, 600), 2}}) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(dark).toStdString());
            ThemeManager::instance().setValue(dark ? std::optional<QString>(ThemeHelper::kDark) : std::nullopt);
            HomeWindow w(size);
            expectAskedScale(w.window.get());
            home_page::homeDataProvider().watch()->updateBillList(month);
            MainBillListForPC* list = shownList(w, month.dayList.size());
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(waitUntil([&] { return rowsShownWhole(w.window.get(), list) >= rows; }))
                << rowsShownWhole(w.window.get(), list) << " rows shown whole under a calendar of "
                << list->calendar()->height() << " px";
            EXPECT_EQ(list->column()->verticalScrollBar()->value(), 0);
            EXPECT_TRUE(screen_check::shownWhole(w.window.get(), list->calendar())) << "the calendar is cut";
            EXPECT_EQ(w.window->size(), size);
            EXPECT_TRUE(screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("list_room"),
                                           QStringLiteral("at_once_%1x%2_x%3_%4").arg(size.width()).arg(size.height())
                                               .arg(w.window->devicePixelRatioF()).arg(dark ? "dark" : "light")));
        }
    }
    ThemeManager::instance().setValue(std::nullopt);
}

TEST_F(HomeListRoomTest, SignedOutTheOnlyBillOfTheMonthShowsWhole) {
    // The month is read from the ledger, as signed out it is.
    HomeRoutes::instance().refreshDesktopMonth = nullptr;
    Bill bill;
    bill.id = 1;
    bill.bookId = BookManager::DEFAULT_BOOK_ID;
    bill.type = Bill::TYPE_SPEND;
    bill.money = 23.5;
    bill.remark = QStringLiteral("午饭");
    bill.time = secAt(2026, 3, 11, 9);
    bill.status = Bill::STATUS_CHANGED;
    ASSERT_TRUE(BillDao().saveAll({bill}));
    HomeWindow w(QSize(1200, 700));
    expectAskedScale(w.window.get());
    MainBillListForPC* list = shownList(w, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(waitUntil([&] { return rowsShownWhole(w.window.get(), list) == 2; }))
        << "the list is " << list->scrollArea()->viewport()->height() << " px tall for rows of "
        << firstRowsHeight(list, 2) << " px";
    EXPECT_TRUE(screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("list_room"),
                                   QStringLiteral("signed_out_1200x700_x%1").arg(w.window->devicePixelRatioF())));
}

// Signed out in a short window (the login hint takes a band of its own),
// the calendar and the month list scroll as one column: the list is never
// a second scrolling column under the calendar that shows half a row, and
// a tap on the day brings its bills into view whole.
TEST_F(HomeListRoomTest, SignedOutAShortWindowScrollsOneColumn) {
    HomeRoutes::instance().refreshDesktopMonth = nullptr;
    QList<Bill> bills;
    for (int i = 0; i < 3; ++i) {
        Bill bill;
        bill.id = 1 + i;
        bill.bookId = BookManager::DEFAULT_BOOK_ID;
        bill.type = Bill::TYPE_SPEND;
        bill.money = 23.5 + i;
        bill.time = secAt(2026, 3, 11, 9 + i);
        bill.status = Bill::STATUS_CHANGED;
        bills << bill;
    }
    ASSERT_TRUE(BillDao().saveAll(bills));
    const screen_check::ChineseDesktopFont font;
    for (const QSize size : {QSize(960, 600), QSize(1000, 600), QSize(1200, 700)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        HomeWindow w(size);
        MainBillListForPC* list = shownList(w, 4);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(waitForLayout());
        const int columnRange = list->column()->verticalScrollBar()->maximum();
        const int listRange = list->scrollArea()->verticalScrollBar()->maximum();
        EXPECT_FALSE(columnRange > 0 && listRange > 0)
            << "two scrolling columns: the column scrolls " << columnRange << " px, the list " << listRange << " px";
        list->calendar()->tapDay(11);
        EXPECT_TRUE(waitUntil([&] { return rowsShownWhole(w.window.get(), list) == 4; }))
            << rowsShownWhole(w.window.get(), list) << " rows shown whole";
        EXPECT_TRUE(screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("list_room"),
                                       QStringLiteral("signed_out_%1x%2_x%3").arg(size.width()).arg(size.height())
                                           .arg(w.window->devicePixelRatioF())));
    }
}

}  // namespace
