/*
 * Chooses the message and its form from the platform passed in, which defaults to the running one,
 * so a caller can ask for another platform's answer. Both entry points share the dialog helper for
 * Android and iOS; their toasts do not use the context widget.
 */
#include "ui/image/permission_helper.h"

#include "generated/l10n.h"
#include "utils/functions.h"
#include "utils/platform_utils.h"

namespace {

bool isDesktop(AppPlatform p) { return p == AppPlatform::MacOS || p == AppPlatform::Windows || p == AppPlatform::Linux; }

void advise(QWidget* context, const QString& message) {
    platform_utils::DialogReactOptions o;
    o.withCancel = false;
    o.confirmText = S::of().common_i_see();
    platform_utils::showDialogReact(context, S::of().common_tips(), message, o);
}

}  // namespace

namespace permission_helper {

void onNoImagePermission(QWidget* context, AppPlatform platform) {
    if (platform == AppPlatform::Android) {
        advise(context, S::of().permission_storage_desc_android());
    } else if (platform == AppPlatform::IOS) {
        advise(context, S::of().permission_image_desc_ios());
    } else if (isDesktop(platform)) {
        // Desktops are told only that choosing the picture failed, with no word about permissions.
        functions::toast(QStringLiteral("图片选择失败"));
    } else {
        functions::toast(S::of().permission_toast());
    }
}

// Has no desktop case: macOS, Windows and Linux get the general permission toast.
void onNoCameraPermission(QWidget* context, AppPlatform platform) {
    if (platform == AppPlatform::Android) {
        advise(context, S::of().permission_camera_desc_android());
    } else if (platform == AppPlatform::IOS) {
        advise(context, S::of().permission_camera_desc_ios());
    } else {
        functions::toast(S::of().permission_toast());
    }
}

}  // namespace permission_helper
