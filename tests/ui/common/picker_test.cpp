/*
 * Works the month, year, day and time pickers the way a user does, by cells, chips, wheels and
 * buttons, and compares the dates they answer. The fixture fixes the time zone, and a test that
 * depends on today sets a FakeClock before it builds its window or picker, so year ranges and day
 * chips come out the same on any day. Pickers run either inside a sheet or dialog, where closing
 * is checked too, or directly on the home widget with a size set by hand. Sums behind the layout,
 * such as heights and scroll offsets, are also asked of picker_logic directly.
 */
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/common/DateWheels.h"
#include "ui/common/MonthPickers.h"
#include "generated/l10n.h"
#include "utils/date_utils.h"
#include "ui/common/picker_logic.h"
#include "ui/widget/TapArea.h"

#include <QLabel>

#include <QCalendarWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTableView>

using picker_logic::WheelPart;

namespace {

// Reads the date and time as local, so the result depends on the zone in force at the call. Noon
// is the default, well away from either end of the day.
qint64 msOf(int y, int m, int d, int h = 12, int mi = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, mi)).toMSecsSinceEpoch();
}

class PickerTest : public AppTestBase {
protected:
    // A member, so the zone is set before a test body makes its first local date.
    ScopedTimeZone zone{"Asia/Shanghai"};
};

// Matches the whole text, so "1月" does not find "11月". Returns the first match under root, or null
// if there is none; pass the year list as root to look at years only.
VLDatePickerItemWidget* cellWithText(QWidget* root, const QString& text) {
    for (auto* c : root->findChildren<VLDatePickerItemWidget*>())
        if (c->text() == text) return c;
    return nullptr;
}

TEST_F(PickerTest, MonthSheetIn2026ListsYearsDownTo2000AndAnswersTheChosenMonth) {
    FakeClock clock(msOf(2026, 3, 14));
    KitWindow w(QSize(1200, 700));
    std::optional<DateFilter> answer;
    // Starts at -1, which no route count can be, so a callback that never ran is told apart from
    // one that ran with the overlay empty.
    int routesAtAnswer = -1;
    VLMonthPicker* picker = nullptr;
    OverlayRoute* route = showSheet(w.home(), [&](QWidget*) {
        return picker = buildChooseMonthSheet(2026, 3, [&](const DateFilter& f) {
            answer = f;
            routesAtAnswer = w.overlay()->routeCount();
        });
    });
    ASSERT_NE(picker, nullptr);
    // The plain sheet. The range entry and the whole-year cell add 52 each: 312, 364 with one of
    // them, 416 with both.
    EXPECT_EQ(picker->height(), 312);
    const auto years = picker->yearList()->widget()->findChildren<VLDatePickerItemWidget*>();
    // From 2028, two years past the clock's 2026, down to 2000: 2028 - 2000 + 1 = 29.
    ASSERT_EQ(years.size(), 29);
    EXPECT_EQ(years.front()->text(), QStringLiteral("2028"));
    EXPECT_EQ(years.back()->text(), QStringLiteral("2000"));
    EXPECT_EQ(picker->yearList()->verticalScrollBar()->value(), 0);  // opens at the top
    EXPECT_TRUE(cellWithText(picker->yearList(), "2026")->isSelected());
    EXPECT_TRUE(cellWithText(picker, "3月")->isSelected());

    auto* y2023 = cellWithText(picker->yearList(), "2023");
    // The list opens at its top, so the cell is brought into view before it is clicked.
    picker->yearList()->ensureWidgetVisible(y2023);
    QTest::mouseClick(y2023, Qt::LeftButton);
    EXPECT_FALSE(answer.has_value());  // a year alone answers nothing
    EXPECT_EQ(picker->selectedYear(), 2023);
    // Another year than the one the sheet opened with: no month is selected.
    (void)waitUntil([&] { return !cellWithText(picker, "3月")->isSelected(); });
    EXPECT_FALSE(cellWithText(picker, "3月")->isSelected());
    // The month is joined with the year tapped before, so the answer is March 2023 and not March
    // 2026.
    QTest::mouseClick(cellWithText(picker, "3月"), Qt::LeftButton);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->isMonthMode());
    EXPECT_EQ(answer->year, 2023);
    EXPECT_EQ(answer->month, 3);
    EXPECT_TRUE(route->isClosed());
    EXPECT_EQ(routesAtAnswer, 0);  // closed before answering
}

