#include "ui/asset/AssetHelper.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/network/api/AssetAPI.h"
#include "database/AssetDao.h"
#include "generated/l10n.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/asset/preview/AssetListPage.h"
#include "ui/asset/preview/HideAssetListPage.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/velmora_dialog.h"
#include "ui/theme/ThemeManager.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/platform_utils.h"

void AssetHelper::delete_(QWidget* context, const Asset& asset, std::function<void()> successCallback) {
    showDeleteConfirmDialog(context, asset, std::move(successCallback));
}

void AssetHelper::showDeleteConfirmDialog(QWidget* context, const Asset& asset,
                                          std::function<void()> successCallback) {
    const S s = S::of();
    platform_utils::DialogReactOptions o;
    o.confirmText = s.asset_delete_confirm();
    o.themeColor = theme().errorColor;
    o.cancelIsDefault = true;
    QPointer<QWidget> guard(context);
    o.confirmCallback = [guard, asset, successCallback] {
        if (!guard) return;
        showConfirmCodeDialog(guard, [guard, asset, successCallback] {
            unawaited(_doDelete(asset, successCallback));
        });
    };
    platform_utils::showDialogReact(context, s.asset_delete_title2(), s.asset_delete_msg(), o);
}

QCoro::Task<> AssetHelper::_doDelete(Asset asset, std::function<void()> successCallback) {
    const APIResult result = co_await AssetAPI().delete_(AccountManager::userId(), asset.assetId);
    if (!result.isSuccess()) co_return;
    if (!_afterDelete(asset, successCallback)) functions::toast(S::of().common_error_failed());
}

bool AssetHelper::_afterDelete(const Asset& asset, const std::function<void()>& successCallback) {
    // The account and its bills go in one transaction; the screens hear of
    // it only once that has been committed, so they never read half of it.
    // A rolled-back deletion is not announced: the lists would drop an
    // account whose bills still point at it.
    if (!AssetDataHelper::deleteAsset(AccountManager::userId(), asset.assetId)) {
        qWarning() << "account deletion: the local rows were not removed";
        return false;
    }
    EventBus& bus = EventBus::eventBus();
    bus.sendEvent(QStringLiteral("bill.main_refresh_local"));
    bus.sendEvent(QStringLiteral("asset.refresh_local"));
    bus.sendEvent(QStringLiteral("asset.delete"), asset);
    if (successCallback) successCallback();
    return true;
}

void AssetHelper::refreshForce() {
    KV::removeUser(QString::fromLatin1(AssetListPage::kRefreshKey));
    KV::removeUser(HideAssetListPage::refreshKey());
    EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_force"));
}

void AssetHelper::gotoEdit(QWidget* context, const Asset& asset) {
    auto& routes = AssetRoutes::instance();
    if (asset.type == Asset::TYPE_DEBT) {
        if (routes.loanEdit) gotoPage(context, routes.loanEdit(asset));
    } else if (asset.isCommon() || asset.type == Asset::TYPE_CREDIT) {
        if (routes.assetEdit) gotoPage(context, routes.assetEdit(asset));
    }
}

void AssetHelper::gotoDetail(QWidget* context, const Asset& asset) {
    if (asset.type != Asset::TYPE_CREDIT && !asset.isCommon()) return;
    if (const auto& detail = AssetRoutes::instance().assetDetail) gotoPage(context, detail(asset));
}

QCoro::Task<> AssetHelper::toggleVisible(QWidget* context, Asset asset) {
    QPointer<OverlayRoute> loading = showLoadingDialog(context, false);
    const APIResult result = co_await AssetAPI().visible(AccountManager::userId(), asset.assetId);
    if (loading) loading->close();
    if (!result.isSuccess()) co_return;
    asset.toggleVisible();
    if (AssetDao().insertOrReplace(asset))
        EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_local"));
    else
        qWarning() << "account" << asset.assetId << "changed its visibility on the server only";
}
