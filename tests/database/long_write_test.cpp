// Long work on the ledger (leaving or clearing a large book, erasing a
// user's data) beside the window: one transaction on a connection of its
// own, which the window's thread neither waits for nor sees half done; a
// kill leaves the ledger as it was, a run to its end as the rules say.
#include "DbTestSupport.h"

#include "account/UserDataEraser.h"
#include "bean/UserLog.h"
#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "core/database/SqlExec.h"
#include "database/BillDao.h"
#include "database/BookDao.h"
#include "database/KVDao.h"
#include "support/LargeLedger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// Lets a held long work go on, at the latest when the test ends.
struct Release {
    std::atomic<bool> go{false};
    ~Release() { go = true; }
};

// A work that deletes bill 1, then waits until released.
DBProvider::LongWork heldDeletion(std::atomic<bool>* working, Release* release, bool answer = true) {
    return [working, release, answer](QSqlDatabase& db) {
        const bool deleted = sqlexec::exec(db, QStringLiteral("DELETE FROM user_bill WHERE id=1")).has_value();
        *working = true;
        while (!release->go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return deleted && answer;
    };
}

Bill aBill(qint64 id) {
    return *Bill::fromJson(Json{{"id", id}, {"userid", "A"}, {"bookid", -1}, {"type", 0}, {"money", 10},
                                {"status", 1}, {"time", 1700000000}});
}

class LongWriteTest : public DbTest {};

// While a long write runs, the window's thread reads the ledger as it was
// before it, and a write of its own fails at once (through the data-access
// classes and past them) rather than wait up to five seconds for the
// worker's lock; once the work is committed, writes go through again.
TEST_F(LongWriteTest, TheWindowsWritesFailAtOnceAndItsReadsSeeTheLedgerAsItWasMeanwhile) {
    QSqlDatabase& db = openDb();
    ASSERT_TRUE(BillDao().saveAll({aBill(1), aBill(2)}));
    std::atomic<bool> working{false};
    Release release;
    auto task = DBProvider::db().writeBeside(heldDeletion(&working, &release));
    ASSERT_TRUE(waitUntil([&] { return working.load(); })) << "the work never ran";
    EXPECT_TRUE(DBProvider::db().longWriteUnderWay());
    EXPECT_TRUE(BillDao().exist(1)) << "the window read the worker's deletion before its commit";

    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(BillDao().saveAll({aBill(3)}));
    EXPECT_FALSE(UserLogDao().insert(UserLog::newLog(QStringLiteral("x"))));
    EXPECT_FALSE(sqlexec::exec(db, QStringLiteral("INSERT INTO user_log (logid, userid, time, message) "
                                                  "VALUES (7, 'A', 1, 'past the checks')")));
    EXPECT_LT(took.elapsed(), 1000) << "a write of the window waited for the worker's lock";

    release.go = true;
    EXPECT_EQ(runTask(std::move(task)), true);
    EXPECT_FALSE(DBProvider::db().longWriteUnderWay());
    EXPECT_FALSE(BillDao().exist(1));
    EXPECT_TRUE(BillDao().exist(2));
    EXPECT_TRUE(BillDao().saveAll({aBill(3)})) << "writes stayed refused";
    EXPECT_TRUE(BillDao().exist(3));
}

// A work that fails is undone whole; a newer build's ledger gets no work
// at all. Either way the caller hears false and the ledger stays as it was.
TEST_F(LongWriteTest, AFailedWorkAndANewerBuildsLedgerLeaveTheLedgerAsItWas) {
    openDb();
    ASSERT_TRUE(BillDao().saveAll({aBill(1), aBill(2)}));
    std::atomic<bool> working{false};
    Release release;
    release.go = true;
    EXPECT_EQ(runTask(DBProvider::db().writeBeside(heldDeletion(&working, &release, false))), false);
    EXPECT_TRUE(working.load());
    EXPECT_TRUE(BillDao().exist(1)) << "a failed work was committed";
    EXPECT_TRUE(BillDao().saveAll({aBill(3)})) << "writes stayed refused after a failed work";

    DBProvider::resetForTests();
    {
        SideDb side(dbPath());
        side.exec(QStringLiteral("PRAGMA user_version=100000"));
    }
    ASSERT_NE(DBProvider::db().database(), nullptr);
    ASSERT_GT(DBProvider::db().newerVersion(), 0);
    working = false;
    EXPECT_EQ(runTask(DBProvider::db().writeBeside(heldDeletion(&working, &release))), false);
    EXPECT_FALSE(working.load()) << "a newer build's ledger was worked on";
    EXPECT_TRUE(BillDao().exist(1));
}

// ---- Killed ----------------------------------------------------------------

enum class Work { LeaveWhole, LeaveHeld, Clear, Erase };

const char* const kRootVar = "VELMORA_KILLED_LEDGER";
const char* const kWorkVar = "VELMORA_KILLED_WORK";
const char* const kKilledMark = "killed before the commit";
constexpr int kEach = 15000;
constexpr qint64 kClearStart = 1700000000;
constexpr qint64 kClearEnd = kClearStart + 24 * 3600;
constexpr int kClearedBills = 24 * 60 + 1;

// B, another user of this device, holds the shared book when the settings
// store keeps keys for B.
void prepare(Work work) {
    if (work == Work::LeaveHeld)
        KV::saveSysString(QStringLiteral("B_book_refresh_0"), QStringLiteral("1"));
    else
        KV::removeUserData(QStringLiteral("B"));
}

QCoro::Task<bool> run(Work work) {
    bool done = false;
    switch (work) {
    case Work::LeaveWhole:
    case Work::LeaveHeld: {
        auto leaving = BookDao::leaveBookBeside(6, QStringLiteral("A"));
        done = co_await std::move(leaving);
        break;
    }
    case Work::Clear: {
        UserLog log = UserLog::newLog(QStringLiteral("CLEAR-BOOK"));
        log.userid = QStringLiteral("A");
        auto clearing = BillDao::clearBookBeside(QStringLiteral("A"), 4, kClearStart, kClearEnd, log);
        done = co_await std::move(clearing);
        break;
    }
    case Work::Erase: {
        auto erasing = user_data::eraseUserBeside(QStringLiteral("A"));
        done = co_await std::move(erasing);
        break;
    }
    }
    co_return done;
}

// Book 6 shared by its owner B and the member A (with members, categories
// and budgets), A's book 4 and A's default book, A's and B's bills in each.
void seed() {
    QSqlDatabase* db = DBProvider::db().database();
    ASSERT_NE(db, nullptr);
    const auto run = [db](const char* sql) { ASSERT_TRUE(sqlexec::exec(*db, QString::fromUtf8(sql))) << sql; };
    run("INSERT INTO user_book2 (bookid, userid, memberid, name) VALUES (6, 'B', 'A', 'shared')");
    run("INSERT INTO user_book2 (bookid, userid, name) VALUES (4, 'A', 'travel')");
    run("INSERT INTO book_member (pkey, id, name, bookid) VALUES ('6A', 'A', 'a', 6), ('6B', 'B', 'b', 6)");
    run("INSERT INTO category (id, name, userid, bookid) VALUES (61, 'c', 'B', 6), (41, 'c', 'A', 4)");
    run("INSERT INTO user_budget (budgetid, userid, bookid, type, typeinfo, flag, money) "
        "VALUES (62, 'A', 6, 0, '2026', 0, 100)");
    run("INSERT INTO user_log (logid, userid, time, message) VALUES (1, 'A', 1, 'earlier')");
    ASSERT_TRUE(large_ledger::addBills(1, kEach, QStringLiteral("A"), 6));
    ASSERT_TRUE(large_ledger::addBills(100001, kEach, QStringLiteral("B"), 6));
    // One a minute from the cleared day's start: its 1,441 minutes go.
    ASSERT_TRUE(large_ledger::addBills(200001, kEach, QStringLiteral("A"), 4, kClearStart));
    ASSERT_TRUE(large_ledger::addBills(300001, 100, QStringLiteral("B"), 4, kClearStart));
    ASSERT_TRUE(large_ledger::addBills(400001, kEach, QStringLiteral("A"), -1));
    ASSERT_TRUE(large_ledger::addBills(500001, 100, QStringLiteral("B"), -1));
}

// The rows of every table the works touch, by table and owner.
QStringList ledgerState() {
    QStringList lines;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return {QStringLiteral("no ledger")};
    const char* const queries[] = {
        "SELECT 'bills', userid, bookid, count(*) FROM user_bill GROUP BY userid, bookid",
        "SELECT 'books', bookid, userid, COALESCE(memberid, '-') FROM user_book2",
        "SELECT 'members', bookid, id, 1 FROM book_member",
        "SELECT 'categories', bookid, userid, count(*) FROM category GROUP BY bookid, userid",
        "SELECT 'budgets', bookid, userid, count(*) FROM user_budget GROUP BY bookid, userid",
        "SELECT 'log', userid, message, count(*) FROM user_log GROUP BY userid, message",
    };
    for (const char* sql : queries) {
        for (const Json& row : sqlexec::select(*db, QString::fromUtf8(sql)).value_or(std::vector<Json>())) {
            QStringList cells;
            for (const auto& [key, value] : row.items()) cells << QString::fromStdString(value.dump());
            lines << cells.join(QLatin1Char('|'));
        }
    }
    lines.sort();
    return lines;
}

qint64 bills(const char* user, qint64 book) {
    return large_ledger::count(QStringLiteral("SELECT count(*) FROM user_bill WHERE userid=? AND bookid=?"),
                               {QString::fromLatin1(user), book});
}

class LongWriteKillTest : public DbTest {
protected:
    // Makes the ledger of the case in its own folder and closes it.
    void ledgerIn(const QString& root) {
        QDir().mkpath(root);
        Platform::registerPaths(std::make_shared<FakePaths>(root));
        DBProvider::resetForTests();
        seed();
        DBProvider::resetForTests();
    }
};

// Each work killed right before its commit, by a run of this program of its
// own (the kill comes from outside, like the user's): the ledger opens
// whole, exactly as it was. Then the same work run to its end here leaves
// what the rules say: the leaver's bills and membership go (with the whole
// book when nobody else here holds it), the cleared day's bills go with the
// log entry telling of it, the erased user's rows go; B's stay.
TEST_F(LongWriteKillTest, AKillLeavesTheLedgerWholeAndARunToItsEndAsTheRulesSay) {
    const struct {
        const char* name;
        Work work;
    } cases[] = {{"leaving a book nobody else here holds", Work::LeaveWhole},
                 {"leaving a book B holds too", Work::LeaveHeld},
                 {"clearing a day of a book", Work::Clear},
                 {"erasing a user's data", Work::Erase}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = dataDir() + QStringLiteral("/case%1").arg(++n);
        ledgerIn(root);
        const QStringList before = ledgerState();
        ASSERT_GT(before.size(), 10);
        DBProvider::resetForTests();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRootVar), root);
        env.insert(QString::fromLatin1(kWorkVar), QString::number(int(c.work)));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=LongWriteKilledChild.*")});
        ASSERT_TRUE(child.waitForFinished(120000)) << "the killed run did not end";
        const QByteArray said = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << said.toStdString();
        EXPECT_TRUE(said.contains(kKilledMark)) << "not killed at its commit:\n" << said.toStdString();

        // Opened afresh, as the next start does.
        DBProvider::resetForTests();
        ASSERT_TRUE(DBProvider::db().verifyIntegrity()) << "the ledger's pages are damaged";
        EXPECT_EQ(ledgerState(), before) << "the kill left the ledger half done";

        prepare(c.work);
        ASSERT_EQ(runTask(run(c.work), 60000), true);
        DBProvider::resetForTests();
        EXPECT_EQ(bills("B", 6), c.work == Work::LeaveWhole ? 0 : kEach);
        EXPECT_EQ(bills("B", 4), 100);
        EXPECT_EQ(bills("B", -1), 100);
        EXPECT_EQ(bills("A", 6), c.work == Work::LeaveWhole || c.work == Work::LeaveHeld || c.work == Work::Erase ? 0 : kEach);
        EXPECT_EQ(bills("A", 4), c.work == Work::Clear ? kEach - kClearedBills : c.work == Work::Erase ? 0 : kEach);
        EXPECT_EQ(bills("A", -1), c.work == Work::Erase ? 0 : kEach);
        const QString members = large_ledger::count(QStringLiteral("SELECT count(*) FROM book_member WHERE bookid=6")) ==
                                        0
                                    ? QString()
                                    : sqlexec::scalar(*DBProvider::db().database(),
                                                      QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM "
                                                                     "book_member WHERE bookid=6 ORDER BY id)"))
                                          ->toString();
        const bool leaves = c.work == Work::LeaveWhole || c.work == Work::LeaveHeld;
        EXPECT_EQ(members, c.work == Work::LeaveWhole ? QString() : leaves || c.work == Work::Erase ? "B" : "A,B");
        EXPECT_EQ(large_ledger::count(QStringLiteral("SELECT count(*) FROM user_book2 WHERE bookid=6")),
                  c.work == Work::LeaveWhole ? 0 : 1);
        EXPECT_EQ(large_ledger::count(QStringLiteral("SELECT count(*) FROM user_log WHERE message='CLEAR-BOOK'")),
                  c.work == Work::Clear ? 1 : 0);
    }
}

// The killed run: started by the test above with its ledger's folder, it
// runs the work until the kill. Skipped otherwise.
class LongWriteKilledChild : public DbTest {};

TEST_F(LongWriteKilledChild, RunsTheWorkUntilTheKill) {
    const QString root = qEnvironmentVariable(kRootVar);
    if (root.isEmpty()) GTEST_SKIP() << "run by LongWriteKillTest only";
    Platform::registerPaths(std::make_shared<FakePaths>(root));
    DBProvider::resetForTests();
    const auto work = Work(qEnvironmentVariableIntValue(kWorkVar));
    prepare(work);
    DBProvider::setLongWriteEndForTests([] {
        std::printf("%s\n", kKilledMark);
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    runTask(run(work), 60000);
    DBProvider::setLongWriteEndForTests({});
    ADD_FAILURE() << "the work ended without the kill";
}

}  // namespace