TEST_F(PickerTest, WholeYearCellAndSheetHeights) {
    FakeClock clock(msOf(2026, 3, 14));
    KitWindow w(QSize(1200, 700));
    std::optional<DateFilter> answer;
    VLMonthPicker* picker = nullptr;
    showSheet(w.home(), [&](QWidget*) {
        // Month -1 stands for the whole year, so the sheet opens with that cell selected and no
        // month.
        return picker = buildChooseMonthSheet(2024, -1, [&](const DateFilter& f) { answer = f; },
                                              QStringLiteral("全年"));
    });
    EXPECT_EQ(picker->maximumHeight(), 364);
    auto* full = picker->findChild<VLDatePickerItemWidget*>("fullYearCell");
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->isSelected());
    // The cell is already selected, and a tap on it must still answer. The chips of MonthSlider
    // differ: there the selected one does nothing.
    QTest::mouseClick(full, Qt::LeftButton);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isYearMode());
    EXPECT_EQ(answer->year, 2024);
    EXPECT_EQ(picker_logic::monthSheetHeight(false, false), 312);
    EXPECT_EQ(picker_logic::monthSheetHeight(true, true), 416);
}

// The month sheet with both the range entry and the whole-year cell is 416
// px high: a tall window shows it whole; a short one holds the sheet lower
// and the months scroll, so the whole-year cell stays reachable.
TEST_F(PickerTest, MonthSheetHeldLowerScrollsItsMonthsToTheWholeYearCell) {
    FakeClock clock(msOf(2026, 3, 14));
    struct Case {
        QSize window;
        bool scrolls;
    };
    // 1000 px leaves room for all 416; at 700 px the sheet is held lower, at either width, so
    // height alone decides.
    for (const Case c : {Case{QSize(900, 1000), false}, Case{QSize(900, 700), true}, Case{QSize(1200, 700), true}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.window.width()).arg(c.window.height()).toStdString());
        KitWindow w(c.window);
        std::optional<DateFilter> answer;
        VLMonthPicker* picker = nullptr;
        OverlayRoute* route = showSheet(w.home(), [&](QWidget*) {
            return picker = buildChooseMonthSheet(2026, 3, [&](const DateFilter& f) { answer = f; },
                                                  QStringLiteral("全年"), true);
        });
        EXPECT_TRUE(waitForLayout());
        // Compared with the expected flag, so the tall window must reach 416 and the short ones
        // must stay below it.
        EXPECT_EQ(picker->height() < 416, c.scrolls);
        QScrollBar* bar = picker->monthList()->verticalScrollBar();
        EXPECT_EQ(bar->maximum() > 0, c.scrolls);
        auto* full = picker->findChild<VLDatePickerItemWidget*>("fullYearCell");
        ASSERT_NE(full, nullptr);
        // Zero margins ask for just the cell itself; the default margins would scroll for space
        // around it as well.
        picker->monthList()->ensureWidgetVisible(full, 0, 0);
        EXPECT_TRUE(waitForLayout());
        // Mapped to the viewport, so that the check tells whether the cell lies whole in the
        // visible part and not merely in the scrolled content.
        const QRect shown(full->mapTo(picker->monthList()->viewport(), QPoint(0, 0)), full->size());
        EXPECT_TRUE(picker->monthList()->viewport()->rect().contains(shown));
        QTest::mouseClick(full, Qt::LeftButton);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->isYearMode());
        EXPECT_TRUE(route->isClosed());
    }
}

TEST_F(PickerTest, RangeEntryShowsTheCustomTextForCalendarMonths) {
    FakeClock clock(msOf(2026, 3, 14));
    KitWindow w(QSize(1200, 700));
    // Never shown and in no sheet: only its height limit and entry text are read. 364 is 312 plus
    // 52 for the range entry.
    VLMonthPicker picker(2026, 3, {}, {.showRangeConfig = true});
    EXPECT_EQ(picker.maximumHeight(), 364);
    EXPECT_EQ(picker.rangeEntryText(), S::of().book_range_title_custom());
}

