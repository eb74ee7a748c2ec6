#include "utils/money/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
namespace decimal_units {

constexpr int kMaxDigits = 18;
constexpr std::uint64_t kPow10[kMaxDigits + 1] = {1ULL,
                                                  10ULL,
                                                  100ULL,
                                                  1000ULL,
                                                  10000ULL,
                                                  100000ULL,
                                                  1000000ULL,
                                                  10000000ULL,
                                                  100000000ULL,
                                                  1000000000ULL,
                                                  10000000000ULL,
                                                  100000000000ULL,
                                                  1000000000000ULL,
                                                  10000000000000ULL,
                                                  100000000000000ULL,
                                                  1000000000000000ULL,
                                                  10000000000000000ULL,
                                                  100000000000000000ULL,
                                                  1000000000000000000ULL};
// Counts up to 2^53 are exact doubles, so count / 10^digits is one
// correctly rounded division: the double nearest the decimal value.
constexpr std::uint64_t kExactCounts = 1ULL << 53;

// The exact value of the finite, non-negative `magnitude` rounded to
// `digits` fraction digits, halves away from zero, as a whole number of
// 10^-digits units. A double is m * 2^e with an integer m below 2^53, so
// m * 10^digits is exact in 64 (or 128) bits and the rounding is one
// addition and one shift. False when the count would not stay an
// exact double (or digits is out of range): the caller then takes the
// long road.
bool toUnits(double magnitude, int digits, std::uint64_t& units) {
    if (digits < 0 || digits > kMaxDigits) return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = int((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((1ULL << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= 1ULL << 52;
        exponent = biased - 1075;
    }
    if (exponent >= 0) {
        // A whole number of 2^53 or more: its count is never exact here.
        return false;
    }
    const int shift = -exponent;
    if (digits <= 3) {
        // m * 10^digits stays below 2^63: plain 64-bit arithmetic. Adding
        // half a unit before the shift rounds halves up, away from zero.
        const std::uint64_t scaled = mantissa * kPow10[digits];
        units = shift >= 64 ? 0 : (scaled + (std::uint64_t(1) << (shift - 1))) >> shift;
        return units <= kExactCounts;
    }
    using U128 = unsigned __int128;
    const U128 scaled = U128(mantissa) * kPow10[digits];  // below 2^113
    const U128 rounded = shift >= 120 ? 0 : (scaled + (U128(1) << (shift - 1))) >> shift;
    if (rounded > kExactCounts) return false;
    units = std::uint64_t(rounded);
    return true;
}

double pow10(int digits) {
    static constexpr double kExact[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return kExact[digits];
}

// "1234.50" from a count of 10^-digits units.
std::string unitsText(std::uint64_t units, int digits) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, units);
    std::string whole(buf, end);
    if (digits == 0) return whole;
    if (int(whole.size()) <= digits) whole.insert(0, size_t(digits + 1 - int(whole.size())), '0');
    whole.insert(whole.size() - size_t(digits), 1, '.');
    return whole;
}

}  // namespace decimal_units
}  // namespace

std::string Decimal::toFixedMagnitude(double v, int digits) {
    digits = std::max(0, digits);
    const double magnitude = std::fabs(v);
    if (std::uint64_t units = 0; decimal_units::toUnits(magnitude, digits, units)) {
        return decimal_units::unitsText(units, digits);
    }
    // Far from money's range: the exact value written locale-free with many
    // more digits than kept (to_chars rounds correctly at the last one, and
    // 30 extra digits lie far beyond where a double can hide a tie), then
    // rounded here, halves away from zero.
    std::string text(size_t(digits) + 400, '\0');
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, digits + 30);
    text.resize(size_t(written.ptr - text.data()));
    const auto dot = text.find('.');
    std::string kept = text.substr(0, dot) + text.substr(dot + 1, size_t(digits));
    if (text[dot + 1 + size_t(digits)] >= '5') {
        int i = int(kept.size()) - 1;
        for (; i >= 0 && kept[size_t(i)] == '9'; --i) kept[size_t(i)] = '0';
        if (i < 0) {
            kept.insert(kept.begin(), '1');
        } else {
            ++kept[size_t(i)];
        }
    }
    std::string out = kept.substr(0, kept.size() - size_t(digits));
    if (digits > 0) out += "." + kept.substr(kept.size() - size_t(digits));
    return out;
}

double Decimal::round(double v, int digits) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e21) return v;
    digits = std::max(0, digits);
    double magnitude = 0;
    if (std::uint64_t units = 0; decimal_units::toUnits(std::fabs(v), digits, units)) {
        magnitude = double(std::int64_t(units)) / decimal_units::pow10(digits);
    } else {
        const std::string text = toFixedMagnitude(v, digits);
        std::from_chars(text.data(), text.data() + text.size(), magnitude);
    }
    return std::signbit(v) ? -magnitude : magnitude;
}
