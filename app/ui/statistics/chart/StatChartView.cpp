/*
 * Paints a chart model as grouped bars or curved lines, with grid, axis labels and a tooltip for
 * the touched group. Positions are worked out from the widget's size and the model on each call,
 * so nothing has to be recomputed on a resize. Mouse events set the touched group, which the
 * drawing steps read. During an animation an interpolated model stands in for the real one, just
 * for the length of a paint.
 */
#include "ui/statistics/chart/StatChartView.h"

#include "ui/statistics/chart_helper.h"
#include "ui/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kStatChartLeftRoom = 44;
constexpr double kStatChartBottomRoom = 20;
constexpr double kStatChartTopRoom = 10;
constexpr double kStatChartRightRoom = 10;
constexpr int kStatChartFontPx = 10;
constexpr double kStatTooltipGap = 24;
constexpr double kStatTooltipPadding = 8;

QColor statChartHint() { return themeProvider().current().hintColor; }

// A rod with two rounded corners on its top (up) or bottom (down) side.
QPainterPath statRodPath(const QRectF& r, double radius, bool up) {
    // Half the width lets the two corners meet at most, and the height keeps the curve from
    // passing the flat end. A rod 8 wide and 3 high with radius 8 gets 3.
    const double rad = std::max(0.0, std::min({radius, r.width() / 2, r.height()}));
    QPainterPath path;
    if (rad <= 0) {
        path.addRect(r);
        return path;
    }
    if (up) {
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + rad);
        path.quadTo(r.topLeft(), QPointF(r.left() + rad, r.top()));
        path.lineTo(r.right() - rad, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + rad));
        path.lineTo(r.bottomRight());
    } else {
        path.moveTo(r.topLeft());
        path.lineTo(r.left(), r.bottom() - rad);
        path.quadTo(r.bottomLeft(), QPointF(r.left() + rad, r.bottom()));
        path.lineTo(r.right() - rad, r.bottom());
        path.quadTo(r.bottomRight(), QPointF(r.right(), r.bottom() - rad));
        path.lineTo(r.topRight());
    }
    path.closeSubpath();
    return path;
}

}  // namespace

