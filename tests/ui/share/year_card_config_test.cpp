/*
 * Checks the figures and texts of the year card without a window. Statistics are built by hand,
 * turned into a YearCardConfig by fromTimeRangeStat, in some tests raised by installment plans,
 * and then read as fields or as the items of getItems. The totals come from the sums in the
 * statistics, while the bill count, the days and the largest and smallest spending come from the
 * bill list, so a test fills just the part it examines. The thousands switch lives in the shared
 * UserApiConfigs, which is therefore reset before and after each test.
 */
#include "../statistics/stat_fixture.h"

#include "core/UserApiConfigs.h"
#include "database/InstallmentDao.h"
#include "ui/share/yearcard/YearCardConfig.h"

#include <utility>
#include <vector>

using namespace stat_fixture;

namespace {

class YearCardTest : public StatTestBase {
protected:
    void SetUp() override {
        StatTestBase::SetUp();
        UserApiConfigs::resetForTests();
    }
    void TearDown() override {
        UserApiConfigs::resetForTests();
        StatTestBase::TearDown();
    }

    // Fills the bill list and leaves the sums at their defaults, so a test of the totals has to
    // set the sums itself.
    static TimeRangeStatistics statOf(const QList<Bill>& bills) {
        TimeRangeStatistics s;
        s.billlist = bills;
        return s;
    }

    // Builds a plan of user A that starts on 1 June 2025. The book comes in through the category;
    // without one the plan belongs to no book. The id is made from the amounts, 12000 and 600
    // giving 1200600, so two plans with the same amounts would share one.
    static Installment plan(double money, double fee, std::optional<qint64> cateBook) {
        Installment p;
        p.dataId = qint64(money * 100 + fee);
        p.userid = QStringLiteral("A");
        p.totalMoney = money;
        p.totalFee = fee;
        p.startInSec = at(2025, 6, 1);
        InstallmentData data;
        if (cateBook) {
            Category c = kFood;
            c.bookId = *cateBook;
            data.category = c;
        }
        p.data = data;
        return p;
    }

    static QStringList labels(const QList<CardDataItem>& items) {
        QStringList out;
        for (const auto& i : items) out << i.label;
        return out;
    }
};

}  // namespace

TEST_F(YearCardTest, FiguresOfAYear) {
    TimeRangeStatistics s = statOf({
        bill(1, 0, 5000, at(2025, 12, 30, 20), kFood),
        bill(2, 0, 12.5, at(2025, 12, 30, 9), kFood),
        withFee(bill(3, 0, 3, at(2025, 7, 1), kFood), 0.5),
        refunded(bill(4, 0, 80, at(2025, 5, 1), kFood), 80),
        notCounted(bill(5, 0, 9000, at(2025, 4, 1), kFood)),
        bill(6, 1, 100, at(2025, 4, 1, 8), kSalary),
        reimbursed(bill(7, 5, 20000, at(2025, 3, 1), kFood), 100),
    });
    s.totalincome = 30000;
    s.totalbaoxiaoincome = 10;
    s.refundincome = 0.01;
    s.totalspend = 19000;
    s.totaltransfee = 999.99;
    CategoryStat big;
    big.category = kFood;
    CategoryStat small;
    small.category = kLunch;
    // The rows carry no amounts, so their places decide: the first is the largest category and the
    // last the smallest.
    s.catebills = {big, small};

    const YearCardConfig c = YearCardConfig::fromTimeRangeStat(2025, s);
    EXPECT_EQ(c.year, 2025);
    // Income is 30000 + 10 + 0.01 and spending 19000 + 999.99, both from the sums. The bill count
    // below takes in all seven bills, counted as spending or not.
    EXPECT_EQ(c.totalIncome, 30010.01);
    EXPECT_EQ(c.totalSpend, 19999.99);
    EXPECT_EQ(c.billCount, 7);
    EXPECT_EQ(c.maxCategory->name, QStringLiteral("餐饮"));
    EXPECT_EQ(c.minCategory->name, QStringLiteral("午餐"));
    // Only spending bills count: the reimbursable one and the not counted
    // one stay out, the refunded one is 0, the fee joins its bill.
    EXPECT_EQ(c.maxSpend, 5000.0);
    // The candidates are 5000, 12.5 and 3 + 0.5. The bill refunded to 0 is passed over, or it
    // would be the smallest.
    EXPECT_EQ(c.minSpend, 3.5);
    // Two bills share 30 December and two share 1 April, so seven bills fall on five days.
    EXPECT_EQ(c.recordDays, 5);
    EXPECT_EQ(c.registerTime, at(2025, 3, 10));
    EXPECT_EQ(c.dayCount, 365);
    EXPECT_EQ(c.dataMode, 1);
}

