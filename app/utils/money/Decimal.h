#pragma once

#include <string>

// Money arithmetic that keeps amounts to cents. Each operation computes the
// plain double result, then rounds the exact decimal value of that double to
// 2 fraction digits (division: 8), halves away from zero. 0.1 + 0.2 gives
// 0.3; 19.99 x 3 gives 59.97; 1 / 3 gives 0.33333333. Magnitudes of 1e21 or
// more, infinities and NaN come back unrounded.
class Decimal {
public:
    static double add(double a, double b) { return round(a + b, 2); }
    static double sub(double a, double b) { return round(a - b, 2); }
    static double multiple(double a, double b) { return round(a * b, 2); }
    static double div(double a, double b) { return round(a / b, 8); }

    // The exact value of v rounded to `digits` fraction digits, halves away
    // from zero, read back as a double.
    static double round(double v, int digits);

    // The exact value of |v| rounded to `digits` fraction digits, halves away
    // from zero, as plain decimal text with exactly that many fraction digits
    // ("1234.50"; no mark when digits is 0). Finite values only.
    static std::string toFixedMagnitude(double v, int digits);
};
