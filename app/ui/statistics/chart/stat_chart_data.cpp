/*
 * Turns statistics rows into plain values a chart can paint. The day and month builders first scan
 * the rows for the largest amount, derive the limits and the stub lift from it, and then walk the
 * calendar, so a day or month without a row still becomes a point. The lists of a ChartModel run
 * in parallel by group, and the inner lists by series, so a group must be appended to all of them
 * in the same step. interpolateChart blends two finished models, and the pie functions turn
 * category and member rows into slices with the same type constants.
 */
#include "ui/statistics/chart/stat_chart_data.h"

#include "account/AccountManager.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/statistics/widget/stat_widgets.h"
#include "utils/date_utils.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace stat_chart {

namespace {

// Seconds of the local midnight that starts the day.
qint64 statDayStart(const QDate& d) { return d.startOfDay().toSecsSinceEpoch(); }
// Reads the seconds in local time, so it undoes statDayStart: every second of a local day gives
// that same date.
QDate statLocalDate(qint64 sec) { return QDateTime::fromSecsSinceEpoch(sec).date(); }

// Bill types whose colours the charts take: spending, income, balance.
int statColorBillType(int type) {
    // kTypeAll would end up as 0 here, but statSeriesTypes splits it into spending and income
    // before a colour is asked for.
    if (type == kTypeIncome) return 1;
    if (type == kTypeBalance) return 5;
    return 0;
}

// The series a type draws, in order: spending then income for all.
QList<int> statSeriesTypes(int type) {
    // The order is relied on by position: the tooltips read index 0 as spending and index 1 as
    // income.
    if (type == kTypeAll) return {kTypeSpend, kTypeIncome};
    return {type};
}

// Appends one colour per series, and seriesCount() is the number of colours. The type must
// therefore be set before the call, and a second call on the same model would double the series.
void statFillColors(ChartModel& m, const QColor& hintColor) {
    for (int t : statSeriesTypes(m.type)) {
        m.colors << getBillColor(statColorBillType(t));
        m.touchedColors << getBillColor(statColorBillType(t), true);
    }
    m.zeroColor = hintColor;
    // Replaces the alpha the hint colour came with instead of scaling it.
    m.zeroColor.setAlphaF(0.3f);
}

QString statAmount(double v) { return date_utils::formatMoney(v); }

// The lines after the title: one per series, or the three of "all".
QString statTooltipRest(int type, const QList<double>& amounts, bool withBalance) {
    const S& s = S::of();
    if (type == kTypeAll) {
        // value() gives 0 for an index the list lacks, so a short list reads as no money.
        const double spend = amounts.value(0), income = amounts.value(1);
        QString text = QStringLiteral("\n") + s.spend() + QLatin1Char(' ') + statAmount(spend) +
                       QStringLiteral("\n") + s.income() + QLatin1Char(' ') + statAmount(income);
        // The balance is no series of its own under "all" but is worked out from the other two:
        // income 100 and spending 30 give 70.
        if (withBalance) text += QStringLiteral("\n") + s.balance() + QLatin1Char(' ') +
                                 statAmount(Decimal::sub(income, spend));
        return text;
    }
    const QString word = type == kTypeIncome ? s.income() : type == kTypeBalance ? s.balance() : s.spend();
    return QStringLiteral("\n") + word + QLatin1Char(' ') + statAmount(amounts.value(0));
}

// The daily bars write their words literally, whatever the language.
QString statDailyBarTooltipRest(int type, const QList<double>& amounts) {
    if (type == kTypeAll)
        return QStringLiteral("\n支出 ") + statAmount(amounts.value(0)) + QStringLiteral("\n收入 ") +
               statAmount(amounts.value(1));
    // There is no wording for a balance because buildDailyChartModel has already turned that type
    // into spending.
    return (type == kTypeIncome ? QStringLiteral("\n收入 ") : QStringLiteral("\n支出 ")) +
           statAmount(amounts.value(0));
}

}  // namespace

// kTypeAll has no single value and would give spending, so callers first split it with
// statSeriesTypes and ask for each series.
double statValue(const BaseStat& row, int type) {
    if (type == kTypeBalance) return row.getJieYu();
    return row.getValue(type == kTypeIncome ? 1 : 0);
}

int defaultChartMode(const std::optional<User>& user) {
    if (!user || !user->time) return kModeBar;
    // The moment is built in local time, so its epoch value depends on the time zone of the
    // device.
    const qint64 switchDay = QDateTime(QDate(2022, 12, 12), QTime(0, 0)).toSecsSinceEpoch();
    return *user->time > switchDay ? kModeBar : kModeLine;
}

