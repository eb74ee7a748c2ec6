/*
 * Paints a bar chart from one settings object and turns pointer positions into a touched bar with
 * a tooltip. Nothing about the layout is stored: plotRect follows from the widget's size and label
 * font, the slots divide its width, and rodRect places a bar in its slot, for painting and hit
 * testing alike. The bar heights also depend on the animation's progress, so during growth the hit
 * areas and value texts move with the bars. The touched index is the other shared state; it
 * selects the tooltip and is reset by new settings.
 */
#include "ui/statistics/category/CategoryBarChartView.h"

#include "ui/base/drawing.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace {

// Used when the settings give a rod width of 0 or less.
constexpr double kDefaultRodWidth = 8;
// plotRect keeps this strip free and _drawBottomLabels writes into it, so both have to use the
// same value.
constexpr double kBottomRoom = 18;
constexpr double kLeftLabelGap = 6;
constexpr double kLabelPixelSize = 10;
constexpr double kTooltipPadH = 10;
constexpr double kTooltipPadV = 6;
constexpr double kTooltipRadius = 4;

QFont labelFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(int(kLabelPixelSize));
    return f;
}

}  // namespace

CategoryBarChartView::CategoryBarChartView(CategoryBarChartSettings settings, QWidget* parent)
    : QWidget(parent), _settings(std::move(settings)), _animation(new QVariantAnimation(this)) {
    // Without tracking, Qt reports moves only while a button is held, and resting on a bar would
    // show no tooltip.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setEasingCurve(QEasingCurve::Linear);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _progress = v.toDouble();
        update();
    });
}

void CategoryBarChartView::setSettings(CategoryBarChartSettings settings) {
    QList<double> from;
    // Has to run before the old settings, start heights and progress are replaced, because _shownY
    // reads all three. A bar caught at 40 on its way to 100 starts again from 40, and a group the
    // old chart lacked starts from 0.
    for (int i = 0; i < settings.groupCount(); ++i) from << (i < _settings.groupCount() ? _shownY(i) : 0.0);
    _settings = std::move(settings);
    _fromY = from;
    _touched = -1;
    // start() does nothing on a running animation, so it is stopped first to begin again from 0.
    _animation->stop();
    _animation->setDuration(qMax(1, _settings.animationMs));
    _progress = 0;
    _animation->start();
    update();
}

// Blends linearly from the start height to the target: from 40 to 100 at progress 0.5 gives 70. A
// group without a start height stands at its target at once. The group must be a valid index into
// the rods.
double CategoryBarChartView::_shownY(int group) const {
    const double to = _settings.rods[group].y;
    if (_progress >= 1 || group >= _fromY.size()) return to;
    return _fromY[group] + (to - _fromY[group]) * _progress;
}

QSize CategoryBarChartView::sizeHint() const { return QSize(340, 200); }

double CategoryBarChartView::_leftRoom() const {
    if (!_settings.leftLabelInterval) return 0;
    const QFontMetricsF fm(labelFont(font()));
    double widest = 0;
    // Measures the same steps and texts that _drawGridAndLeftLabels draws, so the widest label
    // fits left of the plot.
    for (double v : axisSteps()) widest = qMax(widest, fm.horizontalAdvance(barAxisValueText(v)));
    return widest + kLeftLabelGap;
}

QRectF CategoryBarChartView::plotRect() const {
    const double top = _settings.valueLabels.isEmpty() ? 8 : QFontMetricsF(labelFont(font())).height() + 4;
    // A 340 by 200 widget without left or value labels gets a plot 339 wide and 174 high (200 - 8
    // - 18). The lower limit of 1 keeps the rectangle from turning inside out in a tiny widget.
    return QRectF(_leftRoom(), top, qMax(1.0, width() - _leftRoom() - 1), qMax(1.0, height() - top - kBottomRoom));
}

double CategoryBarChartView::_yToPixel(double y) const {
    const QRectF plot = plotRect();
    // An axis of height 0 (no amounts) keeps every bar on the bottom line.
    if (_settings.maxY <= 0) return plot.bottom();
    // Pixels count downwards, so the height is taken off the bottom: 50 of a top of 200 in a plot
    // 174 high lies 43.5 above it. Values outside the axis stop at its ends.
    return plot.bottom() - plot.height() * qBound(0.0, y / _settings.maxY, 1.0);
}

double CategoryBarChartView::_slotWidth() const {
    return _settings.groupCount() > 0 ? plotRect().width() / _settings.groupCount() : 0;
}

