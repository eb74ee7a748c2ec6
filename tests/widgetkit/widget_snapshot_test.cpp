/*
 * Tests the pure functions that shape widget data, passing amounts, times and budgets in directly,
 * without saving any bills. They cover the short amount texts, the per-day list of a month, the
 * month summary with its percentages, and the budget object with its daily allowance. Local dates
 * depend on the time zone in force, so tests working with dates set one first. The last test
 * checks that a refresh with the default platform leaves the app channel untouched.
 */
#include "support/TestSupport.h"
#include "utils/AppChannel.h"
#include "utils/date_utils.h"
#include "widgetkit/WidgetKit.h"
#include "widgetkit/widget_snapshot.h"

namespace {

class WidgetKitTest : public AppTestBase {};

TEST_F(WidgetKitTest, BeautyValueTable) {
    // In these rows k stands for 1000 and w for 10000. Whole amounts are shortened only when
    // nothing is lost (12000 becomes 12k, 12345 stays), until 100000, from where w is used with
    // one decimal, as in 12.3w for 123456. Amounts with a fraction get two decimals, and a unit
    // from the thousands up.
    struct Case {
        double amount;
        QString text;
    } cases[] = {
        {2000, "2k"},
        {12000, "12k"},
        {20000, "2w"},
        {100000, "10.0w"},
        {150000, "15.0w"},
        {123456, "12.3w"},
        {1234, "1234"},
        {12345, "12345"},
        {1500, "1500"},
        {999.5, "999.50"},
        {0.1, "0.10"},
        {1234.5, "1.23k"},
        {1235.5, "1.24k"},
        {12345.5, "1.23w"},
        {0, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(widgetkit::beautyValue(c.amount), c.text) << c.amount;
}

TEST_F(WidgetKitTest, MonthStatHasEveryDayOfTheBookMonth) {
    ScopedTimeZone zone("Asia/Shanghai");
    // A book whose months start on the 10th: 10 May to 9 June.
    const qint64 first = QDateTime(QDate(2024, 5, 10), QTime(0, 0)).toSecsSinceEpoch();
    // The range end is inclusive: one second before midnight of 10 June is still 9 June. That
    // makes 22 days in May plus 9 in June, 31 in all.
    const qint64 last = QDateTime(QDate(2024, 6, 10), QTime(0, 0)).toSecsSinceEpoch() - 1;
    std::map<QString, Json> byDay{{"20240512", widgetkit::_assembleDaily("20240512", 30, 2000)}};
    const Json stat = widgetkit::monthStat(first, last, byDay);
    ASSERT_EQ(stat.size(), 31u);
    EXPECT_EQ(stat.front()["date"], "20240510");
    EXPECT_EQ(stat.back()["date"], "20240609");
    EXPECT_EQ(stat[2]["outcome"], 30.0);
    EXPECT_EQ(stat[2]["incomestr"], "2k");
    // 13 May has no entry in the map, yet it gets a row filled with zeros instead of being
    // skipped.
    EXPECT_EQ(stat[3]["outcome"], 0.0);
    EXPECT_EQ(stat[3]["outcomestr"], "0");
}

// Stepping by 86400 seconds would fail here: from 1 October, 27 October would be reached at 0:00
// and again at 23:00, giving 32 rows instead of 31.
TEST_F(WidgetKitTest, MonthStatCountsCalendarDaysAcrossDaylightSaving) {
    ScopedTimeZone zone("Europe/Berlin");
    struct Case {
        QDate first;
        QDate next;
        size_t days;
        const char* last;
    } cases[] = {
        {QDate(2024, 10, 1), QDate(2024, 11, 1), 31, "20241031"},  // a 25-hour day
        {QDate(2024, 3, 1), QDate(2024, 4, 1), 31, "20240331"},    // a 23-hour day
        {QDate(2024, 3, 15), QDate(2024, 4, 15), 31, "20240414"},
    };
    for (const auto& c : cases) {
        const qint64 first = QDateTime(c.first, QTime(0, 0)).toSecsSinceEpoch();
        const qint64 last = QDateTime(c.next, QTime(0, 0)).toSecsSinceEpoch() - 1;
        const Json stat = widgetkit::monthStat(first, last, {});
        ASSERT_EQ(stat.size(), c.days) << c.last;
        EXPECT_EQ(stat.back()["date"], c.last);
    }
}

TEST_F(WidgetKitTest, MonthSummaryIncreases) {
    // Each triple holds spending, income and bill count, first for this month and then for the
    // previous one. Spending rises from 100 to 150, so 50 percent; income rises from 0, which
    // counts as 100. The previous bill count of 3 does not show in the result.
    const Json s = widgetkit::monthSummary({150, 1000.1, 7}, {100, 0, 3}, 1);
    EXPECT_EQ(jsonutil::dump(s),
              R"({"outcome":150.0,"income":1000.1,"balance":850.1,"outcomeIncrease":50.0,"incomeIncrease":100.0,)"
              R"("billCount":7,"dayCount":1})");
    // A zero base gives 100 even when the current value is zero too.
    EXPECT_EQ(widgetkit::increasePercent(0, 0), 100);
    EXPECT_EQ(widgetkit::increasePercent(50, 100), -50);
}

TEST_F(WidgetKitTest, BudgetObject) {
    ScopedTimeZone zone("Asia/Shanghai");
    const qint64 lastSec = QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)).toSecsSinceEpoch();
    // The current time is passed in milliseconds, but the end of the month in seconds.
    const qint64 lastDayNoon = QDateTime(QDate(2024, 5, 31), QTime(12, 0)).toMSecsSinceEpoch();

    // Without a budget the object keeps its full shape, with zero amounts and an empty category
    // list.
    const Json none = widgetkit::budgetObject(2024, 5, std::nullopt, lastDayNoon, lastSec);
    EXPECT_EQ(jsonutil::dump(none),
              R"({"summary":{"year":2024,"month":5,"total":0.0,"used":0.0,"leftAveDay":0.0},"cateList":[]})");

    // The fields are limit, used, sum of category limits and category usage. The limit of 1000 is
    // above 600, so its own usage of 400 counts, leaving 600 for the single remaining day.
    widgetkit::TotalBudget own{1000, 400, 600, 900};
    EXPECT_EQ(widgetkit::budgetObject(2024, 5, own, lastDayNoon, lastSec)["summary"]["leftAveDay"], 600.0);
    // Limit not above the category limits: the category usage counts.
    widgetkit::TotalBudget cats{1000, 400, 1000, 900};
    EXPECT_EQ(widgetkit::budgetObject(2024, 5, cats, lastDayNoon, lastSec)["summary"]["used"], 900.0);
    // Ten days before the end: 11 days left including today.
    const qint64 tenDaysBefore = lastDayNoon - 10LL * 86400000;
    EXPECT_EQ(widgetkit::budgetObject(2024, 5, widgetkit::TotalBudget{1100, 0, 0, 0}, tenDaysBefore,
                                      lastSec)["summary"]["leftAveDay"],
              100.0);
    // Late on a day before the 23-hour day: today and the last day are left.
    {
        ScopedTimeZone berlin("Europe/Berlin");
        const qint64 marchLast = QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)).toSecsSinceEpoch();
        // Only 23 hours 29 minutes 59 seconds remain until the end of the month. Counting whole
        // 24-hour days would find just today and give 1000, whereas calendar days give 1000 / 2 =
        // 500.
        const qint64 lateOn30th = QDateTime(QDate(2024, 3, 30), QTime(23, 30)).toMSecsSinceEpoch();
        EXPECT_EQ(widgetkit::budgetObject(2024, 3, widgetkit::TotalBudget{1000, 0, 0, 0}, lateOn30th,
                                          marchLast)["summary"]["leftAveDay"],
                  500.0);
    }
    // Overspent by 200: the allowance stops at zero and does not go negative.
    widgetkit::TotalBudget over{1000, 1200, 0, 0};
    EXPECT_EQ(widgetkit::budgetObject(2024, 5, over, lastDayNoon, lastSec)["summary"]["leftAveDay"], 0.0);
}

TEST_F(WidgetKitTest, NothingIsSentOnThisPlatform) {
    int calls = 0;
    AppChannel::setHandler([&calls](const QString&, const Json&) {
        ++calls;
        return ChannelResult{true, nullptr, {}};
    });
    EXPECT_TRUE(runTask(WidgetKit::refreshWidgetKit()));
    // The handler refers to the local counter and this fixture has no teardown of its own to
    // remove it, so it is cleared before the counter goes out of scope.
    AppChannel::setHandler({});
    EXPECT_EQ(calls, 0);
}

}  // namespace