TEST_F(PickerTest, YearSheetPadsTo18CellsWithDimmedUntappableExtras) {
    FakeClock clock(msOf(2026, 3, 14));
    KitWindow w(QSize(1200, 700));
    std::vector<QDate> picked;
    // The third date is the initial one. It gives the selected year, 2023, and the month that a
    // choice keeps, June.
    auto* picker = new VLYearPicker(QDate(2020, 1, 1), QDate(2026, 1, 1), QDate(2023, 6, 9),
                                    [&](const QDate& d) { picked.push_back(d); }, std::nullopt, std::nullopt,
                                    w.home());
    picker->resize(500, 312);
    picker->show();
    const auto cells = picker->findChildren<VLDatePickerItemWidget*>();
    ASSERT_EQ(cells.size(), 18);
    int disabled = 0;
    for (auto* c : cells) {
        const int year = c->text().toInt();
        EXPECT_EQ(c->isDisabledCell(), year > 2026) << year;
        EXPECT_EQ(c->isEnabled(), year <= 2026) << year;
        disabled += c->isDisabledCell();
    }
    // 2020 to 2026 are 7 years, so 18 - 7 = 11 cells are filler, 2027 to 2037.
    EXPECT_EQ(disabled, 11);
    // Two separate marks: current sits on the clock's year, selected on the initial date's year.
    EXPECT_TRUE(cellWithText(picker, "2026")->isCurrent());
    EXPECT_TRUE(cellWithText(picker, "2023")->isSelected());
    // 2030 is a filler cell, so the click must not reach the callback.
    QTest::mouseClick(cellWithText(picker, "2030"), Qt::LeftButton);
    EXPECT_TRUE(picked.empty());
    QTest::mouseClick(cellWithText(picker, "2021"), Qt::LeftButton);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], QDate(2021, 6, 1));  // first day, in the initial date's month
    EXPECT_EQ(picker->scrollOffset(), 0);       // fewer than 18 years: opens at the top
}

TEST_F(PickerTest, YearSheetOpensScrolledToTheSelectedYearAndAChoiceClosesIt) {
    FakeClock clock(msOf(2026, 3, 14));
    KitWindow w(QSize(1200, 900));
    // The offset asked for, before the scrollbar limits it. With three cells in a row 2026 is in
    // row 8 counting from 0, and 312 is six rows of 52; 2001 is in the first row and needs no
    // scrolling.
    EXPECT_EQ(picker_logic::yearScrollOffset(2000, 2026, 29), 312);
    EXPECT_EQ(picker_logic::yearScrollOffset(2000, 2001, 29), 0);
    std::optional<QDate> answer;
    OverlayRoute* route = showYearPicker(w.home(), [&](const QDate& d) { answer = d; }, QDate(2026, 3, 14));
    ASSERT_NE(route, nullptr);
    auto* picker = route->findChild<VLYearPicker*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->findChildren<VLDatePickerItemWidget*>().size(), 29);
    // 312 px asked; ten rows of which six show leave at most 208 to scroll.
    EXPECT_EQ(picker->grid()->verticalScrollBar()->maximum(), 208);
    EXPECT_EQ(picker->scrollOffset(), 208);
    auto* cell = cellWithText(picker, "2027");
    picker->grid()->ensureWidgetVisible(cell);
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    // The year comes from the tapped cell, the month from the initial 14 March, and the day is set
    // to the first.
    EXPECT_EQ(answer, QDate(2027, 3, 1));
}

