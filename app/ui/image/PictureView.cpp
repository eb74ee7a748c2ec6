#include "ui/image/PictureView.h"

#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "utils/crash/unawaited.h"
#include "utils/image/ImageBounds.h"
#include "utils/image/ImageCache.h"
#include "utils/image/PictureJobs.h"

#include <QFile>
#include <QPainter>
#include <QPointer>

struct PictureViewAccess {
    static void done(PictureView* v, const QImage& image) { v->_setImage(image); }
    static void fail(PictureView* v, const QString& error) { v->_fail(error); }
    static int generation(PictureView* v) { return v->_generation; }
    static QSize fit(PictureView* v) { return v->_decodeFit(); }
};

namespace {

// Only the width bounds a decode; a tall picture keeps its proportions.
constexpr int kUnboundedHeight = 1 << 20;

// Free functions with parameters: the view may be gone when the download
// or the decode ends, and a newer picture may have replaced this one.
bool stillWanted(const QPointer<PictureView>& view, int generation) {
    return view && PictureViewAccess::generation(view) == generation;
}

QCoro::Task<> loadInto(QPointer<PictureView> view, QString address, int generation) {
    const ImageFetchResult result = co_await ImageCache::instance().fetch(address);
    if (!stillWanted(view, generation)) co_return;
    if (!result.bytes) {
        PictureViewAccess::fail(view, result.error);
        co_return;
    }
    const QSize fit = PictureViewAccess::fit(view);
    const image_bounds::Decoded decoded = co_await picture_jobs::decodeBytes(*result.bytes, fit);
    if (!stillWanted(view, generation)) co_return;
    if (decoded.image.isNull()) {
        PictureViewAccess::fail(view, QStringLiteral("not a picture"));
        co_return;
    }
    PictureViewAccess::done(view, decoded.image);
}

QCoro::Task<> decodeInto(QPointer<PictureView> view, QString path, int generation, std::function<QString()> fallback) {
    const QSize fit = PictureViewAccess::fit(view);
    const image_bounds::Decoded decoded = co_await picture_jobs::decodeFile(path, fit);
    if (!stillWanted(view, generation)) co_return;
    if (!decoded.image.isNull()) {
        PictureViewAccess::done(view, decoded.image);
        co_return;
    }
    const QString address = fallback && !QFile::exists(path) ? fallback() : QString();
    if (address.isEmpty()) {
        PictureViewAccess::fail(view, QStringLiteral("not a picture"));
        co_return;
    }
    view->showAddress(address);
}

}  // namespace

PictureView::PictureView(Fit fit, QWidget* parent) : QWidget(parent), _fit(fit) {
    _textColor = themeProvider().current().hintColor;
    _busy = new ActivityIndicator(this, 24);
    _busy->hide();
}

QSize PictureView::decodeFit(int decodeWidth) {
    return decodeWidth > 0 ? QSize(decodeWidth, kUnboundedHeight) : QSize();
}

QImage PictureView::decode(const QByteArray& bytes, int decodeWidth) {
    return image_bounds::decodeBytes(bytes, decodeFit(decodeWidth)).image;
}

QSize PictureView::_decodeFit() const {
    if (_decodeWidth > 0) return decodeFit(int(_decodeWidth * devicePixelRatioF()));
    if (_decodeLimit > 0) return QSize(_decodeLimit, _decodeLimit);
    return {};
}

void PictureView::_startLoading() {
    _forgetPicture();
    _text.clear();
    _state = State::Loading;
    _busy->setVisible(_busyShown);
    update();
}

void PictureView::showFile(const QString& path, std::function<QString()> fallback) {
    const int generation = ++_generation;
    _address.clear();
    _startLoading();
    unawaited(decodeInto(QPointer<PictureView>(this), path, generation, std::move(fallback)));
}

void PictureView::showAddress(const QString& address) {
    const int generation = ++_generation;
    _address = address;
    _startLoading();
    unawaited(loadInto(QPointer<PictureView>(this), address, generation));
}

