/*
 * Starts the background work of a freshly opened home screen and stores what the server answers.
 * handleUpgradeLog launches the jobs through the replaceable hooks and returns without waiting for
 * the coroutines. The configuration job passes a time gate, sends one request and hands a 200
 * answer to applyClientConfigs, which writes the device part before the user part. What has
 * already been done is remembered in KV marks and an expiry stamp, so a later start does not
 * repeat it.
 */
#include "ui/home/HomeStartup.h"

#include "account/AccountManager.h"
#include "core/ApiConfigs.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/network/api/ClientAPI.h"
#include "core/network/background_requests.h"
#include "ui/base/base.h"
#include "ui/common/UpgradeInfoDialog.h"
#include "upgradekit/UpgradeKit.h"
#include "upgradekit/UpgradeVersionDialog.h"
#include "utils/PackageUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "widgetkit/WidgetKit.h"

#include <QDebug>
#include <QPointer>

namespace {

QCoro::Task<std::optional<UpgradeVersionInfo>> defaultCheckUpgrade() {
    UpgradeKit kit;
    co_return co_await kit.checkUpgrade();
}

// The QPointer turns null when the widget is destroyed during the check, so an answer that comes
// too late opens no dialog.
QCoro::Task<> checkUpgradeAndOffer(QPointer<QWidget> context) {
    auto& hooks = HomeStartupHooks::instance();
    if (!hooks.checkUpgrade) co_return;
    const std::optional<UpgradeVersionInfo> info = co_await hooks.checkUpgrade();
    if (!info || !context || !hooks.showUpgradeDialog) co_return;
    hooks.showUpgradeDialog(context, *info);
}

// Stores what the configuration answer asked for `userId` carries; throws
// on a malformed answer. The device's configuration is stored whoever asked;
// the profile, the switches and the stamp only while the one who asked (or
// nobody, when nobody asked) is signed in: a profile arriving after a
// sign-out would sign its user in again, and another user's switches and
// stamp are not this answer's.
QCoro::Task<> applyClientConfigs(const APIResult& result, bool notify, QString userId) {
    // The exception is caught in refresh_client_configs and ends only the storing: the stamp stays
    // as it was.
    if (!result.json || !result.json->is_object()) throw std::runtime_error("client configuration without data");
    const Json& data = *result.json;
    if (data.contains("configs")) {
        const Json& configs = data.at("configs");
        KV::saveSysInt(home_startup::kConfigVersionKey, functions::parseInt(configs.value("version", Json())));
        ApiConfigs::saveConfigs(configs);
    }
    if (AccountManager::userId() != userId) co_return;
    if (data.contains("userinfo") && AccountManager::isSignedIn(userId)) {
        const std::optional<User> user = User::fromJson(data.at("userinfo"));
        if (user) co_await AccountManager::updateInfo(user, notify);
    }
    if (data.contains("userconfigs")) UserApiConfigs::saveConfigs(data.at("userconfigs"));
    // Written last, so a throw or a change of user above leaves the stamp untouched.
    functions::recordExpire(home_startup::kClientConfigsStamp);
}

}  // namespace

HomeStartupHooks& HomeStartupHooks::instance() {
    // Filled on the first call and shared from then on; the returned reference lets a caller
    // replace single hooks.
    static HomeStartupHooks hooks = defaults();
    return hooks;
}

HomeStartupHooks HomeStartupHooks::defaults() {
    HomeStartupHooks h;
    h.showChangeLog = [](QWidget* context) {
        showSheet(context, [](QWidget* sheetContext) { return new UpgradeInfoDialog(currentAppPlatform(), sheetContext); });
    };
    h.refreshWidgetKit = [] { return WidgetKit::refreshWidgetKit(); };
    h.refreshApiHost = [] { return refresh_api_host(); };
    h.checkUpgrade = [] { return defaultCheckUpgrade(); };
    h.clientInit = [](QString userId, qint64 version, bool newInstall) {
        return ClientAPI().init(userId, version, newInstall);
    };
    h.showUpgradeDialog = [](QWidget* context, const UpgradeVersionInfo& info) {
        UpgradeVersionDialog::show(context, info);
    };
    return h;
}

namespace home_startup {

void handleUpgradeLog(QWidget* context) {
    auto& hooks = HomeStartupHooks::instance();
    // For build number 57 the key is show_upgrade_log_57, so a new build finds no mark and shows
    // its sheet once.
    const QString shownKey = kChangeLogShownPrefix + PackageUtils::getPackageInfoCompat().buildNumber;
    if (!KV::getSysBool(shownKey)) {
        if (hooks.showChangeLog) hooks.showChangeLog(context);
        KV::saveSysBool(shownKey, true);
    }
    // Without a user the mark stays unset, so the refresh waits for a later start with somebody
    // logged in. The mark is set when the refresh is started, whether or not it succeeds.
    if (AccountManager::isLogin() && !KV::getSysBool(kWidgetOnceKey)) {
        if (hooks.refreshWidgetKit) unawaited(hooks.refreshWidgetKit());
        KV::saveSysBool(kWidgetOnceKey, true);
    }
    if (hooks.refreshApiHost) unawaited(hooks.refreshApiHost());
    unawaited(refresh_client_configs(true));
    unawaited(checkUpgradeAndOffer(context));
}

QCoro::Task<> refresh_client_configs(bool notify) {
    if (!functions::isExpired(kClientConfigsStamp, kClientConfigsIntervalMs)) {
        qDebug() << "client configuration: refreshed less than 4 hours ago";
        co_return;
    }
    const auto& request = HomeStartupHooks::instance().clientInit;
    if (!request) {
        qDebug() << "client configuration: no request is set up";
        co_return;
    }
    // All three are read before the request is sent: the user id is compared again when the answer
    // arrives, and -1 stands for no stored configuration version.
    const bool installed = KV::getSysBool(kInstalledKey);
    const qint64 version = KV::getSysInt(kConfigVersionKey).value_or(-1);
    const QString uid = AccountManager::userId();
    APIResult result;
    try {
        // Nobody asked for it: the program's own request, also at a login.
        QCoro::Task<APIResult> asking =
            background_requests::sendQuietly([&] { return request(uid, version, !installed); });
        result = co_await std::move(asking);
    } catch (const std::exception& e) {
        // Leaving here keeps the installation unmarked, so the next request carries the
        // new-installation mark again.
        qWarning() << "client configuration: request failed:" << e.what();
        co_return;
    }
    try {
        // Another code stores nothing and sets no stamp, so the next call is not held back for 4
        // hours.
        if (result.ec == 200) co_await applyClientConfigs(result, notify, uid);
    } catch (const std::exception& e) {
        qWarning() << "client configuration: answer not used:" << e.what();
    }
    // The request reached the server with the mark, whatever it answered.
    if (!installed) KV::saveSysBool(kInstalledKey, true);
}

}  // namespace home_startup