TEST_F(PickerTest, DayWheelFollowsTheMonthAndClampsTheDay) {
    FakeClock clock(msOf(2026, 3, 14));
    std::vector<QDateTime> changes;
    CompatDatePicker feb(QDateTime(QDate(2024, 2, 10), QTime(9, 30)), [&](const QDateTime& d) { changes.push_back(d); });
    auto* day = feb.wheel(WheelPart::Day);
    EXPECT_EQ(day->minValue(), 1);
    // 2024 is a leap year, so February starts out with 29 days.
    EXPECT_EQ(day->maxValue(), 29);
    EXPECT_EQ(feb.wheel(WheelPart::Year)->minValue(), 1949);
    // A hundred years past the clock's 2026.
    EXPECT_EQ(feb.wheel(WheelPart::Year)->maxValue(), 2126);
    EXPECT_EQ(day->label(5), QStringLiteral("05"));
    feb.wheel(WheelPart::Year)->step(-1);  // 2023: February has 28 days
    EXPECT_EQ(day->maxValue(), 28);
    // One step gives one callback, and building the picker gave none.
    ASSERT_EQ(changes.size(), 1u);
    // The 10th exists in both years, so only the year changes and the time of day stays.
    EXPECT_EQ(changes[0], QDateTime(QDate(2023, 2, 10), QTime(9, 30)));

    CompatDatePicker jan(QDateTime(QDate(2024, 1, 31), QTime(8, 0)), [&](const QDateTime& d) { changes.push_back(d); });
    // January 31 has no match in February, so the day drops to 29, the last of that month in 2024.
    jan.wheel(WheelPart::Month)->step(1);
    EXPECT_EQ(jan.date(), QDateTime(QDate(2024, 2, 29), QTime(8, 0)));
    // Wheels loop: December after January going back.
    jan.wheel(WheelPart::Month)->step(-2);
    EXPECT_EQ(jan.date().date().month(), 12);
}

