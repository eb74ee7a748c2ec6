#include "ui/asset/AssetDataHelper.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "utils/functions.h"
#include "utils/money/Decimal.h"

#include <QDebug>
#include <QHash>

namespace {

Json idOf(qint64 id) { return Json(static_cast<std::int64_t>(id)); }

std::optional<Asset> findAsset(qint64 id) {
    if (id <= 0) return std::nullopt;
    return AssetDao().findById(idOf(id));
}

// Every write here must land: a balance that silently stays as it was would
// leave the accounts out of step with the bills.
void saveAsset(const Asset& asset, QList<Asset>& changed, bool announce = true) {
    if (!AssetDao().update(asset))
        throw BalanceWriteError("account " + std::to_string(asset.assetId) + " could not be saved");
    if (announce) changed.append(asset);
}

void saveBill(const Bill& bill) {
    if (!BillDao().update(bill))
        throw BalanceWriteError("bill " + std::to_string(bill.id) + " could not be saved");
}

}  // namespace

QList<Asset> AssetDataHelper::deleteSingleBill(const Bill& bill) {
    QList<Asset> changed;
    if (!AccountManager::isLogin()) return changed;
    switch (bill.type) {
    case Bill::TYPE_SPEND:
    case Bill::TYPE_INCOME:
    case Bill::TYPE_BAOXIAO:
    case Bill::TYPE_INTEREST_EXPENSE:
    case Bill::TYPE_INTEREST_INCOME:
    case Bill::TYPE_REFUND:
        _handleDeleteBillAsset(bill, changed);
        if (bill.type == Bill::TYPE_REFUND)
            _handleDeleteSourceByDeleteRefund(bill);
        else if (bill.hasRefunded())
            _handleDeleteRefundByDeleteSource(bill, changed);
        break;
    case Bill::TYPE_TRANSFER:
    case Bill::TYPE_REPAY: _handleDeleteBillTransfer(bill, changed); break;
    case Bill::TYPE_DEBT_COLLECT:
    case Bill::TYPE_DEBT_REPAY: _handleDeleteBillZhaiwuShouHuanKuan(bill, changed); break;
    case Bill::TYPE_BORROW_IN:
    case Bill::TYPE_LEND_OUT: _handleDeleteBillDebtLoan(bill, changed); break;
    default: break;
    }
    return changed;
}

void AssetDataHelper::announceChanges(const QList<Asset>& changed) {
    EventBus& bus = EventBus::eventBus();
    for (const Asset& asset : changed) bus.sendEvent(QStringLiteral("asset.detail_change_single"), asset);
    bus.sendEvent(QStringLiteral("asset.refresh_local"));
}

double AssetDataHelper::getTargetAssetMoneyFromRefund(const std::optional<QString>& assetCurrency, double money,
                                                      const std::optional<CurrencyExtra>& curr) {
    if (curr && curr->tv && !functions::strEquals(assetCurrency, curr->ss)) return *curr->tv;
    return money;
}

void AssetDataHelper::_handleDeleteBillAsset(const Bill& bill, QList<Asset>& changed) {
    auto account = findAsset(bill.assetid);
    if (!account) return;
    switch (bill.type) {
    case Bill::TYPE_SPEND:
    case Bill::TYPE_INTEREST_EXPENSE: account->addMoney(bill.money); break;
    case Bill::TYPE_INCOME:
    case Bill::TYPE_INTEREST_INCOME: account->addMoney(-bill.money); break;
    case Bill::TYPE_REFUND:
        account->addMoney(-getTargetAssetMoneyFromRefund(account->getCurrency(), bill.money,
                                                         bill.extra ? bill.extra->curr : std::nullopt));
        break;
    case Bill::TYPE_BAOXIAO:
        if (!bill.hasBaoxiaoed()) {
            account->addMoney(bill.money);
        } else if (bill.targetid > 0 && bill.targetid != bill.assetid) {
            // Reimbursed into another account: the money went there.
            account->addMoney(bill.money);
            if (auto target = findAsset(bill.targetid)) {
                target->addMoney(-bill.money);
                saveAsset(*target, changed, false);
            }
        }
        break;
    default: return;
    }
    saveAsset(*account, changed);
}

