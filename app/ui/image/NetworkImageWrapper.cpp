/*
 * Chooses between two ways of drawing when constructed. An ordinary picture is left to a
 * PictureView child filling the box; an SVG is fetched by a coroutine into a renderer, which
 * paintEvent then draws.
 */
#include "ui/image/NetworkImageWrapper.h"

#include "ui/image/PictureView.h"
#include "utils/crash/unawaited.h"
#include "utils/image/ImageCache.h"

#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

// Gives the free coroutine below access to the private renderer.
struct NetworkImageWrapperAccess {
    static QSvgRenderer* svg(NetworkImageWrapper* w) { return w->_svg; }
};

namespace {

QCoro::Task<> loadSvg(QPointer<NetworkImageWrapper> view, QString address) {
    const ImageFetchResult result = co_await ImageCache::instance().fetch(address);
    // If the download fails the renderer stays invalid and the box is left empty.
    if (!view || !result.bytes) co_return;
    NetworkImageWrapperAccess::svg(view)->load(*result.bytes);
    view->update();
}

}  // namespace

NetworkImageWrapper::NetworkImageWrapper(const QString& address, qreal width, qreal height, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(qRound(width), qRound(height));
    if (isSvgAddress(address)) {
        _svg = new QSvgRenderer(this);
        unawaited(loadSvg(QPointer<NetworkImageWrapper>(this), address));
        return;
    }
    _picture = new PictureView(PictureView::Fit::Cover, this);
    _picture->setGeometry(rect());
    // Set before loading starts, so the first decode is already bounded to the box width times the
    // screen's pixel ratio.
    _picture->setDecodeWidth(qRound(width));
    _picture->showAddress(address);
}

void NetworkImageWrapper::paintEvent(QPaintEvent*) {
    if (!_svg || !_svg->isValid()) return;
    // Cropped to fill: scaled to cover the box, centred.
    QPainter p(this);
    p.setClipRect(rect());
    const QSizeF natural = _svg->defaultSize().isEmpty() ? QSizeF(size()) : QSizeF(_svg->defaultSize());
    // The larger ratio covers the box: a 24 x 24 drawing in 120 x 60 is scaled by 5 to 120 x 120,
    // and 30 is clipped above and below.
    const qreal scale = qMax(width() / natural.width(), height() / natural.height());
    const QSizeF drawn = natural * scale;
    _svg->render(&p, QRectF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(), drawn.height()));
}
