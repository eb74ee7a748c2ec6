/*
 * Works out what a bill does to the accounts it names and writes the resulting balances. A
 * deletion runs from deleteSingleBill through a branch for its bill type; the branches change
 * accounts in one shared AssetCache, and its save, the last step, passes them to saveMoved, which
 * writes the rows and notes them for the sync. Debt bills touch two accounts, the debt record and
 * the money account, with opposite rules for borrowing and lending. deleteAsset opens its own
 * transaction, while the other writers run in the caller's and throw to stop it.
 */
#include "ui/asset/AssetDataHelper.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "utils/functions.h"
#include "utils/money/Decimal.h"

#include <QDebug>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace asset_data_detail {

// qint64 and std::int64_t can be different types of the same width (long long and long on 64-bit
// Linux), so the cast fixes the one Json is built from.
Json idJson(qint64 id) { return Json(static_cast<std::int64_t>(id)); }

// Turns a failed update into an exception, so that a deletion stops there instead of going on with
// balances its bill rows do not match.
void saveBillRow(const Bill& bill) {
    if (!BillDao().update(bill))
        throw BalanceWriteError("bill " + std::to_string(bill.id) + " could not be saved");
}

}  // namespace asset_data_detail

Asset* AssetCache::get(qint64 id) {
    if (id <= 0) return nullptr;
    for (Entry& e : _entries)
        if (e.asset.assetId == id) return &e.asset;
    auto stored = AssetDao().findById(asset_data_detail::idJson(id));
    // A missing account is not remembered, so each further request for its id asks the database
    // again.
    if (!stored) return nullptr;
    // The snapshot has to be taken before the next line moves the asset out of stored.
    Json original = stored->toDbJson();
    _entries.push_back({std::move(*stored), std::move(original)});
    return &_entries.back().asset;
}

QList<Asset> AssetCache::save(const QList<qint64>& unsentBills) {
    QList<Asset> written;
    // Comparing the row form with the snapshot finds a change in any field toDbJson writes,
    // without the code that changed the account having to report it.
    for (const Entry& e : _entries)
        if (e.asset.toDbJson() != e.original) written.append(e.asset);
    AssetDataHelper::saveMoved(written, unsentBills);
    return written;
}

QList<Asset> AssetDataHelper::deleteSingleBill(const Bill& bill, DeletionCompanions* companions) {
    if (!AccountManager::isLogin()) return {};
    // Stands in when the caller passed no companions, so the handlers can fill their lists without
    // testing for null.
    DeletionCompanions unused;
    DeletionCompanions& rows = companions ? *companions : unused;
    AssetCache cache;
    switch (bill.type) {
    case Bill::TYPE_SPEND:
    case Bill::TYPE_INCOME:
    case Bill::TYPE_BAOXIAO:
    case Bill::TYPE_INTEREST_EXPENSE:
    case Bill::TYPE_INTEREST_INCOME:
    case Bill::TYPE_REFUND:
        // The bill and its refunds are undone in the same cache. An account at 500 that paid 100
        // and got 30 back stands at 430; deleting the bill adds 100, then takes off the refund's
        // 30, and ends at 500 again.
        applyBillEffect(bill, cache, true);
        if (bill.type == Bill::TYPE_REFUND)
            _handleDeleteSourceByDeleteRefund(bill, rows.detached);
        else if (bill.hasRefunded())
            _handleDeleteRefundByDeleteSource(bill, cache, rows.marked);
        break;
    case Bill::TYPE_TRANSFER:
    case Bill::TYPE_REPAY: applyBillEffect(bill, cache, true); break;
    case Bill::TYPE_DEBT_COLLECT:
    case Bill::TYPE_DEBT_REPAY: _handleDeleteBillZhaiwuShouHuanKuan(bill, cache); break;
    case Bill::TYPE_BORROW_IN:
    case Bill::TYPE_LEND_OUT: _handleDeleteBillDebtLoan(bill, cache); break;
    default: break;
    }
    // The deletion marks are unsent changes of these bills.
    QList<qint64> unsent{bill.id};
    // The marked refunds moved balances too, so their ids join the bill's own. A detached source
    // bill is left out, because shortening its refund list moves no balance.
    for (const Bill& refund : rows.marked) unsent.append(refund.id);
    return cache.save(unsent);
}

