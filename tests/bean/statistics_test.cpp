/*
 * These tests check how statistics answers are turned from JSON into typed rows, totals and list
 * positions. Small builders make synthetic answers. fromJson() reads them strictly or leniently
 * depending on the field, prepare() then reorders the rows, and the getters are checked against
 * hand-computed numbers. Sorted results are asserted after prepare(), while the position tests
 * read the layout straight after fromJson(). The sums and the layout table at the end fix
 * arithmetic that is easy to shift by one.
 */
#include "bean/TimeRangeStatistics.h"

#include <gtest/gtest.h>
#include <array>

namespace {

// The row has a type 0 category and zero income, so its spend alone decides whether it counts as
// empty. With spend 0 the reader drops it even though its count is 1, which
// EmptyAndMalformedAnswers relies on.
Json spendCategory(double spend, qint64 id = 1) {
    return Json{{"category", Json{{"id", id}, {"name", "餐饮"}, {"type", 0}}}, {"spend", spend}, {"income", 0},
                {"count", 1}};
}

// Gives n copies of the same row; n = 0 gives an empty array, which is still a present key in the
// answer.
Json rows(int n, const Json& row) {
    Json arr = Json::array();
    for (int i = 0; i < n; ++i) arr.push_back(row);
    return arr;
}

// Month and day rows are added only for a positive number, so with 0 the key is absent and not an
// empty array. Categories and members are always present, possibly as empty arrays. The month
// spend is text on purpose, because month rows accept it, while the day spend has to be a number.
TimeRangeStatistics layout(int months, int days, int categories, int members) {
    Json answer = Json::object();
    answer["catebills"] = rows(categories, spendCategory(10));
    if (months > 0) answer["monthbills"] = rows(months, Json{{"monthint", 1}, {"spend", "1.5"}});
    if (days > 0) answer["daybills"] = rows(days, Json{{"date", "03-01"}, {"spend", 2}});
    answer["memberdata"] = rows(members, Json{{"userid", "u"}, {"spend", 1}});
    return TimeRangeStatistics::fromJson(answer);
}

TEST(StatRowTest, ValuesByBillType) {
    MonthStat row;
    row.income = 50;
    // Without a type the row picks its own side: spend is still 0 here, so the income of 50 is
    // shown. Once spend is 10 the same call gives spend plus fee, 10 + 0.2 = 10.2, although income
    // is unchanged.
    EXPECT_EQ(row.getValue(), 50);
    EXPECT_EQ(row.getValue(0), 0);
    EXPECT_EQ(row.getValue(1), 50);
    row.spend = 10;
    row.transfee = 0.2;
    EXPECT_DOUBLE_EQ(row.getValue(), 10.2);
    row.baoxiaoincome = 5;
    // 50 income + 5 baoxiaoincome - (10 spend + 0.2 fee) = 44.8.
    EXPECT_DOUBLE_EQ(row.getJieYu(), 44.8);
    row.addIncome(0.1);
    row.addCount();
    EXPECT_DOUBLE_EQ(row.income, 50.1);
    EXPECT_EQ(row.count, 1);

    // A category row shows its own kind whatever type is asked.
    CategoryStat income = CategoryStat::fromJson(
        Json{{"category", Json{{"id", 2}, {"type", 1}}}, {"income", "30"}, {"spend", 4}, {"selfvalue", 3}});
    EXPECT_FALSE(income.isSpend());
    EXPECT_EQ(income.getValue(0), 30);
    // The call through the base reference needs virtual dispatch: the plain rule for type 0 would
    // give the spend of 4 instead of the category's income of 30.
    const BaseStat& asBase = income;
    EXPECT_EQ(asBase.getValue(0), 30);
    EXPECT_EQ(income.selfvalue, 3);
    EXPECT_FALSE(income.hasSubList());
}

TEST(StatRowTest, RowReaders) {
    // Missing text falls back to fixed values, an empty userid and the literal "Name", and not to
    // an error.
    const MemberStat member = MemberStat::fromJson(Json{{"spend", 3}, {"refundincome", 1}, {"coupon", 2}});
    EXPECT_EQ(member.userid, "");
    EXPECT_EQ(member.name, "Name");
    EXPECT_EQ(member.spend, 3);

    // Month rows read numeric text, day rows do not.
    const MonthStat month = MonthStat::fromJson(
        Json{{"title", "3月"}, {"monthint", 3}, {"isaverage", nullptr}, {"spend", "12.5"}, {"count", "4"}});
    EXPECT_EQ(month.spend, 12.5);
    EXPECT_EQ(month.count, 4);
    EXPECT_FALSE(month.isaverage);
    // Amounts are printed with a decimal even when whole, so an income that was never sent appears
    // as 0.0.
    EXPECT_EQ(month.toString(), "month=3 spend=12.5;income=0.0");
    // The same text "12.5" that the month row turned into a number makes a day row throw, so the
    // two readers cannot be swapped.
    EXPECT_THROW(DayStat::fromJson(Json{{"spend", "12.5"}}), BeanFormatError);
    // A null amount reads as 0, and a fractional count is cut, not rounded: 2.9 becomes 2.
    const DayStat day = DayStat::fromJson(Json{{"date", "03-05"}, {"datetime", 1709600000}, {"spend", nullptr},
                                               {"income", 7}, {"count", 2.9}});
    EXPECT_EQ(day.spend, 0);
    EXPECT_EQ(day.income, 7);
    EXPECT_EQ(day.count, 2);
    EXPECT_EQ(day.datetime, 1709600000);

    // A null category leaves the pointer-like field unset but keeps the row and its sublist, so
    // code using a parent row has to test category first.
    const CategoryStat parent = CategoryStat::fromJson(
        Json{{"category", nullptr}, {"spend", 9}, {"sublist", Json::array({spendCategory(4), spendCategory(5)})}});
    EXPECT_FALSE(parent.category);
    ASSERT_TRUE(parent.hasSubList());
    EXPECT_EQ(parent.sublist->at(1).spend, 5);
    // Rows do not write their fields back: toJson() gives an empty object, which is why the
    // category rows of a whole answer come out as {} in ReadsAnswer.
    EXPECT_EQ(MonthStat().toJson(), Json::object());
}

TEST(TimeRangeStatisticsTest, ReadsAnswer) {
    // The four catebills entries cover the filter: the first has neither spend nor income and the
    // second is null, so both are dropped and the rows of 20 and 40.5 remain. The remaining rows
    // are sent in ascending order so that sorting has something to change.
    const Json answer = Json::parse(R"({
        "totalincome": 100, "totalspend": 60.5, "incomecount": 2, "spendcount": 3, "totalflag": null,
        "catebills": [{"category":{"id":1,"type":0},"spend":0,"income":0}, null,
                      {"category":{"id":2,"type":0},"spend":20}, {"category":{"id":3,"type":0},"spend":40.5}],
        "incatebills": [{"category":{"id":9,"type":1},"income":30}, {"category":{"id":8,"type":1},"income":70}],
        "billlist": [null],
        "totaltransfee": "1.5", "refundincome": 2, "totalbaoxiaoincome": 3, "totalbaoxiaoed": 5})");
    TimeRangeStatistics s = TimeRangeStatistics::fromJson(answer);
    ASSERT_EQ(s.catebills.size(), 2);
    EXPECT_EQ(s.totalincome, 100);
    // A missing average and a null totalflag stay unset, while a missing totaltransfer becomes 0.
    // Callers have to keep "not sent" and "zero" apart for the first kind of field.
    EXPECT_EQ(s.dayaveragespend, std::nullopt);
    EXPECT_EQ(s.totalflag, std::nullopt);
    EXPECT_EQ(s.monthbills, std::nullopt);
    EXPECT_EQ(s.totaltransfer, 0);
    EXPECT_EQ(s.totaltransfee, 1.5);
    // The only entry is null and is skipped, so the list is present but empty.
    EXPECT_TRUE(s.billlist.isEmpty());
    EXPECT_FALSE(s.isEmpty());
    // 100 + 3 + 2 - (60.5 + 1.5)
    EXPECT_DOUBLE_EQ(s.totalShengyu(), 43);