void PictureView::showText(const QString& text) {
    ++_generation;
    _busy->hide();
    _forgetPicture();
    _text = text;
    _state = State::Text;
    update();
}

void PictureView::setZoom(qreal zoom) {
    _zoom = qBound<qreal>(1, zoom, 4);
    update();
}

void PictureView::_setImage(const QImage& image) {
    _busy->hide();
    _forgetPicture();
    _image = image;
    _text.clear();
    _state = State::Loaded;
    update();
    emit loaded();
}

void PictureView::_fail(const QString& error) {
    _busy->hide();
    _forgetPicture();
    // The reason is for the log; without words of its own a picture that
    // could not be shown leaves its box empty.
    if (!error.isEmpty()) qDebug() << "picture not shown:" << error;
    _text = _errorText ? _errorText(error) : QString();
    _state = State::Failed;
    update();
    emit failed(error);
}

void PictureView::resizeEvent(QResizeEvent*) { _busy->move((width() - _busy->width()) / 2, (height() - _busy->height()) / 2); }

void PictureView::_forgetPicture() {
    _image = QImage();
    ++_pictureNumber;
    _drawn = QImage();
    _drawnLook.reset();
}

PictureView::Look PictureView::_look() const {
    const qreal ratio = devicePixelRatioF();
    return {(QSizeF(size()) * ratio).toSize(), ratio, _fit, _zoom, _radius, _background, _overlay, _pictureNumber};
}

void PictureView::_paintPicture(QPainter& p, const QRectF& box, const QImage& image, const Look& look) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (look.radius > 0) p.setClipPath(roundedPath(box, {look.radius, look.radius, look.radius, look.radius}));
    if (look.background.isValid()) p.fillRect(box, look.background);
    const QSizeF img = image.size();
    const qreal sx = box.width() / img.width(), sy = box.height() / img.height();
    const qreal scale =
        (look.fit == Fit::Cover ? qMax(sx, sy) : qMin(sx, sy)) * (look.fit == Fit::Contain ? look.zoom : 1);
    const QSizeF drawn = img * scale;
    const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    p.drawImage(target, image);
    if (look.overlay.isValid()) p.fillRect(box, look.overlay);
}

// Qt's painter scales a picture smoothly, clips it to rounded corners and
// lays a tint over it by handing the rows of each of these fills to Qt's
// global thread pool and sleeping until the pool's threads have done them:
// on a busy machine they wait for a processor, and the UI thread with them,
// every time the box is drawn (the home's cover, at every change of the
// home). So the box with its picture is drawn once more by a picture job
// (on one thread of its own, with the same painting), and from then on that
// drawing is copied pixel for pixel, on the UI thread alone.
QCoro::Task<> PictureView::_drawBeside(QPointer<PictureView> view, Look look, QImage image) {
    auto job = picture_jobs::start([look, image] {
        QImage drawn(look.pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        drawn.setDevicePixelRatio(look.ratio);
        QPainter p(&drawn);
        _paintPicture(p, QRectF(QPointF(0, 0), QSizeF(look.pixels) / look.ratio), image, look);
        p.end();
        return drawn;
    });
    QImage drawn = co_await job;
    if (!view || view->_drawing != look) co_return;
    view->_drawing.reset();
    if (drawn.isNull()) co_return;
    view->_drawn = std::move(drawn);
    view->_drawnLook = look;
    view->update();
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    _drewCopy = false;
    if (!_image.isNull()) {
        const Look look = _look();
        if (_drawnLook == look) {
            p.drawImage(QPointF(0, 0), _drawn);
            _drewCopy = true;
            return;
        }
        p.save();
        _paintPicture(p, rect(), _image, look);
        p.restore();
        if (_drawing != look) {
            _drawing = look;
            unawaited(_drawBeside(QPointer<PictureView>(this), look, _image));
        }
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    if (_radius > 0) p.setClipPath(roundedPath(box, {_radius, _radius, _radius, _radius}));
    if (_background.isValid()) p.fillRect(box, _background);
    if (!_text.isEmpty()) {
        p.setPen(_textColor);
        p.drawText(box.adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, _text);
    }
}
