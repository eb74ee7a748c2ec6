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
    MonthBillList list(month.month, month.year, BillDao().listByMonth(userId, book, month));
    const BudgetStat stat = UserBudgetDao().listByDateFilter(userId, book, month);
    BudgetSetV2 set;
    set.refresh(stat.list, &month);
    list.budgets = set;
    return list;
}

QCoro::Task<> LocalMonthListSource::startRefresh(const DateFilter& month, bool, bool) {
    const DateFilter copy = month;
    if (_view) _view->onGetData(loadMonth(copy), true);
    co_return;
}