double CategoryBarChartView::_rodWidth() const {
    const double wanted = _settings.rodWidth > 0 ? _settings.rodWidth : kDefaultRodWidth;
    // A bar is at most as wide as its slot, so neighbours do not overlap.
    return qMin(wanted, _slotWidth());
}

QRectF CategoryBarChartView::rodRect(int group) const {
    const QRectF plot = plotRect();
    // Half a slot of room stays on either side of the centre: with slots 10 wide, group 2 is
    // centred 25 from the plot's left edge.
    const double centre = plot.left() + _slotWidth() * (group + 0.5);
    const double top = _yToPixel(_shownY(group));
    return QRectF(centre - _rodWidth() / 2, top, _rodWidth(), plot.bottom() - top);
}

QList<double> CategoryBarChartView::axisSteps() const {
    QList<double> steps;
    // The grid interval wins when both are set, so the left labels then stand at the grid lines. A
    // top of 100 with interval 25 gives 0, 25, 50, 75 and 100.
    const std::optional<double> interval =
        _settings.gridInterval ? _settings.gridInterval : _settings.leftLabelInterval;
    // A step of 0 would never pass the top and the loop below would not end.
    if (!interval || *interval <= 0) return steps;
    // A little slack so the top step is not lost to rounding.
    for (int i = 0; i * *interval <= _settings.maxY * (1 + 1e-9); ++i) steps << i * *interval;
    return steps;
}

int CategoryBarChartView::groupAt(const QPointF& pos) const {
    const QRectF plot = plotRect();
    for (int i = 0; i < _settings.groupCount(); ++i) {
        QRectF hit = rodRect(i);
        // A smaller y is higher up, so taking the minimum can only extend the hit area upwards.
        if (_settings.rods[i].backgroundY) hit.setTop(qMin(hit.top(), _yToPixel(*_settings.rods[i].backgroundY)));
        // A thin or empty bar is still easy to hit.
        hit.setTop(qMin(hit.top(), plot.bottom() - 4));
        if (hit.contains(pos)) return i;
    }
    return -1;
}

void CategoryBarChartView::touchAt(const QPointF& pos) {
    const int group = _settings.touch && _settings.touch->enabled ? groupAt(pos) : -1;
    // Moves within the same bar end here, so the callback runs only when the touched group
    // changes.
    if (group == _touched) return;
    _touched = group;
    if (_settings.touch && _settings.touch->touchCallback) _settings.touch->touchCallback({group, group < 0 ? -1 : 0});
    update();
}

std::optional<ChartTooltipItem> CategoryBarChartView::_tooltipItem() const {
    if (_touched < 0 || _touched >= _settings.groupCount() || !_settings.touch || !_settings.touch->tooltipItem)
        return std::nullopt;
    const CategoryBarRod& rod = _settings.rods[_touched];
    // The tooltip callback expects the general chart types, so the bar is wrapped as a group with
    // a single rod. It carries the target value, not the height reached by the animation.
    const ChartBarGroup group{double(_settings.xs.value(_touched)), {ChartBarRod{rod.y, rod.color}}};
    return _settings.touch->tooltipItem(group, _touched, group.rods.first(), 0);
}

QString CategoryBarChartView::tooltipText() const {
    const auto item = _tooltipItem();
    return item ? item->text : QString();
}

void CategoryBarChartView::mouseMoveEvent(QMouseEvent* e) {
    touchAt(e->position());
    QWidget::mouseMoveEvent(e);
}

void CategoryBarChartView::mousePressEvent(QMouseEvent* e) {
    touchAt(e->position());
    QWidget::mousePressEvent(e);
}

void CategoryBarChartView::leaveEvent(QEvent* e) {
    // This point lies outside every bar, so leaving clears the touch through the usual path,
    // callback included.
    touchAt(QPointF(-1, -1));
    QWidget::leaveEvent(e);
}

void CategoryBarChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(labelFont(font()));
    // Later steps paint over earlier ones: the grid lies under the bars and the tooltip on top of
    // everything.
    _drawGridAndLeftLabels(p);
    _drawBars(p);
    _drawBorder(p);
    _drawBottomLabels(p);
    _drawValueLabels(p);
    _drawTooltip(p);
}

