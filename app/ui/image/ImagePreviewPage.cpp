/*
 * Builds one stacked view per picture up front, so a picture's place in the item list is also its
 * page number and _index selects both. Keys and drags move through setCurrentIndex, which keeps
 * stack and title in step. Saving hands the current picture's address to a coroutine that no
 * longer needs the page: it fetches the bytes through the image cache, writes them out, shows a
 * toast and closes the loading dialog.
 */
#include "ui/image/ImagePreviewPage.h"

#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "core/Clock.h"
#include "core/platform/PlatformServices.h"
#include "generated/l10n.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/velmora_dialog.h"
#include "ui/image/PageTopBar.h"
#include "ui/image/PictureView.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/ThemeManager.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/image/ImageCache.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Pictures are decoded at most this many pixels a side for the full view.
constexpr int kPreviewPixels = 4096;

// The loading dialog closes in every case, the page may be gone by then.
QCoro::Task<> saveAndReport(QString address, QPointer<OverlayRoute> loading) {
    // Both parameters live by value in the coroutine's frame, so they outlast the wait; the
    // guarded pointer turns null if the dialog is destroyed meanwhile.
    const std::optional<QString> saved = co_await ImagePreviewPage::savePicture(address);
    functions::toast(saved ? QStringLiteral("图片已保存！") : QStringLiteral("图片保存失败"));
    if (loading) loading->close();
}

}  // namespace

ImagePreviewPage::ImagePreviewPage(std::vector<FileItemPtr> items, int initialIndex, bool saveAllowed,
                                   QWidget* parent)
    : BasePage(parent), _items(std::move(items)) {
    setObjectName(QStringLiteral("imagePreviewPage"));
    setFocusPolicy(Qt::StrongFocus);
    setProperty(FocusFrame::kNoFrameProperty, true);
    const QColor hint = themeProvider().current().hintColor;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new PageTopBar(std::nullopt, hint, this);
    if (saveAllowed) _bar->addAction(S::of().common_save(), QStringLiteral("previewSave"), [this] { _saveImage(); });
    column->addWidget(_bar);
    _pages = new QStackedWidget(this);
    // Presses and releases over a picture reach this page instead, which tells drags from clicks.
    _pages->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(_pages, 1);

    for (const auto& item : _items) {
        auto* view = new PictureView(PictureView::Fit::Contain, _pages);
        view->setTextColor(hint);
        // The reason goes to the log (PictureView logs it), not on the picture.
        view->setErrorText([](const QString&) { return S::of().common_load_error(); });
        // A full view needs no more pixels than a large screen zoomed in.
        view->setDecodeLimit(kPreviewPixels);
        // A local path wins over an address. Each view starts loading here, not when it is paged
        // to. The fallback holds the item and reads its address only once the file has failed to
        // decode and no longer exists, so an address gained in the meantime counts.
        if (item->path && !item->path->isEmpty()) {
            // An upload's copy is gone once its upload ended: the picture
            // is then under its address.
            view->showFile(*item->path, [item] { return item->isUrl() ? addressOf(*item) : QString(); });
        } else if (item->isUrl()) {
            view->showAddress(addressOf(*item));
        } else {
            view->showText(S::of().common_load_error());
        }
        _pages->addWidget(view);
    }
    // With 3 pictures an index of 5 becomes 2 and -1 becomes 0; an empty list is handled apart
    // because its upper bound would be -1. The stack is then set directly, since setCurrentIndex
    // returns early for an unchanged index.
    _index = _items.empty() ? 0 : qBound(0, initialIndex, int(_items.size()) - 1);
    _pages->setCurrentIndex(_index);
    _refreshTitle();
}

QString ImagePreviewPage::addressOf(const FileItem& item) {
    if (item.url && !item.url->isEmpty()) return *item.url;
    return Bill::getImageUrls(item.fileKey, false);
}

QString ImagePreviewPage::title() const { return _bar->title(); }

