#pragma once

#include "bean/Bill.h"
#include "bean/SyncDataAll.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <coroutine>
#include <functional>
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

// Unsent bills gathered for one request: the set, and its change list
// already written as the JSON text the request carries
// (BillAPI::billsToJsonText of set.changeList; empty when nothing changed).
struct UnsentBills {
    SyncSet<Bill> set;
    QString changeListJson;
};

// Uploads the bills changed or deleted on this device and applies the
// server's acknowledgement. Runs one at a time: a caller that starts a sync
// while one is running waits for it to end and then runs its own, so a bill
// never goes out twice at once and a bill saved meanwhile is not missed.
class DataSyncer : public QObject {
public:
    static DataSyncer& dataSyncer();

    // The bills of the user (and those made while nobody was signed in) that
    // are not synchronised, newest first.
    SyncSet<Bill> loadUnSyncData(const QString& userId) const;

    // How many bills one turn of the event loop gathers: reading and writing
    // them takes a few milliseconds.
    static constexpr int kGatherSlice = 500;
    // What a request carries: loadUnSyncData's bills, gathered a slice per
    // turn of the event loop (a device long offline holds thousands), once
    // the ledger's pages proved intact: sending local changes is a write, and
    // a damaged ledger sends nothing. None when the ledger is unusable. A
    // bill that `keep` refuses stays for a later request.
    static QCoro::Task<std::optional<UnsentBills>> gatherUnSyncData(QString userId,
                                                                    std::function<bool(const Bill&)> keep = {},
                                                                    int slice = kGatherSlice);

    // True when nothing was waiting or the server's acknowledgement was
    // applied (then "bill.on_sync_success" is sent); false when nobody is
    // signed in, the request failed or the answer acknowledged nothing.
    QCoro::Task<bool> startSync();

    // Applies an acknowledgement of the bills in `sent`: acknowledged bills
    // that are still as they were sent become synchronised, acknowledged
    // deletions are removed. For every road that sends a SyncSet (the month
    // list too). False when there is no acknowledgement (not one id list)
    // or it could not be stored.
    static bool applySyncResult(const SyncSet<Bill>& sent, const std::optional<SyncDataAll>& ack);

    bool isRunning() const { return _running; }

private:
    // Suspends its coroutine until the running synchronisation has ended.
    struct RunEnd {
        DataSyncer* syncer;
        bool await_ready() const noexcept { return !syncer->_running; }
        void await_suspend(std::coroutine_handle<> waiter) { syncer->_waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    DataSyncer() = default;
    QCoro::Task<bool> _doSync(UnsentBills unsent);
    void _finishRun();

    bool _running = false;
    std::vector<std::coroutine_handle<>> _waiters;
};
