// The kit's bill list: the model under the item-model tester while the
// grouped list changes, only changed rows reported, rows measured and
// painted without a widget per row, and taps reaching the right handler.
#include "bean/RangeBillList.h"
#include "support/KitWindow.h"
#include "support/KeyboardWalk.h"
#include "support/ListClicks.h"
#include "support/ScreenCheck.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/bill/widget/BillItemRoutes.h"
#include "ui/common/BillListView.h"
#include "ui/theme/ThemeManager.h"
#include "utils/image/ImageCache.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a spending in March 2026, at noon unless an hour is given. The status is left at the
// bean's default, which is not the synchronised one, so tests about row heights or painted pixels
// set STATUS_SYNCED themselves.
Bill spendBill(qint64 id, int day, double money, const QString& remark = {}, int hour = 12) {
    Bill b;
    b.id = id;
    b.type = Bill::TYPE_SPEND;
    b.money = money;
    // The time is made from a local date and hour, so a bill falls on the same calendar day in
    // whichever zone the test runs, and the day grouping stays predictable.
    b.time = QDateTime(QDate(2026, 3, day), QTime(hour, 0)).toSecsSinceEpoch();
    // An empty remark stays unset instead of being stored as empty text, which gives the plain row
    // without a second line that several tests measure against.
    if (!remark.isEmpty()) b.remark = remark;
    return b;
}

class BillListViewTest : public ::testing::Test {
protected:
    // The routes are one shared object, and tests put lambdas in it that capture their own locals
    // by reference. Clearing it on both sides of a test keeps a dead lambda from being called by
    // the next one.
    void SetUp() override { BillItemRoutes::instance() = {}; }
    void TearDown() override { BillItemRoutes::instance() = {}; }
};

// Drives the model alone, with no view. The tester is fatal, so a row signal that disagrees with
// the row count stops the run at once. The grouped list is declared before the model because the
// model is given a pointer to it, and locals are destroyed in reverse order.
TEST(BillListModelTest, ReportsOnlyTheRowsThatChangedUnderTheModelTester) {
    RangeBillListDay days;
    days.refresh(QList<Bill>{spendBill(1, 3, 10, {}, 9), spendBill(2, 3, 5, {}, 10), spendBill(3, 5, 7)});
    BillListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setGroupedList(&days);
    ASSERT_EQ(model.rowCount(), 5);  // day 5, bill 3, day 3, bills 1 and 2
    EXPECT_TRUE(model.groupAt(0));
    EXPECT_EQ(model.billAt(1)->id, 3);
    EXPECT_EQ(model.data(model.index(1), BillListModel::BillIdRole).toLongLong(), 3);
    EXPECT_FALSE(model.flags(model.index(0)).testFlag(Qt::ItemIsEnabled)) << "headers untappable by default";

    // The spies are attached after the first fill, so their counts cover only the changes made
    // below.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // A new bill on day 3: its header's sums change and one row comes.
    days.append(QList<Bill>{spendBill(4, 3, 1, {}, 20)});
    // Changing the grouped list does not tell the model; refresh() is what turns the difference
    // into row signals. Here the 5 rows become 6.
    model.refresh();
    EXPECT_EQ(model.rowCount(), 6);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(removed.size(), 0);
    ASSERT_EQ(changed.size(), 1);
    // Rows 0 and 1 are day 5 and its bill, so the change may start at row 2 at the earliest. Day 3
    // now takes rows 2 to 5, its header and three bills, hence a span of at most 3.
    const int first = changed[0][0].toModelIndex().row();
    const int last = changed[0][1].toModelIndex().row();
    EXPECT_GE(first, 2) << "the rows of day 5 stay untouched";
    EXPECT_LE(last - first, 3);

    // An edited remark changes exactly its row.
    changed.clear();
    // Same id, day, hour and amount as the stored bill 3, so the sums in the header of day 5 stay
    // as they were and only row 1 differs.
    Bill edited = spendBill(3, 5, 7, QStringLiteral("lunch"));
    ASSERT_TRUE(days.update(edited));
    model.refresh();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);

    // Removing the only bill of day 5 takes its header with it.
    ASSERT_TRUE(days.remove(edited));
    // Rows 0 and 1 go together, so 6 rows become 4 and a single removal signal covers both.
    model.refresh();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(reset.size(), 0) << "no change resets the whole list";
    EXPECT_EQ(model.rowOfBill(4), 1) << "the newest bill of day 3 now follows its header";

    // A flat list replaces the grouped one: there are no headers, so row 0 is the bill itself. The
    // reset count was checked before this line and says nothing about this switch.
    model.setBills({spendBill(9, 1, 1)});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.groupAt(0));
}

