/*
 * Checks how import packs and sync results are read from JSON built by the fixture helper. A pack
 * carries counts, lists of new names and its bills, and the tests follow which values are
 * converted, which fall back to a default and which raise BeanFormatError. Sync lists may sit
 * under "bill" or at the top level, and both forms must lead to the same object.
 */
#include "bean/ImportPack.h"
#include "bean/SyncDataAll.h"
#include "bean_test_util.h"

#include <gtest/gtest.h>

namespace {

TEST(ImportPackTest, FullPack) {
    const auto pack = ImportPack::fromJson(fixture(
        R"({"id":"31","name":"Export","time":1700000000,"count":120,"spend_count":100,"income_count":15,)"
        R"("transfer_count":5,"baoxiao_count":0,"new_accounts":[null,"Alipay",3],"new_spend_cates":["Food"],)"
        R"("new_income_cates":[],"info":{"name":"export.csv"},"billlist":[)"
        R"({"id":1,"userid":"u1","type":0,"time":1700000000,"remark":12,"money":5,"catename":"Food",)"
        R"("extra":"{\"transfee\":1.0}","descinfo":"Cash"},)"
        R"({"id":2,"userid":"u1","type":1,"time":1700000001,"money":null,"status":"2","cateid":"9"}]})"));
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ(pack->id, 31);
    EXPECT_EQ(pack->spendCount, 100);
    // The null entry is dropped and the number 3 becomes text, so three entries give two names.
    EXPECT_EQ(pack->newAccounts, (QStringList{"Alipay", "3"}));
    EXPECT_EQ(pack->newSpendCates, QStringList{"Food"});
    EXPECT_TRUE(pack->newIncomeCates.isEmpty());
    EXPECT_EQ(pack->info->name, QStringLiteral("export.csv"));
    ASSERT_EQ(pack->billList.size(), 2);

    const ImportBill& first = pack->billList[0];
    // A number sent as the remark is read as text.
    EXPECT_EQ(first.remark, QStringLiteral("12"));
    EXPECT_EQ(first.money, 5.0);
    // The first bill has neither "status" nor "cateid", so the defaults 1 and -1 apply.
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.cateid, -1);
    EXPECT_EQ(first.catename, QStringLiteral("Food"));
    // "extra" arrives as JSON text inside the bill and is parsed into an object.
    EXPECT_EQ(first.extra->transfee, 1.0);
    EXPECT_EQ(first.descinfo, QStringLiteral("Cash"));
    EXPECT_EQ(first.bookId, -1);
    const ImportBill& second = pack->billList[1];
    // A null amount counts as 0.0, and the texts "2" and "9" below are read as numbers.
    EXPECT_EQ(second.money, 0.0);
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.cateid, 9);
    EXPECT_FALSE(second.remark.has_value());
    EXPECT_FALSE(second.catename.has_value());
}

TEST(ImportPackTest, BarePackAndFailures) {
    // JSON null means no pack at all, while an object with null parts still gives a pack with
    // defaults.
    EXPECT_FALSE(ImportPack::fromJson(Json()).has_value());
    const auto pack = ImportPack::fromJson(fixture(R"({"billlist":null,"info":null})"));
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ(pack->id, -1);
    EXPECT_TRUE(pack->billList.isEmpty());
    EXPECT_TRUE(pack->newAccounts.isEmpty());
    EXPECT_FALSE(pack->info.has_value());
    EXPECT_FALSE(pack->count.has_value());

    // Each text breaks one rule: a bill that is no object, a bill without id, one without time, an
    // amount sent as text, then a list, a count and an info of the wrong kind.
    const char* broken[] = {
        R"({"billlist":[1]})",
        R"({"billlist":[{"userid":"u","type":0,"time":1}]})",
        R"({"billlist":[{"id":1,"userid":"u","type":0}]})",
        R"({"billlist":[{"id":1,"userid":"u","type":0,"time":1,"money":"5"}]})",
        R"({"new_accounts":"Alipay"})",
        R"({"count":"3"})",
        R"({"info":"x"})",
    };
    for (const char* text : broken) EXPECT_THROW(ImportPack::fromJson(fixture(text)), BeanFormatError) << text;
}

TEST(SyncDataTest, NestedOrTopLevelLists) {
    const SyncDataAll nested =
        SyncDataAll::fromJson(fixture(R"({"bill":{"update_ids":[1,"2"],"new_ids":[3],"del_ids":null,)"
                                      R"("has_failed":false}})"));
    const SyncDataAll top = SyncDataAll::fromJson(fixture(R"({"update_ids":[1,"2"],"new_ids":[3]})"));
    // "del_ids" is null in one form and absent in the other; both must read as no list.
    for (const SyncDataAll* all : {&nested, &top}) {
        ASSERT_TRUE(all->bill.has_value());
        ASSERT_TRUE(all->bill->updateIds.has_value());
        EXPECT_EQ(Json(*all->bill->updateIds), fixture(R"([1,"2"])"));  // kept as sent
        EXPECT_EQ(Json(*all->bill->newIds), fixture("[3]"));
        EXPECT_FALSE(all->bill->delIds.has_value());
    }
    // A null "bill" is accepted as nothing to report, but an array in its place or a text instead
    // of an id list is an error.
    EXPECT_FALSE(SyncDataAll::fromJson(fixture(R"({"bill":null})")).bill.has_value());
    EXPECT_THROW(SyncDataAll::fromJson(fixture(R"({"bill":[1]})")), BeanFormatError);
    EXPECT_THROW(SyncDataAll::fromJson(fixture(R"({"del_ids":"1"})")), BeanFormatError);
}

}  // namespace
