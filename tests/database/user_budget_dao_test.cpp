/*
 * Checks how budgets are stored per period and how bills turn into the used sums and counts of
 * each budget. The small builders make rows for user "A" in the default book (bookId -1). The
 * fixture logs that user in and prepares a filter for March 2024, which the tests pass both when
 * saving and when reading. Tests that need spending call storeLedger first, then save or build
 * budgets and compare the figures with sums worked out by hand from those bills. Stored rows are
 * also read back by plain SQL, so replacement is checked without relying on the DAO's own reading.
 */
#include "DbTestSupport.h"

#include "account/AccountManager.h"
#include "bean/filter/DateFilter.h"
#include "book/BookManager.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "database/UserBudgetDao.h"

#include <QSqlQuery>

namespace {

// Noon keeps the moment well inside the given local day, so a bill cannot slip over a day or month
// boundary.
qint64 local(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::LocalTime).toSecsSinceEpoch(); }

// The level follows from parentId: category(11, 10) gets level 2, while a parentId of 0 or below
// gets level 1.
Category category(qint64 id, qint64 parentId = Category::NON_PARENT_ID) {
    Category c(QStringLiteral("c%1").arg(id), 0);
    c.id = id;
    c.parentid = parentId;
    c.level = parentId > 0 ? 2 : 1;
    c.userid = QStringLiteral("A");
    c.bookId = -1;
    return c;
}

// Flag 1 goes with no category and marks the total budget; flag 2 goes with a category id. The
// default period text "2024,3" has to match the fixture's March filter, or the row falls outside
// what the tests list and replace. The creation times are small made-up numbers, since just their
// order matters.
UserBudget budget(qint64 id, const char* user, qint64 flag, std::optional<qint64> cateId, double money,
                  qint64 created, const char* period = "2024,3", qint64 book = -1) {
    UserBudget b(book, flag, money, 1, QString::fromLatin1(period), QString::fromLatin1(user));
    b.budgetId = id;
    b.cateid = cateId;
    b.createtimeInSec = created;
    return b;
}

Bill bill(qint64 id, qint64 type, double money, std::optional<qint64> cateId, qint64 time = local(2024, 3, 10)) {
    Bill b;
    b.id = id;
    b.userid = QStringLiteral("A");
    b.bookId = -1;
    b.type = type;
    b.money = money;
    b.cateid = cateId;
    b.time = time;
    b.status = Bill::STATUS_SYNCED;
    return b;
}

// The extra must be assigned before its members are written through it. What the budget should see
// as used is money minus paidBack, so 100 with 80 paid back leaves 20.
Bill reimbursed(qint64 id, double money, double paidBack, qint64 cateId) {
    Bill b = bill(id, Bill::TYPE_BAOXIAO, money, cateId);
    b.extra = BillExtra();
    b.extra->baoxiaoed = 1;
    b.extra->baoxiaov = paidBack;
    return b;
}

