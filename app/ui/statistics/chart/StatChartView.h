#pragma once

#include "ui/statistics/chart/stat_chart_data.h"

#include <QRectF>
#include <QWidget>
#include <optional>

class QVariantAnimation;

// Draws a daily or monthly chart model as bars or curved lines in a box of
// a fixed aspect ratio: one colour per rod, the touched bar lifted, grid,
// left and bottom labels, and the tooltip of the group under the pointer.
// Hover and click stand in for touch.
class StatChartView : public QWidget {
    Q_OBJECT
public:
    StatChartView(stat_chart::ChartModel model, double ratio, QWidget* parent = nullptr);

    const stat_chart::ChartModel& model() const { return _model; }
    double ratio() const { return _ratio; }
    // The group under a point of the widget; -1 for none.
    int groupAt(const QPointF& pos) const;
    // Touches the group under the point; a miss clears the touch.
    void touchAt(const QPointF& pos);
    int touchedGroup() const { return _touched; }
    // The tooltip shown for the touched group; empty when none.
    QString tooltipText() const;
    // The centre of a group, in widget coordinates.
    QPointF groupCenter(int group) const;
    // The rectangle of a rod (bar charts).
    QRectF rodRect(int group, int series) const;
    QRectF plotRect() const;
    // Draws the way from the previous model to this one over the chart
    // animation time. Queries above answer for the final figures at once.
    void animateFrom(const stat_chart::ChartModel& previous);
    bool isAnimating() const { return _from.has_value(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    double _xOf(int group) const;
    double _yToPixel(double y) const;
    double _minY() const;
    double _maxY() const;
    void _drawGrid(QPainter& p) const;
    void _drawBars(QPainter& p) const;
    void _drawLines(QPainter& p) const;
    void _drawBottomLabels(QPainter& p) const;
    void _drawTooltip(QPainter& p) const;
    void _paintModel();

    stat_chart::ChartModel _model;
    double _ratio;
    int _touched = -1;
    std::optional<stat_chart::ChartModel> _from;
    double _progress = 1;
    QVariantAnimation* _animation = nullptr;
};
