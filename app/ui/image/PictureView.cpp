#include "ui/image/PictureView.h"

#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "utils/crash/unawaited.h"
#include "utils/image/ImageBounds.h"
#include "utils/image/ImageCache.h"

#include <QPainter>
#include <QPointer>

struct PictureViewAccess {
    static void done(PictureView* v, const QImage& image) { v->_setImage(image); }
    static void fail(PictureView* v, const QString& error) { v->_fail(error); }
    static int generation(PictureView* v) { return v->_generation; }
    static int pixels(PictureView* v) { return v->_decodePixels(); }
};

namespace {

// Only the width bounds a decode; a tall picture keeps its proportions.
constexpr int kUnboundedHeight = 1 << 20;

// A free function with parameters: the view may be gone when the download
// ends, and a newer picture may have replaced this one.
QCoro::Task<> loadInto(QPointer<PictureView> view, QString address, int generation) {
    const ImageFetchResult result = co_await ImageCache::instance().fetch(address);
    if (!view || PictureViewAccess::generation(view) != generation) co_return;
    if (!result.bytes) {
        PictureViewAccess::fail(view, result.error);
        co_return;
    }
    const QImage image = PictureView::decode(*result.bytes, PictureViewAccess::pixels(view));
    if (image.isNull()) {
        PictureViewAccess::fail(view, QStringLiteral("not a picture"));
        co_return;
    }
    PictureViewAccess::done(view, image);
}

}  // namespace

PictureView::PictureView(Fit fit, QWidget* parent) : QWidget(parent), _fit(fit) {
    _textColor = themeProvider().current().hintColor;
    _busy = new ActivityIndicator(this, 24);
    _busy->hide();
}

QImage PictureView::decode(const QByteArray& bytes, int decodeWidth) {
    return image_bounds::decodeBytes(bytes, decodeWidth > 0 ? QSize(decodeWidth, kUnboundedHeight) : QSize()).image;
}

int PictureView::_decodePixels() const {
    return _decodeWidth > 0 ? int(_decodeWidth * devicePixelRatioF()) : 0;
}

void PictureView::showFile(const QString& path) {
    ++_generation;
    _address.clear();
    const int width = _decodePixels();
    const QImage image = image_bounds::decodeFile(path, width > 0 ? QSize(width, kUnboundedHeight) : QSize()).image;
    if (image.isNull()) {
        _fail(QStringLiteral("not a picture"));
        return;
    }
    _setImage(image);
}

void PictureView::showAddress(const QString& address) {
    const int generation = ++_generation;
    _address = address;
    _image = QImage();
    _state = State::Loading;
    _busy->setVisible(_busyShown);
    update();
    unawaited(loadInto(QPointer<PictureView>(this), address, generation));
}

void PictureView::showText(const QString& text) {
    ++_generation;
    _busy->hide();
    _image = QImage();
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
    _image = image;
    _text.clear();
    _state = State::Loaded;
    update();
    emit loaded();
}

void PictureView::_fail(const QString& error) {
    _busy->hide();
    _image = QImage();
    // The reason is for the log; without words of its own a picture that
    // could not be shown leaves its box empty.
    if (!error.isEmpty()) qDebug() << "picture not shown:" << error;
    _text = _errorText ? _errorText(error) : QString();
    _state = State::Failed;
    update();
    emit failed(error);
}

void PictureView::resizeEvent(QResizeEvent*) { _busy->move((width() - _busy->width()) / 2, (height() - _busy->height()) / 2); }

void PictureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    if (_radius > 0) p.setClipPath(roundedPath(box, {_radius, _radius, _radius, _radius}));
    if (_background.isValid()) p.fillRect(box, _background);
    if (!_image.isNull()) {
        const QSizeF img = _image.size();
        const qreal sx = box.width() / img.width(), sy = box.height() / img.height();
        const qreal scale = (_fit == Fit::Cover ? qMax(sx, sy) : qMin(sx, sy)) * (_fit == Fit::Contain ? _zoom : 1);
        const QSizeF drawn = img * scale;
        const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                            drawn.height());
        p.drawImage(target, _image);
        if (_overlay.isValid()) p.fillRect(box, _overlay);
    } else if (!_text.isEmpty()) {
        p.setPen(_textColor);
        p.drawText(box.adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, _text);
    }
}
