#pragma once

#include "ui/common/DialogFrame.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class OverlayRoute;
class QPushButton;

struct DialogReactOptions {
    // Replaces title, message and buttons entirely.
    QWidget* content = nullptr;
    std::optional<QString> title;    // default: the tips title
    std::optional<QString> message;  // plain text
    // A message with styled runs, built by the caller; wins over message.
    QWidget* messageWidget = nullptr;
    std::optional<QString> confirmText;
    std::optional<QString> cancelText;
    std::optional<QColor> confirmColor;  // default: the scheme's secondary colour
    std::function<void()> onConfirm;     // runs after the dialog closed
    std::function<void()> onCancel;      // runs after the dialog closed
    QMargins contentPadding{24, 20, 24, 20};
    bool withCancel = true;
    // Enter presses cancel instead of confirm: for a question whose confirm
    // throws something away, a reflex Enter must keep it. Cancel then is the
    // filled button and holds the focus; confirm takes the quiet look with
    // its label in the error colour (confirmColor does not apply).
    bool cancelIsDefault = false;
    std::optional<QMargins> insetPadding;  // default by device
};

// The application's dialog: a title, a message and a cancel and a confirm
// button sharing the row (or custom content), sized by the device rules.
// Its buttons close the dialog first and run their action afterwards.
class VLDialogReact : public DialogFrame {
    Q_OBJECT
public:
    explicit VLDialogReact(DialogReactOptions options, QWidget* parent = nullptr);

    // A dialog button with the label in the hint colour on the hint colour
    // at 10 %; a tap closes the route that holds it, then runs onTap.
    static QPushButton* buildCancelButton(QWidget* parent, const std::optional<QString>& text = std::nullopt,
                                          std::function<void()> onTap = {});
    // Gives the keyboard focus to cancel when it is the default button; once
    // shown (the route takes the focus as it opens).
    void focusDefaultButton();

private:
    QPointer<QPushButton> _focusOnShow;
};

// Shows a VLDialogReact over the context's window and returns at once.
OverlayRoute* showVLDialogReact(QWidget* context, DialogReactOptions options, bool barrierDismissible = true);

// Makes platform_utils::showDialogReact show a VLDialogReact (start-up).
void installDialogReactHook();
