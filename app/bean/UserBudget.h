#pragma once

#include "bean/Bill.h"
#include "bean/Category.h"
#include "bean/IBean.h"
#include "utils/VNotifier.h"

#include <QList>
#include <QString>
#include <optional>

class DateFilter;

// A spending limit of one book for a month or a year: the total budget
// (flag 1) or a category budget (flag 2). A category budget on a top-level
// category may have budgets on its child categories below it.
class UserBudget : public IBean {
public:
    static constexpr qint64 TYPE_MONTH = 1;
    static constexpr qint64 TYPE_YEAR = 2;
    static constexpr qint64 FLAG_TOTAL = 1;
    static constexpr qint64 FLAG_CATEGORY = 2;

    UserBudget(std::optional<qint64> bookId, std::optional<qint64> flag, double money, std::optional<qint64> type,
               std::optional<QString> typeinfo, std::optional<QString> userid);

    // Server id; none until the server has accepted a budget made here.
    std::optional<qint64> budgetId;
    // "" when nobody is logged in.
    std::optional<QString> userid;
    // -1: the local default book.
    std::optional<qint64> bookId;
    std::optional<qint64> type;
    // "2024,3" for March 2024 (month budget), "2024" for a year budget.
    std::optional<QString> typeinfo;
    std::optional<qint64> flag;
    std::optional<qint64> cateid;
    double money = 0;
    std::optional<qint64> createtimeInSec;
    // Spent against the budget in the period; a parent category budget
    // includes its child categories.
    double used = 0;
    // On the total budget: summed use and limit of the counted category budgets.
    double totalCateUsed = 0;
    double totalCateLimit = 0;
    // Bills counted into `used`.
    qint64 count = 0;
    std::optional<Category> category;
    // Display marks set by the arrangement.
    bool lastChild = false;
    bool hasChildren = false;

    // Nothing for null, an empty map or a map without "budgetid".
    static std::optional<UserBudget> fromJson(const Json& json);
    // The nine stored keys; the figures are never written.
    Json toJson() const override;
    Json dbID() const override { return optToJson(budgetId); }

    bool isTotal() const { return flag == FLAG_TOTAL; }
    bool isParentCategory() const { return flag == FLAG_CATEGORY && category && category->isParent(); }
    bool isChildCategory() const {
        return flag == FLAG_CATEGORY && category && category->level == 2 && category->parentid.value_or(0) > 0;
    }

    // 1 for a month filter, 2 for a year filter, -1 otherwise.
    static qint64 buildTypeByFilter(const DateFilter& filter);
    // "2024,3", "2024", or none for a range.
    static std::optional<QString> buildTypeInfo(const DateFilter& filter);
    // A total budget of the current book and user for the filter's period.
    static UserBudget newFullBudget(const DateFilter* filter, std::optional<double> limit = std::nullopt);
    // A category budget; a limit of 0 or less becomes 100.
    static UserBudget newCategoryBudget(const QString& userId, qint64 bookId, qint64 type, const QString& typeInfo,
                                        double limit, const Category& category, double used, qint64 count);

    // The figure shown as the total budget's use: all spending when the total
    // limit is above the category limits, otherwise the categories' use.
    double getTotalUsed() const { return money > totalCateLimit ? used : totalCateUsed; }

    void setTotalCateLimitAndUsed(const Pair<double, double>& limitAndUsed);
    void setUseData(double usedAmount, qint64 billCount);
    // Takes the other budget's limit and use.
    void copyData(const UserBudget& other);
};

// Accumulates one budget's use while bills are scanned.
class BudgetUsed {
public:
    double used = 0;
    qint64 count = 0;

    void addUsed(double amount);
    void addCount() { ++count; }
};

// A period's budgets with the bills their use was computed from.
class BudgetStat {
public:
    std::optional<QList<UserBudget>> list;
    std::optional<QList<Bill>> bills;
};