    // prepare() puts the largest amount first for both kinds. Spend rows go from 20, 40.5 to 40.5,
    // 20, and income rows from 30, 70 to 70, 30.
    s.prepare();
    EXPECT_EQ(s.getCateStat(0, 0).spend, 40.5);
    EXPECT_EQ(s.getCateStat(1, 0).income, 70);
    EXPECT_EQ(s.getCateStatCount(1), 2);
    EXPECT_EQ(s.getCateStatCount(0), 2);

    const Json out = s.toJson();
    // Keys are collected in iteration order, so this checks the order of the written keys as well
    // as their names. The list has no memberdata, billlist, totalbaoxiaoincome or totalbaoxiaoed,
    // so these are not written.
    std::vector<std::string> keys;
    for (const auto& [k, v] : out.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"totalincome", "totalspend", "dayaveragespend", "dayaverageincome",
                                              "incomecount", "spendcount", "monthaveragespend", "catebills",
                                              "incatebills", "monthbills", "daybills", "totaltransfer",
                                              "totaltransfee", "totalcoupon", "totalbaoxiao",
                                              "totalcredithuankuan", "totalrefund", "refundincome", "totalflag"}));
    EXPECT_EQ(out["catebills"], Json::array({Json::object(), Json::object()}));
    EXPECT_TRUE(out["monthbills"].is_null());
}

