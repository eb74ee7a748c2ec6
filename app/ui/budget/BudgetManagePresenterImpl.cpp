#include "ui/budget/BudgetManagePresenterImpl.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/EventBus.h"
#include "core/network/api/BudgetAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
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

namespace {

// What a budget answer for the period is stored for: the book's month of
// bills and its budgets, or a year's budgets alone (a year's bills are not
// kept).
answer_store::Claim budgetClaim(const DateFilter& filter, const Book& book) {
    const QString uid = AccountManager::userId();
    if (filter.year <= 0 || filter.month <= 0) return answer_store::claimBook(uid, book.bookId);
    const auto range = BookConfig::getTimeRangeByDateFilter(filter, book.config);
    return answer_store::claimRange(uid, book.bookId, range[0], range[1]);
}

// Whether the screen still shows what the claim asked for: the same user
// and the book the budgets belong to.
bool showsClaim(const answer_store::Claim& claim) {
    return answer_store::holds(claim) && BookManager::bookManager().getCurrentBookId() == claim.bookId;
}

}  // namespace

QCoro::Task<> BudgetManagePresenterImpl::_fetch(QPointer<BudgetManagePresenterImpl> self, DateFilter filter,
                                                Book book) {
    // The range travels whenever the book has a configuration, even empty.
    const std::optional<QString> range =
        book.config ? std::optional<QString>(book.config->rangeValue.value_or(QString())) : std::nullopt;
    const answer_store::Claim claim = budgetClaim(filter, book);
    const APIResult r = co_await BudgetAPI().list(claim.userId, book.bookId, filter, range);
    const BudgetStat* stat = r.isSuccess() ? r.dataAs<BudgetStat>() : nullptr;
    if (!stat || !stat->list) {
        if (self) self->_view->onGetData(filter, std::nullopt, true);
        co_return;
    }
    // Stored whatever became of the screen, or of the period it shows.
    bool stored = false;
    const answer_store::Budgets budgets{filter, *stat->list};
    if (claim.range) {
        auto storing = answer_store::storeRange(claim, stat->bills.value_or(QList<Bill>()), budgets);
        stored = co_await std::move(storing);
    } else {
        stored = answer_store::storeBudgets(claim, budgets);
    }
    if (!showsClaim(claim)) {
        // Another user or book is shown now: the screen hears only that the
        // request ended.
        if (self) self->_view->onGetData(filter, std::nullopt, true);
        co_return;
    }
    if (stored) {
        // The stamp names no book: it speaks for the book shown.
        answer_store::stamp(claim, _refreshKey(filter));
        EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
        unawaited(WidgetKit::refreshWidgetKit());
    }
    if (!self) co_return;
    if (!stored) {
        self->_view->onGetData(filter, self->_loadDBData(filter), true);
        co_return;
    }
    BudgetStat shown;
    shown.list = stat->list;
    if (stat->bills) shown.bills = answer_store::asStored(*stat->bills);
    self->_view->onGetData(filter, shown, true);
}

QCoro::Task<> BudgetManagePresenterImpl::saveBudget(QList<UserBudget> budgets, DateFilter filter) {
    return _save(QPointer<BudgetManagePresenterImpl>(this), std::move(budgets), std::move(filter));
}

QCoro::Task<> BudgetManagePresenterImpl::_save(QPointer<BudgetManagePresenterImpl> self, QList<UserBudget> budgets,
                                               DateFilter filter) {
    const Book book = BookManager::bookManager().currentBook();
    const std::optional<QString> range = book.config ? book.config->rangeValue : std::nullopt;
    const answer_store::Claim claim = answer_store::claimBook(AccountManager::userId(), book.bookId);
    const APIResult r = co_await BudgetAPI().submit(claim.userId, book.bookId, filter, range, budgets);
    const BudgetStat* stat = r.isSuccess() ? r.dataAs<BudgetStat>() : nullptr;
    if (!stat) {
        if (self && showsClaim(claim)) self->_view->onSaveFinished(filter, std::nullopt);
        co_return;
    }
    // A success without a list means the period now holds no budgets. The
    // server holds the set: stored whatever became of the screen.
    const QList<UserBudget> saved = stat->list.value_or(QList<UserBudget>());
    if (!answer_store::storeBudgets(claim, {filter, saved})) qWarning() << "budgets: the saved set was not stored";
    if (self && showsClaim(claim)) self->_view->onSaveFinished(filter, saved);
}
