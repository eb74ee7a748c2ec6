/*
 * Paints the source coarsely until a copy of the right device size exists. A draw that lacks one
 * starts a job, the job stores its copy and asks the owner to repaint, and the next draw uses it.
 * The members carry no lock, so setSource, draw and the end of _make have to run on one thread.
 */
#include "ui/image/ScaledPicture.h"

#include "utils/crash/unawaited.h"
#include "utils/image/PictureJobs.h"

#include <QPainter>
#include <QPointF>
#include <cmath>

void ScaledPicture::setSource(QImage image) {
    _source = std::move(image);
    _copy = QImage();
    _making = QSize();
    // Makes a job still running for the earlier picture drop its result, even at the same size.
    ++_generation;
}

void ScaledPicture::draw(QPainter& p, const QRectF& target) {
    _drewCopy = false;
    if (_source.isNull() || target.isEmpty()) return;
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // In device pixels: a width of 100.4 at ratio 1.5 is 150.6, so 151.
    const QSize size(qMax(1, int(std::lround(target.width() * ratio))), qMax(1, int(std::lround(target.height() * ratio))));
    p.save();
    // Smoothing sends even a copy drawn at its own size through the rows
    // that Qt hands to its pool.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (_copy.size() == size) {
        p.drawImage(QPointF(std::round(target.x() * ratio) / ratio, std::round(target.y() * ratio) / ratio), _copy);
        _drewCopy = true;
    } else {
        p.drawImage(target, _source);
        // Repaints during a job start no second one for that size.
        if (_making != size) {
            _making = size;
            unawaited(_make(_owner, this, _source, size, _generation));
        }
    }
    p.restore();
}

QCoro::Task<> ScaledPicture::_make(QPointer<QWidget> owner, ScaledPicture* self, QImage source, QSize size,
                                   quint64 generation) {
    auto job = picture_jobs::start([source, size] {
        QImage copy = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        copy.convertTo(copy.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        return copy;
    });
    QImage copy = co_await job;
    // The owner holds `self`: while it lives, so does the picture.
    if (!owner || self->_generation != generation || self->_making != size || copy.isNull()) co_return;
    // At ratio 2, a copy 200 pixels wide then covers 100 logical pixels.
    copy.setDevicePixelRatio(owner->devicePixelRatioF());
    self->_copy = std::move(copy);
    self->_making = QSize();
    owner->update();
}
