#include "ui/imagecrop/ImageCropPage.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/image/PageTopBar.h"
#include "ui/image/picture_words.h"
#include "ui/image/RingSpinner.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/image/ImageBounds.h"
#include "utils/image/ImageCache.h"
#include "utils/image/PictureJobs.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

struct ImageCropPageAccess {
    static void shown(ImageCropPage* page, image_bounds::Verdict verdict) { page->_onPictureShown(verdict); }
    static void cropped(ImageCropPage* page, std::optional<QString> file, image_bounds::Verdict verdict) {
        page->_onCropped(std::move(file), verdict);
    }
};

namespace {

// The crop view shows the picture at most this many pixels a side: enough for
// any screen, and a photo of tens of megapixels is not kept whole in memory.
constexpr int kViewPixels = 4096;

// Free functions with parameters: the page may be closed before the picture
// job ends.
QCoro::Task<> showPicture(QPointer<ImageCropPage> page, QString path) {
    const image_bounds::Decoded decoded = co_await picture_jobs::decodeFile(path, QSize(kViewPixels, kViewPixels));
    if (!page) co_return;
    page->cropView()->setImage(decoded.image);
    ImageCropPageAccess::shown(page, decoded.verdict);
}

QCoro::Task<> cropPicture(QPointer<ImageCropPage> page, QString path, QRectF area, QSize bounds) {
    const QString folder = privateCacheDir(QStringLiteral("crop"));
    auto job = picture_jobs::start([path, area, bounds, folder] {
        image_bounds::Verdict why = image_bounds::Verdict::Ok;
        std::optional<QString> file = ImageCropPage::cropFile(path, area, bounds, folder, &why);
        return std::make_pair(std::move(file), why);
    });
    std::pair<std::optional<QString>, image_bounds::Verdict> cropped = co_await job;
    if (!page) {
        if (cropped.first) QFile::remove(*cropped.first);
        co_return;
    }
    ImageCropPageAccess::cropped(page, std::move(cropped.first), cropped.second);
}

}  // namespace

CropView::CropView(QImage image, qreal aspectRatio, QWidget* parent)
    : QWidget(parent), _image(std::move(image)), _aspect(aspectRatio > 0 ? aspectRatio : 1) {
    _picture.setSource(_image);
    setObjectName(QStringLiteral("cropView"));
    setCursor(Qt::OpenHandCursor);
    _spinner = new RingSpinner(24, 2, Qt::white, QColor(255, 255, 255, 0x50), this);
    _spinner->hide();
    _loading = _image.isNull();
    _spinner->setVisible(_loading);
}

void CropView::setImage(QImage image) {
    _image = std::move(image);
    _picture.setSource(_image);
    _loading = false;
    _spinner->hide();
    _clampOffset();
    update();
}

void CropView::resizeEvent(QResizeEvent*) {
    const QPointF c = _frame().center();
    _spinner->move(int(c.x()) - _spinner->width() / 2, int(c.y()) - _spinner->height() / 2);
}

QRectF CropView::_frame() const {
    const QRectF box = QRectF(rect()).adjusted(16, 16, -16, -64);
    QSizeF f(box.width(), box.width() / _aspect);
    if (f.height() > box.height()) f = QSizeF(box.height() * _aspect, box.height());
    return QRectF(box.center().x() - f.width() / 2, box.center().y() - f.height() / 2, f.width(), f.height());
}

QRectF CropView::_imageRect() const {
    if (_image.isNull()) return {};
    const QRectF frame = _frame();
    // At zoom 1 the picture just covers the frame.
    const qreal cover = qMax(frame.width() / _image.width(), frame.height() / _image.height()) * _zoom;
    const QSizeF s = QSizeF(_image.size()) * cover;
    const QPointF c = frame.center() + _offset;
    return QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height());
}

void CropView::_clampOffset() {
    const QRectF frame = _frame();
    const QRectF img = _imageRect();
    const qreal maxX = qMax<qreal>(0, (img.width() - frame.width()) / 2);
    const qreal maxY = qMax<qreal>(0, (img.height() - frame.height()) / 2);
    _offset = QPointF(qBound(-maxX, _offset.x(), maxX), qBound(-maxY, _offset.y(), maxY));
}

