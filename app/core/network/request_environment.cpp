/*
 * Collects what a request needs from the rest of the application and returns it as plain values:
 * account id, token and session, the API host and the client facts. No value is kept here between
 * calls; each call asks its source again. A platform service that is not registered is replaced by
 * a fallback, so building the identity still gives a complete set of facts.
 */
#include "core/network/request_environment.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/Configs.h"
#include "core/HostConfig.h"
#include "core/platform/PlatformServices.h"
#include "utils/PackageUtils.h"

#include <QSizeF>
#include <QSysInfo>

namespace request_environment {

namespace {
// Linux gives no device brand or model of its own.
const QString kLinuxDevice = QStringLiteral("Linux");

QString physicalResolution() {
    const IWindowManager* wm = Platform::windowManager();
    // The ratio turns the window's logical size into physical pixels: 1280 by 720 at 1.5 gives
    // "1920,1080". Without a window manager the result is "0,0".
    const QSizeF logical = wm ? QSizeF(wm->size()) : QSizeF(0, 0);
    const IScreenInfo* screen = Platform::screenInfo();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    return request_headers::resolutionText(logical.width() * ratio, logical.height() * ratio);
}

QString osVersionText() {
    if (const IDeviceInfo* d = Platform::deviceInfo()) return d->info().osVersion;
    return QSysInfo::kernelVersion();
}
}  // namespace

std::optional<QString> signedInUserId() {
    const auto& user = AccountManager::user();
    if (!user) return std::nullopt;
    return user->id;
}

std::optional<QString> loginToken() { return AccountManager::token(); }

quint64 session() { return AccountManager::session(); }

QString apiHost() {
    // A route the user picked comes back as stored; the path is joined to it.
    const QString host = HostConfig::getAPIHost();
    // Adds the slash only when it is missing, so a stored route may end either way.
    return host.endsWith(QLatin1Char('/')) ? host : host + QLatin1Char('/');
}

void watchRouteChanges(std::function<void()> dropClient) { HostConfig::setClientResetHook(std::move(dropClient)); }

ClientIdentity clientIdentity() {
    // Read once, so build number and version name come from the same package record.
    const PackageInfo package = PackageUtils::getPackageInfoCompat();
    ClientIdentity id;
    id.buildNumber = package.buildNumber;
    id.versionName = package.version;
    id.os = PackageUtils::getAppOS();
    id.deviceId = Configs::getDeviceID();
    id.osVersion = osVersionText();
    id.pkg = QString::fromUtf8(build_settings::kPackageId);
    id.deviceBrand = kLinuxDevice;
    id.deviceName = kLinuxDevice;
    id.market = PackageUtils::getMarket();
    id.resolution = physicalResolution();
    return id;
}

void logout() { AccountManager::onLogout(); }

}  // namespace request_environment
