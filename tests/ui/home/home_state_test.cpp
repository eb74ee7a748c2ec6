/*
 * Tests the shared state behind the home screen: the month it shows, its switches and the budget
 * entry. The month follows the current book's range and the clock, so the tests set both with
 * useBook and FakeClock before asking for it. The switches start from stored values and are held
 * only while someone watches them.
 */
#include "home_fixture.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "ui/home/home_state.h"
#include "ui/home/home_switches.h"

namespace {

class HomeStateTest : public HomeTestBase {};

// With "m10" a book month starts on the 10th and is named after the month it starts in: 5 March
// 2026 still belongs to {2026, 2}, and 5 January 2026 goes back over the year to {2025, 12}.
TEST_F(HomeStateTest, CheckMonthFollowsTheBookMonthStart) {
    struct Case {
        std::optional<QString> range;
        qint64 nowMs;
        std::array<int, 2> expected;
    } cases[] = {
        {QStringLiteral("m10"), msAt(2026, 3, 5), {2026, 2}},
        {QStringLiteral("m10"), msAt(2026, 3, 10, 0), {2026, 3}},
        {QStringLiteral("m10"), msAt(2026, 3, 9, 23) + 3599999, {2026, 2}},  // 23:59:59.999
        {QStringLiteral("m10"), msAt(2026, 1, 5), {2025, 12}},
        {QStringLiteral("m10"), msAt(2026, 1, 10), {2026, 1}},
        // Calendar months (no range, or the year form): always today's month.
        {std::nullopt, msAt(2026, 1, 1, 0), {2026, 1}},
        {std::nullopt, msAt(2026, 3, 31), {2026, 3}},
        {QStringLiteral("y"), msAt(2026, 3, 5), {2026, 3}},
    };
    for (const auto& c : cases) {
        useBook(7, c.range);
        FakeClock clock(c.nowMs);
        const QDate today = Clock::now().date();
        EXPECT_EQ(home_page::checkMonth(today.year(), today.month()), c.expected)
            << c.range.value_or("-").toStdString() << " " << today.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(HomeStateTest, HomeMonthIsMadeOnceAndResetFromTodayWithNotification) {
    useBook(7, QStringLiteral("m10"));
    FakeClock clock(msAt(2026, 1, 5));
    DateFilter& home = home_page::homeTimeProvider();
    EXPECT_EQ(home.year, 2025);
    EXPECT_EQ(home.month, 12);
    // The same object is handed out each time, so references and listeners stay valid, also after
    // resetMonth().
    EXPECT_EQ(&home_page::homeTimeProvider(), &home);

    int notified = 0;
    auto listener = ChangeNotifier::makeListener([&] { ++notified; });
    home.addListener(listener);
    home.setMonthFilter(2025, 6);
    // A new day does not move the home month by itself.
    clock.set(msAt(2026, 2, 12));
    EXPECT_EQ(home_page::homeTimeProvider().month, 6);

    home_page::resetMonth();
    EXPECT_EQ(&home_page::homeTimeProvider(), &home);
    EXPECT_EQ(home.year, 2026);
    EXPECT_EQ(home.month, 2);
    // One notification from setMonthFilter and one from resetMonth; moving the clock gave none.
    EXPECT_EQ(notified, 2);
    // The listener refers to the local notified, so it has to be removed before the test ends.
    home.removeListener(listener);
}

TEST_F(HomeStateTest, SwitchHoldersLiveWhileWatchedAndRestartFromTheStore) {
    useBook(7, std::nullopt);
    ASSERT_TRUE(UserApiConfigs::save(QStringLiteral("baoxiaoon"), 1));
    auto baoxiao = home_page::baoxiaoSwitchProvider().watch();
    EXPECT_TRUE(baoxiao->value());
    baoxiao->setValue(false);
    EXPECT_FALSE(home_page::baoxiaoSwitchProvider().watch()->value());  // same holder while watched
    // Drops the last reference, which ends the holder. The false set above was never stored, so
    // the next holder reads the saved 1 again.
    baoxiao.reset();
    EXPECT_FALSE(home_page::baoxiaoSwitchProvider().isAlive());
    EXPECT_TRUE(home_page::baoxiaoSwitchProvider().watch()->value());  // made again from the store

    EXPECT_TRUE(home_page::homeEntryBudgetProvider().watch()->value());  // on when never set
    // The key ends in the book id, 7 from useBook above.
    KV::saveUserBool(QStringLiteral("budget_main_entry_7"), false);
    EXPECT_FALSE(budget_helper::enableBudgetEntry());
    AccountManager::resetForTests();
    // Stored as true so that the false below cannot come from the value saved earlier.
    KV::saveUserBool(QStringLiteral("budget_main_entry_7"), true);
    EXPECT_FALSE(budget_helper::enableBudgetEntry());  // never while logged out
}

}  // namespace
