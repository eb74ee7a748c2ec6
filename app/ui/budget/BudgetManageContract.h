#pragma once

#include "bean/UserBudget.h"

#include <QList>
#include <optional>

// How the budget screen hears from its presenter.
class BudgetManageView {
public:
    virtual ~BudgetManageView() = default;
    // A period's budgets and bills, or none when the server gave none;
    // isFinal marks the server road's answer.
    virtual void onGetData(const std::optional<BudgetStat>& stat, bool isFinal) = 0;
    // The saved set as the server returned it (possibly empty), or none
    // when the save failed.
    virtual void onSaveFinished(const std::optional<QList<UserBudget>>& list) = 0;
};
