/*
 * Turns the spokes by repainting the whole ring on each timer tick with the fade moved on by one.
 * The tick advances _step, and painting reads it to pick each spoke's opacity. The timer runs
 * between the show and hide events, so a hidden indicator causes no repaints.
 */
#include "ui/widget/ActivityIndicator.h"

#include "ui/theme/ThemeManager.h"

#include <QPainter>

namespace {
constexpr int kSpokes = 12;
}

ActivityIndicator::ActivityIndicator(QWidget* parent, int size) : QWidget(parent) {
    setObjectName(QStringLiteral("activityIndicator"));
    setFixedSize(size, size);
    _timer.setInterval(80);
    connect(&_timer, &QTimer::timeout, this, [this] {
        _step = (_step + 1) % kSpokes;
        update();
    });
}

void ActivityIndicator::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _timer.start();
}

void ActivityIndicator::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    _timer.stop();
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const qreal r = qMin(width(), height()) / 2.0;
    const QColor base = ThemeManager::instance().current().bodySmall.color.value_or(Qt::gray);
    for (int i = 0; i < kSpokes; ++i) {
        // With _step 3, spoke 2 gets 11/11, fully opaque, and spoke 3 gets 0/11, alpha 0.2. Adding
        // kSpokes keeps the remainder from going negative.
        QColor c = base;
        // The newest spoke is the darkest; the others fade behind it.
        c.setAlphaF(0.2 + 0.8 * ((i - _step + kSpokes) % kSpokes) / qreal(kSpokes - 1));
        p.setPen(QPen(c, r * 0.18, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
        p.rotate(360.0 / kSpokes);
    }
}
