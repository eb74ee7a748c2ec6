#pragma once

#include "bean/filter/DateFilter.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// What the date panel decides, apart from its widgets: which period chip is
// selected, what a chip makes, and how a picked custom day changes the
// working filter.
namespace period_chips {

struct PeriodChip {
    QString text;
    std::function<bool(const DateFilter&)> isSelected;
    std::function<DateFilter()> make;
};

// This month, last month, this year, last year, the last two years, all.
std::vector<PeriodChip> chips();

// A custom range: a start or an end, and not the two-year range.
bool isCustom(const std::optional<DateFilter>& filter);
// Both ends set and not the two-year range.
bool canConfirm(const std::optional<DateFilter>& filter);
// The message that refuses the range, or nothing when it may be confirmed.
std::optional<QString> refusal(const DateFilter& filter);

// A picked first or last day of the custom range, written into the working
// filter (made as this month's filter when there is none). On the two-year
// range the other end is dropped.
void pickStart(std::optional<DateFilter>& working, const QDateTime& day);
void pickEnd(std::optional<DateFilter>& working, const QDateTime& day);

// "2024-03-05" of a custom end, or the placeholder.
QString startText(const std::optional<DateFilter>& filter);
QString endText(const std::optional<DateFilter>& filter);

}  // namespace period_chips
