/*
 * Stores a payment as up to two bills, moves the balances with them, and then starts a sync. The
 * list of stored bills decides the path: while it is empty everything is written in one
 * transaction, and once filled a further call goes straight to the upload. Refresh events go out
 * only after a successful sync, whereas the view hears of either outcome as long as the presenter
 * lives.
 */
#include "ui/asset/debtloan/pay/PayDebtPresenter.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/sync/DataSyncer.h"
#include "database/BillDao.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/asset/debtloan/debt_store.h"
#include "utils/functions.h"

#include <QPointer>

Bill PayDebtPresenterImpl::_buildLiXiBill(qint64 payType, const Asset& record, const std::optional<Asset>& account,
                                          double interest, qint64 timeSec, const std::optional<QStringList>& images,
                                          const QString& remark) {
    // Every type other than a repayment is treated as a collection.
    const qint64 type = payType == Bill::TYPE_DEBT_REPAY ? Bill::TYPE_INTEREST_EXPENSE : Bill::TYPE_INTEREST_INCOME;
    Bill bill = Bill::newInstance(AccountManager::userId(), type, remark, interest, timeSec + 1, images);
    bill.setDebtCurrentAsset(&record);
    bill.setDebtAboutAsset(account ? &*account : nullptr);
    AssetDataHelper::handleDebtBillDesc(bill, &record, account ? &*account : nullptr);
    return bill;
}

QCoro::Task<> PayDebtPresenterImpl::savePayBill(Asset record, std::optional<Asset> account, double amount,
                                                double interest, qint64 type, QString remark, qint64 timeSec,
                                                std::optional<QStringList> images) {
    QPointer<PayDebtPresenterImpl> self(this);
    // Stored before and the upload failed: the stored bills go out again and
    // the balances, already moved, stay.
    if (_stored.isEmpty()) {
        QList<Bill> bills;
        const bool ok = debt_store::inTransaction(
            [&]() -> bool {
                // Read again from the table, so the move starts from the stored balance and not
                // from the form's older copy, which serves only when no row is found.
                record = debt_store::stored(record.assetId).value_or(record);
                std::optional<Asset> money = account ? debt_store::stored(account->assetId) : std::nullopt;
                if (debt_store::isPositive(amount)) {
                    Bill bill = Bill::newInstance(AccountManager::userId(), type, remark, amount, timeSec, images);
                    bill.setDebtCurrentAsset(&record);
                    bill.setDebtAboutAsset(account ? &*account : nullptr);
                    AssetDataHelper::handleDebtBillDesc(bill, &record, account ? &*account : nullptr);
                    if (!BillDao().insertOrReplace(bill)) return false;
                    AssetDataHelper::handleDebtCurrentAssetData(type, amount, &record, 0);
                    bills.append(bill);
                }
                // Stands outside the check on the amount, because a payment of interest alone has
                // to reach the money account too.
                AssetDataHelper::handleDebtAboutAssetData(type, amount, interest, money ? &*money : nullptr, nullptr,
                                                          0);
                AssetDataHelper::saveMoved({record});
                if (debt_store::isPositive(interest)) {
                    // The pictures go on one bill only: the payment when there is one, otherwise
                    // the interest bill.
                    const Bill lixi = _buildLiXiBill(type, record, account, interest, timeSec,
                                                     bills.isEmpty() ? images : std::nullopt, remark);
                    if (!BillDao().insert(lixi)) return false;
                    bills.append(lixi);
                }
                return true;
            },
            "debt payment");
        if (!ok) {
            functions::toast(QStringLiteral("保存失败"));
            if (self) _view->onFinished(false);
            co_return;
        }
        _stored = bills;
        _storedRecord = record;
    }
    // Copied before the await: the page may close meanwhile and take this presenter and its
    // members along.
    const std::optional<Asset> stored = _storedRecord;
    const bool synced = co_await DataSyncer::dataSyncer().startSync();
    if (synced) {
        EventBus& bus = EventBus::eventBus();
        bus.sendEvent(QStringLiteral("asset.refresh_local"));
        if (stored) bus.sendEvent(QStringLiteral("asset.detail_change_single"), *stored);
    }
    if (self) _view->onFinished(synced);
}
