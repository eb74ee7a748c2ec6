/*
 * Checks the calculations behind the home month screen: header rows, book-month bounds, calendar
 * layout, month stepping, money texts and refresh spacing. Cases pass plain values in and compare
 * what comes back, so they can be reordered freely. The refresh gate is the exception: its calls
 * share one object, and each result depends on the calls before it.
 */
#include "month_fixture.h"

#include "bean/filter/DateFilter.h"
#include "core/Clock.h"
#include "ui/home/month/month_logic.h"

using namespace home_month;

namespace {

class MonthLogicTest : public MonthTestBase {};

// Logged out with no bills, the welcome row replaces the whole header; logged in, the header stays
// and kEmptyMonth is added.
TEST_F(MonthLogicTest, HeaderRowsPerLoginAndMonth) {
    struct Case {
        bool loggedIn, empty;
        double reimbursable;
        std::vector<int> rows;
    } cases[] = {
        {true, true, 0, {kHeader, kBudget, kWeekly, kEmptyMonth}},
        {false, true, 0, {kWelcome}},
        {false, false, 0, {kHeader, kLoginHint, kBudget, kWeekly}},
        {true, false, 0, {kHeader, kBudget, kWeekly}},
        {true, false, 12.5, {kHeader, kBudget, kWeekly, kBaoXiao}},
    };
    for (const auto& c : cases) EXPECT_EQ(headItems(c.loggedIn, c.empty, c.reimbursable), c.rows);
}

TEST_F(MonthLogicTest, BookMonthStartingOnTheTenthHoldsBothEnds) {
    const std::optional<BookConfig> config = BookConfig(QStringLiteral("m10"));
    DateFilter march;
    march.setMonthFilter(2026, 3, false);
    // The range is closed at both ends: range[1] still belongs to March, so code comparing against
    // it needs <= rather than <.
    const auto range = BookConfig::getTimeRangeInSec(2026, 3, config);
    ASSERT_EQ(range[0], secAt(2026, 3, 10, 0));
    Bill b;
    for (auto [time, inside] : std::vector<std::pair<qint64, bool>>{
             {secAt(2026, 4, 9), true},       // the 9th of the next calendar month
             {range[1], true},                // the range's last second
             {range[1] + 1, false},           // one second later
             {range[0], true},
             {range[0] - 1, false},
         }) {
        b.time = time;
        EXPECT_EQ(inMonth(b, march, config), inside) << time;
    }
}

TEST_F(MonthLogicTest, CalendarGridAndCellRatio) {
    const CalendarGrid feb = calendarGrid(2026, 2);  // starts on a Sunday
    // Weeks start on Monday, so a Sunday the 1st leaves 6 blanks; 6 + 28 days = 34 cells, with no
    // padding after the last day.
    EXPECT_EQ(feb.blanks, 6);
    EXPECT_EQ(feb.cells(), 34);
    EXPECT_EQ(calendarGrid(2026, 6).blanks, 0);  // a Monday
    // The edges differ: 960 already takes the wider ratio, while 1100, 1300 and 1500 still belong
    // to the step below them.
    for (auto [w, ratio] : std::vector<std::pair<int, double>>{
             {800, 0.7}, {930, 0.75}, {959, 0.75}, {960, 0.85}, {1000, 0.85}, {1100, 0.85},
             {1101, 1.0}, {1200, 1.0}, {1300, 1.0}, {1301, 1.1}, {1500, 1.1}, {1501, 1.35}})
        EXPECT_DOUBLE_EQ(calendarCellRatio(w), ratio) << w;
}

TEST_F(MonthLogicTest, MonthStepsTitlesAndDaySelection) {
    EXPECT_EQ(stepMonth(2026, 1, -1), std::make_pair(2025, 12));
    EXPECT_EQ(stepMonth(2025, 12, 1), std::make_pair(2026, 1));
    EXPECT_EQ(stepMonth(2026, 5, 1), std::make_pair(2026, 6));
    EXPECT_EQ(monthChooserTitle(2024, 3), QStringLiteral("2024-03"));
    // A title function that returns nothing falls back to the year-month text.
    EXPECT_EQ(monthChooserTitle(2024, 3, [](int, int) { return std::optional<QString>(); }), QStringLiteral("2024-03"));
    EXPECT_EQ(monthChooserTitle(2024, 0, [](int y, int) { return std::optional<QString>(QString::number(y)); }),
              QStringLiteral("2024"));
    // -1 means no day is selected, so choosing the selected day again clears it.
    EXPECT_EQ(toggledDay(5, 5), -1);
    EXPECT_EQ(toggledDay(5, 7), 7);
    EXPECT_EQ(toggledDay(-1, 7), 7);
}

TEST_F(MonthLogicTest, CalendarMoneyLinesAndReimbursementText) {
    auto lines = calendarMoneyLines(12, 3.5);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, QStringLiteral("-12.00"));
    EXPECT_TRUE(lines[0].isSpend);
    EXPECT_EQ(lines[1].text, QStringLiteral("+3.50"));
    // A zero amount gets no line; when both exist, spending comes first.
    EXPECT_EQ(calendarMoneyLines(0, 5).size(), 1u);
    EXPECT_TRUE(calendarMoneyLines(0, 0).empty());
    EXPECT_EQ(baoxiaoText(30, 0), QStringLiteral("已结清 总共:30.00"));
    EXPECT_TRUE(baoxiaoText(30, 12).startsWith(QStringLiteral("未报:12.00 ")));
}

TEST_F(MonthLogicTest, DesktopPullsRunAtMostEveryTwoSeconds) {
    RefreshGate gate;
    EXPECT_TRUE(gate.accept(10'000));
    EXPECT_FALSE(gate.accept(11'500));
    EXPECT_FALSE(gate.accept(11'999));
    // Refused calls must not restart the wait: 12'500 is 2'500 ms after the accepted call but only
    // 501 ms after the last refusal.
    EXPECT_TRUE(gate.accept(12'500));
}

TEST_F(MonthLogicTest, HeaderCoverFollowsLogin) {
    Book book(7, QStringLiteral("A"));
    book.cover = QStringLiteral("--");
    EXPECT_NE(headerCover(false, QStringLiteral("-"), book), QStringLiteral("-"));
    // Without a cover passed in, the book's own is used, even when it is a marker that
    // showsPicture rejects.
    EXPECT_EQ(headerCover(true, std::nullopt, book), QStringLiteral("--"));
    EXPECT_FALSE(showsPicture(QStringLiteral("--")));
    EXPECT_FALSE(showsPicture(QStringLiteral("-")));
    EXPECT_TRUE(showsPicture(QStringLiteral("https://img/x.jpg")));
}

}  // namespace
