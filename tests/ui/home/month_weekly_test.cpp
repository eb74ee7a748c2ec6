#include "month_fixture.h"

#include "core/Clock.h"
#include "core/KV.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/home/home_state.h"
#include "ui/home/month/weekly_entry.h"

using namespace weekly_entry;

namespace {

class WeeklyTest : public MonthTestBase {
protected:
    static QStringList days(const std::vector<DayEntry>& entries) {
        QStringList out;
        for (const auto& e : entries) out << e.day;
        return out;
    }
};

const QStringList kMonFirst{"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
const QStringList kThuFirst{"周四", "周五", "周六", "周日", "周一", "周二", "周三"};

TEST_F(WeeklyTest, RangesAndBarsOnWednesdayEleventhOfMarch) {
    FakeClock clock(msAt(2026, 3, 11, 15));
    const auto [ws, we] = WeeklyEntryHelper::getWeeklyDateRange(1);
    EXPECT_EQ(ws, QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
    EXPECT_EQ(we, QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59)));
    const auto [ls, le] = WeeklyEntryHelper::getWeeklyDateRange(2);
    EXPECT_EQ(ls, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(le, QDateTime(QDate(2026, 3, 11), QTime(23, 59, 59)));

    WeeklyEntryData week;
    week.refresh(1, {bill(1, Bill::TYPE_SPEND, 20, secAt(2026, 3, 9)), bill(2, Bill::TYPE_SPEND, 5.5, secAt(2026, 3, 15, 23)),
                     bill(3, Bill::TYPE_INCOME, 100, secAt(2026, 3, 10))});
    EXPECT_EQ(days(week.chartData), kMonFirst);
    ASSERT_EQ(week.chartData.size(), 7u);
    EXPECT_DOUBLE_EQ(week.chartData[0].value, 20);
    EXPECT_DOUBLE_EQ(week.chartData[1].value, 0);  // income is not spending
    EXPECT_DOUBLE_EQ(week.chartData[6].value, 5.5);
    EXPECT_EQ(week.chartData[6].index, 6);
    EXPECT_EQ(week.chartData[0].type, QStringLiteral("spend"));

    WeeklyEntryData last7;
    last7.refresh(2, {bill(1, Bill::TYPE_SPEND, 8, secAt(2026, 3, 5))});
    EXPECT_EQ(days(last7.chartData), kThuFirst);
    EXPECT_DOUBLE_EQ(last7.chartData[0].value, 8);

    WeeklyEntryData balance;
    balance.refresh(13, {bill(1, Bill::TYPE_SPEND, 30, secAt(2026, 3, 9)), bill(2, Bill::TYPE_INCOME, 10, secAt(2026, 3, 9))});
    EXPECT_DOUBLE_EQ(balance.chartData[0].value, -20);
    EXPECT_EQ(balance.chartData[0].type, QStringLiteral("balance"));
}

TEST_F(WeeklyTest, ClockChangeWeekStillHasSevenCalendarDays) {
    ScopedTimeZone berlin("Europe/Berlin");
    // Summer time ends on Sunday 25 October 2026: that week is 169 hours long.
    for (const QDate today : {QDate(2026, 10, 21), QDate(2026, 3, 25), QDate(2026, 10, 26)}) {
        FakeClock clock(QDateTime(today, QTime(12, 0)).toMSecsSinceEpoch());
        for (int code : {1, 2, 12, 23}) {
            WeeklyEntryData data;
            data.refresh(code, {});
            ASSERT_EQ(data.chartData.size(), 7u) << qPrintable(today.toString()) << " code " << code;
            const QStringList labels = days(data.chartData);
            EXPECT_EQ(labels.size(), QSet<QString>(labels.begin(), labels.end()).size());
        }
        WeeklyEntryData week;
        week.refresh(1, {bill(1, Bill::TYPE_SPEND, 9, QDateTime(today.addDays(7 - today.dayOfWeek()), QTime(22, 0)).toSecsSinceEpoch())});
        EXPECT_EQ(days(week.chartData), kMonFirst);
        EXPECT_DOUBLE_EQ(week.chartData[6].value, 9) << "Sunday's bill on the Sunday bar";
    }
}

TEST_F(WeeklyTest, LabelsTotalsAndBounds) {
    FakeClock clock(msAt(2026, 3, 11, 15));
    WeeklyEntryData none;
    none.refresh(1, {bill(1, Bill::TYPE_INCOME, 50, secAt(2026, 3, 10))});
    EXPECT_FALSE(showsBarLabels(none));
    EXPECT_TRUE(totalLine(none).isEmpty());

    WeeklyEntryData spent;
    spent.refresh(1, {bill(1, Bill::TYPE_SPEND, 12, secAt(2026, 3, 10))});
    EXPECT_TRUE(showsBarLabels(spent));
    EXPECT_EQ(totalLine(spent), S::of().common_total() + QStringLiteral(" 12.00"));

    WeeklyEntryData zeroBalance;
    zeroBalance.refresh(13, {});
    EXPECT_TRUE(showsBarLabels(zeroBalance));
    EXPECT_EQ(totalLine(zeroBalance), S::of().common_total() + QStringLiteral(" 0.00"));

    const auto zero = chartBounds(zeroBalance.chartData);
    EXPECT_DOUBLE_EQ(zero.lower, 0);
    EXPECT_DOUBLE_EQ(zero.upper, 0);
    const auto mixed = chartBounds({{0, "balance", 80, "周一"}, {1, "balance", -40, "周二"}});
    EXPECT_DOUBLE_EQ(mixed.upper, 90);
    EXPECT_DOUBLE_EQ(mixed.lower, -45);
}

TEST_F(WeeklyTest, PatchesAnswerWhetherTheCardChanged) {
    FakeClock clock(msAt(2026, 3, 11, 15));
    WeeklyEntryData data;
    data.refresh(1, {bill(1, Bill::TYPE_SPEND, 10, secAt(2026, 3, 10))});
    EXPECT_FALSE(data.add(bill(2, Bill::TYPE_SPEND, 3, secAt(2026, 3, 8))));   // the Sunday before
    EXPECT_FALSE(data.add(bill(3, Bill::TYPE_SPEND, 3, secAt(2026, 3, 16, 0)))); // the Monday after
    EXPECT_TRUE(data.add(bill(4, Bill::TYPE_SPEND, 3, secAt(2026, 3, 15, 23))));
    EXPECT_DOUBLE_EQ(data.chartData[6].value, 0) << "bars wait for the reload";
    EXPECT_FALSE(data.update(bill(9, Bill::TYPE_SPEND, 1, secAt(2026, 3, 10))));
    EXPECT_TRUE(data.update(bill(1, Bill::TYPE_SPEND, 25, secAt(2026, 3, 10))));
    EXPECT_DOUBLE_EQ(data.chartData[1].value, 25);
    EXPECT_TRUE(data.remove(bill(1, Bill::TYPE_SPEND, 25, secAt(2026, 3, 10))));
    EXPECT_DOUBLE_EQ(data.chartData[1].value, 0);
    EXPECT_FALSE(data.remove(bill(1, Bill::TYPE_SPEND, 25, secAt(2026, 3, 10))));
}

TEST_F(WeeklyTest, SheetIndexesRoundTrip) {
    for (int code : {1, 2, 12, 22, 13, 23, -1}) {
        const auto [range, data] = sheetIndexesOf(code);
        EXPECT_EQ(codeOfSheet(range, data), code);
    }
    EXPECT_EQ(sheetIndexesOf(-1), std::make_pair(0, 0));
    EXPECT_EQ(sheetIndexesOf(99), std::make_pair(0, 0));
    EXPECT_EQ(codeOfSheet(0, 2), -1);
}

TEST_F(WeeklyTest, ParametersFollowTheHomeMonthAndTheStoredCode) {
    useBook(7);
    FakeClock clock(msAt(2026, 3, 11, 15));
    EXPECT_EQ(WeeklyEntryHelper::showWeeklyEntry(7), 1);
    WeeklyEntryHelper::setWeeklyEntry(7, 22);
    ASSERT_TRUE(BillDao().saveAll({bill(1, Bill::TYPE_INCOME, 40, secAt(2026, 3, 6)),
                                   bill(2, Bill::TYPE_INCOME, 99, secAt(2026, 3, 4))}));
    WeeklyEntryStatNotifier& params = weeklyEntryParamProvider();
    EXPECT_EQ(params.value(), (WeeklyEntryStatParams{22, 0}));
    const auto& holder = weeklyEntryDataProvider();
    ASSERT_TRUE(holder.data());
    EXPECT_DOUBLE_EQ(holder.data()->chartData[1].value, 40);  // Friday the 6th
    EXPECT_EQ(holder.data()->dayList->bills.size(), 1);

    int loads = 0;
    auto counter = ChangeNotifier::makeListener([&] { ++loads; });
    weeklyEntryDataProvider().addListener(counter);
    params.refreshType(22);
    EXPECT_EQ(loads, 0);
    params.refresh();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(params.value(), (WeeklyEntryStatParams{22, 1}));

    home_page::homeTimeProvider().setMonthFilter(2026, 2);
    EXPECT_EQ(params.value(), (WeeklyEntryStatParams{-1, 0}));
    EXPECT_FALSE(weeklyEntryDataProvider().data());
    home_page::homeTimeProvider().setMonthFilter(2026, 3);
    EXPECT_EQ(params.value().type, 22);
    weeklyEntryDataProvider().removeListener(counter);
}

}  // namespace
