#include "utils/money/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DecimalTest, RoundsThroughTheExactDecimalValueHalvesAwayFromZero) {
    struct Case {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {0.125, 2, 0.13},  {-0.125, 2, -0.13}, {1.005, 2, 1.0},   {0.30000000000000004, 2, 0.3},
        {59.969999999999995, 2, 59.97}, {9.995, 2, 9.99}, {99.999, 2, 100.0}, {-0.001, 2, -0.0},
        {1.0 / 3.0, 8, 0.33333333}, {2.0 / 3.0, 8, 0.66666667}, {123456789.125, 2, 123456789.13},
    };
    for (const auto& c : cases) EXPECT_EQ(Decimal::round(c.value, c.digits), c.expected) << c.value;
}

TEST(DecimalTest, Operations) {
    EXPECT_EQ(Decimal::add(0.1, 0.2), 0.3);
    EXPECT_EQ(Decimal::sub(0.3, 0.1), 0.2);
    EXPECT_EQ(Decimal::multiple(19.99, 3), 59.97);
    EXPECT_EQ(Decimal::div(1, 3), 0.33333333);
    EXPECT_TRUE(std::isinf(Decimal::div(1, 0)));
    EXPECT_TRUE(std::isnan(Decimal::div(0, 0)));
    EXPECT_EQ(Decimal::add(1e21, 0.123), 1e21 + 0.123);
}

}  // namespace
