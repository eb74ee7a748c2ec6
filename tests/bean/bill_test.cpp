/*
 * Tests a single Bill from reading to derived values. JSON texts are read into a bill and written
 * back in two forms, the server form (toJson) and the row form (toDbJson), which share one reader.
 * Other tests build a bill in memory, change it through its setters and read the effect back
 * through the getters for titles, debt accounts, reimbursement, fees, currency and refunds. Where
 * the current time matters, a FakeClock is set up before the call that reads it. The expected
 * texts and amounts are mostly compared exactly, so key order and cents count.
 */
#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/ImportPack.h"
#include "bean_test_util.h"
#include "core/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Server form with every optional part present.
const char* kFullServerBill =
    R"({"id":171000000000012345,"userid":"u1","bookid":12,"type":5,"remark":"lunch","money":12.0,"status":1,)"
    R"("cateid":3,"time":1700000000,"createtime":1700000001,"updatetime":1700000002,"assetid":7,"fromid":-1,)"
    R"("targetid":9,"descinfo":"Cash","category":{"id":3,"name":"Food","type":0,"sort":1,"icon":"food",)"
    R"("userid":"u1","parentid":-1,"editable":1,"level":1,"bookid":12},)"
    R"("extra":{"baoxiaoed":1,"baoxiaotime":1700000100,"baoxiaov":10.5,"transfee":-2.0,)"
    R"("curr":{"ss":"USD","sv":1.5,"ts":"CNY","tv":10.8,"bs":"CNY","bv":10.8},"refundid":77,"refundv":3.0,"refundsid":55,"flag":3},)"
    R"("fromact":"Cash","targetact":"Card","packid":44,"platform":120,"username":"Ann","bookname":"Home",)"
    R"("images":["a.jpg","b.jpg"]})";

// Server form with every optional part absent.
const char* kBareServerBill =
    R"({"id":1,"userid":"","bookid":-1,"type":0,"remark":null,"money":0.5,"status":2,"cateid":null,"time":0,)"
    R"("createtime":0,"updatetime":0,"assetid":-1,"fromid":-1,"targetid":-1,"descinfo":null,"category":null,)"
    R"("extra":null,"fromact":null,"targetact":null,"packid":-1,"platform":0,"username":null,"bookname":null,)"
    R"("images":null})";

// In the row form extra and images are JSON texts inside strings, hence the escaped quotes, and
// there is no category key. The unset reimbursement fields inside extra are written as null, not
// left out.
const char* kFullRowBill =
    R"({"id":2,"userid":"u1","bookid":12,"type":0,"remark":"r","money":3.25,"status":1,"cateid":3,)"
    R"("time":1700000000,"createtime":1,"updatetime":2,"assetid":7,"fromid":-1,"targetid":-1,"descinfo":"Cash",)"
    R"("extra":"{\"baoxiaoed\":null,\"baoxiaotime\":null,\"baoxiaov\":-1.0,\"transfee\":1.5,\"rfds\":{\"9\":1.0}}",)"
    R"("fromact":null,"targetact":null,"packid":-1,"platform":0,"username":null,"bookname":null,)"
    R"("images":"[\"x.png\"]"})";

// The two nested parts differ when absent: extra becomes the text "null", while images is a real
// JSON null.
const char* kBareRowBill =
    R"({"id":3,"userid":"u1","bookid":-1,"type":1,"remark":null,"money":8.0,"status":2,"cateid":null,"time":5,)"
    R"("createtime":0,"updatetime":0,"assetid":-1,"fromid":-1,"targetid":-1,"descinfo":null,"extra":"null",)"
    R"("fromact":null,"targetact":null,"packid":-1,"platform":0,"username":null,"bookname":null,"images":null})";

// An EXPECT does not end the test, so an empty result is replaced by a default bill. The caller
// then fails on its own checks instead of dereferencing an empty optional.
Bill readBill(const char* text) {
    auto bill = Bill::fromJson(fixture(text));
    EXPECT_TRUE(bill.has_value());
    return bill.value_or(Bill());
}