int readChartMode() {
    // The fallback is worked out again for the current user on each read.
    return int(KV::getSysInt(kChartModeKey, defaultChartMode(AccountManager::user())).value_or(kModeBar));
}

void saveChartMode(int mode) { KV::saveSysInt(kChartModeKey, mode); }

int flippedChartMode(int mode) { return mode == kModeLine ? kModeBar : kModeLine; }

// Must stay the inverse of typeOfSwitchIndex. The daily card has no balance segment, so a balance
// type shows as index 0 there, in line with the daily chart drawing spending for it.
int switchIndexOfType(int type, bool monthly) {
    if (type == kTypeIncome) return 1;
    if (type == kTypeBalance) return monthly ? 2 : 0;
    if (type == kTypeAll) return monthly ? 3 : 2;
    return 0;
}

int typeOfSwitchIndex(int index, bool monthly) {
    const QList<int> types = monthly ? QList<int>{kTypeSpend, kTypeIncome, kTypeBalance, kTypeAll}
                                     : QList<int>{kTypeSpend, kTypeIncome, kTypeAll};
    // An index outside the list, negative ones included, falls back to spending.
    return types.value(index, kTypeSpend);
}

// A maximum of 1000 gives a lift of 25, one of 39.99 gives none.
int stubLiftOf(double maxValue) { return maxValue >= 40 ? int(std::floor(maxValue / 40)) : 0; }

double dailyBarWidth(const DateFilter& date, bool oneSeries, bool landscape) {
    int days = 0;
    // Both ends count: the 1st to the 31st is 30 days apart and gives 31. Without a range days
    // stays 0 and the widest rods are used.
    if (date.hasRange()) days = int(date.start->date().daysTo(date.end->date())) + 1;
    // The limits are tested from the longest down and are strict, so exactly 150 days still
    // belongs to the next step. Two series get narrower rods because they share the room of one
    // day.
    if (days > 150) return oneSeries ? 2 : 1;
    if (days > 50) return landscape ? (oneSeries ? 4 : 2) : (oneSeries ? 2 : 1);
    if (days > 31) return landscape ? 6 : (oneSeries ? 3 : 2);
    return landscape ? 8 : (oneSeries ? 5 : 4);
}

QString dayLabel(qint64 x, const DateFilter& date) {
    const QString day = date_utils::twoDigits(statLocalDate(x).day());
    if (date.isMonthMode()) return day;
    if (date.hasRange()) {
        // x is the start of a day, so the end of the range is first brought back to the start of
        // its own day; otherwise the last day would not match.
        if (x == date.getStartDayInSec() || x == date_utils::getStartOfDay(date.getEndDayInSec())) return day;
    }
    // The builder appends the empty label as well, which keeps the labels in step with the groups.
    return {};
}

double ChartModel::shownY(int group, int series, bool touched) const {
    const double y = ys.value(group).value(series);
    // With a lift of 25 and a top of 1025, a touched bar at 525 rises to 550, while one at 1010
    // stays because 1035 would pass the top. Points of a line chart never rise.
    if (touched && bars && y + stubLift < top) return y + stubLift;
    return y;
}

ChartModel interpolateChart(const ChartModel& from, const ChartModel& to, double t) {
    // Starting from a copy of the target means that the interval and the stub lift jump to their
    // new values at once.
    ChartModel out = to;
    t = std::clamp(t, 0.0, 1.0);
    // Only the counts and the drawing are compared, not the dates: going from one month of 31 days
    // to another moves rod by rod, while going to one of 30 days starts from zero.
    const bool sameShape = !from.empty && from.bars == to.bars && from.groupCount() == to.groupCount() &&
                           from.seriesCount() == to.seriesCount();
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    for (int g = 0; g < out.groupCount(); ++g)
        for (int s = 0; s < out.ys[g].size(); ++s)
            out.ys[g][s] = lerp(sameShape ? from.ys.value(g).value(s) : 0.0, to.ys[g][s]);
    out.top = lerp(sameShape ? from.top : 0.0, to.top);
    out.bottom = lerp(sameShape ? from.bottom : 0.0, to.bottom);
    return out;
}

QColor ChartModel::rodColor(int group, int series, bool touched) const {
    // Tested first, so a touched bar without money takes its touched colour and not the faint one.
    if (touched) return touchedColors.value(series);
    // Looks at the amount and not at the drawn y, since the lift can give an empty day a height
    // above 0.
    if (bars && amounts.value(group).value(series) == 0) return zeroColor;
    return colors.value(series);
}

