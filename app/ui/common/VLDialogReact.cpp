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
    QPushButton* cancel = nullptr;
    if (o.withCancel) {
        cancel = buildCancelButton(contentBox(), o.cancelText, std::move(o.onCancel));
        buttons->addWidget(cancel, 1);
    }
    auto* confirm = _buildDialogButton(contentBox(), o.confirmText.value_or(KitTexts::commonConfirm()),
                                       o.confirmColor.value_or(theme.scheme.secondary), Qt::white, {});
    confirm->setObjectName(QStringLiteral("dialogConfirm"));
    // Enter presses the default button (the dialog route looks for it).
    (o.cancelIsDefault && cancel ? cancel : confirm)->setDefault(true);
    connect(confirm, &QPushButton::clicked, confirm, closeThen(confirm, std::move(o.onConfirm)));
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
}

QPushButton* VLDialogReact::buildCancelButton(QWidget* parent, const std::optional<QString>& text,
                                              std::function<void()> onTap) {
    const QColor hint = ThemeManager::instance().current().hintColor;
    QColor bg = hint;
    bg.setAlphaF(0.1);
    auto* button = _buildDialogButton(parent, text.value_or(KitTexts::commonCancel()), bg, hint, {});
    button->setObjectName(QStringLiteral("dialogCancel"));
    QObject::connect(button, &QPushButton::clicked, button, closeThen(button, std::move(onTap)));
    return button;
}

OverlayRoute* showVLDialogReact(QWidget* context, DialogReactOptions options, bool barrierDismissible) {
    return (new VLDialogReact(std::move(options)))->showIn(context, barrierDismissible);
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
        if (!p.dismissCallback) {
            o.onConfirm = p.confirmCallback;
            o.onCancel = p.cancelCallback;
            showVLDialogReact(context, std::move(o), p.barrierDismissible);
            return;
        }
        // A button closes the route before its action runs: the check waits
        // until the action has had its turn.
        auto answered = std::make_shared<bool>(false);
        o.onConfirm = [answered, fn = p.confirmCallback] {
            *answered = true;
            if (fn) fn();
        };
        o.onCancel = [answered, fn = p.cancelCallback] {
            *answered = true;
            if (fn) fn();
        };
        OverlayRoute* route = showVLDialogReact(context, std::move(o), p.barrierDismissible);
        if (!route) return;
        QObject::connect(
            route, &OverlayRoute::closed, qApp,
            [answered, fn = p.dismissCallback] {
                if (!*answered && fn) fn();
            },
            Qt::QueuedConnection);
    });
}
