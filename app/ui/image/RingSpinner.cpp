#include "ui/image/RingSpinner.h"

#include <QHash>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kStepDegrees = 30;

// A frame of the ring, drawn once and then copied. Qt's painter hands a fill
// of an antialiased shape to its worker threads and sleeps until they are
// done, even for a ring this small; a copied picture stays on the UI thread.
// Twenty frames a second while pictures upload, on a busy machine, kept the
// UI thread asleep for tens of milliseconds at a time.
struct FrameKey {
    int size;
    qreal stroke;
    QRgb color;
    QRgb ground;
    int angle;
    qreal ratio;
    bool operator==(const FrameKey&) const = default;
};

size_t qHash(const FrameKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.size, k.stroke, k.color, k.ground, k.angle, k.ratio);
}

QImage drawFrame(const FrameKey& k) {
    QImage frame(QSize(k.size, k.size) * k.ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(k.ratio);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(0, 0, k.size, k.size).adjusted(k.stroke / 2, k.stroke / 2, -k.stroke / 2, -k.stroke / 2);
    p.setPen(QPen(QColor::fromRgba(k.ground), k.stroke));
    p.drawEllipse(r);
    p.setPen(QPen(QColor::fromRgba(k.color), k.stroke, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(r, -k.angle * 16, 100 * 16);
    return frame;
}

const QImage& frameOf(const FrameKey& key) {
    // Made and read on the UI thread only; a handful of frames per look.
    static QHash<FrameKey, QImage> frames;
    auto it = frames.constFind(key);
    if (it == frames.constEnd()) it = frames.insert(key, drawFrame(key));
    return *it;
}

}  // namespace

RingSpinner::RingSpinner(int size, qreal stroke, QColor color, QColor ground, QWidget* parent)
    : QWidget(parent), _stroke(stroke), _color(std::move(color)), _ground(std::move(ground)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer.setInterval(50);
    connect(&_timer, &QTimer::timeout, this, [this] {
        _angle = (_angle + kStepDegrees) % 360;
        update();
    });
}

void RingSpinner::showEvent(QShowEvent*) { _timer.start(); }
void RingSpinner::hideEvent(QHideEvent*) { _timer.stop(); }

void RingSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPointF(0, 0),
                frameOf({width(), _stroke, _color.rgba(), _ground.rgba(), _angle, devicePixelRatioF()}));
}
