/*
 * Checks the date helpers at the points where calendar arithmetic goes wrong: overflowing fields,
 * ends of months and years, and days of 23 or 25 hours. Helpers taking seconds depend on the local
 * time zone, so tests set a zone before building any date, and those about today also fix the
 * clock. Shanghai serves as the zone without clock changes, Berlin as the one with them.
 */
#include "support/TestSupport.h"
#include "utils/date_utils.h"

using namespace date_utils;

namespace {

class DateUtilsTest : public AppTestBase {};

// 2024-03-05 14:07:33 in Shanghai (UTC+8).
constexpr qint64 kShanghaiTuesday = 1709618853;

// Fields out of range carry over instead of failing. Month 25 of 2024 is 24 months after January,
// so January 2026; day 0 is the last day of the month before, and day -1 the one before that,
// December 30.
TEST_F(DateUtilsTest, DateTimeOfRollsOutOfRangeFieldsOver) {
    ScopedTimeZone tz("Asia/Shanghai");
    struct Case {
        int y, m, d;
        QDate expected;
    } cases[] = {
        {2024, 13, 1, QDate(2025, 1, 1)},  {2024, 0, 1, QDate(2023, 12, 1)},  {2024, 3, 0, QDate(2024, 2, 29)},
        {2023, 3, 0, QDate(2023, 2, 28)},  {2024, 4, 31, QDate(2024, 5, 1)},  {2024, -1, 15, QDate(2023, 11, 15)},
        {2024, 25, 1, QDate(2026, 1, 1)},  {2024, 1, 32, QDate(2024, 2, 1)},  {2024, 12, 32, QDate(2025, 1, 1)},
        {2024, 1, -1, QDate(2023, 12, 30)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dateTimeOf(c.y, c.m, c.d).date(), c.expected) << c.y << "-" << c.m << "-" << c.d;
    }
    // The time fields carry into the date as well: hour 24 is the next midnight, second -1 the
    // last second of the day before.
    EXPECT_EQ(dateTimeOf(2024, 3, 5, 24, 0, 0), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    EXPECT_EQ(dateTimeOf(2024, 3, 5, 0, 0, -1), QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59)));
}

TEST_F(DateUtilsTest, LastDateOfMonth) {
    EXPECT_EQ(getLastDateOfMonth(2024, 2), 29);
    EXPECT_EQ(getLastDateOfMonth(2023, 2), 28);
    // For December the following month lies in the next year.
    EXPECT_EQ(getLastDateOfMonth(2023, 12), 31);
    EXPECT_EQ(getLastDateOfMonth(1999, 12), 31);
    EXPECT_EQ(getLastDateOfMonth(2024, 4), 30);
    // A century year is a leap year only if 400 divides it: 2000 is one, 1900 is not.
    EXPECT_EQ(getLastDateOfMonth(2000, 2), 29);
    EXPECT_EQ(getLastDateOfMonth(1900, 2), 28);
}

TEST_F(DateUtilsTest, DayBoundsInShanghai) {
    ScopedTimeZone tz("Asia/Shanghai");
    // The first second, one in the middle and the last second of the same day must give the same
    // bounds. The end is inclusive: start + 86399.
    for (qint64 t : {qint64(1709568000), kShanghaiTuesday, qint64(1709654399)}) {
        EXPECT_EQ(getStartOfDay(t), 1709568000) << t;
        EXPECT_EQ(getEndOfDay(t), 1709654399) << t;
    }
}

TEST_F(DateUtilsTest, DayBoundsOnDaylightSavingDaysInBerlin) {
    ScopedTimeZone tz("Europe/Berlin");
    // 2024-03-31 has 23 hours, 2024-10-27 has 25.
    const qint64 springNoon = 1711879200;
    EXPECT_EQ(getStartOfDay(springNoon), 1711839600);
    EXPECT_EQ(getEndOfDay(springNoon), 1711922399);
    // The end has to come from the calendar. Start + 86399 would be 00:59:59 of the next day here,
    // and on the 25-hour day it would stop an hour early.
    EXPECT_EQ(getEndOfDay(springNoon) - getStartOfDay(springNoon), 23 * 3600 - 1);
    EXPECT_EQ(getStartOfDay(1730026800), 1729980000);
    EXPECT_EQ(getEndOfDay(1730026800), 1730069999);
    EXPECT_EQ(getEndOfDay(1730026800) - getStartOfDay(1730026800), 25 * 3600 - 1);
}

