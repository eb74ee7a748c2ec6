#include "ui/statistics/mvp/bill_stat_contract.h"

#include "account/AccountManager.h"
#include "bean/BookConfig.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/BookMemberFilter.h"
#include "bean/filter/DateFilter.h"
#include "core/UserApiConfigs.h"
#include "core/network/api/StatAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "ui/statistics/mvp/LocalStatHelper.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/pause.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QStringList>
#include <chrono>
#include <exception>

namespace {

// The range the server answered, as whole days: a month in the books' own
// month rule (it starts and ends at midnight), any other period as it is.
// Clearing the calendar month instead would drop the synchronised bills
// before a custom month start, which the answer does not bring back.
DateFilter statAnsweredRange(const DateFilter& date, const std::optional<BookConfig>& config) {
    if (!date.isMonthMode()) return date;
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    DateFilter days;
    days.setTimeRangeFilter(date_utils::dateOfSeconds(start), date_utils::dateOfSeconds(end), false);
    return days;
}

// What a statistics answer is stored for: each book's synchronised bills
// of the answered days (of the chosen members only, when some are chosen).
std::vector<answer_store::Claim> statClaims(const QString& uid, const DateFilter& date, const BookFilter& books,
                                            const std::optional<BookConfig>& config,
                                            const BookMemberFilter* members) {
    const DateFilter days = statAnsweredRange(date, config);
    std::optional<QSet<QString>> only;
    if (members && !members->members.empty()) only = members->asSet();
    std::vector<answer_store::Claim> claims;
    for (const Book& book : books.books)
        claims.push_back(
            answer_store::claimRange(uid, book.bookId, days.getStartDayInSec(), days.getEndDayInSec(), only));
    return claims;
}

// The answer's bills by claim, each with its book's; a bill of a book not
// asked for is kept as a copy with the first book's.
std::vector<QList<Bill>> statBillsByClaim(const std::vector<answer_store::Claim>& claims, const QList<Bill>& bills) {
    std::vector<QList<Bill>> out(claims.size());
    if (claims.empty()) return out;
    for (const Bill& b : bills) {
        size_t at = 0;
        for (size_t i = 0; i < claims.size(); ++i)
            if (claims[i].bookId == b.bookId) at = i;
        out[at].append(b);
    }
    return out;
}

// Kept out of the coroutine: GCC 12 cannot hold string literals in a
// coroutine frame.
void statPrintDropped(const DateFilter& live, const DateFilter& snapshot) {
    qDebug().noquote() << QStringLiteral("==========月份不一致，不刷新UI ") + live.getValue() + QStringLiteral("  ") +
                              snapshot.getValue();
}

// Without a reason: the period's stored bills could not be replaced.
void statWarn(const char* reason) {
    if (reason) {
        qWarning() << "statistics: the server's figures could not be read:" << reason;
    } else {
        qWarning() << "statistics: the stored bills of the period could not be replaced";
    }
}

// One slice of a local computation: bills in batches until about a third of
// a frame-freeze budget (100 ms) has passed in this turn. True when done.
bool statSlice(LocalStatJob& job) {
    constexpr qint64 kBillsPerBatch = 2000;
    constexpr qint64 kSliceMs = 30;
    QElapsedTimer clock;
    clock.start();
    while (!job.step(kBillsPerBatch)) {
        if (clock.elapsed() >= kSliceMs) return false;
    }
    return true;
}

bool statAlwaysFromServer(const DateFilter& date, const BookFilter& books, const BookMemberFilter* members) {
    return date.hasRange() || books.books.size() > 1 || (members && !members->members.empty());
}

}  // namespace

StatPresenterImpl::StatPresenterImpl(StatView* view, QObject* parent) : QObject(parent), _view(view) {}

QCoro::Task<> StatPresenterImpl::refresh(const DateFilter& date, const BookFilter& books,
                                         const BookMemberFilter* members, bool force) {
    std::optional<BookMemberFilter> localMembers;
    if (members) localMembers = *members;
    if (!AccountManager::isLogin()) {
        co_await _loadFromDBInSlices(QPointer<StatPresenterImpl>(this), DateFilter(date), BookFilter(books),
                                     std::move(localMembers));
        co_return;
    }
    if (!force) {
        QPointer<StatPresenterImpl> self(this);
        co_await _loadFromDBInSlices(self, DateFilter(date), BookFilter(books), std::move(localMembers));
        // The filters belong to the view, which owns this presenter.
        if (!self || !_needRefresh(date, books, members)) co_return;
    }
    std::optional<BookMemberFilter> memberCopy;
    if (members) memberCopy = *members;
    // Without force it refreshes what the device shows: the program's own.
    QCoro::Task<> fetching = background_requests::sendAs(!force, [&] {
        return _loadFromAPI(QPointer<StatPresenterImpl>(this), &date, DateFilter(date), BookFilter(books),
                            std::move(memberCopy));
    });
    co_await std::move(fetching);
}

