/*
 * Exercises how a set of budgets is arranged, how its limits are corrected, and how single budgets
 * are built and read. Small helpers make budgets for user u, book -1 and period "2024,3", and
 * refresh turns an unordered list of them into the stored order: total, parents followed by their
 * children, then orphans. The same step raises limits that are too low and marks parents and last
 * children, which orderOf condenses into strings. addCategory and addFull change one limit and
 * arrange the set again, so later checks in a test depend on the calls before them.
 */
#include "account/AccountManager.h"
#include "bean/BudgetSetV2.h"
#include "bean/filter/DateFilter.h"
#include "bean_test_util.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The level follows from the parent id: category(11, 10) gets level 2, while category(10) keeps
// NON_PARENT_ID and gets level 1.
Category category(qint64 id, qint64 parentId = Category::NON_PARENT_ID) {
    Category c(QStringLiteral("c%1").arg(id), 0);
    c.id = id;
    c.parentid = parentId;
    c.level = parentId > 0 ? 2 : 1;
    return c;
}

// Type 1 with "2024,3" is the same period that a month filter for March 2024 yields, so these
// budgets match the filter used further down.
UserBudget total(double money, double used = 0) {
    UserBudget b(-1, UserBudget::FLAG_TOTAL, money, 1, QStringLiteral("2024,3"), QStringLiteral("u"));
    b.used = used;
    return b;
}

// The limit passes through newCategoryBudget, which replaces a negative one: -5 comes out as 100.
// Pass zero or more to get the limit asked for.
UserBudget cateBudget(qint64 cateId, qint64 parentId, double money, double used = 0) {
    return UserBudget::newCategoryBudget(QStringLiteral("u"), -1, 1, QStringLiteral("2024,3"), money,
                                         category(cateId, parentId), used, 0);
}

// The arrangement as "T", "10", "11" ... with "^" on a budget with children
// and "." on the last child of a group.
QStringList orderOf(const BudgetSetV2& set) {
    QStringList out;
    for (const UserBudget& b : set.budgets) {
        // A category budget without an id shows as -1, so a lost id fails the comparison instead
        // of throwing here.
        QString s = b.isTotal() ? QStringLiteral("T") : QString::number(b.cateid.value_or(-1));
        if (b.hasChildren) s += QLatin1Char('^');
        if (b.lastChild) s += QLatin1Char('.');
        out << s;
    }
    return out;
}

class BudgetSetTest : public AppTestBase {};

}  // namespace

TEST_F(BudgetSetTest, ArrangesTotalParentsChildrenThenOrphans) {
    // A = 10 with children 11 (A1) and 12 (A2), B = 20 with 21 (B1), C1 = 31
    // whose parent 30 has no budget.
    BudgetSetV2 set;
    // The input is shuffled on purpose, with child 12 ahead of its parent 10. Within a group the
    // input order survives: 20 stays before 10, and 12 before 11.
    set.refresh(QList<UserBudget>{cateBudget(12, 10, 50), total(2000), cateBudget(20, -1, 300), cateBudget(10, -1, 100),
                                  cateBudget(21, 20, 40), cateBudget(31, 30, 70), cateBudget(11, 10, 60)},
                nullptr);
    EXPECT_EQ(orderOf(set), QStringList({"T", "20^", "21.", "10^", "12", "11.", "31"}));
    EXPECT_EQ(set.parentCateIds, QSet<qint64>({10, 20}));
    EXPECT_EQ(set.orphanCateIds, QSet<qint64>({31}));
    // Parent A is raised to its children's 110; the orphan counts in the sums.
    EXPECT_EQ(set.budgets[3].money, 110);
    // Parents and orphans are summed, 300 + 110 + 70 = 480. The children's 40, 50 and 60 are not
    // added again, since their parents' limits cover them.
    EXPECT_EQ(set.getTotalCateLimit(), 300 + 110 + 70);

    // Removing B's only child clears its mark at the next arrangement.
    UserBudget b1 = cateBudget(21, 20, 0);
    // A limit of 0 asks for removal. The budget passed in names the category, here 21, and the
    // call returns true.
    EXPECT_TRUE(set.addCategory(b1, 0, nullptr));
    EXPECT_EQ(orderOf(set), QStringList({"T", "20", "10^", "12", "11.", "31"}));
    // Removing parent A turns its children into orphans.
    UserBudget a = cateBudget(10, -1, 0);
    EXPECT_TRUE(set.addCategory(a, 0, nullptr));
    // 12 and 11 lose their group marks and stand before 31, although 31 came before 11 in the
    // first input. Arranging again starts from the current order, not from the list given to
    // refresh.
    EXPECT_EQ(orderOf(set), QStringList({"T", "20", "12", "11", "31"}));
    EXPECT_EQ(set.orphanCateIds, QSet<qint64>({12, 31, 11}));
}

