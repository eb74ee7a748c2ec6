/*
 * Turns a currency's logo address into a decoded picture and draws it, or a tinted box with the
 * code while there is none. A paint asks logoFor(), which answers at once from memory and starts a
 * download for an address not met before. The coroutine hands its result to _done(), whose
 * arrived() signal makes the views paint and ask again. An address sits in one of three
 * collections at a time: loaded, pending or failed.
 */
#include "ui/currency/CurrencyLogo.h"

#include "ui/image/PictureView.h"
#include "ui/theme/ThemeManager.h"
#include "utils/crash/unawaited.h"
#include "utils/image/ImageCache.h"
#include "utils/image/PictureJobs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtMath>

struct CurrencyLogosAccess {
    static void done(CurrencyLogos& logos, const QString& address, const QImage& image) { logos._done(address, image); }
};

namespace {

// Decoded at twice the widest box, sharp on high-density screens and small
// whatever size the server's picture is.
constexpr int kCurrencyLogoDecodeWidth = 112;

// Takes the address by value, because the coroutine outlives the caller's string. When the fetch
// brings no bytes, decoded keeps its null image, and _done() files the address as failed.
QCoro::Task<> fetchCurrencyLogo(QString address) {
    const ImageFetchResult result = co_await ImageCache::instance().fetch(address);
    image_bounds::Decoded decoded;
    if (result.bytes) {
        const QSize fit = PictureView::decodeFit(kCurrencyLogoDecodeWidth);
        decoded = co_await picture_jobs::decodeBytes(*result.bytes, fit);
    }
    CurrencyLogosAccess::done(CurrencyLogos::instance(), address, decoded.image);
}

}  // namespace

CurrencyLogos& CurrencyLogos::instance() {
    static CurrencyLogos logos;
    return logos;
}

QImage CurrencyLogos::logoFor(const Currency& currency) {
    const QString address = currency.logo.value_or(QString()).trimmed();
    if (address.isEmpty()) return {};
    if (const auto it = _images.constFind(address); it != _images.cend()) return *it;
    if (_pending.contains(address) || _failed.contains(address)) return {};
    // Marked before the fetch starts, so that further paints during the download do not begin
    // another one.
    _pending.insert(address);
    unawaited(fetchCurrencyLogo(address));
    return {};
}

void CurrencyLogos::_done(const QString& address, const QImage& image) {
    _pending.remove(address);
    if (image.isNull()) {
        _failed.insert(address);
        return;
    }
    _images.insert(address, image);
    // Sent after the insert, since a slot may call logoFor() at once and must find the picture.
    emit arrived(address);
}

void CurrencyLogos::clearForTests() {
    _images.clear();
    _pending.clear();
    _failed.clear();
}

QSizeF CurrencyLogos::boxSize(bool compact) { return compact ? QSizeF(42, 28) : QSizeF(56, 37.3); }

void CurrencyLogos::paint(QPainter& p, const QRectF& box, const QImage& logo, const QString& code, const QFont& base) {
    const ThemeData& t = themeProvider().current();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    if (!logo.isNull()) {
        p.setClipPath(path);
        // The larger ratio fills the box both ways and the clip cuts the rest: a 100 x 100 logo in
        // a 42 x 28 box scales by 0.42 to 42 x 42 and loses 7 at the top and bottom.
        const qreal scale = qMax(box.width() / logo.width(), box.height() / logo.height());
        const QSizeF drawn = QSizeF(logo.size()) * scale;
        p.drawImage(QRectF(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                           drawn.height()),
                    logo);
    } else {
        QColor tint = t.hintColor;
        tint.setAlphaF(0.15);
        p.fillPath(path, tint);
        QFont small = base;
        small.setPixelSize(11);
        p.setFont(small);
        p.setPen(t.hintColor);
        p.drawText(box, Qt::AlignCenter, code);
    }
    p.restore();
}

CurrencyLogoView::CurrencyLogoView(const Currency& currency, bool compact, QWidget* parent)
    : QWidget(parent), _currency(currency), _compact(compact) {
    setObjectName(QStringLiteral("currencyLogo"));
    const QSizeF box = CurrencyLogos::boxSize(compact);
    // Rounded up so the fractional box fits: 56 x 37.3 gets a widget of 56 x 38.
    setFixedSize(qCeil(box.width()), qCeil(box.height()));
    // Trimmed as in logoFor(), because arrived() carries the trimmed address.
    const QString address = currency.logo.value_or(QString()).trimmed();
    connect(&CurrencyLogos::instance(), &CurrencyLogos::arrived, this, [this, address](const QString& arrived) {
        if (arrived == address) update();
    });
    connect(&themeProvider(), &ThemeManager::changed, this, qOverload<>(&QWidget::update));
}

// Asking has the same effect as painting: a logo not met before starts to download.
bool CurrencyLogoView::hasPicture() const { return !CurrencyLogos::instance().logoFor(_currency).isNull(); }

void CurrencyLogoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QSizeF box = CurrencyLogos::boxSize(_compact);
    CurrencyLogos::paint(p, QRectF(QPointF(0, 0), box), CurrencyLogos::instance().logoFor(_currency),
                         _currency.symbol, font());
}