TEST_F(DateUtilsTest, WeekBoundsKeepTheClockTime) {
    ScopedTimeZone tz("Asia/Shanghai");
    const QDateTime monday(QDate(2024, 3, 4), QTime(10, 30));
    const QDateTime sunday(QDate(2024, 3, 10), QTime(10, 30));
    EXPECT_EQ(getStartOfWeek(monday), monday);
    // Weeks run from Monday to Sunday, so a Sunday goes back six days and not forward one. The
    // time of day is carried along, not set to midnight.
    EXPECT_EQ(getStartOfWeek(sunday), monday);
    EXPECT_EQ(getEndOfWeek(sunday), sunday);
    EXPECT_EQ(getEndOfWeek(monday), sunday);
    EXPECT_EQ(getStartOfWeek(QDateTime(QDate(2024, 3, 6), QTime(23, 59, 59))),
              QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59)));
}

TEST_F(DateUtilsTest, WeekBoundsAcrossDaylightSavingStayOnTheClockTime) {
    ScopedTimeZone tz("Europe/Berlin");
    // Sunday 2024-03-31 10:30 summer time; its Monday was still winter time.
    const QDateTime sunday = dateOfSeconds(1711873800);
    const QDateTime monday = getStartOfWeek(sunday);
    // The two moments are 514800 seconds apart, which is 143 hours and not 6 * 24 = 144.
    // Subtracting whole days in seconds would give 09:30 on Monday.
    EXPECT_EQ(secondsOf(monday), 1711359000);
    EXPECT_EQ(monday.time(), QTime(10, 30));
    EXPECT_EQ(secondsOf(getEndOfWeek(dateOfSeconds(1711359000))), 1711873800);
}

TEST_F(DateUtilsTest, ATimeInsideTheSpringGapMovesPastIt) {
    ScopedTimeZone tz("Europe/Berlin");
    // On this day Berlin's clocks jump from 02:00 to 03:00, so 02:30 doesn't exist. The result is
    // valid and keeps the 30 minutes after the gap.
    const QDateTime t = dateTimeOf(2024, 3, 31, 2, 30);
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(t.date(), QDate(2024, 3, 31));
    EXPECT_EQ(t.time(), QTime(3, 30));
}

TEST_F(DateUtilsTest, SameDayMonthYear) {
    ScopedTimeZone tz("Asia/Shanghai");
    // 2024-03-04 23:59:59 and 2024-03-05 00:00:00 local.
    EXPECT_FALSE(isSameDay(1709567999, 1709568000));
    EXPECT_TRUE(isSameDay(1709568000, 1709654399));
    EXPECT_TRUE(isSameMonth(1709567999, 1709568000));
    // One second apart, yet in different months: what counts is the local calendar, not the
    // distance.
    EXPECT_FALSE(isSameMonth(1709222399, 1709222400));  // 02-29 / 03-01
    EXPECT_TRUE(isSameYear(1704038400, 1735660799));    // 2024-01-01 / 2024-12-31
    EXPECT_FALSE(isSameYear(1704038399, 1704038400));
    EXPECT_TRUE(isSameDay2(QDateTime(QDate(2024, 3, 5), QTime(1, 0)), QDateTime(QDate(2024, 3, 5), QTime(23, 0))));
}

TEST_F(DateUtilsTest, TodayAndYesterdayCountCalendarDays) {
    ScopedTimeZone tz("Asia/Shanghai");
    FakeClock clock(qint64(1709568600) * 1000);  // 2024-03-05 00:10
    EXPECT_TRUE(isToday(1709568000));
    EXPECT_TRUE(isYesterday(1709567400));                // 03-04 23:50
    // This is 24 hours and 20 minutes ago. Dividing the elapsed time by 24 hours would give one
    // day and call it yesterday.
    EXPECT_FALSE(isYesterday(1709481600 - 600));         // 03-03 23:50, under 48 h ago
    EXPECT_TRUE(isTheDayBeforeYesterday(1709481600 - 600));
    EXPECT_FALSE(isToday(1709567999));
}

