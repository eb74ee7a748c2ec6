/*
 * Checks how the home month's data decides which bills belong to it, when it tells its listeners,
 * and how it is shared and summed up. The fixture hooks a counting listener onto a fresh
 * HomePageData for each test, so a change shows both in the bill list and in the count. A test
 * picks the book first, since the book's range decides where a month begins and ends, then loads a
 * month and appends, removes or updates bills. The last test compares the month's statistics with
 * those LocalStatHelper computes from the same bills.
 */
#include "home_fixture.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "book/BookManager.h"
#include "ui/home/HomePageData.h"
#include "ui/statistics/mvp/LocalStatHelper.h"

namespace {

class HomePageDataTest : public HomeTestBase {
protected:
    void SetUp() override {
        HomeTestBase::SetUp();
        listener = ChangeNotifier::makeListener([this] { ++notified; });
        data.addListener(listener);
    }
    // Fixes the book id at 5, the same bookId that bill() gives its bills.
    void useBook(std::optional<QString> range) { HomeTestBase::useBook(5, range); }
    static Bill bill(qint64 id, qint64 time) {
        Bill b;
        b.id = id;
        b.bookId = 5;
        b.money = 8;
        b.time = time;
        return b;
    }
    // The one loaded bill falls on the 20th, inside both the calendar month and a month starting
    // on the 15th. The count is zeroed last, so the load itself is never counted.
    void show(int year, int month) {
        data.updateBillList(MonthBillList(month, year, QList<Bill>{bill(1, secAt(year, month, 20))}));
        notified = 0;
    }

    HomePageData data;
    ChangeNotifier::Listener listener;
    int notified = 0;
};

// secAt without an hour means noon, so taking off 12 * 3600 gives midnight. The month's end is
// exclusive: midnight of 1 April is refused, one second earlier is taken.
TEST_F(HomePageDataTest, OnlyBillsOfTheShownBookMonthAreTaken) {
    struct Case {
        std::optional<QString> range;
        qint64 time;
        bool taken;
    } cases[] = {
        {std::nullopt, secAt(2026, 3, 1) - 12 * 3600, true},     // 00:00 of the 1st
        {std::nullopt, secAt(2026, 4, 1) - 12 * 3600 - 1, true},  // last second of the month
        {std::nullopt, secAt(2026, 4, 1) - 12 * 3600, false},
        {std::nullopt, secAt(2026, 2, 27), false},
        // A month starting on the 15th: 15 March to 14 April.
        {QStringLiteral("m15"), secAt(2026, 4, 3), true},
        {QStringLiteral("m15"), secAt(2026, 3, 3), false},
    };
    // Each round reloads the month, so it starts from one bill: a taken bill makes two, and
    // removing it leaves one again. The count is read before the removal, which notifies as well.
    for (const auto& c : cases) {
        useBook(c.range);
        show(2026, 3);
        EXPECT_EQ(data.append(bill(9, c.time)), c.taken) << c.time;
        EXPECT_EQ(data.monthList().dayList.bills.size(), c.taken ? 2 : 1) << c.time;
        EXPECT_EQ(notified, c.taken ? 1 : 0) << c.time;
        EXPECT_EQ(data.remove(bill(9, c.time)), c.taken) << c.time;
        EXPECT_EQ(data.monthList().dayList.bills.size(), 1) << c.time;
    }
}

TEST_F(HomePageDataTest, NothingBelongsBeforeAMonthIsLoadedAndUpdateAlwaysNotifies) {
    useBook(std::nullopt);
    // Year -1 marks that no month is loaded.
    EXPECT_EQ(data.monthList().year, -1);
    EXPECT_FALSE(data.append(bill(9, secAt(2026, 3, 3))));
    EXPECT_FALSE(data.remove(bill(9, secAt(2026, 3, 3))));
    EXPECT_EQ(notified, 0);

    show(2026, 3);
    EXPECT_TRUE(data.remove(bill(42, secAt(2026, 3, 3))));  // in the month, though not listed
    EXPECT_EQ(notified, 1);
    data.update(std::nullopt);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(data.monthList().dayList.bills.size(), 1);
    Bill edited = bill(1, secAt(2026, 3, 20));
    edited.remark = QStringLiteral("edited");
    // The edited bill keeps id 1, so it replaces the listed one.
    data.update(edited);
    EXPECT_EQ(data.monthList().dayList.bills[0].remark, "edited");
}

TEST_F(HomePageDataTest, ProviderSharesOneInstanceWhileWatched) {
    auto first = home_page::homeDataProvider().watch();
    first->updateBillList(MonthBillList(3, 2026));
    EXPECT_EQ(home_page::homeDataProvider().watch(), first);
    // Drops the last holder; the next watch() then starts without a month instead of with March
    // 2026.
    first.reset();
    EXPECT_EQ(home_page::homeDataProvider().watch()->monthList().year, -1);  // fresh after the last let go
}

}  // namespace

namespace {

TEST_F(HomePageDataTest, MonthStatisticsComeFromTheSharedHelperOncePerChange) {
    useBook(std::nullopt);
    Bill spend = bill(2, secAt(2026, 3, 5));
    spend.type = Bill::TYPE_SPEND;
    Category food(QStringLiteral("餐饮"), 0);
    food.id = 9;
    food.level = 1;
    spend.cateid = 9;
    spend.category = food;
    data.updateBillList(MonthBillList(3, 2026, QList<Bill>{spend}));
    const TimeRangeStatistics& first = data.monthStatistics();
    EXPECT_EQ(&first, &data.monthStatistics()) << "asked twice, worked out once";
    EXPECT_DOUBLE_EQ(first.totalspend.value_or(0), 8);
    ASSERT_EQ(first.catebills.size(), 1);

    // What the statistics screen computes for the same bills.
    DateFilter march;
    march.setMonthFilter(2026, 3, false);
    const TimeRangeStatistics screen = LocalStatHelper().processStat(
        march, BookFilter(BookManager::bookManager().currentBook()), data.monthList().dayList.bills);
    // Compared before the append below, because first is a reference to data's own statistics, not
    // a copy.
    EXPECT_EQ(first.toJson(), screen.toJson());

    Bill more = spend;
    // A new id makes this a second bill beside the first: 8 + 4 = 12.
    more.id = 3;
    more.money = 4;
    ASSERT_TRUE(data.append(more));
    EXPECT_DOUBLE_EQ(data.monthStatistics().totalspend.value_or(0), 12) << "a change is taken into account";
}

}  // namespace