// A ratio of 0 or less falls back to 4, so heightForWidth has a usable divisor.
StatChartView::StatChartView(stat_chart::ChartModel model, double ratio, QWidget* parent)
    : QWidget(parent), _model(std::move(model)), _ratio(ratio > 0 ? ratio : 4) {
    setObjectName(QStringLiteral("statChartView"));
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // show no tooltip.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// An empty model takes no height at all; otherwise a width of 400 at ratio 4 gives 100.
int StatChartView::heightForWidth(int w) const { return _model.empty ? 0 : int(std::lround(w / _ratio)); }
QSize StatChartView::sizeHint() const { return {400, heightForWidth(400)}; }
QSize StatChartView::minimumSizeHint() const { return {100, _model.empty ? 0 : 60}; }

QRectF StatChartView::plotRect() const {
    // A widget of 400 by 100 leaves a plot of 346 by 70, starting at (44, 10).
    return QRectF(kStatChartLeftRoom, kStatChartTopRoom, width() - kStatChartLeftRoom - kStatChartRightRoom,
                  height() - kStatChartTopRoom - kStatChartBottomRoom);
}

double StatChartView::_minY() const {
    // Bars take the axis end from the model, lines scan their values. Neither result is above 0,
    // so the zero line lies inside the plot.
    if (_model.bars) return std::min(0.0, _model.bottom);
    double lo = 0;
    for (const auto& g : _model.ys)
        for (double y : g) lo = std::min(lo, y);
    return lo;
}

double StatChartView::_maxY() const {
    double hi = _model.bars ? std::max(0.0, _model.top) : 0;
    if (!_model.bars)
        for (const auto& g : _model.ys)
            for (double y : g) hi = std::max(hi, y);
    // A flat chart of zeros still needs an axis.
    return hi > _minY() ? hi : _minY() + 1;
}

double StatChartView::_yToPixel(double y) const {
    const QRectF plot = plotRect();
    const double lo = _minY(), hi = _maxY();
    // Pixels grow downwards, so the share is taken off the bottom edge: with an axis from -50 to
    // 150, the value 0 sits a quarter of the way up. _maxY stays above _minY, which keeps the
    // divisor from being 0.
    return plot.bottom() - (y - lo) / (hi - lo) * plot.height();
}

double StatChartView::_xOf(int group) const {
    const QRectF plot = plotRect();
    const int n = _model.groupCount();
    // Half a group's width is kept free at both ends so the outer bars stay inside the plot. With
    // two series of width 8 the inset is 8; in a plot 346 wide from x 44, twelve groups stand 30
    // apart, at 52, 82 and so on.
    const double inset = _model.bars ? _model.barWidth * std::max(1, _model.seriesCount()) / 2 : 0;
    // A lone group is centred, which also avoids dividing by n - 1 = 0.
    if (n <= 1) return plot.center().x();
    return plot.left() + inset + group * (plot.width() - 2 * inset) / (n - 1);
}

QPointF StatChartView::groupCenter(int group) const {
    // Starting at 0 anchors a group that has only negative values on the zero line.
    double top = _model.bars ? 0 : 0;
    for (double y : _model.ys.value(group)) top = std::max(top, y);
    return {_xOf(group), _yToPixel(top)};
}

QRectF StatChartView::rodRect(int group, int series) const {
    const double w = _model.barWidth;
    // The series stand side by side around the group's centre: two rods of width 8 around x 52
    // start at 44 and 52.
    const double left = _xOf(group) - w * _model.seriesCount() / 2 + series * w;
    const double y = _model.shownY(group, series, group == _touched);
    const double y0 = _yToPixel(0), y1 = _yToPixel(y);
    // A negative value puts y1 below y0; ordering the two keeps the rectangle's height from
    // turning negative.
    return QRectF(QPointF(left, std::min(y0, y1)), QPointF(left + w, std::max(y0, y1)));
}

int StatChartView::groupAt(const QPointF& pos) const {
    const int n = _model.groupCount();
    const QRectF plot = plotRect();
    // Positions up to 4 pixels outside the plot still count, so the edges are easier to hit.
    if (n == 0 || _model.empty || !plot.adjusted(-4, -4, 4, 4).contains(pos)) return -1;
    int best = -1;
    double bestDist = 0;
    for (int i = 0; i < n; ++i) {
        const double d = std::abs(_xOf(i) - pos.x());
        // The strict comparison gives a tie to the group on the left.
        if (best < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    // Half the distance between groups leaves no gap between neighbours, so this limit matters
    // beyond the outer groups. A lone group answers over the whole width of the plot.
    const double slot = n > 1 ? std::abs(_xOf(1) - _xOf(0)) : plot.width();
    return bestDist <= std::max(slot / 2, _model.barWidth) ? best : -1;
}

void StatChartView::touchAt(const QPointF& pos) {
    const int g = groupAt(pos);
    // Moving within one group causes no repaint.
    if (g == _touched) return;
    _touched = g;
    update();
}

QString StatChartView::tooltipText() const { return _touched >= 0 ? _model.tooltips.value(_touched) : QString(); }

void StatChartView::mouseMoveEvent(QMouseEvent* e) { touchAt(e->position()); }
void StatChartView::mousePressEvent(QMouseEvent* e) { touchAt(e->position()); }
void StatChartView::leaveEvent(QEvent*) {
    if (_touched < 0) return;
    _touched = -1;
    update();
}

void StatChartView::_drawGrid(QPainter& p) const {
    const QRectF plot = plotRect();
    const QColor hint = statChartHint();
    QFont f = font();
    // This font stays set on the painter, and the bottom labels and the tooltip measure and draw
    // with it, so the grid has to be drawn before them.
    f.setPixelSize(kStatChartFontPx);
    p.setFont(f);
    // The loops below advance by the interval and would not end with a step of 0.
    if (_model.interval > 0) {
        // Lines from 0 outwards, so 0 always carries one; labels ask from
        // the lowest value up, as the left-axis rule counts them.
        QList<double> steps;
        const double lo = _minY(), hi = _maxY();
        // The small tolerance keeps an end line that repeated adding would miss by rounding. An
        // axis from -50 to 100 with interval 50 gives -50, 0, 50 and 100, in rising order thanks
        // to prepend.
        for (double v = 0; v >= lo - 1e-9; v -= _model.interval) steps.prepend(v);
        for (double v = _model.interval; v <= hi + 1e-9; v += _model.interval) steps << v;
        LeftChartTitles titles = buildLeftChartTitle(hint, _model.interval);
        QColor line = hint;
        line.setAlphaF(0.25f);
        for (double v : steps) {
            const double y = _yToPixel(v);
            p.setPen(QPen(line, 0.5));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            const QString text = titles.titleAt(v, hi);
            if (text.isEmpty()) continue;
            p.setPen(hint);
            p.drawText(QRectF(0, y - 8, plot.left() - titles.reservedGap, 16), Qt::AlignRight | Qt::AlignVCenter,
                       text);
        }
    }
    p.setPen(QPen(hint, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.topLeft(), plot.bottomLeft());
    // The daily line closes its frame on all four sides.
    if (!_model.bars && !_model.monthly) {
        p.drawLine(plot.topLeft(), plot.topRight());
        p.drawLine(plot.topRight(), plot.bottomRight());
    }
}

void StatChartView::_drawBars(QPainter& p) const {
    p.setPen(Qt::NoPen);
    // Outside the monthly chart the full bar width is asked for, which statRodPath cuts to half
    // the width, giving a fully rounded end.
    const double radius = _model.monthly ? 6 : _model.barWidth;
    for (int g = 0; g < _model.groupCount(); ++g) {
        const bool touched = g == _touched;
        for (int s = 0; s < _model.seriesCount(); ++s) {
            const QRectF r = rodRect(g, s);
            // A value of 0 has no height and draws nothing.
            if (r.height() <= 0) continue;
            p.setBrush(_model.rodColor(g, s, touched));
            // The sign decides which end is rounded, so the flat end rests on the zero line.
            p.drawPath(statRodPath(r, radius, _model.shownY(g, s, touched) >= 0));
        }
    }
}

void StatChartView::_drawLines(QPainter& p) const {
    const int n = _model.groupCount();
    if (n == 0) return;
    const double w = _model.lineWidth;
    // As _minY is not above 0, this is the zero line; the areas of negative values hang down from
    // it.
    const double base = _yToPixel(std::max(0.0, _minY()));
    for (int s = 0; s < _model.seriesCount(); ++s) {
        const QColor c = _model.colors.value(s);
        QPainterPath line;
        QList<QPointF> pts;
        for (int g = 0; g < n; ++g) pts << QPointF(_xOf(g), _yToPixel(_model.ys[g].value(s)));
        line.moveTo(pts.first());
        // Control points level with their ends: the curve never swings
        // beyond the points it joins.
        for (int i = 1; i < pts.size(); ++i) {
            const double mx = (pts[i - 1].x() + pts[i].x()) / 2;
            line.cubicTo(QPointF(mx, pts[i - 1].y()), QPointF(mx, pts[i].y()), pts[i]);
        }
        // The area is closed on a copy, so the stroke drawn later follows the curve without the
        // sides and base.
        QPainterPath area = line;
        area.lineTo(pts.last().x(), base);
        area.lineTo(pts.first().x(), base);
        area.closeSubpath();
        QColor fill = c;
        fill.setAlphaF(0.2f);
        p.fillPath(area, fill);
        p.setPen(QPen(c, w));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Points at exactly 0 get no dot.
        for (int g = 0; g < n; ++g)
            if (_model.ys[g].value(s) != 0) p.drawEllipse(pts[g], w + 1, w + 1);
        if (_touched >= 0 && _touched < n) {
            const QPointF t = pts[_touched];
            // Stem and dot grow with the line but keep a minimum: width 1 gives a stem of 2 and a
            // radius of 4, width 2 gives 4 and 8.
            p.setPen(QPen(c, std::max(2.0, 2 * w)));
            p.drawLine(QPointF(t.x(), plotRect().bottom()), t);
            p.setPen(Qt::NoPen);
            const double r = std::max(4.0, 4 * w);
            p.drawEllipse(t, r, r);
        }
    }
}

void StatChartView::_drawBottomLabels(QPainter& p) const {
    const QRectF plot = plotRect();
    p.setPen(statChartHint());
    const QFontMetricsF fm(p.font());
    // A value far to the left lets the first label pass the overlap check.
    double lastRight = -1e9;
    // A step below 1 would keep the loop from advancing.
    for (int g = 0; g < _model.groupCount(); g += std::max(1, _model.labelStep)) {
        const QString text = _model.bottomLabels.value(g);
        if (text.isEmpty()) continue;
        const double tw = fm.horizontalAdvance(text);
        // Labels near the sides are pushed inwards rather than cut off.
        double left = std::clamp(_xOf(g) - tw / 2, 0.0, width() - tw);
        // Labels that would overlap their neighbour give way.
        if (left < lastRight + 2) continue;
        p.drawText(QRectF(left, plot.bottom() + 3, tw + 1, kStatChartBottomRoom - 3), Qt::AlignLeft | Qt::AlignTop,
                   text);
        lastRight = left + tw;
    }
}

void StatChartView::_drawTooltip(QPainter& p) const {
    const QString text = tooltipText();
    if (text.isEmpty()) return;
    const ChartTooltipStyle style;
    const QFontMetricsF fm(p.font());
    // The large rectangle is just room for measuring, so that line breaks in the text count
    // towards the height.
    const QRectF textBox = fm.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft, text);
    QSizeF size(textBox.width() + 2 * kStatTooltipPadding, textBox.height() + 2 * kStatTooltipPadding);
    const QPointF anchor = groupCenter(_touched);
    double x = anchor.x() - size.width() / 2;
    double y = anchor.y() - kStatTooltipGap - size.height();
    // The inner maximum keeps the upper bound from dropping below 0 when the box is larger than
    // the widget, which std::clamp does not allow.
    x = std::clamp(x, 0.0, std::max(0.0, width() - size.width()));
    // An anchor at y 20 with a box 40 high would put the top at -44, so it is held at 0 and may
    // cover the point.
    y = std::clamp(y, 0.0, std::max(0.0, height() - size.height()));
    const QRectF box(QPointF(x, y), size);
    p.setPen(Qt::NoPen);
    p.setBrush(style.background);
    p.drawRoundedRect(box, 4, 4);
    p.setPen(Qt::white);
    p.drawText(box.adjusted(kStatTooltipPadding, kStatTooltipPadding, -kStatTooltipPadding, -kStatTooltipPadding),
               Qt::AlignLeft | Qt::AlignTop, text);
}

// Runs from the given model to the one the view already holds. The animation object is made on
// first use and belongs to the view; later calls restart it.
void StatChartView::animateFrom(const stat_chart::ChartModel& previous) {
    if (_model.empty) return;
    if (!_animation) {
        _animation = new QVariantAnimation(this);
        _animation->setDuration(stat_chart::kChartAnimationMs);
        _animation->setEasingCurve(QEasingCurve::Linear);
        _animation->setStartValue(0.0);
        _animation->setEndValue(1.0);
        connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _progress = v.toDouble();
            update();
        });
        connect(_animation, &QVariantAnimation::finished, this, [this] {
            // Dropping the start model makes paintEvent use the final model directly again.
            _from.reset();
            _progress = 1;
            update();
        });
    }
    _animation->stop();
    _from = previous;
    _progress = 0;
    _animation->start();
}

void StatChartView::paintEvent(QPaintEvent*) {
    if (_model.empty) return;
    // Mid-animation the in-between figures are painted; the final model is
    // back in place before anything else reads it.
    std::optional<stat_chart::ChartModel> target;
    // The drawing steps all read _model, so swapping it is enough to animate bars, lines, axis and
    // labels together.
    if (_from) {
        target = _model;
        _model = stat_chart::interpolateChart(*_from, *target, _progress);
    }
    _paintModel();
    if (target) _model = std::move(*target);
}

void StatChartView::_paintModel() {
    // The grid goes first because it lies underneath and sets the font, the tooltip last so that
    // nothing covers it.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    _drawGrid(p);
    if (_model.bars)
        _drawBars(p);
    else
        _drawLines(p);
    _drawBottomLabels(p);
    _drawTooltip(p);
}