TEST_F(PickerTest, DatePickerWithoutTimeConfirmsOnOneTapAndKeepsTheTimeOfDay) {
    FakeClock clock(msOf(2026, 3, 14, 15, 40));
    KitWindow w(QSize(1200, 700));
    std::vector<QDateTime> confirmed;
    int cancels = 0;
    // The 33 seconds are there to show that the answer keeps hours and minutes but sets seconds to
    // zero.
    auto* picker = new DatePickerWidget({.initialDate = QDateTime(QDate(2026, 3, 10), QTime(8, 5, 33)),
                                         .showQuickItems = true,
                                         .onConfirm = [&](const QDateTime& d) { confirmed.push_back(d); },
                                         .onCancel = [&] { ++cancels; }},
                                        w.home());
    picker->resize(500, 460);
    picker->show();
    // Quick chips: a week back is allowed, so all three day chips show.
    auto* yesterday = picker->findChild<TapArea*>("chipYesterday");
    ASSERT_NE(yesterday, nullptr);
    EXPECT_NE(picker->findChild<TapArea*>("chipQiantian"), nullptr);
    // Without a time step there is nothing to switch to, so the mode chip is left out.
    EXPECT_EQ(picker->findChild<TapArea*>("chipMode"), nullptr);
    QTest::mouseClick(yesterday, Qt::LeftButton);
    ASSERT_EQ(confirmed.size(), 1u);
    // Yesterday counts from the clock's 14 March, not from the initial 10 March; 8:05 comes from
    // the initial value.
    EXPECT_EQ(confirmed[0], QDateTime(QDate(2026, 3, 13), QTime(8, 5, 0)));
    QTest::mouseClick(picker->findChild<QPushButton*>("pickerCancel"), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
}

TEST_F(PickerTest, DatePickerStartValuesAndChipsFollowMinDate) {
    FakeClock clock(msOf(2026, 3, 14, 15, 40));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(msOf(2026, 3, 14, 15, 40));
    // With no limits given, 1999 lies before the earliest date and is raised to 1 January 2000.
    auto s = picker_logic::datePickerStart(QDateTime(QDate(1999, 5, 1), QTime(0, 0)), std::nullopt, std::nullopt, now);
    EXPECT_EQ(s.currentValue, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // The last day of the year after the clock's year.
    EXPECT_EQ(s.maxDate, QDateTime(QDate(2027, 12, 31), QTime(0, 0)));
    // With no initial value the picker starts at now, time of day included.
    s = picker_logic::datePickerStart(std::nullopt, std::nullopt, std::nullopt, now);
    EXPECT_EQ(s.currentValue, now);

    KitWindow w(QSize(1200, 700));
    // The earliest date is today, so chips for earlier days would offer dates out of range and are
    // not made.
    auto* todayOnly = new DatePickerWidget(
        {.showQuickItems = true, .minDate = QDateTime(QDate(2026, 3, 14), QTime(0, 0))}, w.home());
    EXPECT_NE(todayOnly->findChild<TapArea*>("chipToday"), nullptr);
    EXPECT_EQ(todayOnly->findChild<TapArea*>("chipYesterday"), nullptr);
    EXPECT_EQ(todayOnly->findChild<TapArea*>("chipQiantian"), nullptr);
}

// The chips marked in bold and the calendar's selection are the day the
// picker keeps, and each day chip answers its calendar day, also on the days
// the clocks change (a day of 25 or 23 hours) and just after midnight.
TEST_F(PickerTest, TheMarkedDayIsTheKeptDayAndChipsCountCalendarDays) {
    // Milliseconds of a local time in the zone.
    const auto at = [](const char* zone, QDate d, QTime t) {
        // Needed while the local time is turned into milliseconds; the table mixes zones, so its
        // entries carry points in time and not local dates.
        ScopedTimeZone in(zone);
        return QDateTime(d, t).toMSecsSinceEpoch();
    };
    // Zone, now, the kept value, the chips marked, the days of the
    // yesterday and day-before chips.
    const std::vector<std::tuple<const char*, qint64, qint64, QStringList, QDate, QDate>> cases = {
        // Late on the 25-hour day: 24 hours back is still today.
        {"Europe/Berlin", at("Europe/Berlin", QDate(2026, 10, 25), QTime(23, 30)),
         at("Europe/Berlin", QDate(2026, 10, 25), QTime(23, 30)), {"chipToday"}, QDate(2026, 10, 24), QDate(2026, 10, 23)},
        // Just after the 23-hour day: 24 hours back is the day before yesterday.
        {"Europe/Berlin", at("Europe/Berlin", QDate(2026, 3, 30), QTime(0, 30)),
         at("Europe/Berlin", QDate(2026, 3, 29), QTime(9, 0)), {"chipYesterday"}, QDate(2026, 3, 29), QDate(2026, 3, 28)},
        {"Asia/Shanghai", at("Asia/Shanghai", QDate(2026, 12, 15), QTime(0, 30)),
         at("Asia/Shanghai", QDate(2026, 12, 15), QTime(0, 10)), {"chipToday"}, QDate(2026, 12, 14), QDate(2026, 12, 13)},
    };
    for (const auto& [zone, nowMs, keptMs, marked, yesterday, dayBefore] : cases) {
        // Set before the milliseconds are turned back, because the local day read from them
        // depends on the zone. At 23:30 on 25 October in Berlin, 24 hours back is 0:30 of the same
        // day; at 0:30 on 30 March it is 23:30 on the 28th. Counting hours would miss the calendar
        // day both times.
        ScopedTimeZone in(zone);
        const QDateTime kept = QDateTime::fromMSecsSinceEpoch(keptMs);
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QString::fromLatin1(zone), QDateTime::fromMSecsSinceEpoch(nowMs).toString(Qt::ISODate)).toStdString());
        FakeClock clock(nowMs);
        KitWindow w(QSize(1200, 700));
        std::vector<QDateTime> confirmed;
        auto* picker = new DatePickerWidget(
            {.initialDate = kept, .showQuickItems = true, .onConfirm = [&](const QDateTime& d) { confirmed.push_back(d); }},
            w.home());
        picker->resize(500, 460);
        picker->show();
        // Dates are compared as text so that a failure prints them readably.
        EXPECT_EQ(picker->calendar()->selectedDate().toString(Qt::ISODate).toStdString(),
                  kept.date().toString(Qt::ISODate).toStdString());
        QStringList bold;
        for (const char* name : {"chipToday", "chipYesterday", "chipQiantian"}) {
            auto* chip = picker->findChild<TapArea*>(QString::fromLatin1(name));
            ASSERT_NE(chip, nullptr) << name;
            if (chip->findChild<QLabel*>("chipLabel")->font().bold()) bold << QString::fromLatin1(name);
        }
        // Comparing the whole list also catches a second chip in bold, not just a missing one.
        EXPECT_EQ(bold.join(u' ').toStdString(), marked.join(u' ').toStdString());
        QTest::mouseClick(picker->findChild<TapArea*>("chipYesterday"), Qt::LeftButton);
        // The first chip has already changed the kept day, yet this one must still count back from
        // today.
        QTest::mouseClick(picker->findChild<TapArea*>("chipQiantian"), Qt::LeftButton);
        ASSERT_EQ(confirmed.size(), 2u);
        EXPECT_EQ(confirmed[0].date().toString(Qt::ISODate).toStdString(), yesterday.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(confirmed[1].date().toString(Qt::ISODate).toStdString(), dayBefore.toString(Qt::ISODate).toStdString());
    }
}

TEST_F(PickerTest, OnTheDesktopTheTimeStepOpensATimeDialog) {
    FakeClock clock(msOf(2026, 3, 14, 15, 40));
    KitWindow w(QSize(1200, 700));
    std::vector<QDateTime> confirmed;
    auto* picker = new DatePickerWidget({.initialDate = QDateTime(QDate(2026, 3, 10), QTime(8, 5)),
                                         .enableTime = true,
                                         .showQuickItems = true,
                                         .onConfirm = [&](const QDateTime& d) { confirmed.push_back(d); }},
                                        w.home());
    picker->resize(500, 460);
    picker->show();
    // With a time step to follow, the chip only sets the day and opens the time dialog; nothing is
    // confirmed yet.
    QTest::mouseClick(picker->findChild<TapArea*>("chipToday"), Qt::LeftButton);
    EXPECT_TRUE(confirmed.empty());
    EXPECT_EQ(picker->mode(), DatePickerWidget::Mode::date);  // the calendar stays
    OverlayRoute* dialog = picker->timeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* wheels = dialog->findChild<CompatTimePicker*>();
    ASSERT_NE(wheels, nullptr);
    wheels->wheel(WheelPart::Hour)->step(2);
    // From the initial 8:05, two hours on and five minutes back give 10:00.
    wheels->wheel(WheelPart::Minute)->step(-5);
    QTest::mouseClick(dialog->findChild<QPushButton*>("dialogConfirm"), Qt::LeftButton);
    EXPECT_TRUE(dialog->isClosed());
    // The dialog's own confirm only hands the time to the picker; this second button is what
    // answers the caller.
    QTest::mouseClick(picker->findChild<QPushButton*>("pickerConfirm"), Qt::LeftButton);
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0], QDateTime(QDate(2026, 3, 14), QTime(10, 0)));

    // A dismissed dialog changes nothing.
    QTest::mouseClick(picker->findChild<TapArea*>("chipMode"), Qt::LeftButton);
    OverlayRoute* second = picker->timeDialog();
    // The mode chip opens a new dialog and does not bring back the closed one.
    ASSERT_NE(second, dialog);
    // Moves the wheel from 10 to 13, so that cancelling has a change to throw away.
    second->findChild<CompatTimePicker*>()->wheel(WheelPart::Hour)->step(3);
    QTest::mouseClick(second->findChild<QPushButton*>("dialogCancel"), Qt::LeftButton);
    EXPECT_EQ(picker->currentValue(), QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
}

