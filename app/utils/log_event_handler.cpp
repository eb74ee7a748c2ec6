/*
 * Builds one set of parameters for a usage event and hands it to the host over the application
 * channel. logEvent starts from the defaults, which join the package's version, the platform's own
 * fields and the device facts, lays the caller's parameters over them and awaits the answer. A
 * failed answer is only written to the debug log, so the caller gets no sign of it.
 */
#include "utils/log_event_handler.h"

#include "core/platform/PlatformServices.h"
#include "utils/AppChannel.h"
#include "utils/PackageUtils.h"
#include "utils/device_facts.h"

#include <QDebug>

namespace log_event_handler {

namespace {

// Without a device service this gives a default DeviceInfo, so the fields built from it take its
// defaults and no null pointer is followed.
DeviceInfo deviceInfo() { return Platform::deviceInfo() ? Platform::deviceInfo()->info() : DeviceInfo{}; }

void addOsFields(Json& params, AppPlatform platform) {
    switch (platform) {
        case AppPlatform::Android:
            // The SDK level; the device service gives it as its version text.
            params["os_version"] = deviceInfo().osVersion.toStdString();
            params["os_type"] = "android";
            params["devbrand"] = deviceInfo().brand.toUpper().toStdString();
            break;
        case AppPlatform::IOS:
            params["os_version"] = deviceInfo().osVersion.toStdString();
            params["os_type"] = "ios";
            break;
        case AppPlatform::MacOS:
            params["os_version"] = deviceInfo().osVersion.toStdString();
            params["os_type"] = "mac";
            break;
        case AppPlatform::Windows:
            params["os_version"] = "windows-null";
            params["os_type"] = "windows";
            break;
        // Any other platform gets neither os_version nor os_type: the keys are absent, not empty.
        default:
            break;
    }
}

}  // namespace

Json _getDefaultParams(AppPlatform platform) {
    const PackageInfo package = PackageUtils::getPackageInfoCompat();
    Json params = Json::object();
    params["app_version_name"] = package.version.toStdString();
    params["app_version"] = package.buildNumber.toStdString();
    addOsFields(params, platform);
    params["locale"] = device_facts::localeName().toStdString();
    params["timeZoneOffset"] = device_facts::timeZoneOffsetMinutes().toStdString();
    params["timeZone"] = device_facts::timeZoneName().toStdString();
    params["screenSize"] = device_facts::screenSize().toStdString();
    return params;
}

QCoro::Task<> logEvent(QString event, std::optional<Json> params, AppPlatform platform) {
    Json merged = _getDefaultParams(platform);
    // Absent parameters, or ones that are not a JSON object, leave the defaults alone. A caller's
    // key wins over a default of the same name: {"locale": "x"} replaces the device's locale.
    if (params && params->is_object())
        for (const auto& [key, value] : params->items()) merged[key] = value;
    qDebug().noquote() << "logEvent" << event << jsonutil::dumpQ(merged);
    Json arguments = Json::object();
    arguments["event"] = event.toStdString();
    arguments["params"] = merged;
    const ChannelResult answer = co_await AppChannel::invokeMethod(QStringLiteral("appcenterLogEvent"), arguments);
    if (!answer.ok) qDebug().noquote() << "logEvent" << event << "failed:" << answer.error;
}

}  // namespace log_event_handler
