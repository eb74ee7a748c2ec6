#include "DbTestSupport.h"

#include "bean/SyncDataAll.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"
#include "database/BillDao.h"
#include "support/DiskSyncs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QCoroTask>
#include <QSet>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <string>
#include <functional>
#include <future>
#include <optional>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <thread>

namespace {

Bill bill(qint64 id, qint64 status, const char* remark = "") {
    return *Bill::fromJson(Json{{"id", id}, {"userid", "A"}, {"bookid", -1}, {"type", 0}, {"money", 10},
                                {"status", status}, {"time", 1000 + id}, {"remark", remark}, {"cateid", 3}});
}

QList<Bill> bills(qint64 from, qint64 n, qint64 status, const char* remark) {
    QList<Bill> out;
    for (qint64 id = from; id < from + n; ++id) out << bill(id, status, remark);
    return out;
}

SyncDataSet acknowledged(qint64 from, qint64 n) {
    SyncDataSet set;
    set.newIds.emplace();
    for (qint64 id = from; id < from + n; ++id) set.newIds->push_back(id);
    return set;
}

class CommitSyncTest : public DbTest {
protected:
    BillDao dao;
};

// What the server can give again (its copies of bills, its
// acknowledgements) is committed part by part without waiting for the disk:
// a killed program keeps it, and what a power loss takes back the next
// request asks for again. What the user wrote is on the disk when the save
// returns, also right after such a part.
TEST_F(CommitSyncTest, ServerCopiesAndAcknowledgementsGoWithoutADiskSyncTheUsersWritesWithOne) {
    DiskSyncs syncs;
    openDb();
    ASSERT_TRUE(dao.saveAll(bills(1, 400, Bill::STATUS_CHANGED, "recorded here")));
    EXPECT_GE(syncs.take(), 1) << "a bill the user saved is on the disk";

    const struct {
        const char* name;
        std::function<bool()> parts;
    } roads[] = {
        {"the month's server copies, four parts",
         [&] {
             for (qint64 at = 1000; at < 1400; at += 100) {
                 if (!dao.saveServerCopies(bills(at, 100, Bill::STATUS_SYNCED, "server copy"))) return false;
             }
             return true;
         }},
        {"the month's bills the server no longer holds",
         [&] { return dao.removeRangeExcept("A", -1, 2000, 2300, QSet<qint64>{1000, 1001}); }},
        {"the reimbursement tab's first page",
         [&] {
             QList<Bill> page = bills(3000, 20, Bill::STATUS_SYNCED, "reimbursable");
             for (Bill& b : page) b.type = Bill::TYPE_BAOXIAO;
             return dao.refreshBxList("A", -1, page, false);
         }},
        {"the acknowledgement, four parts",
         [&] {
             for (qint64 at = 1; at < 401; at += 100) {
                 const QList<Bill> sent = bills(at, 100, Bill::STATUS_CHANGED, "recorded here");
                 QHash<qint64, Bill> byId;
                 for (const Bill& b : sent) byId.insert(b.id, b);
                 if (!dao.saveSyncResult(acknowledged(at, 100), &byId)) return false;
             }
             return true;
         }},
    };
    qint64 next = 5000;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        syncs.take();
        ASSERT_TRUE(road.parts());
        EXPECT_EQ(syncs.take(), 0);
        // The user's next save waits for the disk again, and with it
        // everything committed before it is on the disk too.
        ASSERT_TRUE(dao.saveAll({bill(next++, Bill::STATUS_CHANGED, "recorded here")}));
        EXPECT_GE(syncs.take(), 1);
    }
    EXPECT_EQ(dao.findById(1)->status, Bill::STATUS_SYNCED);
    EXPECT_EQ(dao.findById(1350)->remark, "server copy");
    EXPECT_FALSE(dao.exist(1002));
    EXPECT_TRUE(dao.exist(1000));
}

// A ledger closed cleanly has no log; whatever first writes after the open
// makes it, and the log's header and folder reach the disk before anything
// goes into it, whatever the sync mode. The UI thread's first store of
// server copies after a start does not wait for that.
TEST_F(CommitSyncTest, TheFirstStoreAfterAnOpenFindsTheLogMadeBesideTheUIThread) {
    DiskSyncs syncs;
    openDb();
    ASSERT_TRUE(dao.saveAll(bills(1, 10, Bill::STATUS_CHANGED, "recorded here")));
    DBProvider::resetForTests();
    ASSERT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-wal"))) << "closed cleanly, the log goes";

    openDb();
    // As a sync does before its request: the pages are checked first, and
    // nothing, the log's first write neither, goes into an unchecked ledger.
    ASSERT_TRUE(QCoro::waitFor(DBProvider::db().pagesIntact()));
    QCoro::waitFor(DBProvider::db().logCopied());
    syncs.take();
    ASSERT_TRUE(dao.saveServerCopies(bills(100, 100, Bill::STATUS_SYNCED, "server copy")));
    EXPECT_EQ(syncs.take(), 0) << "the UI thread waited for the new log's header";
    EXPECT_EQ(dao.findById(150)->remark, "server copy");
    EXPECT_EQ(dao.findById(5)->remark, "recorded here");
}