QRectF CropView::area() const {
    const QRectF img = _imageRect();
    if (img.isEmpty()) return {};
    const QRectF frame = _frame().intersected(img);
    return QRectF((frame.left() - img.left()) / img.width(), (frame.top() - img.top()) / img.height(),
                  frame.width() / img.width(), frame.height() / img.height());
}

qreal CropView::scale() const { return area().width(); }

void CropView::setZoom(qreal zoom) {
    _zoom = qBound<qreal>(1, zoom, 2);
    _clampOffset();
    update();
}

void CropView::mousePressEvent(QMouseEvent* e) { _last = e->position(); }

void CropView::mouseMoveEvent(QMouseEvent* e) {
    _offset += e->position() - _last;
    _last = e->position();
    _clampOffset();
    update();
}

void CropView::wheelEvent(QWheelEvent* e) { setZoom(_zoom * (e->angleDelta().y() > 0 ? 1.1 : 1 / 1.1)); }

// Everything here is drawn pixel for pixel, without Qt's painter filling
// shapes: it hands the rows of any fill of a hundred rows or more to its
// thread pool and sleeps until they are done (ScaledPicture says why). The
// picture is drawn through its copy at the size shown; the shade is made
// by writing its pixels.
void CropView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!_image.isNull()) _picture.draw(p, _imageRect());
    p.drawImage(QPointF(0, 0), _shadeOutsideFrame());
}

// Darkens what lies outside the frame and outlines the frame in white.
const QImage& CropView::_shadeOutsideFrame() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    const QRect frame = QRectF(_frame().topLeft() * ratio, _frame().size() * ratio).toRect();
    if (_shade.size() == pixels && _shadeFrame == frame) return _shade;
    _shade = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    _shade.fill(QColor(0, 0, 0, 150));
    const int line = qMax(1, int(std::lround(1.5 * ratio)));
    const QRect outline = frame.adjusted(-line / 2, -line / 2, line - line / 2, line - line / 2) & _shade.rect();
    const QRect hole = outline.adjusted(line, line, -line, -line);
    for (int y = outline.top(); y <= outline.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(_shade.scanLine(y));
        std::fill(row + outline.left(), row + outline.right() + 1, qRgba(255, 255, 255, 255));
        if (y >= hole.top() && y <= hole.bottom() && hole.width() > 0)
            std::fill(row + hole.left(), row + hole.right() + 1, QRgb(0));
    }
    _shade.setDevicePixelRatio(ratio);
    _shadeFrame = frame;
    return _shade;
}

