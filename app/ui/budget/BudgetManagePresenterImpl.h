#pragma once

#include "bean/Book.h"
#include "bean/BudgetSetV2.h"
#include "bean/filter/DateFilter.h"
#include "ui/budget/BudgetManageContract.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

// Loads a book's budgets of one period from the device and the server,
// and saves the whole set. Lives as long as its screen (its QObject parent).
class BudgetManagePresenterImpl : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshIntervalMs = 86'400'000;

    BudgetManagePresenterImpl(BudgetManageView* view, QObject* owner);

    // The stored budgets first, then the server once a day per period.
    QCoro::Task<> refreshAuto(DateFilter filter, Book book);
    // Straight to the server.
    QCoro::Task<> refreshByUser(DateFilter filter, Book book);
    QCoro::Task<> saveBudget(QList<UserBudget> budgets, DateFilter filter);

    BudgetStat _loadDBData(const DateFilter& filter) const;
    static QString _refreshKey(const DateFilter& filter);

private:
    static QCoro::Task<> _fetch(QPointer<BudgetManagePresenterImpl> self, DateFilter filter, Book book);
    static QCoro::Task<> _save(QPointer<BudgetManagePresenterImpl> self, QList<UserBudget> budgets, DateFilter filter);

    BudgetManageView* _view;
};
