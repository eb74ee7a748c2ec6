/*
 * Checks decimal rounding, arithmetic and fixed-digit text on doubles, comparing exact results
 * rather than near ones. The rounding table and the text table share several values, so numbers
 * and texts are held to one rule: the stored binary value decides, and a true tie moves away from
 * zero. The last test repeats some of these figures under a comma-decimal locale.
 */
#include "utils/money/Decimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

TEST(DecimalTest, RoundsThroughTheExactDecimalValueHalvesAwayFromZero) {
    // 0.125 is stored exactly, so it is a real tie and gives 0.13. 1.005 and 9.995 are stored
    // slightly below what is written, so they go down to 1.0 and 9.99.
    struct Case {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {0.125, 2, 0.13},  {-0.125, 2, -0.13}, {1.005, 2, 1.0},   {0.30000000000000004, 2, 0.3},
        {59.969999999999995, 2, 59.97}, {9.995, 2, 9.99}, {99.999, 2, 100.0}, {-0.001, 2, -0.0},
        {1.0 / 3.0, 8, 0.33333333}, {2.0 / 3.0, 8, 0.66666667}, {123456789.125, 2, 123456789.13},
        // Beyond where a count of cents is an exact double, and beyond 1e21.
        {4503599627370495.5, 2, 4503599627370495.5}, {123456789012345.67, 2, 123456789012345.67},
        {1e20, 2, 1e20}, {1e22 + 0.5, 2, 1e22}, {5e-324, 2, 0.0}, {2.5, 0, 3.0}, {-2.5, 0, -3.0},
    };
    for (const auto& c : cases) EXPECT_EQ(Decimal::round(c.value, c.digits), c.expected) << c.value;
    // EXPECT_EQ holds -0.0 equal to 0.0, so the table cannot show that the sign survives.
    EXPECT_TRUE(std::signbit(Decimal::round(-0.001, 2)));
}

TEST(DecimalTest, Operations) {
    EXPECT_EQ(Decimal::add(0.1, 0.2), 0.3);
    EXPECT_EQ(Decimal::sub(0.3, 0.1), 0.2);
    EXPECT_EQ(Decimal::multiple(19.99, 3), 59.97);
    EXPECT_EQ(Decimal::div(1, 3), 0.33333333);
    EXPECT_TRUE(std::isinf(Decimal::div(1, 0)));
    EXPECT_TRUE(std::isnan(Decimal::div(0, 0)));
    // Neighbouring doubles near 1e21 lie 131072 apart, so the small addend vanishes and the sum
    // must come back unharmed.
    EXPECT_EQ(Decimal::add(1e21, 0.123), 1e21 + 0.123);
    // A long running sum of cents stays on cents.
    double sum = 0;
    for (int i = 0; i < 100000; ++i) sum = Decimal::add(sum, 0.01);
    EXPECT_EQ(sum, 1000.0);
}

// The sign is dropped, and 0.1 at 20 digits shows what the double really holds.
TEST(DecimalTest, FixedTextIsTheExactMagnitudeRounded) {
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1234.5, 2, "1234.50"}, {-0.125, 2, "0.13"}, {0.005, 2, "0.01"}, {0.0, 0, "0"}, {0.5, 0, "1"},
        {9.995, 2, "9.99"}, {99.999, 2, "100.00"}, {1.0 / 3.0, 8, "0.33333333"}, {5e-324, 2, "0.00"},
        {123456789.125, 2, "123456789.13"}, {1e20, 2, "100000000000000000000.00"},
        {4503599627370495.5, 1, "4503599627370495.5"}, {0.1, 20, "0.10000000000000000555"},
    };
    for (const auto& c : cases) EXPECT_EQ(Decimal::toFixedMagnitude(c.value, c.digits), c.text) << c.value;
}

// The process locale follows the user's once the application starts; a
// comma-decimal one must change neither the figures nor the texts.
TEST(DecimalTest, ResultsDoNotDependOnTheProcessLocale) {
    // A later setlocale call may overwrite the returned text, hence the copy.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(Decimal::add(0.1, 0.2), 0.3);
    EXPECT_EQ(Decimal::round(0.125, 2), 0.13);
    EXPECT_EQ(Decimal::round(4503599627370495.5, 2), 4503599627370495.5);
    EXPECT_EQ(Decimal::toFixedMagnitude(1234.5, 2), "1234.50");
    EXPECT_EQ(Decimal::toFixedMagnitude(1e20, 2), "100000000000000000000.00");
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
