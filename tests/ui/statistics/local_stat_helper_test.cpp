/*
 * Checks the statistics worked out on the device from stored bills: totals, day and month rows,
 * categories, members, averages and the digest. Figures are reached in two ways: statOf hands
 * filters to LocalStatHelper, which reads the bills from the database, and process passes a ready
 * list straight to processStat. Lists given to process run newest first, either written so or put
 * in order by Bill::sortByTime. The test clock stands at 10 March 2026 unless a test moves it, and
 * the averages depend on that day. Some tests work out the same bills in two ways and compare the
 * whole records as text.
 */
#include "stat_fixture.h"

#include "bean/filter/BookMemberFilter.h"
#include "core/database/DBProvider.h"
#include "core/database/SqlExec.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "ui/statistics/mvp/LocalStatHelper.h"
#include "utils/money/Decimal.h"

#include <QMap>

using namespace stat_fixture;

namespace {

class LocalStatTest : public StatTestBase {
protected:
    // Goes through the database. The helper receives plain pointers to the filters, which must
    // stay alive for the call; without a member filter a null pointer is passed along.
    TimeRangeStatistics statOf(const DateFilter& date, const BookFilter& books,
                               const BookMemberFilter* members = nullptr) {
        return LocalStatHelper().stat({&date, &books, members});
    }
    // Skips the database. Book 5 is fixed here because its settings can decide where a month
    // begins.
    TimeRangeStatistics process(const DateFilter& date, const QList<Bill>& bills) {
        return LocalStatHelper().processStat(date, BookFilter(book(5)), bills);
    }
};

// Every figure of a record as text, so two records compare whole.
QString numText(double v) { return QString::number(v, 'g', 17); }

// The 17 significant digits used for each number tell any two different doubles apart, so sums
// that differ in the last bit give different texts.
QString sumsText(const BaseStat& row) {
    return numText(row.spend) + u' ' + numText(row.income) + u' ' + numText(row.baoxiaoincome) + u' ' +
           numText(row.transfee) + u' ' + QString::number(row.count);
}

// Calls itself for the sub-categories. A missing sublist is written as "-" and an empty one as
// nothing, so the two do not compare equal.
QString categoriesText(const QList<CategoryStat>& rows) {
    QString out;
    for (const CategoryStat& row : rows) {
        out += QStringLiteral("[") + jsonutil::dumpQ(convert_to_json(row.category, false)) + u' ' + sumsText(row) +
               u' ' + numText(row.selfvalue) + (row.sublist ? categoriesText(*row.sublist) : QStringLiteral("-")) +
               u']';
    }
    return out;
}

QString figuresText(const TimeRangeStatistics& s) {
    QString out = jsonutil::dumpQ(s.toJson()) + QStringLiteral("\nbaoxiao income ") + numText(s.totalbaoxiaoincome);
    for (const DayStat& row : s.daybills.value_or(QList<DayStat>())) {
        out += QStringLiteral("\nday ") + row.date.value_or(QString()) + u' ' +
               QString::number(row.datetime.value_or(-1)) + u' ' + sumsText(row);
    }
    for (const MonthStat& row : s.monthbills.value_or(QList<MonthStat>())) {
        out += QStringLiteral("\nmonth ") + row.title.value_or(QString()) + u' ' +
               QString::number(row.monthint.value_or(-1)) + u' ' + QString::number(row.isaverage) + u' ' +
               sumsText(row);
    }
    out += QStringLiteral("\nspend ") + categoriesText(s.catebills);
    out += QStringLiteral("\nincome ") + categoriesText(s.incatebills.value_or(QList<CategoryStat>()));
    for (const MemberStat& row : s.memberdata.value_or(QList<MemberStat>())) {
        out += QStringLiteral("\nmember ") + row.userid + u' ' + row.name + u' ' + sumsText(row);
    }
    const BillDigest d = s.billDigest.value_or(BillDigest());
    out += QStringLiteral("\nbills %1 on %2 days, spending %3 to %4")
               .arg(d.count)
               .arg(d.days)
               .arg(numText(d.minSpend.value_or(-1)), numText(d.maxSpend));
    return out;
}

// The pointer leads into the given list and is valid as long as that list is neither changed nor
// destroyed. It is null when the id is not found.
const CategoryStat* findCate(const QList<CategoryStat>& rows, qint64 id) {
    for (const auto& r : rows) {
        if (r.category && r.category->id == id) return &r;
    }
    return nullptr;
}

}  // namespace

