#include "ui/baoxiao/bx_local.h"

#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "database/AssetDao.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace bx_local {

namespace {

// The bills marked reimbursed into the account with their amounts (when
// given), or marked not reimbursed.
QList<Bill> marked(bool reimburse, const Asset* account, QList<Bill> bills,
                   const std::optional<QHash<qint64, double>>& amounts, const std::optional<QDateTime>& date) {
    for (Bill& b : bills) {
        if (!reimburse) {
            b.markUnBaoxiao();
            continue;
        }
        std::optional<double> amount;
        if (amounts && amounts->contains(b.id)) amount = amounts->value(b.id);
        b.markBaoxiao(account, date, amount);
    }
    return bills;
}

}  // namespace

bool applyBaoxiao(const answer_store::Claim& claim, const std::optional<Asset>& account,
                  const bx_rules::Shares& shares, double total, const std::optional<QDateTime>& date) {
    if (!answer_store::holds(claim)) return false;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    std::optional<Asset> target;
    if (account) {
        // The stored balance, not the copy the picker showed: it may have
        // moved while the server was asked.
        target = AssetDao().findById(Json(static_cast<std::int64_t>(account->assetId)));
        if (!target) target = account;
        target->addMoney(total);
        if (!AssetDao().insertOrReplace(*target)) {
            qWarning() << "reimbursement: account balance not saved" << target->assetId;
            return false;
        }
    }
    if (!answer_store::storeEvery(claim,
                                  marked(true, target ? &*target : nullptr, shares.bills, shares.byId(), date))) {
        qWarning() << "reimbursement: bills not marked";
        return false;
    }
    return tx.commit();
}

QList<Asset> takeBackShares(const QList<Bill>& selection) {
    QList<Asset> accounts;
    for (const Bill& bill : selection) {
        const qint64 assetId = bill.getBaoxiaoAssetId();
        if (assetId <= 0) continue;
        auto it = std::find_if(accounts.begin(), accounts.end(), [&](const Asset& a) { return a.assetId == assetId; });
        if (it == accounts.end()) {
            auto stored = AssetDao().findById(Json(static_cast<std::int64_t>(assetId)));
            if (!stored) continue;
            accounts.append(*stored);
            it = accounts.end() - 1;
        }
        it->addMoney(-std::abs(bill.getBaoXiaoedMoney()));
    }
    return accounts;
}

bool applyUnBaoxiao(const answer_store::Claim& claim, const QList<Bill>& selection) {
    if (!answer_store::holds(claim)) return false;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    const QList<Asset> accounts = takeBackShares(selection);
    if (!accounts.isEmpty() && !AssetDao().saveAll(accounts)) {
        qWarning() << "undo reimbursement: account balances not saved";
        return false;
    }
    if (!answer_store::storeEvery(claim, marked(false, nullptr, selection, std::nullopt, std::nullopt))) {
        qWarning() << "undo reimbursement: bills not unmarked";
        return false;
    }
    return tx.commit();
}

}  // namespace bx_local
