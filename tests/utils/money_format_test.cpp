/*
 * Checks how amounts become text and are read back: separators, signs by bill type, short chart
 * values and currency signs. The results depend on process-wide state, namely the two separator
 * marks and the user's settings, which the code looks up when it formats. Tests therefore change a
 * setting and format again to see the difference, and the fixture restores both kinds of state
 * around each test.
 */
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "support/TestSupport.h"
#include "utils/date_utils.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/VLMoneyFormatter.h"

#include <cmath>

using date_utils::formatChartValue;
using date_utils::formatMoney;

namespace {

class MoneyTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        UserApiConfigs::resetForTests();
        VLMoneyFormatter::initFromNative();
    }
    void TearDown() override {
        // The marks are static and some tests overwrite them; without this, a German comma would
        // leak into the next test.
        VLMoneyFormatter::initFromNative();
        UserApiConfigs::resetForTests();
        AppTestBase::TearDown();
    }
    static void setMarks(const char* group, const char* dec) {
        VLMoneyFormatter::groupSeparator = QString::fromUtf8(group);
        VLMoneyFormatter::decimalSeparator = QString::fromUtf8(dec);
    }
};

TEST_F(MoneyTest, DesktopMarksAreEnUs) {
    EXPECT_EQ(VLMoneyFormatter::decimalSeparator, ".");
    EXPECT_EQ(VLMoneyFormatter::groupSeparator, ",");
    VLMoneyFormatter::initFromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(VLMoneyFormatter::decimalSeparator, ",");
    EXPECT_EQ(VLMoneyFormatter::groupSeparator, ".");
}