void AssetDataHelper::_handleDeleteBillTransfer(const Bill& bill, QList<Asset>& changed) {
    if (bill.fromid > 0) {
        auto from = findAsset(bill.fromid);
        if (!from) return;
        const double fee = bill.extra ? bill.extra->transfee.value_or(0.0) : 0.0;
        from->addMoney(bill.money);
        from->addMoney(fee);
        saveAsset(*from, changed);
    }
    if (auto target = findAsset(bill.targetid)) {
        target->addMoney(-bill.money);
        saveAsset(*target, changed);
    }
}

void AssetDataHelper::_handleDeleteBillZhaiwuShouHuanKuan(const Bill& bill, QList<Asset>& changed) {
    if (auto record = findAsset(bill.getDebtCurrentAssetId())) {
        record->addMoney(record->stype == Asset::STYPE_BORROWED ? -bill.money : bill.money);
        if (record->loanInfo) {
            LoanInfo& loan = *record->loanInfo;
            if (loan.totalpay.value_or(0.0) > 0) loan.totalpay = Decimal::sub(*loan.totalpay, bill.money);
            if (loan.money && *loan.money == 0.0) record->money = 0.0;
        }
        saveAsset(*record, changed);
    }
    if (auto account = findAsset(bill.getDebtAboutAssetId())) {
        account->addMoney(bill.type == Bill::TYPE_DEBT_REPAY ? bill.money : -bill.money);
        saveAsset(*account, changed);
    }
}

void AssetDataHelper::_handleDeleteBillDebtLoan(const Bill& bill, QList<Asset>& changed) {
    const double a = bill.type == Bill::TYPE_BORROW_IN ? bill.money : -bill.money;
    if (auto record = findAsset(bill.getDebtCurrentAssetId())) {
        record->addMoney(a);
        // A debt record never crosses zero: borrowed stays at or below, lent at or above.
        if ((record->stype == Asset::STYPE_BORROWED && record->money > 0) ||
            (record->stype == Asset::STYPE_LENT && record->money < 0))
            record->money = 0.0;
        if (record->loanInfo) record->loanInfo->money = Decimal::add(record->loanInfo->money.value_or(0.0), a);
        saveAsset(*record, changed);
    }
    if (auto account = findAsset(bill.getDebtAboutAssetId())) {
        account->addMoney(-a);
        saveAsset(*account, changed);
    }
}

void AssetDataHelper::_handleDeleteRefundByDeleteSource(const Bill& bill, QList<Asset>& changed) {
    const BillExtra& extra = *bill.extra;
    BillExtra::RefundMap refunds;
    if (extra.refundMap && !extra.refundMap->empty())
        refunds = *extra.refundMap;
    else if (extra.refundid > 0 && extra.refundv.value_or(0.0) > 0)
        refunds.emplace_back(extra.refundid, *extra.refundv);

    // Several refunds may go back to one account: each is read once and
    // saved once with all of its refunds taken off.
    QList<qint64> order;
    QHash<qint64, Asset> accounts;
    const BillDao bills;
    for (const auto& [refundId, amount] : refunds) {
        const auto refund = bills.findById(idOf(refundId));
        if (!refund) continue;
        if (refund->assetid > 0) {
            if (!accounts.contains(refund->assetid)) {
                if (auto found = findAsset(refund->assetid)) {
                    accounts.insert(refund->assetid, *found);
                    order.append(refund->assetid);
                }
            }
            auto it = accounts.find(refund->assetid);
            if (it != accounts.end()) it->addMoney(-amount);
        }
        // The user was told these refunds go with the bill, with or without an account.
        if (!bills.deleteById(idOf(refundId)))
            throw BalanceWriteError("refund bill " + std::to_string(refundId) + " could not be removed");
    }
    for (qint64 id : order) saveAsset(accounts.value(id), changed);
}

void AssetDataHelper::_handleDeleteSourceByDeleteRefund(const Bill& bill) {
    if (!bill.extra || !bill.extra->refundsid) throw BalanceWriteError("refund bill without its source bill");
    const qint64 sourceId = *bill.extra->refundsid;
    if (sourceId <= 0) return;
    auto source = BillDao().findById(idOf(sourceId));
    if (!source || !source->hasRefunded()) return;
    BillExtra& extra = *source->extra;
    if (extra.refundMap && !extra.refundMap->empty()) {
        auto& map = *extra.refundMap;
        std::erase_if(map, [&bill](const auto& entry) { return entry.first == bill.id; });
    } else if (extra.refundid > 0 && extra.refundv.value_or(0.0) > 0) {
        extra.refundid = -1;
        extra.refundv = 0.0;
    }
    saveBill(*source);
}