// A worker's connection writes to the ledger now and then (the log's first
// write after a copy). A save whose transaction read first and writes after
// still saves: it holds the ledger's write lock from its start, so the
// worker's write waits or gives up, and the save never finds its reads
// outdated at its first write, which SQLite would refuse at once.
TEST_F(CommitSyncTest, ASaveThatReadsFirstKeepsTheLedgerToItselfUntilItEnds) {
    QSqlDatabase& db = openDb();
    ASSERT_TRUE(dao.saveAll({bill(1, Bill::STATUS_CHANGED)}));
    SideDb worker(dbPath());
    worker.exec(QStringLiteral("PRAGMA busy_timeout=0"));
    bool workerWrote = false;
    {
        DbTransaction tx(db);
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(dao.exist(1));  // the save reads first
        QSqlQuery write(worker.db());
        workerWrote = write.exec(QStringLiteral("PRAGMA user_version=") + QString::number(worker.userVersion()));
        ASSERT_TRUE(dao.saveAll({bill(2, Bill::STATUS_CHANGED, "saved after the read")}));
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_FALSE(workerWrote) << "the worker wrote inside the save";
    ASSERT_TRUE(dao.exist(2));
    EXPECT_EQ(dao.findById(2)->remark, "saved after the read");
}

// A worker's connection (the page check, the log's copy) allocates all the
// time; put off a processor in the middle of an allocation, it may hold
// SQLite's process-wide allocation lock for milliseconds. The window's
// statements never wait for it: SQLite's allocations are not counted.
TEST_F(CommitSyncTest, AStatementOfTheWindowWaitsForNoWorkersAllocation) {
    openDb();
    ASSERT_TRUE(dao.saveAll(bills(1, 50, Bill::STATUS_CHANGED, "recorded here")));
    sqlite3_mutex* allocations = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_MEM);
    ASSERT_NE(allocations, nullptr);
    std::promise<void> held;
    std::promise<void> release;
    std::thread worker([&, released = release.get_future()] {
        sqlite3_mutex_enter(allocations);
        held.set_value();
        released.wait_for(std::chrono::seconds(10));
        sqlite3_mutex_leave(allocations);
    });
    held.get_future().wait();
    QElapsedTimer took;
    took.start();
    const std::optional<Bill> read = dao.findById(25);
    const bool saved = dao.saveAll({bill(60, Bill::STATUS_CHANGED, "saved meanwhile")});
    const qint64 ms = took.elapsed();
    release.set_value();
    worker.join();
    EXPECT_LT(ms, 5000) << "the window waited for the worker's allocation";
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->remark, "recorded here");
    EXPECT_TRUE(saved);
}

// A statement that changes hundreds of rows keeps the pages it changed in a
// statement journal until it ends. Past a few dozen kilobytes SQLite moved
// that journal into a file of the temporary folder (deleted at once, closed
// at the commit): storing a month's answer, the UI thread waited for the
// disk, first to write those files and then to free their blocks at the
// commit, which on a disk that discards freed blocks took a sixth of a
// second. The window's statements keep their temporary data in memory.
TEST_F(CommitSyncTest, StoringLargeAnswersWritesNoTemporaryFile) {
    QSqlDatabase& db = openDb();
    constexpr qint64 kMany = 3000;
    const char* remark = "recorded here, with a remark long enough to fill a page with few bills";
    const struct {
        const char* name;
        std::function<bool()> store;
    } roads[] = {
        {"the acknowledgement of bills deleted here",
         [&] {
             if (!dao.saveAll(bills(1, kMany, Bill::STATUS_DELETED, remark))) return false;
             SyncDataSet set;
             set.delIds.emplace();
             for (qint64 id = 1; id <= kMany; ++id) set.delIds->push_back(id);
             return dao.saveSyncResult(set, nullptr);
         }},
        {"the server's copies of a month",
         [&] {
             if (!dao.saveServerCopies(bills(10000, kMany, Bill::STATUS_SYNCED, remark))) return false;
             return dao.saveServerCopies(bills(10000, kMany, Bill::STATUS_SYNCED, "the server's word"));
         }},
    };
    const QString folder = dataDir() + QStringLiteral("/sqlite-temp");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Where SQLite makes its temporary files, watched for any file made.
    ASSERT_TRUE(sqlexec::exec(db, QStringLiteral("PRAGMA temp_store_directory='%1'").arg(folder)));
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE), 0);
        const bool stored = road.store();
        char events[4096];
        const ssize_t made = ::read(watch, events, sizeof events);
        ::close(watch);
        EXPECT_TRUE(stored);
        EXPECT_LE(made, 0) << "a temporary file was made";
    }
    sqlexec::exec(db, QStringLiteral("PRAGMA temp_store_directory=''"));
    EXPECT_FALSE(dao.exist(kMany / 2));
    EXPECT_EQ(dao.findById(10000 + kMany / 2)->remark, "the server's word");
}