TEST_F(PickerTest, PhonesSwitchToTheTimeWheelAndTheModeChipBringsTheCalendarBack) {
    FakeClock clock(msOf(2026, 3, 14, 15, 40));
    KitWindow w(QSize(1200, 700));
    auto* picker = new DatePickerWidget({.initialDate = QDateTime(QDate(2026, 3, 10), QTime(8, 5)),
                                         .enableTime = true,
                                         .showQuickItems = true,
                                         .isPC = false},
                                        w.home());
    picker->show();
    QTest::mouseClick(picker->findChild<TapArea*>("chipToday"), Qt::LeftButton);
    EXPECT_EQ(picker->mode(), DatePickerWidget::Mode::time);
    EXPECT_EQ(picker->findChild<QLabel*>("pickerTitle")->text(), QStringLiteral("选择时间"));
    QTest::mouseClick(picker->findChild<TapArea*>("chipMode"), Qt::LeftButton);
    EXPECT_EQ(picker->mode(), DatePickerWidget::Mode::date);
}

TEST_F(PickerTest, TitleSwitchMakesNewFiltersFromTheGivenOne) {
    const QDate today(2026, 7, 2);
    const DateFilter year = DateFilter::newYearFilter(2023);
    // Segment 0 is months and 1 is years. A year filter has no month (-1), so the month is taken
    // from today, July, while the year stays 2023.
    DateFilter months = picker_logic::switchSegment(year, 0, today);
    EXPECT_EQ(months.year, 2023);
    EXPECT_EQ(months.month, 7);
    EXPECT_EQ(year.month, -1);  // the given filter is unchanged
    DateFilter range;
    // Runs from March to May, which shows that the end of the range decides the month: the switch
    // gives May 2024.
    range.setTimeRangeFilter(QDateTime(QDate(2024, 3, 5), QTime()), QDateTime(QDate(2024, 5, 20), QTime()), false);
    DateFilter fromRange = picker_logic::switchSegment(range, 0, today);
    EXPECT_EQ(fromRange.year, 2024);
    EXPECT_EQ(fromRange.month, 5);
    EXPECT_TRUE(picker_logic::switchSegment(range, 1, today).isYearMode());
    EXPECT_EQ(picker_logic::selectedSegment(year), 1);
    EXPECT_EQ(picker_logic::selectedSegment(months), 0);
}