TEST_F(YearCardTest, IncomeOnlyOrNoBillsReadZeroSpendings) {
    for (const auto& bills : {QList<Bill>{bill(1, 1, 100, at(2025, 4, 1), kSalary)}, QList<Bill>{}}) {
        const YearCardConfig c = YearCardConfig::fromTimeRangeStat(2025, statOf(bills));
        EXPECT_EQ(c.maxSpend, 0.0);
        EXPECT_EQ(c.minSpend, 0.0);
        EXPECT_FALSE(c.maxCategory.has_value());
        const auto items = c.getItems();
        // Without categories the two category items are absent, which moves the largest and
        // smallest spending from places 4 and 5 to 2 and 3.
        EXPECT_EQ(items[2].value, QStringLiteral("0.00"));
        EXPECT_EQ(items[3].value, QStringLiteral("0.00"));
    }
}

TEST_F(YearCardTest, SmallestSpendingIsNotCappedByAStartValue) {
    // A year of only large spendings: the smallest is the smallest real one.
    for (const auto& [amounts, text] : std::vector<std::pair<QList<double>, const char*>>{
             {{12000000}, "1200.0w"}, {{15000000, 12000000}, "1200.0w"}, {{9999999.5, 20}, "20.00"}}) {
        QList<Bill> bills;
        for (double a : amounts) bills << bill(bills.size() + 1, 0, a, at(2025, 4, 1 + int(bills.size())), kFood);
        const YearCardConfig c = YearCardConfig::fromTimeRangeStat(2025, statOf(bills));
        EXPECT_EQ(YearCardConfig::_beautyValue(c.minSpend), QString::fromLatin1(text));
        const auto items = c.getItems();
        ASSERT_EQ(items[3].label, QStringLiteral("最小一笔"));
        EXPECT_EQ(items[3].value, QString::fromLatin1(text));
    }
}

TEST_F(YearCardTest, OneCategoryIsBothLargestAndSmallest) {
    TimeRangeStatistics s = statOf({});
    CategoryStat only;
    only.category = kFood;
    s.catebills = {only};
    const YearCardConfig c = YearCardConfig::fromTimeRangeStat(2025, s);
    EXPECT_EQ(c.maxCategory->id, 10);
    EXPECT_EQ(c.minCategory->id, 10);
}

TEST_F(YearCardTest, UserWithoutRegistrationTimeCountsFromNow) {
    User u;
    u.id = QStringLiteral("A");
    ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    const YearCardConfig c = YearCardConfig::fromTimeRangeStat(2025, statOf({}));
    // Now takes the place of the absent registration time, brought from milliseconds to seconds.
    // The day count is then 1, not 0.
    EXPECT_EQ(c.registerTime, clock.now() / 1000);
    EXPECT_EQ(c.dayCount, 1);
}

TEST_F(YearCardTest, LargestInstallmentPlanOfTheBooksRaisesTheLargestSpending) {
    YearCardConfig c = YearCardConfig::fromTimeRangeStat(2025, statOf({bill(1, 0, 5000, at(2025, 2, 1), kFood)}));
    const BookFilter books(book(5));
    // The 20000 lies in book 6 and the 50000 has no category and so no book; both stay out. Of the
    // plans in book 5 the larger is 12000 + 600 = 12600, which beats the bill of 5000. The smaller
    // plan applied afterwards does not pull the figure down again.
    c.applyInstallments({plan(20000, 0, 6), plan(12000, 600, 5), plan(900, 0, 5), plan(50000, 0, std::nullopt)}, books);
    EXPECT_EQ(c.maxSpend, 12600.0);
    c.applyInstallments({plan(100, 0, 5)}, books);
    EXPECT_EQ(c.maxSpend, 12600.0);
}

TEST_F(YearCardTest, InstallmentPlansAreReadForTheCardsYear) {
    Installment lastYear = plan(30000, 0, 5);
    lastYear.dataId = 77;
    // One minute before the card's year, so this larger plan stays out, while the one starting at
    // midnight on 1 January counts with its fee. The 40000 of user B stays out too.
    lastYear.startInSec = at(2024, 12, 31, 23, 59);
    Installment newYearsDay = plan(12000, 600, 5);
    newYearsDay.startInSec = at(2025, 1, 1, 0, 0);
    Installment otherUser = plan(40000, 0, 5);
    otherUser.dataId = 78;
    otherUser.userid = QStringLiteral("B");
    ASSERT_TRUE(InstallmentDao().saveAll({lastYear, newYearsDay, otherUser}));
    YearCardConfig c = YearCardConfig::fromTimeRangeStat(2025, statOf({bill(1, 0, 5000, at(2025, 2, 1), kFood)}));
    c.loadInstallments(BookFilter(book(5)));
    EXPECT_EQ(c.maxSpend, 12600.0);
}

