#include "ui/budget/BudgetManagePresenterImpl.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/EventBus.h"
#include "core/network/api/BudgetAPI.h"
#include "core/network/background_requests.h"
#include "database/BillDao.h"
#include "database/UserBudgetDao.h"
#include "ui/budget/budget_math.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "widgetkit/WidgetKit.h"

#include <QDebug>

BudgetManagePresenterImpl::BudgetManagePresenterImpl(BudgetManageView* view, QObject* owner)
    : QObject(owner), _view(view) {}

QString BudgetManagePresenterImpl::_refreshKey(const DateFilter& filter) { return budget_math::refreshKey(filter); }

BudgetStat BudgetManagePresenterImpl::_loadDBData(const DateFilter& filter) const {
    return UserBudgetDao().listByDateFilter(AccountManager::userId(), BookManager::bookManager().currentBook(), filter);
}

QCoro::Task<> BudgetManagePresenterImpl::refreshAuto(DateFilter filter, Book book) {
    _view->onGetData(filter, _loadDBData(filter), false);
    // The refresh of the stored budgets is the program's own request.
    if (functions::isExpired(_refreshKey(filter), kRefreshIntervalMs)) {
        unawaited(background_requests::sendQuietly(
            [&] { return _fetch(QPointer<BudgetManagePresenterImpl>(this), filter, std::move(book)); }));
    }
    co_return;
}

QCoro::Task<> BudgetManagePresenterImpl::refreshByUser(DateFilter filter, Book book) {
    return _fetch(QPointer<BudgetManagePresenterImpl>(this), std::move(filter), std::move(book));
}

QCoro::Task<> BudgetManagePresenterImpl::_fetch(QPointer<BudgetManagePresenterImpl> self, DateFilter filter,
                                                Book book) {
    // The range travels whenever the book has a configuration, even empty.
    const std::optional<QString> range =
        book.config ? std::optional<QString>(book.config->rangeValue.value_or(QString())) : std::nullopt;
    const APIResult r = co_await BudgetAPI().list(AccountManager::userId(), book.bookId, filter, range);
    const BudgetStat* stat = r.isSuccess() ? r.dataAs<BudgetStat>() : nullptr;
    if (stat && stat->list) {
        // Stored whatever became of the screen, or of the period it shows.
        functions::recordExpire(_refreshKey(filter));
        UserBudgetDao().saveBudgetList(book.bookId, filter, stat->list);
        if (filter.year > 0 && filter.month > 0 && stat->bills)
            BillDao().saveMonthBillList(*stat->bills, filter, book.config);
        EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
        unawaited(WidgetKit::refreshWidgetKit());
        if (self) self->_view->onGetData(filter, *stat, true);
    } else if (self) {
        self->_view->onGetData(filter, std::nullopt, true);
    }
}

QCoro::Task<> BudgetManagePresenterImpl::saveBudget(QList<UserBudget> budgets, DateFilter filter) {
    return _save(QPointer<BudgetManagePresenterImpl>(this), std::move(budgets), std::move(filter));
}

QCoro::Task<> BudgetManagePresenterImpl::_save(QPointer<BudgetManagePresenterImpl> self, QList<UserBudget> budgets,
                                               DateFilter filter) {
    const Book book = BookManager::bookManager().currentBook();
    const std::optional<QString> range = book.config ? book.config->rangeValue : std::nullopt;
    const APIResult r = co_await BudgetAPI().submit(AccountManager::userId(), book.bookId, filter, range, budgets);
    const BudgetStat* stat = r.isSuccess() ? r.dataAs<BudgetStat>() : nullptr;
    if (!stat) {
        if (self) self->_view->onSaveFinished(filter, std::nullopt);
        co_return;
    }
    // A success without a list means the period now holds no budgets. The
    // server holds the set: stored whatever became of the screen.
    const QList<UserBudget> saved = stat->list.value_or(QList<UserBudget>());
    if (!UserBudgetDao().saveBudgetList(book.bookId, filter, saved)) qWarning() << "budgets: the saved set was not stored";
    if (self) self->_view->onSaveFinished(filter, saved);
}