TEST_F(PickerTest, MonthSliderChipsAndSelectionFollowTheHeldFilter) {
    FakeClock clock(msOf(2026, 3, 14));
    // The filter outlives the window: the slider lets go of it as the
    // window closes, as the statistics page's filter outlives its slider.
    DateFilter held;
    held.setMonthFilter(2026, 2, false);
    int notified = 0;
    // Kept in a variable because the same listener is passed again to remove it.
    auto listener = ChangeNotifier::makeListener([&] { ++notified; });
    held.addListener(listener);
    KitWindow w(QSize(1200, 700));
    auto* slider = new MonthSlider(&held, std::nullopt, w.home());
    slider->show();
    // Newest first, down to January 2015: 12 year chips for 2015 to 2026, 3 months of 2026 up to
    // the clock's March, and 11 full years of 12 months, so 12 + 3 + 132 = 147.
    ASSERT_EQ(slider->chips().size(), 147u);
    EXPECT_EQ(picker_logic::chipLabel(slider->chips()[0]), QStringLiteral("2026年"));
    EXPECT_EQ(picker_logic::chipLabel(slider->chips()[1]), QStringLiteral(" 3月 "));
    EXPECT_EQ(picker_logic::chipLabel(slider->chips().back()), QStringLiteral(" 1月 "));
    EXPECT_EQ(slider->chips().back().year, 2015);
    // The year 2026 is chip 0, March is 1 and the held February is 2.
    EXPECT_EQ(slider->selectedChip(), 2);
    EXPECT_TRUE(slider->chipButton(2)->isChecked());

    QTest::mouseClick(slider->chipButton(2), Qt::LeftButton);  // the selected chip: nothing
    EXPECT_EQ(notified, 0);
    QTest::mouseClick(slider->chipButton(0), Qt::LeftButton);
    // The tap writes into the held filter, which tells its listeners once; the slider's own
    // selection follows the same filter.
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(held.isYearMode());
    EXPECT_EQ(slider->selectedChip(), 0);
    EXPECT_TRUE(slider->chipButton(0)->isChecked());
    EXPECT_FALSE(slider->chipButton(2)->isChecked());
    held.removeListener(listener);
}

TEST_F(PickerTest, ArrowWithoutCallbackTakesNoTaps) {
    KitWindow w(QSize(600, 400));
    int taps = 0;
    auto* bare = new MonthSwitchArrowButton(true, {}, w.home());
    auto* live = new MonthSwitchArrowButton(false, [&] { ++taps; }, w.home());
    EXPECT_FALSE(bare->isTappable());
    // With this attribute Qt passes mouse events to what lies beneath, so an arrow without a
    // callback does not swallow taps.
    EXPECT_TRUE(bare->testAttribute(Qt::WA_TransparentForMouseEvents));
    live->show();
    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(PickerTest, LineThroughSplitsIntoAtMostTwoStrokes) {
    QFont f;
    // A fixed pixel size, so widths do not follow the screen's resolution.
    f.setPixelSize(14);
    // The text fits in 500, so one stroke covers it and the second has length 0.
    const auto [one, none] = LineThrough::lineWidthPair(QStringLiteral("午餐"), f, 500);
    EXPECT_GT(one, 0);
    EXPECT_EQ(none, 0);
    const QString text = QStringLiteral("一段很长很长的报销账单备注文字");
    const QFontMetricsF fm(f);
    const auto [first, second] = LineThrough::lineWidthPair(text, f, 60);
    EXPECT_LE(first, 60);
    EXPECT_GT(second, 0);
    // The two strokes add up to the whole text. The second therefore holds all that is left after
    // the first line, even when that is more than 60.
    EXPECT_NEAR(first + second, fm.horizontalAdvance(text), 2.0);
}

}  // namespace

