#include "bean/whole_number.h"

#include <cmath>

std::optional<qint64> wholePartInRange(double value) {
    // 2^63 is exact as a double, so the bounds are compared without rounding.
    constexpr double kBound = 9223372036854775808.0;
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    if (whole < -kBound || whole >= kBound) return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<qint64> wholeNumberOf(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return wholePartInRange(value.get<double>());
    return std::nullopt;
}