TEST_F(YearCardTest, AmountTexts) {
    struct Case {
        double amount;
        bool thousands;
        const char* text;
    };
    // Large amounts are divided by 10000 and marked w, 2500000 giving 250.0w, and the size is
    // judged without the sign. 1000000 is still written in full, and there the thousands switch
    // decides on the commas.
    for (const Case t : {Case{2500000, false, "250.0w"}, Case{1000000, false, "1000000.00"},
                         Case{1000000, true, "1,000,000.00"}, Case{-2500000, false, "-250.0w"},
                         Case{1234.5, true, "1,234.50"}, Case{-20.5, false, "-20.50"}, Case{0, false, "0.00"}}) {
        SCOPED_TRACE(t.text);
        UserApiConfigs::resetForTests();
        ASSERT_TRUE(UserApiConfigs::save(QStringLiteral("thousands"), Json(t.thousands ? 1 : 0)));
        EXPECT_EQ(YearCardConfig::_beautyValue(t.amount), QString::fromUtf8(t.text));
    }
}

TEST_F(YearCardTest, Verdicts) {
    struct Case {
        double income;
        double spend;
        const char* title;
        const char* icon;
    };
    // The balance decides, and its two edges differ: 30000 - 20000 = 10000 is still even and one
    // cent more is rich, while 0 - 10000 is already poor and one cent less is even.
    for (const Case t : {Case{30000, 20000, "平稳度日", "assets/share/year_card_type_zero.png"},
                         Case{30000.01, 20000, "年年有鱼", "assets/share/year_card_type_rich.png"},
                         Case{0, 10000, "入不敷出", "assets/share/year_card_type_poor.png"},
                         Case{0, 9999.99, "平稳度日", "assets/share/year_card_type_zero.png"}}) {
        SCOPED_TRACE(t.title);
        YearCardConfig c;
        c.totalIncome = t.income;
        c.totalSpend = t.spend;
        const auto verdict = c.getType();
        EXPECT_EQ(verdict.first, QString::fromUtf8(t.icon));
        EXPECT_EQ(verdict.second, QString::fromUtf8(t.title));
        const auto items = c.getItems();
        // The verdict closes the item list with its title as the value and its third part as the
        // label.
        EXPECT_EQ(items.last().value, verdict.second);
        EXPECT_EQ(items.last().label, verdict.third);
    }
    YearCardConfig poor;
    poor.totalSpend = 10000;
    EXPECT_EQ(poor.getType().third, QStringLiteral("再接再厉"));
}

TEST_F(YearCardTest, ItemsInOrderAndDataModeTwoLeavesOutTheTotals) {
    TimeRangeStatistics s = statOf({bill(1, 0, 12, at(2025, 2, 1), kFood), bill(2, 0, 30, at(2025, 2, 1, 9), kFood)});
    s.totalspend = 42;
    CategoryStat row;
    row.category = kFood;
    s.catebills = {row};
    YearCardConfig c = YearCardConfig::fromTimeRangeStat(2025, s);
    const QStringList all = {"总支出", "总收入", "支出最多", "支出最少", "最大一笔", "最小一笔", "账单数量", "全年累计记账", "收支平衡"};
    EXPECT_EQ(labels(c.getItems()), all);
    const auto items = c.getItems();
    EXPECT_EQ(items[0].value, QStringLiteral("42.00"));
    EXPECT_EQ(items[0].icon, QStringLiteral("assets/share/year_card_spend.png"));
    EXPECT_FALSE(items[0].isSvg());
    EXPECT_EQ(items[2].value, QStringLiteral("餐饮"));
    EXPECT_EQ(items[4].value, QStringLiteral("30.00"));
    EXPECT_EQ(items[5].value, QStringLiteral("12.00"));
    EXPECT_EQ(items[6].value, QStringLiteral("2笔"));
    EXPECT_EQ(items[7].value, QStringLiteral("1天"));

    // getItems reads the mode when it is called, so the same config can be switched without being
    // built again.
    c.dataMode = YearCardConfig::DATA_MODE_WITHOUT_TOTALS;
    EXPECT_EQ(labels(c.getItems()), all.mid(2));
    // No categories, bills or days: only the single spendings and the verdict.
    EXPECT_EQ(labels(YearCardConfig::fromTimeRangeStat(2025, statOf({})).getItems()),
              (QStringList{"总支出", "总收入", "最大一笔", "最小一笔", "收支平衡"}));
}
