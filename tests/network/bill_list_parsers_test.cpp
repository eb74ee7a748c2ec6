/*
 * Feeds JSON answers to the month-list and budget-statistics parsers and pins down where they draw
 * the line: no data at all throws ResponseFormatError, while an object that merely lacks its
 * fields still parses.
 */
#include "core/network/parser/BudgetSetParser.h"
#include "core/network/parser/MonthBillListParser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

class BillListParsersTest : public AppTestBase {};

TEST_F(BillListParsersTest, MonthBillListNeedsData) {
    const MonthBillListParser parser;
    const auto list = parser.parseFromJson(Json::parse(R"({"year":2024,"month":3,"list":[]})"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->month, 3);
    EXPECT_THROW(parser.parseFromJson(std::nullopt), ResponseFormatError);
    // A JSON null counts as no data just as nullopt does, so neither can pass for an empty month.
    EXPECT_THROW(parser.parseFromJson(Json()), ResponseFormatError);
    // The type-erased form the answer handling hands on.
    EXPECT_TRUE(std::any_cast<MonthBillList>(parser.parseAny(Json::parse(R"({"year":2024})"))).isEmpty());
}

TEST_F(BillListParsersTest, BudgetStatListsAreNoneWhenMissing) {
    const BudgetStatParser parser;
    const auto empty = parser.parseFromJson(Json::object());
    ASSERT_TRUE(empty);
    // A list that was not sent stays unset instead of turning into an empty list.
    EXPECT_FALSE(empty->list);
    EXPECT_FALSE(empty->bills);

    const auto stat = parser.parseFromJson(Json::parse(
        R"({"list":[{"budgetid":1,"userid":"u","bookid":3,"type":1,"typeinfo":"2024,3","flag":2,"cateid":7,
                     "money":"120.5","used":30,"count":"2","category":{"id":7,"name":"Food","type":0}},
                    {"userid":"no id"}],
            "bills":[{"id":4,"userid":"u","type":0,"money":3,"time":1,"status":1}]})"));
    ASSERT_TRUE(stat && stat->list && stat->bills);
    // Two elements go in and one comes out: the second holds only a userid and is dropped without
    // failing the answer.
    ASSERT_EQ(stat->list->size(), 1);
    const UserBudget& b = stat->list->first();
    EXPECT_EQ(b.money, 120.5);
    EXPECT_EQ(b.used, 30);
    EXPECT_EQ(b.count, 2);
    EXPECT_EQ(b.category->name, "Food");
    EXPECT_EQ(stat->bills->size(), 1);
    EXPECT_THROW(parser.parseFromJson(std::nullopt), ResponseFormatError);
}