// Sets the two values the bill's setters take over: the id, and the name that ends up in texts
// such as descinfo or targetact.
Asset account(qint64 id, const QString& name) {
    Asset a;
    a.assetId = id;
    a.name = name;
    return a;
}

TEST(BillTest, ServerAndRowFormsRoundTrip) {
    // Comparing the dumped text, not the parsed values, also pins the order of the keys, the
    // explicit nulls and number forms such as 12.0.
    for (const char* text : {kFullServerBill, kBareServerBill})
        EXPECT_EQ(jsonutil::dump(readBill(text).toJson()), text);
    for (const char* text : {kFullRowBill, kBareRowBill})
        EXPECT_EQ(jsonutil::dump(readBill(text).toDbJson()), text);
}

TEST(BillTest, RowFormDropsCategoryAndEncodesNestedParts) {
    const Bill bill = readBill(kFullServerBill);
    const Json row = bill.toDbJson();
    // The row keeps cateid but not the category object itself.
    EXPECT_FALSE(row.contains("category"));
    ASSERT_TRUE(row["extra"].is_string());
    ASSERT_TRUE(row["images"].is_string());
    EXPECT_EQ(row["images"], "[\"a.jpg\",\"b.jpg\"]");
    // The row reads back to the same bill (but for the category).
    const Bill back = readBill(jsonutil::dump(row).c_str());
    Json server = bill.toJson();
    // An absent category is written as null and its key stays, so the expected form needs null
    // here, not a removed key.
    server["category"] = nullptr;
    EXPECT_EQ(back.toJson(), server);
}

TEST(BillTest, ReaderDefaultsAndLenientKeys) {
    // Mixes lenient input: bookid and createtime come as digits in text, money as a whole number,
    // extra as the text "null", and several keys are missing.
    Bill bill = readBill(R"({"id":1,"userid":"u","bookid":"12","type":0,"money":3,"status":1,"time":9,
                             "createtime":"15","extra":"null","images":[]})");
    EXPECT_EQ(bill.bookId, 12);
    EXPECT_EQ(bill.money, 3.0);
    EXPECT_EQ(bill.createtime, 15);
    EXPECT_EQ(bill.updatetime, 0);
    // Missing ids become -1, while missing times and the platform become 0.
    EXPECT_EQ(bill.assetid, -1);
    EXPECT_EQ(bill.packId, -1);
    EXPECT_EQ(bill.platform, 0);
    EXPECT_FALSE(bill.extra.has_value());
    // An empty list is kept as a present list in memory, yet it counts as no images and is written
    // as null.
    ASSERT_TRUE(bill.images.has_value());
    EXPECT_FALSE(bill.hasImages());
    EXPECT_TRUE(bill.toJson()["images"].is_null());
    EXPECT_EQ(bill.toDbJson()["extra"], "null");
    EXPECT_TRUE(bill.toJson()["extra"].is_null());

    // Here images is missing altogether, so no list is made, and an empty category object reads as
    // no category.
    bill = readBill(R"({"id":1,"userid":"u","type":0,"money":3,"status":1,"time":9,"category":{}})");
    EXPECT_EQ(bill.bookId, -1);
    EXPECT_FALSE(bill.images.has_value());
    EXPECT_FALSE(bill.category.has_value());
    // A null document gives an empty result, whereas a malformed one throws, as the next test
    // shows.
    EXPECT_FALSE(Bill::fromJson(Json()).has_value());
}