void AssetDataHelper::applyBillEffect(const Bill& bill, AssetCache& cache, bool undo) {
    const double sign = undo ? -1.0 : 1.0;
    // An id such as -1, or one without a row, gives null here and is passed over, so a bill with
    // one known account still moves that one.
    auto change = [&cache, sign](qint64 id, double amount) {
        if (Asset* a = cache.get(id)) a->addMoney(sign * amount);
    };
    switch (bill.type) {
    case Bill::TYPE_SPEND:
    case Bill::TYPE_INTEREST_EXPENSE: change(bill.assetid, -bill.money); break;
    case Bill::TYPE_INCOME:
    case Bill::TYPE_INTEREST_INCOME: change(bill.assetid, bill.money); break;
    case Bill::TYPE_BAOXIAO:
        // With 100 paid from one account and 80 reimbursed into another, the first loses 100 and
        // the second gains 80. If both are the same account, it ends 20 lower, since both changes
        // reach the same cached object.
        change(bill.assetid, -bill.money);
        // The reimbursement brought its share into the account it names,
        // which may be the paying account itself.
        if (bill.hasBaoxiaoed()) change(bill.targetid, std::fabs(bill.getBaoXiaoedMoney()));
        break;
    case Bill::TYPE_REFUND:
        // The account is fetched first, because its currency decides which amount the refund
        // brought; the change helper above cannot tell.
        if (Asset* a = cache.get(bill.assetid)) {
            const double amount = getTargetAssetMoneyFromRefund(a->getCurrency(), bill.money,
                                                                bill.extra ? bill.extra->curr : std::nullopt);
            a->addMoney(sign * amount);
        }
        break;
    case Bill::TYPE_TRANSFER:
    case Bill::TYPE_REPAY: {
        // One signed field serves both ends. For 100 with a fee of 2 the source loses 102 and the
        // target gains 100; with -3 the source loses 100 and the target gains 103, unless a
        // converted amount is recorded.
        const double fee = bill.extra ? bill.extra->transfee.value_or(0.0) : 0.0;
        const auto curr = bill.extra ? bill.extra->curr : std::nullopt;
        change(bill.fromid, -get_transfer_from_asset_money(bill.money, fee));
        change(bill.targetid, get_transfer_target_asset_money(curr, bill.money, fee));
        break;
    }
    default: break;
    }
}

bool AssetDataHelper::deleteAsset(const QString& userId, qint64 assetId) {
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    // Each failure below returns before commit(), so neither the account row nor bills already
    // changed in the loop are kept.
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    const BillDao bills;
    // Only the user's own row; one already gone still has its bills to let go.
    if (!AssetDao().deleteAll(QStringList{QStringLiteral("id"), QStringLiteral("userid")}, {assetId, userId})) {
        qWarning() << "account" << assetId << "could not be deleted";
        return false;
    }
    // Taken by value, since the account ids are rewritten in the copy before it is saved.
    for (Bill bill : bills.listByAsset(userId, assetId)) {
        const qint64 t = bill.type;
        // The column that counts depends on the type: assetid for debt bills, fromid for interest
        // bills, either end for transfers. A bill that names the account only in another column
        // takes the keeping branch below.
        const bool goes = (bill.assetid == assetId && (t == Bill::TYPE_DEBT_COLLECT || t == Bill::TYPE_BORROW_IN ||
                                                       t == Bill::TYPE_LEND_OUT || t == Bill::TYPE_DEBT_REPAY)) ||
                          (bill.fromid == assetId &&
                           (t == Bill::TYPE_INTEREST_EXPENSE || t == Bill::TYPE_INTEREST_INCOME)) ||
                          (Bill::isAllTransfer(t) && (bill.fromid == assetId || bill.targetid == assetId));
        bool ok = true;
        if (goes) {
            ok = bills.deleteById(bill.dbID());
        } else {
            // AssetCache::get answers null for -1, so undoing a kept bill later moves nothing
            // through this column, while its other accounts still follow.
            if (bill.assetid == assetId) bill.assetid = -1;
            if (bill.fromid == assetId) bill.fromid = -1;
            if (bill.targetid == assetId) bill.targetid = -1;
            ok = bills.update(bill);
        }
        if (!ok) {
            qWarning() << "bill" << bill.id << "of the deleted account could not be changed";
            return false;
        }
    }
    return tx.commit();
}

void AssetDataHelper::saveMoved(const QList<Asset>& accounts, const QList<qint64>& unsentBills) {
    const AssetDao dao;
    // Grouped by owner, because markMoved takes one user id with a list of that user's accounts.
    QHash<QString, QList<qint64>> moved;
    for (const Asset& a : accounts) {
        // An account the road left as it was is no move.
        const std::optional<Asset> stored = dao.findById(a.dbID());
        // An account that has no row does not count as unchanged; it goes on to insertOrReplace.
        if (stored && stored->toDbJson() == a.toDbJson()) continue;
        // Every write must land: a balance that silently stayed as it was
        // would leave the accounts out of step with the bills.
        if (!dao.insertOrReplace(a))
            throw BalanceWriteError("account " + std::to_string(a.assetId) + " could not be saved");
        moved[a.userid].append(a.assetId);
    }
    // The notes come after all the writes, so a write that throws leaves no account noted as
    // moved.
    for (auto it = moved.constBegin(); it != moved.constEnd(); ++it)
        record_store::markMoved(it.key(), it.value(), unsentBills);
}

