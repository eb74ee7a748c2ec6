/*
 * Maps a platform to the secret compiled in for it. Platforms outside the four cases leave the
 * switch and share one fixed marker text, instead of an empty string or an error.
 */
#include "utils/crash/appcenter/AppCenterConfigs.h"

#include "build_settings.h"

QString AppCenterConfigs::getApiToken(AppPlatform platform) {
    switch (platform) {
        case AppPlatform::Android: return QString::fromLatin1(build_settings::kAppCenterSecretAndroid);
        case AppPlatform::IOS: return QString::fromLatin1(build_settings::kAppCenterSecretIos);
        case AppPlatform::MacOS: return QString::fromLatin1(build_settings::kAppCenterSecretMacos);
        case AppPlatform::Windows: return QString::fromLatin1(build_settings::kAppCenterSecretWindows);
        default: break;
    }
    return QStringLiteral("not-support");
}
