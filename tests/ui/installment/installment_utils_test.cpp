/*
 * Checks how an instalment total is cut into periods and turned into dated bills, against literal
 * expected figures. The split tests call splitCents through expand, which lays its two amounts out
 * as one row per period, so remainders and sums can be compared row by row. The plan tests build
 * an Installment with plan and look at the money, text and dates that come out. Tests that name
 * calendar days fix the time zone first, because local depends on it when a day is turned into
 * seconds.
 */
#include "support/TestSupport.h"
#include "ui/installment/installment_utils.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using installment_utils::splitCents;

struct SplitCase {
    qint64 total;
    qint64 count;
    const char* rule;
    std::vector<qint64> rows;  // every period, in cents
};

// The periods of a split written out: first, middles, last.
std::vector<qint64> expand(qint64 total, qint64 count, const QString& rule) {
    // Two amounts describe the whole split, and the rule decides which one the middle periods
    // share. 10000 over 3 gives 3334 and 3333 under "first", so the middle takes s[1]; under
    // "last" it gives 3333 and 3334, so the middle takes s[0].
    const auto s = splitCents(total, count, rule);
    const bool remFirst = rule == QLatin1String("first") || rule == QLatin1String("rndf");
    std::vector<qint64> rows;
    // The first-row check comes before the last-row check, so a single period reads s[0]. That is
    // why 777 over 1 must arrive whole in s[0] whichever end the rule favours.
    for (qint64 i = 0; i < count; ++i) {
        if (i == 0)
            rows.push_back(s[0]);
        else if (i == count - 1)
            rows.push_back(s[1]);
        else
            rows.push_back(remFirst ? s[1] : s[0]);
    }
    return rows;
}

// Built in the local zone, so a ScopedTimeZone has to be in place before the call if the seconds
// are to be the same on each machine.
QDateTime local(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Money and fee are in whole currency units, not cents. No category or remark is set here; a test
// that needs them adds them to p.data afterwards.
Installment plan(double money, qint64 count, double fee, const char* left, const char* feeType, qint64 start) {
    Installment p = Installment::newInstance();
    p.totalMoney = money;
    p.totalFee = fee;
    p.totalCount = count;
    p.startInSec = start;
    p.data->lefttype = QString::fromLatin1(left);
    p.data->feetype = QString::fromLatin1(feeType);
    return p;
}

}  // namespace