TEST(TimeRangeStatisticsTest, EmptyAndMalformedAnswers) {
    // Both rows are filtered out as zero rows, which leaves an empty list and makes the whole
    // answer count as empty.
    const TimeRangeStatistics zeroSpend =
        TimeRangeStatistics::fromJson(Json{{"catebills", Json::array({spendCategory(0), spendCategory(0)})}});
    EXPECT_TRUE(zeroSpend.catebills.isEmpty());
    EXPECT_TRUE(zeroSpend.isEmpty());

    // A default-built object starts with totalflag at 0, unlike one read from a null totalflag,
    // where it is unset.
    const TimeRangeStatistics fresh;
    EXPECT_EQ(fresh.totalspend, 0);
    EXPECT_EQ(fresh.incomecount, 0);
    EXPECT_EQ(fresh.totalflag, 0);
    EXPECT_EQ(fresh.incatebills, std::nullopt);

    // A null month row is an error, whereas a null category row is skipped. Totals differ too:
    // totalspend rejects even numeric text, while totaltransfee accepted "1.5" in ReadsAnswer.
    EXPECT_THROW(TimeRangeStatistics::fromJson(Json{{"monthbills", Json::array({nullptr})}}), BeanFormatError);
    EXPECT_THROW(TimeRangeStatistics::fromJson(Json{{"totalspend", "12"}}), BeanFormatError);
    EXPECT_THROW(TimeRangeStatistics::fromJson(Json{{"totalrefund", "x"}}), BeanFormatError);

    TimeRangeStatistics s;
    // The first argument ends up in totalbaoxiao and the third in totalbaoxiaoincome; distinct
    // numbers would reveal swapped arguments.
    s.setTotalbaoxiao(10, 4, 2);
    EXPECT_EQ(s.totalbaoxiao, 10);
    EXPECT_EQ(s.totalbaoxiaoincome, 2);
}

TEST(TimeRangeStatisticsTest, MembersSortBySpending) {
    // The smaller spender comes first in the input, so finding "b" at index 0 proves that
    // prepare() sorted the members in descending order.
    const TimeRangeStatistics read = TimeRangeStatistics::fromJson(Json{
        {"memberdata", Json::array({Json{{"userid", "a"}, {"spend", 1}}, Json{{"userid", "b"}, {"spend", 5}}})}});
    TimeRangeStatistics s = read;
    s.prepare();
    EXPECT_EQ(s.memberdata->at(0).userid, "b");
}

TEST(TimeRangeStatisticsTest, ListLayout) {
    // member chart, month chart, daily chart, category header/start/end,
    // month header/start/end, daily header/start/end, count, last margin.
    using Positions = std::array<int, 14>;
    // A position of -1 means the section is absent, and end positions are inclusive. In "year, two
    // members" the charts take 1 and 2, the category header 3, five rows 4 to 8, the month header
    // 9, twelve rows 10 to 21, the margin 22, and the count is 23. One member gives no member
    // chart, so everything after it moves up by one. Position 0 is taken even with no data:
    // "nothing" has its margin at 1 and a count of 2.
    struct Case {
        const char* name;
        TimeRangeStatistics stats;
        Positions p;
    } cases[] = {
        {"year, one member", layout(12, 0, 5, 1), {-1, 1, -1, 2, 3, 7, 8, 9, 20, -1, -1, -1, 22, 21}},
        {"year, two members", layout(12, 0, 5, 2), {1, 2, -1, 3, 4, 8, 9, 10, 21, -1, -1, -1, 23, 22}},
        {"month, two members, no categories", layout(0, 31, 0, 2),
         {1, -1, 2, -1, -1, -1, -1, -1, -1, 3, 4, 34, 36, 35}},
        {"month, no member data", layout(0, 30, 4, 0), {-1, -1, 1, 2, 3, 6, -1, -1, -1, 7, 8, 37, 39, 38}},
        {"nothing", layout(0, 0, 0, 0), {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 1}},
    };
    for (const auto& c : cases) {
        const auto& s = c.stats;
        const Positions got{s.getMemberStatPos(),   s.getMonthChartPos(),   s.getDailyChartPos(),
                            s.getCateHeaderPos(0),  s.getCateStartPos(0),   s.getCateEndPos(0),
                            s.getMonthHeaderPos(0), s.getMonthStartPos(0),  s.getMonthEndPos(0),
                            s.getDailyHeaderPos(0), s.getDailyStartPos(0),  s.getDailyEndPos(0),
                            s.getListCount(0),      s.getLastMarginPos(0)};
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.p[i]) << c.name << " position " << i;
    }
    // The income kind has no rows here: its header is absent.
    EXPECT_EQ(layout(12, 0, 5, 1).getCateHeaderPos(1), -1);
    // With no income categories the month header follows the month chart at 1 directly, so it is
    // at 2 and not at 8 as for the spend kind.
    EXPECT_EQ(layout(12, 0, 5, 1).getMonthHeaderPos(1), 2);
}

}  // namespace
