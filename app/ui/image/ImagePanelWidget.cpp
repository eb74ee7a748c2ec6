/*
 * Shows the pictures of a bill as a grid of cells and takes new ones from picked files. Picked
 * files are checked, joined to the item list and handed to the shared upload processor, whose
 * callback later passes each item's status on to the cell that shows it. Any change of the list,
 * the cell size or the intro state rebuilds the whole content, so cells are short-lived while the
 * items carry the state. Until the user has acknowledged the intro, it stands in place of the
 * grid. Callers ask whether the panel is prepared before they read its image keys.
 */
#include "ui/image/ImagePanelWidget.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/velmora_dialog.h"
#include "ui/image/ImageItemWidget.h"
#include "ui/image/ImagePreviewPage.h"
#include "ui/image/permission_helper.h"
#include "ui/image/picture_words.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/image/ImageBounds.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Codes for AddCell::paintEvent, which draws anything other than kPlus and kCamera as the picture
// icon.
enum AddIcon { kCamera, kPicture, kPlus };

// One picker shared by all panels. It starts as an empty function, and while it is empty the
// choice goes through pickWithDialog.
ImagePanelWidget::FilePicker& filePicker() {
    static ImagePanelWidget::FilePicker picker;
    return picker;
}

// A non-modal dialog: no nested event loop on the UI thread.
void pickWithDialog(QWidget* parent, std::function<void(std::optional<QStringList>)> done) {
    // The dialog outlives this call, since open() returns at once, and deletes itself on closing.
    // Both connections use the dialog as their context, so they end with it.
    auto* dialog = new QFileDialog(parent, QString());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters({S::of().file_filter_pictures().arg(QStringLiteral("*.jpg *.png"))});
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [done](const QStringList& files) { done(files); });
    // Cancelling reports an empty list, which _processImage ignores. A missing value is kept for
    // denied access and would bring up the permission notice instead.
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [done] { done(QStringList()); });
    dialog->open();
}

// An add cell: a rounded square with an icon over a label.
class AddCell : public QWidget {
public:
    AddCell(int icon, const QString& label, int size, int corner, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _icon(icon), _label(label), _corner(corner), _onTap(std::move(onTap)) {
        setFixedSize(size, size);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
    }
    QString label() const { return _label; }

protected:
    void mousePressEvent(QMouseEvent*) override {
        _pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Qt keeps sending mouse events to the pressed widget even when the pointer leaves it, so
        // the position must be tested here: dragging out before the release cancels the tap.
        const bool tapped = _pressed && rect().contains(e->position().toPoint());
        _pressed = false;
        update();
        // The tap comes last, after the pressed look is reset, because it may open a dialog or
        // lead to a rebuild that replaces this cell.
        if (tapped && _onTap) _onTap();
    }
    void paintEvent(QPaintEvent*) override {
        const ThemeData& t = themeProvider().current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel border on pixel centres, which keeps it sharp
        // under antialiasing and inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor border = t.hintColor;
        border.setAlphaF(0.2);
        BoxDecoration deco;
        deco.color = _pressed ? t.cardColor.darker(108) : t.cardColor;
        deco.radii = {qreal(_corner), qreal(_corner), qreal(_corner), qreal(_corner)};
        deco.border = BorderSide{border, 1};
        deco.paint(p, box);

        // All measures follow from the width. For a 72 pixel cell s is 18, the icon's centre lies
        // at y 36 - 6.3 = 29.7 and its box runs from 20.7 to 38.7; the label then starts at 42.3.
        // The upward shift leaves room for the label below.
        const qreal s = width() / 4.0;  // icon size
        const QPointF c(width() / 2.0, height() / 2.0 - s * 0.35);
        p.setPen(QPen(t.hintColor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QRectF icon(c.x() - s / 2, c.y() - s / 2, s, s);
        if (_icon == kPlus) {
            p.drawLine(QPointF(icon.left(), c.y()), QPointF(icon.right(), c.y()));
            p.drawLine(QPointF(c.x(), icon.top()), QPointF(c.x(), icon.bottom()));
        } else if (_icon == kCamera) {
            p.drawRoundedRect(icon.adjusted(0, s * 0.2, 0, -s * 0.05), 3, 3);
            p.drawEllipse(QPointF(c.x(), c.y() + s * 0.08), s * 0.22, s * 0.22);
            p.drawLine(QPointF(c.x() - s * 0.2, icon.top() + s * 0.2), QPointF(c.x() - s * 0.1, icon.top() + s * 0.05));
            p.drawLine(QPointF(c.x() - s * 0.1, icon.top() + s * 0.05), QPointF(c.x() + s * 0.1, icon.top() + s * 0.05));
            p.drawLine(QPointF(c.x() + s * 0.1, icon.top() + s * 0.05), QPointF(c.x() + s * 0.2, icon.top() + s * 0.2));
        } else {
            p.drawRoundedRect(icon.adjusted(0, s * 0.1, 0, -s * 0.1), 3, 3);
            p.drawEllipse(QPointF(icon.left() + s * 0.3, icon.top() + s * 0.35), s * 0.08, s * 0.08);
            QPolygonF hill;
            hill << QPointF(icon.left() + s * 0.1, icon.bottom() - s * 0.2) << QPointF(c.x(), c.y())
                 << QPointF(c.x() + s * 0.15, c.y() + s * 0.15) << QPointF(icon.right() - s * 0.1, icon.bottom() - s * 0.2);
            p.drawPolyline(hill);
        }
        const TextStyle hint = buildHintTextStyle();
        p.setFont(hint.font(font()));
        p.setPen(hint.color.value_or(t.hintColor));
        p.drawText(QRectF(0, icon.bottom() + s * 0.2, width(), height() / 3.0), Qt::AlignHCenter | Qt::AlignTop,
                   _label);
    }

private:
    int _icon;
    QString _label;
    int _corner;
    std::function<void()> _onTap;
    bool _pressed = false;
};

// The down arrow of an expanded picture row.
class DownArrow : public QWidget {
public:
    explicit DownArrow(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("imageIndicatorDown"));
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(themeProvider().current().hintColor, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(6, 8), QPointF(10, 12), QPointF(14, 8)});
    }
};

}  // namespace

