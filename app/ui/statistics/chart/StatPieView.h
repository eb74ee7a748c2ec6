#pragma once

#include "ui/statistics/chart/stat_chart_data.h"

#include <QChartView>
#include <QFont>

// A donut of slices in a box of a fixed aspect ratio: a ring of a fixed
// width, labels outside the ring without leader lines, and optionally
// lines of text centred in the hole.
class StatPieView : public QChartView {
    Q_OBJECT
public:
    StatPieView(QList<stat_chart::PieSlice> slices, double ratio, double ringWidth, QWidget* parent = nullptr);

    const QList<stat_chart::PieSlice>& slices() const { return _slices; }
    double ringWidth() const { return _ringWidth; }
    double ratio() const { return _ratio; }
    // The ring as drawn: outer diameter and hole size of the series.
    double holeSize() const;
    double pieDiameter() const;
    void setCenterLines(const QStringList& lines);
    QStringList centerLines() const { return _center; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    void _fitRing();
    void _drawLabels(QPainter* painter) const;

    QList<stat_chart::PieSlice> _slices;
    double _ratio;
    double _ringWidth;
    QStringList _center;
    QFont _labelFont;
    // The labels' widths in the label font, measured on the first paint.
    mutable QList<double> _labelWidths;
};
