/*
 * Maps the compile target to an AppPlatform value and that value to a lower-case name.
 */
#include "utils/app_platform.h"

// The order of the tests matters: Qt defines Q_OS_LINUX on Android as well, so Android must be
// asked first or its builds would report Linux.
AppPlatform currentAppPlatform() {
#if defined(Q_OS_ANDROID)
    return AppPlatform::Android;
#elif defined(Q_OS_IOS)
    return AppPlatform::IOS;
#elif defined(Q_OS_MACOS)
    return AppPlatform::MacOS;
#elif defined(Q_OS_WIN)
    return AppPlatform::Windows;
#elif defined(Q_OS_LINUX)
    return AppPlatform::Linux;
#elif defined(Q_OS_WASM)
    return AppPlatform::Web;
#else
    return AppPlatform::Other;
#endif
}

QString appPlatformName(AppPlatform platform) {
    // There is no default label, so a compiler can warn when a new platform lacks a name.
    switch (platform) {
        case AppPlatform::Android: return QStringLiteral("android");
        case AppPlatform::IOS: return QStringLiteral("ios");
        case AppPlatform::MacOS: return QStringLiteral("macos");
        case AppPlatform::Windows: return QStringLiteral("windows");
        case AppPlatform::Linux: return QStringLiteral("linux");
        case AppPlatform::Web: return QStringLiteral("web");
        case AppPlatform::Other: break;
    }
    return QStringLiteral("other");
}