namespace {

TEST_F(PickerTest, InstalledDateDialogAnswersThePickedDateOnConfirmOnly) {
    FakeClock clock(msOf(2026, 3, 14, 15, 40));
    KitWindow w(QSize(1200, 700));
    // Must come before the call below, which opens its dialog through the installed hook.
    installDatePickerHook();
    std::vector<QDateTime> picked;
    date_utils::showCupertinoDatePicker(w.home(), QDateTime(QDate(2024, 1, 31), QTime(9, 0)),
                                        [&](const QDateTime& d) { picked.push_back(d); });
    OverlayRoute* route = w.overlay()->topRoute();
    ASSERT_NE(route, nullptr);
    auto* wheels = route->findChild<CompatDatePicker*>();
    ASSERT_NE(wheels, nullptr);
    wheels->wheel(WheelPart::Month)->step(1);
    QTest::mouseClick(route->findChild<QPushButton*>("dialogConfirm"), Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    ASSERT_EQ(picked.size(), 1u);
    // The wheel moved January 31 to February, and the day was lowered to the 29th, as in the wheel
    // test above.
    EXPECT_EQ(picked[0].date(), QDate(2024, 2, 29));

    // The same list collects both dialogs' answers, so its size staying at 1 shows that cancelling
    // answered nothing.
    date_utils::showCupertinoDatePicker(w.home(), std::nullopt, [&](const QDateTime& d) { picked.push_back(d); });
    route = w.overlay()->topRoute();
    QTest::mouseClick(route->findChild<QPushButton*>("dialogCancel"), Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    EXPECT_EQ(picked.size(), 1u);
    // The hook is shared by the whole process, so it is emptied here to keep it out of later
    // tests.
    date_utils::setDatePickerHook({});
}

}  // namespace

// The calendar highlights the day the picker keeps, also when the window it
// opens in has a locale whose weeks begin on another day than the picker's.
TEST_F(PickerTest, TheCalendarHighlightsTheKeptDayInAWindowOfAnyLocale) {
    FakeClock clock(msOf(2026, 12, 16, 10, 40));
    // en_US starts its weeks on Sunday, the picker on Monday, so a highlight placed by the
    // window's locale would land in another column.
    for (const char* locale : {"en_US", "de_DE", "zh_CN"}) {
        SCOPED_TRACE(locale);
        KitWindow w(QSize(1200, 700));
        // Set before the picker is built, since child widgets take over their window's locale.
        w.home()->window()->setLocale(QLocale(QString::fromLatin1(locale)));
        DatePickerWidget* picker = nullptr;
        showSheet(w.home(), [&](QWidget*) {
            picker = new DatePickerWidget({.initialDate = QDateTime(QDate(2026, 12, 16), QTime(10, 40))});
            return picker;
        });
        ASSERT_TRUE(waitUntil([&] { return picker && picker->isVisible(); }));
        // The name Qt gives the table inside QCalendarWidget. The test reads the highlighted cell
        // there because selectedDate() could be right while the drawn mark is on another day.
        auto* view = picker->calendar()->findChild<QTableView*>("qt_calendar_calendarview");
        ASSERT_NE(view, nullptr);
        const QModelIndexList marked = view->selectionModel()->selectedIndexes();
        ASSERT_EQ(marked.size(), 1);
        EXPECT_EQ(view->model()->data(marked.first()).toString().toStdString(), "16");
        // The picker's own first day must hold whatever locale the window passes down.
        EXPECT_EQ(picker->calendar()->firstDayOfWeek(), Qt::Monday);
    }
}
