#include "core/sync/DataSyncer.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/database/DBProvider.h"
#include "core/network/api/BillAPI.h"
#include "core/network/background_requests.h"
#include "core/network/request_jobs.h"
#include "core/sync/category_upload.h"
#include "core/sync/record_store.h"
#include "database/BillDao.h"
#include "utils/pause.h"
#include "utils/worker_jobs.h"

#include <QCoroFuture>
#include <QDebug>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each changed bill as it went out, by id. Only these may become
// synchronised; a bill sent as deleted stays deleted until it is removed.
QHash<qint64, Bill> sentChanges(const SyncSet<Bill>& set) {
    QHash<qint64, Bill> bills;
    bills.reserve(set.changeList.size());
    for (const Bill& b : set.changeList) bills.insert(b.id, b);
    return bills;
}

// The acknowledgement's ids in parts of at most `size` ids, in the order it
// is applied in: the new ids, the updated ones, then the deleted ones.
std::vector<SyncDataSet> slicesOf(const SyncDataSet& set, int size) {
    std::vector<SyncDataSet> parts;
    int room = 0;
    using IdList = std::optional<std::vector<Json>>;
    const auto take = [&](const IdList& ids, IdList SyncDataSet::*list) {
        if (!ids) return;
        for (const Json& id : *ids) {
            if (room == 0) {
                parts.emplace_back();
                room = std::max(size, 1);
            }
            auto& into = parts.back().*list;
            if (!into) into.emplace();
            into->push_back(id);
            --room;
        }
    };
    take(set.newIds, &SyncDataSet::newIds);
    take(set.updateIds, &SyncDataSet::updateIds);
    take(set.delIds, &SyncDataSet::delIds);
    return parts;
}

