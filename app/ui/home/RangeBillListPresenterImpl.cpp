#include "ui/home/RangeBillListPresenterImpl.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/database/DBProvider.h"
#include "core/network/api/BillAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "database/BillDao.h"
#include "database/UserBudgetDao.h"
#include "ui/base/FirstPaint.h"
#include "ui/home/home_state.h"
#include "ui/home/home_switches.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/pause.h"
#include "widgetkit/WidgetKit.h"

// Everything a refresh needs, taken when it starts: the user and the book do
// not change under a running refresh, whatever happens meanwhile.
struct RangeBillListPresenterImpl::Job {
    DateFilter filter;
    QString userId;
    bool loggedIn = false;
    Book book;
    bool withBudget = false;
    bool force = false;
    bool isInitRefresh = false;
    AppPlatform platform = AppPlatform::Other;

    std::optional<QString> rangeText() const {
        if (book.config && book.config->rangeValue && !book.config->rangeValue->isEmpty())
            return book.config->rangeValue;
        return std::nullopt;
    }
    QString refreshKey() const {
        return _getRefreshTimeKey(book.bookId, filter.year, filter.month, book.config);
    }
};

RangeBillListPresenterImpl::RangeBillListPresenterImpl(RangeBillListView* view, QObject* viewObject,
                                                       AppPlatform platform)
    : QObject(viewObject), _view(view), _platform(platform) {}

QCoro::Task<> RangeBillListPresenterImpl::startRefresh(const DateFilter& filter, bool force, bool isInitRefresh) {
    _shownYear = filter.year;
    _shownMonth = filter.month;
    _shownBook = BookManager::bookManager().currentBook().bookId;
    Job job{filter,
            AccountManager::userId(),
            AccountManager::isLogin(),
            BookManager::bookManager().currentBook(),
            budget_helper::enableBudgetEntry(),
            force,
            isInitRefresh,
            _platform};
    return _refresh(QPointer<RangeBillListPresenterImpl>(this), std::move(job));
}

QCoro::Task<> RangeBillListPresenterImpl::_refresh(QPointer<RangeBillListPresenterImpl> self, Job job) {
    // An unusable ledger has no month: an empty one would pass for a month
    // without bills, and the server's answer could not be kept. Damage the
    // start-up's page check finds later rebuilds the home, which lands here.
    if (DBProvider::db().isUnavailable()) co_return;
    if (!job.loggedIn) {
        _loadFromDB(self, job);
        co_return;
    }
    // Forced: only the server's answer is shown, without the local copy first.
    if (!job.force) {
        _loadFromDB(self, job);
        // The month just read is painted before the unsent bills are gathered
        // for the request: a device long offline holds thousands of them.
        co_await first_paint::AfterPendingPaints{};
        if (!self) co_return;
    }
    const bool hasUnsynced = BillDao().hasUnSync(job.userId);
    if (_shouldAskServer(job, hasUnsynced)) co_await _loadFromAPI(self, std::move(job), hasUnsynced);
}

bool RangeBillListPresenterImpl::_shouldAskServer(const Job& job, bool hasUnsynced) {
    // Shared books on iOS refresh when the list opens, so other members'
    // bills show up at once.
    if (job.isInitRefresh && job.book.membercount > 1 && job.platform == AppPlatform::IOS) return true;
    if (job.force) return true;
    if (hasUnsynced) return true;
    return functions::isExpired(job.refreshKey(), getRefreshInterval(job.filter));
}

std::shared_ptr<MonthBillList> RangeBillListPresenterImpl::_readMonth(const Job& job, bool withBudget) {
    auto list = std::make_shared<MonthBillList>(job.filter.month, job.filter.year);
    // One read of the month: its bills also give the budgets' use.
    QList<Bill> bills = BillDao().listByMonth(job.userId, job.book, job.filter);
    if (withBudget) {
        BudgetSetV2 budgets;
        budgets.refresh(UserBudgetDao().listByDateFilter(job.userId, job.book, job.filter, bills).list, &job.filter);
        list->budgets = std::move(budgets);
    }
    list->refresh(std::move(bills), job.filter.year, job.filter.month);
    return list;
}

