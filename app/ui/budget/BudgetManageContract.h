#pragma once

#include "bean/UserBudget.h"
#include "bean/filter/DateFilter.h"

#include <QList>
#include <optional>

// How the budget screen hears from its presenter.
class BudgetManageView {
public:
    virtual ~BudgetManageView() = default;
    // A period's budgets and bills, or none when the server gave none;
    // isFinal marks the server road's answer. `filter` is the period asked
    // for: the screen may show another one by the time the answer comes.
    virtual void onGetData(const DateFilter& filter, const std::optional<BudgetStat>& stat, bool isFinal) = 0;
    // The saved set of the period as the server returned it (possibly
    // empty), or none when the save failed.
    virtual void onSaveFinished(const DateFilter& filter, const std::optional<QList<UserBudget>>& list) = 0;
};