// An empty list still sends the closing refresh event.
void AssetDataHelper::announceChanges(const QList<Asset>& changed) {
    EventBus& bus = EventBus::eventBus();
    for (const Asset& asset : changed) bus.sendEvent(QStringLiteral("asset.detail_change_single"), asset);
    bus.sendEvent(QStringLiteral("asset.refresh_local"));
}

double AssetDataHelper::get_transfer_from_asset_money(double money, double fee) {
    return fee > 0 ? Decimal::add(money, fee) : money;
}

double AssetDataHelper::get_transfer_target_asset_money(const std::optional<CurrencyExtra>& curr, double money,
                                                        double fee) {
    // A converted amount is final: with tv at 690, money at 100 and a fee of -3, the target gains
    // 690 and the coupon is not added.
    if (curr && curr->tv) return *curr->tv;
    return fee < 0 ? Decimal::add(money, -fee) : money;
}

double AssetDataHelper::getTargetAssetMoneyFromRefund(const std::optional<QString>& assetCurrency, double money,
                                                      const std::optional<CurrencyExtra>& curr) {
    // For a bill of 100 whose ss is USD and tv is 690, an account in another currency gets 690 and
    // a USD account gets 100.
    if (curr && curr->tv && !functions::strEquals(assetCurrency, curr->ss)) return *curr->tv;
    return money;
}

// A borrowed principal is kept negative, so repayments are added to it: -500 with 200 repaid gives
// -300, while a lent 500 gives 300. Paying 600 on either stops at 0. Without loanInfo the result
// is 0, so callers holding such a record must work from its balance instead.
double AssetDataHelper::debtBalanceOf(const Asset& record) {
    const double principal = record.loanInfo ? record.loanInfo->money.value_or(0.0) : 0.0;
    const double repaid = record.loanInfo ? record.loanInfo->totalpay.value_or(0.0) : 0.0;
    if (record.stype == Asset::STYPE_LENT) return std::max(0.0, Decimal::sub(principal, repaid));
    return std::min(0.0, Decimal::add(principal, repaid));
}

void AssetDataHelper::handleDebtCurrentAssetData(qint64 billType, double money, Asset* record, double oldMoney) {
    if (!record) return;
    // For a principal only the difference counts; a new bill has an oldMoney of 0 and so adds its
    // full amount.
    const double delta = Decimal::sub(money, oldMoney);
    auto principal = [record]() -> double { return record->loanInfo ? record->loanInfo->money.value_or(0.0) : 0.0; };
    auto repaid = [record]() -> double { return record->loanInfo ? record->loanInfo->totalpay.value_or(0.0) : 0.0; };
    switch (billType) {
    case Bill::TYPE_BORROW_IN: {
        // Borrowing pushes the principal further below zero. Raising a bill from 500 to 700 turns
        // -500 into -700, and with 100 already repaid the balance becomes -600.
        const double p = Decimal::sub(principal(), delta);
        if (record->loanInfo) record->loanInfo->money = p;
        record->money = std::min(0.0, Decimal::add(p, repaid()));
        break;
    }
    case Bill::TYPE_LEND_OUT: {
        const double p = Decimal::add(principal(), delta);
        if (record->loanInfo) record->loanInfo->money = p;
        record->money = std::max(0.0, Decimal::sub(p, repaid()));
        break;
    }
    case Bill::TYPE_DEBT_REPAY: {
        // The balance stops at zero, but totalpay grows by the full amount. Repaying 130 on a
        // fresh debt of -100 gives a balance of 0 and a total of 130; deleting that bill brings
        // the total back to 0 and so the balance to -100.
        const double b = Decimal::add(record->money, money);
        record->money = b >= 0 ? 0.0 : b;
        if (record->loanInfo) record->loanInfo->totalpay = Decimal::add(repaid(), std::fabs(money));
        break;
    }
    case Bill::TYPE_DEBT_COLLECT: {
        // The mirror of a repayment: a lent balance falls towards zero and is held there, while
        // the total again takes the full amount.
        const double b = Decimal::sub(record->money, money);
        record->money = b < 0 ? 0.0 : b;
        if (record->loanInfo) record->loanInfo->totalpay = Decimal::add(repaid(), std::fabs(money));
        break;
    }
    default: break;
    }
}

