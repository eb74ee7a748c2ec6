#include "core/sync/DataSyncer.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/api/BillAPI.h"
#include "core/sync/category_upload.h"
#include "database/BillDao.h"

#include <QDebug>
#include <utility>

namespace {

// The row of each changed bill as it went out, by id. Only these may become
// synchronised; a bill sent as deleted stays deleted until it is removed.
QHash<qint64, Json> sentChanges(const SyncSet<Bill>& set) {
    QHash<qint64, Json> rows;
    for (const Bill& b : set.changeList) rows.insert(b.id, b.toDbJson());
    return rows;
}

}  // namespace

DataSyncer& DataSyncer::dataSyncer() {
    static DataSyncer* instance = new DataSyncer();  // lives until the process ends
    return *instance;
}

SyncSet<Bill> DataSyncer::loadUnSyncData(const QString& userId) const {
    SyncSet<Bill> set;
    for (const Bill& b : BillDao().listUnSync(userId)) {
        if (b.status == Bill::STATUS_CHANGED)
            set.changeList.push_back(b);
        else if (b.status == Bill::STATUS_DELETED)
            set.deleteList.push_back(b);
    }
    return set;
}

bool DataSyncer::applySyncResult(const SyncSet<Bill>& sent, const std::optional<SyncDataAll>& ack) {
    // An answer without any id list acknowledges nothing, whatever its code.
    if (!ack || !ack->bill || (!ack->bill->newIds && !ack->bill->updateIds && !ack->bill->delIds)) return false;
    const QHash<qint64, Json> rows = sentChanges(sent);
    return BillDao().saveSyncResult(ack->bill, &rows);
}

void DataSyncer::_finishRun() {
    _running = false;
    // Waiters resume from the event loop, one after another; the first one
    // starts the next run and the others wait again.
    for (const std::coroutine_handle<> waiter : std::exchange(_waiters, {}))
        QMetaObject::invokeMethod(this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

DataSyncer::SendTurn::SendTurn(SendTurn&& other) noexcept
    : _syncer(std::exchange(other._syncer, nullptr)), _heldBack(std::move(other._heldBack)) {}

DataSyncer::SendTurn::~SendTurn() {
    if (_syncer) _syncer->_finishRun();
}

SyncSet<Bill> DataSyncer::SendTurn::sendable(SyncSet<Bill> set) const {
    if (!_heldBack.isEmpty())
        set.changeList.removeIf([this](const Bill& b) { return b.cateid && _heldBack.contains(*b.cateid); });
    return set;
}

QCoro::Task<DataSyncer::SendTurn> DataSyncer::_awaitTurn() {
    while (_running) co_await RunEnd{this};
    _running = true;
    co_return SendTurn(this);
}

QCoro::Task<DataSyncer::SendTurn> DataSyncer::takeSendTurn(QString userId) {
    SendTurn turn = co_await _awaitTurn();
    turn._heldBack = co_await category_upload::placeOnServer(userId);
    co_return std::move(turn);
}

QCoro::Task<bool> DataSyncer::startSync() {
    if (!AccountManager::isLogin()) co_return false;
    bool ok = false;
    try {
        SendTurn turn = co_await _awaitTurn();
        // The user of the moment the turn came.
        if (!AccountManager::isLogin()) co_return false;
        turn._heldBack = co_await category_upload::placeOnServer(AccountManager::userId());
        // Bills held back wait: the run has not sent everything.
        ok = co_await _doSync(turn.sendable(loadUnSyncData(AccountManager::userId()))) && !turn.holdsBack();
    } catch (const std::exception& e) {
        qWarning() << "DataSyncer: synchronisation failed:" << e.what();
    } catch (...) {
        qWarning() << "DataSyncer: synchronisation failed";
    }
    co_return ok;
}

QCoro::Task<bool> DataSyncer::_doSync(SyncSet<Bill> set) {
    if (set.isEmpty()) co_return true;
    // The user of this moment: "" when the user signed out meanwhile.
    const APIResult result = co_await BillAPI().syncAll(AccountManager::userId(), set.changeList, set.deleteList);
    if (!result.isSuccess()) co_return false;
    const SyncDataAll* ack = result.dataAs<SyncDataAll>();
    if (!applySyncResult(set, ack ? std::optional<SyncDataAll>(*ack) : std::nullopt)) co_return false;
    EventBus::eventBus().sendEvent(QStringLiteral("bill.on_sync_success"));
    co_return true;
}
