#include "ui/image/ImageItemWidget.h"

#include "bean/Bill.h"
#include "generated/l10n.h"
#include "ui/base/drawing.h"
#include "ui/image/PictureView.h"
#include "ui/image/RingSpinner.h"
#include "ui/theme/FontConfigs.h"
#include "ui/theme/ThemeManager.h"

#include <QMouseEvent>
#include <QPushButton>

ImageItemWidget::ImageItemWidget(FileItemPtr item, Action onRemove, Action onTap, Action onRetry, int size,
                                 int corner, bool desktop, QWidget* parent)
    : QWidget(parent), _item(std::move(item)), _onRemove(std::move(onRemove)), _onTap(std::move(onTap)),
      _onRetry(std::move(onRetry)), _corner(corner), _status(_item->status) {
    setObjectName(QStringLiteral("imageItem"));
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    _picture = new PictureView(PictureView::Fit::Cover, this);
    _picture->setGeometry(rect());
    _picture->setCornerRadius(corner);
    _picture->setDecodeWidth(size);
    _picture->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Laid over the picture while the cell is pressed: the tap feedback.
    _overlay = new QWidget(this);
    _overlay->setGeometry(rect());
    _overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    _overlay->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                .arg(cssColor(FontConfigs::getImageOverlay(themeProvider().isDark())))
                                .arg(corner));
    _overlay->hide();

    _spinner = new RingSpinner(16, 2, Qt::white, QColor(255, 255, 255, 0x50), this);
    _spinner->move((size - 16) / 2, (size - 16) / 2);

    const int mark = desktop ? 24 : 16;
    _close = new QPushButton(QStringLiteral("✕"), this);
    _close->setObjectName(QStringLiteral("imageItemRemove"));
    _close->setFixedSize(mark, mark);
    _close->move(size - mark - 2, 2);
    _close->setStyleSheet(QStringLiteral("QPushButton { background: rgba(0,0,0,90); color: white; border: none;"
                                         " border-radius: %1px; padding: 0; font-size: %2px; }")
                              .arg(mark / 2)
                              .arg(mark * 2 / 3));
    connect(_close, &QPushButton::clicked, this, [this] {
        if (_onRemove) _onRemove(_item);
    });

    // Under the error word, for a failure that asking again may mend.
    _retry = new QPushButton(S::of().common_retry(), this);
    _retry->setObjectName(QStringLiteral("imageItemRetry"));
    _retry->setCursor(Qt::PointingHandCursor);
    _retry->setStyleSheet(QStringLiteral("QPushButton { background: rgba(0,0,0,90); color: white; border: none;"
                                         " border-radius: %1px; padding: 2px 8px; }")
                              .arg(corner / 2));
    _retry->adjustSize();
    _retry->move((size - _retry->width()) / 2, size - _retry->height() - size / 8);
    _retry->hide();
    connect(_retry, &QPushButton::clicked, this, [this] {
        if (_onRetry) _onRetry(_item);
    });
    _redraw();
}

bool ImageItemWidget::isBusy() const { return _spinner->isVisibleTo(this); }

void ImageItemWidget::refreshState(int status, double) {
    if (status == _status) return;  // progress alone draws nothing new
    _status = status;
    _redraw();
}

void ImageItemWidget::_redraw() {
    ++_redraws;
    _picture->setBackground(QColor(0xEE, 0xEE, 0xEE));
    if (_status == FileItem::STATUS_FAILED) {
        // Told before the queue lets go of the picked file: the word shows
        // at once, not the picture that could not be sent.
        _showing = Showing::Error;
        _picture->showText(S::of().status_error());
    } else if (_showing != Showing::Picture) {
        // The picture stays as first shown while the item uploads: the
        // queue's re-encoded copy and the uploaded picture look the same.
        // A retried item shows its picture again.
        _showPicture();
    }
    const bool busy = !_item->isUrl() && (_status == FileItem::STATUS_NONE || _status == FileItem::STATUS_UPLOADING);
    _spinner->setVisible(busy);
    _retry->setVisible(_status == FileItem::STATUS_FAILED && _item->retryable && _onRetry);
    update();
}

void ImageItemWidget::_showPicture() {
    if (_item->path && !_item->path->isEmpty()) {
        _showing = Showing::Picture;
        // The queue's copy may be gone when the decode starts: its upload
        // ended meanwhile and put the picture under its address.
        const FileItemPtr item = _item;
        _picture->showFile(*_item->path, [item] {
            return item->isUrl() ? Bill::getImageUrls(item->fileKey, false) : QString();
        });
    } else if (_item->isUrl()) {
        _showing = Showing::Picture;
        _picture->showAddress(Bill::getImageUrls(_item->fileKey, false));
    } else {
        _showing = Showing::Error;
        _picture->showText(S::of().status_error());
    }
}

void ImageItemWidget::mousePressEvent(QMouseEvent* e) {
    _pressed = e->button() == Qt::LeftButton;
    _overlay->setVisible(_pressed);
}

void ImageItemWidget::mouseReleaseEvent(QMouseEvent* e) {
    const bool tapped = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _pressed = false;
    _overlay->hide();
    if (tapped && _onTap) _onTap(_item);
}