std::shared_ptr<MonthBillList> RangeBillListPresenterImpl::_loadFromDB(const QPointer<RangeBillListPresenterImpl>& self,
                                                                       const Job& job) {
    std::shared_ptr<MonthBillList> list = _readMonth(job, job.withBudget);
    _handOver(self, job, list, true);
    return list;
}

QCoro::Task<> RangeBillListPresenterImpl::_loadFromAPI(QPointer<RangeBillListPresenterImpl> self, Job job,
                                                       bool carriesUnsent) {
    // The sync carries the same unsent bills: one request at a time holds
    // them, from gathering until their acknowledgement is stored. A request
    // with nothing to send waits for none.
    std::optional<DataSyncer::SendTurn> turn;
    std::optional<UnsentBills> unsent;
    if (carriesUnsent) {
        // Started in a statement of its own: GCC 12 destroys a temporary
        // handed by value to a coroutine inside a co_await expression twice.
        auto taking = DataSyncer::dataSyncer().takeSendTurn(job.userId);
        std::optional<DataSyncer::SendTurn> taken = co_await std::move(taking);
        // The user left while it waited, or the view moved to another month:
        // nothing is asked (the next request carries the bills).
        if (!taken || (self && !_shows(self, job))) co_return;
        turn.emplace(std::move(*taken));
        auto gathering = DataSyncer::gatherUnSyncData(job.userId, turn->sends());
        unsent = co_await std::move(gathering);
        if (!unsent || !AccountManager::isSignedIn(job.userId)) co_return;
        if (unsent->set.isEmpty()) {
            // The request before sent them meanwhile.
            turn.reset();
            unsent.reset();
        } else {
            // Writing thousands of them into the request is a turn's work of
            // its own, apart from gathering the last of them.
            co_await Pause{std::chrono::milliseconds(0)};
            if (!AccountManager::isSignedIn(job.userId)) co_return;
        }
    } else {
        // The request writes its answer, so it waits for the ledger's page
        // check (the month read above did not), and a damaged ledger asks
        // for nothing.
        const bool intact = co_await DBProvider::db().pagesIntact();
        if (!intact || !AccountManager::isSignedIn(job.userId)) co_return;
    }
    // What the answer is stored for. A request that holds no turn may meet
    // an acknowledgement stored by another while it is under way: the answer
    // was made before it, so those bills stay as the ledger holds them.
    const auto range = BookConfig::getTimeRangeByDateFilter(job.filter, job.book.config);
    answer_store::Claim claim = answer_store::claimRange(job.userId, job.book.bookId, range[0], range[1]);
    // A refresh the user did not ask for tells an offline spell only once.
    std::optional<background_requests::Scope> quiet;
    if (!job.force) quiet.emplace();
    QCoro::Task<APIResult> request =
        BillAPI().listPrepared(job.userId, job.book.bookId, job.filter.year, job.filter.month, job.rangeText(),
                               unsent ? unsent->changeListJson : QString(),
                               unsent ? unsent->set.deleteList : QList<Bill>(), job.withBudget);
    quiet.reset();
    APIResult result = co_await std::move(request);
    // Asked for a user who is gone: nothing of the answer is kept, and the
    // bills it carried stay unsent for that user.
    if (!AccountManager::isSignedIn(job.userId)) co_return;
    MonthBillAnswer* answer = result.isSuccess() ? std::any_cast<MonthBillAnswer>(&result.data) : nullptr;
    if (!answer) {
        // What is shown stays; the request layer told the user once.
        _handOver(self, job, nullptr, false);
        co_return;
    }
    if (turn) {
        // First the acknowledgement: the bills just sent become synchronised
        // (when they were not changed again meanwhile), so the replacement
        // below swaps them for the server's copies. Rows with unsent changes
        // are never replaced. Thousands of them take several turns of the
        // event loop, all within this request's send turn, which is given
        // back once they are stored. Started in a statement of its own (see
        // above).
        auto acknowledging =
            DataSyncer::applySyncResult(job.userId, std::move(unsent->set), std::move(answer->syncResult));
        co_await std::move(acknowledging);
        // The bills this request acknowledged take the server's copies; only
        // acknowledgements from now on are newer than the answer.
        claim.acknowledged = DataSyncer::dataSyncer().watchAcknowledged();
        turn.reset();
        unsent.reset();
    }
    auto storing = _saveBillList(job, std::move(claim), std::move(answer->bills).value_or(QList<Bill>()),
                                 answer->budgets);
    const bool stored = co_await std::move(storing);
    // Reading the month for the view is a turn's work of its own.
    co_await Pause{std::chrono::milliseconds(0)};
    if (!AccountManager::isSignedIn(job.userId)) co_return;
    if (!_shows(self, job)) {
        refreshWidget(job.filter);
        co_return;
    }
    // The month as the ledger now holds it: categories attached, bills
    // deleted here meanwhile left out. The server's budgets as it sent them.
    std::shared_ptr<MonthBillList> list;
    if (stored) {
        list = _readMonth(job, job.withBudget && !answer->budgets);
        if (answer->budgets) list->setServerBudgets(std::move(*answer->budgets));
        // Showing it, a turn of its own as well.
        co_await Pause{std::chrono::milliseconds(0)};
        if (!AccountManager::isSignedIn(job.userId)) co_return;
    }
    _handOver(self, job, std::move(list), false);
    refreshWidget(job.filter);
}

