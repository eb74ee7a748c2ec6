#include "utils/money/Decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

std::string Decimal::toFixedMagnitude(double v, int digits) {
    // Write the value with many more digits than kept: glibc prints the exact
    // binary value correctly rounded at the last printed digit, and 30 extra
    // digits are far beyond where a double can hide a tie.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", digits + 30, std::fabs(v));
    std::string text(buf);
    const auto dot = text.find('.');
    std::string intPart = text.substr(0, dot);
    std::string frac = text.substr(dot + 1, digits);
    const bool roundUp = text[dot + 1 + digits] >= '5';
    std::string kept = intPart + frac;  // digits without the mark
    if (roundUp) {
        int i = int(kept.size()) - 1;
        while (i >= 0) {
            if (kept[i] == '9') {
                kept[i] = '0';
                --i;
            } else {
                ++kept[i];
                break;
            }
        }
        if (i < 0) kept.insert(kept.begin(), '1');
    }
    std::string out = kept.substr(0, kept.size() - digits);
    if (digits > 0) out += "." + kept.substr(kept.size() - digits);
    return out;
}

double Decimal::round(double v, int digits) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e21) return v;
    const double magnitude = std::strtod(toFixedMagnitude(v, digits).c_str(), nullptr);
    return std::signbit(v) ? -magnitude : magnitude;
}
