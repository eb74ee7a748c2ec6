#pragma once

#include "ui/statistics/chart/stat_chart_data.h"

#include <QFont>
#include <QRectF>
#include <optional>
#include <QWidget>

// A donut of slices in a box of a fixed aspect ratio: a ring of a fixed
// width, labels outside the ring without leader lines, and optionally
// lines of text centred in the hole. Painted by the widget itself: a chart
// scene made a text document and a legend marker per slice, which cost a
// month's first picture more than all its other cards.
class StatPieView : public QWidget {
    Q_OBJECT
public:
    StatPieView(QList<stat_chart::PieSlice> slices, double ratio, double ringWidth, QWidget* parent = nullptr);

    const QList<stat_chart::PieSlice>& slices() const { return _slices; }
    double ringWidth() const { return _ringWidth; }
    double ratio() const { return _ratio; }
    // The ring as drawn: its outer diameter in pixels, and the hole's
    // diameter as a share of the box's shorter side (the ring's outer
    // diameter is 0.78 of it).
    double holeSize() const;
    double pieDiameter() const;
    void setCenterLines(const QStringList& lines);
    QStringList centerLines() const { return _center; }

    // Where a slice's label is written: inside its slice where it fits
    // across the ring and along its arc, else outside the ring on its
    // slice's side, moved apart from its neighbours and kept within the box.
    // None for an empty label, or when a side of the box has no room left
    // (the smallest slices' labels go first).
    struct LabelPlace {
        QRectF box;
        bool inside = false;
    };
    QList<std::optional<LabelPlace>> labelPlaces() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // A slice's place on the ring, in degrees clockwise from twelve o'clock.
    struct Arc {
        double start = 0;
        double span = 0;
    };

    void _drawRing(QPainter& painter) const;
    void _drawLabels(QPainter& painter) const;
    void _drawCenter(QPainter& painter) const;

    QList<stat_chart::PieSlice> _slices;
    QList<Arc> _arcs;
    double _ratio;
    double _ringWidth;
    QStringList _center;
    QFont _labelFont;
    QColor _stroke;
    // The labels' widths in the label font, measured on the first paint.
    mutable QList<double> _labelWidths;
};