TEST_F(LocalStatTest, MonthFromTheDatabaseGivesDayRowsTotalsCategoriesAndMembers) {
    ASSERT_TRUE(CategoryDao().saveAll({kFood, kLunch, kSalary}));
    // Three of the bills saved below must not be counted: this deleted one, bill 8 in April and
    // bill 9 in book 6. That leaves the four the digest reports, on 2 and 5 March.
    Bill deleted = bill(7, 0, 99, at(2026, 3, 3), kFood);
    deleted.status = Bill::STATUS_DELETED;
    ASSERT_TRUE(BillDao().saveAll({
        bill(1, 0, 30.1, at(2026, 3, 2, 9), kLunch),
        bill(2, 0, 20.2, at(2026, 3, 2, 18), kFood),
        bill(3, 1, 1000, at(2026, 3, 5), kSalary),
        withFee(bill(4, 2, 500, at(2026, 3, 5, 8)), 2),
        deleted,
        bill(8, 0, 77, at(2026, 4, 1, 0, 30), kFood),
        bill(9, 0, 66, at(2026, 3, 4), kFood, 6),
    }));

    const auto s = statOf(month(2026, 3), BookFilter(book(5)));

    EXPECT_EQ(s.billDigest->count, 4);
    EXPECT_EQ(s.billDigest->days, 2);
    // The figures are summed as the bills are read: no list is kept.
    EXPECT_TRUE(s.billlist.isEmpty());
    EXPECT_EQ(s.totalspend, 50.3);
    EXPECT_EQ(s.totalincome, 1000.0);
    EXPECT_EQ(s.spendcount, 2);
    EXPECT_EQ(s.incomecount, 1);
    EXPECT_EQ(s.totaltransfer, 500.0);
    EXPECT_EQ(s.totaltransfee, 2.0);
    // The 10th of the month: ten days so far.
    EXPECT_EQ(s.dayaveragespend, 5.23);
    EXPECT_EQ(s.dayaverageincome, 100.0);
    EXPECT_FALSE(s.monthbills.has_value());

    ASSERT_TRUE(s.daybills.has_value());
    ASSERT_EQ(s.daybills->size(), 2);
    const DayStat& fifth = s.daybills->at(0);
    EXPECT_EQ(fifth.date, QStringLiteral("03-05"));
    EXPECT_EQ(fifth.income, 1000.0);
    EXPECT_EQ(fifth.transfee, 2.0);
    // The transfer adds its fee to the day row but not to the count, so the income is the one bill
    // counted here.
    EXPECT_EQ(fifth.count, 1);
    const DayStat& second = s.daybills->at(1);
    EXPECT_EQ(second.date, QStringLiteral("03-02"));
    // A day row carries the time of the newest bill of its day, 18:00 and not 9:00.
    EXPECT_EQ(second.datetime, at(2026, 3, 2, 18));
    EXPECT_EQ(second.spend, 50.3);
    EXPECT_EQ(second.count, 2);

    ASSERT_EQ(s.catebills.size(), 1);
    // Lunch is folded into its parent: 30.1 + 20.2 = 50.3 with two bills, while selfvalue keeps
    // the 20.2 booked on the parent itself.
    const CategoryStat& food = s.catebills[0];
    EXPECT_EQ(food.category->name, QStringLiteral("餐饮"));
    EXPECT_EQ(food.spend, 50.3);
    EXPECT_EQ(food.count, 2);
    EXPECT_EQ(food.selfvalue, 20.2);
    ASSERT_TRUE(food.hasSubList());
    EXPECT_EQ(food.sublist->at(0).category->id, 11);
    EXPECT_EQ(food.sublist->at(0).spend, 30.1);
    // A sub-category has no own share beside its sum, so its selfvalue stays 0. The salary
    // category below has no children and carries its full 1000 there.
    EXPECT_EQ(food.sublist->at(0).selfvalue, 0.0);
    ASSERT_EQ(s.incatebills->size(), 1);
    EXPECT_EQ(s.incatebills->at(0).income, 1000.0);
    EXPECT_EQ(s.incatebills->at(0).selfvalue, 1000.0);

    ASSERT_EQ(s.memberdata->size(), 1);
    const MemberStat& alice = s.memberdata->at(0);
    EXPECT_EQ(alice.userid, QStringLiteral("A"));
    EXPECT_EQ(alice.name, QStringLiteral("Alice"));
    EXPECT_EQ(alice.spend, 50.3);
    EXPECT_EQ(alice.income, 1000.0);
    EXPECT_EQ(alice.transfee, 2.0);
    // One count per contribution: two spendings, an income and a fee.
    EXPECT_EQ(alice.count, 4);
}

TEST_F(LocalStatTest, SumsStayExactToTheCent) {
    QList<Bill> bills;
    // Ten times 0.1 added as plain doubles gives 0.9999999999999999. The exact comparisons below
    // therefore fail if a sum is not kept in decimal. The bills spread over three days (4, 3 and
    // 3), so the day rows are tested for the same thing.
    for (int i = 0; i < 10; ++i) bills << bill(i + 1, 0, 0.1, at(2026, 3, 1 + i % 3), kFood);
    bills << bill(50, 1, 0.2, at(2026, 3, 1), kSalary);
    Bill::sortByTime(bills);
    const auto s = process(month(2026, 3), bills);
    EXPECT_EQ(s.totalspend, 1.0);
    EXPECT_EQ(s.catebills[0].spend, 1.0);
    // Income less spending: 0.2 - 1.0 = -0.8.
    EXPECT_EQ(s.totalShengyu(), -0.8);
    double days = 0;
    // The test adds with Decimal too, or its own sum could drift and fail although the rows are
    // right.
    for (const auto& d : *s.daybills) days = Decimal::add(days, d.spend);
    EXPECT_EQ(days, 1.0);
}

