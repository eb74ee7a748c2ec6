/*
 * Draws the members of a book: a round picture that loads itself, a settings row with role and
 * action button, and a tappable cell for choosing. The avatar paints a grey disc at once while a
 * coroutine gets the bytes from the cache or the network, checks and decodes them, and repaints.
 * Row and cell both embed that avatar and read the member only while being built, so changed data
 * needs a new widget. Presses are passed to the caller's handlers.
 */
#include "ui/book/member/BookMemberItemWidget.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/crash/unawaited.h"
#include "utils/image/ImageBounds.h"
#include "utils/image/ImageCache.h"
#include "utils/image/PictureJobs.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace book_member_detail {

const QColor kAvatarGrey(0xE0, 0xE0, 0xE0);

int rowAvatarSize() { return isIpad() ? 64 : 48; }

}  // namespace book_member_detail

MemberAvatar::MemberAvatar(const std::optional<QString>& address, int diameter, QWidget* parent) : QWidget(parent) {
    setFixedSize(diameter, diameter);
    // Presses pass through to the widget around the avatar; the choice cell depends on this to
    // receive its tap.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (address && !address->isEmpty()) unawaited(_load(*address));
}

// The address is taken by value because the coroutine can outlive the caller's string. The widget
// can be destroyed during either wait, so self is tested after each before a member is touched.
// Each early return leaves the plain grey circle.
QCoro::Task<> MemberAvatar::_load(QString address) {
    QPointer<MemberAvatar> self(this);
    std::optional<QByteArray> bytes = ImageCache::instance().get(address);
    if (!bytes) {
        const ImageFetchResult fetched = co_await ImageCache::instance().fetch(address);
        if (!self) co_return;
        bytes = fetched.bytes;
    }
    if (!bytes) co_return;
    // Decoded once at the size it is drawn, covering the circle; a picture
    // beyond the pixel budget is never decoded.
    const int side = qMax(1, int(std::lround(width() * devicePixelRatioF())));
    QBuffer header;
    header.setData(*bytes);
    header.open(QIODevice::ReadOnly);
    const image_bounds::Probe probe = image_bounds::probe(&header);
    if (probe.verdict != image_bounds::Verdict::Ok) co_return;
    // At 48 pixels and a device ratio of 2 the side is 96, so a 4000 x 3000 picture becomes 128 x
    // 96: the short edge fills the circle and the long one is cropped when painting.
    const QSize cover = probe.size.scaled(side, side, Qt::KeepAspectRatioByExpanding);
    // Beside the UI thread: one member's camera photo must not hold the
    // whole list of members.
    const image_bounds::Decoded decoded = co_await picture_jobs::decodeBytes(*bytes, cover);
    if (!self || decoded.image.isNull()) co_return;
    // Settles the exact size in device pixels, whatever size the decoder returned.
    _picture = decoded.image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    update();
}

void MemberAvatar::setChosen(bool chosen) {
    _chosen = chosen;
    update();
}

void MemberAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    p.fillPath(circle, book_member_detail::kAvatarGrey);
    if (!_picture.isNull()) {
        // The clip must end before the check mark is drawn, hence the save and restore around the
        // picture.
        p.save();
        p.setClipPath(circle);
        // The picture is held in device pixels, so it is divided back to widget units: 128 x 96 at
        // ratio 2 is 64 x 48, and centred in a 48-pixel avatar it starts at x = -8.
        const QSizeF shown = QSizeF(_picture.size()) / devicePixelRatioF();
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        p.drawImage(target, _picture);
        p.restore();
    }
    if (!_chosen) return;
    p.fillPath(circle, QColor(0, 0, 0, 0xA0));
    const qreal w = width();
    QPainterPath check;
    check.moveTo(w * 0.32, w * 0.52);
    check.lineTo(w * 0.45, w * 0.64);
    check.lineTo(w * 0.69, w * 0.38);
    // The pen grows with the avatar: 3.2 at 64 pixels, while below 40 the minimum of 2 applies.
    p.setPen(QPen(Qt::white, qMax(2.0, w / 20), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(check);
}

// The book is copied before the body runs, because the role text and the button choice read the
// owner's id from that copy.
BookMemberItemWidget::BookMemberItemWidget(const Book& book, const BookMember& member, OnQuit onQuit, QWidget* parent)
    : QWidget(parent), _book(book), _member(member), _onQuit(std::move(onQuit)) {
    setObjectName(QStringLiteral("bookMemberRow"));
    const auto& t = theme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(0);
    row->addWidget(new MemberAvatar(member.avatar, book_member_detail::rowAvatarSize(), this));
    row->addSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* name = plainLabel(member.name.value_or(QString()), this, "bookMemberName");
    t.bodyLarge.withoutColor().applyTo(name);
    QLabel* role = plainLabel(getMemberName(member.id), this, "bookMemberRole");
    t.bodySmall.withoutColor().applyTo(role);
    texts->addWidget(name);
    texts->addWidget(role);
    row->addLayout(texts);
    row->addStretch(1);
    if (const std::optional<QString> text = _getQuitButton(member.id)) {
        const QString memberId = member.id;
        _button = VLAlertButton::small(
            *text,
            [this, memberId] {
                if (_onQuit) _onQuit(memberId);
            },
            true, true, this);
        _button->setObjectName(QStringLiteral("bookMemberQuitButton"));
        row->addWidget(_button);
    }
}

QString BookMemberItemWidget::getMemberName(const QString& memberId) const {
    return memberId == _book.userid ? S::of().book_member_role_owner() : S::of().book_member_role_member();
}

// Removing is tested before quitting, so it wins should both rules apply. The constructor asks
// once, so the button stays as decided when the row was built.
std::optional<QString> BookMemberItemWidget::_getQuitButton(const QString& memberId) const {
    if (BookMember::canRemoveMember(_book.userid, memberId)) return S::of().common_remove();
    if (BookMember::canQuitBook(_book.userid, memberId)) return S::of().book_member_quit();
    return std::nullopt;
}

void BookMemberItemWidget::paintEvent(QPaintEvent*) {
    const auto& t = theme();
    QPainter p(this);
    p.fillRect(rect(), t.cardColor);
    // Drawn after the card colour, which would otherwise cover it; half a unit is one device pixel
    // at ratio 2.
    p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), t.dividerColor);
}

// A tap only runs the handler; the mark stays as built until the caller makes a new cell.
BookMemberForChoose::BookMemberForChoose(const BookMember& member, bool chosen, std::function<void()> onTap,
                                         QWidget* parent)
    : TapArea(parent), _chosen(chosen) {
    setObjectName(QStringLiteral("bookMemberChoice"));
    setOnTap(std::move(onTap));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* avatar = new MemberAvatar(member.avatar, kAvatarSize, this);
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    avatar->setObjectName(QStringLiteral("bookMemberChoiceAvatar"));
    avatar->setChosen(chosen);
    QLabel* name = plainLabel(member.name.value_or(QString()), this, "bookMemberChoiceName", true);
    theme().bodySmall.withoutColor().withWeight(QFont::Bold).applyTo(name);
    name->setAlignment(Qt::AlignHCenter);
    // Caps the name at 80 pixels, 8 beyond the avatar on either side, so that a long one does not
    // widen the cell.
    name->setMaximumWidth(kAvatarSize + 16);
    column->addWidget(name);
}
