/*
 * Gives the debt code its ledger access: grouped writes, account lookup and account saving.
 */
#include "ui/asset/debtloan/debt_store.h"

#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "database/AssetDao.h"
#include "ui/asset/AssetDataHelper.h"
#include "utils/money/Decimal.h"

#include <QDebug>
#include <exception>
#include <string>

namespace debt_store {

bool inTransaction(const std::function<bool()>& writes, const char* what) {
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    try {
        // A false answer and a thrown standard exception end alike: everything written is rolled
        // back and the caller gets false.
        if (!writes()) {
            tx.rollback();
            return false;
        }
        return tx.commit();
    } catch (const std::exception& e) {
        qWarning() << what << "could not be stored:" << e.what();
        tx.rollback();
        return false;
    }
}

std::optional<Asset> stored(qint64 assetId) {
    // An id of 0, as for a new bill's old account, finds nothing without a query.
    if (assetId < 1) return std::nullopt;
    return AssetDao().findById(Json(static_cast<std::int64_t>(assetId)));
}

void writeAsset(const Asset& asset) {
    if (!AssetDao().insertOrReplace(asset))
        throw BalanceWriteError("account " + std::to_string(asset.assetId) + " could not be saved");
}

// Rounding comes first, so 0.004 counts as nothing while 0.006 becomes 0.01 and is positive.
bool isPositive(double amount) { return Decimal::round(amount, 2) > 0; }

}  // namespace debt_store