TEST_F(BillListViewTest, ThousandsOfRowsNeedNoWidgetsAndTapsReachTheirHandlers) {
    RangeBillListDay days;
    QList<Bill> bills;
    // The 3000 bills are spread over days 1 to 28, so 28 headers join them. Every third bill has a
    // remark, which mixes one-line and two-line rows.
    for (int i = 0; i < 3000; ++i) bills << spendBill(i + 1, 1 + i % 28, 1 + i % 50, i % 3 ? QString() : QStringLiteral("r"));
    days.refresh(bills);
    KitWindow window(QSize(450, 800));
    auto* view = new BillListView();
    QAbstractItemModelTester tester(view->billModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // With tappable headers a click on row 0 must give groupTapped and leave the preview route
    // alone.
    view->billModel()->setGroupsTappable(true);
    view->billModel()->setGroupedList(&days);
    window.navigator()->setHome(view);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->billModel()->rowCount(), 3000 + 28);
    // The limit leaves room for the few widgets a scrolling view has of its own, but not for even
    // one widget per visible row.
    EXPECT_LT(view->findChildren<QWidget*>().size(), 10) << "rows are painted, not built";
    EXPECT_FALSE(view->grab().toImage().isNull());

    std::optional<Bill> opened;
    // Stands in for the detail sheet: it records the bill and returns an empty widget, which is
    // enough for the overlay to have a route on top.
    BillItemRoutes::instance().previewSheet = [&](QWidget* ctx, const Bill& b) -> QWidget* {
        opened = b;
        return new QWidget(ctx);
    };
    QSignalSpy groupTaps(view, &BillListView::groupTapped);
    list_clicks::clickRow(view, 0);
    EXPECT_EQ(groupTaps.size(), 1);
    EXPECT_FALSE(opened);
    // Row 2000 is a bill and not a header. Days 28 down to 5 hold 107 bills each, so each takes
    // 108 rows; 18 such days end at row 1943, row 1944 is the header of day 10, and row 2000 is
    // the 56th bill under it.
    list_clicks::clickRow(view, 2000);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->id, view->billModel()->billAt(2000)->id);
    EXPECT_NE(window.overlay()->topRoute(), nullptr);
}

// A month read at start brings thousands of rows at once: the list shows
// the rows its window can hold for the first picture and the rest once it
// has painted, while a bill of the rest is already found at its row.
TEST_F(BillListViewTest, ALargeArrivalShowsItsFirstRowsThenTheRestAfterThePicture) {
    RangeBillListDay days;
    KitWindow window(QSize(450, 800));
    auto* view = new BillListView();
    QAbstractItemModelTester tester(view->billModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    BillListModel* model = view->billModel();
    // The list is still empty when the model gets it, so the refresh below is the large arrival,
    // and it meets a view that is already on screen.
    model->setGroupedList(&days);
    window.navigator()->setHome(view);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));

    QList<Bill> bills;
    for (int i = 0; i < 3000; ++i) bills << spendBill(i + 1, 1 + i % 28, 1 + i % 50);
    days.refresh(bills);
    // Watched from before the refresh to the end of the wait, so neither the first part nor the
    // rest may arrive by resetting the model.
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    model->refresh();
    const int total = 3000 + 28;
    EXPECT_GT(model->rowCount(), 0);
    EXPECT_LT(model->rowCount(), total);
    EXPECT_TRUE(model->hasRowsToCome());
    // The grouped list counts headers as the model does, so total - 1 is the last row in both.
    // While rows are still to come, rowOfBill() can therefore return a row beyond rowCount(),
    // which is no valid index yet.
    const Bill* last = days.billAt(total - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(model->rowOfBill(last->id), total - 1) << "a bill still to come is found at its row";

    // The remaining rows need the event loop to run, so the test waits for them instead of calling
    // refresh() again.
    EXPECT_TRUE(waitUntil([&] { return model->rowCount() == total; }));
    EXPECT_FALSE(model->hasRowsToCome());
    EXPECT_EQ(model->billAt(total - 1)->id, last->id);
    EXPECT_EQ(reset.size(), 0);

    // A change of a few rows comes whole at once.
    days.append(QList<Bill>{spendBill(5000, 3, 9)});
    // Day 3 already has its header, so the new bill adds exactly one row.
    model->refresh();
    EXPECT_EQ(model->rowCount(), total + 1);
    EXPECT_FALSE(model->hasRowsToCome());
}

