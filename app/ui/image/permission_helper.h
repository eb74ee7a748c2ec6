#pragma once

#include "utils/app_platform.h"

class QWidget;

// What to tell the user when picking from the gallery or the camera failed:
// a dialog on phones, a toast elsewhere.
namespace permission_helper {
void onNoImagePermission(QWidget* context, AppPlatform platform = currentAppPlatform());
void onNoCameraPermission(QWidget* context, AppPlatform platform = currentAppPlatform());
}  // namespace permission_helper
