/*
 * Covers the amounts of a bill in up to three currencies: source, target account and base. Values
 * are built from accounts or from a bill, checked for whether a conversion is still due, reduced
 * to what is stored, and adjusted when the source account or amount changes. Throughout, an amount
 * of 0 with a symbol set stands for a part not converted yet, and an account without a currency
 * counts as one in the base currency. The helpers build such accounts and values directly, so the
 * tests ask for no exchange rates.
 */
#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/CurrencyValues.h"
#include "bean_test_util.h"

#include <gtest/gtest.h>

namespace {

// The base currency of these cases is the default one, CNY.
const QString kBase = QStringLiteral("CNY");

// With no currency given the account is treated as a CNY one, as the transfer in the first test
// shows.
Asset accountIn(const std::optional<QString>& currency) {
    Asset a;
    a.currency = currency;
    return a;
}

// The fee or coupon is not set here; a test that needs one assigns it afterwards.
CurrencyValues values(std::optional<QString> src, std::optional<double> srcValue, std::optional<QString> target,
                      std::optional<double> targetValue, std::optional<QString> base = std::nullopt,
                      std::optional<double> baseValue = std::nullopt) {
    CurrencyValues v;
    v.srcSymbol = src;
    v.srcValue = srcValue;
    v.targetSymbol = target;
    v.targetValue = targetValue;
    v.baseSymbol = base;
    v.baseValue = baseValue;
    return v;
}

TEST(CurrencyValuesTest, Builders) {
    const Asset usd = accountIn(QStringLiteral("USD"));
    const Asset plain = accountIn(std::nullopt);
    // The last two arguments share one signed field. With 0 and 2 it becomes -2; with 1.5 and 2
    // further down the first wins and it is 1.5. Target and base amounts start at 0, as nothing is
    // converted yet.
    CurrencyValues v = CurrencyValues::fromNonTransfer(QStringLiteral("EUR"), &usd, 10.0, 0.0, 2.0);
    EXPECT_EQ(v.toString(), QStringLiteral("srcSymbol=EUR;srcValue=10;srcFeeOrCoupon=-2;targetSymbol=USD;"
                                           "targetValue=0;baseSymbol=CNY;baseValue=0"));
    v = CurrencyValues::fromNonTransfer(QStringLiteral("EUR"), nullptr, 10.0, 1.5, 2.0);
    // Without an account the target falls back to the base currency.
    EXPECT_EQ(v.targetSymbol, kBase);
    EXPECT_EQ(v.srcFeeOrCoupon, 1.5);
    v = CurrencyValues::fromTransfer(usd, plain, 5.0, 0.0, 0.0);
    // The JSON form uses short keys and has no key for the fee or coupon, which is why that field
    // is checked separately.
    EXPECT_EQ(jsonutil::dump(v.toJson()),
              R"({"ss":"USD","sv":5.0,"ts":"CNY","tv":0.0,"bs":"CNY","bv":0.0})");
    EXPECT_EQ(v.srcFeeOrCoupon, 0.0);

    EXPECT_FALSE(CurrencyValues::copy(nullptr).has_value());
    EXPECT_EQ(CurrencyValues::copy(&v)->toString(), v.toString());
}

TEST(CurrencyValuesTest, FromBill) {
    Bill bill;
    EXPECT_FALSE(CurrencyValues::fromBill(bill).has_value());
    // A fee alone does not make currency values; the bill still has no currency extra.
    bill.setFeeOrCoupon(-1.0);
    EXPECT_FALSE(CurrencyValues::fromBill(bill).has_value());
    CurrencyExtra curr;
    curr.ss = QStringLiteral("USD");
    curr.sv = 2.0;
    curr.bs = kBase;
    curr.bv = 14.0;
    bill.setCurrencyExtra(curr);
    const auto v = CurrencyValues::fromBill(bill);
    ASSERT_TRUE(v.has_value());
    // The result joins two parts of the bill: symbols and amounts from the extra, and the fee or
    // coupon with its sign from the bill itself.
    EXPECT_EQ(v->srcFeeOrCoupon, -1.0);
    EXPECT_EQ(jsonutil::dump(v->toJson()), jsonutil::dump(curr.toJson()));
}

TEST(CurrencyValuesTest, NeedConvert) {
    const Asset base = accountIn(std::nullopt);
    const Asset usd = accountIn(QStringLiteral("USD"));
    // Target and base amounts are 0, yet spending needs no conversion, because the symbols are all
    // the same.
    const CurrencyValues inBase = values(kBase, 10.0, kBase, 0.0, kBase, 0.0);
    // Differs from the next value in the target amount alone: 0 means the conversion is still due,
    // 71 means it was done.
    const CurrencyValues usdUnconverted = values("USD", 10.0, kBase, 0.0);
    const CurrencyValues usdConverted = values("USD", 10.0, kBase, 71.0);
    // Fully converted, but from EUR to CNY, so it does not fit an account held in USD.
    const CurrencyValues eurConverted = values("EUR", 10.0, kBase, 78.0);
    const CurrencyValues usdToUsd = values("USD", 10.0, "USD", 10.0, kBase, 71.0);
    // Source and target fit the two accounts; the base symbol EUR alone makes this one need a new
    // conversion.
    const CurrencyValues transferOtherBase = values(kBase, 10.0, "USD", 1.4, "EUR", 1.3);
    // The USD amount is 0, but the repayment row still expects false: there the matching symbols
    // decide, not the amounts.
    const CurrencyValues transferOk = values(kBase, 10.0, "USD", 0.0, kBase, 0.0);
    // The types used are 0 for spending, 2 for a transfer and 3 for a repayment. A null pointer
    // stands for no account or no values. A transfer needs both accounts, so a missing one gives
    // true, whereas spending without an account can give false.
    const struct {
        qint64 type;
        const Asset* from;
        const Asset* to;
        const CurrencyValues* values;
        bool expected;
        const char* what;
    } cases[] = {
        {0, nullptr, nullptr, nullptr, false, "spending, no account, no values"},
        {0, nullptr, nullptr, &inBase, false, "spending in the base currency without an account"},
        {0, nullptr, nullptr, &usdUnconverted, true, "foreign amount not converted yet"},
        {0, nullptr, nullptr, &usdConverted, false, "foreign amount converted"},
        {0, &base, nullptr, nullptr, false, "base account, no values"},
        {0, &usd, nullptr, nullptr, true, "foreign account, no values"},
        {0, &base, nullptr, &inBase, false, "base account and source"},
        {0, &usd, nullptr, &eurConverted, true, "neither source nor target in the account's currency"},
        {0, &usd, nullptr, &usdToUsd, false, "source in the account's currency, amounts set"},
        {2, &base, &base, nullptr, false, "transfer between base accounts"},
        {2, &base, &usd, nullptr, true, "transfer to a foreign account"},
        {2, &base, nullptr, nullptr, true, "transfer with a missing account"},
        {3, &base, &usd, &transferOk, false, "repayment with matching symbols"},
        {2, &base, &usd, &transferOtherBase, true, "values name another base currency"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyValues::needConvert(c.type, c.from, c.to, c.values), c.expected) << c.what;
}

TEST(CurrencyValuesTest, CurrencyExtraToStore) {
    const Asset base = accountIn(std::nullopt);
    const Asset usd = accountIn(QStringLiteral("USD"));
    const CurrencyValues inBase = values(kBase, 10.0, kBase, 0.0, kBase, 0.0);
    // Spending wholly in the base currency has nothing to store, with or without an account.
    EXPECT_FALSE(CurrencyValues::getCurrencyExtra(0, &base, &inBase, kBase).has_value());
    EXPECT_FALSE(CurrencyValues::getCurrencyExtra(0, nullptr, &inBase, kBase).has_value());
    EXPECT_FALSE(CurrencyValues::getCurrencyExtra(0, nullptr, nullptr, kBase).has_value());
    // An amount without a source symbol cannot be stored, so the result is empty despite the 10.
    const CurrencyValues noSource = values(std::nullopt, 10.0, kBase, 0.0);
    EXPECT_FALSE(CurrencyValues::getCurrencyExtra(0, nullptr, &noSource, kBase).has_value());

    // Unconverted parts are left out.
    const auto transfer = CurrencyValues::getCurrencyExtra(2, &base, &inBase, kBase);
    ASSERT_TRUE(transfer.has_value());
    // The same values as above are stored once the type is a transfer. Target and base have the
    // amount 0, so their symbols are written as null along with their amounts.
    EXPECT_EQ(jsonutil::dump(transfer->toJson()), R"({"ss":"CNY","sv":10.0,"ts":null,"tv":null,"bs":null,"bv":null})");

    const CurrencyValues foreign = values("USD", 10.0, "USD", 10.0, kBase, 71.5);
    const auto spend = CurrencyValues::getCurrencyExtra(0, &usd, &foreign, kBase);
    ASSERT_TRUE(spend.has_value());
    EXPECT_EQ(jsonutil::dump(spend->toJson()), R"({"ss":"USD","sv":10.0,"ts":"USD","tv":10.0,"bs":"CNY","bv":71.5})");
}

TEST(CurrencyValuesTest, SourceAccountChange) {
    const Asset usd = accountIn(QStringLiteral("USD"));
    EXPECT_FALSE(CurrencyValues::onSrcAssetChange(&usd, nullptr));

    CurrencyValues v = values("USD", 10.0, kBase, 70.0, kBase, 70.0);
    // The source is already in the account's currency, so nothing changes and the converted 70
    // stays.
    EXPECT_FALSE(CurrencyValues::onSrcAssetChange(&usd, &v));
    EXPECT_EQ(v.targetValue, 70.0);

    v.srcSymbol = QStringLiteral("EUR");
    // The source takes the account's USD and keeps its amount of 10. Target and base symbols are
    // cleared because they belonged to the EUR amount; the target amount goes to 0 and the base
    // amount keeps 70.
    EXPECT_TRUE(CurrencyValues::onSrcAssetChange(&usd, &v));
    EXPECT_EQ(v.toString(), QStringLiteral("srcSymbol=USD;srcValue=10;srcFeeOrCoupon=0;targetSymbol=null;"
                                           "targetValue=0;baseSymbol=null;baseValue=70"));
    // Removing the account clears the source symbol too, and this counts as a change.
    EXPECT_TRUE(CurrencyValues::onSrcAssetChange(nullptr, &v));
    EXPECT_FALSE(v.srcSymbol.has_value());
}

TEST(CurrencyValuesTest, SourceValueChange) {
    CurrencyValues v = values("USD", 100.0, kBase, 700.0);
    // The rate comes from the old amounts: 700 / 100 = 7, so 150 becomes 1050. It has to be taken
    // before the source is overwritten. The base amount was missing and stays so.
    EXPECT_TRUE(CurrencyValues::onSrcValueChange(&v, 150));
    EXPECT_EQ(v.targetValue, 1050.0);
    EXPECT_EQ(v.srcValue, 150.0);
    EXPECT_FALSE(v.baseValue.has_value());

    // Zero and negative amounts are refused outright, so the source keeps its 150.
    EXPECT_FALSE(CurrencyValues::onSrcValueChange(&v, 0));
    EXPECT_FALSE(CurrencyValues::onSrcValueChange(&v, -3));
    EXPECT_EQ(v.srcValue, 150.0);
    EXPECT_FALSE(CurrencyValues::onSrcValueChange(nullptr, 5));

    // Both converted amounts follow, rounded to cents.
    v = values("USD", 3.0, "EUR", 1.0, kBase, 7.0);
    EXPECT_TRUE(CurrencyValues::onSrcValueChange(&v, 1.0));
    // 1 / 3 gives 0.33 and 7 / 3 gives 2.33.
    EXPECT_EQ(v.targetValue, 0.33);
    EXPECT_EQ(v.baseValue, 2.33);

    // No old amount to take a rate from: nothing becomes infinite.
    for (std::optional<double> oldSrc : {std::optional<double>(0.0), std::optional<double>(), std::optional(-2.0)}) {
        v = values("USD", oldSrc, kBase, 700.0, kBase, 700.0);
        // False means that nothing was converted, not that nothing changed: the new source amount
        // of 10 is still stored, and the old 700s stay.
        EXPECT_FALSE(CurrencyValues::onSrcValueChange(&v, 10.0));
        EXPECT_EQ(v.targetValue, 700.0);
        EXPECT_EQ(v.baseValue, 700.0);
        EXPECT_EQ(v.srcValue, 10.0);
    }

    // Without symbols nothing is converted, but the amount is taken.
    v = values("USD", 1.0, std::nullopt, 5.0);
    // The target holds 5 but has no symbol, so it is not scaled to 10.
    EXPECT_FALSE(CurrencyValues::onSrcValueChange(&v, 2.0));
    EXPECT_EQ(v.srcValue, 2.0);
    EXPECT_EQ(v.targetValue, 5.0);
}

TEST(CurrencyValuesTest, ToCurrencyExtraLeavesFeeOut) {
    EXPECT_FALSE(CurrencyValues::toCurrencyExtra(nullptr).has_value());
    // The target is missing altogether and is written as nulls, while the fee set next is dropped
    // without a trace in the text.
    CurrencyValues v = values("USD", 1.0, std::nullopt, std::nullopt, kBase, 7.0);
    v.srcFeeOrCoupon = 3.0;
    EXPECT_EQ(jsonutil::dump(CurrencyValues::toCurrencyExtra(&v)->toJson()),
              R"({"ss":"USD","sv":1.0,"ts":null,"tv":null,"bs":"CNY","bv":7.0})");
}

}  // namespace
