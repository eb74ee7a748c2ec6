/*
 * Follows a month's bills from the bill list or the JSON answer into the rows of a MonthBillList.
 * The rows mix a header for each day with the bills of that day, so the sizes checked here count
 * both. Totals come from the bills, and budgets and sync results travel beside them in the answer.
 * Writing the list and reading it again must restore rows and totals, though budgets are left out
 * of the written form.
 */
#include "bean/MonthBillList.h"
#include "bean_test_util.h"
#include "bill_list_fixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace bill_fixtures;

namespace {

class MonthBillListTest : public AppTestBase {
protected:
    // Bills are grouped by local day, so a fixed zone keeps the groups the same on machines set to
    // other zones.
    ScopedTimeZone tz{"Asia/Shanghai"};
};

// Holds the fields of a bill as the answer sends them; book and status stay fixed because the
// tests vary only the other values.
Json billJson(qint64 id, qint64 type, double money, qint64 time) {
    return Json{{"id", id}, {"userid", "u"}, {"bookid", -1}, {"type", type}, {"money", money}, {"time", time},
                {"status", 1}};
}

}  // namespace

TEST_F(MonthBillListTest, ConstructionRefreshAndRows) {
    // The constructor takes the month before the year, whereas refresh below takes the year first.
    MonthBillList empty(3, 2024);
    EXPECT_EQ(empty.month, 3);
    EXPECT_EQ(empty.year, 2024);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.size(), 0);
    EXPECT_EQ(empty.getYuE(), 0);
    EXPECT_FALSE(empty.hasBudget());

    MonthBillList list;
    EXPECT_EQ(list.year, -1);
    // Both bills fall on 12 March, which makes one day header and two bills, three rows in all.
    // The bill of 10:00 stands above the one of 9:00.
    list.refresh(QList<Bill>{bill(1, 0, 30, local(2024, 3, 12, 9)), bill(2, 1, 100.1, local(2024, 3, 12, 10))}, 2024,
                 3);
    EXPECT_EQ(list.month, 3);
    EXPECT_EQ(list.year, 2024);
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(std::holds_alternative<const BillGroupDay*>(list.item(0)));
    EXPECT_EQ(std::get<const Bill*>(list.item(1))->id, 2);
    // Three rows end at index 2; asking for row 3 gives an empty variant.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(list.item(3)));
    EXPECT_EQ(list.totalIncome(), 100.1);
    EXPECT_EQ(list.totalSpend(), 30);
    // The balance is income less spending: 100.1 - 30 = 70.1.
    EXPECT_EQ(list.getYuE(), 70.1);

    // 1 March has no group yet, so the bill brings a header with it and the size goes from 3 to 5.
    EXPECT_TRUE(list.append(bill(3, 0, 1, local(2024, 3, 1))));
    EXPECT_EQ(list.size(), 5);
    // The bill to remove is found by its id, since its amount differs from the one added. The day
    // header goes with its last bill, which brings the size back to 3.
    EXPECT_TRUE(list.remove(bill(3, 0, 0)));
    EXPECT_FALSE(list.update(std::nullopt));
    EXPECT_EQ(list.size(), 3);
}

TEST_F(MonthBillListTest, ReadsTheServerAnswer) {
    Json answer = {{"year", 2024},
                   {"month", 3},
                   {"list", Json::array({billJson(1, 0, 12, local(2024, 3, 2)), billJson(2, 0, 8, local(2024, 3, 5))})},
                   {"sync_result", {{"bill", {{"update_ids", {1}}, {"new_ids", {2}}, {"del_ids", Json::array()}}}}},
                   {"budgets",
                    Json::array({{{"budgetid", 5}, {"userid", "u"}, {"bookid", -1}, {"type", 1}, {"typeinfo", "2024,3"},
                                  {"flag", 1}, {"money", 500}},
                                 {{"userid", "u"}}})}};
    const MonthBillList list = MonthBillList::fromJson(answer);
    EXPECT_EQ(list.year, 2024);
    EXPECT_EQ(list.month, 3);
    // The bills lie on two different days, so two headers and two bills make four rows.
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(std::get<const Bill*>(list.item(1))->id, 2);  // newest first
    EXPECT_EQ(list.totalSpend(), 20);
    ASSERT_TRUE(list.hasBudget());
    EXPECT_EQ(list.budgets->budgets.size(), 1);  // the entry without "budgetid" is dropped
    ASSERT_TRUE(list.syncResult && list.syncResult->bill);
    // sync_result stands beside the list and keeps its id lists as sent.
    EXPECT_EQ(list.syncResult->bill->newIds->size(), 1u);

    const Json written = list.toJson();
    EXPECT_FALSE(written.contains("budgets"));
    EXPECT_EQ(written["list"].size(), 2u);
    EXPECT_EQ(written["sync_result"]["bill"]["update_ids"], Json::array({1}));
    // Reading the written form builds the day groups and the totals anew from the two bills, 12 +
    // 8 = 20.
    const MonthBillList again = MonthBillList::fromJson(written);
    EXPECT_EQ(again.size(), 4);
    EXPECT_EQ(again.totalSpend(), 20);
}

TEST_F(MonthBillListTest, MissingPartsOfTheAnswer) {
    // An empty object is a valid answer: year and month stay at -1, and the missing sync result is
    // written back as an explicit null.
    const MonthBillList bare = MonthBillList::fromJson(Json::object());
    EXPECT_EQ(bare.year, -1);
    EXPECT_EQ(bare.month, -1);
    EXPECT_TRUE(bare.isEmpty());
    EXPECT_FALSE(bare.syncResult);
    EXPECT_TRUE(bare.toJson()["sync_result"].is_null());

    EXPECT_FALSE(MonthBillList::fromJson(Json{{"budgets", nullptr}}).hasBudget());
    EXPECT_FALSE(MonthBillList::fromJson(Json{{"budgets", Json::array()}}).hasBudget());
    // An empty array still leaves a budgets object that can be looked into; it just has no
    // entries.
    EXPECT_FALSE(MonthBillList::fromJson(Json{{"budgets", Json::array()}}).budgets->budgets.size());

    // Category budgets without a total get one for the list's own month.
    const Json cateBudget = {{"budgetid", 8}, {"userid", "u"}, {"bookid", -1}, {"type", 1}, {"typeinfo", "2024,3"},
                             {"flag", 2}, {"cateid", 10}, {"money", 300},
                             {"category", {{"id", 10}, {"type", 0}, {"level", 1}, {"parentid", -1}}}};
    const MonthBillList withBudget =
        MonthBillList::fromJson(Json{{"year", 2024}, {"month", 3}, {"budgets", Json::array({cateBudget})}});
    // One budget was sent and two are held. The added total comes first and takes its amount, 300,
    // from the single category budget.
    ASSERT_EQ(withBudget.budgets->budgets.size(), 2);
    EXPECT_TRUE(withBudget.budgets->budgets[0].isTotal());
    EXPECT_EQ(withBudget.budgets->budgets[0].typeinfo, "2024,3");
    EXPECT_EQ(withBudget.budgets->budgets[0].money, 300);

    // A year sent as text and a bill that is no object are errors, not grounds for a default.
    EXPECT_NE(readError([] { MonthBillList::fromJson(Json{{"year", "2024"}}); }), "");
    EXPECT_NE(readError([] { MonthBillList::fromJson(Json{{"list", Json::array({1})}}); }), "");
}
