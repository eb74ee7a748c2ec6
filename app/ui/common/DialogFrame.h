#pragma once

#include "ui/widget/DecoratedBox.h"

#include <QMargins>
#include <optional>

class OverlayRoute;
class QPushButton;

// The frame of every dialog: rounded 12, in the theme's dialog colour, with
// the content padding around a content box. Its size follows the window it
// is shown in:
// - DeviceRules: the content box takes the width the kit's dialog rules give
//   (on a desktop 40 % of the window width, at most 70 % of its height);
// - Intrinsic: as wide as the content asks, at least 280 for the frame.
// Neither grows beyond the window less the inset padding.
class DialogFrame : public DecoratedBox {
    Q_OBJECT
public:
    enum class Sizing { DeviceRules, Intrinsic };

    DialogFrame(Sizing sizing, QMargins contentPadding, std::optional<QMargins> insetPadding = std::nullopt,
                QWidget* parent = nullptr);

    QWidget* contentBox() const { return _contentBox; }
    QMargins contentPadding() const { return _contentPadding; }
    // Where the frame goes in a window area of this size.
    QRect frameRect(const QSize& area) const;
    // Shows the frame as a centred dialog route over the context's window.
    OverlayRoute* showIn(QWidget* context, bool barrierDismissible);

private:
    void _applyBackground();

    Sizing _sizing;
    QMargins _contentPadding;
    std::optional<QMargins> _insetPadding;
    QWidget* _contentBox;
};

// A dialog button: a rounded (8) surface in the background colour with the
// label centred in the label colour, padded 16 by 6.
QPushButton* _buildDialogButton(QWidget* parent, const QString& label, const QColor& background,
                                const QColor& labelColor, std::function<void()> onTap);
// Runs the action after the route that holds the widget has closed.
std::function<void()> closeThen(QWidget* inRoute, std::function<void()> action);