ImagePanelWidget::ImagePanelWidget(std::vector<FileItemPtr> images, QWidget* parent)
    : QWidget(parent), _items(std::move(images)) {
    setObjectName(QStringLiteral("imagePanel"));
    // Surplus pictures are cut from the end. Starting within the limit also keeps the free room
    // computed in _processImage from being negative.
    if (int(_items.size()) > kMaxImages) _items.resize(kMaxImages);
    _introDone = KV::getUserBool(kIntroKey, false);
    // The layout must exist before _rebuild runs, which adds the content through layout().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<ImagePanelWidget> self(this);
    // The function holds a QPointer instead of the bare panel, so a call arriving after the panel
    // is gone does nothing. The shared pointer is kept as a member because the destructor needs
    // the same one to unregister.
    _callback = std::make_shared<const std::function<void(const FileItemPtr&)>>([self](const FileItemPtr& item) {
        if (self) self->_onUploadEvent(item);
    });
    imageUploadProcessor().addCallback(_callback);
    _rebuild();
}

// Only the callback is taken back. Unlike clearImages, this does not withdraw the items from the
// upload processor.
ImagePanelWidget::~ImagePanelWidget() { imageUploadProcessor().removeCallback(_callback); }

void ImagePanelWidget::setFilePicker(FilePicker picker) { filePicker() = std::move(picker); }

int ImagePanelWidget::getImageItemSize(const QWidget* context) { return Responsive::isMobile(context) ? 72 : 120; }
int ImagePanelWidget::getImageCorner(const QWidget* context) { return Responsive::isMobile(context) ? 8 : 16; }

// An empty panel counts as prepared, and a failed picture blocks just as a waiting one does.
bool ImagePanelWidget::isImagePrepared() const {
    for (const auto& item : _items)
        if (!item->isUrl() && item->status != FileItem::STATUS_UPLOADED) return false;
    return true;
}

std::optional<QString> ImagePanelWidget::notPreparedText() const { return notPreparedText(_items); }

// Gives the one reason to show, or nothing when all pictures are done. With one picture uploading,
// one failed but retryable and one failed for good, the answer is the text for the last.
std::optional<QString> ImagePanelWidget::notPreparedText(const std::vector<FileItemPtr>& items) {
    bool failed = false, retryable = false, uploading = false;
    for (const auto& item : items) {
        if (item->isUrl() || item->status == FileItem::STATUS_UPLOADED) continue;
        if (item->status != FileItem::STATUS_FAILED) {
            uploading = true;
        } else if (item->retryable) {
            retryable = true;
        } else {
            failed = true;
        }
    }
    // A picture that can only be removed is named first: retrying the
    // others would not make the panel ready.
    if (failed) return S::of().bill_image_failed();
    if (retryable) return S::of().bill_image_failed_retry();
    if (uploading) return S::of().bill_image_is_uploading();
    return std::nullopt;
}

