#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The shared confirmation dialog. Its frame belongs to the interface kit,
// which installs the function that shows it; screens call showDialogReact.
namespace platform_utils {

struct DialogReactOptions {
    bool barrierDismissible = true;
    std::function<void()> cancelCallback;
    std::function<void()> confirmCallback;
    // The dialog closed without either button (a tap outside, Escape).
    std::function<void()> dismissCallback;
    QString confirmText = QStringLiteral("确定");
    // A rich message that replaces the text; the dialog takes ownership.
    QWidget* messageWidget = nullptr;
    std::optional<QColor> themeColor;
    bool withCancel = true;
    // Enter presses cancel: for a question whose confirm throws something
    // away (a deletion), so a reflex Enter keeps it.
    bool cancelIsDefault = false;
};

using DialogReactHook =
    std::function<void(QWidget* context, const QString& title, const QString& message, const DialogReactOptions&)>;
void setDialogReactHook(DialogReactHook hook);

// Shows the dialog and returns at once; the callbacks report the choice.
// The cancel button reads "取消".
void showDialogReact(QWidget* context, const QString& title, const QString& message,
                     const DialogReactOptions& options = {});

}  // namespace platform_utils
