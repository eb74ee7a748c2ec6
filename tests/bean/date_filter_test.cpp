/*
 * Checks how month, year and free-range filters turn into seconds, request values and titles, and
 * how a book whose month starts on another day shifts those bounds. Expected times are worked out
 * in the local zone, and "now" comes from a fake clock, so a test must set its zone and clock
 * before it computes a time or asks about the current period. Shanghai is the usual zone, and
 * Berlin serves the cases where clocks change. Other tests follow the change notifications and
 * what a copy takes along. Ends are inclusive: a period stops at the last second before the next
 * one.
 */
#include "bean/BookConfig.h"
#include "bean/filter/DateFilter.h"
#include "core/Clock.h"
#include "support/TestSupport.h"
#include "utils/date_utils.h"

#include "generated/LocalizationScope.h"

#include <gtest/gtest.h>

namespace {

// Gives seconds, read in the zone in force at the time of the call; FakeClock takes milliseconds,
// hence the factor 1000 where the two meet.
qint64 local(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime).toSecsSinceEpoch();
}

QDateTime localDt(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

// Counts notifications through a listener that captures this. A copied counter would hold a
// listener that still raises the original's count, so build it in place for one filter.
struct NotifyCounter {
    explicit NotifyCounter(ChangeNotifier& n) : listener(ChangeNotifier::makeListener([this] { ++count; })) {
        n.addListener(listener);
    }
    int count = 0;
    ChangeNotifier::Listener listener;
};

class DateFilterTest : public ::testing::Test {
protected:
    // Must stay declared before the clock. Members are set up in order, and the clock's start
    // value calls local, which needs the Shanghai zone in force.
    ScopedTimeZone tz{"Asia/Shanghai"};
    // Friday 15 March 2024, 10:00 in Shanghai.
    FakeClock clock{local(2024, 3, 15, 10) * 1000};
    // Titles are checked against the Chinese texts, whatever ran before.
    void SetUp() override { LocalizationScope::setUp({QStringLiteral("zh-CN")}); }
};

TEST_F(DateFilterTest, NewFilterIsAllTime) {
    DateFilter f;
    EXPECT_EQ(f.getKey(), "date");
    EXPECT_EQ(f.getValue(), "-1");
    EXPECT_TRUE(f.isAll());
    EXPECT_EQ(f.getStartDayInSec(), 0);
    // All time ends at ten times the current time, less one second. With the clock at 1710468000
    // seconds that is 17104679999, far beyond any real entry.
    EXPECT_EQ(f.getEndDayInSec(), clock.now() * 10 / 1000 - 1);
}

TEST_F(DateFilterTest, MonthAndYearBounds) {
    // December checks the step into the next year, and February 2024 the leap day. Months are
    // written without padding, as in "2024,3". The filters made without a year or month read the
    // fake clock in March 2024.
    struct Case {
        DateFilter filter;
        const char* key;
        const char* value;
        qint64 start;
        qint64 end;
    } cases[] = {
        {[] { DateFilter f; f.setMonthFilter(2024, 12); return f; }(), "month", "2024,12", local(2024, 12, 1),
         local(2025, 1, 1) - 1},
        {[] { DateFilter f; f.setMonthFilter(2024, 3); return f; }(), "month", "2024,3", local(2024, 3, 1),
         local(2024, 4, 1) - 1},
        {DateFilter::newYearFilter(2024), "year", "2024", local(2024, 1, 1), local(2024, 12, 31, 23, 59, 59)},
        {DateFilter::newMonthFilter(), "month", "2024,3", local(2024, 3, 1), local(2024, 3, 31, 23, 59, 59)},
        {DateFilter::newLastMonthFilter(), "month", "2024,2", local(2024, 2, 1), local(2024, 2, 29, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.filter.getKey(), c.key) << c.value;
        EXPECT_EQ(c.filter.getValue(), c.value);
        EXPECT_EQ(c.filter.getStartDayInSec(), c.start) << c.value;
        EXPECT_EQ(c.filter.getEndDayInSec(), c.end) << c.value;
        EXPECT_FALSE(c.filter.isAll());
    }
    // Returns the month before the one given, so January 2024 goes back to December 2023.
    const DateFilter jan = DateFilter::convertLastMonth(2024, 1);
    EXPECT_EQ(jan.year, 2023);
    EXPECT_EQ(jan.month, 12);
}

TEST_F(DateFilterTest, RangesCoverWholeDays) {
    DateFilter f;
    // Clock times of the ends do not matter.
    f.setTimeRangeFilter(localDt(2024, 3, 1, 15, 30), localDt(2024, 3, 31, 8));
    EXPECT_EQ(f.getKey(), "date");
    EXPECT_EQ(f.getStartDayInSec(), local(2024, 3, 1));
    EXPECT_EQ(f.getEndDayInSec(), local(2024, 3, 31, 23, 59, 59));
    // The value sent is the widened range in seconds, start and end joined by a comma, not the
    // clock times passed in.
    EXPECT_EQ(f.getValue(), QStringLiteral("%1,%2").arg(local(2024, 3, 1)).arg(local(2024, 3, 31, 23, 59, 59)));
    // Range mode resets year and month to -1, so no earlier month or year can show through.
    EXPECT_EQ(f.year, -1);
    EXPECT_EQ(f.month, -1);

    f.setSingleDayFilter(local(2024, 5, 6, 13, 14));
    EXPECT_EQ(f.getStartDayInSec(), local(2024, 5, 6));
    EXPECT_EQ(f.getEndDayInSec(), local(2024, 5, 6, 23, 59, 59));

    // A range with one end only sends no range.
    DateFilter half;
    half.start = localDt(2024, 1, 1);
    // The value equals that of all time, but isAll stays false; the two cannot be told apart by
    // getValue.
    EXPECT_EQ(half.getValue(), "-1");
    EXPECT_FALSE(half.isAll());
}

TEST(DateFilterDstTest, DayRangesFollowTheCalendarAcrossClockChanges) {
    // The zone must be set before the clock, whose start is computed with local.
    ScopedTimeZone tz("Europe/Berlin");
    FakeClock clock(local(2024, 6, 1) * 1000);
    // In Berlin 31 March 2024 has 23 hours and 27 October has 25. Adding a fixed 24 hours to the
    // start would end the first an hour late and the second an hour early.
    struct Case {
        int m, d;
        qint64 hours;
    } days[] = {{3, 31, 23}, {10, 27, 25}, {6, 1, 24}};
    for (const auto& c : days) {
        DateFilter f;
        f.setTimeRangeFilter(localDt(2024, c.m, c.d), localDt(2024, c.m, c.d));
        // The end is the last second inside the day, so one is added to get the full length.
        EXPECT_EQ(f.getEndDayInSec() + 1 - f.getStartDayInSec(), c.hours * 3600) << c.m << "-" << c.d;
        EXPECT_EQ(f.getEndDayInSec(), local(2024, c.m, c.d, 23, 59, 59));
    }
    // The month of the spring change is one hour short, and still ends at
    // the last second before 1 April.
    DateFilter march;
    march.setMonthFilter(2024, 3);
    EXPECT_EQ(march.getEndDayInSec(), local(2024, 4, 1) - 1);
}

TEST_F(DateFilterTest, SettersNotifyOncePerChangeUnlessAskedNotTo) {
    DateFilter f;
    NotifyCounter n(f);
    // The false argument silences a change but does not skip it: three modes are set in turn and
    // the last one, the range, is in force.
    f.setMonthFilter(2024, 1, false);
    f.setYearFilter(2023, false);
    f.setTimeRangeFilter(localDt(2024, 1, 1), localDt(2024, 1, 2), false);
    EXPECT_EQ(n.count, 0);
    EXPECT_EQ(f.getKey(), "date");

    f.setMonthFilter(2024, 1);
    EXPECT_EQ(n.count, 1);
    // Choosing a month drops the range set before it, just as choosing a year below drops the
    // month.
    EXPECT_FALSE(f.start);
    f.setYearFilter(2023);
    EXPECT_EQ(n.count, 2);
    EXPECT_EQ(f.month, -1);
    f.setSingleDayFilter(local(2024, 1, 1, 8));
    EXPECT_EQ(n.count, 3);
    // Counts as one change although it moves both ends of the range.
    f.convertLast2Year();
    EXPECT_EQ(n.count, 4);

    // Copies take the mode, notify as asked, and never carry listeners.
    DateFilter source = DateFilter::newYearFilter(2022);
    f.copy(source);
    EXPECT_EQ(n.count, 5);
    EXPECT_EQ(f.getValue(), "2022");
    // Changing the source after the copy leaves f alone until the next copy, which takes the new
    // month silently.
    source.setMonthFilter(2021, 7, false);
    f.copy(source, false);
    EXPECT_EQ(n.count, 5);
    EXPECT_EQ(f.getValue(), "2021,7");

    DateFilter copied(f);
    EXPECT_EQ(copied.listenerCount(), 0);
    // The copy has no listeners, so its change does not reach the counter registered on f.
    copied.setYearFilter(2000);
    EXPECT_EQ(n.count, 5);

    // From all time (or half a range) nothing is taken and nobody is told.
    f.copy(DateFilter());
    DateFilter half;
    // Half a range is no usable mode, so copying it leaves f at July 2021 and raises no
    // notification.
    half.end = localDt(2024, 1, 1);
    f.copy(half);
    EXPECT_EQ(n.count, 5);
    EXPECT_EQ(f.getValue(), "2021,7");
}

TEST_F(DateFilterTest, CurrentPeriodQueries) {
    DateFilter f;
    f.setMonthFilter(2024, 3);
    EXPECT_TRUE(f.isThisMonth());
    EXPECT_FALSE(f.isLastMonth());
    // The current month counts the days up to today, 15 on 15 March, while a past month counts in
    // full, 29 for February 2024. Years work alike: 3 months so far in 2024, 12 in 2023.
    EXPECT_EQ(f.getDayCountOfMonthFilter(), 15);
    f.setMonthFilter(2024, 2);
    EXPECT_TRUE(f.isLastMonth());
    EXPECT_EQ(f.getDayCountOfMonthFilter(), 29);
    f.setYearFilter(2024);
    EXPECT_TRUE(f.isThisYear());
    EXPECT_EQ(f.getMonthCountOfYearFilter(), 3);
    f.setYearFilter(2023);
    EXPECT_TRUE(f.isLastYear());
    EXPECT_EQ(f.getMonthCountOfYearFilter(), 12);

    // December is last month throughout January.
    for (int day : {1, 31}) {
        // Takes the place of the fixture's clock for this round. The first and the last day of
        // January are both tried, since stepping back a month must also cross into the previous
        // year.
        FakeClock jan(local(2024, 1, day, 12) * 1000);
        f.setMonthFilter(2023, 12);
        EXPECT_TRUE(f.isLastMonth()) << day;
        // December of the running year has the right month number but the wrong year, so comparing
        // months alone would not do.
        f.setMonthFilter(2024, 12);
        EXPECT_FALSE(f.isLastMonth()) << day;
    }
}

TEST_F(DateFilterTest, LastTwoYearsIsOneRange) {
    DateFilter f;
    f.convertLast2Year();
    EXPECT_TRUE(f.isLast2Year());
    // The range runs from the start of last year to the end of this one, so with the clock in 2024
    // it covers 2023 and 2024, including the months still to come.
    EXPECT_EQ(f.getStartDayInSec(), local(2023, 1, 1));
    EXPECT_EQ(f.getEndDayInSec(), local(2024, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateFilter::getTitle(f), "2023-2024");

    // The same days set by hand are recognised as well.
    DateFilter byHand;
    byHand.setTimeRangeFilter(localDt(2023, 1, 1), localDt(2024, 12, 31));
    EXPECT_TRUE(byHand.isLast2Year());
    // Other ranges are not.
    byHand.setTimeRangeFilter(localDt(2023, 1, 1), localDt(2025, 12, 31));
    // Starting last January is not enough: this range spans three years. The next one begins a day
    // late and fails too.
    EXPECT_FALSE(byHand.isLast2Year());
    byHand.setTimeRangeFilter(localDt(2023, 1, 2), localDt(2024, 12, 31));
    EXPECT_FALSE(byHand.isLast2Year());
    // A plain year filter is not such a range, even for a year inside it.
    EXPECT_FALSE(DateFilter::newYearFilter(2024).isLast2Year());
}

TEST_F(DateFilterTest, Titles) {
    const auto month = [](int y, int m) {
        DateFilter f;
        f.setMonthFilter(y, m);
        return f;
    };
    DateFilter custom;
    // The end is given at noon, but the statistics title shows just the days.
    custom.setTimeRangeFilter(localDt(2024, 3, 1), localDt(2024, 3, 31, 12));
    DateFilter half;
    half.start = localDt(2024, 1, 1);

    // The first title is relative to the fake clock, so this year, last year, this month and last
    // month get words of their own. The statistics title spells out year and month instead, with
    // the month padded to two digits. Half a range has an error text as its title and shares the
    // statistics title of all time.
    struct Case {
        DateFilter filter;
        QString title;
        QString statTitle;
    } cases[] = {
        {DateFilter(), "全部", "统计报表"},
        {DateFilter::newYearFilter(2024), "今年", "2024年"},
        {DateFilter::newYearFilter(2023), "去年", "2023年"},
        {DateFilter::newYearFilter(2022), "2022 年", "2022年"},
        {month(2024, 3), "本月", "2024年03月"},
        {month(2024, 2), "上月", "2024年02月"},
        {month(2023, 7), "2023-07", "2023年07月"},
        {half, "ErrorDate", "统计报表"},
        {custom, "自定义日期", "2024-03-01 ~ 2024-03-31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateFilter::getTitle(c.filter), c.title);
        EXPECT_EQ(DateFilter::getTitleForStat(c.filter), c.statTitle);
    }

    // On 31 March, February is last month.
    FakeClock march31(local(2024, 3, 31, 20) * 1000);
    // Taking one month off 31 March naively gives 31 February, which rolls over into March and
    // would miss this title.
    EXPECT_EQ(DateFilter::getTitle(month(2024, 2)), "上月");
    // In January, December of last year is.
    FakeClock jan(local(2025, 1, 10) * 1000);
    EXPECT_EQ(DateFilter::getTitle(month(2024, 12)), "上月");
    // The clock now stands in January 2025, so the year 2024, titled as this year above, has
    // become last year.
    EXPECT_EQ(DateFilter::getTitle(DateFilter::newYearFilter(2024)), "去年");
}

TEST_F(DateFilterTest, BuildFilterParamsKeepsFirstPositions) {
    DateFilter march;
    march.setMonthFilter(2024, 3);
    const DateFilter y2023 = DateFilter::newYearFilter(2023);
    // A null entry is skipped, and the others keep the order in which they were passed.
    EXPECT_EQ(BaseFilter::buildFilterParams({&march, nullptr, &y2023}), R"({"month":"2024,3","year":"2023"})");
    DateFilter april;
    april.setMonthFilter(2024, 4);
    // March and April share the key "month". The later value replaces the earlier one, but the key
    // stays in first place, ahead of "year".
    EXPECT_EQ(BaseFilter::buildFilterParams({&march, &y2023, &april}), R"({"month":"2024,4","year":"2023"})");
}

TEST_F(DateFilterTest, BookMonths) {
    const BookConfig m15(QStringLiteral("m15"));
    const BookConfig m31(QStringLiteral("m31"));
    // "m15" starts a book month on the 15th, so December 2023 runs to 14 January. The first two
    // rows give the same range, once as plain numbers and once through local, which also checks
    // the zone. February 2023 has 28 days, so its day 31 becomes 3 March, and the range ends just
    // before 31 March. Without a configured start day the calendar month applies, and month 13
    // counts on into January 2025.
    struct Case {
        int year, month;
        std::optional<BookConfig> config;
        qint64 start, end;
    } cases[] = {
        {2023, 12, m15, 1702569600, 1705247999},
        {2023, 12, m15, local(2023, 12, 15), local(2024, 1, 14, 23, 59, 59)},
        // Day 31 of February runs into March; the next month's day 31 too.
        {2023, 2, m31, local(2023, 3, 3), local(2023, 3, 31) - 1},
        {2023, 4, m31, local(2023, 5, 1), local(2023, 5, 31) - 1},
        {2024, 12, std::nullopt, local(2024, 12, 1), local(2025, 1, 1) - 1},
        {2024, 13, BookConfig(), local(2025, 1, 1), local(2025, 2, 1) - 1},
    };
    for (const auto& c : cases) {
        const auto range = BookConfig::getTimeRangeInSec(c.year, c.month, c.config);
        EXPECT_EQ(range[0], c.start) << c.year << "-" << c.month;
        EXPECT_EQ(range[1], c.end) << c.year << "-" << c.month;
    }
    EXPECT_EQ(date_utils::time2Date(BookConfig::getTimeRangeInSec(2023, 2, m31)[0]), "2023-03-03");
}

TEST(BookMonthDstTest, CustomMonthsStartAtMidnightAcrossClockChanges) {
    ScopedTimeZone tz("Europe/Berlin");
    // The spring change (31 March 2024) and the autumn change (27 October)
    // fall inside these book months.
    const BookConfig m15(QStringLiteral("m15"));
    // Adding 31 times 24 hours to 15 March would land at 01:00 on 15 April, and in autumn at 23:00
    // on 14 November. Matching both midnights takes calendar days.
    const auto spring = BookConfig::getTimeRangeInSec(2024, 3, m15);
    EXPECT_EQ(spring[0], local(2024, 3, 15));
    EXPECT_EQ(spring[1], local(2024, 4, 14, 23, 59, 59));
    const auto autumn = BookConfig::getTimeRangeInSec(2024, 10, m15);
    EXPECT_EQ(autumn[0], local(2024, 10, 15));
    EXPECT_EQ(autumn[1], local(2024, 11, 14, 23, 59, 59));
}

TEST_F(DateFilterTest, BookMonthOfAFilter) {
    const BookConfig m15(QStringLiteral("m15"));
    DateFilter december;
    december.setMonthFilter(2023, 12);
    // The filter alone would cover 1 to 31 December; with the book's setting its year and month
    // are read as the book month from 15 December to 14 January.
    const auto month = BookConfig::getTimeRangeByDateFilter(december, m15);
    EXPECT_EQ(month[0], 1702569600);
    EXPECT_EQ(month[1], 1705247999);
    // A year filter ignores the book's month start.
    const DateFilter year = DateFilter::newYearFilter(2023);
    const auto whole = BookConfig::getTimeRangeByDateFilter(year, m15);
    EXPECT_EQ(whole[0], year.getStartDayInSec());
    EXPECT_EQ(whole[1], year.getEndDayInSec());
}

TEST_F(DateFilterTest, BookMonthDisplay) {
    const BookConfig m15(QStringLiteral("m15"));
    // Both ends lie in 2024, so the year is left out. When the range crosses into a new year, both
    // dates carry it, unless the last argument asks for the short form.
    EXPECT_EQ(BookConfig::getRangDisplay(m15, 2024, 3), "03-15 ~ 04-14");
    EXPECT_EQ(BookConfig::getRangDisplay(m15, 2023, 12), "2023-12-15 ~ 2024-01-14");
    EXPECT_EQ(BookConfig::getRangDisplay(m15, 2023, 12, true), "12-15 ~ 01-14");
    // There is no text when the book has no month start of its own: for an empty setting, for "y"
    // and for a missing config alike.
    EXPECT_EQ(BookConfig::getRangDisplay(BookConfig(), 2024, 3), std::nullopt);
    EXPECT_EQ(BookConfig::getRangDisplay(BookConfig(QStringLiteral("y")), 2024, 3), std::nullopt);
    EXPECT_EQ(BookConfig::getRangDisplay(std::nullopt, 2024, 3), std::nullopt);
}

}  // namespace
