/*
 * Checks the extra data attached to a bill: reimbursement, fee, currency, flags and refunds. Each
 * text is read into a record, which is then queried or dumped again and compared as a string. Much
 * of the care goes into two distinctions: a freshly built record against one read from an empty
 * object, and the single refund form against the refund map. Some fields accept numbers given as
 * text while others throw, and both sides are pinned down.
 */
#include "bean/BillExtra.h"
#include "bean_test_util.h"

#include <gtest/gtest.h>

namespace {

BillExtra readExtra(const char* text) { return BillExtra::fromJson(fixture(text)); }

TEST(BillExtraTest, RoundTrips) {
    // The optional keys appear in the output only when they carry something, so the first text
    // must come back without curr, rfds or refundid. A null baoxiaotime stays null and a 0 stays
    // 0.
    const char* texts[] = {
        R"({"baoxiaoed":null,"baoxiaotime":null,"baoxiaov":-1.0,"transfee":0.0})",
        R"({"baoxiaoed":1,"baoxiaotime":1700000000,"baoxiaov":3.5,"transfee":-1.25,)"
        R"("curr":{"ss":"USD","sv":2.0,"ts":null,"tv":0.0,"bs":"CNY","bv":14.3},"rfds":{"101":5.0,"102":2.5},)"
        R"("refundsid":9,"flag":6})",
        R"({"baoxiaoed":0,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":2.0,"refundid":7,"refundv":4.0})",
    };
    for (const char* text : texts) EXPECT_EQ(jsonutil::dump(readExtra(text).toJson()), text);
}

TEST(BillExtraTest, NewRecordAndReadDefaults) {
    // A new record has time 0 and a null fee; one read from "{}" has it the other way round, with
    // no time and fee 0.0.
    EXPECT_EQ(jsonutil::dump(BillExtra().toJson()),
              R"({"baoxiaoed":null,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":null})");
    const BillExtra read = readExtra("{}");
    EXPECT_EQ(read.baoxiaov, -1.0);
    EXPECT_EQ(read.transfee, 0.0);
    EXPECT_FALSE(read.baoxiaotime.has_value());
    EXPECT_EQ(read.refundid, -1);

    BillExtra negative;
    negative.baoxiaov = -3.0;
    // Negative amounts are all written as -1.0 in this case and the default one, so -3.0 does not
    // survive a write.
    EXPECT_EQ(negative.toJson()["baoxiaov"], -1.0);
}

TEST(BillExtraTest, RefundForms) {
    // In the third case "5" and "05" are the same number, so 2.0 is dropped and the total is 1.0 +
    // 3.0 = 4.0. The 0.1 and 0.2 case must give exactly 0.3, which plain double addition does not.
    const struct {
        const char* text;
        bool refunded;
        double total;
        int count;
        QList<qint64> ids;
    } cases[] = {
        {R"({"rfds":{"101":5,"102":2.5}})", true, 7.5, 2, {101, 102}},
        {R"({"rfds":{"101":0.1,"102":0.2}})", true, 0.3, 2, {101, 102}},
        {R"({"rfds":{"5":1.0,"05":2.0,"x":3.0}})", true, 4.0, 2, {5, 0}},  // repeated id skipped; junk id 0
        {R"({"refundid":8,"refundv":3.0})", true, 3.0, 1, {8}},
        {R"({"refundid":8,"refundv":3.0,"rfds":{"101":5}})", true, 3.0, 1, {8}},  // the single form wins
        {R"({"refundid":7,"refundv":0.0})", false, 0.0, 0, {}},
        {R"({"refundid":null})", false, 0.0, 0, {}},
        {R"({"rfds":{}})", false, 0.0, 0, {}},
        {R"({"rfds":null})", false, 0.0, 0, {}},
        {"{}", false, 0.0, 0, {}},
    };
    for (const auto& c : cases) {
        const BillExtra e = readExtra(c.text);
        EXPECT_EQ(e.hasRefunded(), c.refunded) << c.text;
        EXPECT_EQ(e.getTotalRefundMoney(), c.total) << c.text;
        EXPECT_EQ(e.getRefundCount(), c.count) << c.text;
        EXPECT_EQ(e.getRefundBillIds(), c.ids) << c.text;
    }
    // "refundid" without a refunded amount is not written back.
    EXPECT_FALSE(readExtra(R"({"refundid":7,"refundv":0.0})").toJson().contains("refundid"));

    BillExtra both;
    both.refundid = 8;
    both.refundv = 3.0;
    both.refundMap = BillExtra::RefundMap{{101, 5.0}};
    // Writing keeps both forms side by side, although the query methods look at the single one
    // first when both are present.
    const Json written = both.toJson();
    EXPECT_TRUE(written.contains("rfds"));
    EXPECT_TRUE(written.contains("refundid"));
}

