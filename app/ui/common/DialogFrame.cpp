/*
 * Builds the framed dialog box, works out its rectangle and hands it to the overlay host as a
 * route. Callers fill the content box, then call showIn, which pushes the frame with a layout
 * function; that function asks frameRect for the rectangle in the area it is given. closeThen
 * looks up the route only when it runs, so a button's callback can be made before the frame is
 * shown.
 */
#include "ui/common/DialogFrame.h"

#include "ui/base/KitLayout.h"
#include "ui/base/OverlayHost.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/ThemeManager.h"

#include <QDebug>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMinFrameWidth = 280;


int heightFor(QWidget* w, int width) {
    // heightForWidth answers -1 when the height does not depend on the width; the size hint then
    // stands in.
    const int h = w->heightForWidth(width);
    return h >= 0 ? h : w->sizeHint().height();
}
}  // namespace

DialogFrame::DialogFrame(Sizing sizing, QMargins contentPadding, std::optional<QMargins> insetPadding, QWidget* parent)
    : DecoratedBox(buildDialogBg(), parent),
      _sizing(sizing),
      _contentPadding(contentPadding),
      _insetPadding(insetPadding) {
    setObjectName(QStringLiteral("dialogFrame"));
    _applyBackground();
    connect(&ThemeManager::instance(), &ThemeManager::changed, this, &DialogFrame::_applyBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentPadding);
    _contentBox = new QWidget(this);
    _contentBox->setObjectName(QStringLiteral("dialogContent"));
    layout->addWidget(_contentBox);
}

void DialogFrame::_applyBackground() {
    BoxDecoration bg = buildDialogBg();
    bg.filled = true;
    bg.color = ThemeManager::instance().current().dialogBackground;
    setDecoration(bg);
}

QRect DialogFrame::frameRect(const QSize& area) const {
    WindowTraits traits = WindowTraits::of(this);
    // The rules must be worked out for the area passed in, which can differ from the window's
    // current size.
    traits.size = area;
    const QMargins inset = _insetPadding.value_or(dialogInsetPadding(traits));
    const int padW = _contentPadding.left() + _contentPadding.right();
    const int padH = _contentPadding.top() + _contentPadding.bottom();
    const int roomW = qMax(0, area.width() - inset.left() - inset.right());
    const int roomH = qMax(0, area.height() - inset.top() - inset.bottom());

    int frameW = 0;
    int maxFrameH = roomH;
    if (_sizing == Sizing::DeviceRules) {
        const BoxLimits limits = dialogContentLimits(traits, inset, _contentPadding);
        // The buttons of a dialog share the row, so the content takes the
        // whole width it is allowed.
        frameW = limits.maxWidth + padW;
        // INT_MAX means no height limit; adding padH to it would overflow, so it is tested first.
        if (limits.maxHeight != INT_MAX) maxFrameH = qMin(roomH, limits.maxHeight + padH);
    } else {
        // The lower bound is itself capped at the room, as qBound needs a minimum no larger than
        // its maximum: a hint of 200 gives 280 in 600 of room, but 250 in 250 of room.
        frameW = qBound(qMin(kMinFrameWidth, roomW), sizeHint().width(), roomW);
    }
    auto* self = const_cast<DialogFrame*>(this);
    // Measured at the final width, because wrapped text gets taller as the frame narrows.
    const int frameH = qMin(heightFor(self, frameW), maxFrameH);
    return QRect((area.width() - frameW) / 2, (area.height() - frameH) / 2, frameW, frameH);
}

OverlayRoute* DialogFrame::showIn(QWidget* context, bool barrierDismissible) {
    auto* host = OverlayHost::of(context);
    // Without a host the frame deletes itself, so the caller must drop its pointer when the answer
    // is null.
    if (!host) {
        qWarning() << "dialog: no overlay host for this window";
        deleteLater();
        return nullptr;
    }
    auto layout = [](const QSize& area, QWidget* frame) { return static_cast<DialogFrame*>(frame)->frameRect(area); };
    return host->push(OverlayRoute::Kind::Dialog, this, layout, barrierDismissible);
}

QPushButton* _buildDialogButton(QWidget* parent, const QString& label, const QColor& background,
                                const QColor& labelColor, std::function<void()> onTap) {
    auto* button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    QColor pressed = background;
    pressed.setAlphaF(qMin(1.0, background.alphaF() * 1.6));
    // Keyboard focus shows as a ring in the accent colour, drawn here.
    button->setProperty(FocusFrame::kNoFrameProperty, true);
    // The 2 px focus border is taken out of the padding (4 + 2 = 6, 14 + 2 = 16), so focus does
    // not change the button's size.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                         " padding: 6px 16px; min-height: 24px; }"
                                         "QPushButton:pressed { background: %3; }"
                                         "QPushButton:focus { border: 2px solid %4; padding: 4px 14px; }")
                              .arg(cssColor(background), cssColor(labelColor), cssColor(pressed.darker(115)),
                                   cssColor(ThemeManager::instance().current().bodyLarge.color.value_or(Qt::black))));
    if (onTap) QObject::connect(button, &QPushButton::clicked, button, std::move(onTap));
    return button;
}

std::function<void()> closeThen(QWidget* inRoute, std::function<void()> action) {
    // The QPointer turns null once the widget is deleted; the route step is then skipped and the
    // action still runs.
    return [w = QPointer<QWidget>(inRoute), action = std::move(action)] {
        if (w) {
            if (auto* route = OverlayRoute::of(w)) route->close();
        }
        if (action) action();
    };
}