// The largest and smallest spending of one bill are those BillDigest gives
// for the same bills, whether an amount is whole cents, has more digits, is
// a little off its cents, carries a fee or refund, or is not counted.
TEST_F(LocalStatTest, SpendingRangeIsTheDigestsForEveryKindOfAmount) {
    // Each group aims at one way of rounding or combining an amount. 0.1 + 0.2 is
    // 0.30000000000000004 as a double, and 1.15 × 100 comes out just below 115, so cutting off
    // digits instead of rounding would lose a cent. With fees, 10 plus 5 overtakes 12 as the
    // largest spending.
    const struct {
        const char* what;
        QList<Bill> bills;
    } cases[] = {
        {"whole cents", {bill(1, 0, 12.5, at(2026, 3, 2), kFood), bill(2, 0, 0.01, at(2026, 3, 3), kFood),
                         bill(3, 0, 99999.99, at(2026, 3, 4), kLunch)}},
        {"more digits", {bill(1, 0, 12.345678, at(2026, 3, 2), kFood), bill(2, 0, 0.004, at(2026, 3, 3), kFood),
                         bill(3, 0, 0.005, at(2026, 3, 4), kFood), bill(4, 0, 2.675, at(2026, 3, 5), kFood)}},
        {"off its cents", {bill(1, 0, 0.07 + 1, at(2026, 3, 2), kFood), bill(2, 0, 0.1 + 0.2, at(2026, 3, 3), kFood)}},
        // Amounts whose product by 100 falls just short of their cents.
        {"just short", {bill(1, 0, 1.15, at(2026, 3, 2), kFood), bill(2, 0, 0.29, at(2026, 3, 3), kFood)}},
        {"a fee makes the largest", {withFee(bill(1, 0, 10, at(2026, 3, 2), kFood), 5),
                                     bill(2, 0, 12, at(2026, 3, 3), kFood)}},
        {"a fee alone is the smallest", {withFee(bill(1, 0, 0, at(2026, 3, 2), kFood), 0.3),
                                         bill(2, 0, 1, at(2026, 3, 3), kFood)}},
        {"fees and refunds", {withFee(bill(1, 0, 10.005, at(2026, 3, 2), kFood), 0.125),
                              withFee(bill(2, 0, 3.3, at(2026, 3, 3), kFood), -1),
                              refunded(bill(3, 0, 50, at(2026, 3, 4), kFood), 49.995),
                              refunded(bill(4, 0, 20, at(2026, 3, 5), kFood), 25),
                              withFee(bill(5, 0, 0, at(2026, 3, 6), kFood), 0.3)}},
        {"not counted and other kinds", {notCounted(bill(1, 0, 500, at(2026, 3, 2), kFood)),
                                         bill(2, 1, 800, at(2026, 3, 3), kSalary),
                                         withFee(bill(3, 2, 100, at(2026, 3, 4)), 2.5),
                                         bill(4, 0, 7.77, at(2026, 3, 5), kFood)}},
        {"only not counted", {notCounted(bill(1, 0, 5, at(2026, 3, 2), kFood))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<Bill> bills = c.bills;
        Bill::sortByTime(bills);
        // No expected numbers are written down: BillDigest::of over the same sorted bills is the
        // reference.
        const BillDigest expected = BillDigest::of(bills);
        const auto s = process(month(2026, 3), bills);
        ASSERT_TRUE(s.billDigest.has_value());
        EXPECT_EQ(numText(s.billDigest->maxSpend), numText(expected.maxSpend));
        // Whether there is a smallest spending is compared separately, since value_or(-1) alone
        // could not tell a missing value from a real -1.
        EXPECT_EQ(s.billDigest->minSpend.has_value(), expected.minSpend.has_value());
        EXPECT_EQ(numText(s.billDigest->minSpend.value_or(-1)), numText(expected.minSpend.value_or(-1)));
        EXPECT_EQ(s.billDigest->count, expected.count);
    }
}

// Most bills are a counted spending or income and nothing more; they take a
// short road through the sums. The same bills each carrying a currency
// record that names their own amount in the base currency take the whole
// road: every figure must be the same.
TEST_F(LocalStatTest, PlainBillsGiveTheFiguresOfTheWholeRoad) {
    // Its parent, 30, is not stored, so both roads also have to deal with a category whose parent
    // must be made up.
    const Category orphan = category(31, QStringLiteral("打车"), 0, 30);
    QList<Bill> plain = {
        bill(1, 0, 12.5, at(2026, 3, 2, 9), kFood),
        bill(2, 0, 0.005, at(2026, 3, 2, 10), kLunch),
        bill(3, 0, 0.07 + 1, at(2026, 3, 3), kLunch, 5, QStringLiteral("B")),
        bill(4, 0, 12.345678, at(2026, 3, 4), kFood),
        bill(5, 0, 0, at(2026, 3, 4, 13), kFood),
        bill(6, 0, -3.3, at(2026, 3, 5), kFood),
        bill(7, 10, 1e13 + 0.01, at(2026, 3, 6), orphan),
        bill(8, 1, 0.1 + 0.2, at(2026, 3, 7), kSalary),
        bill(9, 11, -2, at(2026, 3, 7, 15), kSalary, 5, QStringLiteral("B")),
        bill(10, 1, 800, at(2026, 3, 8)),
        bill(11, 0, 7.77, at(2026, 3, 9)),
    };
    // The entry screen's record on a bill says nothing that changes a sum.
    extraOf(plain[0]);
    QList<Bill> whole = plain;
    // Source, target and base currency are the same and each amount equals the bill's money. The
    // record thus changes no figure, but the bill no longer counts as plain.
    for (Bill& b : whole) {
        b.setCurrencyExtra(CurrencyExtra::fromJson(
            Json{{"ss", "CNY"}, {"sv", b.money}, {"ts", "CNY"}, {"tv", b.money}, {"bs", "CNY"}, {"bv", b.money}}));
        // If the base amount differed from the money, the two lists would no longer describe the
        // same sums and the comparison would mean nothing.
        ASSERT_EQ(numText(b.getMoneyInBase()), numText(b.money));
    }
    Bill::sortByTime(plain);
    Bill::sortByTime(whole);
    // A month gives day rows and a year gives month rows, so both kinds are compared.
    for (const DateFilter& date : {month(2026, 3), year(2026)}) {
        TimeRangeStatistics shortRoad = process(date, plain);
        TimeRangeStatistics wholeRoad = process(date, whole);
        // The bills themselves differ by their currency record. They are dropped so that the texts
        // compare figures alone.
        shortRoad.billlist.clear();
        wholeRoad.billlist.clear();
        EXPECT_EQ(figuresText(shortRoad), figuresText(wholeRoad));
        // Eight of the bills are of type 0 or 10 and six of them count as spendings. A fixed
        // number also keeps the test from passing on two records that are equal but empty.
        EXPECT_EQ(shortRoad.spendcount, 6);
    }
}

TEST_F(LocalStatTest, TransferWithFeeAloneGivesAFeeRowAndNoCategories) {
    const auto s = process(month(2026, 3), {withFee(bill(1, 2, 300, at(2026, 3, 4)), 2)});
    ASSERT_EQ(s.daybills->size(), 1);
    EXPECT_EQ(s.daybills->at(0).spend, 0.0);
    EXPECT_EQ(s.daybills->at(0).transfee, 2.0);
    // The transfer is not a counted bill in the day row, yet the member's count below is 1,
    // because there the fee is a contribution of its own.
    EXPECT_EQ(s.daybills->at(0).count, 0);
    EXPECT_EQ(s.totaltransfee, 2.0);
    EXPECT_EQ(s.totaltransfer, 300.0);
    // The fee of 2 over the ten days so far.
    EXPECT_EQ(s.dayaveragespend, 0.2);
    EXPECT_TRUE(s.catebills.isEmpty());
    EXPECT_TRUE(s.incatebills->isEmpty());
    ASSERT_EQ(s.memberdata->size(), 1);
    EXPECT_EQ(s.memberdata->at(0).transfee, 2.0);
    EXPECT_EQ(s.memberdata->at(0).count, 1);
}

// One bill per case; what each total, the day row and the categories get.
TEST_F(LocalStatTest, EachKindOfBillLandsInItsSums) {
    // A case states each total, zeros included, so a bill that also leaks into a wrong sum fails.
    // The last group of fields describes the single day row and the number of spending categories.
    struct Case {
        const char* name;
        Bill bill;
        double spend, income, refundIncome, baoxiao, baoxiaoIncome, transfee, coupon, refund, flag, huankuan;
        qint64 spendCount, incomeCount, rowCount;
        double rowSpend, rowBaoxiaoIncome;
        int spendCategories;
    };
    const qint64 t = at(2026, 3, 4);
    // A refund of 130 on 100 leaves no spending and turns the extra 30 into income, counted as one
    // income bill; a refund of 40 leaves 60. Reimbursing 80 of 100 leaves a spending of 20 that
    // raises no bill count, and reimbursing 120 gives 20 of reimbursement income. A negative fee
    // is a coupon: -5 adds 5 to the coupons and nothing to the fees.
    const std::vector<Case> cases = {
        {"spending refunded beyond its amount", refunded(bill(1, 0, 100, t, kFood), 130), 0, 0, 30, 0, 0, 0, 0, 0, 0, 0,
         0, 1, 0, 0, 0, 0},
        {"spending partly refunded", refunded(bill(1, 0, 100, t, kFood), 40), 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1,
         60, 0, 1},
        {"reimbursed below its amount", reimbursed(bill(1, 5, 100, t, kFood), 80), 20, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0,
         0, 0, 20, 0, 1},
        {"reimbursed beyond its amount", reimbursed(bill(1, 5, 100, t, kFood), 120), 0, 0, 0, 100, 20, 0, 0, 0, 0, 0, 0,
         0, 0, 0, 20, 0},
        {"reimbursable, not reimbursed yet", bill(1, 5, 100, t, kFood), 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
         0},
        {"interest expense", bill(1, 10, 12.5, t, kFood), 12.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 12.5, 0, 1},
        {"interest income", bill(1, 11, 3, t, kSalary), 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
        {"refund bill", bill(1, 20, 15, t, kFood), 0, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0},
        {"repayment with fee", withFee(bill(1, 3, 800, t), 1.5), 0, 0, 0, 0, 0, 1.5, 0, 0, 0, 800, 0, 0, 0, 0, 0, 0},
        {"spending with coupon", withFee(bill(1, 0, 50, t, kFood), -5), 50, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 1, 50, 0,
         1},
        {"spending with fee", withFee(bill(1, 0, 50, t, kFood), 1), 50, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 50, 0, 1},
        {"not counted spending", notCounted(bill(1, 0, 70, t, kFood)), 0, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0, 0, 0, 0, 0},
        {"not counted income", notCounted(bill(1, 1, 9, t, kSalary)), 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0},
        {"debt collection", bill(1, 4, 500, t), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = process(month(2026, 3), {c.bill});
        EXPECT_EQ(s.totalspend, c.spend);
        EXPECT_EQ(s.totalincome, c.income);
        EXPECT_EQ(s.refundincome, c.refundIncome);
        EXPECT_EQ(s.totalbaoxiao, c.baoxiao);
        EXPECT_EQ(s.totalbaoxiaoincome, c.baoxiaoIncome);
        EXPECT_EQ(s.totaltransfee, c.transfee);
        EXPECT_EQ(s.totalcoupon, c.coupon);
        EXPECT_EQ(s.totalrefund, c.refund);
        EXPECT_EQ(s.totalflag, c.flag);
        EXPECT_EQ(s.totalcredithuankuan, c.huankuan);
        EXPECT_EQ(s.spendcount, c.spendCount);
        EXPECT_EQ(s.incomecount, c.incomeCount);
        // A day with a bill gets its row even if the bill adds to no figure in it, as with the
        // debt collection.
        ASSERT_EQ(s.daybills->size(), 1);
        EXPECT_EQ(s.daybills->at(0).count, c.rowCount);
        EXPECT_EQ(s.daybills->at(0).spend, c.rowSpend);
        EXPECT_EQ(s.daybills->at(0).baoxiaoincome, c.rowBaoxiaoIncome);
        EXPECT_EQ(s.daybills->at(0).transfee, c.transfee);
        EXPECT_EQ(s.catebills.size(), c.spendCategories);
        // Cases without a spending category have an empty list, so element 0 may be read under
        // this condition alone.
        if (c.spendCategories > 0) {
            EXPECT_EQ(s.catebills[0].getValue(), c.rowSpend);
        }
    }
}

TEST_F(LocalStatTest, ReimbursementLossAndGainReachTheMember) {
    // The member gets the same net result as the totals: 100 - 80 = 20 as spending, and in the
    // case below 120 - 100 = 20 as reimbursement income.
    const auto loss = process(month(2026, 3), {reimbursed(bill(1, 5, 100, at(2026, 3, 4), kFood), 80)});
    EXPECT_EQ(loss.memberdata->at(0).spend, 20.0);
    const auto gain = process(month(2026, 3), {reimbursed(bill(1, 5, 100, at(2026, 3, 4), kFood), 120)});
    EXPECT_EQ(gain.memberdata->at(0).baoxiaoincome, 20.0);
    EXPECT_EQ(gain.memberdata->at(0).spend, 0.0);
}

TEST_F(LocalStatTest, YearGivesMonthRowsNewestFirstAndAnAverageOverMonthsWithBills) {
    const auto s = process(year(2023), {
                                           bill(1, 0, 100, at(2023, 5, 20), kFood),
                                           withFee(bill(2, 2, 10, at(2023, 5, 2)), 3),
                                           bill(3, 0, 50, at(2023, 3, 9), kFood),
                                           bill(4, 1, 301, at(2023, 3, 1), kSalary),
                                       });
    ASSERT_TRUE(s.monthbills.has_value());
    // Two months with bills and the average row after them. April has no bills and gets no row.
    ASSERT_EQ(s.monthbills->size(), 3);
    EXPECT_EQ(s.monthbills->at(0).title, QStringLiteral("5月"));
    EXPECT_EQ(s.monthbills->at(0).monthint, 5);
    EXPECT_EQ(s.monthbills->at(0).spend, 100.0);
    EXPECT_EQ(s.monthbills->at(0).transfee, 3.0);
    EXPECT_EQ(s.monthbills->at(0).count, 1);
    EXPECT_EQ(s.monthbills->at(1).title, QStringLiteral("3月"));
    EXPECT_EQ(s.monthbills->at(1).count, 2);
    // The averages divide by the two months that have bills: (100 + 50) / 2 = 75, 301 / 2 = 150.5
    // and a fee of 3 / 2 = 1.5. The count is an integer division, 3 / 2 = 1.
    const MonthStat& avg = s.monthbills->at(2);
    EXPECT_TRUE(avg.isaverage);
    EXPECT_EQ(avg.title, QStringLiteral("平均"));
    EXPECT_EQ(avg.spend, 75.0);
    EXPECT_EQ(avg.income, 150.5);
    EXPECT_EQ(avg.transfee, 1.5);
    EXPECT_EQ(avg.count, 1);  // three counted bills over two months
    // Unlike the average row's spend, this figure includes fees: (150 + 3) / 2 = 76.5.
    EXPECT_EQ(s.monthaveragespend, 76.5);
    EXPECT_FALSE(s.daybills.has_value());
    EXPECT_EQ(s.dayaveragespend, 0.0);
}

TEST_F(LocalStatTest, EmptyYearHasNoMonthRows) {
    const auto s = process(year(2023), {});
    // With no month to divide by, the list is absent instead of holding an average row, and the
    // average stays 0.
    EXPECT_FALSE(s.monthbills.has_value());
    EXPECT_EQ(s.monthaveragespend, 0.0);
    EXPECT_EQ(s.totalspend, 0.0);
}

TEST_F(LocalStatTest, RangesUpTo365DaysHaveDayRows) {
    const QList<Bill> bills = {bill(1, 0, 10, at(2025, 6, 1), kFood)};
    // Both ends count, so 1 January to 31 December 2025 is 365 days and still has day rows. One
    // day more has neither day nor month rows.
    const auto days365 = process(range(QDate(2025, 1, 1), QDate(2025, 12, 31)), bills);
    EXPECT_EQ(days365.getDayStatCount(), 1);
    const auto days366 = process(range(QDate(2025, 1, 1), QDate(2026, 1, 1)), bills);
    EXPECT_FALSE(days366.daybills.has_value());
    EXPECT_FALSE(days366.monthbills.has_value());
    // Ten days of a range in the past: all ten count.
    const auto tenDays = process(range(QDate(2025, 6, 1), QDate(2025, 6, 10)), bills);
    // 10 spent over ten days. The bill falls on the first of them, so the divisor is the length of
    // the range and not the days with bills.
    EXPECT_EQ(tenDays.dayaveragespend, 1.0);
}

TEST_F(LocalStatTest, AllTimeHasNoRowsButEveryBill) {
    ASSERT_TRUE(BillDao().saveAll({bill(1, 0, 10, at(2019, 6, 1), kFood), bill(2, 0, 5, at(2026, 3, 9), kFood)}));
    // A default DateFilter has neither start nor end, which makes it all time. The two bills are
    // years apart, and both must be in the sum.
    const auto s = statOf(DateFilter(), BookFilter(book(5)));
    EXPECT_EQ(s.totalspend, 15.0);
    EXPECT_FALSE(s.daybills.has_value());
    EXPECT_FALSE(s.monthbills.has_value());
    EXPECT_EQ(s.catebills[0].count, 2);
}

TEST_F(LocalStatTest, AveragesCountOnlyTheDaysSoFar) {
    const QList<Bill> bills = {bill(1, 0, 31, at(2026, 3, 1), kFood)};
    // A running month divides by the days up to today, 31 / 10 = 3.1, while the finished February
    // below divides by its full 28.
    EXPECT_EQ(process(month(2026, 3), bills).dayaveragespend, 3.1);  // the 10th
    EXPECT_EQ(process(month(2026, 2), {bill(1, 0, 28, at(2026, 2, 1), kFood)}).dayaveragespend, 1.0);
    // A month still to come has no days so far; the averages must be 0 and not the result of a
    // division by zero. Its day list is present but empty, as the month itself is a valid range.
    const auto future = process(month(2026, 5), {});
    EXPECT_EQ(future.dayaveragespend, 0.0);
    EXPECT_EQ(future.dayaverageincome, 0.0);
    EXPECT_TRUE(future.daybills->isEmpty());
}

// Without a start the days run from the first bill's local day through
// today, both included, as a month counts its days so far: the same bills
// give the same average in the month and in all time.
TEST_F(LocalStatTest, OpenStartAveragesRunFromTheFirstBillsDay) {
    // Today is 2026-03-10.
    DateFilter openRange;
    // This end lies after today, so the days must stop at today and give the same averages as a
    // filter without any end.
    openRange.end = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
    struct Case {
        const char* name;
        QList<Bill> bills;
        double average;
    };
    // 3000 over 1 to 10 March is 300. From 8 February it is 21 + 10 = 31 days, and 3100 / 31 =
    // 100. Calendar days count and not hours: a bill at 23:59 yesterday already makes two days, so
    // 30 gives 15.
    const std::vector<Case> cases = {
        {"first bill on the 1st of this month: ten days, as the month counts",
         {bill(2, 0, 1000, at(2026, 3, 9), kFood), bill(1, 0, 2000, at(2026, 3, 1, 9), kFood)}, 300.0},
        {"first bill late on 8 February: 21 + 10 days",
         {bill(2, 0, 1100, at(2026, 3, 9), kFood), bill(1, 0, 2000, at(2026, 2, 8, 23), kFood)}, 100.0},
        {"first bill yesterday: two days", {bill(1, 0, 30, at(2026, 3, 9, 23, 59), kFood)}, 15.0},
        {"first bill today: one day", {bill(1, 0, 30, at(2026, 3, 10, 8), kFood)}, 30.0},
        {"no bills: no average", {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(process(DateFilter(), c.bills).dayaveragespend, c.average);
        EXPECT_EQ(process(openRange, c.bills).dayaveragespend, c.average);
    }
    EXPECT_EQ(process(month(2026, 3), cases[0].bills).dayaveragespend, 300.0);
}

TEST_F(LocalStatTest, BookMonthStartingOnThe15th) {
    ASSERT_TRUE(BillDao().saveAll({
        bill(1, 0, 1, at(2026, 2, 14, 23, 59), kFood),
        bill(2, 0, 2, at(2026, 2, 15, 0, 0), kFood),
        bill(3, 0, 4, at(2026, 3, 14, 23, 59), kFood),
        bill(4, 0, 8, at(2026, 3, 15, 0, 0), kFood),
    }));
    // With "m15" the book's February runs from 15 February 0:00 up to 15 March 0:00. Bills 1 and 4
    // sit right outside those edges, which leaves 2 + 4 = 6.
    const auto s = statOf(month(2026, 2), BookFilter(book(5, QStringLiteral("m15"))));
    EXPECT_EQ(s.totalspend, 6.0);
    ASSERT_EQ(s.daybills->size(), 2);
    EXPECT_EQ(s.daybills->at(0).date, QStringLiteral("03-14"));
    // 15 February to 10 March (today): 24 days.
    EXPECT_EQ(s.dayaveragespend, 0.25);
}

TEST_F(LocalStatTest, SeveralBooksMergeIntoOneTimelineAndMembersNarrow) {
    Bill byBob = bill(3, 0, 7, at(2026, 3, 2, 10), kFood, 6, QStringLiteral("B"));
    byBob.userName = QStringLiteral("Bob");
    ASSERT_TRUE(BillDao().saveAll({
        bill(1, 0, 10, at(2026, 3, 2, 9), kFood, 5),
        bill(2, 0, 20, at(2026, 3, 1, 9), kFood, 5),
        byBob,
        bill(4, 1, 100, at(2026, 3, 1, 10), kSalary, 6, QStringLiteral("B")),
    }));
    // The filter starts with one book and takes the second through addBook; the helper must merge
    // the bills of both into shared day rows.
    BookFilter two(book(5));
    two.addBook(book(6));

    const auto all = statOf(month(2026, 3), two);
    ASSERT_EQ(all.daybills->size(), 2);
    // 10 from book 5 and 7 from book 6 fall on the same day and share one row.
    EXPECT_EQ(all.daybills->at(0).spend, 17.0);
    EXPECT_EQ(all.daybills->at(1).spend, 20.0);
    EXPECT_EQ(all.daybills->at(1).income, 100.0);
    ASSERT_EQ(all.memberdata->size(), 2);

    const BookMemberFilter onlyBob(BookMember(QStringLiteral("B"), 6));
    // The member filter narrows the bills before anything is summed, so the digest, the totals and
    // the member list agree on Bob's two bills.
    const auto bobs = statOf(month(2026, 3), two, &onlyBob);
    EXPECT_EQ(bobs.billDigest->count, 2);
    EXPECT_EQ(bobs.totalspend, 7.0);
    EXPECT_EQ(bobs.totalincome, 100.0);
    ASSERT_EQ(bobs.memberdata->size(), 1);
    // Bob's income bill has no name of its own; his spending named him.
    EXPECT_EQ(bobs.memberdata->at(0).name, QStringLiteral("NAME"));
}

TEST_F(LocalStatTest, MissingFiltersOrBooksGiveAnEmptyRecord) {
    ASSERT_TRUE(BillDao().saveAll({bill(1, 0, 10, at(2026, 3, 2), kFood)}));
    const DateFilter date = month(2026, 3);
    BookFilter none(book(5));
    // Toggling the book that is already chosen takes it out and leaves a filter without books.
    none.toggle(book(5));
    // A missing book filter, one without books, and a null date each give an empty record instead
    // of falling back to every stored bill.
    for (const auto& s : {LocalStatHelper().stat({&date}), LocalStatHelper().stat({&date, &none}),
                          LocalStatHelper().stat({nullptr, &none})}) {
        EXPECT_EQ(s.totalspend, 0.0);
        EXPECT_TRUE(s.billlist.isEmpty());
        EXPECT_FALSE(s.daybills.has_value());
    }
    const BookFilter five(book(5));
    // The filters are told apart by type, so their order does not matter, and a null among them is
    // passed over.
    EXPECT_EQ(LocalStatHelper().stat({&five, nullptr, &date}).totalspend, 10.0);
}

TEST_F(LocalStatTest, ChildOfADeletedParentGetsAParentNamedByItsId) {
    const Category orphan = category(31, QStringLiteral("打车"), 0, 30);
    const Category stored = category(41, QStringLiteral("地铁"), 0, 40);
    // Parent 40 is stored and parent 30 is not, so the two child categories take different ways to
    // their parent.
    ASSERT_TRUE(CategoryDao().saveAll({category(40, QStringLiteral("交通"), 0)}));
    const auto s = process(month(2026, 3), {bill(1, 10, 12, at(2026, 3, 3), orphan),
                                            bill(2, 0, 5, at(2026, 3, 2), stored),
                                            bill(3, 0, 6, at(2026, 3, 1), orphan)});
    // The parent has to be created from the id alone, and the id becomes its name. Without it the
    // child's 12 + 6 = 18 would have no top-level row to go into.
    const CategoryStat* placeholder = findCate(s.catebills, 30);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->category->name, QStringLiteral("30"));
    EXPECT_EQ(placeholder->category->level, 1);
    // Counted on the spending side, so it reads as spending.
    EXPECT_EQ(placeholder->getValue(), 18.0);
    EXPECT_EQ(placeholder->count, 2);
    // Nothing was booked on the parent itself, so its full amount lies in the single child.
    EXPECT_EQ(placeholder->selfvalue, 0.0);
    ASSERT_EQ(placeholder->sublist->size(), 1);
    EXPECT_EQ(placeholder->sublist->at(0).spend, 18.0);
    const CategoryStat* transport = findCate(s.catebills, 40);
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->category->name, QStringLiteral("交通"));
}

TEST_F(LocalStatTest, LoggedOutBillWithoutNameIsNAME) {
    AccountManager::resetForTests();
    // The bill has no user id and nobody is signed in, and its spending must still get a member
    // row.
    const auto s = process(month(2026, 3), {bill(1, 0, 5, at(2026, 3, 2), kFood, 5, QString())});
    ASSERT_EQ(s.memberdata->size(), 1);
    EXPECT_EQ(s.memberdata->at(0).name, QStringLiteral("NAME"));
    EXPECT_EQ(s.memberdata->at(0).userid, QString());
}

// Days and months are local: a bill just after midnight belongs to the new
// day and month, whatever UTC says.
TEST_F(LocalStatTest, DaysAndMonthsFollowTheLocalCalendar) {
    // Half an hour on either side of midnight: in zones ahead of or behind UTC one of these can
    // fall on another UTC date, and a day worked out from raw seconds would put it in the wrong
    // month.
    const QList<Bill> bills = {bill(1, 0, 3, at(2026, 3, 1, 0, 30), kFood), bill(2, 0, 4, at(2026, 2, 28, 23, 30), kFood)};
    const auto march = process(month(2026, 3), {bills[0]});
    EXPECT_EQ(march.daybills->at(0).date, QStringLiteral("03-01"));
    const auto y = process(year(2026), bills);
    // Two months and the average row.
    ASSERT_EQ(y.getMonthStatCount(), 3);
    EXPECT_EQ(y.monthbills->at(0).monthint, 3);
    EXPECT_EQ(y.monthbills->at(1).monthint, 2);
}

// March 2026 in Berlin has 743 hours; it still has 31 days.
TEST_F(LocalStatTest, MonthWithDaylightSavingChangeKeepsItsDays) {
    // The zone has to be set before the first call of at(), which turns local dates into seconds.
    // The old zone comes back when the object goes out of scope.
    ScopedTimeZone berlin("Europe/Berlin");
    // at() gives seconds and the clock takes milliseconds. On 20 April the whole of March is past,
    // so all of its days count.
    clock.set(at(2026, 4, 20) * 1000);
    const auto s = process(month(2026, 3), {bill(1, 0, 62, at(2026, 3, 30), kFood)});
    // 62 / 31 = 2. Dividing 743 hours by 24 and cutting off would give 30 days and an average
    // above 2.
    EXPECT_EQ(s.dayaveragespend, 2.0);
    // October has an hour more than 31 × 24, the same trap in the other direction.
    const auto autumn = process(month(2025, 10), {bill(1, 0, 62, at(2025, 10, 30), kFood)});
    EXPECT_EQ(autumn.dayaveragespend, 2.0);
}

// The screen reads only the fields its figures need; over a fixture of every
// kind of bill the figures are those of the whole bills, to the cent.
TEST_F(LocalStatTest, FiguresOfTheNarrowReadingAreThoseOfWholeBills) {
    const Category orphan = category(31, QStringLiteral("打车"), 0, 30);
    ASSERT_TRUE(CategoryDao().saveAll({kFood, kLunch, kSalary, orphan}));
    // 10 in the foreign currency is 72.5 in the base currency, so a reading that lost the currency
    // record would show up clearly in the sums.
    Bill foreign = withFee(bill(6, 0, 10, at(2026, 3, 3, 20), kFood), 1.5);
    foreign.setCurrencyExtra(CurrencyExtra::fromJson(
        Json{{"ss", "USD"}, {"sv", 10}, {"ts", "USD"}, {"tv", 10}, {"bs", "CNY"}, {"bv", 72.5}}));
    ASSERT_EQ(foreign.getMoneyInBase(), 72.5);
    Bill deleted = bill(9, 0, 99, at(2026, 3, 3), kFood);
    deleted.status = Bill::STATUS_DELETED;
    Bill byBob = bill(12, 0, 7.77, at(2026, 3, 2, 10), kLunch, 6, QStringLiteral("B"));
    byBob.userName = QStringLiteral("Bob");
    Bill unsent = bill(13, 1, 88.8, at(2026, 2, 27), kSalary);
    unsent.status = Bill::STATUS_CHANGED;
    // Remark and images add nothing to a figure; the bill has to count the same whether or not
    // they are read.
    unsent.remark = QStringLiteral("bonus");
    unsent.images = QStringList{QStringLiteral("x.jpg")};
    Bill lostCategory = bill(16, 0, 3.3, at(2026, 3, 9), kFood);
    // The bill keeps a category id that has no stored category, so both readings must treat a
    // failed lookup alike.
    lostCategory.cateid = 77;
    lostCategory.category.reset();
    ASSERT_TRUE(BillDao().saveAll({
        bill(1, 0, 30.1, at(2026, 3, 2, 9), kLunch),
        withFee(bill(2, 0, 50, at(2026, 3, 2, 18), kFood), -5),
        refunded(bill(3, 0, 100, at(2026, 3, 4), kFood), 40),
        refunded(bill(4, 0, 20, at(2026, 3, 4, 8), kFood), 30),
        reimbursed(bill(5, 5, 100, at(2026, 3, 5), kFood), 80),
        reimbursed(bill(17, 5, 100, at(2026, 3, 5, 9), kFood, 6, QStringLiteral("B")), 120),
        foreign,
        notCounted(bill(7, 0, 70, at(2026, 3, 6), kFood)),
        notCounted(bill(8, 1, 9, at(2026, 3, 6), kSalary)),
        deleted,
        withFee(bill(10, 2, 500, at(2026, 3, 7)), 2),
        bill(11, 10, 12, at(2026, 3, 8), orphan),
        byBob,
        unsent,
        lostCategory,
        withFee(bill(14, 3, 800, at(2025, 12, 31, 23, 59), std::nullopt, 6, QStringLiteral("B")), 0.7),
        bill(15, 20, 15, at(2026, 1, 1, 0, 0), kFood),
    }));
    BookFilter two(book(5));
    two.addBook(book(6));
    const BookMemberFilter onlyBob(BookMember(QStringLiteral("B"), 6));
    struct Case {
        const char* name;
        DateFilter date;
        BookFilter books;
        const BookMemberFilter* members;
    };
    // The cases cover one book and two, a member filter, and the date filters that give day rows,
    // month rows or neither. The year and the range also meet the bills placed right at the turn
    // of the year.
    const std::vector<Case> cases = {
        {"month", month(2026, 3), BookFilter(book(5)), nullptr},
        {"month of two books", month(2026, 3), two, nullptr},
        {"month of one member", month(2026, 3), two, &onlyBob},
        {"year", year(2026), two, nullptr},
        {"all time", DateFilter(), two, nullptr},
        {"range", range(QDate(2025, 12, 1), QDate(2026, 3, 5)), two, nullptr},
    };
    const auto expectFiguresOfWholeBills = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            BillDao::BillPredicate keep;
            // Does by hand what the member filter does in statOf, so that the reference list holds
            // the same bills.
            if (c.members) keep = [](const Bill& b) { return b.userid == QStringLiteral("B"); };
            // The reference: complete bills read from the database and summed as a list, against
            // which the figures of statOf are held.
            QList<Bill> whole =
                BillDao().listByTime(QStringLiteral("A"), c.books, c.date, c.books.getBookConfig(), keep);
            // Bills of several books have to form one timeline, newest first, before they are
            // summed.
            if (c.books.books.size() > 1) Bill::sortByTime(whole);
            const QString expected = figuresText(LocalStatHelper().processStat(c.date, c.books, whole));
            EXPECT_EQ(figuresText(statOf(c.date, c.books, c.members)), expected);
            // Two empty results would also be equal; this makes sure that the case compared real
            // bills.
            EXPECT_FALSE(whole.isEmpty());
        }
    };
    expectFiguresOfWholeBills();
    // A row only the record reader can decide on (text where a time
    // belongs) sends the computation down the list road: the same figures.
    QSqlDatabase* db = DBProvider::db().database();
    ASSERT_NE(db, nullptr);
    // Written as plain SQL because a Bill could not carry text in createtime. SQLite keeps such
    // text as it is, even in a number column. The rest of the row is an ordinary spending of 4.4
    // on 6 March.
    ASSERT_TRUE(sqlexec::exec(*db,
                              QStringLiteral("INSERT INTO user_bill (id, userid, bookid, type, money, status, cateid, "
                                             "time, createtime) VALUES (30, 'A', 5, 0, 4.4, 1, 10, ?, 'soon')"),
                              {at(2026, 3, 6, 12)}));
    // The reference is read again inside, so it includes the new row and the two sides stay
    // comparable.
    expectFiguresOfWholeBills();
}

// Bills of one local day share its span; around a daylight-saving change the
// days and their rows still follow the local calendar bill by bill.
TEST_F(LocalStatTest, DayRowsFollowTheLocalDateAcrossDaylightSavingChanges) {
    ScopedTimeZone berlin("Europe/Berlin");
    // Moved past both days under test, so that neither range is cut off at today.
    clock.set(at(2026, 4, 20) * 1000);
    // The first day has 23 hours and the second 25.
    for (const QDate day : {QDate(2026, 3, 29), QDate(2025, 10, 26)}) {
        QList<Bill> bills;
        QMap<QDate, qint64> perDay;
        const qint64 from = QDateTime(day.addDays(-1), QTime(22, 0)).toSecsSinceEpoch();
        const qint64 to = QDateTime(day.addDays(1), QTime(2, 0)).toSecsSinceEpoch();
        // One bill each half hour, counted back from 2:00 on the day after, which gives the
        // newest-first order. The middle day gets 46 bills in spring and 50 in autumn, where a
        // fixed span of 24 hours would expect 48.
        for (qint64 t = to; t >= from; t -= 1800) {
            bills << bill(bills.size() + 1, 0, 1, t, kFood);
            // The expected counts come from Qt's own local date of each bill, independent of how
            // the helper groups them.
            ++perDay[QDateTime::fromSecsSinceEpoch(t).date()];
        }
        const auto s = process(range(day.addDays(-1), day.addDays(1)), bills);
        ASSERT_EQ(s.getDayStatCount(), perDay.size());
        for (const DayStat& row : *s.daybills) {
            // The row's time must lie in the day the row is named after, so the date is taken from
            // it and then checked against the label and the count.
            const QDate date = QDateTime::fromSecsSinceEpoch(*row.datetime).date();
            EXPECT_EQ(row.date, date.toString(QStringLiteral("MM-dd")));
            EXPECT_EQ(row.count, perDay.value(date)) << date.toString(Qt::ISODate).toStdString();
        }
    }
}
