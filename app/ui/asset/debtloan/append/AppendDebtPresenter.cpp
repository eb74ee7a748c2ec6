#include "ui/asset/debtloan/append/AppendDebtPresenter.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/sync/DataSyncer.h"
#include "database/BillDao.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/asset/debtloan/debt_store.h"
#include "utils/functions.h"

#include <QPointer>

QCoro::Task<> AppendDebtPresenterImpl::saveAppendBill(Asset record, std::optional<Asset> account, double amount,
                                                      qint64 type, QString remark, qint64 timeSec,
                                                      std::optional<QStringList> images) {
    if (_stored) {
        // Saved before, the upload failed: the same bill again.
        co_await saveEditBill(*_stored, record, account, amount, remark, timeSec, images);
        co_return;
    }
    Bill bill = Bill::newInstance(AccountManager::userId(), type, remark, amount, timeSec, images);
    bill.setDebtCurrentAsset(&record);
    co_await _processBill(bill, record, account, amount, remark, timeSec, 0, 0, images);
}

QCoro::Task<> AppendDebtPresenterImpl::saveEditBill(Bill bill, std::optional<Asset> record,
                                                    std::optional<Asset> account, double amount, QString remark,
                                                    qint64 timeSec, std::optional<QStringList> images) {
    // After an earlier save the stored bill is what the balances hold.
    if (_stored) bill = *_stored;
    const qint64 oldAccountId = bill.getDebtAboutAssetId();
    const double oldAmount = bill.money;
    co_await _processBill(bill, record, account, amount, remark, timeSec, oldAccountId, oldAmount, images);
}

bool AppendDebtPresenterImpl::_store(Bill& bill, std::optional<Asset>& record, const std::optional<Asset>& account,
                                     double amount, qint64 oldAccountId, double oldAmount) {
    return debt_store::inTransaction(
        [&]() -> bool {
            // The stored copies carry the latest balances.
            if (record) record = debt_store::stored(record->assetId).value_or(*record);
            std::optional<Asset> money = account ? debt_store::stored(account->assetId) : std::nullopt;
            bill.setDebtAboutAsset(account ? &*account : nullptr);
            AssetDataHelper::handleDebtCurrentAssetData(bill.type, amount, record ? &*record : nullptr, oldAmount);
            AssetDataHelper::handleDebtBillDesc(bill, record ? &*record : nullptr, account ? &*account : nullptr);
            std::optional<Asset> old = debt_store::stored(oldAccountId);
            AssetDataHelper::handleDebtAboutAssetData(bill.type, amount, 0, money ? &*money : nullptr,
                                                      old ? &*old : nullptr, oldAmount);
            if (money) debt_store::writeAsset(*money);
            if (record) debt_store::writeAsset(*record);
            bill.money = amount;
            bill.status = Bill::STATUS_CHANGED;
            bill.updatetime = Clock::nowSec();
            return BillDao().insertOrReplace(bill);
        },
        "debt bill");
}

QCoro::Task<> AppendDebtPresenterImpl::_processBill(Bill bill, std::optional<Asset> record,
                                                    std::optional<Asset> account, double amount, QString remark,
                                                    qint64 timeSec, qint64 oldAccountId, double oldAmount,
                                                    std::optional<QStringList> images) {
    QPointer<AppendDebtPresenterImpl> self(this);
    bill.time = timeSec;
    bill.remark = remark;
    bill.images = images;
    if (!_store(bill, record, account, amount, oldAccountId, oldAmount)) {
        functions::toast(QStringLiteral("保存失败"));
        _view->onFinished(false);
        co_return;
    }
    _stored = bill;
    const bool synced = co_await DataSyncer::dataSyncer().startSync();
    if (synced) {
        EventBus& bus = EventBus::eventBus();
        bus.sendEvent(QStringLiteral("asset.refresh_local"));
        if (record) bus.sendEvent(QStringLiteral("asset.detail_change_single"), *record);
    }
    if (self) _view->onFinished(synced);
}
