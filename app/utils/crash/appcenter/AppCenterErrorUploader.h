#pragma once

#include "utils/app_platform.h"
#include "utils/crash/appcenter/AppCenterLog.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

// Builds one crash log per report and uploads it. Nothing is retried or kept:
// a failed upload is printed and the log is lost.
class AppCenterErrorUploader {
public:
    static QCoro::Task<> onReport(QString error, std::vector<AppCenterExceptionFrame> frames,
                                  AppPlatform platform = currentAppPlatform());
    static QCoro::Task<AppCenterLog> newLog(AppPlatform platform = currentAppPlatform());

    // The crash-reporting install id: the host SDK's, else the stored one,
    // else a UUID for this process only. Found once per process.
    static QCoro::Task<QString> _getInstallID();
    static QCoro::Task<std::optional<AppCenterLogDevice>> _getDeviceInfo(AppPlatform platform);
    static QString _getUserId();

    // Tests: forget the install id (a "new process").
    static void resetForTests() { _installId.reset(); }

private:
    static inline std::optional<QString> _installId;
};
