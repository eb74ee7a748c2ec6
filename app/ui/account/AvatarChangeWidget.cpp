/*
 * Shows a round avatar and lets the user replace it with a random one or an uploaded picture. The
 * state is the pair _avatar and _folded, which _show() turns into the picture and the visibility
 * of badge, credit line and buttons; the owner hears of a new address through onAvatarChanged. An
 * upload passes from the camera button through an optional tips sheet, the file picker and the
 * crop page to _uploadCropped(). Those steps finish later, so their callbacks check that the
 * widget still exists. Storing the chosen address is left to the owner.
 */
#include "ui/account/AvatarChangeWidget.h"

#include "account/AccountManager.h"
#include "core/network/api/CommonAPI.h"
#include "core/platform/PlatformServices.h"
#include "generated/l10n.h"
#include "ui/account/RandomAvatarGenerator.h"
#include "ui/base/base.h"
#include "ui/image/PictureView.h"
#include "ui/image/UploadImageTipsSheet.h"
#include "ui/image/permission_helper.h"
#include "ui/imagecrop/ImageCropPage.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/image/ImageCache.h"
#include "utils/upload/FileUploader.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace avatar_change_detail {

constexpr int kAvatarSize = 80;
// Both sides of the square asked of the crop page, well above the 80 shown here.
constexpr int kCropSize = 720;
const char* const kIllustratorCredit = "@velmora_drawings";

// The small icons of the control that the kit does not draw.
class AvatarGlyph : public QWidget {
public:
    enum class Kind { Camera, Edit };
    AvatarGlyph(Kind kind, int size, QColor color, QWidget* parent = nullptr)
        : QWidget(parent), _kind(kind), _color(color) {
        setFixedSize(size, size);
        // Lets a press on the icon go through to the button beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Coordinates are fractions of the width, so the icon scales with its size. At 16 the pen
        // is 1.6 wide and the camera body starts at (1.6, 4.8) and measures 12.8 x 8.8.
        const qreal s = width();
        p.setPen(QPen(_color, s / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (_kind == Kind::Camera) {
            p.drawRoundedRect(QRectF(s * 0.1, s * 0.3, s * 0.8, s * 0.55), s * 0.1, s * 0.1);
            p.drawLine(QPointF(s * 0.35, s * 0.3), QPointF(s * 0.42, s * 0.17));
            p.drawLine(QPointF(s * 0.42, s * 0.17), QPointF(s * 0.58, s * 0.17));
            p.drawLine(QPointF(s * 0.58, s * 0.17), QPointF(s * 0.65, s * 0.3));
            p.drawEllipse(QPointF(s * 0.5, s * 0.57), s * 0.15, s * 0.15);
        } else {
            p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.75, s * 0.25));
            p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.18, s * 0.85));
            p.drawLine(QPointF(s * 0.15, s * 0.88), QPointF(s * 0.85, s * 0.88));
        }
    }

private:
    Kind _kind;
    QColor _color;
};

// The black round badge with the edit icon over the folded avatar.
class EditBadge : public QWidget {
public:
    explicit EditBadge(QWidget* parent) : QWidget(parent) {
        setFixedSize(24, 24);
        auto* l = new QHBoxLayout(this);
        // The margins leave 24 - 2 * 4 = 16, the size of the glyph.
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(new AvatarGlyph(AvatarGlyph::Kind::Edit, 16, Qt::white, this));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(rect());
    }
};

// Removes the cropped picture however the upload ends.
class CroppedAvatarGuard {
public:
    // Owns the file from here on. Copying is disabled because a copy's destructor would delete the
    // file while the other guard still needs it.
    explicit CroppedAvatarGuard(QString path) : _path(std::move(path)) {}
    ~CroppedAvatarGuard() { QFile::remove(_path); }
    CroppedAvatarGuard(const CroppedAvatarGuard&) = delete;
    CroppedAvatarGuard& operator=(const CroppedAvatarGuard&) = delete;

private:
    QString _path;
};

}  // namespace avatar_change_detail

