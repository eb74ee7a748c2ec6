/*
 * Serves the calendar from the database and decides when the server is asked as well.
 * loadMonthData reports the stored month straight away unless forced, then may hand over to
 * _loadFromAPI, which saves the answer, stamps the month and reports the stored rows again. That
 * server path is static and carries its own copies of what it needs, so saving can finish after
 * the presenter has been destroyed.
 */
#include "ui/calendar/CalendarHubPresenterImpl.h"

#include "account/AccountManager.h"
#include "bean/MonthBillList.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "book/BookManager.h"
#include "database/BillDao.h"
#include "utils/date_utils.h"
#include "utils/functions.h"

namespace {
BookFilter currentBookFilter() { return BookFilter(BookManager::bookManager().currentBook()); }

DateFilter monthFilter(int year, int month) {
    DateFilter f;
    f.setMonthFilter(year, month, false);
    return f;
}
}  // namespace

CalendarHubPresenterImpl::CalendarHubPresenterImpl(CalenderHubView* view, std::shared_ptr<CalendarRemote> remote,
                                                   QObject* parent)
    : QObject(parent), _view(view), _remote(std::move(remote)) {}

QString CalendarHubPresenterImpl::_getRefreshTimeKey(int year, int month) {
    return _getRefreshTimeKey(BookManager::bookManager().getCurrentBookId(), year, month);
}

// Book 7 in March 2026 gives main_bill_refresh_7_2026_3, with the month unpadded. Reading and
// stamping must build the same key, or a month just stored would still look expired.
QString CalendarHubPresenterImpl::_getRefreshTimeKey(qint64 bookId, int year, int month) {
    return QStringLiteral("main_bill_refresh_%1_%2_%3").arg(bookId).arg(year).arg(month);
}

// Not a coroutine itself: the database part runs and reports before the call returns, and the
// returned task is either already finished or the server load. Without a login even a forced load
// stays with the database. A forced load skips the first report, so the screen keeps what it shows
// until the answer.
QCoro::Task<> CalendarHubPresenterImpl::loadMonthData(bool force, int year, int month, int day) {
    if (!AccountManager::isLogin()) {
        _loadFromDBOfMonth(year, month, day);
        return []() -> QCoro::Task<> { co_return; }();
    }
    if (!force) {
        _loadFromDBOfMonth(year, month, day);
        // A stamp three hours old ends the load here; one 25 hours old goes on to the server.
        if (!functions::isExpired(_getRefreshTimeKey(year, month), kRefreshIntervalMs))
            return []() -> QCoro::Task<> { co_return; }();
    }
    return _loadFromAPI(QPointer<CalendarHubPresenterImpl>(this), _remote, year, month, day);
}

void CalendarHubPresenterImpl::loadBillsByDay(int year, int month, int day) {
    const QList<Bill> bills = _loadFromDBOfDay(year, month, day);
    if (_view) _view->onGetBillsOfDay(year, month, day, bills);
}

RangeBillListDay CalendarHubPresenterImpl::_monthFromDB(int year, int month) {
    const QList<Bill> bills =
        BillDao().listByTime(AccountManager::userId(), currentBookFilter(), monthFilter(year, month), std::nullopt);
    RangeBillListDay days;
    days.refresh(bills);
    return days;
}

void CalendarHubPresenterImpl::_loadFromDBOfMonth(int year, int month, int day) {
    if (!_view) return;
    const RangeBillListDay days = _monthFromDB(year, month);
    std::optional<QList<Bill>> dayBills;
    // An empty month spares the day query and passes no list, which the page treats as a day
    // without bills.
    if (!days.isEmpty()) dayBills = _loadFromDBOfDay(year, month, day);
    _view->onGetData(year, month, days, dayBills);
}

QList<Bill> CalendarHubPresenterImpl::_loadFromDBOfDay(int year, int month, int day) {
    DateFilter date;
    date.setSingleDayFilter(date_utils::secondsOf(date_utils::dateTimeOf(year, month, day)));
    return BillDao().listByDay(AccountManager::userId(), date, currentBookFilter());
}

QCoro::Task<> CalendarHubPresenterImpl::_loadFromAPI(QPointer<CalendarHubPresenterImpl> self,
                                                     std::shared_ptr<CalendarRemote> remote, int year, int month,
                                                     int day) {
    // The answer belongs to the user and book of the request, whichever is
    // current when it arrives: it replaces that book's calendar month.
    const QString userId = AccountManager::userId();
    // User and book are read before the first co_await, because both can change while the request
    // is out.
    const qint64 bookId = BookManager::bookManager().getCurrentBookId();
    const auto range = BookConfig::getTimeRangeByDateFilter(monthFilter(year, month), std::nullopt);
    // Taken before the request and used for storing, for the check after the waits and for the
    // stamp, so all three refer to the same user, book and range.
    const answer_store::Claim claim = answer_store::claimRange(userId, bookId, range[0], range[1]);
    const APIResult result = co_await remote->monthList(userId, bookId, year, month);
    // Points into result, which lives in the coroutine's frame across the next wait. A failed
    // request leaves it null and saved false, and so ends in the same onLoadFailed as a failed
    // store.
    const auto* list = result.isSuccess() ? result.dataAs<MonthBillList>() : nullptr;
    bool saved = false;
    if (list) {
        // Stored whatever became of the screen.
        auto saving = _saveBillList(claim, list->dayList.bills, year, month);
        saved = co_await std::move(saving);
    }
    // An answer for another user or a book no longer shown is not shown.
    if (!self || !answer_store::holds(claim) || BookManager::bookManager().getCurrentBookId() != bookId) co_return;
    if (!saved) {
        if (self->_view) self->_view->onLoadFailed(year, month);
        co_return;
    }
    if (!self->_view) co_return;
    // The stored month, not the answer: rows with unsent local changes and
    // bills deleted here stay as this device has them.
    const RangeBillListDay days = _monthFromDB(year, month);
    // These queries use the current user and book; the check after the last wait has made sure
    // that the book is still the requested one. Nothing is awaited in between, so self stays valid
    // as well.
    self->_view->onGetData(year, month, days, _loadFromDBOfDay(year, month, day));
}

// Claim and bills are taken by value, since a coroutine's reference parameters could dangle once
// it is suspended. The claim must carry a book id, as it is dereferenced for the stamp.
QCoro::Task<bool> CalendarHubPresenterImpl::_saveBillList(answer_store::Claim claim, QList<Bill> bills, int year,
                                                          int month) {
    auto storing = answer_store::storeRange(claim, std::move(bills));
    if (!co_await std::move(storing)) {
        qWarning() << "calendar: the server's month could not be stored";
        co_return false;
    }
    // Stamped only after the store succeeded; otherwise a failed month would count as fresh for a
    // day. The key takes the claim's book, not the one current by now.
    answer_store::stamp(claim, _getRefreshTimeKey(*claim.bookId, year, month));
    co_return true;
}