TEST_F(MoneyTest, NumberText) {
    struct Case {
        double value;
        bool keepInt;
        bool thousands;
        int decimals;
        const char* expected;
    } cases[] = {
        {1234.5, false, true, 2, "1,234.50"},     {1234.5, false, false, 2, "1234.50"},
        {12.0, true, true, 2, "12"},              {12.004, true, true, 2, "12.00"},
        {2.5, false, true, 0, "3"},               {-2.5, false, true, 0, "-3"},
        {1.005, false, true, 2, "1.00"},          {0.125, false, true, 2, "0.13"},
        {-0.001, false, true, 2, "-0.00"},        {999.999, false, true, 2, "1,000.00"},
        {1234567.891, false, true, 2, "1,234,567.89"}, {100, false, true, 2, "100.00"},
        {0, false, true, 2, "0.00"},              {-1234.5, false, true, 1, "-1,234.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VLMoneyFormatter::format(c.value, c.keepInt, c.thousands, c.decimals), QString::fromUtf8(c.expected))
            << c.value;
    }
}

TEST_F(MoneyTest, NumberTextWithSwappedMarks) {
    setMarks(".", ",");
    EXPECT_EQ(VLMoneyFormatter::format(1234.5, false, true), "1.234,50");
    EXPECT_EQ(VLMoneyFormatter::format(1234.5, false, false), "1234,50");
    EXPECT_EQ(VLMoneyFormatter::getEmptyMoneyHint(), "0,00");
    // Reading uses the current marks, so here the dot is a group mark and the comma starts the
    // decimals.
    EXPECT_DOUBLE_EQ(VLMoneyFormatter::string2Double("1.234,50"), 1234.5);
}

// Type -1 takes the sign from the value. Types 0 and 10 put a minus before a positive amount, 1
// and 11 a plus, and 2 and 20 nothing. A negative amount of type 1 keeps its minus instead of
// getting both signs, while -0.0 counts as zero and gets the plus. The currency sign stands
// between the sign and the figures, and a missing value reads as zero without a sign.
TEST_F(MoneyTest, MoneyTextWithSigns) {
    struct Case {
        std::optional<double> value;
        int billType;
        const char* sign;
        const char* expected;
    } cases[] = {
        {-12.5, -1, "¥", "-¥12.50"}, {12.5, 0, "", "-12.50"},  {12.5, 1, "", "+12.50"},  {12.5, 2, "", "12.50"},
        {12.5, 10, "", "-12.50"},    {12.5, 11, "", "+12.50"}, {-12.5, 1, "", "-12.50"}, {-0.001, -1, "", "-0.00"},
        {0.0, 0, "", "-0.00"},       {-0.0, 1, "", "+0.00"},   {5, 20, "", "5.00"},      {std::nullopt, -1, "$", "$0.00"},
    };
    for (const auto& c : cases) {
        date_utils::MoneyTextOptions o;
        o.billType = c.billType;
        o.currencySign = QString::fromUtf8(c.sign);
        EXPECT_EQ(formatMoney(c.value, o), QString::fromUtf8(c.expected)) << c.value.value_or(-999) << " " << c.billType;
    }
}

TEST_F(MoneyTest, MoneyTextFollowsTheThousandsSwitch) {
    EXPECT_EQ(formatMoney(1234.5), "1234.50");
    UserApiConfigs::save("thousands", Json(1));
    EXPECT_EQ(formatMoney(1234.5), "1,234.50");
    // The option can switch grouping off for one call, whatever the user's setting says.
    EXPECT_EQ(formatMoney(1234.5, {.withThousands = false}), "1234.50");
    EXPECT_EQ(formatMoney(1234.0, {.keepInt = true}), "1,234");
}

// From 1000 the value is divided by 1000 and marked "k", from 10000 by 10000 and marked "w": 12345
// gives 1.2345, shown as "1.2w". The unit is chosen before forceInt rounds, so 999.6 becomes
// "1000.0" and not "1.0k", and forceInt leaves the decimal place in the text.
TEST_F(MoneyTest, ChartValues) {
    struct Case {
        double value;
        date_utils::ChartValueOptions o;
        const char* expected;
    } cases[] = {
        {12345, {}, "1.2w"},
        {-1500, {}, "-1.5k"},
        {999, {}, "999.0"},
        {999, {.keepInt = true}, "999"},
        {999.6, {.forceInt = true}, "1000.0"},
        {10000, {}, "1.0w"},
        {1000, {.decimals = 2}, "1.00k"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatChartValue(c.value, c.o), QString::fromUtf8(c.expected)) << c.value;
    UserApiConfigs::save("thousands", Json(1));
    EXPECT_EQ(formatChartValue(999.6, {.forceInt = true}), "1,000.0");
    UserApiConfigs::save("mcurrency", Json(1));
    EXPECT_EQ(formatChartValue(-1500), "-¥1.5k");
    // withSign concerns the currency sign only; the minus stays.
    EXPECT_EQ(formatChartValue(-1500, {.withSign = false}), "-1.5k");
}

TEST_F(MoneyTest, FormatDoubleRoundsHalvesAway) {
    EXPECT_DOUBLE_EQ(date_utils::formatDouble(1.234), 1.23);
    // 2.675 is stored slightly below the half and would round down to 2.67; the small addend lifts
    // it over.
    EXPECT_DOUBLE_EQ(date_utils::formatDouble(2.675 + 1e-9), 2.68);
    EXPECT_DOUBLE_EQ(date_utils::formatDouble(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(date_utils::formatDouble(12), 12.0);
}

TEST_F(MoneyTest, ReadingAmounts) {
    EXPECT_DOUBLE_EQ(VLMoneyFormatter::string2Double("1,234.50"), 1234.5);
    // Empty text reads as 0 even when a fallback is given; the fallback serves only text that is
    // no number.
    EXPECT_DOUBLE_EQ(VLMoneyFormatter::string2Double("", -1), 0);
    EXPECT_DOUBLE_EQ(VLMoneyFormatter::string2Double("abc", -1), -1);
    EXPECT_DOUBLE_EQ(VLMoneyFormatter::string2Double("  -12.5 "), -12.5);
    EXPECT_EQ(VLMoneyFormatter::getEmptyMoneyHint(), "0.00");
}

TEST_F(MoneyTest, LocaleCodeAndDebugLine) {
    EXPECT_EQ(VLMoneyFormatter::getLocalCode(QLocale(QLocale::Chinese, QLocale::China)), QStringLiteral("zh_CN"));
    // The C locale names no country, so there is no code to give.
    EXPECT_EQ(VLMoneyFormatter::getLocalCode(QLocale::c()), std::nullopt);
    EXPECT_EQ(VLMoneyFormatter::debugInfo(QLocale(QLocale::English, QLocale::UnitedStates)),
              "DECIMAL_SEP=. GROUP_SEP=, code=en_US lang=en country=US");
}

// Codes are case-sensitive: "usd" gets the same general sign as the unknown "XXX". A missing or
// empty code means the base currency, so its sign changes from ¥ to £ once the base becomes GBP.
TEST_F(MoneyTest, CurrencySigns) {
    struct Case {
        std::optional<QString> code;
        const char* sign;
    } cases[] = {
        {"USD", "$"}, {"JPY", "J¥"},  {"CNY", "¥"},        {"SEK", "kr"},   {"ZWL", "Z$"}, {"SLE", "Le"},
        {"XXX", "¤"}, {"usd", "¤"},   {std::nullopt, "¥"}, {QString(), "¥"}, {"EUR", "€"}, {"AED", "د.إ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyHelper::getCurrencySign(c.code), QString::fromUtf8(c.sign)) << c.code.value_or("none").toStdString();
    }
    UserApiConfigs::updateBaseCurrency("GBP");
    EXPECT_EQ(CurrencyHelper::getCurrencySign(std::nullopt), "£");
}

// While the multi-currency setting is off, an account in the base currency shows no sign and a
// foreign one does. Switched on, the base currency shows its sign too.
TEST_F(MoneyTest, AccountAndBillSigns) {
    EXPECT_EQ(CurrencyHelper::getAssetSign(std::nullopt), "");
    EXPECT_EQ(CurrencyHelper::getAssetSign(QStringLiteral("USD")), "$");
    EXPECT_EQ(CurrencyHelper::getAssetSign(QStringLiteral("CNY")), "");
    EXPECT_EQ(CurrencyHelper::getAssetMoneyFormat(-12.5, QStringLiteral("USD")), "-$12.50");
    EXPECT_EQ(CurrencyHelper::getBaseCurrencySign(), "");
    UserApiConfigs::save("mcurrency", Json(1));
    EXPECT_EQ(CurrencyHelper::getAssetSign(QStringLiteral("CNY")), "¥");
    EXPECT_EQ(CurrencyHelper::getBaseCurrencySign(), "¥");
    // This returns the currency code, not the sign, and falls back to the base currency for a bill
    // without one.
    EXPECT_EQ(CurrencyHelper::getBillCurrencySymbol(std::nullopt), "CNY");
    EXPECT_EQ(CurrencyHelper::getBillCurrencySymbol(QStringLiteral("HKD")), "HKD");
}

}  // namespace