// A bill (a book member's, say) carries a picture of the budget's size: its
// row shows a faint box while the thumbnail is decoded beside the screen,
// then the thumbnail; the list keeps answering meanwhile.
TEST_F(BillListViewTest, ARowsLargePictureIsDecodedBesideTheScreen) {
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    // Points the shared image cache at a temporary directory. The last line of the test takes this
    // back, since the directory is deleted when the test ends.
    ImageCache::instance().setRootForTests(cache.path());
    Bill pictured = spendBill(1, 3, 10);
    pictured.images = QStringList{QStringLiteral("scan")};
    // Stored under the address that getImageUrls() makes from the bill's image name, so the row
    // finds the picture in the cache. At 8000 by 5000 it has 40 million pixels, enough for a
    // decode on the UI thread to show up as a long pause.
    ASSERT_TRUE(ImageCache::instance().put(Bill::getImageUrls(pictured.images->first(), true),
                                           test_pictures::flatPng(8000, 5000, QColor(40, 120, 200))));
    RangeBillListDay days;
    days.refresh(QList<Bill>{pictured, spendBill(2, 3, 4)});
    KitWindow window(QSize(450, 800));
    auto* view = new BillListView();
    view->billModel()->setGroupedList(&days);

    // Started before the view becomes the home page, so the turns in which the row is first
    // painted and its decode is requested are measured too.
    LongestTurn turns;
    window.navigator()->setHome(view);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // Only one of the two bills has a picture, so one thumbnail means the work is done. The long
    // limit is for the decode alone; whether the UI kept answering is judged separately from the
    // recorded turns.
    EXPECT_TRUE(waitUntil([&] { return view->rowDelegate()->thumbnailCount() == 1; }, 60000));
    EXPECT_TRUE(keptAnswering(turns)) << "a decode held the UI thread";
    ImageCache::instance().setRootForTests(std::nullopt);
}

