#pragma once

#include "bean/UserBudget.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class DateFilter;

// Where the home month's budgets come from and go to: the period's budgets
// with their usage counted from the local bills, and the server's budgets of
// a period replacing the stored ones. Until a store is installed there are
// no local budgets and server budgets are not kept.
class HomeBudgetStore {
public:
    virtual ~HomeBudgetStore() = default;

    // The book's budgets of the filter's period, with their usage.
    virtual QList<UserBudget> listByDateFilter(const QString& userId, qint64 bookId, const DateFilter& period) = 0;
    // Replaces the book's budgets of the period by the list.
    virtual bool saveBudgetList(qint64 bookId, const DateFilter& period, const QList<UserBudget>& budgets) = 0;

    // The installed store, or null.
    static HomeBudgetStore* current();
    // Start-up (and tests): the store to use; null removes it.
    static void install(std::shared_ptr<HomeBudgetStore> store);

private:
    static std::shared_ptr<HomeBudgetStore>& _store();
};
