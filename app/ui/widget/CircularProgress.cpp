/*
 * Spins a three-quarter arc by moving its start angle on each timer tick and repainting. The timer
 * starts on show and stops on hide, keeping _angle, so the arc resumes where it stopped. The
 * colour is looked up at each paint, so an unset one follows the current theme.
 */
#include "ui/widget/CircularProgress.h"

#include "ui/theme/ThemeManager.h"

#include <QPainter>

CircularProgress::CircularProgress(int size, qreal strokeWidth, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), _stroke(strokeWidth), _color(color) {
    setObjectName(QStringLiteral("circularProgress"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer.setInterval(30);
    connect(&_timer, &QTimer::timeout, this, [this] {
        _angle = (_angle + 12) % 360;
        update();
    });
}

void CircularProgress::setColor(std::optional<QColor> color) {
    _color = color;
    update();
}

QColor CircularProgress::color() const {
    return _color.value_or(ThemeManager::instance().current().scheme.onSurface);
}

void CircularProgress::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _timer.start();
}

void CircularProgress::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    _timer.stop();
}

void CircularProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color(), _stroke, Qt::SolidLine, Qt::FlatCap));
    const qreal inset = _stroke / 2 + 1;
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign makes
    // the arc turn clockwise. The inset keeps the stroke's outer half inside the widget.
    p.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -_angle * 16, 270 * 16);
}
