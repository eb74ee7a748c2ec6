#include "ui/refund/refund_local.h"

#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "ui/asset/AssetDataHelper.h"

#include <QDebug>
#include <algorithm>

namespace refund_local {

namespace {

// Adds (or takes away) a refund amount, converted to the account's
// currency, to the account with the id; the stored account is read once
// and kept in `touched`.
void changeAssetMoney(QList<Asset>& touched, qint64 assetId, double money, const std::optional<CurrencyExtra>& curr,
                      bool add) {
    if (assetId <= 0) return;
    auto it = std::find_if(touched.begin(), touched.end(), [&](const Asset& a) { return a.assetId == assetId; });
    if (it == touched.end()) {
        auto stored = AssetDao().findById(Json(static_cast<std::int64_t>(assetId)));
        if (!stored) return;
        touched.append(*stored);
        it = touched.end() - 1;
    }
    const double amount = AssetDataHelper::getTargetAssetMoneyFromRefund(it->getCurrency(), money, curr);
    it->addMoney(add ? amount : -amount);
}

}  // namespace

QList<Asset> processAsset(const std::optional<Bill>& oldRefund, const std::optional<Asset>& account, double money,
                          const std::optional<CurrencyExtra>& curr) {
    QList<Asset> touched;
    if (account) changeAssetMoney(touched, account->assetId, money, curr, true);
    if (oldRefund) {
        changeAssetMoney(touched, oldRefund->assetid, oldRefund->money,
                         oldRefund->extra ? oldRefund->extra->curr : std::nullopt, false);
    }
    return touched;
}

std::optional<QList<Asset>> applyRefund(const answer_store::Claim& claim, const QList<Bill>& returned,
                                        const std::optional<Bill>& oldRefund, const std::optional<Asset>& account,
                                        double money, const std::optional<CurrencyExtra>& curr) {
    if (!answer_store::holds(claim)) return std::nullopt;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return std::nullopt;
    DbTransaction tx(*db);
    if (!tx.ok()) return std::nullopt;
    // The edited refund as stored, not the form's copy: its amount and
    // account are what the balances hold. Deleted meanwhile, its deletion
    // stands and has given its amount back already.
    std::optional<Bill> stored;
    if (oldRefund) {
        stored = BillDao().findLive(oldRefund->id);
        if (!stored) {
            qWarning() << "refund: the edited refund was deleted meanwhile";
            return std::nullopt;
        }
    }
    if (!answer_store::storeEvery(claim, returned)) {
        qWarning() << "refund: returned bills not saved";
        return std::nullopt;
    }
    // Read after the bills were saved, inside the transaction, so the
    // balances are the stored ones of this moment.
    const QList<Asset> changed = processAsset(stored, account, money, curr);
    try {
        AssetDataHelper::saveMoved(changed);
    } catch (const BalanceWriteError& e) {
        qWarning() << "refund: account balance not saved:" << e.what();
        return std::nullopt;
    }
    if (!tx.commit()) return std::nullopt;
    return changed;
}

}  // namespace refund_local
