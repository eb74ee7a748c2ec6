/*
 * Small painted widgets: a decorated background, a child with a divider, a chevron and a
 * percentage bar. Each takes its settings in the constructor and draws from them in paintEvent,
 * asking the theme for colours at paint time where it needs them. The box and the divider line
 * also listen for theme changes and repaint themselves.
 */
#include "ui/widget/DecoratedBox.h"

#include "ui/theme/ThemeManager.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

DecoratedBox::DecoratedBox(const BoxDecoration& decoration, QWidget* parent)
    : QWidget(parent), _decoration(decoration) {
    connect(&ThemeManager::instance(), &ThemeManager::changed, this, qOverload<>(&QWidget::update));
}

void DecoratedBox::setDecoration(const BoxDecoration& decoration) {
    _decoration = decoration;
    update();
}

void DecoratedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    _decoration.paint(p, QRectF(rect()));
}

namespace {
// The divider itself: a sibling laid over the bottom edge of the child.
class DividerLine : public QWidget {
public:
    explicit DividerLine(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(&ThemeManager::instance(), &ThemeManager::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const BorderSide side = buildDivider();
        // Fills from the bottom edge upwards by the divider's width. A width of 0.5 in this
        // one-pixel-high widget would cover y 0.5 to 1, which antialiasing draws as a fainter
        // line.
        p.fillRect(QRectF(0, height() - side.width, width(), side.width), side.color);
    }
};
}  // namespace

// The layout takes the child in and makes this box its parent. The line stays out of the layout,
// so it takes no space from the child, and it is raised to paint over it.
DividedBox::DividedBox(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    _line = new DividerLine(this);
    _line->raise();
}

void DividedBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // No layout places the line, so every resize must move it to the last pixel row and stretch it
    // to the new width.
    _line->setGeometry(0, height() - 1, width(), 1);
    _line->raise();
}

ChevronIcon::ChevronIcon(std::optional<QColor> color, int size, QWidget* parent) : QWidget(parent), _color(color) {
    setFixedSize(size, size);
}

void ChevronIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_color.value_or(ThemeManager::instance().current().hintColor), 1.6, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    const qreal w = width(), h = height();
    // The points are fractions of the size, so the shape scales: at size 16 the tip is at (10.08,
    // 8) and the ends are at x 6.08, y 4 and 12.
    const QPointF pts[3] = {{w * 0.38, h * 0.25}, {w * 0.63, h * 0.5}, {w * 0.38, h * 0.75}};
    p.drawPolyline(pts, 3);
}

PercentBar::PercentBar(double fraction, QColor color, QWidget* parent)
    : QWidget(parent), _fraction(qBound(0.0, fraction, 1.0)), _color(color) {
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PercentBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor track = ThemeManager::instance().current().hintColor;
    track.setAlphaF(0.15);
    const CornerRadii r = buildRoundCorner({.size = 2});
    p.fillPath(roundedPath(QRectF(rect()), r), track);
    // At width 200 a fraction of 0.25 fills 50 pixels over the faint track; at zero the track
    // stands alone.
    if (_fraction > 0) p.fillPath(roundedPath(QRectF(0, 0, width() * _fraction, height()), r), _color);
}
