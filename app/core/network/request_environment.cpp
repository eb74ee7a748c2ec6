#include "core/network/request_environment.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/Configs.h"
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
    if (!AccountManager::isLogin()) return std::nullopt;
    return AccountManager::userId();
}

std::optional<QString> loginToken() { return AccountManager::token(); }

namespace {
std::function<QString()> g_host;
std::function<void()> g_logout;
}  // namespace
void setHostHookForNow(std::function<QString()> host) { g_host = std::move(host); }
void setLogoutHookForNow(std::function<void()> logout) { g_logout = std::move(logout); }

QString apiHost() { return g_host ? g_host() : QString(); }

ClientIdentity clientIdentity() {
    const PackageInfo package = Platform::packageInfo() ? Platform::packageInfo()->info() : PackageInfo{};
    ClientIdentity id;
    id.buildNumber = package.buildNumber;
    id.versionName = package.version;
    id.os = PackageUtils::getAppOS();
    id.deviceId = Configs::getDeviceID();
    id.osVersion = osVersionText();
    id.pkg = QString::fromUtf8(build_settings::kPackageId);
    id.deviceBrand = kLinuxDevice;
    id.deviceName = kLinuxDevice;
    id.market = QString::fromUtf8(build_settings::kMarket);
    id.resolution = physicalResolution();
    return id;
}

void logout() {
    if (g_logout) g_logout();
}

}  // namespace request_environment
