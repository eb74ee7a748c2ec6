/*
 * Checks how an asset record survives its two JSON forms and what is computed from it. The server
 * form nests loan, credit and extra as objects, while the row form stores each of them as JSON
 * text inside a string, so texts go through the one reader and come back out of toJson or
 * toDbJson. The round trips compare whole strings, which makes key order and number style part of
 * the contract. The other tests build assets field by field and check amounts, pay dates, ordering
 * and visibility.
 */
#include "bean/Asset.h"
#include "bean_test_util.h"
#include "support/TestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const char* kFullServerAsset =
    R"({"id":7,"userid":"u1","name":"Visa","icon":"visa","color":"#ff0000","money":-120.5,"incount":1,"type":2,)"
    R"("stype":21,"loan":{"accountId":3,"startdate":"2024-01-05","enddate":"2024-12-31","remark":"r","money":500.0,)"
    R"("totalpay":100.0},"credit":{"statedate":5,"paydate":20,"limit":5000.0,"statein":1},"createtime":1700000000,)"
    R"("status":2,"extra":{"initmoney":-404.0,"bank":"ICBC"},"sort":3,"lastpaytime":1700000500,"currency":"USD"})";

const char* kBareServerAsset =
    R"({"id":8,"userid":"u1","name":null,"icon":null,"color":null,"money":0.0,"incount":0,"type":1,"stype":11,)"
    R"("loan":null,"credit":null,"createtime":null,"status":0,"extra":null,"sort":0,"lastpaytime":-1,)"
    R"("currency":"CNY"})";

// Absent values inside the escaped records are spelled out as null, and the reader must keep them
// apart from -1: enddate is null here while statedate is -1, and both come back unchanged.
const char* kFullRowAsset =
    R"({"id":9,"userid":"u1","name":"Debt","icon":"d","color":null,"money":50.0,"incount":1,"type":5,"stype":52,)"
    R"("loan":"{\"accountId\":null,\"startdate\":\"2024-01-05\",\"enddate\":null,\"remark\":null,\"money\":50.0,)"
    R"(\"totalpay\":null}","credit":"{\"statedate\":-1,\"paydate\":-1,\"limit\":-1.0,\"statein\":0}",)"
    R"("createtime":1,"status":1,"extra":"{\"initmoney\":null}","sort":0,"lastpaytime":-1,"currency":"EUR"})";

const char* kBareRowAsset =
    R"({"id":10,"userid":"","name":"Cash","icon":"c","color":null,"money":1.0,"incount":1,"type":1,"stype":12,)"
    R"("loan":"null","credit":"null","createtime":null,"status":0,"extra":"null","sort":0,"lastpaytime":-1,)"
    R"("currency":"CNY"})";

// A text that yields no value marks the test failed but still returns a default Asset, so the
// caller goes on without touching an empty optional.
Asset readAsset(const std::string& text) {
    auto a = Asset::fromJson(fixture(text));
    EXPECT_TRUE(a.has_value());
    return a.value_or(Asset());
}

Asset asset(qint64 type, qint64 createtime, std::optional<qint64> sort = 0, qint64 stype = 12) {
    Asset a;
    // The id encodes type and creation time so that a sorted list can be read off its ids: type 5
    // created at 200 becomes 5200. This stays unique only while creation times are below 1000 and
    // differ within a type.
    a.assetId = type * 1000 + createtime;
    a.type = type;
    a.createtime = createtime;
    a.sort = sort;
    a.stype = stype;
    return a;
}

Installment plan(std::optional<qint64> inCount, std::optional<qint64> status, double money, double fee) {
    Installment p;
    p.inCount = inCount;
    p.status = status;
    p.money = money;
    p.fee = fee;
    return p;
}

TEST(AssetTest, ServerAndRowFormsRoundTrip) {
    for (const char* text : {kFullServerAsset, kBareServerAsset})
        EXPECT_EQ(jsonutil::dump(readAsset(text).toJson()), text);
    for (const char* text : {kFullRowAsset, kBareRowAsset})
        EXPECT_EQ(jsonutil::dump(readAsset(text).toDbJson()), text);
    const Asset bare = readAsset(kBareRowAsset);
    // The string "null" in a row column must read as no record at all, not as a record with
    // default fields.
    EXPECT_FALSE(bare.loanInfo || bare.creditInfo || bare.extra);
    EXPECT_EQ(bare.dbID(), 10);
}

