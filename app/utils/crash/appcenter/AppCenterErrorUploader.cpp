/*
 * Turns one error and its parsed frames into a crash log and posts it through the shared HTTP
 * client. onReport has newLog fill in the process, user and device data, attaches the exception,
 * then finds the install id and sends. The id stays in a static member, so later reports skip the
 * lookup. The outcome is only printed; the caller gets no result.
 */
#include "utils/crash/appcenter/AppCenterErrorUploader.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "core/Configs.h"
#include "core/KV.h"
#include "core/platform/PlatformServices.h"
#include "utils/AppChannel.h"
#include "utils/PackageUtils.h"
#include "utils/crash/appcenter/AppCenterUploadHttp.h"
#include "utils/device_facts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QUuid>

QCoro::Task<> AppCenterErrorUploader::onReport(QString error, std::vector<AppCenterExceptionFrame> frames,
                                               AppPlatform platform) {
    AppCenterLog log = co_await newLog(platform);
    log.exception = AppCenterLogException{error, std::move(frames)};
    bool ok = false;
    // A std::exception from the id lookup or the post leaves ok false and ends as a printed
    // failure. newLog runs before this block, so whatever it throws goes on to the awaiting
    // caller.
    try {
        const QString installId = co_await _getInstallID();
        qDebug().noquote() << "crash upload: install id" << installId;
        qDebug().noquote() << "crash upload: log" << log.id.value_or(QString()) << "for" << error;
        // The log is moved into the call, so its id has to be printed before this line.
        ok = co_await AppCenterUploadHttp::shared().post(std::move(log), installId);
    } catch (const std::exception& e) {
        qDebug().noquote() << "crash upload: could not send:" << e.what();
    }
    qDebug().noquote() << "crash upload:" << (ok ? "succeeded" : "failed");
}

QCoro::Task<AppCenterLog> AppCenterErrorUploader::newLog(AppPlatform platform) {
    AppCenterLog log;
    log.type = QStringLiteral("managedError");
    log.timestamp = Clock::now();
    log.appLaunchTimestamp = Configs::appStartTime();
    log.device = co_await _getDeviceInfo(platform);
    log.userId = _getUserId();
    log.processId = QString::number(QCoreApplication::applicationPid());
    log.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    log.fatal = true;
    co_return log;
}

QCoro::Task<QString> AppCenterErrorUploader::_getInstallID() {
    if (_installId) co_return *_installId;
    QString id;
    const ChannelResult answer = co_await AppChannel::invokeMethod(QStringLiteral("appcenterInstallId"));
    if (!answer.ok) {
        qDebug().noquote() << "appcenterInstallId failed:" << answer.error;
    } else if (answer.value.is_string()) {
        id = QString::fromStdString(answer.value.get<std::string>());
    }
    // A failed call, an answer that is not a string and an empty one all leave id empty, and that
    // alone sends the lookup on to the next source.
    if (id.isEmpty()) id = KV::getSysString(QStringLiteral("appcenter_install_id")).value_or(QString());
    if (id.isEmpty()) id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    _installId = id;
    co_return id;
}

QCoro::Task<std::optional<AppCenterLogDevice>> AppCenterErrorUploader::_getDeviceInfo(AppPlatform platform) {
    const PackageInfo package = PackageUtils::getPackageInfoCompat();
    AppCenterLogDevice device;
    device.appVersion = package.version;
    device.appBuild = package.buildNumber;
    device.appNamespace = package.packageName;
    const bool described =
        platform == AppPlatform::Android || platform == AppPlatform::IOS || platform == AppPlatform::MacOS;
    // On other platforms the system and model fields stay unset and are written as null.
    if (described) {
        // Without a device service an empty DeviceInfo stands in, so the log is still built.
        const DeviceInfo info = Platform::deviceInfo() ? Platform::deviceInfo()->info() : DeviceInfo{};
        device.osName = info.osName;
        device.osVersion = info.osVersion;
        device.model = info.model;
        if (platform == AppPlatform::IOS) device.deviceId = info.vendorId;
    }
    device.locale = device_facts::localeName();
    device.timeZoneOffset = device_facts::timeZoneOffsetMinutes();
    device.timeZone = device_facts::timeZoneName();
    device.screenSize = device_facts::screenSize();
    co_return device;
}

QString AppCenterErrorUploader::_getUserId() { return AccountManager::userId(); }