TEST_F(BillListViewTest, TickBoxesToggleWhileTheRestOfTheRowOpensTheBill) {
    QSet<qint64> ticked;
    BillItemOptions options;
    options.showDate = true;
    KitWindow window(QSize(400, 800));
    auto* view = new BillListView(options);
    // The model holds no ticks of its own but asks this function for each id. Whoever changes the
    // set must call ticksChanged() afterwards, as the handler below does, or the rows are not
    // told.
    view->billModel()->setTicks([&](qint64 id) { return ticked.contains(id); });
    view->billModel()->setBills({spendBill(1, 2, 3), spendBill(2, 2, 4)});
    QObject::connect(view, &BillListView::tickTapped, view, [&](const Bill& b) {
        ticked.insert(b.id);
        view->billModel()->ticksChanged();
    });
    int opened = 0;
    BillItemRoutes::instance().previewSheet = [&](QWidget* ctx, const Bill&) -> QWidget* {
        ++opened;
        return new QWidget(ctx);
    };
    window.navigator()->setHome(view);
    QCoreApplication::processEvents();
    const QRect row = list_clicks::rowRect(view, 1);
    // clickRow() takes a position relative to the row, while tickRect() answers in the coordinates
    // of the rectangle it was given, so the row's corner is subtracted.
    list_clicks::clickRow(view, 1, BillRowDelegate::tickRect(row).center() - row.topLeft());
    EXPECT_TRUE(ticked.contains(2));
    EXPECT_EQ(view->billModel()->data(view->billModel()->index(1), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(opened, 0);
    // Without a position the click lands beside the box, so the same row now opens its bill.
    list_clicks::clickRow(view, 1);
    EXPECT_EQ(opened, 1);
}

// A page with a button and a bill list under it: the keyboard comes onto
// the list from the button.
struct KeyboardStage {
    // The button is created before the list, and Qt's default Tab order follows creation, so one
    // Tab leads from the button to the rows. The window is activated because a widget only gets
    // the keyboard focus in an active window.
    explicit KeyboardStage(BillItemOptions options = {}, QSize size = QSize(450, 800)) : window(size) {
        auto* page = new QWidget();
        auto* column = new QVBoxLayout(page);
        before = new QPushButton(QStringLiteral("before"), page);
        column->addWidget(before);
        view = new BillListView(std::move(options), page);
        column->addWidget(view, 1);
        window.navigator()->setHome(page);
        window.window()->activateWindow();
        (void)QTest::qWaitForWindowActive(window.window());
    }
    // A key as the keyboard sends it: to the focused widget.
    void press(int key) { keyboard_walk::press(window.window(), key); }
    // A failed ASSERT here leaves only this helper, not the test that called it; the checks that
    // follow in the test still run.
    void tabOntoTheList() {
        before->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        ASSERT_TRUE(view->hasFocus()) << "Tab reaches the rows";
    }
    int current() const { return view->currentIndex().row(); }
    // Null when the current row is a header, which is how a test tells whether the keyboard
    // stopped on one.
    const Bill* currentBill() const { return view->billModel()->billAt(current()); }
    // How many pixels of the focus frame's colour the row shows.
    int framePixels(int row) const {
        // Counts every pixel of the frame's colour within the row, including any that the row's
        // content happens to have, so callers compare with thresholds and not exact numbers. The
        // 32-bit format makes the pixels comparable with the colour's rgb().
        const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect r = view->visualRect(view->billModel()->index(row)).intersected(shot.rect());
        return screen_check::countColour(shot.copy(r), themeProvider().current().scheme.secondary.rgb());
    }

    KitWindow window;
    QPushButton* before;
    BillListView* view;
};

// Rows: day 5, bill 3, day 3, bills 1 and 2.
void threeBillsOnTwoDays(RangeBillListDay& days) {
    days.refresh(QList<Bill>{spendBill(1, 3, 10, {}, 9), spendBill(2, 3, 5, {}, 10), spendBill(3, 5, 7)});
}

TEST_F(BillListViewTest, TheKeyboardWalksTheRowsATapReachesAndEnterOrSpaceTapsThem) {
    // Declared before the stage so that it outlives the model, which keeps a pointer to it.
    RangeBillListDay days;
    threeBillsOnTwoDays(days);
    KeyboardStage stage;
    stage.view->billModel()->setGroupedList(&days);
    // A vector and not a single id, so a key that opened the bill twice would fail the comparison
    // too.
    std::vector<qint64> opened;
    BillItemRoutes::instance().previewSheet = [&](QWidget* ctx, const Bill& b) -> QWidget* {
        opened.push_back(b.id);
        return new QLabel(QStringLiteral("detail"), ctx);
    };
    stage.tabOntoTheList();
    ASSERT_NE(stage.currentBill(), nullptr) << "a header no tap opens is passed over";
    EXPECT_EQ(stage.current(), 1);
    // Headers sit at rows 0 and 2 and are not tappable here. Down from row 1 therefore goes to 3,
    // Up from 3 goes back to 1, and Home stops at 1 instead of 0. At either end the key leaves the
    // current row where it is.
    const struct {
        int key;
        int row;  // where the current row is after the key
    } moves[] = {
        {Qt::Key_Down, 3}, {Qt::Key_Down, 4}, {Qt::Key_Down, 4}, {Qt::Key_Up, 3},
        {Qt::Key_Up, 1},   {Qt::Key_Up, 1},   {Qt::Key_End, 4},  {Qt::Key_Home, 1},
    };
    for (const auto& m : moves) {
        stage.press(m.key);
        EXPECT_EQ(stage.current(), m.row) << QKeySequence(m.key).toString().toStdString();
    }
    // Home left the current row at 1, so this moves it to row 3, the first bill of day 3. The loop
    // expects to find the keyboard there again after each detail is closed.
    stage.press(Qt::Key_Down);
    const qint64 shown = stage.currentBill()->id;
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        opened.clear();
        stage.press(key);
        EXPECT_EQ(opened, std::vector<qint64>{shown}) << "the key opens the current bill, as a tap does";
        ASSERT_NE(stage.window.overlay()->topRoute(), nullptr);
        // Closing the detail gives the keyboard back to the row.
        stage.press(Qt::Key_Escape);
        EXPECT_EQ(stage.window.overlay()->topRoute(), nullptr);
        EXPECT_TRUE(stage.view->hasFocus());
        EXPECT_EQ(stage.current(), 3);
    }
}

TEST_F(BillListViewTest, EnterOnAHeaderOpensItsDayAndSpaceTicksWhereRowsHaveTickBoxes) {
    {
        SCOPED_TRACE("headers that open their day");
        RangeBillListDay days;
    threeBillsOnTwoDays(days);
        KeyboardStage stage;
        stage.view->billModel()->setGroupsTappable(true);
        stage.view->billModel()->setGroupedList(&days);
        QSignalSpy groupTaps(stage.view, &BillListView::groupTapped);
        stage.tabOntoTheList();
        // Once headers can be tapped they are stops for the keyboard as well, so Tab now lands on
        // row 0 and not on the first bill.
        EXPECT_EQ(stage.current(), 0);
        stage.press(Qt::Key_Return);
        ASSERT_EQ(groupTaps.size(), 1);
        EXPECT_EQ(groupTaps[0][0].toInt(), 0);
    }
    {
        SCOPED_TRACE("tick boxes");
        QSet<qint64> ticked;
        BillItemOptions options;
        options.showDate = true;
        KeyboardStage stage(options);
        stage.view->billModel()->setTicks([&](qint64 id) { return ticked.contains(id); });
        stage.view->billModel()->setBills({spendBill(1, 2, 3), spendBill(2, 2, 4)});
        QObject::connect(stage.view, &BillListView::tickTapped, stage.view, [&](const Bill& b) {
            // QSet::remove() returns true when the id was there, so a second tap unticks the bill.
            // That lets the test press Space twice and end with an empty set.
            if (!ticked.remove(b.id)) ticked.insert(b.id);
            stage.view->billModel()->ticksChanged();
        });
        int opened = 0;
        BillItemRoutes::instance().previewSheet = [&](QWidget* ctx, const Bill&) -> QWidget* {
            ++opened;
            return new QLabel(QStringLiteral("detail"), ctx);
        };
        stage.tabOntoTheList();
        // These bills are a flat list, so Tab lands on bill 1 in row 0 and Down moves to bill 2 in
        // row 1.
        stage.press(Qt::Key_Down);
        stage.press(Qt::Key_Space);
        EXPECT_EQ(ticked, QSet<qint64>{2}) << "Space ticks, as on a check box";
        EXPECT_EQ(opened, 0);
        stage.press(Qt::Key_Space);
        EXPECT_TRUE(ticked.isEmpty());
        stage.press(Qt::Key_Return);
        EXPECT_EQ(opened, 1) << "Enter opens the bill, as a tap beside the box does";
    }
}

// The row the keyboard is on wears the look's focus frame in both looks,
// only while the list has the focus; the list itself wears none.
TEST_F(BillListViewTest, TheKeyboardsRowShowsTheFocusFrameInBothLooks) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The look is set before the stage is built and is shared by the whole program; no value
        // means the light one. It is put back after the loop so later tests start in light.
        themeProvider().setValue(dark ? std::optional<QString>(ThemeHelper::kDark) : std::nullopt);
        RangeBillListDay days;
    threeBillsOnTwoDays(days);
        KeyboardStage stage;
        stage.view->billModel()->setGroupsTappable(true);
        stage.view->billModel()->setGroupedList(&days);
        stage.tabOntoTheList();
        stage.press(Qt::Key_Down);
        ASSERT_EQ(stage.current(), 1);
        const int width = stage.view->viewport()->width();
        // The top and bottom edges of a one-pixel frame already give about two row widths of its
        // colour. A row without the frame may still have some pixels of that colour, so the other
        // checks allow up to a quarter of the width.
        EXPECT_GE(stage.framePixels(1), 2 * width) << "the current bill is framed";
        EXPECT_LT(stage.framePixels(3), width / 4) << "another bill is not";
        stage.press(Qt::Key_Up);
        EXPECT_GE(stage.framePixels(0), 2 * width) << "a header that opens its day is framed too";
        EXPECT_FALSE(screen_check::showsFocusFrame(stage.view));
        // The current row stays 0 while the focus goes to the button, so the missing frame depends
        // on the focus and not on the row.
        stage.before->setFocus(Qt::TabFocusReason);
        EXPECT_LT(stage.framePixels(0), width / 4) << "no frame once the focus left the list";
        screen_check::keep(screen_check::shot(stage.window.window()), QStringLiteral("keyboard"),
                           QStringLiteral("bill_list_%1").arg(dark ? "dark" : "light"));
    }
    themeProvider().setValue(std::nullopt);
}

