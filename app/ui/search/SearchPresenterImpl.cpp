#include "ui/search/SearchPresenterImpl.h"

#include "account/AccountManager.h"
#include "database/BillDao.h"

#include <QPointer>

namespace {
template <typename T>
std::optional<T> copyOf(const T* p) {
    return p ? std::optional<T>(*p) : std::nullopt;
}
}  // namespace

SearchPresenterImpl::SearchPresenterImpl(SearchView* view, std::shared_ptr<SearchRemote> remote, QObject* parent)
    : QObject(parent), _view(view), _remote(std::move(remote)) {}

void SearchPresenterImpl::searchFromLocal(const QString& text, const DateFilter& date, const MoneyFilter* money,
                                          const TypesFilter* types, const BookFilter* books) {
    ++_seq;
    const QList<Bill> bills = BillDao().search(AccountManager::userId(), text, date, money, types, books);
    if (_view) _view->onGetListFromLocal(bills);
}

QCoro::Task<> SearchPresenterImpl::searchFromServer(const QString& text, const DateFilter& date,
                                                    const MoneyFilter* money, const TypesFilter* types,
                                                    const BookFilter* books, qint64 mt) {
    return _search(QPointer<SearchPresenterImpl>(this), _remote, ++_seq, AccountManager::userId(), mt, text, date,
                   copyOf(money), copyOf(types), copyOf(books));
}

QCoro::Task<> SearchPresenterImpl::_search(QPointer<SearchPresenterImpl> self, std::shared_ptr<SearchRemote> remote,
                                           int seq, QString userId, qint64 mt, QString keyword, DateFilter date,
                                           std::optional<MoneyFilter> money, std::optional<TypesFilter> types,
                                           std::optional<BookFilter> books) {
    const APIResult result = co_await remote->search(userId, mt, keyword, date, money, types, books);
    if (!self || self->_seq != seq) co_return;
    if (!result.isSuccess()) {
        // The local results stay; the way stays open for another try.
        if (self->_view) self->_view->onServerSearchFailed();
        co_return;
    }
    QList<Bill> bills;
    if (const auto* list = result.dataAs<QList<Bill>>()) bills = *list;
    // An answer without the mark offers no further page.
    const bool hasMore = result.hasMore.value_or(false);
    if (!bills.isEmpty() && !BillDao().saveAll(bills)) qWarning() << "search: server page not saved";
    bills = withLocalChanges(bills);
    if (self->_view) self->_view->onGetListFromServer(bills, hasMore);
}

QList<Bill> SearchPresenterImpl::withLocalChanges(const QList<Bill>& serverBills) {
    const BillDao dao;
    QList<Bill> out;
    out.reserve(serverBills.size());
    for (const Bill& bill : serverBills) {
        const auto local = dao.findById(Json(bill.id), true);
        if (!local || local->status == Bill::STATUS_SYNCED) {
            out.append(bill);
        } else if (local->status != Bill::STATUS_DELETED) {
            out.append(*local);
        }
    }
    return out;
}
