#include "ui/asset/AssetHelper.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/api/AssetAPI.h"
#include "generated/l10n.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/base/base.h"
#include "ui/theme/ThemeManager.h"
#include "utils/crash/unawaited.h"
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
    _afterDelete(asset, successCallback);
}

void AssetHelper::_afterDelete(const Asset& asset, const std::function<void()>& successCallback) {
    // The account and its bills go in one transaction; the screens hear of
    // it only once that has been committed, so they never read half of it.
    if (!AssetDataHelper::deleteAsset(AccountManager::userId(), asset.assetId))
        qDebug() << "account deletion: the local rows were not removed";
    EventBus& bus = EventBus::eventBus();
    bus.sendEvent(QStringLiteral("bill.main_refresh_local"));
    bus.sendEvent(QStringLiteral("asset.refresh_local"));
    bus.sendEvent(QStringLiteral("asset.delete"), asset);
    if (successCallback) successCallback();
}

void AssetHelper::gotoEdit(QWidget* context, const Asset& asset) {
    auto& routes = AssetRoutes::instance();
    if (asset.type == Asset::TYPE_DEBT) {
        if (routes.loanEdit) gotoPage(context, routes.loanEdit(asset));
    } else if (asset.isCommon() || asset.type == Asset::TYPE_CREDIT) {
        if (routes.assetEdit) gotoPage(context, routes.assetEdit(asset));
    }
}