// A list that sits in a page's scroll area brings the keyboard's row into
// the page's view.
TEST_F(BillListViewTest, TheKeyboardsRowScrollsIntoViewInAPageThatScrolls) {
    QList<Bill> bills;
    for (int i = 0; i < 60; ++i) bills << spendBill(i + 1, 1 + i % 20, 1 + i);
    KitWindow window(QSize(450, 600));
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    auto* view = new BillListView();
    // The list becomes as tall as its 60 rows and has nothing to scroll by itself. Bringing a row
    // into view is then a matter of moving the page's scroll area.
    view->setFitToContent(true);
    view->billModel()->setBills(bills);
    column->addWidget(view);
    scroll->setWidget(content);
    window.navigator()->setHome(scroll);
    ASSERT_TRUE(waitForLayout());
    // The row's rectangle is in the list's own viewport, so its corner is mapped to the page's
    // viewport first. The whole row has to be inside; a partly cut row does not count as shown.
    auto currentShown = [&] {
        const QRect row = view->visualRect(view->currentIndex());
        const QRect inViewport(view->viewport()->mapTo(scroll->viewport(), row.topLeft()), row.size());
        return scroll->viewport()->rect().contains(inViewport);
    };
    view->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(view->currentIndex().row(), 0);
    // There are no headers in a flat list, so 40 presses from row 0 end at row 40, far below the
    // 600 pixels of the window.
    for (int i = 0; i < 40; ++i) QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->currentIndex().row(), 40);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(currentShown()) << "the row is out of the page's view";
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_TRUE(currentShown());
}