TEST_F(BudgetSetTest, LimitsAreRaisedNeverLowered) {
    // Children asking for 300 + 400 raise a parent of 500 to 700, while 100 + 200 leaves it at
    // 500. The last row needs a rounded sum, because 0.1 + 0.2 in plain doubles is slightly more
    // than 0.3 and the check below is exact.
    const struct {
        double parent, child1, child2, expectedParent;
    } parents[] = {{500, 300, 400, 700}, {500, 100, 200, 500}, {0.1, 0.1, 0.2, 0.3}};
    for (const auto& c : parents) {
        BudgetSetV2 set;
        set.refresh(QList<UserBudget>{cateBudget(10, -1, c.parent), cateBudget(11, 10, c.child1),
                                      cateBudget(12, 10, c.child2)},
                    nullptr);
        ASSERT_EQ(orderOf(set), QStringList({"10^", "11", "12."}));
        EXPECT_EQ(set.budgets[0].money, c.expectedParent) << c.parent;
    }

    // The categories add up to 700 + 500 = 1200 in limits and 50 + 40 = 90 in use, and the total's
    // own use is 400. At 1500 the total exceeds the category limits and shows its own 400. At
    // 1200, given or raised from 1000, it shows the categories' 90.
    const struct {
        double total;
        double expectedLimit;
        double shownUse;
    } totals[] = {{1000, 1200, 90}, {1500, 1500, 400}, {1200, 1200, 90}};
    for (const auto& c : totals) {
        BudgetSetV2 set;
        set.refresh(QList<UserBudget>{total(c.total, 400), cateBudget(10, -1, 700, 50), cateBudget(20, -1, 500, 40)},
                    nullptr);
        const UserBudget* t = set.getFullBudget();
        // Stops the test when there is no total, since the lines below dereference the pointer.
        ASSERT_TRUE(t);
        EXPECT_EQ(t->money, c.expectedLimit) << c.total;
        EXPECT_EQ(t->totalCateLimit, 1200);
        EXPECT_EQ(t->totalCateUsed, 90);
        EXPECT_EQ(t->getTotalUsed(), c.shownUse) << c.total;
    }
}

TEST_F(BudgetSetTest, TotalMadeForCategoryBudgetsOnlyWithAPeriod) {
    DateFilter march;
    march.setMonthFilter(2024, 3, false);
    BudgetSetV2 set;
    // The made total takes its limit from the categories, 300 + 70 = 370, orphan included, and its
    // type and typeinfo from the filter. Its use starts at 0 and it has no budgetId.
    set.refresh(QList<UserBudget>{cateBudget(10, -1, 300), cateBudget(31, 30, 70)}, &march);
    ASSERT_EQ(orderOf(set), QStringList({"T", "10", "31"}));
    const UserBudget& t = set.budgets.first();
    EXPECT_EQ(t.money, 370);
    EXPECT_EQ(t.used, 0);
    EXPECT_EQ(t.type, 1);
    EXPECT_EQ(t.typeinfo, "2024,3");
    EXPECT_EQ(t.bookId, -1);
    EXPECT_FALSE(t.budgetId);

    // Without a filter there is no period to give a total, so the category budget stands alone.
    set.refresh(QList<UserBudget>{cateBudget(10, -1, 300)}, nullptr);
    EXPECT_EQ(orderOf(set), QStringList({"10"}));
    // A missing list empties the set even when a period is given: no total is made without
    // category budgets.
    set.refresh(std::nullopt, &march);
    EXPECT_TRUE(set.budgets.isEmpty());
    EXPECT_TRUE(set.parentCateIds.isEmpty());
}

TEST_F(BudgetSetTest, BudgetsOfNoKindAndSecondTotalsAreDropped) {
    // Carries a category id but no category object, which is not enough to place it among parents
    // or children.
    UserBudget noCategory(-1, UserBudget::FLAG_CATEGORY, 10, 1, QStringLiteral("2024,3"), QStringLiteral("u"));
    noCategory.cateid = 40;
    UserBudget badChild = cateBudget(41, 10, 10);
    // A parent id of 0 is neither NON_PARENT_ID nor the id of a parent, so the budget fits no
    // group and is dropped.
    badChild.category->parentid = 0;
    UserBudget otherFlag = total(5);
    otherFlag.flag = 3;
    UserBudget second = total(999);
    second.cateid = 77;  // only to tell it apart
    BudgetSetV2 set;
    set.refresh(QList<UserBudget>{total(100), noCategory, badChild, otherFlag, second, cateBudget(10, -1, 20)}, nullptr);
    EXPECT_EQ(orderOf(set), QStringList({"T", "10"}));
    // The total without a category id is the one kept, so the first total in the list wins over
    // the later one marked 77.
    EXPECT_FALSE(set.budgets.first().cateid);
}

