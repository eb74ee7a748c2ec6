#include "DbTestSupport.h"

#include "account/AccountManager.h"
#include "core/KV.h"
#include "database/BillDao.h"
#include "database/BookDao.h"
#include "database/CategoryDao.h"
#include "database/UserBudgetDao.h"
#include "support/SignIn.h"

#include <algorithm>

namespace {

Book book(qint64 id, const char* owner, std::optional<QString> member = std::nullopt, qint64 visible = 1) {
    Book b(id, owner);
    b.name = QStringLiteral("book %1").arg(id);
    b.memberId = member;
    b.visible = visible;
    return b;
}

class BookDaoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Settings kept per user, as the program keeps them.
        AccountManager::resetForTests();
        AccountManager::init();
    }
    void TearDown() override {
        AccountManager::resetForTests();
        DbTest::TearDown();
    }

    // Book 6 of B, shared with A and C, as A's book list stores it, and B's
    // own book 7; bills 1 and 2 (unsent) are A's in book 6, 3 B's and 4 C's
    // (of the given status); 5 is B's in book 7, 6 and 7 are B's and A's in
    // the default book. Each book has a category and a budget.
    static void storeSharedBooks(qint64 statusOfCsBill) {
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        ASSERT_TRUE(BookDao().deleteAll().has_value());
        ASSERT_TRUE(BookMemberDao().deleteAll().has_value());
        ASSERT_TRUE(CategoryDao().deleteAll().has_value());
        ASSERT_TRUE(UserBudgetDao().deleteAll().has_value());
        ASSERT_TRUE(BookDao().saveAll({book(6, "B", QStringLiteral("A")), book(7, "B")}));
        ASSERT_TRUE(BookMemberDao().saveAll(
            {BookMember("A", 6), BookMember("B", 6), BookMember("C", 6), BookMember("B", 7)}, std::nullopt));
        const auto bill = [](qint64 id, const char* user, qint64 bookId, qint64 status) {
            return *Bill::fromJson(Json{{"id", id}, {"userid", user}, {"bookid", bookId}, {"type", 0}, {"money", 10},
                                        {"status", status}, {"time", 1000 + id}, {"cateid", 60}});
        };
        ASSERT_TRUE(BillDao().saveAll({bill(1, "A", 6, Bill::STATUS_SYNCED), bill(2, "A", 6, Bill::STATUS_CHANGED),
                                       bill(3, "B", 6, Bill::STATUS_SYNCED), bill(4, "C", 6, statusOfCsBill),
                                       bill(5, "B", 7, Bill::STATUS_SYNCED), bill(6, "B", -1, Bill::STATUS_SYNCED),
                                       bill(7, "A", -1, Bill::STATUS_SYNCED)}));
        for (const qint64 bookId : {6, 7}) {
            ASSERT_TRUE(CategoryDao().insertRow(
                Json{{"id", bookId * 10}, {"name", "food"}, {"userid", "B"}, {"bookid", bookId}}));
            ASSERT_TRUE(UserBudgetDao().insertRow(Json{{"budgetid", bookId * 100}, {"userid", "B"}, {"bookid", bookId},
                                                       {"type", 1}, {"typeinfo", "2026,3"}, {"flag", 1}, {"money", 500}}));
        }
    }
    static QList<qint64> billIds() { return rowIds(BillDao(), "id"); }
    static QList<qint64> rowIds(const RowDao& dao, const char* key) {
        QList<qint64> ids;
        for (const Json& row : dao.listRows(std::nullopt, {}).value_or(std::vector<Json>()))
            ids << row.value(key, qint64(0));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static QStringList memberIds(qint64 bookId) {
        QStringList ids;
        for (const BookMember& m : BookMemberDao().listByBook(bookId)) ids << m.id;
        ids.sort();
        return ids;
    }
};

TEST_F(BookDaoTest, BooksOfAUserAsOwnerOrMember) {
    BookDao dao;
    ASSERT_TRUE(dao.saveAll({book(1, "A"), book(2, "B", "A"), book(3, "B"), book(4, "A", std::nullopt, 0)}));
    EXPECT_EQ(dao.findByUserAndId(1, "A")->name, "book 1");
    EXPECT_EQ(dao.findByUserAndId(2, "A")->bookId, 2);
    EXPECT_FALSE(dao.findByUserAndId(3, "A").has_value());
    EXPECT_FALSE(dao.findByUserAndId(Json(), "A").has_value());
    EXPECT_EQ(dao.totalCount("A", -1), 3);
    EXPECT_EQ(dao.totalCount("A", 1), 2);
}

