/*
 * Keeps the one installed function that shows the dialog and forwards each request to it; with
 * none installed, a request is only logged and no callback runs.
 */
#include "utils/platform_utils.h"

#include <QDebug>

namespace platform_utils {

namespace {
DialogReactHook& hook() {
    static DialogReactHook h;
    return h;
}
}  // namespace

void setDialogReactHook(DialogReactHook h) { hook() = std::move(h); }

void showDialogReact(QWidget* context, const QString& title, const QString& message,
                     const DialogReactOptions& options) {
    if (!hook()) {
        qWarning() << "showDialogReact: no dialog installed";
        return;
    }
    hook()(context, title, message, options);
}

}  // namespace platform_utils