QList<Asset> AssetDataHelper::handleDebtAboutAssetData(qint64 billType, double money, double extraMoney,
                                                       Asset* account, Asset* oldAccount, double oldMoney,
                                                       const QList<qint64>& unsentBills) {
    QList<Asset> written;
    // Writes at once instead of gathering changes as AssetCache does, so one account must not be
    // saved from two separate copies.
    auto save = [&written, &unsentBills](Asset* a) {
        saveMoved({*a}, unsentBills);
        written.append(*a);
    };
    switch (billType) {
    case Bill::TYPE_DEBT_COLLECT:
    case Bill::TYPE_DEBT_REPAY:
        if (account) {
            // Interest travels with the money: collecting 100 with 5 interest brings 105, and
            // repaying the same takes 105.
            const double amount = Decimal::add(money, extraMoney);
            account->addMoney(billType == Bill::TYPE_DEBT_COLLECT ? amount : -amount);
            save(account);
        }
        break;
    case Bill::TYPE_BORROW_IN:
    case Bill::TYPE_LEND_OUT: {
        const double s = billType == Bill::TYPE_BORROW_IN ? 1.0 : -1.0;
        // Both pointers may be separate copies of one account, and saving each would let the
        // second overwrite the first. Only the difference is applied: a borrowing edited from 200
        // to 300 adds 100, and the old copy is given the same balance.
        if (account && oldAccount && account->assetId == oldAccount->assetId) {
            account->addMoney(s * Decimal::sub(money, oldMoney));
            oldAccount->money = account->money;
            save(account);
            break;
        }
        // When the bill moved to another account, each side takes its own full amount: a borrowing
        // of 200 on one account, edited to 300 on another, adds 300 to the new one and takes 200
        // off the old one.
        if (account) {
            account->addMoney(s * money);
            save(account);
        }
        if (oldAccount) {
            oldAccount->addMoney(-s * oldMoney);
            save(oldAccount);
        }
        break;
    }
    default: break;
    }
    return written;
}

void AssetDataHelper::handleDebtBillDesc(Bill& bill, const Asset* record, const Asset* account) {
    if (!record || !account) return;
    const QString recordName = record->name.value_or(QString());
    const QString accountName = account->name.value_or(QString());
    // The arrow follows the money: from the debt record to the account when collecting or
    // borrowing, the other way when lending or repaying.
    switch (bill.type) {
    case Bill::TYPE_DEBT_COLLECT:
    case Bill::TYPE_BORROW_IN: bill.descinfo = recordName + QStringLiteral("->") + accountName; break;
    case Bill::TYPE_LEND_OUT:
    case Bill::TYPE_DEBT_REPAY: bill.descinfo = accountName + QStringLiteral("->") + recordName; break;
    case Bill::TYPE_INTEREST_EXPENSE:
    case Bill::TYPE_INTEREST_INCOME: bill.descinfo = accountName; break;
    default: break;
    }
}

void AssetDataHelper::_handleDeleteBillZhaiwuShouHuanKuan(const Bill& bill, AssetCache& cache) {
    if (Asset* record = cache.get(bill.getDebtCurrentAssetId())) {
        if (record->loanInfo) {
            // The balance follows from the principal and what was repaid, as
            // when the bill was saved: a repayment that was clamped at zero
            // comes back exactly.
            LoanInfo& loan = *record->loanInfo;
            if (loan.totalpay.value_or(0.0) > 0)
                loan.totalpay = Decimal::sub(*loan.totalpay, std::fabs(bill.money));
            record->money = debtBalanceOf(*record);
        } else {
            // Without loanInfo there are no totals to work from, so the balance itself moves away
            // from zero again: undoing a repayment of 50 turns a borrowed -100 into -150, and
            // undoing a collection turns a lent 100 into 150.
            record->addMoney(record->stype == Asset::STYPE_BORROWED ? -bill.money : bill.money);
        }
    }
    // The money account moves opposite to the original payment: a repayment had taken the amount
    // from it, a collection had brought it in.
    if (Asset* account = cache.get(bill.getDebtAboutAssetId()))
        account->addMoney(bill.type == Bill::TYPE_DEBT_REPAY ? bill.money : -bill.money);
}

