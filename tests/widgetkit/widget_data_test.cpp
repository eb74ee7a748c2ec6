/*
 * Runs the widget snapshot end to end: bills and a budget are saved through the DAOs, WidgetKit
 * builds its JSON from them, and the tests compare the values. The fixture pins the time zone,
 * clock, user and book, which together decide whether a bill counts towards the book month, today
 * or the last seven days. Account and book state sits behind static calls and outlives a test, so
 * it is reset both before and after. The last test captures the message sent over the app channel
 * and compares it with a freshly built snapshot.
 */
#include "account/AccountManager.h"
#include "bean/filter/DateFilter.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "database/BillDao.h"
#include "database/UserBudgetDao.h"
#include "support/TestSupport.h"
#include "utils/AppChannel.h"
#include "widgetkit/WidgetKit.h"
#include "widgetkit/widget_snapshot.h"

namespace {

qint64 secAt(int y, int m, int d, int hour = 12) { return QDateTime(QDate(y, m, d), QTime(hour, 0)).toSecsSinceEpoch(); }

// A book whose months start on the 10th, today 5 March 2026: the book month
// is 10 February to 9 March.
class WidgetDataTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        User u;
        u.id = QStringLiteral("A");
        // Noon on 23 February is exactly 10 days before the fixture clock, matching the dayCount
        // of 10 expected in the snapshot test.
        u.time = secAt(2026, 2, 23);
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        Book b(123, QStringLiteral("A"));
        b.config = BookConfig(QStringLiteral("m10"));
        ASSERT_TRUE(BookManager::bookManager().switchBook(b, false));
    }
    void TearDown() override {
        // The iOS test installs a handler that captures a local vector by reference. That vector
        // is gone by now, so the handler must not stay installed.
        AppChannel::setHandler({});
        BookManager::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
    // The defaults match the user and book from SetUp, so a bill counts for the current book
    // unless a test passes another book id or changes the user.
    static Bill bill(qint64 id, qint64 type, double money, qint64 time, qint64 book = 123) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("A");
        b.bookId = book;
        b.type = type;
        b.money = money;
        b.time = time;
        b.status = Bill::STATUS_SYNCED;
        return b;
    }

    // Must stay declared before the clock: members are initialised in order, and the clock's noon
    // is converted from local time.
    ScopedTimeZone zone{"Asia/Shanghai"};
    FakeClock clock{QDateTime(QDate(2026, 3, 5), QTime(12, 0)).toMSecsSinceEpoch()};
};

TEST_F(WidgetDataTest, SnapshotOfTheBookMonthTodayAndTheLastSevenDays) {
    ASSERT_TRUE(BillDao().saveAll({
        bill(1, Bill::TYPE_SPEND, 30, secAt(2026, 2, 12)),
        bill(2, Bill::TYPE_INCOME, 2000, secAt(2026, 3, 4)),
        bill(3, Bill::TYPE_SPEND, 12.5, secAt(2026, 3, 5, 8)),
        bill(4, Bill::TYPE_SPEND, 7, secAt(2026, 2, 26, 11)),   // just over 7 x 24 hours ago
        bill(5, Bill::TYPE_SPEND, 100, secAt(2026, 1, 20)),     // previous book month
        bill(6, Bill::TYPE_SPEND, 99, secAt(2026, 3, 4), 456),  // another book
        bill(7, Bill::TYPE_SPEND, 1, secAt(2026, 3, 10)),       // the next book month
    }));
    const Json s = WidgetKit::buildSnapshot();

    // The keys are compared in order, so this also pins the sequence in which the sections are
    // inserted. The month suffix 202602 is the month in which the book month starts, although
    // today is in March.
    std::vector<std::string> keys;
    for (const auto& [k, v] : s.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"bookrange", "summary202602", "todaysummary20260305", "xdays",
                                              "month_stat202602", "budget202602"}));
    EXPECT_EQ(s["bookrange"], "m10");

    const Json& summary = s["summary202602"];
    // Bills 1, 3 and 4 add up: 30 + 12.5 + 7 = 49.5. Bills 5, 6 and 7 fall outside the month or
    // the book.
    EXPECT_EQ(summary["outcome"], 49.5);
    EXPECT_EQ(summary["income"], 2000.0);
    EXPECT_EQ(summary["balance"], 1950.5);
    // Bill 5 is all the spending of the previous book month, so the change is (49.5 - 100) / 100,
    // or -50.5 percent.
    EXPECT_EQ(summary["outcomeIncrease"], (49.5 - 100) / 100 * 100);
    // The previous book month has no income to divide by, and the increase is then reported as
    // 100.
    EXPECT_EQ(summary["incomeIncrease"], 100.0);
    EXPECT_EQ(summary["billCount"], 4);
    EXPECT_EQ(summary["dayCount"], 10);

    EXPECT_EQ(jsonutil::dump(s["todaysummary20260305"]), R"({"outcome":12.5,"income":0.0})");

    const Json& xdays = s["xdays"];
    // Only days with bills appear. The window opens on 26 February at 12:00, so bill 4, made at
    // 11:00 that day, misses it by an hour.
    EXPECT_EQ(xdays.size(), 2u);
    EXPECT_EQ(xdays["20260304"]["income"], 2000.0);
    EXPECT_EQ(xdays["20260305"]["outcome"], 12.5);

    const Json& stat = s["month_stat202602"];
    ASSERT_EQ(stat.size(), 28u);  // 10 February to 9 March
    EXPECT_EQ(stat[0]["date"], "20260210");
    // Index 0 is 10 February, so index 2 is the 12th, the day of bill 1.
    EXPECT_EQ(stat[2]["outcome"], 30.0);
    EXPECT_EQ(stat[27]["date"], "20260309");

    EXPECT_EQ(jsonutil::dump(s["budget202602"]),
              R"({"summary":{"year":2026,"month":2,"total":0.0,"used":0.0,"leftAveDay":0.0},"cateList":[]})");
}

