#include "ui/baoxiao/BxRoutes.h"

#include "account/AccountManager.h"
#include "database/AssetDao.h"
#include "ui/common/velmora_dialog.h"

namespace {

void pickFromShownAccounts(QWidget* from, const QString& title, bool allowNone, BxRoutes::OnPicked onPicked) {
    std::vector<SimpleDialogOption> options;
    const QList<Asset> assets = AssetDao().listAllAssets(AccountManager::userId(), Asset::STATUS_SHOWN, false);
    for (const Asset& a : assets) options.push_back({a.name.value_or(QString()), [onPicked, a] { onPicked(a); }, std::nullopt});
    if (allowNone) options.push_back({QStringLiteral("不选择账户"), [onPicked] { onPicked(std::nullopt); }, std::nullopt});
    showSimpleOptionDialog(from, title, options);
}

}  // namespace

BxRoutes& BxRoutes::instance() {
    static BxRoutes routes = defaults();
    return routes;
}

BxRoutes BxRoutes::defaults() {
    BxRoutes r;
    r.pickAccount = pickFromShownAccounts;
    return r;
}