void AssetDataHelper::_handleDeleteBillDebtLoan(const Bill& bill, AssetCache& cache) {
    // The signed amount that takes the bill off the debt record; the money account gets its
    // opposite. Deleting a borrowing of 200 moves a principal of -500 to -300 and takes 200 from
    // the account; for a lending, 500 becomes 300 and the account gains 200.
    const double a = bill.type == Bill::TYPE_BORROW_IN ? bill.money : -bill.money;
    if (Asset* record = cache.get(bill.getDebtCurrentAssetId())) {
        if (record->loanInfo) {
            record->loanInfo->money = Decimal::add(record->loanInfo->money.value_or(0.0), a);
            record->money = debtBalanceOf(*record);
        } else {
            record->addMoney(a);
            // A debt record never crosses zero: borrowed stays at or below, lent at or above.
            if ((record->stype == Asset::STYPE_BORROWED && record->money > 0) ||
                (record->stype == Asset::STYPE_LENT && record->money < 0))
                record->money = 0.0;
        }
    }
    if (Asset* account = cache.get(bill.getDebtAboutAssetId())) account->addMoney(-a);
}

void AssetDataHelper::_handleDeleteRefundByDeleteSource(const Bill& bill, AssetCache& cache, QList<Bill>& marked) {
    // Read without a test: deleteSingleBill comes here only after hasRefunded(), and the code
    // relies on that for extra being present.
    const BillExtra& extra = *bill.extra;
    // Refunds are recorded either as a list or as a single id and amount. The list wins when it
    // has entries, and the single pair is turned into a list of one so that the same loop serves
    // both.
    BillExtra::RefundMap refunds;
    if (extra.refundMap && !extra.refundMap->empty())
        refunds = *extra.refundMap;
    else if (extra.refundid > 0 && extra.refundv.value_or(0.0) > 0)
        refunds.emplace_back(extra.refundid, *extra.refundv);

    const BillDao bills;
    for (const auto& entry : refunds) {
        const qint64 refundId = entry.first;
        const auto refund = bills.findById(asset_data_detail::idJson(refundId));
        // A refund deleted here already gave its amount back; the list may
        // still name it when a server copy of this bill came in before that
        // deletion was sent. Its deletion mark stays until it is sent.
        if (!refund || refund->status == Bill::STATUS_DELETED) continue;
        // Taken back as the refund itself put it on its account (converted
        // into that account's currency), not as the amount recorded here in
        // the refunded bill's currency.
        if (refund->type == Bill::TYPE_REFUND) applyBillEffect(*refund, cache, true);
        // The user was told these refunds go with the bill, with or without
        // an account. Each keeps a deletion mark, as the bill does, until the
        // server confirms: a removed row would let a server copy that still
        // holds the refund bring it back live, to be taken back again.
        Bill deleted = *refund;
        deleted.status = Bill::STATUS_DELETED;
        // Saved inside the loop: should the list name one refund twice, the second lookup finds
        // the deletion mark and skips it, so its amount is not taken back twice.
        asset_data_detail::saveBillRow(deleted);
        marked.append(deleted);
    }
}

void AssetDataHelper::_handleDeleteSourceByDeleteRefund(const Bill& bill, QList<Bill>& detached) {
    // The refund's own effect is so far only in the cache, so throwing here comes before any
    // account is written.
    if (!bill.extra || !bill.extra->refundsid) throw BalanceWriteError("refund bill without its source bill");
    const qint64 sourceId = *bill.extra->refundsid;
    // A refund without a stored source, or whose source lists no refunds, has nothing to be
    // detached from; its deletion goes on.
    if (sourceId <= 0) return;
    auto source = BillDao().findById(asset_data_detail::idJson(sourceId));
    if (!source || !source->hasRefunded()) return;
    BillExtra& extra = *source->extra;
    if (extra.refundMap && !extra.refundMap->empty()) {
        auto& map = *extra.refundMap;
        // Only this refund's entry goes; the source's other refunds stay listed.
        std::erase_if(map, [&bill](const auto& entry) { return entry.first == bill.id; });
    } else if (extra.refundid > 0 && extra.refundv.value_or(0.0) > 0) {
        // These values fail the greater-than-zero tests with which the single pair is read, so it
        // no longer counts as a refund.
        extra.refundid = -1;
        extra.refundv = 0.0;
    }
    // The shorter refund list is a change of this device: it must be sent,
    // and until then no server copy (still listing the refund) may replace it.
    if (source->status == Bill::STATUS_SYNCED) source->status = Bill::STATUS_CHANGED;
    // Only a synced source was turned into a changed one, so a deletion mark on it survives this
    // save. Such a source is stored with its shorter list but not reported to the caller.
    asset_data_detail::saveBillRow(*source);
    if (source->status != Bill::STATUS_DELETED) detached.append(*source);
}