// The outermost transaction decides how its commit reaches the disk, for
// those nested in it too; however a replayable one ends, committed or
// undone, the connection syncs each commit again afterwards.
TEST_F(CommitSyncTest, TheOutermostTransactionDecidesAndEveryEndSyncsAgain) {
    using Durability = DbTransaction::Durability;
    DiskSyncs syncs;
    QSqlDatabase& db = openDb();
    ASSERT_TRUE(dao.saveAll({bill(1, Bill::STATUS_CHANGED)}));
    const struct {
        const char* name;
        Durability outer;
        bool commit;
        bool synced;
    } cases[] = {
        {"replayable, committed", Durability::Replayable, true, false},
        {"replayable, undone", Durability::Replayable, false, false},
        {"synced, with server copies inside", Durability::Synced, true, true},
    };
    qint64 next = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        syncs.take();
        {
            DbTransaction tx(db, c.outer);
            ASSERT_TRUE(tx.ok());
            // A user's save and server copies inside: the outer one decides.
            ASSERT_TRUE(dao.saveAll({bill(next++, Bill::STATUS_CHANGED)}));
            ASSERT_TRUE(dao.saveServerCopies({bill(next++, Bill::STATUS_SYNCED)}));
            if (c.commit) {
                ASSERT_TRUE(tx.commit());
            }
        }
        EXPECT_EQ(syncs.take() > 0, c.synced);
        ASSERT_TRUE(dao.saveAll({bill(next++, Bill::STATUS_CHANGED)}));
        EXPECT_GE(syncs.take(), 1) << "a user's save after it waits for the disk";
    }
    EXPECT_TRUE(dao.exist(10));
    EXPECT_FALSE(dao.exist(13));
    EXPECT_TRUE(dao.exist(16));
}

// A month of thousands of server copies fills the write-ahead log past its
// mark again and again. Copying the log into the ledger file waits for two
// disk syncs, tens of milliseconds on a busy disk: that happens beside the
// UI thread, which only writes the log.
TEST_F(CommitSyncTest, TheLogIsCopiedIntoTheLedgerBesideTheUIThread) {
    DiskSyncs syncs;
    openDb();
    const int made = syncs.ledgerSyncsHere();  // the new file's schema
    QCoro::waitFor(DBProvider::db().logCopied());  // the open's own first write
    const int before = syncs.syncsElsewhere();
    for (qint64 at = 1; at <= 60000; at += 1000) {
        ASSERT_TRUE(dao.saveServerCopies(bills(at, 1000, Bill::STATUS_SYNCED, "server copy")));
        // The next part comes a turn later.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(syncs.ledgerSyncsHere(), made) << "the UI thread waited for a copy of the log";
    // The copy syncs the log first.
    EXPECT_TRUE(waitUntil([&] { return syncs.syncsElsewhere() > before; })) << "the log was never copied";
    EXPECT_EQ(dao.findById(60000)->remark, "server copy");
}

// A copy that reached the log's end leaves the log's new start (its first
// page and header written and synced) to the worker. A store of the window
// that comes right then, before the worker took the ledger, adds to the log
// as it stands and waits for no disk; the worker starts the log anew after
// it, so the store after that waits for none either.
TEST_F(CommitSyncTest, AStoreRightAfterACopyReachedTheLogsEndLeavesItsNewStartToTheWorker) {
    DiskSyncs syncs;
    openDb();
    QCoro::waitFor(DBProvider::db().logCopied());  // the open's own first write
    std::atomic<int> copyEnds{0};
    std::atomic<bool> stored{false};
    DBProvider::setCopyEndForTests([&] {
        if (copyEnds++ > 0) return;
        for (int waited = 0; !stored && waited < 30000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // Past the log's mark in one part: a copy starts, and stops at its end.
    const std::string long_(4000, 'x');
    ASSERT_TRUE(dao.saveServerCopies(bills(1, 1200, Bill::STATUS_SYNCED, long_.c_str())));
    ASSERT_TRUE(waitUntil([&] { return copyEnds > 0; })) << "the log was never copied to its end";
    syncs.take();
    ASSERT_TRUE(dao.saveServerCopies(bills(5000, 10, Bill::STATUS_SYNCED, "right after the copy")));
    EXPECT_EQ(syncs.take(), 0) << "the window started the log anew";
    stored = true;
    QCoro::waitFor(DBProvider::db().logCopied());
    ASSERT_TRUE(dao.saveServerCopies(bills(6000, 10, Bill::STATUS_SYNCED, "after the new start")));
    EXPECT_EQ(syncs.take(), 0) << "the log was not started anew beside the window";
    DBProvider::setCopyEndForTests({});
    EXPECT_EQ(dao.findById(5005)->remark, "right after the copy");
    EXPECT_EQ(dao.findById(6005)->remark, "after the new start");
}

}  // namespace