QCoro::Task<bool> RangeBillListPresenterImpl::_saveBillList(Job job, answer_store::Claim claim, QList<Bill> bills,
                                                            std::optional<QList<UserBudget>> budgets) {
    // The server's budgets as they came; the display arrangement adds a
    // made-up total and leaves out what it cannot place, neither of which
    // belongs in storage.
    std::optional<answer_store::Budgets> periodBudgets;
    if (budgets) {
        periodBudgets.emplace();
        periodBudgets->period.setMonthFilter(job.filter.year, job.filter.month, false);
        periodBudgets->list = std::move(*budgets);
    }
    auto storing = answer_store::storeRange(claim, std::move(bills), std::move(periodBudgets));
    const bool stored = co_await std::move(storing);
    if (!stored) {
        qWarning() << "月账单未保存" << job.filter.year << job.filter.month;
        co_return false;  // not stamped: the next refresh asks again
    }
    answer_store::stamp(claim, job.refreshKey());
    co_return true;
}

bool RangeBillListPresenterImpl::_shows(const QPointer<RangeBillListPresenterImpl>& self, const Job& job) {
    return self && self->_view && job.filter.year == self->_shownYear && job.filter.month == self->_shownMonth &&
           job.book.bookId == self->_shownBook;
}

void RangeBillListPresenterImpl::_handOver(const QPointer<RangeBillListPresenterImpl>& self, const Job& job,
                                           std::shared_ptr<MonthBillList> list, bool fromDB) {
    if (_shows(self, job)) self->_view->onGetData(std::move(list), fromDB);
}

qint64 RangeBillListPresenterImpl::getRefreshInterval(const DateFilter& filter) {
    const QDate today = Clock::now().date();
    if (filter.year == today.year() && filter.month == today.month() && today.day() == 1)
        return kFirstDayRefreshInterval;
    return kRefreshInterval;
}

QString RangeBillListPresenterImpl::_getRefreshTimeKey(qint64 bookId, int year, int month,
                                                       const std::optional<BookConfig>& config) {
    QString key = QStringLiteral("main_bill_refresh_%1_%2_%3").arg(bookId).arg(year).arg(month);
    if (config && config->rangeValue && !config->rangeValue->isEmpty())
        key += QLatin1Char('_') + *config->rangeValue;
    return key;
}

bool RangeBillListPresenterImpl::refreshWidget(const DateFilter& filter) {
    const auto range = BookConfig::getTimeRangeByDateFilter(filter, BookManager::bookManager().currentBook().config);
    const qint64 now = Clock::nowSec();
    if (now < range[0] || now >= range[1]) return false;
    unawaited(WidgetKit::refreshWidgetKit());
    return true;
}