TEST_F(BudgetSetTest, ChangingCategoryAndTotalLimits) {
    BudgetSetV2 set;
    set.refresh(QList<UserBudget>{total(100), cateBudget(10, -1, 300, 20)}, nullptr);
    ASSERT_EQ(set.budgets.first().money, 300);

    UserBudget wrong = total(1);
    // The two calls do not accept each other's kind: a total passed to addCategory and a category
    // budget passed to addFull both return false.
    EXPECT_FALSE(set.addCategory(wrong, 50, nullptr));
    EXPECT_FALSE(set.addFull(cateBudget(10, -1, 1), 50));

    // No budget yet and limit 0: nothing to add, still true.
    UserBudget none = cateBudget(20, -1, 1);
    EXPECT_TRUE(set.addCategory(none, 0, nullptr));
    EXPECT_EQ(orderOf(set), QStringList({"T", "10"}));
    // addCategory writes the limit into the caller's budget, even when nothing is added to the
    // set; here 1 becomes 0.
    EXPECT_EQ(none.money, 0);

    // Changing a limit takes the new limit and the given use.
    UserBudget change = cateBudget(10, -1, 1, 35);
    // The limit argument decides, not the money of 1 in the budget passed. The use does come from
    // that budget, so 35 replaces 20.
    EXPECT_TRUE(set.addCategory(change, 450, nullptr));
    EXPECT_EQ(set.budgets[1].money, 450);
    EXPECT_EQ(set.budgets[1].used, 35);
    EXPECT_EQ(set.budgets[0].money, 450);  // the total follows the categories up

    UserBudget add = cateBudget(20, -1, 1);
    EXPECT_TRUE(set.addCategory(add, 50, nullptr));
    EXPECT_EQ(orderOf(set), QStringList({"T", "10", "20"}));

    // Deleting the total (limit 0) leaves it at the category limits.
    EXPECT_TRUE(set.addFull(set.budgets.first(), 0));
    // With 10 at 450 and 20 at 50, the floor for the total is 500. A limit of 800 lies above it
    // and is kept.
    EXPECT_EQ(set.budgets.first().money, 500);
    EXPECT_TRUE(set.addFull(set.budgets.first(), 800));
    EXPECT_EQ(set.budgets.first().money, 800);

    // A set without a total takes the given one in front.
    BudgetSetV2 bare;
    bare.refresh(QList<UserBudget>{cateBudget(10, -1, 300)}, nullptr);
    EXPECT_TRUE(bare.addFull(total(0), 100));
    EXPECT_EQ(orderOf(bare), QStringList({"T", "10"}));
    // The added total obeys the same floor: 100 is asked for, but category 10 already needs 300.
    EXPECT_EQ(bare.budgets.first().money, 300);
}

TEST_F(BudgetSetTest, PeriodsAndNewBudgets) {
    DateFilter f;
    f.setMonthFilter(2024, 3, false);
    EXPECT_EQ(UserBudget::buildTypeByFilter(f), 1);
    EXPECT_EQ(UserBudget::buildTypeInfo(f), "2024,3");
    f.setYearFilter(2024, false);
    EXPECT_EQ(UserBudget::buildTypeByFilter(f), 2);
    EXPECT_EQ(UserBudget::buildTypeInfo(f), "2024");
    // A free date range has no budget period: its type is -1 and its info stays empty, unlike
    // month (1) and year (2).
    f.setTimeRangeFilter(QDateTime::currentDateTime(), QDateTime::currentDateTime(), false);
    EXPECT_EQ(UserBudget::buildTypeByFilter(f), -1);
    EXPECT_FALSE(UserBudget::buildTypeInfo(f));

    EXPECT_EQ(cateBudget(10, -1, -5).money, 100);
    const UserBudget full = UserBudget::newFullBudget(nullptr, 250);
    EXPECT_EQ(full.money, 250);
    EXPECT_EQ(full.userid, "");  // nobody logged in
    EXPECT_EQ(full.flag, 1);
}

TEST_F(BudgetSetTest, JsonForms) {
    // Amounts may arrive as strings: "80" and "12.5" are read as numbers, and money is written
    // back as the number 80.0.
    const auto b = UserBudget::fromJson(fixture(
        R"({"budgetid":null,"userid":"u","bookid":3,"type":1,"typeinfo":"2024,3","flag":2,"cateid":7,"money":"80",
            "createtime":1700000000,"used":"12.5","totalCateUsed":null,"count":3,"category":{"id":7,"name":"Food","type":0}})"));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->budgetId);
    EXPECT_EQ(b->money, 80);
    EXPECT_EQ(b->used, 12.5);
    EXPECT_EQ(b->count, 3);
    EXPECT_EQ(b->category->id, 7);
    // Use, count and the category object are read but not written, so they do not survive a round
    // trip.
    EXPECT_EQ(jsonutil::dump(b->toJson()),
              R"({"budgetid":null,"userid":"u","bookid":3,"type":1,"typeinfo":"2024,3","flag":2,"cateid":7,)"
              R"("money":80.0,"createtime":1700000000})");
    EXPECT_EQ(b->toDbJson(), b->toJson());

    // Missing fields give an empty result, while the wrongly typed ones below give an error. A
    // budgetid of "1" is refused although money accepts a string.
    EXPECT_FALSE(UserBudget::fromJson(Json::object()));
    EXPECT_FALSE(UserBudget::fromJson(fixture(R"({"userid":"u","money":3})")));
    EXPECT_NE(readError([] { UserBudget::fromJson(fixture(R"({"budgetid":"1"})")); }), "");
    EXPECT_NE(readError([] { UserBudget::fromJson(fixture(R"({"budgetid":1,"typeinfo":2024})")); }), "");
}