TEST(BillTest, StrictReaderFailsAsAWhole) {
    const std::string base = R"("userid":"u","type":0,"money":1.0,"status":1,"time":9)";
    // Each entry is a readable bill but for one fault, so a failure points at one rule. The
    // lenience for bookid covers numbers only: "12" is read in the test above, "x" is refused
    // here. A fault in a nested part, such as a fee given as text inside extra, fails the whole
    // bill too.
    const char* broken[] = {
        R"({"userid":"u","type":0,"money":1.0,"status":1,"time":9})",          // no id
        R"({"id":"1","userid":"u","type":0,"money":1.0,"status":1,"time":9})",  // id as text
        R"({"id":1,"userid":"u","type":0,"money":"1","status":1,"time":9})",    // money as text
        R"({"id":1,"userid":"u","type":0,"money":1.0,"status":1})",             // no time
        R"({"id":1,"userid":"u","bookid":"x","type":0,"money":1.0,"status":1,"time":9})",
        R"({"id":1,"userid":"u","type":0,"money":1.0,"status":1,"time":9,"extra":"{bad"})",
        R"({"id":1,"userid":"u","type":0,"money":1.0,"status":1,"time":9,"category":"x"})",
        R"({"id":1,"userid":"u","type":0,"money":1.0,"status":1,"time":9,"images":[1]})",
        R"({"id":1,"userid":"u","type":0,"money":1.0,"status":1,"time":9,"extra":{"transfee":"1"}})",
    };
    // The reader has to throw and must not hand back a partly filled bill. The text is printed to
    // show which entry got through.
    for (const char* text : broken)
        EXPECT_THROW(Bill::fromJson(fixture(text)), BeanFormatError) << text;
}

TEST(BillTest, Titles) {
    Category food(QStringLiteral("Food"), 0);
    // Types 0 and 1 show the category name when it is wanted and present, otherwise their general
    // title. Type 5 puts it after a prefix and drops the separator along with the name. Type 20
    // without a category falls back to the same title as the unknown type 8, and the transfer and
    // debt types ignore the category.
    const struct {
        qint64 type;
        bool withCategory;
        bool hasCategory;
        const char* expected;
    } cases[] = {
        {0, true, true, "Food"},   {0, true, false, "支出"},   {0, false, true, "支出"},
        {1, true, true, "Food"},   {1, false, true, "收入"},   {2, true, true, "转账"},
        {3, true, true, "还款"},   {4, true, true, "债务-收款"}, {5, true, true, "报销-Food"},
        {5, false, true, "报销"},  {5, true, false, "报销"},   {6, true, true, "债务-借入"},
        {7, true, true, "债务-借出"}, {9, true, true, "债务-还款"}, {10, true, true, "债务-利息支出"},
        {11, true, true, "债务-利息收入"}, {20, true, true, "退款-Food"}, {20, true, false, "其它"},
        {8, true, false, "其它"},
    };
    for (const auto& c : cases) {
        const auto category = c.hasCategory ? std::optional<Category>(food) : std::nullopt;
        EXPECT_EQ(Bill::getBillTitle(c.type, c.withCategory, category), QString::fromUtf8(c.expected))
            << c.type << " " << c.withCategory;
    }
    // The member function passes on the bill's own type and category, and includes the category
    // unless told otherwise.
    Bill bill;
    bill.type = 5;
    bill.category = food;
    EXPECT_EQ(bill.getTitle(), QStringLiteral("报销-Food"));
    EXPECT_EQ(bill.getTitle(false), QStringLiteral("报销"));
}

TEST(BillTest, AccountRolesOfDebtBills) {
    // The loop sets assetid to 1, fromid to 2 and targetid to 3, so an expected number names the
    // field that plays the role. For types 4 and 6 the debt record is in assetid and the money
    // account in targetid; for 7 and 9 the money account is in fromid; for 10 and 11 the record is
    // in fromid and the money account in assetid. Other types have neither role and give -1.
    const struct {
        qint64 type;
        qint64 current;  // expected debt record id
        qint64 about;    // expected money account id
    } cases[] = {{4, 1, 3}, {6, 1, 3}, {7, 1, 2}, {9, 1, 2}, {10, 2, 1}, {11, 2, 1}, {0, -1, -1}, {2, -1, -1}};
    for (const auto& c : cases) {
        Bill bill;
        bill.type = c.type;
        bill.assetid = 1;
        bill.fromid = 2;
        bill.targetid = 3;
        EXPECT_EQ(bill.getDebtCurrentAssetId(), c.current) << c.type;
        EXPECT_EQ(bill.getDebtAboutAssetId(), c.about) << c.type;
        const Asset debt = account(50, "Debt");
        const Asset money = account(60, "Bank");
        // The setters have to use the same mapping as the getters. For type 7 this puts 50 into
        // assetid and the next call puts 60 into fromid.
        bill.setDebtCurrentAsset(&debt);
        bill.setDebtAboutAsset(&money);
        if (c.current == -1) {
            // On a bill that is no debt the setters must leave all three ids alone.
            EXPECT_EQ(std::make_tuple(bill.assetid, bill.fromid, bill.targetid), std::make_tuple(1, 2, 3));
        } else {
            EXPECT_EQ(bill.getDebtCurrentAssetId(), 50) << c.type;
            EXPECT_EQ(bill.getDebtAboutAssetId(), 60) << c.type;
        }
    }
}

TEST(BillTest, SetAssetAndTransfer) {
    Bill bill;
    const Asset cash = account(1, "Cash");
    const Asset card = account(2, "Card");
    bill.setAsset(&cash);
    EXPECT_EQ(bill.assetid, 1);
    EXPECT_EQ(bill.descinfo, QStringLiteral("Cash"));
    // A null account clears both the id and the name, so no stale name is left behind.
    bill.setAsset(nullptr);
    EXPECT_EQ(bill.assetid, -1);
    EXPECT_FALSE(bill.descinfo.has_value());
    bill.setTransfer(cash, card);
    EXPECT_EQ(std::make_pair(bill.fromid, bill.targetid), std::make_pair(qint64(1), qint64(2)));
    // The two names are joined in the direction of the transfer, source first.
    EXPECT_EQ(bill.descinfo, QStringLiteral("Cash->Card"));
}

TEST(BillTest, ReimbursementMarks) {
    // The clock counts milliseconds. The half second checks that the time is cut to whole seconds,
    // as rounding up would give 1700000001.
    FakeClock clock(1700000000500);
    Bill bill;
    bill.type = 5;
    bill.money = 20.0;
    const Asset card = account(9, "Card");

    // Without a time the clock is used. With no earlier amount to keep, -1 is stored and stands
    // for "the full amount", so the reimbursed money is the bill's own 20.
    bill.markBaoxiao(&card, std::nullopt, -1.0);
    ASSERT_TRUE(bill.extra.has_value());
    EXPECT_TRUE(bill.hasBaoxiaoed());
    EXPECT_EQ(bill.extra->baoxiaov, -1.0);
    EXPECT_EQ(bill.extra->baoxiaotime, 1700000000);
    EXPECT_FALSE(bill.hasCustomeBaoxiaoMoney());
    EXPECT_EQ(bill.getBaoXiaoedMoney(), 20.0);
    EXPECT_EQ(bill.getBaoxiaoAssetId(), 9);
    EXPECT_EQ(bill.targetact, QStringLiteral("Card"));

    // A given time and amount replace the stored ones on a bill that is already marked.
    bill.markBaoxiao(&card, QDateTime::fromSecsSinceEpoch(1600000000), 18.5);
    EXPECT_TRUE(bill.hasCustomeBaoxiaoMoney());
    EXPECT_EQ(bill.getBaoXiaoedMoney(), 18.5);
    EXPECT_EQ(bill.extra->baoxiaotime, 1600000000);
    bill.markBaoxiao(&card, std::nullopt, -3.0);  // a negative amount keeps the previous one
    EXPECT_EQ(bill.getBaoXiaoedMoney(), 18.5);

    bill.markUnBaoxiao();
    EXPECT_FALSE(bill.hasBaoxiaoed());
    // Unmarking keeps the extra object and sets the mark to 0, not to empty. The time, the amount
    // and the target account are cleared, so nothing of the old reimbursement is left to read.
    EXPECT_EQ(bill.extra->baoxiaoed, 0);
    EXPECT_FALSE(bill.extra->baoxiaotime.has_value());
    EXPECT_FALSE(bill.extra->baoxiaov.has_value());
    EXPECT_EQ(bill.targetid, -1);
    EXPECT_FALSE(bill.targetact.has_value());
    EXPECT_EQ(bill.getBaoxiaoAssetId(), -1);

    // This bill was not given type 5, so marking it must do nothing: no extra is attached and no
    // target account is set.
    Bill spend;
    spend.markBaoxiao(&card, std::nullopt, 1.0);
    EXPECT_FALSE(spend.extra.has_value());
    EXPECT_EQ(spend.targetid, -1);
}

TEST(BillTest, FlagsFeeAndCurrencyAttachExtra) {
    Bill bill;
    EXPECT_FALSE(bill.isNotCount());
    // The flag is a set of bits: 1 leaves the bill out of the counts and 2 out of budgets, so 3
    // means both.
    bill.setFlag(3);
    EXPECT_TRUE(bill.isNotCount());
    EXPECT_TRUE(bill.isNotBudget());
    // setFlag replaces the old value and does not add to it, which is why going from 3 to 2 makes
    // the bill count again.
    bill.setFlag(2);
    EXPECT_FALSE(bill.isNotCount());
    EXPECT_TRUE(bill.isNotBudget());

    Bill plain;
    // Clearing a currency that was never there must not create an empty extra.
    plain.setCurrencyExtra(std::nullopt);
    EXPECT_FALSE(plain.extra.has_value());
    plain.setCurrencyExtra(CurrencyExtra{});
    ASSERT_TRUE(plain.extra.has_value());
    EXPECT_TRUE(plain.extra->curr.has_value());
    // On a bill that has an extra, only the currency record goes; the extra itself stays.
    plain.setCurrencyExtra(std::nullopt);
    EXPECT_FALSE(plain.extra->curr.has_value());

    plain.setFeeOrCoupon(-5.0);
    // The sign is kept, since it is what tells a coupon (negative) from a fee.
    EXPECT_EQ(plain.extra->transfee, -5.0);
}

TEST(BillTest, TotalMoneyWithFeeOrCoupon) {
    const struct {
        double money;
        std::optional<double> transfee;
        std::optional<double> sv;  // currency record's source amount; nullopt: no record
        std::optional<double> expected;
    } cases[] = {
        {100.0, -5.0, std::nullopt, 105.0},  // a coupon counts by its size
        {100.0, 2.5, std::nullopt, 102.5},
        {0.1, 0.2, std::nullopt, 0.3},  // cents stay exact
        {100.0, 0.0, std::nullopt, 100.0},
        {100.0, std::nullopt, std::nullopt, 100.0},
        {100.0, -5.0, 14.0, 14.0},  // with a currency record: the source amount
    };
    for (const auto& c : cases) {
        Bill bill;
        bill.money = c.money;
        // A bill without a fee is left without an extra, so the case is not the same as the one
        // with a fee of 0.
        if (c.transfee) bill.setFeeOrCoupon(*c.transfee);
        // The source amount wins over money and fee together: 100 with a coupon of 5 and sv 14
        // gives 14, not 105.
        if (c.sv) {
            CurrencyExtra curr;
            curr.sv = c.sv;
            bill.setCurrencyExtra(curr);
        }
        EXPECT_EQ(bill.getBillTotalMoney(), c.expected) << c.money;
    }
    // A currency record without a source amount gives no total at all; there is no fallback to the
    // bill's money.
    Bill noSource;
    noSource.setCurrencyExtra(CurrencyExtra{});
    EXPECT_EQ(noSource.getBillTotalMoney(), std::nullopt);
}

TEST(BillTest, StatisticAmountsInBaseCurrency) {
    // Starts with no extra: the plain money is the base amount, and fee and refunds are 0.
    Bill bill;
    bill.money = 10.0;
    EXPECT_EQ(bill.getMoneyInBase(), 10.0);
    EXPECT_EQ(bill.getTransFeeForStat(), 0.0);
    EXPECT_EQ(bill.getTotalRefundMoneyForStat(), 0.0);

    bill.setFeeOrCoupon(2.0);
    // The map goes from a refund's id to its amount, and the amounts are added up.
    bill.extra->refundMap = BillExtra::RefundMap{{101, 3.0}};
    EXPECT_EQ(bill.getTransFeeForStat(), 2.0);
    EXPECT_EQ(bill.getTotalRefundMoneyForStat(), 3.0);

    CurrencyExtra curr;
    curr.ss = QStringLiteral("USD");
    curr.sv = 10.0;
    curr.bs = QStringLiteral("CNY");
    curr.bv = 71.5;
    // The record implies a rate of 71.5 / 10 = 7.15. The money takes the recorded base amount as
    // it is, while fee and refunds are converted: 2 * 7.15 = 14.3 and 3 * 7.15 = 21.45.
    bill.setCurrencyExtra(curr);
    EXPECT_EQ(bill.getMoneyInBase(), 71.5);
    EXPECT_EQ(bill.getTransFeeForStat(), 14.3);
    EXPECT_EQ(bill.getTotalRefundMoneyForStat(), 21.45);

    bill.extra->curr->bs = QStringLiteral("EUR");  // recorded under another base currency
    // The recorded base amount is used only if its currency is the base currency in use. These
    // numbers rely on that being CNY.
    EXPECT_EQ(bill.getMoneyInBase(), 10.0);
    bill.extra->curr->bs = QStringLiteral("CNY");
    bill.extra->curr->bv = 0.0;
    // A base amount of 0 counts as not recorded, so the plain money is used again.
    EXPECT_EQ(bill.getMoneyInBase(), 10.0);
    bill.extra->curr->sv = 0.0;  // no source amount: no rate, the plain amounts
    EXPECT_EQ(bill.getTransFeeForStat(), 2.0);
    EXPECT_EQ(bill.getTotalRefundMoneyForStat(), 3.0);
}

TEST(BillTest, RefundTotals) {
    Bill bill;
    EXPECT_FALSE(bill.hasRefunded());
    EXPECT_EQ(bill.getTotalRefundMoney(), 0.0);
    // The amounts under rfds are summed, 5 + 2.5, and a whole number is accepted as an amount.
    bill = readBill(R"({"id":1,"userid":"u","type":0,"money":9.0,"status":1,"time":9,
                        "extra":{"rfds":{"101":5,"102":2.5}}})");
    EXPECT_TRUE(bill.hasRefunded());
    EXPECT_EQ(bill.getTotalRefundMoney(), 7.5);
}

