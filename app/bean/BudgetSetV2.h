#pragma once

#include "bean/UserBudget.h"

#include <QList>
#include <QSet>
#include <optional>

class DateFilter;

// One parent category budget with its child budgets, for one arrangement.
class BudgetGroup {
public:
    explicit BudgetGroup(int budgetIndex) : budget(budgetIndex) {}

    // Indexes into the arranged list.
    int budget;
    std::optional<QList<int>> subList;

    // Adds a child category budget once; false for any other budget.
    bool addSub(int index, const UserBudget& child);
};

// The budgets of one period arranged for display: the total budget first,
// then each parent category budget followed by its children, then child
// budgets whose parent has no budget. A parent's limit is never below the
// sum of its children's, and the total's never below the category limits.
class BudgetSetV2 {
public:
    QList<UserBudget> budgets;
    // Category ids heading a group, and of child budgets without a parent
    // budget, in the last arrangement.
    QSet<qint64> parentCateIds;
    QSet<qint64> orphanCateIds;

    // Takes a copy of the list (none: empty) and arranges it. Without a date
    // filter no total budget can be made for category budgets lacking one.
    void refresh(const std::optional<QList<UserBudget>>& list, const DateFilter* filter);

    // The first total budget, or null.
    const UserBudget* getFullBudget() const;
    UserBudget* getFullBudget();
    double getTotalCateLimit() const;

    // (limit sum, use sum) of the parent category budgets and of the child
    // budgets whose parent has no budget in the list.
    static Pair<double, double> getLimitAndUsedOfCategory(const QList<UserBudget>& list);

    // Sets a category budget's limit (budget.money takes it): changes the
    // stored one, adds it (limit above 0) or removes it (limit 0 or less),
    // then arranges again. False, nothing changed, unless a category budget
    // with its category.
    bool addCategory(UserBudget& budget, double limit, const DateFilter* filter);
    // Sets the total budget's limit, never below the category limits; a set
    // without a total takes `budget` as its total. False unless a total budget.
    bool addFull(const UserBudget& budget, double limit);

private:
    void _setup(const DateFilter* filter);
};