// A bill id of an acknowledgement, sent as a number or as its text.
std::optional<qint64> billIdOf(const Json& id) {
    if (id.is_number_integer()) return id.get<qint64>();
    if (!id.is_string()) return std::nullopt;
    bool ok = false;
    const qint64 value = QString::fromStdString(id.get<std::string>()).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The server's balances hold the acknowledged bills from now on: every
// account list claimed before keeps the balances they moved here. `changes`
// and `deletions` are the bills as they went out, by id.
void noteBalancesMoved(const QString& userId, const SyncDataSet& part, const QHash<qint64, Bill>& changes,
                       const QHash<qint64, Bill>& deletions) {
    QList<qint64> bills;
    QList<qint64> accounts;
    for (const auto* list : {&part.newIds, &part.updateIds, &part.delIds}) {
        if (!*list) continue;
        for (const Json& id : **list) {
            const std::optional<qint64> bill = billIdOf(id);
            if (!bill) continue;
            bills.append(*bill);
            const Bill* sent = nullptr;
            if (const auto changed = changes.constFind(*bill); changed != changes.constEnd())
                sent = &*changed;
            else if (const auto deleted = deletions.constFind(*bill); deleted != deletions.constEnd())
                sent = &*deleted;
            if (sent) accounts << sent->assetid << sent->fromid << sent->targetid;
        }
    }
    record_store::markAcknowledged(userId, bills, accounts);
}

// One JSON array of the elements of several compact arrays' texts (each
// "[...]"), in their order.
std::string joinArrays(const std::vector<std::string>& arrays) {
    size_t size = 2;
    for (const std::string& a : arrays) size += a.size() - 1;
    std::string joined;
    joined.reserve(size);
    joined += '[';
    for (const std::string& a : arrays) {
        if (joined.size() > 1) joined += ',';
        joined.append(a, 1, a.size() - 2);  // without its brackets
    }
    joined += ']';
    return joined;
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

QCoro::Task<std::optional<UnsentBills>> DataSyncer::gatherUnSyncData(QString userId,
                                                                      std::function<bool(const Bill&)> keep,
                                                                      int slice) {
    if (!co_await DBProvider::db().pagesIntact()) co_return std::nullopt;
    UnsentBills unsent;
    unsent.userId = userId;
    // A bill is large: the lists are made once, to the counts the index of
    // unsent bills tells, rather than grown, which moves every bill
    // gathered so far in one turn.
    BillDao dao;
    unsent.set.changeList.reserve(dao.countUnSyncWithStatus(userId, Bill::STATUS_CHANGED));
    unsent.set.deleteList.reserve(dao.countUnSyncWithStatus(userId, Bill::STATUS_DELETED));
    // The change list's JSON array, written a slice at a time: the compact
    // text of the whole array is its elements' texts joined by commas. The
    // slices' texts are joined beside the UI thread: a text of tens of
    // megabytes grown here moved all of it, in one turn, at each growth.
    std::vector<std::string> changes;
    std::optional<Bill> last;
    for (;;) {
        QList<Bill> bills = dao.listUnSyncSlice(userId, last, slice);
        const bool more = bills.size() >= slice;
        if (more) last = bills.last();
        Json written = Json::array();
        for (Bill& b : bills) {
            if (keep && !keep(b)) continue;
            if (b.status == Bill::STATUS_CHANGED) {
                written.push_back(b.toJson());
                unsent.set.changeList.push_back(std::move(b));
            } else if (b.status == Bill::STATUS_DELETED) {
                unsent.set.deleteList.push_back(std::move(b));
            }
        }
        if (!written.empty()) changes.push_back(jsonutil::dump(written));
        if (!more) break;
        co_await Pause{std::chrono::milliseconds(0)};
        // The ledger may have proved unusable meanwhile (a write found damage).
        if (!DBProvider::db().isVerified()) co_return std::nullopt;
    }
    if (changes.empty()) co_return unsent;
    // Megabytes of text for thousands of bills: made a text of the request
    // beside the UI thread, as the request's form is. Started in a statement
    // of its own (GCC 12, see PictureJobs).
    auto converting = worker_jobs::start(request_jobs::pool(), [slices = std::move(changes)] {
        return jsonutil::toQ(joinArrays(slices));
    });
    unsent.changeListJson = co_await converting;
    // Dropped unconverted: the application quits.
    if (unsent.changeListJson.isEmpty()) co_return std::nullopt;
    co_return unsent;
}

QCoro::Task<bool> DataSyncer::applySyncResult(QString userId, SyncSet<Bill> sent, std::optional<SyncDataAll> ack,
                                              int slice) {
    // An answer without any id list acknowledges nothing, whatever its code.
    if (!ack || !ack->bill || (!ack->bill->newIds && !ack->bill->updateIds && !ack->bill->delIds)) co_return false;
    const QHash<qint64, Bill> bills = sentChanges(sent);
    QHash<qint64, Bill> deletions;
    for (const Bill& b : sent.deleteList) deletions.insert(b.id, b);
    const std::vector<SyncDataSet> parts = slicesOf(*ack->bill, slice);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            co_await Pause{std::chrono::milliseconds(0)};
            // The ledger may have proved unusable meanwhile: the rest of
            // the bills stay unsent and go out again.
            if (!DBProvider::db().isVerified()) co_return false;
        }
        // A long write under way would refuse the part (a large book left
        // meanwhile): it waits for its end.
        auto writing = DBProvider::db().longWriteDone();
        co_await std::move(writing);
        // A copy of the log under way would hold the part on the ledger's
        // lock while it starts the log anew.
        auto copying = DBProvider::db().logCopied();
        if (co_await std::move(copying) && !DBProvider::db().isVerified()) co_return false;
        // Signed out (or the account deleted) meanwhile: the rest is not
        // the ledger's business any more; the user's bills still unsent go
        // out again with that user's next request.
        if (!AccountManager::isSignedIn(userId)) co_return false;
        if (!BillDao().saveSyncResult(parts[i], &bills)) co_return false;
        dataSyncer()._noteAcknowledged(parts[i]);
        noteBalancesMoved(userId, parts[i], bills, deletions);
    }
    co_return true;
}

std::shared_ptr<const QSet<qint64>> DataSyncer::watchAcknowledged() {
    auto ids = std::make_shared<QSet<qint64>>();
    std::erase_if(_ackWatches, [](const std::weak_ptr<QSet<qint64>>& w) { return w.expired(); });
    _ackWatches.push_back(ids);
    return ids;
}

void DataSyncer::_noteAcknowledged(const SyncDataSet& part) {
    std::erase_if(_ackWatches, [](const std::weak_ptr<QSet<qint64>>& w) { return w.expired(); });
    for (const std::weak_ptr<QSet<qint64>>& watch : _ackWatches) {
        const std::shared_ptr<QSet<qint64>> ids = watch.lock();
        if (!ids) continue;
        for (const auto* list : {&part.newIds, &part.updateIds, &part.delIds}) {
            if (!*list) continue;
            for (const Json& id : **list) {
                if (const auto bill = billIdOf(id)) ids->insert(*bill);
            }
        }
    }
}

