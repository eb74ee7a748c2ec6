/*
 * Holds the date panel's rules without any widgets. Chips replace the whole filter with a ready
 * period, while pickStart and pickEnd turn the working filter into a custom range one end at a
 * time. The two-year range is also kept apart from custom ranges in every check here, so it is
 * neither shown nor confirmed as one.
 */
#include "ui/search/period_chips.h"

#include "core/Clock.h"
#include "generated/l10n.h"
#include "utils/date_utils.h"

namespace period_chips {

namespace {
int thisYear() { return Clock::now().date().year(); }

DateFilter lastTwoYears() {
    DateFilter f;
    f.convertLast2Year();
    return f;
}

// A range filter with the given ends; year and month unset so the range
// decides the mode.
void setRange(DateFilter& f, std::optional<QDateTime> start, std::optional<QDateTime> end) {
    // The ends arrive as copies, so a caller can pass in this same filter's start or end while it
    // is being rewritten.
    f.year = -1;
    f.month = -1;
    f.start = std::move(start);
    f.end = std::move(end);
}
}  // namespace

std::vector<PeriodChip> chips() {
    const S s = S::of();
    // Fixed when the list is built. In 2024 the range chip reads "2023-2024" and the year chips
    // make 2024 and 2023, until chips() is called again.
    const int y = thisYear();
    return {
        {s.date_filter_this_month(), [](const DateFilter& f) { return f.isThisMonth(); },
         [] { return DateFilter::newMonthFilter(); }},
        {s.date_filter_last_month(), [](const DateFilter& f) { return f.isLastMonth(); },
         [] { return DateFilter::newLastMonthFilter(); }},
        {s.date_filter_this_year(), [](const DateFilter& f) { return f.isThisYear(); },
         [y] { return DateFilter::newYearFilter(y); }},
        {s.date_filter_last_year(), [](const DateFilter& f) { return f.isLastYear(); },
         [y] { return DateFilter::newYearFilter(y - 1); }},
        {QStringLiteral("%1-%2").arg(y - 1).arg(y), [](const DateFilter& f) { return f.isLast2Year(); },
         [] { return lastTwoYears(); }},
        {s.all(), [](const DateFilter& f) { return f.isAll(); }, [] { return DateFilter(); }},
    };
}

// One end is enough here, while canConfirm wants both: with only a start picked, the range counts
// as custom but cannot be confirmed yet.
bool isCustom(const std::optional<DateFilter>& filter) {
    return filter && (filter->start || filter->end) && !filter->isLast2Year();
}

bool canConfirm(const std::optional<DateFilter>& filter) {
    return filter && filter->start && filter->end && !filter->isLast2Year();
}

std::optional<QString> refusal(const DateFilter& filter) {
    // Compares days without the time, so a start at 18:00 and an end at 09:00 on the same day
    // pass. A missing end is not refused here; canConfirm covers that.
    if (filter.start && filter.end && filter.start->date() > filter.end->date())
        return QStringLiteral("开始日期不能晚于截止日期");
    return std::nullopt;
}

void pickStart(std::optional<DateFilter>& working, const QDateTime& day) {
    if (!working) working = DateFilter::newMonthFilter();
    // Tested before setRange overwrites the filter. Picking 2024-03-05 on the two-year range
    // leaves that start and no end, so the user must choose an end before confirming.
    if (working->isLast2Year())
        setRange(*working, day, std::nullopt);
    else
        setRange(*working, day, working->end);
}

void pickEnd(std::optional<DateFilter>& working, const QDateTime& day) {
    if (!working) working = DateFilter::newMonthFilter();
    if (working->isLast2Year())
        setRange(*working, std::nullopt, day);
    else
        setRange(*working, working->start, day);
}

QString startText(const std::optional<DateFilter>& filter) {
    // The two-year range is not custom, so it shows the placeholder even if it has a start.
    if (isCustom(filter) && filter->start) return date_utils::format2Date(*filter->start);
    return S::of().common_start_date();
}

QString endText(const std::optional<DateFilter>& filter) {
    if (isCustom(filter) && filter->end) return date_utils::format2Date(*filter->end);
    return S::of().common_end_date();
}

}  // namespace period_chips