ChartModel buildDailyChartModel(const DateFilter& date, const std::optional<BookConfig>& config,
                                const std::optional<QList<DayStat>>& rows, int type, bool bars, bool landscape,
                                const QColor& hintColor) {
    ChartModel m;
    m.monthly = false;
    m.bars = bars;
    // The days have no balance drawing. From here on m.type must be used instead of type, or the
    // series and the colours would disagree.
    m.type = type == kTypeBalance ? kTypeSpend : type;
    m.lineWidth = 1;
    m.labelStep = 2;
    statFillColors(m, hintColor);
    const QList<DayStat> list = rows.value_or(QList<DayStat>());
    // Only lines become a placeholder without rows; bars go on and give each day of the filter a
    // zero group.
    if (!bars && list.isEmpty()) {
        m.empty = true;
        return m;
    }
    const QList<int> series = statSeriesTypes(m.type);

    QHash<QDate, int> byDate;
    double maxValue = 0;
    QDate first, last;
    for (int i = 0; i < list.size(); ++i) {
        const DayStat& row = list[i];
        if (!row.datetime) continue;
        const QDate d = statLocalDate(*row.datetime);
        // When two rows share a date, the first one is drawn.
        if (!byDate.contains(d)) byDate.insert(d, i);
        if (!first.isValid() || d < first) first = d;
        if (!last.isValid() || d > last) last = d;
        // Starts from 0, so negative amounts never pull the top below the axis.
        for (int t : series) maxValue = std::max(maxValue, statValue(row, t));
    }

    // Calendar dates, so a day of 23 or 25 hours still gives one point. A
    // range without ends (all time) walks the days that have rows instead
    // of every day since the epoch.
    QDate from, to;
    if (date.isMonthMode() || date.isYearMode() || date.hasRange()) {
        // The ends come from the filter and not from the rows, so days before the first bill and
        // after the last one are drawn too.
        const auto range = BookConfig::getTimeRangeByDateFilter(date, config);
        from = statLocalDate(range[0]);
        to = statLocalDate(range[1]);
    } else {
        from = first;
        to = last;
    }

    // Can only be worked out once all rows were seen, and is needed before the walk because each
    // bar's y includes it.
    const int lift = bars ? stubLiftOf(maxValue) : 0;
    m.stubLift = lift;
    // With no dated rows and no period both dates are invalid, and the model keeps no groups.
    for (QDate d = from; d.isValid() && to.isValid() && d <= to; d = d.addDays(1)) {
        const qint64 x = statDayStart(d);
        const int at = byDate.value(d, -1);
        QList<double> amounts, ys;
        for (int t : series) {
            const double v = at >= 0 ? statValue(list[at], t) : 0;
            amounts << v;
            // The amount stays untouched for tooltip and colour while the bar is lifted: 500 with
            // a lift of 25 is drawn at 525.
            ys << (bars ? Decimal::add(v, lift) : v);
        }
        m.xs << x;
        m.amounts << amounts;
        m.ys << ys;
        m.bottomLabels << dayLabel(x, date);
        const QString title = date_utils::time2Date(x, QStringLiteral("-"));
        m.tooltips << title + (bars ? statDailyBarTooltipRest(m.type, amounts) : statTooltipRest(m.type, amounts, true));
    }
    // The top rises by the same lift, so the tallest bar just reaches it. A maximum of 1000 gives
    // 1025 and grid steps of 205.
    m.top = Decimal::add(maxValue, lift);
    m.interval = Decimal::div(m.top, 5);
    m.barWidth = dailyBarWidth(date, series.size() == 1, landscape);
    return m;
}