void DataSyncer::_finishRun() {
    _running = false;
    // Waiters resume from the event loop, one after another; the first one
    // starts the next run and the others wait again.
    for (const std::coroutine_handle<> waiter : std::exchange(_waiters, {})) {
        ++_waking;
        QMetaObject::invokeMethod(
            this,
            [this, waiter] {
                --_waking;
                waiter.resume();
            },
            Qt::QueuedConnection);
    }
}

DataSyncer::SendTurn::SendTurn(SendTurn&& other) noexcept
    : _syncer(std::exchange(other._syncer, nullptr)), _heldBack(std::move(other._heldBack)) {}

DataSyncer::SendTurn::~SendTurn() {
    if (_syncer) _syncer->_finishRun();
}

std::function<bool(const Bill&)> DataSyncer::SendTurn::sends() const {
    if (_heldBack.isEmpty()) return {};
    return [held = _heldBack](const Bill& b) {
        return b.status != Bill::STATUS_CHANGED || !b.cateid || !held.contains(*b.cateid);
    };
}

QCoro::Task<DataSyncer::SendTurn> DataSyncer::_awaitTurn() {
    while (_running) co_await RunEnd{this};
    _running = true;
    co_return SendTurn(this);
}

QCoro::Task<> DataSyncer::_placeCategories(SendTurn& turn, QString userId) {
    // Placing categories rewrites unsent bills: only in a ledger whose pages
    // proved intact (a damaged one sends nothing at all). Each await stands
    // in a statement of its own: GCC 12 resumed into a destroyed frame when
    // both sat in one if statement.
    const bool intact = co_await DBProvider::db().pagesIntact();
    if (!intact) co_return;
    QSet<qint64> heldBack = co_await category_upload::placeOnServer(userId);
    turn._heldBack = std::move(heldBack);
}

QCoro::Task<std::optional<DataSyncer::SendTurn>> DataSyncer::takeSendTurn(QString userId) {
    SendTurn turn = co_await _awaitTurn();
    // The user of the moment the turn came: a request asked for someone who
    // left meanwhile is dropped.
    if (!AccountManager::isSignedIn(userId)) co_return std::nullopt;
    co_await _placeCategories(turn, userId);
    if (!AccountManager::isSignedIn(userId)) co_return std::nullopt;
    co_return std::optional<SendTurn>(std::move(turn));
}

QCoro::Task<bool> DataSyncer::startSync() {
    if (!AccountManager::isLogin()) co_return false;
    // The caller's mark, read before the first wait: the request goes out
    // after waits, as the caller's own or as the program's.
    const bool background = background_requests::active();
    bool ok = false;
    try {
        SendTurn turn = co_await _awaitTurn();
        // The user of the moment the turn came.
        if (!AccountManager::isLogin()) co_return false;
        const QString userId = AccountManager::userId();
        co_await _placeCategories(turn, userId);
        // Bills held back wait for a later run; the user was told about a
        // refused category, and what went out decides the answer. The filter
        // is named before it is awaited on: GCC 12 destroys a temporary
        // handed by value to a coroutine inside a co_await expression twice.
        auto gathering = gatherUnSyncData(userId, turn.sends());
        if (auto unsent = co_await std::move(gathering)) {
            QCoro::Task<bool> syncing =
                background_requests::sendAs(background, [&] { return _doSync(std::move(*unsent)); });
            ok = co_await std::move(syncing);
        }
    } catch (const std::exception& e) {
        qWarning() << "DataSyncer: synchronisation failed:" << e.what();
    } catch (...) {
        qWarning() << "DataSyncer: synchronisation failed";
    }
    co_return ok;
}

QCoro::Task<bool> DataSyncer::_doSync(UnsentBills unsent) {
    if (unsent.set.isEmpty()) co_return true;
    // Placing the categories and gathering took turns of the event loop:
    // the bills go out only for the user they were gathered for.
    if (!AccountManager::isSignedIn(unsent.userId)) co_return false;
    const APIResult result =
        co_await BillAPI().syncAllPrepared(unsent.userId, unsent.changeListJson, unsent.set.deleteList);
    if (!result.isSuccess()) co_return false;
    const SyncDataAll* ack = result.dataAs<SyncDataAll>();
    // Started in a statement of its own, as in startSync.
    auto applying =
        applySyncResult(unsent.userId, unsent.set, ack ? std::optional<SyncDataAll>(*ack) : std::nullopt);
    const bool applied = co_await std::move(applying);
    if (!applied) co_return false;
    EventBus::eventBus().sendEvent(QStringLiteral("bill.on_sync_success"));
    co_return true;
}
