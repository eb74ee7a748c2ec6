#pragma once

#include "core/json.h"

#include <QString>
#include <array>
#include <optional>

class DateFilter;

// The settings of one book, kept inside the book as JSON. The only setting is
// where the book's month starts: "m15" runs each month from the 15th to the
// 14th of the next month; no range means calendar months.
class BookConfig {
public:
    // Starts from calendar months and then takes the text as setRangeValue
    // does, so an unusable text leaves calendar months.
    explicit BookConfig(const std::optional<QString>& range = std::nullopt);

    // The stored text: none, "m<day>" or "y".
    std::optional<QString> rangeValue;
    // 1 for calendar months, N >= 2 for a month starting on day N, -1 for
    // "y" and for texts that are no month form.
    int startDay = 1;

    // No config for null or an empty map.
    static std::optional<BookConfig> fromJson(const Json& map);
    // {"range": ...} when a range is set; none otherwise.
    std::optional<Json> toJson() const;

    void setRangeValue(const std::optional<QString>& text);
    bool isCustomMonth() const;

    // The text the book form saves for a start day: "m<day>" above 1, none for
    // calendar months.
    static std::optional<QString> buildRangeValue(int day);

    // First and last second of the book month (year, month). Months and days
    // out of range roll over as on a calendar (m31 in February starts early
    // in March).
    static std::array<qint64, 2> getTimeRangeInSec(int year, int month, const std::optional<BookConfig>& config);
    // A month filter in the book's month rule; every other filter its own range.
    static std::array<qint64, 2> getTimeRangeByDateFilter(const DateFilter& filter,
                                                          const std::optional<BookConfig>& config);
    // "12-15 ~ 01-14" for a custom month (years shown for another year unless
    // simply); none for calendar months.
    static std::optional<QString> getRangDisplay(const std::optional<BookConfig>& config, int year, int month,
                                                 bool simply = false);
};
