#include "utils/PackageUtils.h"

#include "build_settings.h"

QString PackageUtils::getAppOS() { return QString::fromUtf8(build_settings::kOsCode); }

QString PackageUtils::beautyWebUrl(const QString& url) {
    const QString suffix = QStringLiteral("&vlclient=velmora&os=") + getAppOS();
    if (url.contains(QLatin1Char('?'))) return url + suffix;
    return url + QLatin1Char('?') + suffix;
}