void CategoryBarChartView::_drawGridAndLeftLabels(QPainter& p) const {
    const QRectF plot = plotRect();
    for (double v : axisSteps()) {
        const double y = _yToPixel(v);
        if (_settings.gridInterval) {
            p.setPen(QPen(_settings.gridColor, 0.8));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        if (_settings.leftLabelInterval) {
            p.setPen(_settings.labelColor);
            const QRectF box(0, y - 8, plot.left() - kLeftLabelGap, 16);
            p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, barAxisValueText(v));
        }
    }
}

void CategoryBarChartView::_drawBars(QPainter& p) const {
    p.setPen(Qt::NoPen);
    const double r = _settings.rodTopRadius;
    for (int i = 0; i < _settings.groupCount(); ++i) {
        const QRectF rect = rodRect(i);
        if (rect.height() <= 0) continue;
        // The rounding may not exceed the bar's height or half its width: a radius of 4 on a bar 2
        // high becomes 2.
        const double radius = qMin(r, qMin(rect.height(), rect.width() / 2));
        p.setBrush(_settings.rods[i].color);
        p.drawPath(roundedPath(rect, CornerRadii{radius, radius, 0, 0}));
    }
}

void CategoryBarChartView::_drawBottomLabels(QPainter& p) const {
    const QRectF plot = plotRect();
    p.setPen(_settings.labelColor);
    const double slot = _slotWidth();
    for (int i = 0; i < _settings.bottomLabels.size() && i < _settings.groupCount(); ++i) {
        const QString& text = _settings.bottomLabels[i];
        // An empty text leaves its slot unlabelled without shifting the other labels.
        if (text.isEmpty()) continue;
        const double centre = plot.left() + slot * (i + 0.5);
        p.drawText(QRectF(centre - 30, plot.bottom() + 3, 60, kBottomRoom - 3), Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

void CategoryBarChartView::_drawBorder(QPainter& p) const {
    const QRectF plot = plotRect();
    p.setPen(QPen(_settings.borderColor, 1));
    if (_settings.borderBottom) p.drawLine(plot.bottomLeft(), plot.bottomRight());
    if (_settings.borderLeft) p.drawLine(plot.topLeft(), plot.bottomLeft());
}

void CategoryBarChartView::_drawValueLabels(QPainter& p) const {
    const QFontMetricsF fm(p.font());
    for (int i = 0; i < _settings.valueLabels.size() && i < _settings.groupCount(); ++i) {
        const QString& text = _settings.valueLabels[i];
        if (text.isEmpty()) continue;
        const QRectF rod = rodRect(i);
        const double w = fm.horizontalAdvance(text) + 2;
        p.setPen(_settings.rods[i].color);
        const QRectF box(rod.center().x() - w / 2, rod.top() - _settings.valueLabelGap - fm.height(), w, fm.height());
        p.drawText(box, Qt::AlignCenter, text);
    }
}

void CategoryBarChartView::_drawTooltip(QPainter& p) const {
    const auto item = _tooltipItem();
    if (!item || item->text.isEmpty()) return;
    const QString& text = item->text;
    const ChartTooltipStyle& style = _settings.touch->tooltip;
    const QFontMetricsF fm(p.font());
    // The generous box only serves measuring; without a wrap flag, lines break only where the text
    // itself breaks.
    const QRectF textRect = fm.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft, text);
    const QSizeF box(textRect.width() + 2 * kTooltipPadH, textRect.height() + 2 * kTooltipPadV);
    const QRectF rod = rodRect(_touched);
    // With the rod's top at 100, a margin of 8 and a box 30 high, the box starts at 62, or at 108
    // when it goes below.
    QPointF topLeft(rod.center().x() - box.width() / 2,
                    _settings.tooltipBelow ? rod.top() + style.margin : rod.top() - style.margin - box.height());
    // qBound needs an upper limit no smaller than the lower one; a box wider than the widget
    // therefore starts at 0.
    if (style.fitInsideHorizontally) topLeft.setX(qBound(0.0, topLeft.x(), qMax(0.0, width() - box.width())));
    if (style.fitInsideVertically) topLeft.setY(qBound(0.0, topLeft.y(), qMax(0.0, height() - box.height())));
    const QRectF frame(topLeft, box);
    p.setPen(Qt::NoPen);
    p.setBrush(style.background);
    p.drawRoundedRect(frame, kTooltipRadius, kTooltipRadius);
    p.setPen(item->color);
    p.drawText(frame.adjusted(kTooltipPadH, kTooltipPadV, -kTooltipPadH, -kTooltipPadV), Qt::AlignLeft, text);
}
