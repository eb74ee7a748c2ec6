/*
 * Turns a repeat rule into display text and into the date of its next run. getNextRepeatTime takes
 * today from the clock and parses the start; nextRepeatDate then picks the calculation by rule
 * type. The helpers below it get today as an argument and never read the clock, so a result
 * depends on the arguments alone. Rule values are strings, turned into numbers where needed.
 */
#include "ui/cycle/repeattask/repeat_task_utils.h"

#include "bean/json_helpers.h"
#include "core/Clock.h"
#include "generated/l10n.h"

#include <algorithm>
#include <array>

namespace repeat_task_utils {

namespace detail {

// Passes 0 as the fallback; repeatMonthDay turns 0 down as a day.
int valueAsInt(const QString& value) {
    return int(parseAsInt(Json(value.toStdString()), 0));
}

namespace {

// The same in every language.
const std::array<const char*, 7> kRepeatWeekNames = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};

// A month day chosen in the rule, on the given month: 32 is the month's last
// day; a day the month lacks gives nothing, since the task skips that month.
std::optional<QDate> repeatMonthDay(int year, int month, int value) {
    // In February 2023, 32 gives the 28th and 30 gives nothing.
    const QDate first(year, month, 1);
    const int day = value == 32 ? first.daysInMonth() : value;
    if (day < 1 || day > first.daysInMonth()) return std::nullopt;
    return QDate(year, month, day);
}

// Months looked at before a month rule is given up (a rule of 30 finds
// its day within two months, 31 within three).
constexpr int kRepeatMonthSearch = 48;

}  // namespace

// Values are tried in list order and the first fit wins, so they need to be ascending. With today
// 15 May and values 10 and 20 the result is 20 May; with 5 and 10 it is 5 June.
std::optional<QDate> nextForMonth(const QDate& base, const QStringList& values, const QDate& today) {
    if (values.isEmpty()) return std::nullopt;
    for (const auto& v : values) {
        const auto candidate = repeatMonthDay(base.year(), base.month(), valueAsInt(v));
        if (!candidate) continue;
        // The base day itself counts only when it is a start date still ahead. If the base is
        // today, the search goes on to a later day.
        if (*candidate > base || (*candidate == base && base != today)) return candidate;
    }
    // The first chosen day in the following months that has it.
    QDate month = QDate(base.year(), base.month(), 1);
    for (int i = 0; i < kRepeatMonthSearch; ++i) {
        month = month.addMonths(1);
        for (const auto& v : values) {
            if (auto candidate = repeatMonthDay(month.year(), month.month(), valueAsInt(v))) return candidate;
        }
    }
    // Reached when no value is a possible day, such as 0 or 40.
    return std::nullopt;
}

// Each value is "month-day", and the earliest candidate wins whatever the list order. On 15 May
// 2024, 3-1 gives 1 March 2025 and 12-25 gives 25 December 2024, which is returned.
std::optional<QDate> nextForYear(const QStringList& values, const QDate& today) {
    std::optional<QDate> best;
    for (const auto& v : values) {
        const auto parts = v.split(QLatin1Char('-'));
        const int m = valueAsInt(parts.value(0));
        const int d = valueAsInt(parts.value(1));
        // A date equal to today counts as passed and moves to next year.
        const bool passed = (m == today.month() && today.day() >= d) || m < today.month();
        // Rolls over like the calendar: 2-31 is early March.
        const QDate candidate = QDate(today.year() + (passed ? 1 : 0), 1, 1).addMonths(m - 1).addDays(d - 1);
        if (!best || candidate < *best) best = candidate;
    }
    return best;
}

// The step is at least 1, which also keeps the division below from dividing by zero. Start 1 June,
// step 4, today 10 June: k is 9, 9 / 4 + 1 is 3, so the result is 13 June. On 9 June, itself a run
// day, it is 13 June too.
QDate nextForStep(const QStringList& values, const QDate& start, const QDate& today) {
    const int step = std::max(1, values.isEmpty() ? 0 : valueAsInt(values.first()));
    if (start < today) {
        const qint64 k = start.daysTo(today);
        return start.addDays(step * (k / step + 1));
    }
    return start.addDays(step);
}

std::optional<QDate> nextRepeatDate(const RepeatConfig& config, const QDate& start, const QDate& today) {
    // Handled before the start check because a yearly rule doesn't use the start date.
    if (config.type == QLatin1String("year")) return nextForYear(config.value, today);
    if (!start.isValid()) return std::nullopt;
    // The later of start and today, so a task that starts in the future is counted from its start.
    const QDate base = today < start ? start : today;
    if (config.type == QLatin1String("day")) return base.addDays(1);
    if (config.type == QLatin1String("week")) {
        if (config.value.isEmpty()) return std::nullopt;
        // Monday is 1 and Sunday 7. From a Wednesday (3), values 1 and 5 give Friday, two days on;
        // values 1 and 2 give 1 - 3 + 7 = 5 days, the next Monday. This too relies on ascending
        // values.
        const int w = base.dayOfWeek();
        for (const auto& v : config.value) {
            const int day = valueAsInt(v);
            if (day > w) return base.addDays(day - w);
        }
        return base.addDays(valueAsInt(config.value.first()) - w + 7);
    }
    if (config.type == QLatin1String("month")) return nextForMonth(base, config.value, today);
    if (config.type == QLatin1String("bystep")) return nextForStep(config.value, start, today);
    return std::nullopt;
}

}  // namespace detail

