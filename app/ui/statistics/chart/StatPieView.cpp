#include "ui/statistics/chart/StatPieView.h"

#include "ui/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr qreal kStatPieSize = 0.78;
constexpr int kStatPieLabelPx = 10;
constexpr int kStatPieCenterPx = 12;
constexpr double kStatPieLabelPadding = 5;

// Outside labels: the large body text made opaque.
QColor statPieOutsideLabelColor() {
    const auto& t = themeProvider().current();
    QColor c = t.bodyLarge.color.value_or(t.scheme.onSurface);
    c.setAlpha(255);
    return c;
}

// The view's chart, given to it at construction: a view made without one
// makes a chart of its own first, only to lay it out and throw it away.
QChart* statPieEmptyChart() {
    auto* chart = new QChart();
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

}  // namespace

StatPieView::StatPieView(QList<stat_chart::PieSlice> slices, double ratio, double ringWidth, QWidget* parent)
    : QChartView(statPieEmptyChart(), parent),
      _slices(std::move(slices)),
      _ratio(ratio > 0 ? ratio : 4),
      _ringWidth(ringWidth) {
    setObjectName(QStringLiteral("statPieView"));
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    // The card shows through; a sheet of the view's own would have every
    // pie polished on its own style.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* series = new QPieSeries();
    series->setPieSize(kStatPieSize);
    QFont f = font();
    f.setPixelSize(kStatPieLabelPx);
    const QColor stroke = themeProvider().current().cardColor;
    for (const stat_chart::PieSlice& s : _slices) {
        QPieSlice* slice = series->append(s.label, s.value);
        slice->setColor(s.color);
        slice->setBorderColor(stroke);
        slice->setBorderWidth(0.1);
        // The labels are painted over the chart (drawForeground): the
        // chart's own label items lay out a text document per slice on
        // every resize, which made a donut of many categories slow.
        slice->setLabelVisible(false);
    }
    _labelFont = f;
    chart()->addSeries(series);
}


int StatPieView::heightForWidth(int w) const { return int(std::lround(w / _ratio)); }
QSize StatPieView::sizeHint() const { return {400, heightForWidth(400)}; }

double StatPieView::pieDiameter() const {
    const QRectF plot = chart()->plotArea();
    return std::min(plot.width(), plot.height()) * kStatPieSize;
}

double StatPieView::holeSize() const {
    const auto series = chart()->series();
    return series.isEmpty() ? 0 : static_cast<QPieSeries*>(series.first())->holeSize();
}

void StatPieView::setCenterLines(const QStringList& lines) {
    _center = lines;
    viewport()->update();
}

void StatPieView::resizeEvent(QResizeEvent* e) {
    QChartView::resizeEvent(e);
    _fitRing();
}

void StatPieView::_fitRing() {
    const auto series = chart()->series();
    if (series.isEmpty()) return;
    auto* pie = static_cast<QPieSeries*>(series.first());
    const QRectF plot = chart()->plotArea();
    const double side = std::min(plot.width(), plot.height());
    if (side <= 0) return;
    // The ring keeps its width in pixels whatever the chart's size.
    const double hole = std::clamp(kStatPieSize - 2 * _ringWidth / side, 0.0, kStatPieSize);
    if (std::abs(pie->holeSize() - hole) > 1e-6) pie->setHoleSize(hole);
}

void StatPieView::_drawLabels(QPainter* painter) const {
    const auto series = chart()->series();
    if (series.isEmpty()) return;
    const auto* pie = static_cast<const QPieSeries*>(series.first());
    const QRectF plot = chart()->plotArea();
    const double side = std::min(plot.width(), plot.height());
    if (side <= 0) return;
    const QPointF centre = plot.center();
    const double outer = side * kStatPieSize / 2;
    const double midRadius = side * (kStatPieSize + pie->holeSize()) / 4;
    const QFontMetricsF fm(_labelFont);
    const QColor outside = statPieOutsideLabelColor();
    painter->setFont(_labelFont);
    const QList<QPieSlice*> slices = pie->slices();
    if (_labelWidths.size() != slices.size()) {
        // The labels and their font never change: measured once, not on
        // every paint.
        _labelWidths.clear();
        for (const QPieSlice* slice : slices) _labelWidths << fm.horizontalAdvance(slice->label());
    }
    for (qsizetype i = 0; i < slices.size(); ++i) {
        const QPieSlice* slice = slices.at(i);
        const QString label = slice->label();
        if (label.isEmpty()) continue;
        // Angles run clockwise from twelve o'clock.
        const double mid = (slice->startAngle() + slice->angleSpan() / 2) * std::numbers::pi / 180;
        const double dx = std::sin(mid), dy = -std::cos(mid);
        const double textWidth = _labelWidths.at(i);
        // Inside the ring where the text fits across the ring and along its
        // arc, else outside it.
        const double arc = slice->angleSpan() * std::numbers::pi / 180 * midRadius;
        const double room = textWidth + 2 * kStatPieLabelPadding;
        const bool inside = arc >= room && _ringWidth >= room && _ringWidth >= fm.height();
        QRectF box(0, 0, textWidth + 1, fm.height());
        if (inside) {
            box.moveCenter(centre + QPointF(dx, dy) * midRadius);
            painter->setPen(Qt::white);
        } else {
            const QPointF anchor = centre + QPointF(dx, dy) * (outer + kStatPieLabelPadding);
            box.moveCenter(QPointF(anchor.x() + (dx >= 0 ? 1 : -1) * box.width() / 2,
                                   anchor.y() + dy * box.height() / 2));
            // A long label stays within the chart.
            const double right = chart()->size().width() - box.width();
            box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, right)));
            painter->setPen(outside);
        }
        painter->drawText(box, Qt::AlignCenter, label);
    }
}

void StatPieView::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    _drawLabels(painter);
    if (_center.isEmpty()) return;
    const QRectF plot = chart()->plotArea();
    QFont f = font();
    f.setPixelSize(kStatPieCenterPx);
    const QFontMetricsF fm(f);
    const double lineHeight = fm.height();
    double y = plot.center().y() - lineHeight * _center.size() / 2;
    const auto& t = themeProvider().current();
    painter->setPen(t.bodyLarge.color.value_or(t.scheme.onSurface));
    for (int i = 0; i < _center.size(); ++i) {
        // The amount under the word is bold.
        f.setBold(i > 0);
        painter->setFont(f);
        painter->drawText(QRectF(plot.left(), y, plot.width(), lineHeight), Qt::AlignCenter, _center[i]);
        y += lineHeight;
    }
}
