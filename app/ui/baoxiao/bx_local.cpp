#include "ui/baoxiao/bx_local.h"

#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "ui/asset/AssetDataHelper.h"
#include "utils/money/Decimal.h"

#include <QDebug>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace bx_local {

namespace {

// The selected bills as the ledger holds them, read inside the caller's
// transaction.
struct StoredSelection {
    // Those still to be marked as asked, as stored. One changed here since
    // the list showed it keeps its change, and its status: the change, not
    // sent yet, goes out with the marks at the next upload.
    QList<Bill> toMark;
    // The list's copies of those the ledger no longer holds.
    QList<Bill> deleted;
};

StoredSelection readStored(const QList<Bill>& selection, bool reimburse) {
    StoredSelection out;
    const BillDao dao;
    for (const Bill& shown : selection) {
        const std::optional<Bill> stored = dao.findLive(shown.id);
        if (!stored) {
            out.deleted.append(shown);
            continue;
        }
        // Reimbursed (or undone) already, by an earlier press or another
        // device: its money moved then.
        if (stored->type != Bill::TYPE_BAOXIAO || stored->hasBaoxiaoed() == reimburse) continue;
        out.toMark.append(*stored);
    }
    return out;
}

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

// Writes the moved balances; false when one could not be written.
bool saveBalances(const QList<Asset>& accounts) {
    try {
        AssetDataHelper::saveMoved(accounts);
        return true;
    } catch (const BalanceWriteError& e) {
        qWarning() << "reimbursement: account balance not saved:" << e.what();
        return false;
    }
}

// Writes the marked bills, every one or none.
bool storeMarked(const QList<Bill>& bills) { return bills.isEmpty() || BillDao().saveEvery(bills); }

// What the account is credited with: the total, less the shares of the
// bills that are not marked now.
double creditFor(const bx_rules::Shares& shares, double total, const QList<Bill>& toMark) {
    QSet<qint64> marking;
    for (const Bill& b : toMark) marking.insert(b.id);
    double credit = total;
    for (const auto& [id, share] : shares.amounts)
        if (!marking.contains(id)) credit = Decimal::sub(credit, share);
    return credit;
}

}  // namespace

bool applyBaoxiao(const answer_store::Claim& claim, const std::optional<Asset>& account,
                  const bx_rules::Shares& shares, double total, const std::optional<QDateTime>& date,
                  QList<Bill>* deleted) {
    if (!answer_store::holds(claim)) return false;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    const StoredSelection stored = readStored(shares.bills, true);
    std::optional<Asset> target;
    if (account && !stored.toMark.isEmpty()) {
        // The stored balance, not the copy the picker showed: it may have
        // moved while the server was asked.
        // An account deleted meanwhile is not brought back by the credit;
        // the bills still name it, as the server holds them.
        target = AssetDao().findById(Json(static_cast<std::int64_t>(account->assetId)));
        if (target) {
            target->addMoney(creditFor(shares, total, stored.toMark));
            if (!saveBalances({*target})) return false;
        } else {
            qWarning() << "reimbursement: the account is no longer stored; nothing credited" << account->assetId;
        }
    }
    const Asset* named = target ? &*target : (account ? &*account : nullptr);
    if (!storeMarked(marked(true, named, stored.toMark, shares.byId(), date))) {
        qWarning() << "reimbursement: bills not marked";
        return false;
    }
    if (!tx.commit()) return false;
    if (deleted) *deleted = stored.deleted;
    return true;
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

bool applyUnBaoxiao(const answer_store::Claim& claim, const QList<Bill>& selection, QList<Bill>* deleted) {
    if (!answer_store::holds(claim)) return false;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    const StoredSelection stored = readStored(selection, false);
    // The shares the stored rows hold: what went into the accounts.
    if (!saveBalances(takeBackShares(stored.toMark))) return false;
    if (!storeMarked(marked(false, nullptr, stored.toMark, std::nullopt, std::nullopt))) {
        qWarning() << "undo reimbursement: bills not unmarked";
        return false;
    }
    if (!tx.commit()) return false;
    if (deleted) *deleted = stored.deleted;
    return true;
}

}  // namespace bx_local