TEST(BillExtraTest, FlagsAndLenientIds) {
    // Flags form a bit set: the text "3" reads as 3, which holds bits 1 and 2. Text that is no
    // number gives 0, and a flag of 0 is not written.
    BillExtra e = readExtra(R"({"flag":"3","refundsid":"12"})");
    EXPECT_TRUE(e.isHasFlag(1));
    EXPECT_TRUE(e.isHasFlag(2));
    EXPECT_EQ(e.refundsid, 12);
    e = readExtra(R"({"flag":"bad","refundsid":null})");
    EXPECT_EQ(e.flag, 0);
    EXPECT_FALSE(e.toJson().contains("flag"));
    EXPECT_FALSE(e.toJson().contains("refundsid"));
    e = readExtra(R"({"flag":12})");  // unknown bits are kept
    EXPECT_EQ(e.toJson()["flag"], 12);
}

TEST(BillExtraTest, MalformedValuesFail) {
    // Quoted numbers are refused for the amounts here, unlike flag and refundsid. Inside curr a
    // quoted amount has to be numeric, so "abc" throws.
    const char* broken[] = {
        R"({"baoxiaov":"1"})",      R"({"transfee":"x"})",        R"({"refundid":1,"refundv":"2"})",
        R"({"rfds":[1]})",          R"({"rfds":{"1":"2"}})",      R"({"curr":"USD"})",
        R"({"curr":{"ss":1}})",     R"({"curr":{"sv":"abc"}})",   R"({"baoxiaoed":"1"})",
    };
    for (const char* text : broken) EXPECT_THROW(readExtra(text), BeanFormatError) << text;
}

TEST(CurrencyExtraTest, ParseDoubleAndDefaults) {
    // Numeric text and numbers are both read; null, a boolean and a missing key fall back to 0.0
    // instead of throwing.
    const Json j = fixture(R"({"a":"6.5","b":2,"c":1.5,"d":null,"e":true})");
    EXPECT_EQ(CurrencyExtra::parseDouble(j, "a"), 6.5);
    EXPECT_EQ(CurrencyExtra::parseDouble(j, "b"), 2.0);
    EXPECT_EQ(CurrencyExtra::parseDouble(j, "c"), 1.5);
    EXPECT_EQ(CurrencyExtra::parseDouble(j, "d"), 0.0);
    EXPECT_EQ(CurrencyExtra::parseDouble(j, "e"), 0.0);
    EXPECT_EQ(CurrencyExtra::parseDouble(j, "missing"), 0.0);

    EXPECT_FALSE(CurrencyExtra::fromJson(Json()).has_value());
    const auto c = CurrencyExtra::fromJson(fixture(R"({"ss":"USD"})"));
    ASSERT_TRUE(c.has_value());
    // Amounts missing from a read become 0.0 and missing symbols stay null, whereas a new record
    // leaves the amounts null as well.
    EXPECT_EQ(jsonutil::dump(c->toJson()), R"({"ss":"USD","sv":0.0,"ts":null,"tv":0.0,"bs":null,"bv":0.0})");
    EXPECT_EQ(jsonutil::dump(CurrencyExtra().toJson()),
              R"({"ss":null,"sv":null,"ts":null,"tv":null,"bs":null,"bv":null})");
}

}  // namespace