TEST_F(DateUtilsTest, YesterdayOnTheDayAfterASpringChange) {
    ScopedTimeZone tz("Europe/Berlin");
    // 2024-04-01 00:30; 24 hours earlier it was still 2024-03-30.
    FakeClock clock(qint64(1711924200) * 1000);
    EXPECT_TRUE(isYesterday(1711879200));               // 03-31 12:00
    EXPECT_FALSE(isYesterday(1711837800));              // 03-30 23:30
    // Exactly 24 hours before now, but two dates back, because March 31 had only 23 hours.
    EXPECT_TRUE(isTheDayBeforeYesterday(1711837800));
}

TEST_F(DateUtilsTest, Texts) {
    ScopedTimeZone tz("Asia/Shanghai");
    const QDateTime d(QDate(2024, 3, 5), QTime(9, 5, 7));
    EXPECT_EQ(twoDigits(5), "05");
    EXPECT_EQ(twoDigits(0), "00");
    // The width is a minimum: longer numbers are not cut.
    EXPECT_EQ(twoDigits(123), "123");
    EXPECT_EQ(fourDigits(999), "0999");
    EXPECT_EQ(fourDigits(2024), "2024");
    EXPECT_EQ(format2Date(d), "2024-03-05");
    // The last argument leaves out the year; the separator goes between the remaining parts.
    EXPECT_EQ(format2Date(d, QStringLiteral("/"), false), "03/05");
    // An absent separator means the default dash.
    EXPECT_EQ(format2Date(d, std::nullopt), "2024-03-05");
    EXPECT_EQ(format2Date(QDateTime(QDate(999, 1, 2), QTime(0, 0))), "0999-01-02");
    EXPECT_EQ(time2Date(kShanghaiTuesday), "2024-03-05");
    EXPECT_EQ(time2Date(kShanghaiTuesday, QStringLiteral(".")), "2024.03.05");
    EXPECT_EQ(time2ShortDate(kShanghaiTuesday), "03-05");
    EXPECT_EQ(date2Short(d), "03-05");
    EXPECT_EQ(format2Time(d), "09:05");
    EXPECT_EQ(time2DateTime(kShanghaiTuesday), "2024-03-05 14:07:33");
    EXPECT_EQ(time2DateTimeNoSecond(kShanghaiTuesday), "2024-03-05 14:07");
    // With false the result has neither space nor colon, only dashes.
    EXPECT_EQ(time2DateTimeNoSecond(kShanghaiTuesday, false), "2024-03-05-14-07");
}

TEST_F(DateUtilsTest, ChineseWeekdayNames) {
    const char* names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    for (int i = 0; i < 7; ++i) {
        // 2024-03-04 is a Monday, so i = 0 to 6 walks through the week in the order of the names.
        EXPECT_EQ(getWeekInCN(QDateTime(QDate(2024, 3, 4 + i), QTime(12, 0))), QString::fromUtf8(names[i]));
    }
}

TEST_F(DateUtilsTest, DatePickerGoesThroughTheInstalledHookWithNowAsDefault) {
    FakeClock clock(1709618853000);
    std::optional<QDateTime> shownWith;
    // Stands in for the dialog: it notes the date it was given and picks it at once, so no window
    // is needed.
    setDatePickerHook([&](QWidget*, const QDateTime& initial, DatePickerCallback done) {
        shownWith = initial;
        done(initial);
    });
    std::optional<QDateTime> picked;
    // No initial date is passed, so the hook must receive the current time, here the fake clock's.
    showCupertinoDatePicker(nullptr, std::nullopt, [&](const QDateTime& d) { picked = d; });
    // The hook refers to local variables of this test, so it has to be removed before they go out
    // of scope.
    setDatePickerHook({});
    ASSERT_TRUE(shownWith);
    EXPECT_EQ(shownWith->toMSecsSinceEpoch(), 1709618853000);
    EXPECT_EQ(picked, shownWith);
}

}  // namespace
