#pragma once

#include "bean/StatSet.h"

#include <QString>
#include <optional>

// The header of one group of a bill list: its sums, title and sums text.
class AbsBillGroup {
public:
    virtual ~AbsBillGroup() = default;

    StatSet stat;

    virtual QString getTitle() const = 0;
    // "支:¥12.00 收:¥3.00 报销:¥5.00", leaving out the zero parts.
    virtual QString getTotal() const;

    double getTotalIncome() const { return stat.totalIncome(); }
    double getTotalSpend() const { return stat.totalSpend(); }

protected:
    AbsBillGroup() = default;
    AbsBillGroup(const AbsBillGroup&) = default;
    AbsBillGroup& operator=(const AbsBillGroup&) = default;
};

// A day: "03.12 周二", or the day with 今天, 昨天 or 前天 instead of the weekday.
class BillGroupDay : public AbsBillGroup {
public:
    explicit BillGroupDay(qint64 time = 0) : time(time) {}
    // Seconds of the bill that opened the group.
    qint64 time;
    QString getTitle() const override;
};

// A month: "03月" in the current year, "2023-03月" in another.
class BillGroupMonth : public AbsBillGroup {
public:
    explicit BillGroupMonth(qint64 time = 0) : time(time) {}
    qint64 time;
    QString getTitle() const override;

private:
    mutable std::optional<QString> _title;
};

// A credit-card statement period, titled by its statement month.
class BillGroupCredit : public AbsBillGroup {
public:
    BillGroupCredit(qint64 time, int stateDate, bool stateIn) : time(time), stateDate(stateDate), stateIn(stateIn) {}
    qint64 time;
    // Statement day of the month (1 when the card has none).
    int stateDate;
    // Whether the statement day itself belongs to the period it closes.
    bool stateIn;
    // The period text as a screen showed it (filled from getDateRange).
    std::optional<QString> dateRange;

    QString getTitle() const override;
    // "流入:12.00 流出:3.00" of the list's account.
    QString getTotal() const override;
    // "03/05 - 04/04": first and last day of the statement period of `time`;
    // empty when the card has no statement day above 1.
    QString getDateRange() const;

private:
    mutable std::optional<QString> _title;
};

// The one group of a debt's bills.
class BillGroupDebt : public AbsBillGroup {
public:
    QString getTitle() const override;
};

// The one group of a list shown without grouping.
class BillGroupSingle : public AbsBillGroup {
public:
    QString getTitle() const override;
};
