#pragma once

#include "upgradekit/UpgradeVersionInfo.h"
#include "utils/app_platform.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class QNetworkAccessManager;

// Asks the running platform's upgrade feed whether a newer build should be
// offered. Holds no state; the home screen makes one per check. Every
// failure ends quietly with nothing, so the next start checks again.
class UpgradeKit {
public:
    static constexpr const char* kStampKey = "check_upgrade_time_v1";
    static constexpr qint64 kIntervalMs = 2 * 60 * 60 * 1000;

    explicit UpgradeKit(AppPlatform platform = currentAppPlatform(), QString feedBase = defaultFeedBase());

    // The version to offer, or nothing.
    QCoro::Task<std::optional<UpgradeVersionInfo>> checkUpgrade();

    bool _isEnable() const;
    // The feed address of the platform, nothing on platforms without a feed.
    std::optional<QString> _getCheckUrl() const;
    static void recordTime();
    static QString defaultFeedBase();

    // Opens the download link in the browser: https links only.
    static bool openDownload(const UpgradeVersionInfo& info);

private:
    QCoro::Task<std::optional<QByteArray>> _fetch(QString url);
    static std::optional<UpgradeVersionInfo> _decide(const QByteArray& body);

    AppPlatform _platform;
    QString _feedBase;
};
