/*
 * Draws an SVG from bytes read from disk at construction or handed over later by the shared
 * network loader; until valid data arrives, paintEvent leaves the fixed-size box empty.
 */
#include "ui/common/SvgPicture.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrl>

namespace {
SvgPicture::NetworkLoader& loader() {
    static SvgPicture::NetworkLoader l;
    return l;
}
}  // namespace

void SvgPicture::setNetworkLoader(NetworkLoader l) { loader() = std::move(l); }

SvgPicture::SvgPicture(const QString& address, int size, QWidget* parent) : QWidget(parent), _address(address) {
    setObjectName(QStringLiteral("svgPicture"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QUrl url(address);
    // QUrl lower-cases the scheme, so HTTPS also takes this branch. A picture made before a loader
    // is installed is not retried.
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        if (loader()) loader()(this, address);
        return;
    }
    QFile file(url.isLocalFile() ? url.toLocalFile() : address);
    if (file.open(QIODevice::ReadOnly)) _data = file.readAll();
}

void SvgPicture::setData(const QByteArray& svg) {
    _data = svg;
    update();
}

void SvgPicture::paintEvent(QPaintEvent*) {
    if (_data.isEmpty()) return;
    QSvgRenderer renderer(_data);
    if (!renderer.isValid()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(rect()));
}