namespace {
// Returns true when there is no reason to report; otherwise it shows the reason and returns false,
// so a caller can simply stop on false.
bool toastUnlessPrepared(const std::optional<QString>& why) {
    if (why) functions::toast(*why);
    return !why;
}
}  // namespace

bool ImagePanelWidget::checkPrepared(const ImagePanelWidget* panel) {
    // A panel that does not exist yet is treated as still uploading: the caller gets the toast and
    // false, not a pass.
    return toastUnlessPrepared(panel ? panel->notPreparedText() : S::of().bill_image_is_uploading());
}

bool ImagePanelWidget::checkPrepared(const std::vector<FileItemPtr>& items) {
    return toastUnlessPrepared(notPreparedText(items));
}

// No value means the panel holds no pictures, while an empty list means it holds some but none has
// a key yet. Pictures without a key are left out, so the list is complete only when every picture
// has one.
std::optional<QStringList> ImagePanelWidget::getImageKeys() const {
    if (_items.empty()) return std::nullopt;
    QStringList keys;
    for (const auto& item : _items)
        if (item->isUrl()) keys << item->fileKey.value_or(QString());
    return keys;
}

void ImagePanelWidget::clearImages() {
    // Withdraw before clearing, since the list is what names the items to the processor.
    for (const auto& item : _items) imageUploadProcessor().withdraw(item);
    _items.clear();
    _rebuild();
}

// Gives null for an item without a cell, which is the case for every item while the intro is
// shown. A rebuild replaces the cells, so the result should not be kept across one.
ImageItemWidget* ImagePanelWidget::cellOf(const FileItemPtr& item) const {
    const auto it = _cells.find(item.get());
    return it == _cells.end() ? nullptr : it->second.data();
}

QString ImagePanelWidget::imageCountText(int count) {
    return count == 0 ? QString() : QString::number(count) + QStringLiteral("张");
}

// The count is read once while building, so the label does not follow later changes of the panel.
// A null panel counts as zero pictures, which gives an empty text.
QWidget* ImagePanelWidget::buildImageIndicator(QWidget* parent, const QPointer<ImagePanelWidget>& panel,
                                               bool expanded) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (expanded) {
        row->addWidget(new DownArrow(box));
        return box;
    }
    auto* count = new QLabel(imageCountText(panel ? panel->count() : 0), box);
    count->setObjectName(QStringLiteral("imageIndicatorCount"));
    buildHintTextStyle(std::nullopt, 14).applyTo(count);
    row->addWidget(count);
    row->addWidget(buildArrowIndicator(box));
    return box;
}

void ImagePanelWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Rebuilds only when the size class changes, between 72 and 120 pixels, and not on each resize
    // step. _rebuild stores the new size, so the resize events it causes itself do not start
    // another round.
    if (getImageItemSize(this) != _cellSize) _rebuild();
}

void ImagePanelWidget::_rebuild() {
    if (_content) {
        _content->hide();
        // Deletion is deferred because a rebuild often starts inside a click of the old content,
        // such as a cell's remove mark or the intro's button; deleting at once would destroy the
        // sender during its own signal. Hiding it first takes it out of the layout's space until
        // then.
        _content->deleteLater();
    }
    // Cells awaiting deletion must not receive further upload events, so the map is emptied before
    // the new content fills it.
    _cells.clear();
    // Set before building, because both the picture cells and the add cells take their size from
    // it.
    _cellSize = getImageItemSize(this);
    _content = _introDone ? _buildGrid() : _buildIntro();
    layout()->addWidget(_content);
    _content->show();
}

QWidget* ImagePanelWidget::_buildAddItem(const QString& objectName, int icon, const QString& label,
                                         std::function<void()> onTap) {
    auto* cell = new AddCell(icon, label, _cellSize, getImageCorner(this), std::move(onTap), nullptr);
    cell->setObjectName(objectName);
    return cell;
}

