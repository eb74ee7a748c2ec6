#pragma once

#include "bean/Book.h"
#include "bean/UserBudget.h"
#include "database/BaseDao.h"

class DateFilter;

// The stored copy of the server's budgets, and their use computed from the
// bills stored on this device. The local default book (-1) is private, so
// its rows also match the user; any other book is shared and matched by its
// id alone.
class UserBudgetDao : public BaseDao<UserBudget> {
public:
    static constexpr qint64 DEFAULT_BOOK_ID = -1;

    QString getTableName() const override { return QStringLiteral("user_budget"); }
    QString getPKName() const override { return QStringLiteral("budgetid"); }

    // Replaces the book's stored budgets of the filter's period by the list
    // (none: clears them) in one transaction; on failure the old budgets stay
    // and the answer is false. For the default book only the logged-in
    // user's rows are replaced. The budgets' categories are saved as well.
    bool saveBudgetList(qint64 bookId, const DateFilter& filter,
                        const std::optional<QList<UserBudget>>& budgets) const;

    // The period's budgets in stored order (total first, then by creation)
    // with their use, and the period's bills the use was computed from. A
    // parent category's budget counts its children's bills too; the total
    // counts every spending, unreimbursed loss and fee.
    BudgetStat listByDateFilter(const QString& userId, const Book& book, const DateFilter& filter) const;
    // The same with the period's bills already read (the book's bills of the
    // filter's range, as BillDao::listByMonth gives them): one read serves
    // the month list and its budgets.
    BudgetStat listByDateFilter(const QString& userId, const Book& book, const DateFilter& filter,
                                const QList<Bill>& periodBills) const;

    // Recomputes one category budget's use in the current book from the bills
    // of its category and the category's children.
    void loadCateBudgetStat(const QString& userId, const DateFilter& filter, UserBudget& budget) const;

private:
    // Equality terms selecting one book's budgets of one period.
    static QStringList periodTerms(qint64 bookId);
    static QVariantList periodArgs(const QString& userId, qint64 bookId, const DateFilter& filter);
};
