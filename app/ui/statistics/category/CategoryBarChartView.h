#pragma once

#include "ui/statistics/category/category_bar_data.h"

#include <QList>
#include <QRectF>
#include <QWidget>

class QVariantAnimation;

// Draws a category bar chart: bars spread with equal space around each,
// value axis from 0 to the settings' top, labels, grid and border, the
// always-shown value texts and, while the pointer rests on a bar, its
// tooltip. New settings grow the bars from their old heights.
class CategoryBarChartView : public QWidget {
    Q_OBJECT
public:
    explicit CategoryBarChartView(CategoryBarChartSettings settings, QWidget* parent = nullptr);

    const CategoryBarChartSettings& settings() const { return _settings; }
    void setSettings(CategoryBarChartSettings settings);

    // The group under a point of the widget (its bar or, with one, its
    // background rod); -1 for none.
    int groupAt(const QPointF& pos) const;
    // Touches the group under the point; a miss clears the touch.
    void touchAt(const QPointF& pos);
    int touchedGroup() const { return _touched; }
    // The tooltip of the touched bar; empty when none is shown.
    QString tooltipText() const;

    // Where the chart draws, in widget coordinates.
    QRectF plotRect() const;
    QRectF rodRect(int group) const;
    // The values that carry a grid line and a left label.
    QList<double> axisSteps() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    std::optional<ChartTooltipItem> _tooltipItem() const;
    double _shownY(int group) const;
    double _yToPixel(double y) const;
    double _leftRoom() const;
    double _slotWidth() const;
    double _rodWidth() const;
    void _drawGridAndLeftLabels(QPainter& p) const;
    void _drawBars(QPainter& p) const;
    void _drawBottomLabels(QPainter& p) const;
    void _drawBorder(QPainter& p) const;
    void _drawValueLabels(QPainter& p) const;
    void _drawTooltip(QPainter& p) const;

    CategoryBarChartSettings _settings;
    // Heights the bars grow from while the animation runs.
    QList<double> _fromY;
    double _progress = 1;
    QVariantAnimation* _animation;
    int _touched = -1;
};