class UserBudgetDaoTest : public DbTest {
protected:
    // The base class sets up first, then the account state is cleared before "A" logs in, so no
    // login carries over from an earlier test.
    void SetUp() override {
        DbTest::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        User a;
        a.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(a, QStringLiteral("token")));
        march.setMonthFilter(2024, 3, false);
    }
    // Runs in the reverse order of SetUp: the account and book state is dropped before the base
    // class tears down.
    void TearDown() override {
        AccountManager::resetForTests();
        BookManager::resetForTests();
        DbTest::TearDown();
    }

    // A parent category 10 with child 11, another parent 20; bills of March
    // (and one of April) in the default book.
    void storeLedger() {
        ASSERT_TRUE(CategoryDao().saveAll({category(10), category(11, 10), category(20)}));
        Bill notInBudget = bill(3, Bill::TYPE_SPEND, 40, 11);
        notInBudget.setFlag(BillExtra::FLAG_NOT_BUDGET);
        Bill transferFee = bill(4, Bill::TYPE_TRANSFER, 500, std::nullopt);
        transferFee.setFeeOrCoupon(5);
        // A bill counted by mistake shows up in the sums: bill 7 would add 900 to category 10, and
        // bill 8 would add 70.
        ASSERT_TRUE(BillDao().saveAll({bill(1, Bill::TYPE_SPEND, 50, 11), bill(2, Bill::TYPE_SPEND, 30, 10), notInBudget,
                                       transferFee, reimbursed(5, 100, 80, 20), reimbursed(6, 100, 100, 20),
                                       bill(7, Bill::TYPE_INCOME, 900, 10),
                                       bill(8, Bill::TYPE_SPEND, 70, 10, local(2024, 4, 2))}));
    }

    // Returns the user's ids from every book and period, sorted, so a list compared with it also
    // shows which rows outside the replaced period survived.
    QList<qint64> storedIds(const char* user) {
        QList<qint64> ids;
        QSqlQuery q(openDb());
        q.prepare(QStringLiteral("SELECT budgetid FROM user_budget WHERE userid=? ORDER BY budgetid"));
        q.addBindValue(QString::fromLatin1(user));
        q.exec();
        while (q.next()) ids << q.value(0).toLongLong();
        return ids;
    }

    UserBudgetDao dao;
    DateFilter march;
};

}  // namespace

TEST_F(UserBudgetDaoTest, UseOfEachBudgetFollowsTheBillsOfThePeriod) {
    storeLedger();
    // Saved out of order on purpose. Budget 1 has the latest creation time, 9, yet must come first
    // as the total; the others follow by their times 1, 2 and 3.
    ASSERT_TRUE(dao.saveBudgetList(-1, march,
                                   QList<UserBudget>{budget(4, "A", 2, 20, 200, 3), budget(1, "A", 1, std::nullopt, 1000, 9),
                                                     budget(2, "A", 2, 10, 300, 1), budget(3, "A", 2, 11, 100, 2),
                                                     budget(5, "A", 2, 99, 10, 4)}));
    const BudgetStat stat = dao.listByDateFilter(QStringLiteral("A"), BookManager::newDefaultBook("A"), march);
    ASSERT_TRUE(stat.list && stat.bills);
    EXPECT_EQ(stat.bills->size(), 7);  // April's bill is not in the period

    // Total first, then by creation; the budget of a vanished category is left out.
    QList<qint64> order;
    for (const UserBudget& b : *stat.list) order << b.budgetId.value_or(0);
    ASSERT_EQ(order, QList<qint64>({1, 2, 3, 4}));
    const UserBudget& total = (*stat.list)[0];
    const UserBudget& parent = (*stat.list)[1];
    const UserBudget& child = (*stat.list)[2];
    const UserBudget& other = (*stat.list)[3];

    // The child's spending counts in the child and the parent; the bill left
    // out of budgets only in the counts.
    EXPECT_EQ(parent.used, 80);
    // Bills 1, 2 and 3 are counted; the income bill 7 of the same category is not.
    EXPECT_EQ(parent.count, 3);
    EXPECT_EQ(child.used, 50);
    EXPECT_EQ(child.count, 2);
    // The budgets were saved with a category id alone, so the category object must have been
    // attached while listing.
    EXPECT_EQ(child.category->parentid, 10);
    // Reimbursed 80 of 100 uses 20; reimbursed in full uses nothing.
    EXPECT_EQ(other.used, 20);
    EXPECT_EQ(other.count, 2);
    // The transfer's fee only in the total.
    EXPECT_EQ(total.used, 50 + 30 + 5 + 20);
    // Budget 3 is not added, because its category 11 lies under category 10, whose budget already
    // covers it; adding its 100 would count that share twice. Budget 5 is missing too, as category
    // 99 does not exist.
    EXPECT_EQ(total.totalCateLimit, 300 + 200);
    EXPECT_EQ(total.totalCateUsed, 80 + 20);
}

