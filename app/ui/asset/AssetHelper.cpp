#include "ui/asset/AssetHelper.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/network/api/AssetAPI.h"
#include "core/sync/record_store.h"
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
    const QString uid = AccountManager::userId();
    const APIResult result = co_await AssetAPI().delete_(uid, asset.assetId);
    if (!result.isSuccess()) co_return;
    // A list that left before the deletion does not bring the account back.
    record_store::markChanged(uid, record_store::Kind::Accounts, {asset.assetId});
    if (!AccountManager::isSignedIn(uid)) {
        // The server deleted an account of a user who has left: nothing here
        // is removed for them (their rows stay until they are back, or went
        // with the erase) and nothing is told to whoever is signed in now.
        // The page that showed the account still closes.
        if (successCallback) successCallback();
        co_return;
    }
    if (!_afterDelete(uid, asset, successCallback)) functions::toast(S::of().common_error_failed());
}

bool AssetHelper::_afterDelete(const QString& userId, const Asset& asset,
                               const std::function<void()>& successCallback) {
    // The account and its bills go in one transaction; the screens hear of
    // it only once that has been committed, so they never read half of it.
    // A rolled-back deletion is not announced: the lists would drop an
    // account whose bills still point at it.
    if (!AssetDataHelper::deleteAsset(userId, asset.assetId)) {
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
    const QString uid = AccountManager::userId();
    // The request flips what the server holds without naming it: the status
    // asked for follows the stored account, which a refresh may have renewed
    // since the screen took its copy.
    Asset asked = storedOf(uid, asset.assetId).value_or(asset);
    asked.toggleVisible();
    QPointer<OverlayRoute> loading = showLoadingDialog(context, false);
    const APIResult result = co_await AssetAPI().visible(uid, asset.assetId);
    if (loading) loading->close();
    // An answer for a user who has left changes nothing here.
    if (!result.isSuccess() || !AccountManager::isSignedIn(uid)) co_return;
    if (storeStatus(uid, asset.assetId, asked.status)) {
        EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_local"));
        co_return;
    }
    // The server holds an account the ledger no longer does (a list answered
    // after the change left it out, or it was deleted meanwhile): the asset
    // screens take the server's word rather than bring the copy back.
    qWarning() << "account" << asset.assetId << "changed its visibility on the server only";
    refreshForce();
}

std::optional<Asset> AssetHelper::storedOf(const QString& userId, qint64 assetId) {
    std::optional<Asset> stored = AssetDao().findById(Json(static_cast<std::int64_t>(assetId)));
    if (!stored || stored->userid != userId) return std::nullopt;
    return stored;
}

std::optional<Asset> AssetHelper::storeStatus(const QString& userId, qint64 assetId, qint64 status) {
    // The server holds the new status: a list that left before it does not
    // write the older one back.
    record_store::markChanged(userId, record_store::Kind::Accounts, {assetId});
    if (!AccountManager::isSignedIn(userId)) return std::nullopt;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return std::nullopt;
    DbTransaction tx(*db);
    if (!tx.ok()) return std::nullopt;
    std::optional<Asset> stored = storedOf(userId, assetId);
    if (!stored) return std::nullopt;
    if (stored->status != status &&
        !AssetDao().updateFields(Json(static_cast<std::int64_t>(assetId)), Json{{"status", status}}))
        return std::nullopt;
    if (!tx.commit()) return std::nullopt;
    stored->status = status;
    return stored;
}
