#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

// The settings the statistics line and bar charts share: touch and tooltip
// behaviour, the look of line series and the left-axis labels. Plain values
// handed to whatever draws the charts; nothing here draws.

// One line of a tooltip box.
struct ChartTooltipItem {
    QString text;
    QColor color = Qt::white;
};

// The tooltip box of bar and line charts.
struct ChartTooltipStyle {
    QColor background = QColor::fromRgba(0xFF21263F);
    // Gap between the touched point and the box.
    double margin = 24;
    // The box stays inside the chart.
    bool fitInsideHorizontally = true;
    bool fitInsideVertically = true;
};

struct ChartBarRod {
    double y = 0;
    QColor color;
};

struct ChartBarGroup {
    double x = 0;
    QList<ChartBarRod> rods;
};

// What a touch on a bar chart hit; -1 when it hit no bar.
struct BarTouchResponse {
    int groupIndex = -1;
    int rodIndex = -1;
};

using BarTooltipBuilder = std::function<std::optional<ChartTooltipItem>(const ChartBarGroup& group, int groupIndex,
                                                                        const ChartBarRod& rod, int rodIndex)>;

struct BarTouchData {
    bool enabled = true;
    bool handleBuiltInTouches = true;
    // A touch on a rod's full-height background counts as a touch on the rod.
    bool allowTouchBarBackDraw = true;
    ChartTooltipStyle tooltip;
    BarTooltipBuilder tooltipItem;
    std::function<void(const BarTouchResponse&)> touchCallback;
};

// A filled circle drawn on a point.
struct ChartDot {
    QColor color;
    double radius = 0;
    double strokeWidth = 0;
};

// One line series.
struct LineBarData {
    QList<QPointF> spots;
    bool isCurved = true;
    // Curves never swing beyond the points they join.
    bool preventCurveOverShooting = true;
    double barWidth = 1;
    QColor color;
    // The area below the line.
    bool belowBarVisible = true;
    QColor belowBarColor;
    bool dotsVisible = true;
    ChartDot dot;
    // Whether a point gets its dot.
    std::function<bool(const QPointF& spot)> showDot;
};

// The marks of a touched point: a vertical line and a dot.
struct TouchedSpotIndicator {
    QColor lineColor;
    double lineWidth = 0;
    ChartDot dot;
};

// A touched point of a line chart: the series, the point's index in it and
// the point.
struct TouchedSpot {
    int barIndex = 0;
    int spotIndex = 0;
    QPointF spot;
};

using LineTooltipBuilder = std::function<QList<std::optional<ChartTooltipItem>>(const QList<TouchedSpot>& spots)>;
using TouchedIndicatorBuilder =
    std::function<QList<TouchedSpotIndicator>(const LineBarData& bar, const QList<int>& spotIndexes)>;

struct LineTouchData {
    bool enabled = true;
    bool handleBuiltInTouches = true;
    ChartTooltipStyle tooltip;
    LineTooltipBuilder tooltipItems;
    TouchedIndicatorBuilder touchedIndicators;
};

// The left-axis labels. Only every fifth value the chart asks about in one
// pass over the axis gets a label (the first one included), so the labels
// never crowd; a pass ends once a value at or beyond the axis maximum was
// asked. Each chart build takes a new value, so counting starts afresh.
class LeftChartTitles {
public:
    LeftChartTitles(QColor color, std::optional<double> interval);

    bool showTitles = true;
    // Between the labels and the axis.
    double reservedGap = 6;
    QColor textColor;
    std::optional<double> interval;

    // The label at value v of an axis whose maximum is axisMax; empty when
    // the value gets none.
    QString titleAt(double v, double axisMax);
    // The text a labelled value shows: empty without an interval and at 0.
    QString textOf(double v) const;

private:
    std::optional<double> _remembered;
    int _counter = 0;
};

BarTouchData buildBarTouchData(BarTooltipBuilder tooltipItem,
                               std::function<void(const BarTouchResponse&)> touchCallback = {});
LineTouchData buildLineTouchData(LineTooltipBuilder tooltipItems, double lineWidth);
// For every touched point: a line as wide as max(2, 2w) and a dot of radius
// max(4, 4w), both in the series' colour, the dot without outline.
QList<TouchedSpotIndicator> defaultTouchedIndicators(const LineBarData& bar, const QList<int>& spotIndexes,
                                                     double lineWidth);
// One curved line per series, in the same order, with its colour.
QList<LineBarData> buildLineBarDataList(const QList<QList<QPointF>>& series, const QList<QColor>& colors,
                                        double lineWidth);
LeftChartTitles buildLeftChartTitle(QColor color, std::optional<double> interval);