TEST_F(UserBudgetDaoTest, PeriodWithoutBills) {
    ASSERT_TRUE(CategoryDao().saveAll({category(10)}));
    ASSERT_TRUE(dao.saveBudgetList(
        -1, march, QList<UserBudget>{budget(1, "A", 1, std::nullopt, 1000, 1), budget(2, "A", 2, 10, 300, 2)}));
    const BudgetStat stat = dao.listByDateFilter(QStringLiteral("A"), BookManager::newDefaultBook("A"), march);
    ASSERT_EQ(stat.list->size(), 2);
    EXPECT_EQ((*stat.list)[0].used, 0);
    EXPECT_EQ((*stat.list)[1].used, 0);
    EXPECT_EQ((*stat.list)[1].count, 0);
    // The bill list is present but empty, so callers can tell a period without bills from a
    // missing list.
    EXPECT_TRUE(stat.bills->isEmpty());
}

TEST_F(UserBudgetDaoTest, ReplacingTouchesOnlyTheUsersPeriodOfTheBook) {
    // Rows 2, 3 and 4 each differ from row 1 in one respect: the user, the period or the book.
    // Replacing March of book -1 for "A" may remove row 1 alone.
    ASSERT_TRUE(dao.saveAll({budget(1, "A", 1, std::nullopt, 10, 1), budget(2, "B", 1, std::nullopt, 20, 1),
                             budget(3, "A", 1, std::nullopt, 30, 1, "2024,4"),
                             budget(4, "A", 1, std::nullopt, 40, 1, "2024,3", 7)}));
    UserBudget withCategory = budget(5, "A", 2, 10, 50, 2);
    // The test never saves category 10 itself, so finding it afterwards shows that saving a budget
    // also stores the category it carries.
    withCategory.category = category(10);
    ASSERT_TRUE(dao.saveBudgetList(-1, march, QList<UserBudget>{withCategory}));
    EXPECT_EQ(storedIds("A"), QList<qint64>({3, 4, 5}));
    EXPECT_EQ(storedIds("B"), QList<qint64>({2}));
    EXPECT_TRUE(CategoryDao().exist(10));

    // A shared book's period is the book's, whoever stored it.
    ASSERT_TRUE(dao.saveBudgetList(7, march, std::nullopt));
    // Without a list nothing is inserted, so the call amounts to deleting row 4.
    EXPECT_EQ(storedIds("A"), QList<qint64>({3, 5}));

    // A failed save keeps the old budgets and says so.
    QSqlQuery(openDb()).exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON user_budget WHEN NEW.money < 0 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The money of -1 trips the trigger on insert. Row 5 belongs to the period being replaced, so
    // its survival shows that the removal is undone together with the failed insert.
    EXPECT_FALSE(dao.saveBudgetList(-1, march, QList<UserBudget>{budget(6, "A", 1, std::nullopt, -1, 1)}));
    EXPECT_EQ(storedIds("A"), QList<qint64>({3, 5}));
}

TEST_F(UserBudgetDaoTest, OneCategoryBudgetCountsItsChildren) {
    storeLedger();
    UserBudget parent = budget(2, "A", 2, 10, 300, 1);
    // A leftover value that the call must overwrite with 0.
    parent.totalCateUsed = 7;
    dao.loadCateBudgetStat(QStringLiteral("A"), march, parent);
    EXPECT_EQ(parent.used, 80);
    // One more than the count of 3 that listByDateFilter gives for the same budget, because the
    // income bill is counted here; the used sum is 80 either way.
    EXPECT_EQ(parent.count, 4);  // bills 1, 2, 3 and the income bill 7 of the category
    EXPECT_EQ(parent.totalCateUsed, 0);

    UserBudget child = budget(3, "A", 2, 11, 100, 2);
    dao.loadCateBudgetStat(QStringLiteral("A"), march, child);
    EXPECT_EQ(child.used, 50);
    EXPECT_EQ(child.count, 2);
}