QString getRepeatDescription(const RepeatConfig& config) {
    const auto& s = S::of();
    const QString& type = config.type;
    if (type == QLatin1String("bystep")) {
        return s.repeattask_repeat_bystep_prefix() + QLatin1Char(' ') + config.value.value(0) + QLatin1Char(' ') +
               s.repeattask_repeat_bystep_suffix();
    }
    QString head;
    if (type == QLatin1String("day")) head = s.repeattask_repeat_day();
    else if (type == QLatin1String("week")) head = s.repeattask_repeat_week();
    else if (type == QLatin1String("month")) head = s.repeattask_repeat_month();
    else if (type == QLatin1String("year")) head = s.repeattask_repeat_year();
    // An unknown type leaves the head empty, so only its values in brackets are shown, if it has
    // any.
    if (config.value.isEmpty()) return head;

    QStringList shown;
    for (const auto& v : config.value) {
        if (type == QLatin1String("month")) {
            const int d = detail::valueAsInt(v);
            shown << (d == 32 ? s.last_date_of_month() : QString::number(d));
        } else if (type == QLatin1String("week")) {
            const int n = detail::valueAsInt(v);
            // A number outside 1 to 7 has no name in the array, so its raw text is shown.
            shown << (n >= 1 && n <= 7 ? QString::fromUtf8(detail::kRepeatWeekNames[size_t(n - 1)]) : v);
        } else {
            shown << v;
        }
    }
    return head + QLatin1Char('(') + shown.join(QLatin1Char(',')) + QLatin1Char(')');
}

// A positive count takes precedence over a date.
QString getRepeatEnd(const std::optional<RepeatEnd>& end) {
    const auto& s = S::of();
    if (!end) return s.repeattask_end_never();
    if (end->count > 0) {
        return s.repeattask_end_by_count_prefix() + QLatin1Char(' ') + QString::number(end->count) +
               QLatin1Char(' ') + s.repeattask_end_by_count_suffix();
    }
    if (end->byDate()) {
        return s.repeattask_end_by_date_prefix() + QLatin1Char(' ') + *end->date + QLatin1Char(' ') +
               s.repeattask_end_by_date_suffix();
    }
    return s.not_support();
}

// A start not written as yyyy-MM-dd becomes an invalid date, which only a yearly rule accepts. The
// result is the start of the found day.
std::optional<QDateTime> getNextRepeatTime(const RepeatConfig& config, const QString& start) {
    const QDate today = Clock::now().date();
    const QDate startDate = QDate::fromString(start, QStringLiteral("yyyy-MM-dd"));
    const auto next = detail::nextRepeatDate(config, startDate, today);
    if (!next) return std::nullopt;
    return next->startOfDay();
}

}  // namespace repeat_task_utils
