#pragma once

#include "core/network/api/APIResult.h"
#include "upgradekit/UpgradeVersionInfo.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The jobs the home screen starts one second after it opens, and the
// services they call, as hooks so tests can stand in for them. A job whose
// hook is unset is left out.
struct HomeStartupHooks {
    // Opens the change-log sheet over the context's window.
    std::function<void(QWidget* context)> showChangeLog;
    std::function<QCoro::Task<>()> refreshWidgetKit;
    std::function<QCoro::Task<>()> refreshApiHost;
    // The client-configuration request ("client" area, "init"): user id
    // (empty when logged out), configuration version, new-installation mark.
    std::function<QCoro::Task<APIResult>(QString userId, qint64 version, bool newInstall)> clientInit;
    std::function<QCoro::Task<std::optional<UpgradeVersionInfo>>()> checkUpgrade;
    // Shows the upgrade offer in a dialog that a click outside leaves open.
    std::function<void(QWidget* context, const UpgradeVersionInfo& info)> showUpgradeDialog;

    static HomeStartupHooks& instance();
    static HomeStartupHooks defaults();
};

namespace home_startup {

inline const QString kClientConfigsStamp = QStringLiteral("time_refresh_client_configs");
constexpr qint64 kClientConfigsIntervalMs = 14'400'000;  // 4 hours
inline const QString kInstalledKey = QStringLiteral("app_has_installed");
inline const QString kConfigVersionKey = QStringLiteral("client_config_version");
inline const QString kWidgetOnceKey = QStringLiteral("refresh_widget_when_launch_v2");
// Followed by the build number.
inline const QString kChangeLogShownPrefix = QStringLiteral("show_upgrade_log_");

// Starts the jobs in order, none waiting for the one before: the change log
// once per build, the widget data once per installation with a user, the
// API host, the client configuration and the upgrade check.
void handleUpgradeLog(QWidget* context);

// Asks the server for the client configuration at most every 4 hours per
// user; stores what it sends and tells it once about a new installation.
QCoro::Task<> refresh_client_configs(bool notify);

}  // namespace home_startup
