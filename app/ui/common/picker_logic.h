#pragma once

#include "bean/filter/DateFilter.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

// The arithmetic behind the day, month and year choosers, kept apart from
// their widgets.
namespace picker_logic {

// Height of the month sheet: 52 px per row for 6 rows, plus one for the
// range entry and one for the whole-year cell.
int monthSheetHeight(bool withRangeEntry, bool withFullYear);
// Years of the month sheet's list, newest first.
std::vector<int> monthSheetYears(int minYear, int maxYear);

// One cell of the year grid.
struct YearCell {
    int year = 0;
    bool isSelected = false;
    bool isCurrent = false;
    bool isDisabled = false;  // only fills the grid up to 18 cells
};
std::vector<YearCell> yearCells(int firstYear, int lastYear, int selectedYear, int currentYear);
// Scroll offset that brings the selected year into view when the grid opens.
int yearScrollOffset(int firstYear, int selectedYear, int cellCount);

// The chips of the month strip: for each of the 12 years from now back, the
// year, then its months newest first (up to now in the current year).
std::vector<DateFilter> monthSliderChips(const QDate& today);
// A chip's label: "2026年", " 3月 ", a range "yyyy-MM-dd~yyyy-MM-dd", or "all".
QString chipLabel(const DateFilter& filter);
bool sameChip(const DateFilter& a, const DateFilter& b);

// The parts of the wheel choosers.
enum class WheelPart { Year, Month, Day, Hour, Minute };
// The value with one part changed, seconds 0. A day the new month lacks is
// clamped to the month's last day.
QDateTime withPart(const QDateTime& value, WheelPart part, int v);
// The range of a wheel for the value.
std::pair<int, int> wheelRange(const QDateTime& value, WheelPart part, int currentYear);

// The date picker's defaults and start value.
struct DatePickerStart {
    QDateTime minDate, maxDate, currentValue;
};
DatePickerStart datePickerStart(const std::optional<QDateTime>& initialDate, const std::optional<QDateTime>& minDate,
                                const std::optional<QDateTime>& maxDate, const QDateTime& now);
// The day chosen with the time of day of the current value (seconds 0),
// raised to minDate.
QDateTime chooseDay(const QDate& day, const QDateTime& currentValue, const QDateTime& minDate);

// The month/year switch of the statistics title: the filter after picking
// segment 0 (months) or 1 (years).
DateFilter switchSegment(const DateFilter& filter, int segment, const QDate& today);
int selectedSegment(const DateFilter& filter);

}  // namespace picker_logic
