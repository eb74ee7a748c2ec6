#include "account/AccountManager.h"
#include "core/database/DBProvider.h"
#include "core/sync/month_store.h"
#include "database/BillDao.h"
#include "support/TestSupport.h"

#include <map>

namespace {

constexpr qint64 kBook = 123;
const month_store::Range kRange{QStringLiteral("A"), kBook, 1000, 1999};

Bill billOf(qint64 id, qint64 time, qint64 status, const char* remark, qint64 book = kBook, const char* user = "A") {
    Bill b;
    b.id = id;
    b.userid = QString::fromLatin1(user);
    b.bookId = book;
    b.money = 10;
    b.time = time;
    b.status = status;
    b.remark = QString::fromUtf8(remark);
    return b;
}

// Every stored bill by id: its status, book, time and remark.
std::map<qint64, QString> ledger() {
    std::map<qint64, QString> out;
    for (const Bill& b : BillDao().listAll(std::nullopt, {}).value_or(QList<Bill>()))
        out[b.id] = QStringLiteral("%1 %2 %3 %4").arg(b.status).arg(b.bookId).arg(b.time).arg(b.remark.value_or(""));
    return out;
}

class MonthStoreTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        ASSERT_EQ(runTask(DBProvider::db().pagesIntact()), std::optional<bool>(true));
    }
    void TearDown() override {
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }

    // What the ledger holds before the server's month comes: synchronised
    // bills in and outside the range, another book's, unsent changes, a
    // deletion not yet sent, and a bill the server moved into the range.
    static void seed() {
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        ASSERT_TRUE(BillDao().saveAll({
            billOf(1, 1100, Bill::STATUS_SYNCED, "old copy"),
            billOf(2, 1200, Bill::STATUS_SYNCED, "gone on the server"),
            billOf(3, 1300, Bill::STATUS_CHANGED, "edited here"),
            billOf(4, 1400, Bill::STATUS_DELETED, "deleted here"),
            billOf(5, 2500, Bill::STATUS_SYNCED, "another month"),
            billOf(6, 1500, Bill::STATUS_SYNCED, "another book", 77),
            billOf(7, 900, Bill::STATUS_SYNCED, "moved in"),
        }));
    }
    static QList<Bill> answer() {
        return {billOf(1, 1100, Bill::STATUS_SYNCED, "server copy"), billOf(3, 1300, Bill::STATUS_SYNCED, "stale"),
                billOf(4, 1400, Bill::STATUS_SYNCED, "stale"), billOf(7, 1700, Bill::STATUS_SYNCED, "moved in"),
                billOf(8, 1800, Bill::STATUS_SYNCED, "from another device")};
    }
    static std::optional<bool> store(QList<Bill> bills, int slice, quint64 ticket = month_store::takeTicket(),
                                     std::shared_ptr<const QSet<qint64>> keep = {}) {
        return runTask(month_store::store(kRange, ticket, std::move(bills), std::move(keep), slice));
    }
};

// Stored in parts, the month ends as the replacement in one transaction
// ends, wherever the parts split it.
TEST_F(MonthStoreTest, PartsStoreWhatOneTransactionStores) {
    seed();
    ASSERT_TRUE(BillDao().saveRangeBillList(kRange.userId, kBook, kRange.start, kRange.end, answer()));
    const std::map<qint64, QString> whole = ledger();
    ASSERT_FALSE(whole.count(2));
    for (const int slice : {1, 2, 4, month_store::kSlice}) {
        SCOPED_TRACE(slice);
        seed();
        EXPECT_EQ(store(answer(), slice), std::optional<bool>(true));
        EXPECT_EQ(ledger(), whole);
    }
}

// The bills acknowledged by another request while the answer was under way
// stay as the ledger holds them, even where the answer has an older copy or
// none; a later request's answer stops an earlier one, and an earlier one
// that comes last is not stored over it; a user who left gets nothing.
TEST_F(MonthStoreTest, AStoreKeepsNewerBillsAndStopsForNewerAnswersAndDepartedUsers) {
    seed();
    auto keep = std::make_shared<QSet<qint64>>(QSet<qint64>{1, 2});
    EXPECT_EQ(store(answer(), 2, month_store::takeTicket(), keep), std::optional<bool>(true));
    EXPECT_EQ(ledger()[1], "1 123 1100 old copy");
    EXPECT_EQ(ledger()[2], "1 123 1200 gone on the server");

    seed();
    const quint64 earlier = month_store::takeTicket();
    const quint64 later = month_store::takeTicket();
    auto first = month_store::store(kRange, earlier, answer(), {}, 1);
    EXPECT_EQ(store({billOf(9, 1900, Bill::STATUS_SYNCED, "newer")}, 1, later), std::optional<bool>(true));
    EXPECT_EQ(runTask(std::move(first)), std::optional<bool>(false));
    EXPECT_EQ(store(answer(), 1, earlier), std::optional<bool>(false));
    EXPECT_TRUE(ledger().count(9));
    EXPECT_FALSE(ledger().count(8)) << "the older answer's last bills were not stored";

    seed();
    auto leaving = month_store::store(kRange, month_store::takeTicket(), answer(), {}, 1);
    AccountManager::resetForTests();
    EXPECT_EQ(runTask(std::move(leaving)), std::optional<bool>(false));
    EXPECT_TRUE(ledger().count(2)) << "nothing removed for a user who left";
}

// An answer for some members of a shared book removes only their bills the
// server no longer holds; a newer answer for a range that overlaps this one
// (a month within a year) stops it as one for the same range does.
TEST_F(MonthStoreTest, NarrowedAndOverlappingRangesKeepWhatTheAnswerDoesNotSpeakFor) {
    seed();
    ASSERT_TRUE(BillDao().saveAll({billOf(20, 1250, Bill::STATUS_SYNCED, "B's, not asked for", kBook, "B")}));
    month_store::Range onlyA = kRange;
    onlyA.members = QSet<QString>{QStringLiteral("A")};
    EXPECT_EQ(runTask(month_store::store(onlyA, month_store::takeTicket(), answer(), {}, 2)),
              std::optional<bool>(true));
    EXPECT_FALSE(ledger().count(2)) << "A's bill the server no longer holds stayed";
    EXPECT_TRUE(ledger().count(20)) << "another member's bill was removed";

    seed();
    const month_store::Range year{QStringLiteral("A"), kBook, 0, 9999};
    const quint64 older = month_store::takeTicket();
    auto first = month_store::store(year, older, answer(), {}, 1);
    EXPECT_EQ(store({billOf(9, 1900, Bill::STATUS_SYNCED, "newer")}, 1), std::optional<bool>(true));
    EXPECT_EQ(runTask(std::move(first)), std::optional<bool>(false));
    EXPECT_EQ(runTask(month_store::store(year, older, answer(), {}, 1)), std::optional<bool>(false));
    EXPECT_TRUE(ledger().count(5)) << "the older year answer removed a bill";
}

}  // namespace
