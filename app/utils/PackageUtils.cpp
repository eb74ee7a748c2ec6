/*
 * Collects the facts that identify this client and formats them for URLs and for the web page user
 * agent. Package facts come from the platform service when there is one, else from the build
 * settings. The fixed parameters are built once into _webParams and reused, while the user part is
 * made anew on each call.
 */
#include "utils/PackageUtils.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/Clock.h"
#include "utils/functions.h"

QString PackageUtils::getMarket() { return QString::fromUtf8(build_settings::kMarket); }

QString PackageUtils::getAppOS() { return QString::fromUtf8(build_settings::kOsCode); }

PackageInfo PackageUtils::getPackageInfoCompat() {
    if (auto* service = Platform::packageInfo()) return service->info();
    PackageInfo p;
    p.appName = QStringLiteral("Velmora");
    p.packageName = QString::fromUtf8(build_settings::kPackageId);
    p.version = QString::fromUtf8(build_settings::kVersionName);
    // Kept as text because the record's field is text; UpgradeKit parses it back to a number.
    p.buildNumber = QString::number(build_settings::kBuildNumber);
    return p;
}

QString PackageUtils::beautyWebUrl(const QString& url) {
    // The suffix brings its own ampersand, so "page?x=1" continues as "page?x=1&vlclient=velmora",
    // while "page" becomes "page?&vlclient=velmora".
    const QString suffix = QStringLiteral("&vlclient=velmora&os=") + getAppOS();
    if (url.contains(QLatin1Char('?'))) return url + suffix;
    return url + QLatin1Char('?') + suffix;
}

void PackageUtils::_initWebParams() {
    const PackageInfo info = getPackageInfoCompat();
    _webParams = {
        {QStringLiteral("vlclient"), QStringLiteral("velmora")},
        {QStringLiteral("os"), getAppOS()},
        {QStringLiteral("vlmk"), getMarket()},
        {QStringLiteral("vlvc"), info.buildNumber},
        {QStringLiteral("vlpkg"), info.packageName},
    };
}

QString PackageUtils::getWebViewUserAgent() {
    QString userPart;
    if (AccountManager::isLogin()) {
        // One time value serves both the hash and the visible time field; reading the clock twice
        // could make the two disagree.
        const QString t = QString::number(Clock::nowSec());
        const QString uid = AccountManager::userId();
        const QString signature = functions::md5_encode(QString::fromUtf8(build_settings::kWebSalt1) + uid +
                                                        QString::fromUtf8(build_settings::kWebSalt2) + t);
        userPart = QStringLiteral("uid=vluu") + uid + QStringLiteral("fk;uenc=") + signature + QStringLiteral(";time=") + t;
    }
    if (_webParams.empty()) _initWebParams();
    QString params;
    // Each pair is written with a leading semicolon in the order of _webParams. When nobody is
    // logged in userPart is empty and the text ends in two semicolons.
    for (const auto& [key, value] : _webParams) params += QLatin1Char(';') + key + QLatin1Char('=') + value;
    return params + QLatin1Char(';') + userPart + QLatin1Char(';');
}
