/*
 * Arranges a list of budgets as total, then each parent with its children, then children without a
 * budgeted parent, and raises limits that are lower than the sum of their parts. refresh and
 * addCategory change the list and then run _setup, which rebuilds the order, the marks and the id
 * sets. addFull changes only the total and does not regroup. Pointers from getFullBudget point
 * into the list, so they must not be kept across a change to it.
 */
#include "bean/BudgetSetV2.h"

#include "utils/money/Decimal.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The numeric maximum: of two equal values the first stays; a NaN wins.
double maxOf(double a, double b) {
    if (std::isnan(a)) return a;
    // Comparisons with NaN are false, so without this check a NaN in b would be lost and a
    // returned.
    if (std::isnan(b)) return b;
    return b > a ? b : a;
}

}  // namespace

// Stores the child's position in the budget list, not a copy, so a group is usable only while that
// list keeps its order. An index already present is not added twice, yet the result is still true.
bool BudgetGroup::addSub(int index, const UserBudget& child) {
    if (!child.isChildCategory()) return false;
    if (!subList) subList = QList<int>();
    if (!subList->contains(index)) subList->append(index);
    return true;
}

void BudgetSetV2::refresh(const std::optional<QList<UserBudget>>& list, const DateFilter* filter) {
    budgets = list.value_or(QList<UserBudget>());
    _setup(filter);
}

const UserBudget* BudgetSetV2::getFullBudget() const {
    for (const UserBudget& b : budgets) {
        if (b.isTotal()) return &b;
    }
    return nullptr;
}

UserBudget* BudgetSetV2::getFullBudget() {
    // The const view selects the other overload; without it this method would call itself forever.
    // Casting const away is valid because the object is not const here.
    return const_cast<UserBudget*>(std::as_const(*this).getFullBudget());
}

double BudgetSetV2::getTotalCateLimit() const {
    const UserBudget* total = getFullBudget();
    return total ? total->totalCateLimit : 0.0;
}

Pair<double, double> BudgetSetV2::getLimitAndUsedOfCategory(const QList<UserBudget>& list) {
    // Children of a budgeted parent are left out: the parent's limit covers
    // them and its use includes their spending.
    double limit = 0.0;
    double used = 0.0;
    // All parents are collected before any child is judged, since a child may stand ahead of its
    // parent. A parent of 500 with a child of 200, plus a child of 100 whose parent has no budget,
    // gives a limit of 600.
    QSet<qint64> parents;
    for (const UserBudget& b : list) {
        if (!b.isParentCategory()) continue;
        if (b.cateid) parents.insert(*b.cateid);
        limit = Decimal::add(limit, b.money);
        used = Decimal::add(used, b.used);
    }
    for (const UserBudget& b : list) {
        if (!b.isChildCategory() || parents.contains(*b.category->parentid)) continue;
        limit = Decimal::add(limit, b.money);
        used = Decimal::add(used, b.used);
    }
    return {limit, used};
}