TEST(AssetTest, RequiredKeysAndKinds) {
    // A key that is present with null, like name here, is not missing; only the absent icon and
    // money are reported, together in one message.
    EXPECT_EQ(readError([] { Asset::fromJson(fixture(R"({"id":1,"userid":"u","name":null,"incount":1})")); }),
              "Required keys are missing: icon, money.");
    const char* broken[] = {
        // all six required keys but no type
        R"({"id":1,"userid":"u","name":null,"icon":null,"money":1,"incount":1,"stype":1})",
        R"({"id":1,"userid":"u","name":null,"icon":null,"money":"1","incount":1,"type":1,"stype":1})",
        R"({"id":1,"userid":null,"name":null,"icon":null,"money":1,"incount":1,"type":1,"stype":1})",
        R"({"id":1,"userid":"u","name":null,"icon":null,"money":1,"incount":1,"type":1,"stype":1,)"
        R"("credit":{"limit":"5"}})",
        R"({"id":1,"userid":"u","name":null,"icon":null,"money":1,"incount":1,"type":1,"stype":1,"installs":[1]})",
    };
    for (const char* text : broken) EXPECT_THROW(Asset::fromJson(fixture(text)), BeanFormatError) << text;
    // An empty object is no asset rather than a broken one: it gives an empty optional and does
    // not throw.
    EXPECT_FALSE(Asset::fromJson(Json::object()).has_value());

    // The lenient side of reading: the integer 12 is taken as 12.0, a null incount becomes 1, and
    // the absent sort and last pay time become 0 and -1. A null installs gives a list that is
    // present but empty, and toJson leaves such a list out.
    const Asset a = readAsset(R"({"id":1,"userid":"u","name":null,"icon":null,"money":12,"incount":null,)"
                              R"("type":1,"stype":1,"installs":null})");
    EXPECT_EQ(a.money, 12.0);
    EXPECT_EQ(a.incount, 1);
    EXPECT_EQ(a.sort, 0);
    EXPECT_EQ(a.lastPayTime, -1);
    ASSERT_TRUE(a.installmentList.has_value());
    EXPECT_TRUE(a.installmentList->isEmpty());
    EXPECT_FALSE(a.toJson().contains("installs"));
}

TEST(AssetTest, CurrencyDefaultsToBase) {
    Asset a;
    EXPECT_EQ(a.getCurrency(), QStringLiteral("CNY"));
    EXPECT_TRUE(a.isBaseCurrency());
    // The field is still unset here, so the row form has to write the default itself.
    EXPECT_EQ(a.toDbJson()["currency"], "CNY");
    a.currency = QStringLiteral("USD");
    EXPECT_FALSE(a.isBaseCurrency());
}

TEST(AssetTest, InstallmentAmounts) {
    Asset card;
    card.money = -1000.0;
    EXPECT_EQ(card.getInstallMoney(), 0.0);
    EXPECT_EQ(card.getMoneyWithInstalment(), -1000.0);
    // Only plans 1 and 4 count: 100.1 + 0.2 + 0.1 = 100.4. An inCount of 0 or unset leaves a plan
    // out, and so does status -1, but an unset status does not.
    card.installmentList = QList<Installment>{plan(1, 1, 100.1, 0.2), plan(0, 1, 50.0, 1.0), plan(1, -1, 70.0, 0.0),
                                              plan(1, std::nullopt, 0.1, 0.0), plan(std::nullopt, 1, 9.0, 0.0)};
    EXPECT_EQ(card.getInstallMoney(), 100.4);
    EXPECT_EQ(card.getMoneyWithInstalment(), -1100.4);
}

TEST(AssetTest, DebtLoanMoneyAndBalances) {
    // Sub-kind 51 counts only a negative balance and 52 only a positive one; a balance of the
    // other sign, or another sub-kind such as 12, gives 0.
    const struct {
        qint64 stype;
        double money;
        double expected;
    } cases[] = {{51, -30.0, -30.0}, {51, 50.0, 0.0}, {52, 20.0, 20.0}, {52, -20.0, 0.0}, {12, 99.0, 0.0}};
    for (const auto& c : cases) {
        Asset a;
        a.stype = c.stype;
        a.money = c.money;
        EXPECT_EQ(a.getDebtLoanMoney(), c.expected) << c.stype << " " << c.money;
    }
    Asset a;
    a.money = 0.1;
    a.addMoney(0.2);
    // Plain double addition gives 0.30000000000000004, so this exact comparison holds only if
    // addMoney rounds or adds in decimal.
    EXPECT_EQ(a.money, 0.3);
}

