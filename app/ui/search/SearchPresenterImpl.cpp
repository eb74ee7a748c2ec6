/*
 * Runs bill searches for a view, locally in one blocking call and on the server in a coroutine.
 * Both kinds draw a number from the same counter, and a server answer reaches the view only while
 * its number is still the latest. Server bills are first stored for the user who asked, then read
 * back from the store for display. The coroutine works on copies, so it can finish after the
 * caller's filters or the presenter itself are gone.
 */
#include "ui/search/SearchPresenterImpl.h"

#include "account/AccountManager.h"
#include "core/sync/answer_store.h"
#include "database/BillDao.h"

#include <QPointer>

namespace {
// The caller's pointers may dangle once the search is suspended, so the filters are copied before
// it starts. Null becomes no value.
template <typename T>
std::optional<T> copyOf(const T* p) {
    return p ? std::optional<T>(*p) : std::nullopt;
}
}  // namespace

SearchPresenterImpl::SearchPresenterImpl(SearchView* view, std::shared_ptr<SearchRemote> remote, QObject* parent)
    : QObject(parent), _view(view), _remote(std::move(remote)) {}

void SearchPresenterImpl::searchFromLocal(const QString& text, const DateFilter& date, const MoneyFilter* money,
                                          const TypesFilter* types, const BookFilter* books) {
    // Makes a waiting server page stale: if that one left as number 4, this raises the counter to
    // 5 and its answer no longer matches.
    ++_seq;
    const QList<Bill> bills = BillDao().search(AccountManager::userId(), text, date, money, types, books);
    if (_view) _view->onGetListFromLocal(bills);
}

QCoro::Task<> SearchPresenterImpl::searchFromServer(const QString& text, const DateFilter& date,
                                                    const MoneyFilter* money, const TypesFilter* types,
                                                    const BookFilter* books, qint64 mt) {
    return _search(QPointer<SearchPresenterImpl>(this), _remote, ++_seq, mt, text, date, copyOf(money),
                   copyOf(types), copyOf(books));
}

QCoro::Task<> SearchPresenterImpl::_search(QPointer<SearchPresenterImpl> self, std::shared_ptr<SearchRemote> remote,
                                           int seq, qint64 mt, QString keyword, DateFilter date,
                                           std::optional<MoneyFilter> money, std::optional<TypesFilter> types,
                                           std::optional<BookFilter> books) {
    // Taken before the wait, so the request and the storing use the same user even if the account
    // changes meanwhile.
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await remote->search(claim.userId, mt, keyword, date, money, types, books);
    QList<Bill> bills;
    // A success whose data yields no list goes on as an empty page, not as a failure.
    if (const auto* list = result.isSuccess() ? result.dataAs<std::vector<Bill>>() : nullptr)
        bills = QList<Bill>(list->begin(), list->end());
    // Stored whatever became of the search.
    if (result.isSuccess() && !answer_store::storeCopies(claim, bills)) qWarning() << "search: server page not saved";
    // The presenter may have been destroyed during the wait, so self is tested before its counter
    // is read.
    if (!self || self->_seq != seq) co_return;
    // A failure, or a page for a user who left.
    if (!result.isSuccess() || !answer_store::holds(claim)) {
        // The local results stay; the way stays open for another try.
        if (self->_view) self->_view->onServerSearchFailed();
        co_return;
    }
    // An answer without the mark offers no further page.
    const bool hasMore = result.hasMore.value_or(false);
    // Relies on storeCopies having run above: the view gets the stored form of the bills, not the
    // raw answer.
    if (self->_view) self->_view->onGetListFromServer(answer_store::asStored(bills), hasMore);
}
