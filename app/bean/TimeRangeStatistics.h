#pragma once

#include "bean/BaseStat.h"
#include "bean/Bill.h"
#include "bean/CategoryStat.h"

#include <QList>
#include <optional>

class BillStatItem;

// What the year card reads of a range's bills: the local computation keeps
// this instead of the bills themselves.
struct BillDigest {
    qint64 count = 0;
    // Local calendar days with bills.
    int days = 0;
    // The largest and smallest amount of one spending bill: counted spending,
    // loss and fee (bills without any left out).
    double maxSpend = 0;
    std::optional<double> minSpend;

    // Counts the bill (its split by BillStatItem); days are the caller's.
    void add(const Bill& bill, const BillStatItem& item);
    // A spending bill's amount for the range: counted spending, loss and
    // fee, summed as Decimal sums them.
    static double spendingOf(const BillStatItem& item);
    // Takes a spending bill's amount into the range (nothing for 0 or less).
    void addSpending(double amount);
    // The digest of a list of bills in any order.
    static BillDigest of(const QList<Bill>& bills);
};

// The statistics of one date range over one or more books: totals and
// averages, rows per category, month, day and member, and the range's bills.
// Filled from the server's answer or by the local computation. It also
// answers where each part sits in the scrolling statistics list.
class TimeRangeStatistics {
public:
    std::optional<double> totalincome = 0.0;
    std::optional<double> totalspend = 0.0;
    std::optional<double> dayaveragespend = 0.0;
    std::optional<double> dayaverageincome = 0.0;
    std::optional<qint64> incomecount = 0;
    std::optional<qint64> spendcount = 0;
    std::optional<double> monthaveragespend = 0.0;
    QList<CategoryStat> catebills;
    std::optional<QList<CategoryStat>> incatebills;
    std::optional<QList<MonthStat>> monthbills;
    std::optional<QList<DayStat>> daybills;
    std::optional<QList<MemberStat>> memberdata;
    QList<Bill> billlist;
    // The local computation's digest of the range's bills (none in a
    // server's answer, which lists the bills).
    std::optional<BillDigest> billDigest;
    double totaltransfer = 0;
    double totaltransfee = 0;
    double totalcoupon = 0;
    double totalbaoxiao = 0;
    double totalbaoxiaoincome = 0;
    double totalcredithuankuan = 0;
    double totalrefund = 0;
    double refundincome = 0;
    // Bills marked as not counted in income and spending.
    std::optional<double> totalflag = 0.0;

    // Spending rows without spending are dropped; absent keys stay absent
    // (the eight totals from totaltransfer on read them as 0).
    static TimeRangeStatistics fromJson(const Json& map);
    // The server form without members, bills and reimbursement income.
    Json toJson() const;

    // The reimbursed total is not kept.
    void setTotalbaoxiao(double baoxiao, double baoxiaoed, double baoxiaoIncome);
    // Income side minus spending side; a missing total counts as 0.
    double totalShengyu() const;
    // Largest rows first: categories and members by their own amounts.
    void prepare();
    bool isEmpty() const;

    // kind 1 reads the income categories, any other the spending ones.
    int getCateStatCount(int kind) const;
    const CategoryStat& getCateStat(int kind, int index) const;
    const MonthStat& getMonthStat(int index) const { return monthbills->at(index); }
    const DayStat& getDayStat(int index) const { return daybills->at(index); }
    int getMonthStatCount() const { return monthbills ? int(monthbills->size()) : 0; }
    int getDayStatCount() const { return daybills ? int(daybills->size()) : 0; }
    bool hasMonthlStats() const { return getMonthStatCount() > 0; }
    bool hasDailylStats() const { return getDayStatCount() > 0; }

    // Positions in the statistics list, from 0 (the summary); -1 when the
    // part is not shown. The member chart shows only with two members or more.
    int getMemberStatPos() const;
    int getDailyChartPos() const;
    int getMonthChartPos() const;
    int getCateHeaderPos(int kind) const;
    int getCateStartPos(int kind) const;
    int getCateEndPos(int kind) const;
    int getMonthHeaderPos(int kind) const;
    int getMonthStartPos(int kind) const;
    int getMonthEndPos(int kind) const;
    int getDailyHeaderPos(int kind) const;
    int getDailyStartPos(int kind) const;
    int getDailyEndPos(int kind) const;
    int getListCount(int kind) const;
    int getLastMarginPos(int kind) const { return getListCount(kind) - 1; }

private:
    int memberChartRows() const;
};
