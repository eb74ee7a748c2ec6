#include "ui/image/RingSpinner.h"

#include <QPainter>

RingSpinner::RingSpinner(int size, qreal stroke, QColor color, QColor ground, QWidget* parent)
    : QWidget(parent), _stroke(stroke), _color(std::move(color)), _ground(std::move(ground)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer.setInterval(50);
    connect(&_timer, &QTimer::timeout, this, [this] {
        _angle = (_angle + 30) % 360;
        update();
    });
}

void RingSpinner::showEvent(QShowEvent*) { _timer.start(); }
void RingSpinner::hideEvent(QHideEvent*) { _timer.stop(); }

void RingSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(_stroke / 2, _stroke / 2, -_stroke / 2, -_stroke / 2);
    p.setPen(QPen(_ground, _stroke));
    p.drawEllipse(r);
    p.setPen(QPen(_color, _stroke, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(r, -_angle * 16, 100 * 16);
}