TEST(BillTest, ImageAddresses) {
    // Learns the host from the code itself: a null name gives the host and the size suffix alone,
    // and cutting off the suffix leaves the host. The expected values below build on it, so it is
    // checked to be non-empty.
    const QString host = Bill::getImageUrls(QString(), false).chopped(QStringLiteral("!webporigin").size());
    EXPECT_FALSE(host.isEmpty());
    // A bare name is placed between host and size suffix, whereas a full address is passed through
    // without a suffix, whatever size is asked for.
    const struct {
        std::optional<QString> name;
        bool small;
        QString expected;
    } cases[] = {
        {QStringLiteral("k1"), true, host + "k1!webpsmall240"},
        {QStringLiteral("k1"), false, host + "k1!webporigin"},
        {std::nullopt, true, host + "!webpsmall240"},
        {QStringLiteral("https://cdn.example.com/a.png"), true, QStringLiteral("https://cdn.example.com/a.png")},
        {QStringLiteral("http://127.0.0.1:8080/a.png"), false, QStringLiteral("http://127.0.0.1:8080/a.png")},
        {QStringLiteral("http://localhost/a.png"), false, QStringLiteral("http://localhost/a.png")},
        // Plain http to another host, or a broken address: a broken picture.
        {QStringLiteral("http://cdn.example.com/a.png"), false, QString()},
        {QStringLiteral("httpsomething"), false, QString()},
        {QStringLiteral("https://"), false, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bill::getImageUrls(c.name, c.small), c.expected) << c.name.value_or("none").toStdString();
}

TEST(BillTest, NewInstance) {
    // With 999 milliseconds, rounding would give the next second, so the two times below prove
    // that the value is cut.
    FakeClock clock(1700000000999);
    const Bill bill = Bill::newInstance("u1", 1, QStringLiteral("pay"), 8.5, 1690000000, QStringList{"a"});
    EXPECT_EQ(bill.status, 2);
    EXPECT_EQ(bill.createtime, 1700000000);
    EXPECT_EQ(bill.updatetime, 1700000000);
    // Only the leading 13 digits, the clock's milliseconds, are fixed by this test; the digits
    // after them are left open.
    EXPECT_EQ(QString::number(bill.id).left(13), QStringLiteral("1700000000999"));
    // The bill's own time is the one passed in and does not come from the clock.
    EXPECT_EQ(bill.time, 1690000000);
    EXPECT_EQ(bill.bookId, -1);
    EXPECT_TRUE(bill.hasImages());
}

TEST(BillTest, TypeSetsSortingAndEquality) {
    Bill a, b, c;
    // Bills 1 and 2 have the same money on purpose, to test how a tie is ordered.
    a.id = 1, a.money = 5.0, a.time = 10;
    b.id = 2, b.money = 5.0, b.time = 20;
    c.id = 3, c.money = 9.0, c.time = 5;
    QList<Bill> bills{a, b, c};
    Bill::sortByMoney(bills);
    // The largest amount comes first. In the tie the later bill 2 stands before bill 1, although
    // the list had them the other way round, so a stable sort by money alone would fail here.
    EXPECT_EQ((QList<qint64>{bills[0].id, bills[1].id, bills[2].id}), (QList<qint64>{3, 2, 1}));
    Bill::sortByTime(bills);
    // The latest time comes first: 20, 10, 5.
    EXPECT_EQ((QList<qint64>{bills[0].id, bills[1].id, bills[2].id}), (QList<qint64>{2, 1, 3}));

    ImportBill imported;
    imported.id = 1;
    imported.money = 77.0;
    // Bills are equal by id alone, even across the derived type: 77 against 5 in money makes no
    // difference, while bill 2 with the same money is not equal.
    EXPECT_TRUE(a == imported);
    EXPECT_FALSE(a == b);

    EXPECT_TRUE(Bill::isAllTransfer(2));
    EXPECT_TRUE(Bill::isAllTransfer(3));
    EXPECT_FALSE(Bill::isAllTransfer(0));
    // The interest types belong to the wide groups: 10 is spending and 11 is income.
    a.type = 10;
    EXPECT_TRUE(a.isAllSpend());
    a.type = 11;
    EXPECT_TRUE(a.isAllIncome());
    EXPECT_FALSE(a.isAllSpend());
}

// Relies on nobody being logged in while the tests run. Without a current user no bill counts as
// another user's, and a null pointer is accepted as well.
TEST(BillTest, OtherUserBillWhenLoggedOut) {
    Bill bill;
    bill.userid = QStringLiteral("someone");
    EXPECT_FALSE(Bill::isOtherUserBill(nullptr));
    EXPECT_FALSE(Bill::isOtherUserBill(&bill));
}

}  // namespace