TEST_F(WidgetDataTest, BudgetOfTheBookMonthAndLoggedOut) {
    DateFilter february;
    february.setMonthFilter(2026, 2, false);
    UserBudget total(123, UserBudget::FLAG_TOTAL, 1000, UserBudget::TYPE_MONTH, QStringLiteral("2026,2"), "A");
    total.budgetId = 1;
    ASSERT_TRUE(UserBudgetDao().saveBudgetList(123, february, QList<UserBudget>{total}));
    // Used: the spending of the book month, 10 February to 9 March.
    ASSERT_TRUE(BillDao().saveAll({bill(1, Bill::TYPE_SPEND, 150, secAt(2026, 2, 15)),
                                   bill(2, Bill::TYPE_SPEND, 250, secAt(2026, 3, 8)),
                                   bill(3, Bill::TYPE_SPEND, 999, secAt(2026, 2, 8))}));
    const Json summary = WidgetKit::_loadBudgetData(2026, 2)["summary"];
    EXPECT_EQ(summary["total"], 1000.0);
    // 150 + 250; the 999 of 8 February belongs to the book month before.
    EXPECT_EQ(summary["used"], 400.0);
    // 5 March 12:00 to 9 March 23:59:59: 4 whole days, 5 days left with today.
    EXPECT_EQ(summary["leftAveDay"], 120.0);

    AccountManager::resetForTests();
    // Runs after the account reset, so the book is chosen with nobody logged in. The snapshot then
    // covers book -1.
    BookManager::init();
    Bill offline = bill(9, Bill::TYPE_SPEND, 5, secAt(2026, 3, 2), -1);
    offline.userid.clear();  // made while nobody was logged in
    ASSERT_TRUE(BillDao().saveAll({offline}));
    const Json s = WidgetKit::buildSnapshot();
    // With an empty book range the calendar month applies, hence the key 202603. User A's 250 of 8
    // March is also in March but is left out, so the sum stays 5.
    EXPECT_EQ(s["summary202603"]["outcome"], 5.0);
    EXPECT_EQ(s["bookrange"], "");
    EXPECT_EQ(s["summary202603"]["dayCount"], 1);
    EXPECT_EQ(s["summary202603"]["outcomeIncrease"], 100.0);
}

TEST_F(WidgetDataTest, OnIosTheSnapshotGoesOverTheChannel) {
    std::vector<std::pair<QString, Json>> calls;
    AppChannel::setHandler([&calls](const QString& method, const Json& arguments) {
        calls.emplace_back(method, arguments);
        return ChannelResult{false, nullptr, QStringLiteral("widget host gone")};
    });
    EXPECT_TRUE(runTask(WidgetKit::refreshWidgetKit(AppPlatform::IOS)));  // a failure is only printed
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "refreshWidgetKit");
    // The snapshot travels as JSON text inside the "data" argument, so it has to be parsed before
    // comparing. The second build can equal the first because the clock is fixed.
    const Json sent = Json::parse(calls[0].second["data"].get<std::string>());
    EXPECT_EQ(sent, WidgetKit::buildSnapshot());
}

}  // namespace
