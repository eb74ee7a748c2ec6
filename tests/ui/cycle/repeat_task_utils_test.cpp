/*
 * Checks how the next run date of a repeating task is computed and how its rule and its end are
 * put into words. The date tests first pin the time zone, then set a fake clock for each row and
 * ask for the next run from a rule and a start date. Their dates become milliseconds in the local
 * zone, so the zone has to be pinned before a date is converted. The wording test needs neither
 * clock nor zone and compares fixed Chinese texts.
 */
#include "support/TestSupport.h"
#include "ui/cycle/repeattask/repeat_task_utils.h"

#include <QTimeZone>

namespace {

// Leaving out the values gives a rule with an empty list, which the tables use both for "day",
// which needs none, and for the week, month and year rules that must then yield no run.
RepeatConfig repeatRule(const char* type, QStringList values = {}) {
    RepeatConfig r;
    r.type = QString::fromLatin1(type);
    r.value = std::move(values);
    return r;
}

// Noon is counted from the start of the day in the current local zone, so this has to run after
// ScopedTimeZone is set up. At noon the midnight of "today" is already past.
qint64 repeatNoonMs(const char* date) {
    return QDate::fromString(QString::fromLatin1(date), Qt::ISODate).startOfDay().addSecs(12 * 3600).toMSecsSinceEpoch();
}

struct NextRunCase {
    const char* name;
    RepeatConfig config;
    const char* start;
    const char* today;
    const char* expected;  // nullptr: none
};

class RepeatTaskUtilsTest : public AppTestBase {};

TEST_F(RepeatTaskUtilsTest, NextRunTable) {
    ScopedTimeZone zone("Asia/Shanghai");
    // 2024-01-10 is a Wednesday, so week values 1 and 5 (Monday, Friday) give Friday the 12th. A
    // month value of 32 stands for the last day, while 31 is taken literally and skips April. A
    // start in the future counts differently by kind: "month" may run on the start day itself
    // (01-20), "day" runs the day after (02-01 gives 02-02), and "bystep" runs one whole step
    // later (02-01 plus 15 gives 02-16). A step of 0 gives the next day.
    const std::vector<NextRunCase> cases = {
        {"day", repeatRule("day"), "2024-01-01", "2024-01-10", "2024-01-11"},
        {"day future start", repeatRule("day"), "2024-02-01", "2024-01-10", "2024-02-02"},
        {"week wed", repeatRule("week", {"1", "5"}), "2024-01-01", "2024-01-10", "2024-01-12"},
        {"week fri", repeatRule("week", {"1", "5"}), "2024-01-01", "2024-01-12", "2024-01-15"},
        {"week same day", repeatRule("week", {"1"}), "2024-01-01", "2024-01-15", "2024-01-22"},
        {"week empty", repeatRule("week"), "2024-01-01", "2024-01-15", nullptr},
        {"month", repeatRule("month", {"5", "20"}), "2024-01-01", "2024-01-10", "2024-01-20"},
        {"month today never counts", repeatRule("month", {"5", "20"}), "2024-01-01", "2024-01-20", "2024-02-05"},
        {"month future start", repeatRule("month", {"5", "20"}), "2024-01-20", "2024-01-12", "2024-01-20"},
        {"month end leap", repeatRule("month", {"32"}), "2024-01-01", "2024-02-10", "2024-02-29"},
        {"month end from 31st", repeatRule("month", {"32"}), "2024-01-01", "2024-01-31", "2024-02-29"},
        {"month end no leap", repeatRule("month", {"32"}), "2024-01-01", "2025-01-31", "2025-02-28"},
        {"month 31 skips April", repeatRule("month", {"31"}), "2024-01-01", "2024-04-10", "2024-05-31"},
        {"month 30 skips February", repeatRule("month", {"30"}), "2024-01-01", "2024-01-30", "2024-03-30"},
        {"month 31 with 15", repeatRule("month", {"15", "31"}), "2024-01-01", "2024-04-20", "2024-05-15"},
        {"month year end", repeatRule("month", {"5"}), "2024-01-01", "2024-12-20", "2025-01-05"},
        {"month empty", repeatRule("month"), "2024-01-01", "2024-12-20", nullptr},
        {"year later", repeatRule("year", {"3-15"}), "2024-01-01", "2024-03-14", "2024-03-15"},
        {"year today passed", repeatRule("year", {"3-15"}), "2024-01-01", "2024-03-15", "2025-03-15"},
        {"year earliest", repeatRule("year", {"12-1", "3-15"}), "2024-01-01", "2024-06-01", "2024-12-01"},
        {"year ignores start", repeatRule("year", {"12-1", "3-15"}), "2030-01-01", "2024-06-01", "2024-12-01"},
        {"year none", repeatRule("year"), "2024-01-01", "2024-06-01", nullptr},
        {"step", repeatRule("bystep", {"15"}), "2024-01-01", "2024-01-10", "2024-01-16"},
        {"step on run day", repeatRule("bystep", {"15"}), "2024-01-01", "2024-01-16", "2024-01-31"},
        {"step start today", repeatRule("bystep", {"15"}), "2024-01-10", "2024-01-10", "2024-01-25"},
        {"step future start", repeatRule("bystep", {"15"}), "2024-02-01", "2024-01-10", "2024-02-16"},
        {"step zero", repeatRule("bystep", {"0"}), "2024-01-01", "2024-01-10", "2024-01-11"},
        {"unknown kind", repeatRule("hour"), "2024-01-01", "2024-01-10", nullptr},
        {"kind is case-sensitive", repeatRule("Day"), "2024-01-01", "2024-01-10", nullptr},
        {"start no date", repeatRule("day"), "soon", "2024-01-10", nullptr},
    };
    for (const auto& c : cases) {
        FakeClock clock(repeatNoonMs(c.today));
        const auto next = repeat_task_utils::getNextRepeatTime(c.config, QString::fromLatin1(c.start));
        if (!c.expected) {
            EXPECT_FALSE(next) << c.name;
            continue;
        }
        // A fatal check, because the next line dereferences the optional.
        ASSERT_TRUE(next) << c.name;
        // Hour and minute are part of the comparison, so a right date at a time other than
        // midnight fails too.
        EXPECT_EQ(next->toString(QStringLiteral("yyyy-MM-dd HH:mm")), QString::fromLatin1(c.expected) + " 00:00")
            << c.name;
    }
}

// Days are calendar days across the daylight-saving changes, at any hour.
TEST_F(RepeatTaskUtilsTest, DaylightSavingKeepsCalendarDays) {
    ScopedTimeZone zone("Europe/Berlin");
    struct Case {
        RepeatConfig config;
        const char* start;
        qint64 nowMs;
        const char* expected;
    };
    // Reads the wall-clock time in the zone pinned above, so the same hour maps to different
    // offsets before and after a change.
    const auto at = [](const char* date, int hour, int minute) {
        return QDateTime(QDate::fromString(QString::fromLatin1(date), Qt::ISODate), QTime(hour, minute))
            .toMSecsSinceEpoch();
    };
    // In Berlin 2024-10-27 lasts 25 hours and 2024-03-31 lasts 23. Counting in blocks of 24 hours
    // would go wrong here: from 10-26 00:00 to 10-27 23:30 is 48.5 hours, which looks like two
    // full days and would push a daily step on to 10-29 instead of 10-28.
    const std::vector<Case> cases = {
        {repeatRule("day"), "2024-10-01", at("2024-10-27", 0, 30), "2024-10-28"},
        {repeatRule("day"), "2024-10-01", at("2024-10-27", 23, 30), "2024-10-28"},
        {repeatRule("day"), "2024-03-01", at("2024-03-31", 23, 59), "2024-04-01"},
        {repeatRule("bystep", {"1"}), "2024-10-26", at("2024-10-27", 23, 30), "2024-10-28"},
        {repeatRule("bystep", {"2"}), "2024-03-30", at("2024-03-31", 0, 30), "2024-04-01"},
        {repeatRule("week", {"1"}), "2024-10-01", at("2024-10-27", 12, 0), "2024-10-28"},
    };
    for (const auto& c : cases) {
        FakeClock clock(c.nowMs);
        const auto next = repeat_task_utils::getNextRepeatTime(c.config, QString::fromLatin1(c.start));
        ASSERT_TRUE(next) << c.expected;
        EXPECT_EQ(next->date().toString(Qt::ISODate), QString::fromLatin1(c.expected));
        EXPECT_EQ(next->time(), QTime(0, 0)) << c.expected;
    }
}

// Values are joined in the order given, so 3-15 stays ahead of 12-1, and month value 32 is written
// as the month's end. An unknown kind loses its prefix but keeps the values in brackets. For the
// end, a count of 3 or a date with count -1 each has its own text, and an empty date with count 0
// falls through to "not supported yet".
TEST_F(RepeatTaskUtilsTest, Descriptions) {
    using repeat_task_utils::getRepeatDescription;
    EXPECT_EQ(getRepeatDescription(repeatRule("month", {"1", "32"})), QStringLiteral("每月(1,月末)"));
    EXPECT_EQ(getRepeatDescription(repeatRule("month", {"1", "15", "32"})), QStringLiteral("每月(1,15,月末)"));
    EXPECT_EQ(getRepeatDescription(repeatRule("week", {"6", "7"})), QStringLiteral("每周(周六,周日)"));
    EXPECT_EQ(getRepeatDescription(repeatRule("week", {"1", "5"})), QStringLiteral("每周(周一,周五)"));
    EXPECT_EQ(getRepeatDescription(repeatRule("year", {"3-15", "12-1"})), QStringLiteral("每年(3-15,12-1)"));
    EXPECT_EQ(getRepeatDescription(repeatRule("bystep", {"15"})), QStringLiteral("每 15 天"));
    EXPECT_EQ(getRepeatDescription(repeatRule("day")), QStringLiteral("每天"));
    EXPECT_EQ(getRepeatDescription(repeatRule("hour", {"1"})), QStringLiteral("(1)"));

    using repeat_task_utils::getRepeatEnd;
    EXPECT_EQ(getRepeatEnd(std::nullopt), QStringLiteral("永不结束"));
    EXPECT_EQ(getRepeatEnd(RepeatEnd{std::nullopt, 3}), QStringLiteral("执行 3 次后结束"));
    EXPECT_EQ(getRepeatEnd(RepeatEnd{QStringLiteral("2025-06-30"), -1}), QStringLiteral("在 2025-06-30 日后结束"));
    EXPECT_EQ(getRepeatEnd(RepeatEnd{QString(), 0}), QStringLiteral("暂未支持"));
}

}  // namespace
