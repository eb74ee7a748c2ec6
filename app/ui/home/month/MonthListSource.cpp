#include "ui/home/month/MonthListSource.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "database/BillDao.h"
#include "database/UserBudgetDao.h"

MonthListSource::Factory& MonthListSource::factory() {
    static Factory f = [](IMonthListView* view) -> std::unique_ptr<MonthListSource> {
        return std::make_unique<LocalMonthListSource>(view);
    };
    return f;
}

MonthBillList LocalMonthListSource::loadMonth(const DateFilter& month) {
    // Logged out the id is empty, never null: a null binds as SQL NULL and
    // matches no bill recorded without an account.
    const QString userId = AccountManager::userId();
    const Book& book = BookManager::bookManager().currentBook();
    // One read of the month: its bills also give the budgets' use.
    QList<Bill> bills = BillDao().listByMonth(userId, book, month);
    BudgetSetV2 set;
    set.refresh(UserBudgetDao().listByDateFilter(userId, book, month, bills).list, &month);
    MonthBillList list(month.month, month.year);
    list.budgets = std::move(set);
    list.refresh(std::move(bills), month.year, month.month);
    return list;
}

QCoro::Task<> LocalMonthListSource::startRefresh(const DateFilter& month, bool, bool) {
    const DateFilter copy = month;
    if (_view) _view->onGetData(loadMonth(copy), true);
    co_return;
}