ChartModel buildMonthChartModel(const DateFilter& date, const std::optional<QList<MonthStat>>& rows, int type,
                                bool bars, const QColor& hintColor) {
    ChartModel m;
    m.monthly = true;
    m.bars = bars;
    m.type = type;
    m.lineWidth = 0.5;
    m.barWidth = 6;
    m.labelStep = 1;
    statFillColors(m, hintColor);
    // Unlike the daily chart, bars also become a placeholder when there are no rows.
    if (!rows || rows->isEmpty()) {
        m.empty = true;
        return m;
    }
    const QList<int> series = statSeriesTypes(type);
    QMap<qint64, int> byMonth;
    double maxValue = 0, minValue = 0;
    for (int i = 0; i < rows->size(); ++i) {
        const MonthStat& row = rows->at(i);
        if (!row.monthint) continue;
        // The walk below looks months up as 1 to 12, so monthint has to be a plain month number.
        // The first row of a month wins.
        if (!byMonth.contains(*row.monthint)) byMonth.insert(*row.monthint, i);
        for (int t : series) {
            maxValue = std::max(maxValue, statValue(row, t));
            // Only a balance can extend the chart below zero; for other types the bottom stays 0.
            if (t == kTypeBalance) minValue = std::min(minValue, statValue(row, t));
        }
    }
    // A balance gets no lift, so its rods keep their y when touched.
    const int lift = bars && type != kTypeBalance ? stubLiftOf(maxValue) : 0;
    m.stubLift = lift;
    m.top = bars ? Decimal::add(maxValue, lift) : maxValue;
    m.bottom = minValue;
    // Five steps for bars, four for lines: a balance between -200 and 800 gives steps of 200 or
    // 250.
    m.interval = bars ? Decimal::div(Decimal::sub(m.top, minValue), 5) : Decimal::div(Decimal::sub(maxValue, minValue), 4);
    const S& s = S::of();
    for (int month = 1; month <= 12; ++month) {
        const int at = byMonth.value(month, -1);
        QList<double> amounts;
        for (int t : series) amounts << (at >= 0 ? statValue(rows->at(at), t) : 0);
        m.xs << month;
        m.amounts << amounts;
        m.ys << amounts;
        m.bottomLabels << QString::number(month) + QStringLiteral("月");
        // The year is taken from the filter, not from the rows.
        m.tooltips << QString::number(date.year) + s.date_year_suffix() + date_utils::twoDigits(month) +
                          s.date_month_suffix() + statTooltipRest(type, amounts, true);
    }
    return m;
}

// Being the only slice, it fills the whole ring whatever its value.
QList<PieSlice> emptyPieSlices() { return {PieSlice{QStringLiteral("0"), 12, QColor::fromRgba(kEmptyPieColor), {}}}; }

QString percentText(double value, std::optional<double> total) {
    if (!total || *total == 0) return {};
    const double pct = value * 100 / *total;
    // The sign is written by hand in front of the magnitude: -25 of 200 becomes -12.50%.
    return (pct < 0 ? QStringLiteral("-") : QString()) + QString::fromStdString(Decimal::toFixedMagnitude(pct, 2)) +
           QStringLiteral("%");
}

QList<PieSlice> categoryPieSlices(const QList<CategoryStat>& rows, std::optional<double> total, int type,
                                  bool showValueLabel) {
    QList<PieSlice> out;
    if (rows.isEmpty()) return emptyPieSlices();
    const int kind = type == kTypeIncome ? 1 : 0;
    for (int i = 0; i < rows.size(); ++i) {
        const CategoryStat& row = rows[i];
        const QString name = row.category ? row.category->name.value_or(QString()) : QString();
        const double value = row.getValue();
        PieSlice slice;
        // Rows without a category still get a slice of their own.
        slice.key = row.category && row.category->id ? QString::number(*row.category->id)
                                                     : QStringLiteral("row-") + QString::number(i);
        slice.value = value;
        // The colour follows the row's position, so another order of rows colours the categories
        // differently.
        slice.color = stat_widgets::categoryColor(kind, i);
        if (showValueLabel) {
            date_utils::MoneyTextOptions o;
            o.keepInt = true;
            slice.label = name + QLatin1Char(' ') + date_utils::formatMoney(value, o);
        } else {
            slice.label = name + QLatin1Char(' ') + percentText(value, total);
        }
        out << slice;
    }
    return out;
}

QList<PieSlice> memberPieSlices(const QList<MemberStat>& rows, std::optional<double> total, int type) {
    QList<PieSlice> out;
    const int kind = type == kTypeIncome ? 1 : 0;
    for (const MemberStat& row : rows) {
        const double value = row.getValue(kind);
        // Written as a negation so that a NaN is dropped as well.
        if (!(value > 0)) continue;
        PieSlice slice;
        slice.key = row.userid;
        slice.value = value;
        // Read before the append, so it is the position this slice will take: if the first member
        // has 0, the second gets colour 0.
        slice.color = stat_widgets::categoryColor(kind, int(out.size()));
        slice.label = row.name + QLatin1Char(' ') + percentText(value, total);
        out << slice;
    }
    // With nobody above 0 the list is empty; there is no grey ring as for categories.
    return out;
}

double pieRingWidth(bool mobile) { return mobile ? 30 : 20; }

}  // namespace stat_chart
