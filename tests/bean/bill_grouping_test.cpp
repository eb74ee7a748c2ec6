/*
 * Checks how lists of bills are cut into groups by day, month, statement period or not at all. A
 * refresh, append, update or remove rebuilds one flat sequence of rows in which each group's
 * header comes before its bills, and sums, key positions and last-in-group marks have to follow.
 * Group positions are row numbers in that sequence, not group numbers, so most tests first compare
 * the rows as text and then look up headers by row. The fixture fixes the time zone and the
 * current time, since both dates and titles depend on them.
 */
#include "bean/MonthBillList.h"
#include "bean/RangeBillList.h"
#include "bill_list_fixtures.h"
#include "support/TestSupport.h"

#include "utils/money/Decimal.h"

#include <gtest/gtest.h>
#include <map>

using namespace bill_fixtures;

namespace {

// Rows as text: "G" for a header, the bill id for a bill, "*" after a bill
// that ends its group.
QString rowsOf(const RangeBillListBase& list) {
    QStringList out;
    for (int i = 0; i < list.size(); ++i) {
        // A row without a bill is a header, so a null result here is the normal way to tell the
        // two apart.
        if (const Bill* b = list.billAt(i)) {
            out << QString::number(b->id) + (list.isLastInGroup(i) ? QStringLiteral("*") : QString());
        } else {
            out << QStringLiteral("G");
        }
    }
    return out.join(QLatin1Char(' '));
}

class BillGroupingTest : public AppTestBase {
protected:
    // Must stay declared before the clock: members are initialised in order, and local() in the
    // clock's initialiser reads the time zone set here.
    ScopedTimeZone tz{"Asia/Shanghai"};
    // Friday 15 March 2024, 10:00.
    FakeClock clock{local(2024, 3, 15, 10) * 1000};
};

}  // namespace

TEST_F(BillGroupingTest, DayListRowsPositionsAndMarks) {
    RangeBillListDay list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(list.getGroupIndex(local(2024, 3, 12)).has_value());

    // The bills are given out of order on purpose; refresh sorts them newest first, which puts
    // bill 3 of 11 March last.
    list.refresh(QList<Bill>{bill(3, 0, 5, local(2024, 3, 11, 9)), bill(1, 0, 10, local(2024, 3, 12, 20)),
                             bill(2, 0, 20, local(2024, 3, 12, 8))});
    EXPECT_EQ(rowsOf(list), "G 1 2* G 3*");
    // Any moment of the day finds its group. The header of 11 March is row 3, after header 0 and
    // bills 1 and 2.
    EXPECT_EQ(list.getGroupIndex(local(2024, 3, 12, 23)), 0);
    EXPECT_EQ(list.getGroupIndex(local(2024, 3, 11, 0)), 3);
    EXPECT_EQ(list.groupPos.value("20240312"), 0);
    EXPECT_DOUBLE_EQ(list.groupAt(0)->stat.spend, 30);
    EXPECT_DOUBLE_EQ(list.groupAt(3)->stat.spend, 5);
    EXPECT_DOUBLE_EQ(list.stat.spend, 35);
    EXPECT_EQ(list.stat.spendCount, 3);

    // An older bill of 12 March takes the group's last mark over.
    list.append(QList<Bill>{bill(4, 0, 1, local(2024, 3, 12, 7))});
    EXPECT_EQ(rowsOf(list), "G 1 2 4* G 3*");
    EXPECT_DOUBLE_EQ(list.groupAt(0)->stat.spend, 31);

    // Moving a bill to another day moves it to that day's group.
    Bill moved = bill(1, 0, 10, local(2024, 3, 11, 20));
    EXPECT_TRUE(list.update(moved));
    EXPECT_EQ(rowsOf(list), "G 2 4* G 1 3*");
    // An unknown id or no bill at all changes nothing and reports false.
    EXPECT_FALSE(list.update(bill(99, 0, 1, 0)));
    EXPECT_FALSE(list.update(std::nullopt));

    // Only the id has to match: this bill carries time 0 and amount 0, unlike the stored one.
    EXPECT_TRUE(list.remove(bill(2, 0, 0)));
    EXPECT_EQ(rowsOf(list), "G 4* G 1 3*");
    EXPECT_FALSE(list.remove(bill(2, 0, 0)));

    // Refreshing with nothing has to clear the sums and the key positions too, not just the rows.
    list.refresh(std::nullopt);
    EXPECT_EQ(list.size(), 0);
    EXPECT_DOUBLE_EQ(list.stat.spend, 0);
    EXPECT_TRUE(list.groupPos.isEmpty());
}

