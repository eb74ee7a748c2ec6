#pragma once

#include "core/json.h"

#include <QString>
#include <optional>

// The sums of one statistics row. The rows are read from the server's
// statistics answer or filled by the local computation.
class BaseStat {
public:
    virtual ~BaseStat() = default;

    double spend = 0;
    double income = 0;
    // What a reimbursement paid beyond the spending.
    double baoxiaoincome = 0;
    double transfee = 0;
    qint64 count = 0;

    void addIncome(double amount);
    void addCount() { ++count; }
    // Spending with fees for type 0, income with reimbursement income for
    // type 1; otherwise spending when there is any, else income.
    virtual double getValue(int billType = -2) const;
    // Balance: income side minus spending side.
    double getJieYu() const;

    // The rows are never sent back; they write themselves as empty maps.
    Json toJson() const { return Json::object(); }

protected:
    BaseStat() = default;
    BaseStat(const BaseStat&) = default;
    BaseStat& operator=(const BaseStat&) = default;
    double spendSide() const;
    double incomeSide() const;
    // Amounts through parseAsDouble and the count through parseAsInt.
    void readLenientSums(const Json& map);
};

// One month of a range.
class MonthStat : public BaseStat {
public:
    std::optional<QString> title;
    std::optional<qint64> monthint;
    // The average row of a year.
    bool isaverage = false;

    static MonthStat fromJson(const Json& map);
    QString toString() const;
};

// One member's share of a shared book's range.
class MemberStat : public BaseStat {
public:
    QString userid;
    QString name = QStringLiteral("Name");

    static MemberStat fromJson(const Json& map);
};

// One day of a range.
class DayStat : public BaseStat {
public:
    // The day's label; the local computation writes "MM-dd".
    std::optional<QString> date;
    // A moment of that day, in seconds.
    std::optional<qint64> datetime;

    // Stricter than the other rows: amounts must be JSON numbers.
    static DayStat fromJson(const Json& map);
};
