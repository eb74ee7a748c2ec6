#pragma once

#include "bean/BudgetSetV2.h"
#include "bean/RangeBillList.h"
#include "bean/SyncDataAll.h"

#include <QList>
#include <optional>
#include <variant>

// The server's month list answer as it is read, before anything is arranged
// for display: work on the answer's JSON alone (no settings, no signed-in
// user, no current book), so a large answer may be read beside the UI thread.
struct MonthBillAnswer {
    int year = -1;
    int month = -1;
    // None when the answer has no list.
    std::optional<QList<Bill>> bills;
    // The month's budgets exactly as the server sent them.
    std::optional<QList<UserBudget>> budgets;
    std::optional<SyncDataAll> syncResult;

    // Throws BeanFormatError (or ResponseFormatError for a malformed list)
    // when it cannot be read.
    static MonthBillAnswer fromJson(const Json& json);
};

// The bills of one month of one book as the home screen shows them: grouped
// by day with the month's sums, with the month's budgets and the sync result
// the server sent along with them.
class MonthBillList {
public:
    // Note the order: month first, then year.
    explicit MonthBillList(int month = -1, int year = -1, std::optional<QList<Bill>> billList = std::nullopt);

    int year = -1;
    int month = -1;
    std::optional<SyncDataAll> syncResult;
    // The month's budgets arranged for display (a made-up total first; a
    // category budget without its category left out).
    std::optional<BudgetSetV2> budgets;
    // The same budgets exactly as the server sent them: what is stored.
    std::optional<QList<UserBudget>> serverBudgets;
    RangeBillListDay dayList;

    // The server's month list answer. Throws BeanFormatError (or
    // ResponseFormatError for a malformed list) when it cannot be read.
    static MonthBillList fromJson(const Json& json);
    // "year", "month", "list" and "sync_result"; the budgets are not written.
    Json toJson() const;

    // The server's budgets of the list's month: kept as sent and arranged
    // for display.
    void setServerBudgets(QList<UserBudget> list);

    // Note the order: year before month here.
    void refresh(const std::optional<QList<Bill>>& bills, int year, int month);
    // The same, taking the bills over without copying them.
    void refresh(QList<Bill>&& bills, int year, int month);
    bool append(const Bill& bill);
    bool remove(const Bill& bill) { return dayList.remove(bill); }
    bool update(const std::optional<Bill>& bill) { return bill ? dayList.update(bill) : false; }

    double totalIncome() const { return dayList.stat.totalIncome(); }
    double totalSpend() const { return dayList.stat.totalSpend(); }
    // The month's balance.
    double getYuE() const { return dayList.stat.jieYu(); }

    bool isEmpty() const { return dayList.isEmpty(); }
    // Rows: day headers and bills.
    int size() const { return dayList.size(); }
    // The row at the position: a day header or a bill; monostate out of range.
    std::variant<std::monostate, const BillGroupDay*, const Bill*> item(int position) const;
    bool hasBudget() const { return budgets && !budgets->budgets.isEmpty(); }
};
