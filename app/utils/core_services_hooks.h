#pragma once
// TEMPORARY until the core services land: replaced by
// PackageUtils::getPackageInfoCompat and ApiConfigs::isCrashUploadOn.
#include "core/platform/PlatformServices.h"
inline PackageInfo packageInfoNow() {
    auto* p = Platform::packageInfo();
    return p ? p->info() : PackageInfo{};
}
inline bool crashUploadSwitchOn() { return true; }