TEST(InstallmentSplit, Table) {
    // "first" and "last" round the share down: 20000 over 3 is 6666 with 2 left over, hence 6668.
    // "rndf" and "rnd" round to the nearest cent: 6667 twice leaves 6666. For 5 over 10, a share
    // rounded up to 1 would leave 5 - 9 = -4, so the share must be 0 and one row carries all 5. An
    // unknown rule yields zeros.
    const std::vector<SplitCase> cases = {
        {10000, 3, "first", {3334, 3333, 3333}},
        {10000, 3, "rndf", {3334, 3333, 3333}},
        {10000, 3, "last", {3333, 3333, 3334}},
        {10000, 3, "rnd", {3333, 3333, 3334}},
        {20000, 3, "first", {6668, 6666, 6666}},
        {20000, 3, "last", {6666, 6666, 6668}},
        {20000, 3, "rndf", {6666, 6667, 6667}},
        {20000, 3, "rnd", {6667, 6667, 6666}},
        {5, 10, "rndf", {5, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {5, 10, "rnd", {0, 0, 0, 0, 0, 0, 0, 0, 0, 5}},
        {500000, 7, "first", {71432, 71428, 71428, 71428, 71428, 71428, 71428}},
        {58, 2, "rnd", {29, 29}},
        {230, 2, "first", {115, 115}},
        {777, 1, "last", {777}},
        {777, 1, "rndf", {777}},
        {10000, 3, "other", {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.total, c.count, QString::fromLatin1(c.rule)), c.rows)
            << c.total << " over " << c.count << " " << c.rule;
    // 1000 cents each with nothing left over, so the four rules have to agree.
    for (const char* rule : {"first", "last", "rndf", "rnd"})
        EXPECT_EQ(expand(12000, 12, QString::fromLatin1(rule)), std::vector<qint64>(12, 1000)) << rule;
}

TEST(InstallmentSplit, RowsAlwaysAddUpToTheTotal) {
    // Small totals over many periods are the hard part: a share rounded up could overdraw the row
    // that takes the remainder, which the check for negative rows would catch.
    for (const char* rule : {"first", "last", "rndf", "rnd"})
        for (qint64 total : {1LL, 5LL, 99LL, 10000LL, 20000LL, 123457LL, 99999999LL})
            for (qint64 n = 1; n <= 120; ++n) {
                const auto rows = expand(total, n, QString::fromLatin1(rule));
                ASSERT_EQ(std::accumulate(rows.begin(), rows.end(), qint64{0}), total) << total << "/" << n << rule;
                for (qint64 r : rows) ASSERT_GE(r, 0) << total << "/" << n << rule;
            }
}

TEST(InstallmentSplit, AmountsGoThroughCents) {
    // In doubles 0.29 * 100 falls just below 29, so cutting off the fraction would give 28.
    EXPECT_EQ(installment_utils::toCents(0.29), 29);
    // The stored double of 1.005 lies just below the half cent.
    EXPECT_EQ(installment_utils::toCents(1.005), 100);
    EXPECT_EQ(installment_utils::toCents(2.675 + 0.0001), 268);
    // 5 cents over 10 periods puts everything in the first amount, the same split as in the table
    // but converted back to currency units.
    const auto v = installment_utils::getInstallmentLeftValue(0.05, 10, QStringLiteral("rndf"));
    EXPECT_DOUBLE_EQ(v[0], 0.05);
    EXPECT_DOUBLE_EQ(v[1], 0.0);
    const auto w = installment_utils::getInstallmentLeftValue(5000, 7, QStringLiteral("first"));
    EXPECT_DOUBLE_EQ(w[0], 714.32);
    EXPECT_DOUBLE_EQ(w[1], 714.28);
}

TEST(InstallmentPlan, RowDatesClampToTheMonthAndKeepTheStartTime) {
    ScopedTimeZone zone{"Asia/Shanghai"};
    const auto bills = installment_utils::generatePlanBills(
        plan(100, 5, 0, "first", "ave", local(2024, 1, 31, 9, 30).toSecsSinceEpoch()));
    ASSERT_EQ(bills.size(), 5);
    // The day is taken from the start date each time, not from the row before: February clamps 31
    // to 29, yet March returns to 31. Only the first row keeps 09:30; later ones fall on midnight.
    const QList<QDateTime> want = {local(2024, 1, 31, 9, 30), local(2024, 2, 29), local(2024, 3, 31),
                                   local(2024, 4, 30), local(2024, 5, 31)};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(QDateTime::fromSecsSinceEpoch(bills[i].time), want[i]) << i;
    const auto dec = installment_utils::generatePlanBills(
        plan(100, 3, 0, "first", "ave", local(2024, 12, 15).toSecsSinceEpoch()));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(dec[1].time), local(2025, 1, 15));
}

TEST(InstallmentPlan, PrincipalAndInterestPerRow) {
    ScopedTimeZone zone{"Asia/Shanghai"};
    const qint64 start = local(2024, 1, 15).toSecsSinceEpoch();
    struct Case {
        const char* left;
        const char* fee;
        int row;
        double money;
        const char* desc;
    };
    // 100 over 3 leaves 33.33 or 33.34 of principal per row. A fee of 36 is spread as 12.00 under
    // "ave" or put whole on one end, so "last" gives 33.34 + 36.00 = 69.34 on row 2. An unknown
    // fee rule adds no interest, and an unknown principal rule empties the row even though the fee
    // is "ave".
    const std::vector<Case> cases = {
        {"first", "ave", 0, 45.34, "本金 33.34 + 利息 12.00"},
        {"first", "ave", 2, 45.33, "本金 33.33 + 利息 12.00"},
        {"last", "last", 2, 69.34, "本金 33.34 + 利息 36.00"},
        {"last", "last", 0, 33.33, "本金 33.33"},
        {"rndf", "first", 0, 69.34, "本金 33.34 + 利息 36.00"},
        {"rnd", "other", 1, 33.33, "本金 33.33"},
        {"other", "ave", 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        auto p = plan(100, 3, 36, c.left, c.fee, start);
        Category cat;
        cat.id = 41;
        p.data->category = cat;
        p.data->remark = QStringLiteral("phone");
        const auto bills = installment_utils::generatePlanBills(p);
        ASSERT_EQ(bills.size(), 3);
        const Bill& b = bills[c.row];
        EXPECT_DOUBLE_EQ(b.money, c.money) << c.left << c.fee << c.row;
        // A null desc stands for no text at all, which is different from an empty string.
        EXPECT_EQ(b.descinfo, c.desc ? std::optional<QString>(QString::fromUtf8(c.desc)) : std::nullopt)
            << c.left << c.fee << c.row;
        EXPECT_EQ(b.cateid, 41);
        EXPECT_EQ(b.remark, QStringLiteral("phone"));
        EXPECT_EQ(b.type, Bill::TYPE_SPEND);
        EXPECT_EQ(b.status, 1);
    }
}

TEST(InstallmentPlan, LongPlansStopAt120RowsWithoutALastPeriod) {
    ScopedTimeZone zone{"Asia/Shanghai"};
    // The split still counts 150 periods: 100000 cents give 666 each, and the remainder and the
    // fee belong to period 150. The rows stop at 120, so the last one shows plain 6.66 without
    // interest.
    const auto bills = installment_utils::generatePlanBills(
        plan(1000, 150, 30, "last", "last", local(2024, 1, 15).toSecsSinceEpoch()));
    ASSERT_EQ(bills.size(), 120);
    EXPECT_DOUBLE_EQ(bills.back().money, 6.66);
    EXPECT_EQ(bills.back().descinfo, QStringLiteral("本金 6.66"));
    const auto none = installment_utils::generatePlanBills(plan(1000, 0, 0, "first", "ave", 0));
    EXPECT_TRUE(none.isEmpty());
    const auto one = installment_utils::generatePlanBills(plan(1000, 1, 30, "rnd", "ave", 0));
    ASSERT_EQ(one.size(), 1);
    EXPECT_DOUBLE_EQ(one[0].money, 1030);
    EXPECT_EQ(one[0].cateid, -1);
}

TEST(InstallmentPlan, NextRepeatDate) {
    ScopedTimeZone zone{"Asia/Shanghai"};
    const qint64 s31 = local(2024, 1, 31, 9, 30).toSecsSinceEpoch();
    const qint64 s15 = local(2024, 5, 15).toSecsSinceEpoch();
    struct Case {
        qint64 start;
        QDateTime now;
        QDate want;
    };
    // The repeat day itself already counts as used: at 08:00 on 29 February the answer is 31
    // March, although the plan started at 09:30. A date before the start still gives the first
    // month after it, so 1 April with a start on 15 May yields 15 June.
    const std::vector<Case> cases = {
        {s31, local(2024, 2, 10, 12), QDate(2024, 2, 29)},
        {s31, local(2024, 2, 29, 8), QDate(2024, 3, 31)},
        {s31, local(2024, 3, 31, 8), QDate(2024, 4, 30)},
        {s31, local(2024, 12, 31, 8), QDate(2025, 1, 31)},
        {s15, local(2024, 4, 1), QDate(2024, 6, 15)},
        {s15, local(2024, 5, 20), QDate(2024, 6, 15)},
        {s15, local(2024, 6, 14), QDate(2024, 6, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installment_utils::getInstallmentNextRepeatDate(c.start, c.now), c.want) << c.now.toString().toStdString();
}

TEST(InstallmentPlan, PeriodsDoneCountsRowsBeforeToday) {
    ScopedTimeZone zone{"Asia/Shanghai"};
    const qint64 jan15 = local(2024, 1, 15, 10).toSecsSinceEpoch();
    const qint64 jan31 = local(2024, 1, 31).toSecsSinceEpoch();
    // Rows of 15 January, February and March lie before 10 April, which makes 3. A count of 0 sets
    // no limit, while a count of 2 caps the 4 rows passed by 16 April.
    EXPECT_EQ(installment_utils::periodsDone(jan15, QDate(2024, 4, 10), 0), 3);
    EXPECT_EQ(installment_utils::periodsDone(jan15, QDate(2024, 4, 16), 0), 4);
    EXPECT_EQ(installment_utils::periodsDone(jan15, QDate(2024, 4, 16), 2), 2);
    // The clamped row of 29 February counts, the one of 31 March is still ahead.
    EXPECT_EQ(installment_utils::periodsDone(jan31, QDate(2024, 3, 30), 12), 2);
    EXPECT_EQ(installment_utils::periodsDone(jan15, QDate(2024, 1, 15), 12), 0);
    EXPECT_EQ(installment_utils::periodsDone(jan15, QDate(2023, 12, 1), 12), 0);
}