QWidget* ImagePanelWidget::_buildGrid() {
    const bool pc = DeviceUtils::isPCDevice();
    const int n = count();
    std::vector<QWidget*> cells;
    for (const auto& item : _items) {
        auto* cell = new ImageItemWidget(
            item, [this](const FileItemPtr& it) { _remove(it); }, [this](const FileItemPtr& it) { _openPreview(it); },
            [this](const FileItemPtr& it) { _retry(it); }, _cellSize, getImageCorner(this), pc);
        // Keyed by the item's address, which stays valid as a key while _items holds the item.
        _cells[item.get()] = cell;
        cells.push_back(cell);
    }
    if (n <= 4) {
        // Phones also offer the camera; desktops have none to offer.
        if (!pc) cells.push_back(_buildAddItem(QStringLiteral("addCamera"), kCamera, S::of().bill_image_by_camera(), {}));
        cells.push_back(_buildAddItem(QStringLiteral("addGallery"), kPicture, S::of().bill_image_by_gallery(),
                                      [this] { _startChooseImage(); }));
    } else if (n == 5) {
        cells.push_back(pc ? _buildAddItem(QStringLiteral("addGallery"), kPicture, S::of().bill_image_by_gallery(),
                                           [this] { _startChooseImage(); })
                           : _buildAddItem(QStringLiteral("addAny"), kPlus, S::of().bill_image_add(), {}));
    }
    // Invisible fillers bring the grid up to the full count. Each row spreads its spare width
    // around its cells, so a last row of two would otherwise not line up with the three columns
    // above. With fewer than four pictures a short last row is left centred.
    if (n >= 4) {
        while (int(cells.size()) < kMaxImages) {
            auto* filler = new QWidget();
            filler->setObjectName(QStringLiteral("imageFiller"));
            filler->setFixedSize(_cellSize, _cellSize);
            cells.push_back(filler);
        }
    }

    auto* grid = new QWidget(this);
    grid->setObjectName(QStringLiteral("imageGrid"));
    auto* column = new QVBoxLayout(grid);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    for (size_t i = 0; i < cells.size(); i += 3) {
        column->addSpacing(12);
        auto* row = new QHBoxLayout();
        row->setSpacing(0);
        row->addStretch(1);
        for (size_t j = i; j < std::min(cells.size(), i + 3); ++j) {
            row->addWidget(cells[j], 0, Qt::AlignTop);
            row->addStretch(1);
        }
        // The cells were created without a parent. Adding the row to the grid's layout makes them
        // children of the grid, so they are deleted together with it.
        column->addLayout(row);
    }
    if (n >= 4) {
        column->addSpacing(12);
        auto* hint = new QLabel(S::of().bill_image_max_count(), grid);
        hint->setObjectName(QStringLiteral("imageMaxHint"));
        hint->setAlignment(Qt::AlignCenter);
        buildHintTextStyle(std::nullopt, 10).applyTo(hint);
        column->addWidget(hint);
    }
    column->addStretch(1);
    return grid;
}