AvatarChangeWidget::AvatarChangeWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _avatar(_options.initialAvatar) {
    using namespace avatar_change_detail;
    setObjectName(QStringLiteral("avatarChange"));
    const auto& t = themeProvider().current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // A plain container without a layout, so that the badge can lie on top of the picture. Its
    // geometry is also the tap area in mousePressEvent().
    auto* circle = new QWidget(this);
    circle->setFixedSize(kAvatarSize, kAvatarSize);
    _picture = new PictureView(PictureView::Fit::Cover, circle);
    _picture->setObjectName(QStringLiteral("avatarPicture"));
    _picture->setGeometry(0, 0, kAvatarSize, kAvatarSize);
    // Half the side, 40 of 80, makes the square a full circle.
    _picture->setCornerRadius(kAvatarSize / 2.0);
    _picture->setDecodeWidth(kAvatarSize);
    // A picture that does not load leaves a plain circle, never a message
    // squeezed into it.
    _picture->setBackground(t.dividerColor);
    _picture->setErrorText([](const QString&) { return QString(); });
    _picture->setBusyShown(false);
    // The picture and the badge let presses through and the container ignores them, so they arrive
    // in this widget's mousePressEvent().
    _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    _badge = new EditBadge(circle);
    _badge->setObjectName(QStringLiteral("avatarEditBadge"));
    // Places the badge at (56, 56), flush with the lower right corner of the 80 x 80 box.
    _badge->move(kAvatarSize - 24, kAvatarSize - 24);
    col->addWidget(circle, 0, Qt::AlignHCenter);

    col->addSpacing(4);
    _credit = new QLabel(QStringLiteral("© ") + QString::fromUtf8(kIllustratorCredit), this);
    _credit->setObjectName(QStringLiteral("avatarCredit"));
    _credit->setTextFormat(Qt::PlainText);
    buildHintTextStyle().applyTo(_credit);
    col->addWidget(_credit, 0, Qt::AlignHCenter);

    _buttons = new QWidget(this);
    auto* row = new QHBoxLayout(_buttons);
    row->setContentsMargins(0, 12, 0, 0);
    row->setSpacing(8);
    const QColor iconColor = t.scheme.secondary;
    QPointer<AvatarChangeWidget> self(this);
    auto* refresh = VLSecondaryButton::small([self] { if (self) self->_refreshRandom(); },
                                             new KitIconWidget(KitIconKind::Refresh, 16, iconColor), _buttons);
    refresh->setObjectName(QStringLiteral("avatarRefresh"));
    row->addWidget(refresh);
    if (_options.canUpload) {
        auto* camera = VLSecondaryButton::small([self] { if (self) self->_onCamera(); },
                                                new AvatarGlyph(AvatarGlyph::Kind::Camera, 16, iconColor), _buttons);
        camera->setObjectName(QStringLiteral("avatarCamera"));
        row->addWidget(camera);
    }
    col->addWidget(_buttons, 0, Qt::AlignHCenter);

    // A foldable control starts folded, with its buttons hidden until the avatar is tapped;
    // otherwise the buttons are there from the start and stay.
    _folded = _options.foldable;
    if (!_avatar) {
        // An owner without an avatar (the registration form) always has one.
        _avatar = RandomAvatarGenerator::getRandomImageKey();
        // Runs the owner's callback inside this constructor, before the owner has a pointer to the
        // widget, so the callback must not rely on one.
        _onImageChanged();
    }
    _show();
}

// Brings the children in line with _avatar and _folded; call it after changing either. The credit
// line is shown for random avatars only, as uploaded pictures are not the illustrator's.
void AvatarChangeWidget::_show() {
    if (_avatar) _picture->showAddress(*_avatar);
    // Unfolded, the credit line keeps its room for every avatar; folded, it
    // takes none.
    QSizePolicy keep = _credit->sizePolicy();
    keep.setRetainSizeWhenHidden(!_folded);
    _credit->setSizePolicy(keep);
    _credit->setVisible(!_folded && RandomAvatarGenerator::isRandomAvatar(_avatar));
    _badge->setVisible(_folded);
    _buttons->setVisible(!_folded);
}

void AvatarChangeWidget::mousePressEvent(QMouseEvent* e) {
    const QWidget* circle = _picture->parentWidget();
    // The event position and the container's geometry are both in this widget's coordinates, so
    // they compare directly. The test is on the square box, so its corners outside the circle
    // count too.
    if (_options.foldable && circle->geometry().contains(e->pos())) {
        _folded = !_folded;
        _show();
        return;
    }
    QWidget::mousePressEvent(e);
}

void AvatarChangeWidget::_onImageChanged() {
    if (_options.onAvatarChanged && _avatar) _options.onAvatarChanged(*_avatar);
}