TEST_F(BillListViewTest, FittedListIsAsTallAsItsRowsAndPaintsInTheThemeColours) {
    BillListView view;
    view.setFitToContent(true);
    // Synced bills: an unsynced one carries its mark on a second line anyway.
    QList<Bill> bills{spendBill(1, 2, 3), spendBill(2, 2, 4, QStringLiteral("note"))};
    for (Bill& b : bills) b.status = Bill::STATUS_SYNCED;
    view.billModel()->setBills(bills);
    // Deliberately shorter than the two rows, so a size hint that merely repeated the present
    // height would not match their sum.
    view.resize(400, 50);
    view.show();
    EXPECT_TRUE(waitForLayout());
    // The last row's top plus its height is the height of all rows together.
    const int rows = view.rowTop(1) + view.visualRect(view.billModel()->index(1)).height();
    EXPECT_EQ(view.sizeHint().height(), rows);
    EXPECT_GT(view.visualRect(view.billModel()->index(1)).height(), view.visualRect(view.billModel()->index(0)).height())
        << "a remark adds a second line";
    for (int dark : {0, 1}) {
        themeProvider().setValue(dark ? std::optional<QString>(ThemeHelper::kDark) : std::nullopt);
        // The view is given its hinted height so that row 1 is fully inside the picture when its
        // pixel is read.
        view.resize(400, view.sizeHint().height());
        const QImage shot = view.grab().toImage();
        const QColor card = themeProvider().current().cardColor;
        // Half way across and 3 pixels below the row's top edge there is only background, so the
        // pixel shows the card colour of the look being tested.
        EXPECT_EQ(shot.pixelColor(200, view.rowTop(1) + 3).rgb(), card.rgb()) << dark;
    }
    themeProvider().setValue(std::nullopt);
}

TEST_F(BillListViewTest, RowsThatShowTheDatePaintIt) {
    // Without a remark the date is the second line's only text: ink there
    // means the painted row carries it, not just the room measured for it.
    BillItemOptions o;
    o.showDate = true;
    BillListView view(o);
    view.setFitToContent(true);
    Bill bill = spendBill(1, 2, 3);
    // An unsynchronised bill would put its mark on the second line and so give ink there even if
    // the date were not painted.
    bill.status = Bill::STATUS_SYNCED;
    view.billModel()->setBills({bill});
    view.resize(400, 50);
    view.show();
    QCoreApplication::processEvents();
    view.resize(400, view.sizeHint().height());
    const QImage shot = view.grab().toImage();
    const QRect row = view.visualRect(view.billModel()->index(0));
    const QColor card = themeProvider().current().cardColor;
    int ink = 0;
    // Scans the lower half of the row, stopping short of its bottom edge, and adds one for each
    // pixel that differs from the card. More than 20 such pixels are taken as text.
    for (int y = row.center().y() + 2; y < row.bottom() - 4; ++y)
        for (int x = 40; x < 140; ++x) ink += shot.pixelColor(x, y).rgb() != card.rgb();
    EXPECT_GT(ink, 20);
}