TEST(AssetTest, IsHasPay) {
    ScopedTimeZone zone("Asia/Shanghai");
    const QTimeZone tz("Asia/Shanghai");
    // Noon keeps each date well away from midnight in the chosen zone.
    auto at = [&](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0), tz).toSecsSinceEpoch(); };
    // With pay day 10, a payment on the 5th or on the 10th itself counts and one on the 15th does
    // not. The month must match but the year is not compared, as 5 March 2023 shows; 0 and -1 mean
    // no payment.
    const struct {
        qint64 payDay;
        qint64 lastPay;
        int month;
        bool expected;
    } cases[] = {
        {10, at(2024, 3, 5), 3, true},  {10, at(2024, 3, 15), 3, false}, {10, at(2023, 3, 5), 3, true},
        {10, at(2024, 3, 10), 3, true}, {10, at(2024, 2, 5), 3, false},  {10, 0, 3, false},
        {10, -1, 3, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Asset::isHasPay(c.payDay, c.lastPay, c.month), c.expected) << c.lastPay;
}

TEST(AssetTest, SortOrder) {
    QList<Asset> list{asset(1, 10), asset(2, 10), asset(5, 100), asset(5, 200), asset(3, 10)};
    Asset::sortAssetByType(list);
    QList<qint64> ids;
    for (const Asset& a : list) ids.append(a.assetId);
    // Types come out as 2, 1, 3, 5, not in numeric order. Among the type 5 assets the newer one
    // leads, 5200 before 5100, while type 1 below puts the older one first.
    EXPECT_EQ(ids, (QList<qint64>{2010, 1010, 3010, 5200, 5100}));

    // Within a type: sort, then sub-kind, then creation time.
    list = {asset(1, 30, 2, 11), asset(1, 20, 1, 13), asset(1, 10, 1, 13), asset(1, 40, 1, 11), asset(4, 1)};
    Asset::sortAssetByType(list);
    ids.clear();
    for (const Asset& a : list) ids.append(a.assetId);
    EXPECT_EQ(ids, (QList<qint64>{1040, 1010, 1020, 1030, 4001}));
}

TEST(AssetTest, ToggleVisible) {
    // For types 1 to 4 status 0 turns into 2 and a status of 1 or 2 goes back to 0, so 1 is not
    // restored by a second toggle. Type 5 keeps the status it has.
    const struct {
        qint64 type;
        qint64 status;
        qint64 expected;
    } cases[] = {{1, 0, 2}, {1, 2, 0}, {2, 0, 2}, {3, 1, 0}, {4, 2, 0}, {5, 1, 1}, {5, 0, 0}};
    for (const auto& c : cases) {
        Asset a;
        a.type = c.type;
        a.status = c.status;
        a.toggleVisible();
        EXPECT_EQ(a.status, c.expected) << c.type << " " << c.status;
    }
}

TEST(AssetPartsTest, NestedRecords) {
    AssetExtra extra = AssetExtra::fromJson(fixture(R"({"initmoney":-404})"));
    // An amount of -404 marks the initial money as not set, yet it is written back as it is; 0.0
    // is a real amount.
    EXPECT_FALSE(extra.hasInitMoney());
    EXPECT_EQ(jsonutil::dump(extra.toJson()), R"({"initmoney":-404.0})");
    extra.initmoney = 0.0;
    EXPECT_TRUE(extra.hasInitMoney());
    EXPECT_FALSE(AssetExtra().hasInitMoney());

    // Keys missing from a read become -1, whereas a newly built record writes null for the same
    // fields, so the two must not be treated as equal.
    EXPECT_EQ(jsonutil::dump(CreditInfo::fromJson(Json::object()).toJson()),
              R"({"statedate":-1,"paydate":-1,"limit":-1.0,"statein":0})");
    EXPECT_EQ(jsonutil::dump(CreditInfo().toJson()), R"({"statedate":null,"paydate":null,"limit":null,"statein":0})");
    EXPECT_EQ(CreditInfo::fromJson(fixture(R"({"limit":5000})")).limit, 5000.0);
    EXPECT_THROW(LoanInfo::fromJson(fixture(R"({"money":"5"})")), BeanFormatError);
}

}  // namespace
