/*
 * Writes a debt bill and the balances it moves into the ledger, then uploads. Both public saves
 * end in _processBill, which puts the typed values on the bill, lets _store do the local writes in
 * one transaction, and starts the sync. _stored links one save to the next: it is set after the
 * local writes and before the upload, and turns any later save into an edit of that bill.
 */
#include "ui/asset/debtloan/append/AppendDebtPresenter.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/sync/DataSyncer.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/asset/debtloan/debt_store.h"
#include "utils/functions.h"

#include <QPointer>

QCoro::Task<> AppendDebtPresenterImpl::saveAppendBill(Asset record, std::optional<Asset> account, double amount,
                                                      qint64 type, QString remark, qint64 timeSec,
                                                      std::optional<QStringList> images) {
    // The type argument is not needed on this path, since the stored bill already carries its
    // type.
    if (_stored) {
        // Saved before, the upload failed: the same bill again.
        co_await saveEditBill(*_stored, record, account, amount, remark, timeSec, images);
        co_return;
    }
    Bill bill = Bill::newInstance(AccountManager::userId(), type, remark, amount, timeSec, images);
    bill.setDebtCurrentAsset(&record);
    co_await _processBill(bill, record, account, amount, remark, timeSec, false, images);
}

QCoro::Task<> AppendDebtPresenterImpl::saveEditBill(Bill bill, std::optional<Asset> record,
                                                    std::optional<Asset> account, double amount, QString remark,
                                                    qint64 timeSec, std::optional<QStringList> images) {
    // After an earlier save the bill stored then is the one edited.
    if (_stored) bill = *_stored;
    co_await _processBill(bill, record, account, amount, remark, timeSec, true, images);
}

AppendDebtPresenterImpl::Stored AppendDebtPresenterImpl::_store(Bill& bill, std::optional<Asset>& record,
                                                                const std::optional<Asset>& account, double amount,
                                                                bool editing) {
    // The transaction answers false both for a missing bill and for a failed write; this flag
    // tells the two apart afterwards.
    bool gone = false;
    const bool ok = debt_store::inTransaction(
        [&]() -> bool {
            // What the balances hold is the stored row's amount and account,
            // whatever the page was opened with.
            qint64 oldAccountId = 0;
            // A new bill keeps the old amount at 0 and the old account id at 0. Editing a stored
            // bill of 100 to 150 passes 150 as the amount and 100 as the old amount to the helpers
            // below.
            double oldAmount = 0;
            if (editing) {
                std::optional<Bill> stored = BillDao().findLive(bill.id);
                if (!stored) {
                    gone = true;
                    return false;
                }
                oldAccountId = stored->getDebtAboutAssetId();
                oldAmount = stored->money;
                // Only the time, remark and pictures come from the form. The stored row supplies
                // the rest, so changes made to it since the page was opened are kept.
                stored->time = bill.time;
                stored->remark = bill.remark;
                stored->images = bill.images;
                bill = *stored;
            }
            // The stored copies carry the latest balances.
            if (record) record = debt_store::stored(record->assetId).value_or(*record);
            std::optional<Asset> money = account ? debt_store::stored(account->assetId) : std::nullopt;
            bill.setDebtAboutAsset(account ? &*account : nullptr);
            AssetDataHelper::handleDebtCurrentAssetData(bill.type, amount, record ? &*record : nullptr, oldAmount);
            AssetDataHelper::handleDebtBillDesc(bill, record ? &*record : nullptr, account ? &*account : nullptr);
            // For a new bill, or one that named no account, the id is below 1 and this finds
            // nothing.
            std::optional<Asset> old = debt_store::stored(oldAccountId);
            // The bill is unsent now: an edit may take it off the account it
            // named.
            AssetDataHelper::handleDebtAboutAssetData(bill.type, amount, 0, money ? &*money : nullptr,
                                                      old ? &*old : nullptr, oldAmount, {bill.id});
            if (record) AssetDataHelper::saveMoved({*record}, {bill.id});
            bill.money = amount;
            bill.status = Bill::STATUS_CHANGED;
            bill.updatetime = Clock::nowSec();
            // A false answer here also rolls back the balances written above, so the bill and the
            // accounts cannot drift apart.
            return BillDao().insertOrReplace(bill);
        },
        "debt bill");
    if (gone) return Stored::BillGone;
    return ok ? Stored::Yes : Stored::Failed;
}

// The arguments are taken by value because the coroutine goes on after its caller has returned,
// and _store changes its own copies of the bill and the record.
QCoro::Task<> AppendDebtPresenterImpl::_processBill(Bill bill, std::optional<Asset> record,
                                                    std::optional<Asset> account, double amount, QString remark,
                                                    qint64 timeSec, bool editing, std::optional<QStringList> images) {
    // The page owns this presenter and can be closed during the upload. When self is empty the
    // view is gone as well, so it must not be called.
    QPointer<AppendDebtPresenterImpl> self(this);
    bill.time = timeSec;
    bill.remark = remark;
    bill.images = images;
    const Stored stored = _store(bill, record, account, amount, editing);
    if (stored != Stored::Yes) {
        functions::toast(stored == Stored::BillGone ? S::of().bill_deleted_already() : QStringLiteral("保存失败"));
        _view->onFinished(false);
        co_return;
    }
    _stored = bill;
    const bool synced = co_await DataSyncer::dataSyncer().startSync();
    if (synced) {
        EventBus& bus = EventBus::eventBus();
        bus.sendEvent(QStringLiteral("asset.refresh_local"));
        // The events are sent before self is looked at, so other screens hear of the change even
        // if this page has closed. The record sent is the copy _store refreshed.
        if (record) bus.sendEvent(QStringLiteral("asset.detail_change_single"), *record);
    }
    if (self) _view->onFinished(synced);
}
