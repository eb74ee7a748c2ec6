/*
 * Fills the plain settings that line and bar charts are drawn from: touch handlers, marks of
 * touched points, the look of each series and the labels of the left axis. The builders hold no
 * state, but LeftChartTitles counts from call to call, so the values of one axis must be asked in
 * rising order on one object.
 */
#include "ui/statistics/chart_helper.h"

#include "utils/money/money_format.h"

#include <algorithm>

namespace {

// Points at 0 carry no dot: empty days would otherwise line the axis.
bool disableZeroDots(const QPointF& spot) { return spot.y() != 0; }

// Scales the alpha the colour already has: 0.5 with an opacity of 0.2 gives 0.1.
QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

}  // namespace

LeftChartTitles::LeftChartTitles(QColor color, std::optional<double> interval)
    : textColor(color), interval(interval) {}

QString LeftChartTitles::titleAt(double v, double axisMax) {
    // The last value asked had reached the maximum, so this call opens a new pass. With a maximum
    // of 1025 and steps of 205, the counter runs from 0 at 0 to 5 at 1025; both are due a label,
    // though textOf leaves 0 blank.
    if (_remembered && axisMax <= *_remembered) _remembered.reset();
    _counter = _remembered ? _counter + 1 : 0;
    _remembered = v;
    return _counter % 5 == 0 ? textOf(v) : QString();
}

QString LeftChartTitles::textOf(double v) const {
    if (!interval || v == 0) return QString();
    date_utils::ChartValueOptions options;
    options.keepInt = true;
    options.forceInt = true;
    return date_utils::formatChartValue(v, options);
}

BarTouchData buildBarTouchData(BarTooltipBuilder tooltipItem, std::function<void(const BarTouchResponse&)> touchCallback) {
    BarTouchData data;
    data.tooltipItem = std::move(tooltipItem);
    data.touchCallback = std::move(touchCallback);
    return data;
}

LineTouchData buildLineTouchData(LineTooltipBuilder tooltipItems, double lineWidth) {
    LineTouchData data;
    data.tooltipItems = std::move(tooltipItems);
    // The width is captured by value because the handler outlives this call.
    data.touchedIndicators = [lineWidth](const LineBarData& bar, const QList<int>& spotIndexes) {
        return defaultTouchedIndicators(bar, spotIndexes, lineWidth);
    };
    return data;
}

QList<TouchedSpotIndicator> defaultTouchedIndicators(const LineBarData& bar, const QList<int>& spotIndexes,
                                                     double lineWidth) {
    TouchedSpotIndicator mark;
    mark.lineColor = bar.color;
    // Widths of 0.5 and 1 both end at the minimum of 2, and the dot at 4; only lines wider than 1
    // enlarge the marks.
    mark.lineWidth = std::max(2.0, 2 * lineWidth);
    mark.dot = ChartDot{bar.color, std::max(4.0, 4 * lineWidth), 0};
    // One equal mark per touched index, so the result lines up with spotIndexes.
    return QList<TouchedSpotIndicator>(spotIndexes.size(), mark);
}

QList<LineBarData> buildLineBarDataList(const QList<QList<QPointF>>& series, const QList<QColor>& colors,
                                        double lineWidth) {
    QList<LineBarData> out;
    for (int i = 0; i < series.size(); ++i) {
        LineBarData bar;
        bar.spots = series[i];
        bar.barWidth = lineWidth;
        bar.color = colors.value(i);
        bar.belowBarColor = withOpacity(bar.color, 0.2);
        bar.dot = ChartDot{bar.color, lineWidth + 1, 0};
        bar.showDot = disableZeroDots;
        out.append(std::move(bar));
    }
    return out;
}

LeftChartTitles buildLeftChartTitle(QColor color, std::optional<double> interval) {
    return LeftChartTitles(color, interval);
}
