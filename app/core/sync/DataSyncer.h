#pragma once

#include "bean/Bill.h"
#include "bean/SyncDataAll.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Records changed here and not yet on the server: created or edited
// (status 2) and deleted (status 0).
template <typename T>
class SyncSet {
public:
    SyncSet() = default;
    SyncSet(QList<T> changes, QList<T> deletes) : changeList(std::move(changes)), deleteList(std::move(deletes)) {}

    QList<T> changeList;
    QList<T> deleteList;

    bool isEmpty() const { return changeList.isEmpty() && deleteList.isEmpty(); }
};

// Unsent bills gathered for one request: the user they were gathered for,
// the set, and its change list already written as the JSON text the request
// carries (BillAPI::billsToJsonText of set.changeList; empty when nothing
// changed).
struct UnsentBills {
    QString userId;
    SyncSet<Bill> set;
    QString changeListJson;
};

// Uploads the bills changed or deleted on this device and applies the
// server's acknowledgement. Runs one at a time: a caller that starts a sync
// while one is running waits for it to end and then runs its own, so a bill
// never goes out twice at once and a bill saved meanwhile is not missed.
//
// The home's month list request carries the same unsent bills, so when it
// carries any it takes the same turn (takeSendTurn): one request at a time
// carries them, and the next one gathers what is still unsent after the
// previous acknowledgement was stored.
//
// Every request goes out for the user signed in when its turn comes, and an
// answer is stored only while that user is still signed in: after a logout
// or an account deletion nothing of the departed user is written.
class DataSyncer : public QObject {
public:
    // The right to send the unsent bills, from gathering them until the
    // answer is stored; given back when dropped.
    class SendTurn {
    public:
        SendTurn(SendTurn&& other) noexcept;
        SendTurn& operator=(SendTurn&&) = delete;
        SendTurn(const SendTurn&) = delete;
        SendTurn& operator=(const SendTurn&) = delete;
        ~SendTurn();

        // Which unsent bills go out in this turn (for gatherUnSyncData): not
        // the changed bills whose category could not be put on the server
        // this time, which wait for a later turn. Empty when all go.
        std::function<bool(const Bill&)> sends() const;

    private:
        friend class DataSyncer;
        explicit SendTurn(DataSyncer* syncer) : _syncer(syncer) {}
        DataSyncer* _syncer;
        QSet<qint64> _heldBack;
    };

    static DataSyncer& dataSyncer();

    // Waits until no other request carries unsent bills, then makes sure
    // the categories the user's unsent bills file under exist on the server
    // (category_upload), so the bills go out under ids the server knows.
    // None (the turn given back) when the user is no longer signed in by then.
    QCoro::Task<std::optional<SendTurn>> takeSendTurn(QString userId);

    // The bills of the user (and those made while nobody was signed in) that
    // are not synchronised, newest first.
    SyncSet<Bill> loadUnSyncData(const QString& userId) const;

    // How many bills one turn of the event loop gathers: reading and writing
    // them takes a few milliseconds.
    static constexpr int kGatherSlice = 500;
    // What a request carries: loadUnSyncData's bills, gathered a slice per
    // turn of the event loop (a device long offline holds thousands), once
    // the ledger's pages proved intact: sending local changes is a write, and
    // a damaged ledger sends nothing. Their text of megabytes is made beside
    // the UI thread (request_jobs). None when the ledger is unusable (or the
    // application quits). A bill that `keep` refuses stays for a later
    // request.
    static QCoro::Task<std::optional<UnsentBills>> gatherUnSyncData(QString userId,
                                                                    std::function<bool(const Bill&)> keep = {},
                                                                    int slice = kGatherSlice);

    // True when nothing was waiting or the server's acknowledgement was
    // applied (then "bill.on_sync_success" is sent); false when nobody is
    // signed in, the request failed or the answer acknowledged nothing. A
    // bill whose category could not be put on the server waits for a later
    // run without failing this one: it shows as not synchronised, and a
    // refusal was named to the user (category_upload). Started inside a
    // background_requests::Scope (a sync after a local save, which nobody
    // waits for), its request is a background one.
    QCoro::Task<bool> startSync();

    // How many acknowledged bills one turn of the event loop applies. Each
    // part is a transaction of its own, and in a large ledger each bill sits
    // on pages of its own (a deletion also on one of each index) that the
    // commit writes out: a hundred take about 10 ms at a million bills, and
    // the commit that passes the log's checkpoint mark some 30 ms more.
    static constexpr int kAcknowledgeSlice = 100;
    // Applies an acknowledgement of the bills in `sent`, gathered for
    // `userId`: acknowledged bills that are still as they were sent become
    // synchronised, acknowledged deletions are removed. For every road that
    // sends a SyncSet (the month list too). An answer of up to `slice` ids is
    // one transaction; a longer one is applied a part per turn of the event
    // loop, each part in one transaction, in the answer's order. A part
    // stored is whole, and a bill not yet reached keeps its status and goes
    // out again with the next request, so an answer cut short by an exit
    // loses and doubles nothing. A part is stored only while the user is
    // signed in. Hold the send turn until it is done. False when there is no
    // acknowledgement (not one id list), the user left or it could not all
    // be stored.
    static QCoro::Task<bool> applySyncResult(QString userId, SyncSet<Bill> sent, std::optional<SyncDataAll> ack,
                                             int slice = kAcknowledgeSlice);

    // The ids of the bills whose acknowledgement is stored from now on, by
    // any request, for as long as the set is held. A server answer made
    // before such an acknowledgement holds an older copy of those bills (or
    // none): a request that took no send turn keeps them as the ledger has
    // them.
    std::shared_ptr<const QSet<qint64>> watchAcknowledged();

    // Whether a request holds the turn or one is woken to take it: between
    // the end of a turn and the next one's start the event loop turns.
    bool isRunning() const { return _running || _waking > 0; }

private:
    // Suspends its coroutine until the running turn has ended.
    struct RunEnd {
        DataSyncer* syncer;
        bool await_ready() const noexcept { return !syncer->_running; }
        void await_suspend(std::coroutine_handle<> waiter) { syncer->_waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    DataSyncer() = default;
    QCoro::Task<SendTurn> _awaitTurn();
    QCoro::Task<> _placeCategories(SendTurn& turn, QString userId);
    QCoro::Task<bool> _doSync(UnsentBills unsent);
    void _finishRun();
    void _noteAcknowledged(const SyncDataSet& part);

    bool _running = false;
    std::vector<std::coroutine_handle<>> _waiters;
    int _waking = 0;
    std::vector<std::weak_ptr<QSet<qint64>>> _ackWatches;
};
