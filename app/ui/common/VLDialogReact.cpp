/*
 * Builds the application's message dialog and makes it the one platform_utils shows. The
 * constructor fills the frame's content box from the options and notes whether cancel should get
 * the focus; showVLDialogReact opens the dialog and hands over that focus once the route exists.
 * installDialogReactHook registers a translation from platform_utils's options to the ones used
 * here, and adds a dismiss callback for a close without an answer. Buttons go through closeThen,
 * so an action runs after its dialog has closed.
 */
#include "ui/common/VLDialogReact.h"

#include "ui/base/KitTexts.h"
#include "ui/base/OverlayHost.h"
#include "ui/theme/ThemeManager.h"
#include "utils/platform_utils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The quiet button's ground: the hint colour at 10 %.
QColor quietBackground() {
    QColor bg = ThemeManager::instance().current().hintColor;
    bg.setAlphaF(0.1);
    return bg;
}

// Plain text keeps a title or message that contains markup characters from being read as rich text
// and shows them literally.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

VLDialogReact::VLDialogReact(DialogReactOptions o, QWidget* parent)
    : DialogFrame(Sizing::DeviceRules, o.contentPadding, o.insetPadding, parent) {
    setObjectName(QStringLiteral("vlDialog"));
    auto* column = new QVBoxLayout(contentBox());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Custom content gets no buttons from here, so onConfirm and onCancel are not wired and the
    // content has to offer its own way to close. _focusOnShow stays null as well.
    if (o.content) {
        column->addWidget(o.content);
        return;
    }
    const ThemeData& theme = ThemeManager::instance().current();

    auto* title = plainLabel(o.title.value_or(KitTexts::commonTips()), contentBox());
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setAlignment(Qt::AlignCenter);
    theme.titleMedium.withWeight(QFont::Bold).withoutColor().applyTo(title);
    column->addWidget(title);
    column->addSpacing(12);

    if (o.messageWidget) {
        o.messageWidget->setParent(contentBox());
        column->addWidget(o.messageWidget);
    } else if (o.message) {
        auto* message = plainLabel(*o.message, contentBox());
        message->setObjectName(QStringLiteral("dialogMessage"));
        theme.bodyMedium.withoutColor().applyTo(message);
        column->addWidget(message);
    }
    column->addSpacing(24);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    // The button Enter presses is the filled one. When that is cancel (the
    // confirm throws something away), the confirm takes the quiet look with
    // its label in the error colour, and cancel holds the focus, so the
    // dialog shows which button a reflex Enter takes.
    const bool cancelLeads = o.cancelIsDefault && o.withCancel;
    const QColor filled = o.confirmColor.value_or(theme.scheme.secondary);
    // Stays null when withCancel is false. cancelLeads is then false too, even with
    // cancelIsDefault set, so the null pointer is never used as the default.
    QPushButton* cancel = nullptr;
    if (o.withCancel) {
        if (cancelLeads) {
            cancel = _buildDialogButton(contentBox(), o.cancelText.value_or(KitTexts::commonCancel()),
                                        theme.scheme.secondary, Qt::white, {});
            cancel->setObjectName(QStringLiteral("dialogCancel"));
            connect(cancel, &QPushButton::clicked, cancel, closeThen(cancel, std::move(o.onCancel)));
        } else {
            cancel = buildCancelButton(contentBox(), o.cancelText, std::move(o.onCancel));
        }
        buttons->addWidget(cancel, 1);
    }
    const QString confirmText = o.confirmText.value_or(KitTexts::commonConfirm());
    auto* confirm = cancelLeads ? _buildDialogButton(contentBox(), confirmText, quietBackground(), theme.errorColor, {})
                                : _buildDialogButton(contentBox(), confirmText, filled, Qt::white, {});
    confirm->setObjectName(QStringLiteral("dialogConfirm"));
    // Enter presses the default button (the dialog route looks for it).
    (cancelLeads ? cancel : confirm)->setDefault(true);
    // Only recorded here: focus set before the route opens would be lost when the route takes it.
    if (cancelLeads) _focusOnShow = cancel;
    connect(confirm, &QPushButton::clicked, confirm, closeThen(confirm, std::move(o.onConfirm)));
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
}

void VLDialogReact::focusDefaultButton() {
    if (_focusOnShow) _focusOnShow->setFocus(Qt::OtherFocusReason);
}

QPushButton* VLDialogReact::buildCancelButton(QWidget* parent, const std::optional<QString>& text,
                                              std::function<void()> onTap) {
    const QColor hint = ThemeManager::instance().current().hintColor;
    auto* button = _buildDialogButton(parent, text.value_or(KitTexts::commonCancel()), quietBackground(), hint, {});
    button->setObjectName(QStringLiteral("dialogCancel"));
    QObject::connect(button, &QPushButton::clicked, button, closeThen(button, std::move(onTap)));
    return button;
}

OverlayRoute* showVLDialogReact(QWidget* context, DialogReactOptions options, bool barrierDismissible) {
    auto* dialog = new VLDialogReact(std::move(options));
    OverlayRoute* route = dialog->showIn(context, barrierDismissible);
    // The route took the focus as it opened.
    if (route) dialog->focusDefaultButton();
    return route;
}

void installDialogReactHook() {
    platform_utils::setDialogReactHook([](QWidget* context, const QString& title, const QString& message,
                                          const platform_utils::DialogReactOptions& p) {
        DialogReactOptions o;
        o.title = title;
        o.message = message;
        o.messageWidget = p.messageWidget;
        o.confirmText = p.confirmText;
        o.cancelText = QStringLiteral("取消");
        o.confirmColor = p.themeColor;
        o.withCancel = p.withCancel;
        o.cancelIsDefault = p.cancelIsDefault;
        if (!p.dismissCallback) {
            o.onConfirm = p.confirmCallback;
            o.onCancel = p.cancelCallback;
            showVLDialogReact(context, std::move(o), p.barrierDismissible);
            return;
        }
        // A button closes the route before its action runs: the check waits
        // until the action has had its turn.
        auto answered = std::make_shared<bool>(false);
        // The flag sits behind a shared pointer because this function returns while the dialog is
        // still open. It is set before fn runs, so an action that spins its own event loop already
        // counts as an answer.
        o.onConfirm = [answered, fn = p.confirmCallback] {
            *answered = true;
            if (fn) fn();
        };
        // Set even without a cancelCallback: pressing cancel is an answer and must not run
        // dismissCallback too.
        o.onCancel = [answered, fn = p.cancelCallback] {
            *answered = true;
            if (fn) fn();
        };
        OverlayRoute* route = showVLDialogReact(context, std::move(o), p.barrierDismissible);
        // With no route nothing was shown, and none of the three callbacks runs.
        if (!route) return;
        // Confirm pressed: closed queues the check, the action sets the flag, then the check finds
        // true and does nothing. Barrier tapped: no action runs, the flag is still false and
        // dismissCallback runs. The receiver is qApp, so the queued check does not depend on the
        // dialog or the context widget staying alive.
        QObject::connect(
            route, &OverlayRoute::closed, qApp,
            [answered, fn = p.dismissCallback] {
                if (!*answered && fn) fn();
            },
            Qt::QueuedConnection);
    });
}
