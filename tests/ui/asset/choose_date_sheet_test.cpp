// The day-of-month picker: the grid of days, which day is marked, what a
// tap reports, and the cell shape per layout class.
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/asset/submit/ChooseDateSheet.h"
#include "ui/base/OverlayHost.h"

#include <QGridLayout>
#include <QLabel>
#include <QTest>

namespace {

// Reads the day grid from a sheet built without a window, taps a day in a sheet shown on an
// overlay, and asks for the cell shape at several window sizes. readGrid turns the grid layout
// into plain day numbers through each cell's accessible name and its selectedDay property, so the
// grid test depends on the sheet setting both.
class ChooseDateSheetTest : public AppTestBase {};

// The day numbers per grid row, and the marked day (0: none).
struct DayGrid {
    std::vector<std::vector<int>> rows;
    int marked = 0;
};

// Cells without a widget are skipped and empty rows dropped, so a last row of 29, 30 and 31 reads
// as three numbers. An accessible name that is no number reads as 0. If several cells were marked,
// the last in reading order would be reported.
DayGrid readGrid(ChooseDateSheet* sheet) {
    DayGrid g;
    QGridLayout* grid = sheet->grid();
    for (int r = 0; r < grid->rowCount(); ++r) {
        std::vector<int> row;
        for (int c = 0; c < grid->columnCount(); ++c) {
            QLayoutItem* item = grid->itemAtPosition(r, c);
            if (!item || !item->widget()) continue;
            const int day = item->widget()->accessibleName().toInt();
            row.push_back(day);
            if (item->widget()->property("selectedDay").toBool()) g.marked = day;
        }
        if (!row.empty()) g.rows.push_back(row);
    }
    return g;
}

TEST_F(ChooseDateSheetTest, OffersTheDaysSevenToARowAndMarksTheChosenOne) {
    struct Case {
        const char* name;
        std::optional<int> selected;
        int maxDay;
        size_t rows;
        std::vector<int> lastRow;
        int marked;
    };
    // 31 days make four full rows and one of three, 4 × 7 + 3, while 28 days fill four rows
    // exactly. Both -1 and a chosen 30 of 28 lie outside the offered days and mark nothing, just
    // like no value.
    const std::vector<Case> cases = {
        {"statement day: 31 days, none chosen", -1, 31, 5, {29, 30, 31}, 0},
        {"payment day, absent", std::nullopt, 31, 5, {29, 30, 31}, 0},
        {"month start: 28 days, the 28th chosen", 28, 28, 4, {22, 23, 24, 25, 26, 27, 28}, 28},
        {"a chosen day above the last offered", 30, 28, 4, {22, 23, 24, 25, 26, 27, 28}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseDateSheet sheet(QStringLiteral("选择出账日期"), {}, c.selected, c.maxDay);
        const DayGrid g = readGrid(&sheet);
        ASSERT_EQ(g.rows.size(), c.rows);
        EXPECT_EQ(g.rows.front(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(g.rows.back(), c.lastRow);
        EXPECT_EQ(g.marked, c.marked);
        EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("chooseDateTitle"))->text(), "选择出账日期");
    }
}

TEST_F(ChooseDateSheetTest, ATapReportsTheDayAndLeavesClosingToTheCaller) {
    KitWindow window(QSize(800, 900));
    QList<int> days;
    ChooseDateSheet::show(window.home(), QStringLiteral("账单起始日"), [&days](int d) { days << d; }, 1, 28);
    // Looked up anew at each poll, because the cell exists only once the sheet's route is there.
    const auto dayCell = [&window]() -> QWidget* {
        OverlayRoute* top = window.overlay()->topRoute();
        return top ? top->findChild<QWidget*>(QStringLiteral("dayCell15")) : nullptr;
    };
    // Laid out once the sheet's layout has run.
    waitUntil([&] { return dayCell() && dayCell()->height() > 20; });
    ASSERT_NE(window.overlay()->topRoute(), nullptr);
    QPointer<QWidget> cell = dayCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_GT(cell->height(), 20);
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    EXPECT_EQ(days, QList<int>{15});
    EXPECT_EQ(window.overlay()->routeCount(), 1);
}

TEST_F(ChooseDateSheetTest, CellShapeFollowsTheLayoutClass) {
    struct Case {
        QSize window;
        double ratio;
    };
    // Width alone does not decide: the upright window 1100 wide shares 1.4 with the one 800 wide,
    // and the 900 × 600 one gets the highest ratio, 2.8.
    for (const Case& c : std::vector<Case>{{{1200, 700}, 1.8},
                                           {{1100, 1400}, 1.4},
                                           {{900, 600}, 2.8},
                                           {{800, 900}, 1.4},
                                           {{450, 800}, 1.0}}) {
        SCOPED_TRACE(c.window.width());
        KitWindow window(c.window);
        EXPECT_DOUBLE_EQ(ChooseDateSheet::cellRatio(window.home()), c.ratio);
    }
}

}  // namespace
