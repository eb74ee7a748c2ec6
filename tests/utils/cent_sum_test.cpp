#include "utils/money/CentSum.h"
#include "utils/money/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// The same double down to the sign of zero (and any NaN for a NaN).
bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Adds the amounts three ways (Decimal, the amount, the amount measured
// beforehand) and checks every step reads the same.
void expectSameAsDecimal(double start, const std::vector<double>& amounts) {
    double plain = start;
    CentSum sum = start;
    CentSum measured = start;
    ASSERT_TRUE(sameDouble(double(sum), plain)) << start;
    for (double amount : amounts) {
        plain = Decimal::add(plain, amount);
        sum.add(amount);
        measured.add(Cents(amount));
        ASSERT_TRUE(sameDouble(double(sum), plain))
            << "start " << start << " adding " << amount << ": " << double(sum) << " != " << plain;
        ASSERT_TRUE(sameDouble(double(measured), plain))
            << "start " << start << " adding measured " << amount << ": " << double(measured) << " != " << plain;
    }
}

TEST(CentSumTest, AddsExactlyAsDecimal) {
    const double big = double(std::int64_t(1) << 49) / 100;  // where whole cents stop being the fast road
    struct Case {
        double start;
        std::vector<double> amounts;
    } cases[] = {
        {0, {0.1, 0.2, 0.3, -0.6}},
        {0, {19.99, 19.99, 19.99, -59.97, -0.01}},
        // More than two fraction digits, as converted currencies give them;
        // halves of a cent that only the double sum can decide.
        {0, {12.345678, 0.005, 1.005, 2.675, -0.015, 0.125, 1e-9, -12.3456}},
        {1.0, {0.005, 0.005, -0.005}},
        // Down to -0: a tiny negative amount rounds to a negative zero.
        {0, {-0.001, 0.0, -0.0, 0.01}},
        {-0.0, {0.0, -0.0}},
        // Large sums around the end of the fast road and beyond.
        {big - 1, {0.99, 0.01, 0.01, -0.02, 1e6, -1e6}},
        {-big + 1, {-0.99, -0.01, -0.01, 0.02}},
        {123456789012.34, {0.01, 987654321098.76, -0.1}},
        {4503599627370495.5, {0.25, 1.0}},
        {1e20, {0.5, 1e20}},
        {1e21, {0.123, -1e21}},
        {0, {std::numeric_limits<double>::infinity(), -1.0}},
        {0, {std::numeric_limits<double>::quiet_NaN(), 1.0}},
        // A start that is not whole cents stays as it is until added to.
        {0.123, {0.0, 0.877}},
        // Amounts a little off their cents, as arithmetic leaves them, and
        // at the edge of what counts as near.
        {0, {0.07 + 1, 0.1 + 0.2, 19.99 * 3, 12.34 + 1e-7, 12.34 + 1e-4, 12.34 + 1.1e-4, -(0.1 + 0.7)}},
        // Near amounts that bring the sum back to zero: the sign of the zero
        // comes from the double sum.
        {1.0, {-(0.1 + 0.9)}},
        {1.0, {-1.0000001}},
        {-1.0, {1.0000001}},
    };
    for (const auto& c : cases) expectSameAsDecimal(c.start, c.amounts);
}

TEST(CentSumTest, LongRandomRunsMatchDecimal) {
    std::mt19937_64 random(20240312);
    std::uniform_int_distribution<std::int64_t> cents(-5000000, 20000000);
    std::uniform_real_distribution<double> anyAmount(-1000.0, 10000.0);
    for (int run = 0; run < 20; ++run) {
        std::vector<double> amounts;
        for (int i = 0; i < 5000; ++i) {
            // Mostly whole cents, sometimes an amount with more digits.
            const double whole = double(cents(random)) / 100;
            switch (i % 7) {
            case 0:
                amounts.push_back(i % 97 == 0 ? anyAmount(random) : whole);
                break;
            case 1:
                // Off by the sum of two doubles.
                amounts.push_back(whole + 1);
                break;
            case 2:
                // A converted amount with more digits, now and then near a
                // half cent.
                amounts.push_back(whole + (i % 3 == 0 ? 0.005 : 0.001234567));
                break;
            default:
                amounts.push_back(whole);
                break;
            }
        }
        expectSameAsDecimal(run % 2 ? 0.0 : double(cents(random)) / 100, amounts);
    }
}

}  // namespace