// Tells the owner last, when _avatar and the picture already agree; _uploadCropped() keeps the
// same order.
void AvatarChangeWidget::_refreshRandom() {
    _avatar = RandomAvatarGenerator::getRandomImageKey();
    _show();
    _onImageChanged();
}

void AvatarChangeWidget::_onCamera() {
    const QString key = QStringLiteral("show_upload_tips");
    if (!functions::isExpired(key, kTipsIntervalMs)) {
        _startChooseImage();
        return;
    }
    // Recorded before the sheet opens, so a user who dismisses it without going on is not shown
    // the tips again within the interval either. In that case no picker opens; only the sheet's
    // callback continues to it.
    functions::recordExpire(key);
    QPointer<AvatarChangeWidget> self(this);
    showSheet(this, [self](QWidget* parent) -> QWidget* {
        return new UploadImageTipsSheet(
            [self] {
                if (self) self->_startChooseImage();
            },
            parent);
    });
}

void AvatarChangeWidget::_startChooseImage() {
    IFileSelection* picker = Platform::fileSelection();
    // A platform without a file picker ends in the same help as a missing image permission.
    if (!picker) {
        permission_helper::onNoImagePermission(this);
        return;
    }
    QPointer<AvatarChangeWidget> self(this);
    picker->pickFile(this, QString(),
                     {S::of().file_filter_pictures().arg(QStringLiteral("*.png *.jpg *.jpeg *.webp *.bmp *.gif"))},
                     [self](std::optional<QString> path) {
                         // No path or an empty one leaves the avatar as it is.
                         if (self && path && !path->isEmpty()) self->_processImage(*path);
                     });
}

void AvatarChangeWidget::_processImage(const QString& path) {
    using namespace avatar_change_detail;
    QPointer<AvatarChangeWidget> self(this);
    gotoPage(this, new ImageCropPage(path, kCropSize, kCropSize, [self](std::optional<QString> cropped) {
                 if (!cropped) return;
                 // The cropped file exists by now but no guard holds it yet. If the widget is
                 // gone, it has to be removed here; otherwise _uploadCropped() takes over its
                 // removal.
                 if (!self) {
                     QFile::remove(*cropped);
                     return;
                 }
                 unawaited(self->_uploadCropped(*cropped));
             }));
}

// Gets a token, uploads the file, then caches, shows and reports the new address. The path is
// passed by value so that the coroutine owns it across its waits. A failure at any step before the
// address is set leaves the old avatar in place.
QCoro::Task<> AvatarChangeWidget::_uploadCropped(QString croppedFile) {
    QPointer<AvatarChangeWidget> self(this);
    // Created ahead of the first wait, so each early co_return below and an exception also remove
    // the file. It lives to the end of the coroutine, which keeps the file there for the upload
    // and for cacheImage().
    avatar_change_detail::CroppedAvatarGuard guard(croppedFile);
    functions::toast(QStringLiteral("上传头像..."));
    try {
        // Never reused: every avatar upload asks for its own token.
        const QString uid = AccountManager::userId();
        const APIResult token = co_await CommonAPI().getUploadToken(uid, 2);
        const QString* value = token.isSuccess() ? token.dataAs<QString>() : nullptr;
        if (!value || value->isEmpty()) co_return;
        QiniuFileUploader uploader(FileItem::local(croppedFile));
        const bool ok = co_await uploader.startUpload(*value, [](const FileItemPtr&, double fraction) {
            qDebug() << "avatar upload:" << fraction;
        });
        // A successful upload without a file key is treated as a failure, since the address is
        // built from that key.
        if (!ok || !uploader.item()->fileKey) {
            qDebug() << "avatar upload failed";
            co_return;
        }
        // The picture of a user who left (or whose account was erased) is
        // neither kept nor shown; nobody signed in is a user too, on the
        // registration form.
        if (AccountManager::userId() != uid) co_return;
        const QString address = RandomAvatarGenerator::assembleUploadUserAvatar(*uploader.item()->fileKey);
        // Shown from the cache at once, without a download.
        LocalFileCacheManager().cacheImage(croppedFile, address);
        // The cache is filled even if the widget has closed; from here on members are used, so it
        // must still exist.
        if (!self) co_return;
        self->_avatar = address;
        self->_show();
        self->_onImageChanged();
    } catch (const std::exception& e) {
        qDebug() << "avatar upload:" << e.what();
    }
}