void BudgetSetV2::_setup(const DateFilter* filter) {
    orphanCateIds.clear();
    for (UserBudget& b : budgets) {
        // Marks left from an earlier arrangement would otherwise stay on budgets that have since
        // moved or lost their children.
        b.lastChild = false;
        b.hasChildren = false;
    }

    // Pass 1: the first total budget, and one group per parent category (a
    // later budget on the same category takes the group's place over).
    std::optional<int> total;
    // A vector of pairs keeps the parents in the order they first appear in the list.
    std::vector<std::pair<qint64, BudgetGroup>> groups;
    for (int i = 0; i < budgets.size(); ++i) {
        const UserBudget& b = budgets[i];
        if (b.isTotal()) {
            if (!total) total = i;
        } else if (b.isParentCategory()) {
            const qint64 cateId = b.category->id.value_or(-1);
            auto it = std::find_if(groups.begin(), groups.end(), [cateId](const auto& g) { return g.first == cateId; });
            if (it != groups.end()) {
                // The earlier budget's index is given up here, so only the later one reaches the
                // arranged list.
                it->second = BudgetGroup(i);
            } else {
                groups.emplace_back(cateId, BudgetGroup(i));
            }
        }
    }
    // Pass 2: children join their parent's group or become orphans.
    std::vector<int> orphans;
    // Needs the first pass to be complete: a child listed before its parent would otherwise be
    // taken for an orphan.
    for (int i = 0; i < budgets.size(); ++i) {
        const UserBudget& b = budgets[i];
        if (!b.isChildCategory()) continue;
        const qint64 parentId = *b.category->parentid;
        auto it = std::find_if(groups.begin(), groups.end(), [parentId](const auto& g) { return g.first == parentId; });
        if (it != groups.end()) {
            it->second.addSub(i, b);
        } else {
            orphans.push_back(i);
            if (b.cateid) orphanCateIds.insert(*b.cateid);
        }
    }

    QList<UserBudget> arranged;
    if (total) {
        arranged.append(budgets[*total]);
    } else if ((!groups.empty() || !orphans.empty()) && filter) {
        // Without a total budget one is made from the filter, provided there is a category to sum
        // up; with no filter the list stays without a total.
        arranged.append(UserBudget::newFullBudget(filter));
    }
    // Has to be read before the groups are appended, while the total is the only entry there can
    // be.
    const bool hasTotal = !arranged.isEmpty();
    for (const auto& [cateId, group] : groups) {
        UserBudget parent = budgets[group.budget];
        const QList<int> children = group.subList.value_or(QList<int>());
        double childSum = 0;
        for (int c : children) childSum = Decimal::add(childSum, budgets[c].money);
        // A parent of 300 with children of 200 and 150 is raised to 350; a parent of 500 keeps its
        // limit.
        parent.money = maxOf(parent.money, childSum);
        parent.hasChildren = !children.isEmpty();
        arranged.append(parent);
        for (int c : children) arranged.append(budgets[c]);
        if (!children.isEmpty()) arranged.last().lastChild = true;
    }
    for (int o : orphans) arranged.append(budgets[o]);

    // The indexes in groups and orphans refer to the old order and are meaningless after this
    // move; only the category ids are used below.
    budgets = std::move(arranged);
    parentCateIds.clear();
    for (const auto& g : groups) parentCateIds.insert(g.first);

    if (hasTotal) {
        // Summed over the arranged list, so the parent limits raised above are included. With
        // categories adding up to 1200, a total of 1000 becomes 1200.
        const auto sums = getLimitAndUsedOfCategory(budgets);
        UserBudget& t = budgets.first();
        t.money = maxOf(sums.first, t.money);
        t.setTotalCateLimitAndUsed(sums);
    }
}

// A limit above 0 adds or replaces the category's budget, and 0 or less removes it. False means
// the argument is no category budget and nothing was changed; otherwise the caller's object also
// receives the limit.
bool BudgetSetV2::addCategory(UserBudget& budget, double limit, const DateFilter* filter) {
    if (budget.flag != UserBudget::FLAG_CATEGORY || !budget.category) return false;
    const auto found = std::find_if(budgets.begin(), budgets.end(), [&budget](const UserBudget& b) {
        return b.flag == UserBudget::FLAG_CATEGORY && b.cateid == budget.cateid;
    });
    budget.money = limit;
    if (found != budgets.end()) {
        if (limit > 0) {
            found->copyData(budget);
        } else {
            budgets.erase(found);
        }
    } else if (limit > 0) {
        budgets.append(budget);
    }
    // Regrouping comes last because a new or removed budget can change parents, orphans and the
    // total; it also replaces the list, so earlier iterators into it are invalid.
    _setup(filter);
    return true;
}

bool BudgetSetV2::addFull(const UserBudget& budget, double limit) {
    if (!budget.isTotal()) return false;
    const auto sums = getLimitAndUsedOfCategory(budgets);
    // The total cannot go below the categories: asking for 800 when they add up to 1000 applies
    // 1000.
    const double applied = maxOf(sums.first, limit);
    if (!getFullBudget()) budgets.prepend(budget);
    // Looked up after the prepend, which may move the elements. If a total already existed, it
    // stays and takes only the new limit and sums, not the argument's other fields.
    UserBudget* total = getFullBudget();
    total->money = applied;
    total->setTotalCateLimitAndUsed(sums);
    return true;
}
