#include "support/TestSupport.h"
#include "utils/AppChannel.h"
#include "utils/date_utils.h"
#include "widgetkit/WidgetKit.h"
#include "widgetkit/widget_snapshot.h"

namespace {

QString money(double v, int decimals = 2, bool keepInt = false) {
    date_utils::MoneyTextOptions o;
    o.decimals = decimals;
    o.keepInt = keepInt;
    return date_utils::formatMoney(v, o);
}

class WidgetKitTest : public AppTestBase {};

TEST_F(WidgetKitTest, BeautyValueTable) {
    struct Case {
        double amount;
        QString text;
    } cases[] = {
        {2000, "2k"},
        {12000, "12k"},
        {20000, "2w"},
        {100000, money(10, 1) + "w"},
        {150000, money(15, 1) + "w"},
        {1234, money(1234, 2, true)},
        {12345, money(12345, 2, true)},
        {1500, money(1500, 2, true)},
        {999.5, money(999.5, 2, true)},
        {1234.5, money(1.2345) + "k"},
        {12345.5, money(1.23455) + "w"},
        {0, money(0, 2, true)},
    };
    for (const auto& c : cases) EXPECT_EQ(widgetkit::beautyValue(c.amount), c.text) << c.amount;
}

TEST_F(WidgetKitTest, MonthStatHasEveryDayOfTheBookMonth) {
    ScopedTimeZone zone("Asia/Shanghai");
    // A book whose months start on the 10th: 10 May to 9 June.
    const qint64 first = QDateTime(QDate(2024, 5, 10), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(2024, 6, 10), QTime(0, 0)).toSecsSinceEpoch() - 1;
    std::map<QString, Json> byDay{{"20240512", widgetkit::_assembleDaily("20240512", 30, 2000)}};
    const Json stat = widgetkit::monthStat(first, last, byDay);
    ASSERT_EQ(stat.size(), 31u);
    EXPECT_EQ(stat.front()["date"], "20240510");
    EXPECT_EQ(stat.back()["date"], "20240609");
    EXPECT_EQ(stat[2]["outcome"], 30.0);
    EXPECT_EQ(stat[2]["incomestr"], "2k");
    EXPECT_EQ(stat[3]["outcome"], 0.0);
    EXPECT_EQ(stat[3]["outcomestr"], widgetkit::beautyValue(0).toStdString());
}

TEST_F(WidgetKitTest, MonthSummaryIncreases) {
    const Json s = widgetkit::monthSummary({150, 1000.1, 7}, {100, 0, 3}, 1);
    EXPECT_EQ(jsonutil::dump(s),
              R"({"outcome":150.0,"income":1000.1,"balance":850.1,"outcomeIncrease":50.0,"incomeIncrease":100.0,)"
              R"("billCount":7,"dayCount":1})");
    EXPECT_EQ(widgetkit::increasePercent(0, 0), 100);
    EXPECT_EQ(widgetkit::increasePercent(50, 100), -50);
}

TEST_F(WidgetKitTest, BudgetObject) {
    ScopedTimeZone zone("Asia/Shanghai");
    const qint64 lastSec = QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)).toSecsSinceEpoch();
    const qint64 lastDayNoon = QDateTime(QDate(2024, 5, 31), QTime(12, 0)).toMSecsSinceEpoch();

    const Json none = widgetkit::budgetObject(2024, 5, std::nullopt, lastDayNoon, lastSec);
    EXPECT_EQ(jsonutil::dump(none),
              R"({"summary":{"year":2024,"month":5,"total":0.0,"used":0.0,"leftAveDay":0.0},"cateList":[]})");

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
    AppChannel::setHandler({});
    EXPECT_EQ(calls, 0);
}

}  // namespace