TimeRangeStatistics StatPresenterImpl::refreshFromLocal(const DateFilter& date, const BookFilter& books,
                                                        const BookMemberFilter* members) {
    ++_localRuns;
    TimeRangeStatistics s = _loadFromDB(date, books, members);
    if (_view) _view->onGetData(s);
    return s;
}

TimeRangeStatistics StatPresenterImpl::_loadFromDB(const DateFilter& date, const BookFilter& books,
                                                   const BookMemberFilter* members) {
    return LocalStatHelper().stat({&date, &books, members});
}

QCoro::Task<> StatPresenterImpl::_loadFromDBInSlices(QPointer<StatPresenterImpl> self, DateFilter date,
                                                     BookFilter books, std::optional<BookMemberFilter> members) {
    if (!self) co_return;
    const quint64 run = ++self->_localRuns;
    std::vector<const BaseFilter*> filters;
    filters.push_back(&date);
    filters.push_back(&books);
    filters.push_back(members ? &*members : nullptr);
    LocalStatJob job(filters);
    while (!statSlice(job)) {
        // The window's events are handled between the slices.
        co_await Pause{std::chrono::milliseconds(0)};
        if (!self || self->_localRuns != run) co_return;
    }
    self->_deliver(job.result());
}

bool StatPresenterImpl::_needRefresh(const DateFilter& date, const BookFilter& books,
                                     const BookMemberFilter* members) {
    if (statAlwaysFromServer(date, books, members)) return true;
    const auto key = _refreshKey(date, books, members);
    return !key || functions::isExpired(*key, kRefreshIntervalMs);
}

std::optional<QString> StatPresenterImpl::_refreshKey(const DateFilter& date, const BookFilter& books,
                                                      const BookMemberFilter* members) {
    if (statAlwaysFromServer(date, books, members)) return std::nullopt;
    QStringList ids;
    for (const Book& book : books.books) ids << QString::number(book.bookId);
    QString key = QStringLiteral("stat_refresh_") + ids.join(QLatin1Char(',')) + QLatin1Char('_') + date.getValue();
    if (date.isMonthMode()) {
        if (const auto config = books.getBookConfig(); config && config->rangeValue) {
            key += QLatin1Char('_') + *config->rangeValue;
        }
    }
    return key;
}

QCoro::Task<> StatPresenterImpl::_loadFromAPI(QPointer<StatPresenterImpl> self, const DateFilter* live,
                                              DateFilter snapshot, BookFilter books,
                                              std::optional<BookMemberFilter> members) {
    const BookMemberFilter* memberFilter = members ? &*members : nullptr;
    const QString uid = AccountManager::userId();
    const auto config = books.getBookConfig();
    std::optional<QString> range;
    if (config) range = config->rangeValue;
    try {
        // Not a braced list inside the awaited call: GCC 12 miscompiles it.
        std::vector<const BaseFilter*> filters;
        filters.push_back(&snapshot);
        filters.push_back(&books);
        filters.push_back(memberFilter);
        const std::vector<answer_store::Claim> claims = statClaims(uid, snapshot, books, config, memberFilter);
        const APIResult result = co_await StatAPI().full(uid, filters, range, UserApiConfigs::getBaseCurrency());
        if (!result.isSuccess()) {
            if (self) self->_deliver(std::nullopt);
            co_return;
        }
        const auto* answer = result.dataAs<TimeRangeStatistics>();
        if (!answer) {
            if (self) self->_deliver(std::nullopt);
            co_return;
        }
        if (self && AccountManager::isSignedIn(uid)) {
            if (live->year == snapshot.year && live->month == snapshot.month) {
                self->_deliver(*answer);
            } else {
                statPrintDropped(*live, snapshot);
            }
        }
        // Saved and stamped also when the answer was not shown: it is the
        // server's word on that period. Each book's days are replaced.
        bool stored = true;
        if (!answer->billlist.isEmpty()) {
            std::vector<QList<Bill>> byBook = statBillsByClaim(claims, answer->billlist);
            for (size_t i = 0; i < claims.size(); ++i) {
                auto storing = answer_store::storeRange(claims[i], std::move(byBook[i]));
                const bool done = co_await std::move(storing);
                stored = stored && done;
            }
            // Not stamped: the next refresh asks again.
            if (!stored) statWarn(nullptr);
        }
        const auto key = _refreshKey(snapshot, books, memberFilter);
        if (stored && key && !claims.empty()) answer_store::stamp(claims.front(), *key);
    } catch (const std::exception& e) {
        statWarn(e.what());
        if (self) self->_deliver(std::nullopt);
    }
}

void StatPresenterImpl::_deliver(const std::optional<TimeRangeStatistics>& statistics) {
    if (_view) _view->onGetData(statistics);
}