TEST_F(BookDaoTest, MembersAreReplacedPerBook) {
    BookMemberDao dao;
    ASSERT_TRUE(dao.saveAll({BookMember("u1", 7), BookMember("u2", 7), BookMember("u1", 8)}, std::nullopt));
    ASSERT_TRUE(dao.saveAll({BookMember("u3", 7, QString("new"))}, 7));
    const auto seven = dao.listByBook(7);
    ASSERT_EQ(seven.size(), 1);
    EXPECT_EQ(seven[0].id, "u3");
    EXPECT_EQ(seven[0].primaryKey, "7u3");
    EXPECT_EQ(dao.listByBook(8).size(), 1);
}


// Leaving book 6, which B owns and C shares, as A. Each user of this device
// (one who signed in here and out again) is named by the case; a bill of C
// that waits to be sent shows C recorded here too. While another user of
// this device holds the book, only A's bills and membership go and the row
// loses A's name; otherwise the whole book goes: its row, members,
// categories, budgets and every member's bills. Other books and the
// default book (-1) keep everything.
TEST_F(BookDaoTest, LeavingABookTakesWhatNoOtherUserOfThisDeviceHolds) {
    const struct {
        const char* what;
        QStringList deviceUsers;
        qint64 statusOfCsBill;
        bool othersHoldIt;
    } cases[] = {
        {"no other user of this device", {}, Bill::STATUS_SYNCED, false},
        {"a user of this device outside the book", {"D"}, Bill::STATUS_SYNCED, false},
        {"the owner uses this device", {"B"}, Bill::STATUS_SYNCED, true},
        {"another member uses this device", {"C"}, Bill::STATUS_SYNCED, true},
        {"another member's bill waits to be sent", {}, Bill::STATUS_CHANGED, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* uid : {"A", "B", "C", "D"}) ASSERT_TRUE(KV::removeUserData(QString::fromLatin1(uid)));
        for (const QString& uid : c.deviceUsers) {
            signInAs(uid);
            AccountManager::onLogout();
        }
        signInAs(QStringLiteral("A"));
        storeSharedBooks(c.statusOfCsBill);

        ASSERT_TRUE(BookDao().leaveBook(6, QStringLiteral("A")));

        const auto row = BookDao().findItemById(Json(6));
        if (c.othersHoldIt) {
            EXPECT_EQ(billIds(), (QList<qint64>{3, 4, 5, 6, 7}));
            ASSERT_TRUE(row.has_value());
            EXPECT_TRUE(row->value("memberid", Json()).is_null()) << "the row still names the leaver";
            EXPECT_EQ(memberIds(6), (QStringList{"B", "C"}));
            EXPECT_EQ(rowIds(CategoryDao(), "id"), (QList<qint64>{60, 70}));
            EXPECT_EQ(rowIds(UserBudgetDao(), "budgetid"), (QList<qint64>{600, 700}));
        } else {
            EXPECT_EQ(billIds(), (QList<qint64>{5, 6, 7}));
            EXPECT_FALSE(row.has_value());
            EXPECT_EQ(memberIds(6), QStringList());
            EXPECT_EQ(rowIds(CategoryDao(), "id"), QList<qint64>{70});
            EXPECT_EQ(rowIds(UserBudgetDao(), "budgetid"), QList<qint64>{700});
        }
        EXPECT_TRUE(BookDao().findItemById(Json(7)).has_value());
        EXPECT_EQ(memberIds(7), QStringList{"B"});
    }
}

// The default book is every user's own and never left: asked to, the
// ledger keeps its bills and answers false.
TEST_F(BookDaoTest, TheDefaultBookIsNeverLeft) {
    signInAs(QStringLiteral("A"));
    storeSharedBooks(Bill::STATUS_SYNCED);
    EXPECT_FALSE(BookDao().leaveBook(-1, QStringLiteral("A")));
    EXPECT_EQ(billIds(), (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