TEST_F(BillListViewTest, RowHeightsAreKeptPerShapeAndFollowAFontChange) {
    // One bill per shape a row can take, and plain bills with other texts.
    auto synced = [](qint64 id, double money, const QString& remark = {}) {
        Bill b = spendBill(id, 2, money, remark);
        b.status = Bill::STATUS_SYNCED;
        return b;
    };
    // Bill n sits in row n - 1, which the row numbers in the checks below rely on. Bills 1 and 2
    // differ only in their amount, so they share a shape.
    QList<Bill> bills{synced(1, 3), synced(2, 12345.67), synced(3, 4, QStringLiteral("lunch"))};
    bills << spendBill(4, 2, 5) << spendBill(5, 2, 5, QStringLiteral("taxi"));  // not synced yet
    Bill flagged = synced(6, 1);
    flagged.extra = BillExtra{};
    flagged.extra->flag = BillExtra::FLAG_NOT_COUNT;
    Bill pictured = synced(7, 1);
    pictured.images = QStringList{QStringLiteral("a.jpg")};
    Bill theirs = synced(8, 1);
    theirs.userid = QStringLiteral("someone else");
    Bill described = synced(9, 1);
    described.descinfo = QStringLiteral("cash");
    Bill describedWithRemark = synced(10, 1, QStringLiteral("note"));
    describedWithRemark.descinfo = QStringLiteral("cash");
    Bill booked = synced(11, 1, QStringLiteral("note"));
    booked.bookName = QStringLiteral("Trip");
    Bill reimbursed = synced(12, 100);
    reimbursed.type = Bill::TYPE_BAOXIAO;
    reimbursed.extra = BillExtra{};
    reimbursed.extra->baoxiaoed = 1;
    reimbursed.extra->baoxiaov = 120;
    bills << flagged << pictured << theirs << described << describedWithRemark << booked << reimbursed;

    BillItemOptions options;
    // Setting the account option makes the rows show a bill's book, without which bill 11 would
    // look like any bill with a remark.
    options.asset = Asset{};  // the rows show each bill's book
    BillListModel model;
    model.setBills(bills);
    const BillRowDelegate shared(options);
    QStyleOptionViewItem option;
    option.font.setPixelSize(13);
    // The option is captured by reference, so the later change of font size applies to these
    // measurements too.
    auto height = [&](const BillRowDelegate& d, int row) { return d.sizeHint(option, model.index(row)).height(); };
    // Every row measured by the delegate that has seen all the others is
    // as tall as a fresh delegate measures it alone.
    auto expectHeightsOfFreshDelegates = [&](const char* when) {
        // The first pass lets the shared delegate measure every shape before anything is compared.
        // If two different shapes were taken for one, the second pass would return the height of
        // the wrong one and differ from a fresh delegate.
        for (int row = 0; row < model.rowCount(); ++row) height(shared, row);
        for (int row = 0; row < model.rowCount(); ++row) {
            const BillRowDelegate fresh(options);
            EXPECT_EQ(height(shared, row), height(fresh, row)) << when << ", bill " << model.billAt(row)->id;
        }
    };
    expectHeightsOfFreshDelegates("13 px");
    EXPECT_EQ(height(shared, 0), height(shared, 1)) << "texts do not change a height";
    EXPECT_GT(height(shared, 2), height(shared, 0)) << "a remark adds a second line";
    EXPECT_GT(height(shared, 10), height(shared, 2)) << "the book tag goes below the second line";
    // Checked before the font changes, so it covers the 13 px heights only: fewer measurements
    // than the 12 rows means that heights were reused.
    EXPECT_LT(shared.measuredShapeCount(), model.rowCount());

    const int small = height(shared, 0);
    // The same delegate goes on with the larger font, so a height kept from 13 px and returned now
    // would fail against the fresh delegates.
    option.font.setPixelSize(26);
    expectHeightsOfFreshDelegates("26 px");
    EXPECT_GT(height(shared, 0), small) << "a larger base font makes the rows taller";
}

}  // namespace