PictureView* ImagePreviewPage::pictureAt(int index) const {
    // Null when there is no such page, as in an empty preview, so wheelEvent tests the result.
    return qobject_cast<PictureView*>(_pages->widget(index));
}

void ImagePreviewPage::setCurrentIndex(int index) {
    // Ignoring an index out of range lets the key and drag handlers pass _index - 1 or + 1
    // unchecked; paging stops at both ends and does not wrap.
    if (index < 0 || index >= int(_items.size()) || index == _index) return;
    _index = index;
    _pages->setCurrentIndex(index);
    _refreshTitle();
}

void ImagePreviewPage::_refreshTitle() {
    _bar->setTitle(_items.empty() ? QString() : QStringLiteral("%1/%2").arg(_index + 1).arg(_items.size()));
}

void ImagePreviewPage::_saveImage() {
    if (_items.empty()) return;
    // Desktops need no storage permission.
    OverlayRoute* loading = showLoadingDialog(this, false);
    // The address is worked out now, so paging during the download does not change which picture
    // is saved.
    unawaited(saveAndReport(addressOf(*_items[_index]), QPointer<OverlayRoute>(loading)));
}

QCoro::Task<std::optional<QString>> ImagePreviewPage::savePicture(QString address) {
    if (address.isEmpty()) co_return std::nullopt;
    // A copy is the asking user's: one whose download ends after they left
    // is not written into the downloads folder.
    const QString asker = AccountManager::userId();
    const ImageFetchResult picture = co_await ImageCache::instance().fetch(address);
    if (!picture.bytes || AccountManager::userId() != asker) co_return std::nullopt;
    const auto folder = DeviceUtils::getFileSaveDirectory();
    IFileSaving* saving = Platform::fileSaving();
    // Without a folder or a file saving service the result is empty, which the caller reports as a
    // failed save.
    if (!folder || !saving) co_return std::nullopt;
    const QString name = QStringLiteral("VL%1.jpg").arg(Clock::nowSec());
    const std::optional<QString> saved = saving->save(*folder, name, *picture.bytes);
    if (saved) qDebug().noquote() << "picture saved:" << *saved;
    co_return saved;
}

void ImagePreviewPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Left) {
        setCurrentIndex(_index - 1);
    } else if (e->key() == Qt::Key_Right) {
        setCurrentIndex(_index + 1);
    } else if (e->key() == Qt::Key_Escape) {
        closeRoute(this);
    } else {
        BasePage::keyPressEvent(e);
    }
}

void ImagePreviewPage::mousePressEvent(QMouseEvent* e) {
    // Pressing another button while the left one is held clears the flag, so that gesture neither
    // pages nor closes.
    _pressed = e->button() == Qt::LeftButton;
    _pressAt = e->position().toPoint();
}

void ImagePreviewPage::mouseReleaseEvent(QMouseEvent* e) {
    if (!_pressed || e->button() != Qt::LeftButton) return;
    _pressed = false;
    const int dx = e->position().toPoint().x() - _pressAt.x();
    // Dragging right goes back and left goes forward: from x 300 to 200 gives -100, the next
    // picture. A move of 60 or less either way counts as a click.
    if (dx > 60) {
        setCurrentIndex(_index - 1);
    } else if (dx < -60) {
        setCurrentIndex(_index + 1);
    } else if (!_bar->geometry().contains(e->position().toPoint())) {
        closeRoute(this);  // a click on the picture closes the preview
    }
}

void ImagePreviewPage::wheelEvent(QWheelEvent* e) {
    // The two factors undo each other (1 to 1.25 and back to 1), and setZoom keeps the result
    // within 1 to 4. Each view holds its own zoom, so it survives paging away and back.
    if (auto* view = pictureAt(_index)) view->setZoom(view->zoom() * (e->angleDelta().y() > 0 ? 1.25 : 0.8));
}

void ImagePreviewPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
