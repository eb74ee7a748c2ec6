/*
 * Takes a crash report from CrashHandler, drops known noise, and starts an upload of the message
 * and parsed stack frames. The upload is not awaited, so a true result means the report was dealt
 * with, not that it was delivered.
 */
#include "utils/crash/AppCenterReportHandler.h"

#include "core/ApiConfigs.h"
#include "utils/crash/AppErrorWhiteList.h"
#include "utils/crash/appcenter/AppCenterErrorUploader.h"
#include "utils/crash/unawaited.h"

#include <QDebug>

std::vector<AppPlatform> AppCenterReportHandler::supportedPlatforms() const {
    // CrashHandler compares this list with the report's platform before calling handle, so on
    // desktop platforms handle is not reached.
    return {AppPlatform::Android, AppPlatform::IOS, AppPlatform::Web};
}

QCoro::Task<bool> AppCenterReportHandler::handle(CrashReport report) {
    if (AppErrorWhiteList::shouldIgnore(report.error)) {
        qDebug().noquote() << "crash report ignored:" << report.error;
        co_return true;
    }
    const QString text = AppErrorWhiteList::filterErrorMsg(report.error);
    qDebug().noquote() << "crash report:" << text << "\n" << report.stackTrace.value_or(QStringLiteral("null"));
    auto frames = parseStackTraceToAppCenterFrames(report.stackTrace);
    if (ApiConfigs::isCrashUploadOn()) {
        unawaited(AppCenterErrorUploader::onReport(text, std::move(frames), report.platform));
    } else {
        qDebug() << "crash report: the uploader is disabled";
    }
    co_return true;
}