TEST_F(BillGroupingTest, DayKeysNeverCollide) {
    // 11 January and 1 November would share "2024111" without zero padding.
    RangeBillListDay list;
    list.refresh(QList<Bill>{bill(1, 0, 1, local(2024, 11, 1)), bill(2, 0, 1, local(2024, 1, 11))});
    EXPECT_EQ(list.getGroupIndex(local(2024, 11, 1)), 0);
    // One header and one bill come before it, so the January header is row 2.
    EXPECT_EQ(list.getGroupIndex(local(2024, 1, 11)), 2);
    EXPECT_EQ(RangeBillListBase::groupPosKey(local(2024, 1, 11)), "20240111");
    // Years without four digits keep the padded form.
    for (const QDate& day : {QDate(999, 2, 3), QDate(10000, 12, 31), QDate(1000, 1, 1), QDate(9999, 12, 31)}) {
        EXPECT_EQ(RangeBillListBase::groupPosKey(day), day.toString(QStringLiteral("yyyyMMdd")));
    }
}

TEST(BillGroupingSpansTest, DaysAndMonthsAcrossClockChanges) {
    // Sao Paulo's clocks went from 00:00 to 01:00 on 4 November 2018 (that
    // day starts at 01:00) and back from 00:00 to 23:00 on 17 February
    // 2019; Berlin's change at 02:00/03:00. Bills every 20 minutes, newest
    // first: a group opens exactly where the local date changes.
    for (const char* zone : {"America/Sao_Paulo", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        // The first range covers the November change in Sao Paulo and Berlin's of 28 October 2018,
        // the second Sao Paulo's in February, and the third Berlin's of 31 March 2019.
        for (const auto& [from, to] : {std::pair{QDate(2018, 10, 28), QDate(2018, 11, 8)},
                                       std::pair{QDate(2019, 2, 13), QDate(2019, 3, 3)},
                                       std::pair{QDate(2019, 3, 28), QDate(2019, 4, 2)}}) {
            // Asking for the start of the day, rather than midnight, also works on a day whose
            // 00:00 does not exist.
            const qint64 start = from.startOfDay(Qt::LocalTime).toSecsSinceEpoch();
            const qint64 end = to.startOfDay(Qt::LocalTime).toSecsSinceEpoch();
            QList<Bill> bills;
            // Starting one second before the end keeps the last day inside the range. The time
            // doubles as the id, which makes every bill unique.
            for (qint64 t = end - 1; t >= start; t -= 1200) bills << bill(t, Bill::TYPE_SPEND, 1, t);
            RangeBillListDay days;
            RangeBillListMonth months;
            // The second round refreshes the same two lists, so anything left over from the first
            // would show up as extra or missing groups.
            for (int round = 0; round < 2; ++round) {
                days.refresh(bills);
                months.refresh(bills);
                QStringList dayHeads;
                QStringList monthHeads;
                QDate previous;
                // The expected headers come from converting every bill's time with Qt on its own,
                // so they share no shortcut with the grouping under test.
                for (const Bill& b : bills) {
                    const QDate d = QDateTime::fromSecsSinceEpoch(b.time, Qt::LocalTime).date();
                    if (d != previous) dayHeads << d.toString(Qt::ISODate);
                    if (!previous.isValid() || d.month() != previous.month()) monthHeads << d.toString(Qt::ISODate);
                    previous = d;
                }
                QStringList gotDays;
                for (const BillGroupDay& g : days.groups) {
                    gotDays << QDateTime::fromSecsSinceEpoch(g.time, Qt::LocalTime).date().toString(Qt::ISODate);
                }
                QStringList gotMonths;
                for (const BillGroupMonth& g : months.groups) {
                    gotMonths << QDateTime::fromSecsSinceEpoch(g.time, Qt::LocalTime).date().toString(Qt::ISODate);
                }
                EXPECT_EQ(gotDays, dayHeads);
                EXPECT_EQ(gotMonths, monthHeads);
                // Each bill takes one row and each day adds one header.
                EXPECT_EQ(days.size(), bills.size() + dayHeads.size());
            }
        }
    }
}

TEST_F(BillGroupingTest, CategorySumsAsDecimalAddsThem) {
    // Many categories (ids far apart and negative ones too), amounts off
    // their cents and with more digits, regrouped twice: every category's
    // sums are what adding its amounts with Decimal gives.
    QList<Bill> bills;
    std::map<qint64, std::pair<double, double>> expected;
    for (int i = 0; i < 400; ++i) {
        // Bill 0 gets category 1000003 and bill 1 gets 14. Because 150 is a multiple of both 3 and
        // 5, bills 150 apart share the category and also the kind, so several amounts add up in
        // one sum.
        const qint64 cate = (i % 150 + 1) * (i % 3 == 0 ? 1000003 : 7);
        const bool income = i % 5 == 0;
        // Bill 1 costs 37 / 100 + 1 = 1.37, while every eleventh amount, such as 12.345678 for
        // bill 0, has more than two decimals.
        const double money = i % 11 == 0 ? 12.345678 + i : (i * 37 % 2000) / 100.0 + 1;
        // Times fall by ten minutes per bill, so the list is already newest first and amounts are
        // added in the same order as in the expected sums.
        bills << bill(1000 - i, income ? Bill::TYPE_INCOME : Bill::TYPE_SPEND, money, local(2024, 3, 1) - i * 600, cate);
        auto& [spend, got] = expected[cate];
        (income ? got : spend) = Decimal::add(income ? got : spend, money);
    }
    RangeBillListDay list;
    for (int round = 0; round < 2; ++round) {
        list.refresh(bills);
        ASSERT_EQ(list.categoryStats.size(), expected.size());
        // The comparison is exact, not approximate, so the sums may not drift from Decimal even in
        // the last digit.
        for (const auto& [id, sums] : expected) {
            const CategoryStat& row = list.categoryStats.at(id);
            EXPECT_EQ(row.spend, sums.first) << id;
            EXPECT_EQ(row.income, sums.second) << id;
            ASSERT_TRUE(row.category.has_value());
            EXPECT_EQ(row.category->id, id);
        }
    }
}

TEST_F(BillGroupingTest, GivenOrderKeptUntilTheNextChange) {
    RangeBillListDay list;
    // Passing false skips the sorting. A group opens wherever the day differs from the bill
    // before, so 1 March gets two of them.
    list.refresh(QList<Bill>{bill(1, 0, 1, local(2024, 3, 1)), bill(2, 0, 1, local(2024, 3, 2)),
                             bill(3, 0, 1, local(2024, 3, 1, 8))},
                 false);
    EXPECT_EQ(rowsOf(list), "G 1* G 2* G 3*");
    // The later group of 1 March takes the key over.
    EXPECT_EQ(list.getGroupIndex(local(2024, 3, 1)), 4);
    // Appending nothing still regroups, and this time sorted, which joins the two groups of 1
    // March.
    list.append(std::nullopt);
    EXPECT_EQ(rowsOf(list), "G 2* G 1 3*");

    // The caller's bills, already newest first, are shared, not copied, and
    // never marked.
    const QList<Bill> two{bill(7, 0, 1, local(2024, 3, 9)), bill(8, 0, 1, local(2024, 3, 9))};
    list.refresh(two);
    EXPECT_EQ(rowsOf(list), "G 7 8*");
    // Equal pointers prove that the list holds the caller's storage; sorting or marking in place
    // would have forced a copy.
    EXPECT_EQ(list.bills.constData(), two.constData());
    EXPECT_FALSE(two[1].lastInGroup);
    list.refresh(QList<Bill>{bill(9, 0, 1, local(2024, 3, 8))});
    EXPECT_EQ(rowsOf(list), "G 9*");
}

TEST_F(BillGroupingTest, HandedOverBillsAreTakenWithoutACopy) {
    QList<Bill> month{bill(1, 0, 1, local(2024, 3, 9, 12)), bill(2, 0, 1, local(2024, 3, 9, 8)),
                      bill(3, 0, 1, local(2024, 3, 8))};
    // Taken before the move, since the source must not be relied on afterwards. constData() does
    // not detach, so asking for the address cannot itself cause a copy.
    const Bill* storage = month.constData();
    RangeBillListDay list;
    list.refresh(std::move(month));
    EXPECT_EQ(rowsOf(list), "G 1 2* G 3*");
    EXPECT_EQ(list.bills.constData(), storage);

    // The home month list is built the same way.
    QList<Bill> again{bill(4, 0, 1, local(2024, 3, 9))};
    const Bill* again_storage = again.constData();
    // The month comes before the year in this constructor.
    MonthBillList monthList(3, 2024, std::move(again));
    EXPECT_EQ(monthList.dayList.bills.constData(), again_storage);
    EXPECT_EQ(rowsOf(monthList.dayList), "G 4*");
}

TEST_F(BillGroupingTest, BillAtTimeZeroOpensItsOwnGroup) {
    RangeBillListDay list;
    // Time 0 is a valid time here, so the grouping cannot use 0 to mean that no group is open yet.
    list.refresh(QList<Bill>{bill(1, 0, 1, 0)});
    EXPECT_EQ(rowsOf(list), "G 1*");
}

TEST_F(BillGroupingTest, DayTitles) {
    // Titles are relative to the fake clock's 15 March 2024. 23:00 on the 14th is only eleven
    // hours earlier and must still read as yesterday, so dates are compared, not elapsed hours.
    // The 17th lies ahead and shows its weekday, as does the same day a year before.
    const struct {
        qint64 time;
        const char* title;
    } cases[] = {
        {local(2024, 3, 12), "03.12 周二"}, {local(2024, 3, 15, 0), "03.15 今天"}, {local(2024, 3, 14, 23), "03.14 昨天"},
        {local(2024, 3, 13), "03.13 前天"}, {local(2024, 3, 17), "03.17 周日"}, {local(2023, 3, 15), "03.15 周三"},
    };
    for (const auto& c : cases) EXPECT_EQ(BillGroupDay(c.time).getTitle(), QString::fromUtf8(c.title)) << c.title;
}

TEST_F(BillGroupingTest, SumsText) {
    RangeBillListDay list;
    list.refresh(QList<Bill>{bill(1, 0, 12, local(2024, 3, 12)), bill(2, 1, 3.5, local(2024, 3, 12)),
                             reimbursable(3, 5, std::nullopt), bill(4, 1, 8, local(2024, 3, 11))});
    // Bill 3 has time 0: its own group, after the others.
    EXPECT_EQ(list.groupAt(0)->getTotal(), QString::fromUtf8("支:12.00 收:3.50"));
    // A group with income only starts with a blank.
    EXPECT_EQ(list.groupAt(3)->getTotal(), QString::fromUtf8(" 收:8.00"));
    // A reimbursable bill is shown under its own label and does not appear as spending.
    EXPECT_EQ(list.groupAt(5)->getTotal(), QString::fromUtf8(" 报销:5.00"));
}

TEST_F(BillGroupingTest, MonthListTitles) {
    RangeBillListMonth list;
    list.refresh(QList<Bill>{bill(1, 0, 1, local(2024, 3, 31, 23, 59)), bill(2, 0, 1, local(2024, 3, 1, 0)),
                             bill(3, 0, 1, local(2024, 2, 29)), bill(4, 0, 1, local(2023, 2, 1))});
    EXPECT_EQ(rowsOf(list), "G 1 2* G 3* G 4*");
    // The year is left out for the clock's own year and shown for 2023. The first and last minutes
    // used for March fall into one group.
    EXPECT_EQ(list.groupAt(0)->getTitle(), QString::fromUtf8("03月"));
    EXPECT_EQ(list.groupAt(5)->getTitle(), QString::fromUtf8("2023-02月"));
}

TEST_F(BillGroupingTest, CreditListsGroupByStatementPeriod) {
    Asset card;
    card.assetId = 4;
    card.type = Asset::TYPE_CREDIT;
    card.creditInfo = CreditInfo();
    card.creditInfo->statedate = 5;

    RangeBillListCredit list(card);
    // With statement day 5 not included, 4 March still belongs to the period that ends then, while
    // 5 March opens the next one, titled April.
    const QList<Bill> bills{bill(1, 0, 1, local(2024, 3, 5)), bill(2, 0, 1, local(2024, 3, 4))};
    list.refresh(bills);
    EXPECT_EQ(rowsOf(list), "G 1* G 2*");
    EXPECT_EQ(list.groupAt(0)->getTitle(), QString::fromUtf8("04月"));

    // With the statement day inside its period, 5 March closes March.
    list.asset->creditInfo->statein = 1;
    list.refresh(bills);
    EXPECT_EQ(rowsOf(list), "G 1 2*");

    // The same statement month a year apart is another period.
    list.refresh(QList<Bill>{bill(1, 0, 1, local(2024, 3, 10)), bill(2, 0, 1, local(2023, 3, 10))});
    EXPECT_EQ(rowsOf(list), "G 1* G 2*");

    // A card without credit info groups as statement day 1 and shows no period.
    card.creditInfo.reset();
    RangeBillListCredit plain(card);
    // Statement day 1 makes the period the whole calendar month, so both ends of March share a
    // group, titled with the month after it.
    plain.refresh(QList<Bill>{bill(1, 0, 1, local(2024, 3, 31)), bill(2, 0, 1, local(2024, 3, 1))});
    EXPECT_EQ(rowsOf(plain), "G 1 2*");
    EXPECT_EQ(plain.groupAt(0)->getDateRange(), "");
    EXPECT_EQ(plain.groupAt(0)->getTitle(), QString::fromUtf8("04月"));
}

TEST_F(BillGroupingTest, StatementPeriodTexts) {
    const struct {
        qint64 time;
        int stateDate;
        bool stateIn;
        const char* text;
    } cases[] = {
        {local(2024, 3, 10), 5, false, "03/05 - 04/04"},
        {local(2024, 3, 10), 5, true, "03/06 - 04/05"},
        {local(2023, 3, 10), 30, false, "03/01 - 03/29"},
        // The end never passes the statement month's last day in its own year.
        {local(2023, 1, 31), 31, false, "01/31 - 02/28"},
        {local(2024, 1, 31), 31, false, "01/31 - 02/29"},
        {local(2023, 12, 20), 31, true, "12/01 - 12/31"},
        {local(2023, 12, 20), 10, false, "12/10 - 01/09"},
        {local(2024, 3, 10), 1, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BillGroupCredit(c.time, c.stateDate, c.stateIn).getDateRange(), c.text) << c.text;
    }
    // Time 0 has no statement month and gives -1. For 20 December with day 10 the month wraps
    // round from 12 to 1.
    EXPECT_EQ(RangeBillListCredit::getStartCreditMonth(0, 5, false), -1);
    EXPECT_EQ(RangeBillListCredit::getStartCreditMonth(local(2023, 12, 20), 10, false), 1);
}

TEST_F(BillGroupingTest, DebtAndSingleListsHaveOneGroup) {
    // The bills lie months apart and one has time 0, so grouping by any date would split them.
    const QList<Bill> bills{bill(1, 0, 1, local(2024, 3, 1)), bill(2, 0, 1, local(2023, 5, 1)), bill(3, 0, 1, 0)};
    RangeBillListDebt debt;
    debt.refresh(bills);
    EXPECT_EQ(rowsOf(debt), "G 1 2 3*");
    EXPECT_EQ(debt.groupAt(0)->getTitle(), QString::fromUtf8("账单列表"));

    RangeBillListSingleGroup single;
    single.refresh(bills);
    EXPECT_EQ(rowsOf(single), "G 1 2 3*");
    // Every regrouping opens the group afresh.
    single.append(QList<Bill>{bill(4, 0, 1, local(2024, 4, 1))});
    EXPECT_EQ(rowsOf(single), "G 4 1 2 3*");
    EXPECT_EQ(single.groupAt(0)->getTitle(), QString::fromUtf8("笔账单"));
}