ImageCropPage::ImageCropPage(QString path, int width, int height, Result onResult, QWidget* parent)
    : BasePage(parent), _path(std::move(path)), _width(width), _height(height), _onResult(std::move(onResult)) {
    setObjectName(QStringLiteral("imageCropPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PageTopBar(QColor(Qt::black), Qt::white, this);
    bar->addLeading(S::of().common_cancel(), QStringLiteral("cropCancel"), [this] { _onCancel(); });
    bar->addAction(QStringLiteral("✓"), QStringLiteral("cropSave"), [this] { _onSaveImage(); }, S::of().common_save());
    column->addWidget(bar);

    auto* body = new QWidget(this);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(16, 16, 16, 16);
    // Shown at most this large: the cut itself is taken from the file again.
    _view = new CropView(QImage(), height > 0 ? qreal(width) / height : 1, body);
    stack->addWidget(_view, 1);
    column->addWidget(body, 1);

    auto* hint = new QLabel(S::of().crop_image_tips(), _view);
    hint->setObjectName(QStringLiteral("cropHint"));
    hint->setAlignment(Qt::AlignCenter);
    buildHintTextStyle(QColor(Qt::white)).applyTo(hint);
    auto* hintRow = new QVBoxLayout(_view);
    hintRow->addStretch(1);
    hintRow->addWidget(hint);
    hintRow->addSpacing(32);
    unawaited(showPicture(QPointer<ImageCropPage>(this), _path));
}

QSize ImageCropPage::sampleBounds(int width, int height, qreal scale) {
    if (scale <= 0) return {};
    // std::lround rounds halves away from zero.
    return QSize(int(std::lround(width / scale)), int(std::lround(height / scale)));
}

std::optional<QString> ImageCropPage::cropFile(const QString& path, const QRectF& area, const QSize& bounds,
                                               const QString& folder, image_bounds::Verdict* why) {
    if (area.isEmpty() || bounds.isEmpty()) return std::nullopt;
    // Sampled down, never up, within the bounds; a file that is no picture,
    // beyond the pixel budget or damaged gives nothing.
    image_bounds::Decoded decoded = image_bounds::decodeFile(path, bounds);
    if (why) *why = decoded.verdict;
    const QImage sample = std::move(decoded.image);
    if (sample.isNull()) return std::nullopt;
    const QRect cut = QRectF(area.x() * sample.width(), area.y() * sample.height(), area.width() * sample.width(),
                             area.height() * sample.height())
                          .toAlignedRect()
                          .intersected(sample.rect());
    if (cut.isEmpty()) return std::nullopt;
    const QString dir = folder.isEmpty() ? privateCacheDir(QStringLiteral("crop")) : folder;
    QTemporaryFile file(dir + QStringLiteral("/cropXXXXXX.jpg"));
    file.setAutoRemove(false);
    if (!file.open() || !sample.copy(cut).save(&file, "JPG", 95)) {
        file.remove();
        return std::nullopt;
    }
    file.close();
    return file.fileName();
}

void ImageCropPage::_onSaveImage() {
    if (_done || _cropping) return;
    if (_view->isLoading()) {
        _saveWhenShown = true;
        return;
    }
    _cropping = true;
    unawaited(cropPicture(QPointer<ImageCropPage>(this), _path, _view->area(),
                          sampleBounds(_width, _height, _view->scale())));
}

void ImageCropPage::_onPictureShown(image_bounds::Verdict verdict) {
    const bool save = _saveWhenShown;
    _saveWhenShown = false;
    if (verdict != image_bounds::Verdict::Ok) {
        // No crop could ever come of it: the page goes, as after a cancel,
        // and says why, rather than leaving an empty frame behind.
        functions::toast(picture_words::refusal(verdict));
        _finish(std::nullopt);
        return;
    }
    if (save) _onSaveImage();
}

void ImageCropPage::_onCropped(std::optional<QString> file, image_bounds::Verdict verdict) {
    _cropping = false;
    if (_done) {
        // Cancelled while the cut was made: nobody takes the file.
        if (file) QFile::remove(*file);
        return;
    }
    if (!file) {
        // The file may have changed since it showed: name what is wrong
        // with it now; anything else (no area, no room to write) may pass.
        const QString why = picture_words::refusal(verdict);
        functions::toast(why.isEmpty() ? S::of().crop_image_failed() : why);
        return;
    }
    qDebug().noquote() << "cropped picture:" << *file;
    _finish(std::move(file));
}

void ImageCropPage::_onCancel() { _finish(std::nullopt); }

void ImageCropPage::_finish(std::optional<QString> file) {
    if (_done) return;
    _done = true;
    auto onResult = _onResult;
    _leave();
    if (onResult) onResult(std::move(file));
}

// The decode may end before the caller placed the page (its worker finished
// while the page was being built): the page then leaves once it shows,
// since a finished page ignores a cancel.
void ImageCropPage::_leave() {
    if (!parentWidget()) {
        _leaveWhenShown = true;
        return;
    }
    closeRoute(this);
}

void ImageCropPage::showEvent(QShowEvent* e) {
    BasePage::showEvent(e);
    if (!_leaveWhenShown) return;
    _leaveWhenShown = false;
    // Not while the navigator is still showing it.
    QTimer::singleShot(0, this, [this] { closeRoute(this); });
}

void ImageCropPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
