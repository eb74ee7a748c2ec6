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
    _image = QImage();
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
