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

}  // namespace

StatPieView::StatPieView(QList<stat_chart::PieSlice> slices, double ratio, double ringWidth, QWidget* parent)
    : QChartView(parent), _slices(std::move(slices)), _ratio(ratio > 0 ? ratio : 4), _ringWidth(ringWidth) {
    setObjectName(QStringLiteral("statPieView"));
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* chart = new QChart();
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::NoAnimation);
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
        slice->setLabelFont(f);
        slice->setLabelArmLengthFactor(0);
        slice->setLabelVisible(!s.label.isEmpty());
    }
    chart->addSeries(series);
    setChart(chart);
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
    pie->setHoleSize(hole);
    // A label goes inside the ring where it fits across the ring and along
    // its arc, else outside.
    const double midRadius = side * (kStatPieSize + hole) / 4;
    const QColor outside = statPieOutsideLabelColor();
    for (QPieSlice* slice : pie->slices()) {
        const QFontMetricsF fm(slice->labelFont());
        const double arc = slice->angleSpan() * std::numbers::pi / 180 * midRadius;
        const double text = fm.horizontalAdvance(slice->label()) + 2 * kStatPieLabelPadding;
        const bool inside = arc >= text && _ringWidth >= text && _ringWidth >= fm.height();
        slice->setLabelPosition(inside ? QPieSlice::LabelInsideHorizontal : QPieSlice::LabelOutside);
        slice->setLabelColor(inside ? QColor(Qt::white) : outside);
    }
}

void StatPieView::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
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
