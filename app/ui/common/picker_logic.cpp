/*
 * Computes the contents, sizes and values the date choosers work with, from arguments alone:
 * today's date and the current year are passed in, not read from the clock here. Nothing is stored
 * between calls, so the functions may be called in any order.
 */
#include "ui/common/picker_logic.h"

#include "generated/l10n.h"
#include "utils/date_utils.h"

namespace picker_logic {

// From 312 px with neither extra row to 416 px with both.
int monthSheetHeight(bool withRangeEntry, bool withFullYear) {
    return 52 * (6 + (withRangeEntry ? 1 : 0) + (withFullYear ? 1 : 0));
}

std::vector<int> monthSheetYears(int minYear, int maxYear) {
    std::vector<int> years;
    for (int y = maxYear; y >= minYear; --y) years.push_back(y);
    return years;
}

std::vector<YearCell> yearCells(int firstYear, int lastYear, int selectedYear, int currentYear) {
    // At least 18 cells: 2020 to 2026 has 7 years, so the grid runs on to 2037 and the cells from
    // 2027 are disabled.
    const int count = std::max(lastYear - firstYear + 1, 18);
    std::vector<YearCell> cells;
    for (int i = 0; i < count; ++i) {
        const int y = firstYear + i;
        cells.push_back({y, y == selectedYear, y == currentYear, y < firstYear || y > lastYear});
    }
    return cells;
}

int yearScrollOffset(int firstYear, int selectedYear, int cellCount) {
    if (cellCount < 18) return 0;
    // Three cells share a 52 px row, and two rows stay above the selected one: from 2000 to 2026,
    // 26 / 3 is row 8, less 2 gives 6 * 52 = 312. The first rows would go negative and stop at 0.
    return std::max(0, ((selectedYear - firstYear) / 3 - 2) * 52);
}

std::vector<DateFilter> monthSliderChips(const QDate& today) {
    std::vector<DateFilter> chips;
    for (int y = today.year(); y > today.year() - 12; --y) {
        chips.push_back(DateFilter::newYearFilter(y));
        // In March 2026 the strip starts with the year 2026 and months 3, 2, 1, then 2025 with 12
        // to 1, and ends in 2015.
        const int m0 = y == today.year() ? today.month() : 12;
        for (int m = m0; m >= 1; --m) {
            DateFilter f;
            f.setMonthFilter(y, m, false);
            chips.push_back(f);
        }
    }
    return chips;
}

QString chipLabel(const DateFilter& filter) {
    if (filter.isYearMode()) return QString::number(filter.year) + S::of().date_year_suffix();
    if (filter.isMonthMode())
        return QStringLiteral(" ") + QString::number(filter.month) + S::of().date_month_suffix() + QStringLiteral(" ");
    if (filter.hasRange())
        return filter.start->toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("~") +
               filter.end->toString(QStringLiteral("yyyy-MM-dd"));
    return S::of().all();
}

bool sameChip(const DateFilter& a, const DateFilter& b) { return a.year == b.year && a.month == b.month; }

QDateTime withPart(const QDateTime& value, WheelPart part, int v) {
    int y = value.date().year(), m = value.date().month(), d = value.date().day();
    int h = value.time().hour(), mi = value.time().minute();
    switch (part) {
        case WheelPart::Year:
            y = v;
            break;
        case WheelPart::Month:
            m = v;
            break;
        case WheelPart::Day:
            d = v;
            break;
        case WheelPart::Hour:
            h = v;
            break;
        case WheelPart::Minute:
            mi = v;
            break;
    }
    // Clamped after the switch because a new year can shorten the month as well: 29 February 2024
    // moved to 2025 becomes the 28th. Unclamped, the QDate would be invalid.
    d = std::min(d, date_utils::getLastDateOfMonth(y, m));
    return QDateTime(QDate(y, m, d), QTime(h, mi, 0));
}

std::pair<int, int> wheelRange(const QDateTime& value, WheelPart part, int currentYear) {
    switch (part) {
        case WheelPart::Year:
            return {1949, currentYear + 100};
        case WheelPart::Month:
            return {1, 12};
        case WheelPart::Day:
            return {1, date_utils::getLastDateOfMonth(value.date().year(), value.date().month())};
        case WheelPart::Hour:
            return {0, 23};
        case WheelPart::Minute:
            return {0, 59};
    }
    return {0, 0};
}

DatePickerStart datePickerStart(const std::optional<QDateTime>& initialDate, const std::optional<QDateTime>& minDate,
                                const std::optional<QDateTime>& maxDate, const QDateTime& now) {
    DatePickerStart s;
    s.currentValue = initialDate.value_or(now);
    s.minDate = minDate.value_or(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    s.maxDate = maxDate.value_or(QDateTime(QDate(now.date().year() + 1, 12, 31), QTime(0, 0)));
    // A value after maxDate is left as it is.
    if (s.currentValue < s.minDate) s.currentValue = s.minDate;
    return s;
}

QDateTime chooseDay(const QDate& day, const QDateTime& currentValue, const QDateTime& minDate) {
    QDateTime v(day, QTime(currentValue.time().hour(), currentValue.time().minute(), 0));
    // With minDate today at 10:30, choosing today while the current value's time is 09:00 gives
    // 10:30.
    if (v < minDate) v = minDate;
    return v;
}

int selectedSegment(const DateFilter& filter) { return filter.isYearMode() ? 1 : 0; }

DateFilter switchSegment(const DateFilter& filter, int segment, const QDate& today) {
    int year = filter.year;
    int month = today.month();
    // A filter without a year lends the year and month of its end day. One with a year keeps it
    // and takes today's month: the year 2024 switched to months in March gives March 2024.
    if (year < 1) {
        const QDateTime end = date_utils::dateOfSeconds(filter.getEndDayInSec());
        year = end.date().year();
        month = end.date().month();
    }
    if (segment == 1) return DateFilter::newYearFilter(year);
    DateFilter f;
    f.setMonthFilter(year, month, false);
    return f;
}

}  // namespace picker_logic