QWidget* ImagePanelWidget::_buildIntro() {
    const ThemeData& t = themeProvider().current();
    auto* intro = new QWidget(this);
    intro->setObjectName(QStringLiteral("imageIntro"));
    auto* column = new QVBoxLayout(intro);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addSpacing(12);
    auto* title = new QLabel(S::of().bill_image_title(), intro);
    title->setObjectName(QStringLiteral("imageIntroTitle"));
    title->setAlignment(Qt::AlignCenter);
    t.titleLarge.applyTo(title);
    column->addWidget(title);
    column->addSpacing(24);
    auto* text = new QLabel(S::of().bill_image_tips_1(), intro);
    text->setObjectName(QStringLiteral("imageIntroText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    buildHintTextStyle().applyTo(text);
    column->addWidget(text);
    column->addSpacing(24);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto* more = new QPushButton(S::of().common_see_more(), intro);
    more->setObjectName(QStringLiteral("imageIntroMore"));
    more->setFlat(true);
    more->setStyleSheet(QStringLiteral("QPushButton { text-align: center; }"));
    auto* ok = new QPushButton(S::of().common_i_see(), intro);
    ok->setObjectName(QStringLiteral("imageIntroOk"));
    for (auto* b : {more, ok}) b->setMinimumHeight(40);
    buttons->addWidget(more, 1);
    buttons->addWidget(ok, 1);
    column->addLayout(buttons);
    column->addStretch(1);
    connect(more, &QPushButton::clicked, this, [this] {
        openWebPage(this, S::of().bill_image_title(), QString::fromUtf8(build_settings::kBillImageHelpUrl));
    });
    connect(ok, &QPushButton::clicked, this, [this] { _acknowledgeIntro(); });
    return intro;
}

void ImagePanelWidget::_acknowledgeIntro() {
    // The flag is set before the rebuild, which reads it to choose the grid over the intro. The
    // saved value is what later panels of this user start from.
    _introDone = true;
    KV::saveUserBool(kIntroKey, true);
    _rebuild();
}

bool ImagePanelWidget::_beforeImage() { return AccountManager::checkLogin(); }

void ImagePanelWidget::_startChooseImage() {
    // This build runs on desktops only: pictures come from files.
    _startChooseImageForPC();
}

void ImagePanelWidget::_startChooseImageForPC() {
    if (!_beforeImage()) return;
    QPointer<ImagePanelWidget> self(this);
    // The answer may come long after this call, when the panel could be gone, hence the guarded
    // pointer. No value means access was denied; an empty list means nothing was chosen.
    auto done = [self](std::optional<QStringList> files) {
        if (!self) return;
        if (!files) {
            permission_helper::onNoImagePermission(self);
            return;
        }
        self->_processImage(*files);
    };
    if (filePicker()) {
        filePicker()(this, done);
    } else {
        pickWithDialog(this, done);
    }
}

void ImagePanelWidget::_processImage(const QStringList& files) {
    if (files.isEmpty()) return;
    // Shared with the dialog's callback, which can run after this function has returned, so a
    // plain local flag would not do.
    auto dismissed = std::make_shared<bool>(false);
    QPointer<OverlayRoute> loading = showLoadingDialog(this, true, [dismissed] { *dismissed = true; });
    std::vector<FileItemPtr> batch;
    std::optional<image_bounds::Verdict> refused;
    bool overLimit = false;
    // Taken once before the loop, because _items grows inside it while batch is counted against
    // this same figure.
    const int room = kMaxImages - count();
    for (const QString& path : files) {
        // Refused files use up no room. With room for 2 and the files good, bad, good, good, the
        // first and third join, the second is refused and the fourth ends the loop; the toast then
        // names the refusal and the number 2.
        if (int(batch.size()) >= room) {
            overLimit = true;
            break;
        }
        qDebug().noquote() << "picked picture:" << QFileInfo(path).size() << path;
        // Only the header is read here; a file that is no picture, or one
        // too large to decode, never joins the bill.
        const image_bounds::Verdict verdict = image_bounds::probeFile(path).verdict;
        if (verdict != image_bounds::Verdict::Ok) {
            // Only one reason is told. The first refusal is kept, but a file that is no picture
            // takes precedence over other reasons wherever it stands in the pick.
            if (!refused || verdict == image_bounds::Verdict::NotAPicture) refused = verdict;
            continue;
        }
        auto item = FileItem::local(path);
        batch.push_back(item);
        _items.push_back(item);
    }
    // One toast for the whole pick: what was refused, and what the limit
    // left out. It shows its whole time: offline the upload failure of the
    // same pick follows at once and waits its turn.
    QStringList told;
    if (refused) told << picture_words::refusal(*refused);
    if (overLimit) told << S::of().bill_image_over_limit().arg(int(batch.size()));
    if (!told.isEmpty()) functions::toastHeld(told.join(QLatin1Char('\n')));
    if (!batch.empty()) imageUploadProcessor().addUploadFiles(batch);
    // Built after the hand-over to the processor: a new cell reads its item's current status, so a
    // change made during that call is shown even though no cell existed to receive it.
    _rebuild();
    if (loading && !*dismissed) loading->close();
}

void ImagePanelWidget::_onUploadEvent(const FileItemPtr& item) {
    // Walks the live cell map, so nothing called from here may rebuild the panel.
    for (const auto& [key, cell] : _cells) {
        if (!cell) continue;
        const FileItemPtr& shown = cell->item();
        // An item that already has a key is matched by that key, one still on its way by its local
        // path.
        const bool same = item->isUrl() ? (shown->fileKey == item->fileKey) : (shown->path == item->path);
        if (same) cell->refreshState(item->status, item->percent);
    }
}

void ImagePanelWidget::_remove(const FileItemPtr& item) {
    const auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) return;
    // The parameter refers to the pointer held by the cell, not to the list's element, so it still
    // names the removed item after the erase. Passing an element of _items itself would break the
    // withdraw below.
    _items.erase(it);
    // A picture the user removed is not sent: not while it waits for its
    // token, nor once it is prepared.
    imageUploadProcessor().withdraw(item);
    _rebuild();
}

void ImagePanelWidget::_retry(const FileItemPtr& item) {
    // An item that has left the panel is not sent again.
    if (std::find(_items.begin(), _items.end(), item) == _items.end()) return;
    imageUploadProcessor().retry(item);
}

void ImagePanelWidget::_openPreview(const FileItemPtr& item) {
    const auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) return;
    // The preview gets the whole list and opens at the tapped picture's current position in it.
    gotoPage(this, new ImagePreviewPage(_items, int(it - _items.begin()), false));
}
