#include "ui/book/list/BookListPresenterImpl.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/network/api/BookAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/BookDao.h"
#include "utils/functions.h"

#include <QDebug>
#include <algorithm>

namespace book_list_detail {

QStringList queryWheres(int visible) {
    QStringList wheres{QStringLiteral("(userid=? OR memberid=?)")};
    if (visible != -1) wheres << QStringLiteral("visible=?");
    return wheres;
}

QVariantList queryArgs(const QString& uid, int visible) {
    QVariantList args{uid, uid};
    if (visible != -1) args << qint64(visible);
    return args;
}

std::optional<QString> rangeOf(const Book& b) {
    return b.config ? b.config->rangeValue : std::nullopt;
}

}  // namespace book_list_detail

BookListPresenterImpl::BookListPresenterImpl(BookListView* view, QObject* owner) : QObject(owner), _view(view) {}

QString BookListPresenterImpl::refreshKey(int visible) { return QStringLiteral("book_refresh_") + QString::number(visible); }

bool BookListPresenterImpl::isStale(int visible, qint64 intervalMs) {
    if (visible == -1) return functions::isExpired(refreshKey(1), intervalMs) || functions::isExpired(refreshKey(0), intervalMs);
    return functions::isExpired(refreshKey(visible), intervalMs);
}

void BookListPresenterImpl::expireStamps() {
    KV::removeUser(refreshKey(1));
    KV::removeUser(refreshKey(0));
}

void BookListPresenterImpl::_recordStamps(const answer_store::Claim& claim, int visible) {
    if (visible == -1) {
        answer_store::stamp(claim, refreshKey(1));
        answer_store::stamp(claim, refreshKey(0));
    } else {
        answer_store::stamp(claim, refreshKey(visible));
    }
}

QList<Book> BookListPresenterImpl::loadFromDB(int visible) const {
    return _storedList(AccountManager::userId(), visible);
}

QList<Book> BookListPresenterImpl::_storedList(const QString& uid, int visible) {
    const auto list = BookDao().listAll(book_list_detail::queryWheres(visible),
                                        book_list_detail::queryArgs(uid, visible),
                                        {{QStringLiteral("visible"), false},
                                         {QStringLiteral("sort"), true},
                                         {QStringLiteral("createtime"), true}},
                                        false);
    QList<Book> books = list.value_or(QList<Book>());
    // SQL puts rows without a sort first; the one book order puts them last.
    _sortBookList(books);
    return books;
}

QList<Book> BookListPresenterImpl::shownFromDevice(QList<Book> stored, int visible) {
    if (stored.isEmpty() && visible != 0 && AccountManager::isLogin())
        stored << BookManager::newDefaultBook(AccountManager::userId());
    return stored;
}

QCoro::Task<> BookListPresenterImpl::refresh(int visible, bool force) {
    return _refresh(QPointer<BookListPresenterImpl>(this), visible, force);
}

QCoro::Task<> BookListPresenterImpl::_refresh(QPointer<BookListPresenterImpl> self, int visible, bool force) {
    if (!self) co_return;
    if (!force) {
        const QList<Book> local = self->loadFromDB(visible);
        const bool needServer = local.isEmpty() || isStale(visible, kRefreshIntervalMs);
        if (self->_view) self->_view->onGetList(shownFromDevice(local, visible), !needServer);
        if (!needServer) co_return;
    }
    if (!AccountManager::isLogin()) co_return;
    // Without force it refreshes the stored list: the program's own request.
    QCoro::Task<std::optional<QList<Book>>> fetching =
        background_requests::sendAs(!force, [&] { return _fetch(self, visible); });
    co_await std::move(fetching);
}

QCoro::Task<std::optional<QList<Book>>> BookListPresenterImpl::loadFromAPI(int visible) {
    return _fetch(QPointer<BookListPresenterImpl>(this), visible);
}

QCoro::Task<std::optional<QList<Book>>> BookListPresenterImpl::_fetch(QPointer<BookListPresenterImpl> self,
                                                                        int visible) {
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await BookAPI().list(claim.userId, visible);
    // The books of a user who left are neither stored nor shown, and never
    // taken for the current book of whoever came next.
    if (!result.isSuccess() || !answer_store::holds(claim)) co_return std::nullopt;
    const auto* answer = result.dataAs<std::vector<Book>>();
    QList<Book> list = answer ? QList<Book>(answer->begin(), answer->end()) : QList<Book>();
    // Stored even when the screen has gone meanwhile.
    const record_store::Kept kept = _saveList(claim, list, visible);
    if (!kept) qDebug() << "book list: the fetched books were not stored";
    _sortBookList(list);
    // A book hidden, edited, left or deleted since the request left is shown
    // and taken for the current book as the action left it.
    if (record_store::keptSome(kept)) list = _storedList(claim.userId, visible);
    if (self && self->_view) self->_view->onGetList(list, true);
    _checkCurrentBookChange(list);
    _recordStamps(claim, visible);
    co_return list;
}

record_store::Kept BookListPresenterImpl::_saveList(const answer_store::Claim& claim, const QList<Book>& list,
                                                    int visible) {
    // The asking user's books of that visibility, whoever is signed in, but
    // for books changed since the claim.
    return record_store::storeList<Book>(claim, record_store::Kind::Books, list, [&](const QList<Book>& fresh) {
        return BookDao().replaceBooksWithMembers(fresh, book_list_detail::queryWheres(visible),
                                                 book_list_detail::queryArgs(claim.userId, visible));
    });
}

void BookListPresenterImpl::_sortBookList(QList<Book>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Book& a, const Book& b) {
        if (a.visible != b.visible) return a.visible > b.visible;
        if (a.sort.has_value() != b.sort.has_value()) return a.sort.has_value();
        if (a.sort && *a.sort != *b.sort) return *a.sort < *b.sort;
        if (a.createtimeInSec != b.createtimeInSec) return a.createtimeInSec < b.createtimeInSec;
        return a.bookId < b.bookId;
    });
}

void BookListPresenterImpl::_checkCurrentBookChange(const QList<Book>& list) {
    BookManager& manager = BookManager::bookManager();
    const Book before = manager.currentBook();
    const auto found =
        std::find_if(list.begin(), list.end(), [&before](const Book& b) { return b.bookId == before.bookId; });
    if (found == list.end()) return;
    const Book& fetched = *found;
    manager.updateCurrentBook(fetched);
    auto& bus = EventBus::eventBus();
    if (!functions::strEquals(before.name, fetched.name) || !functions::strEquals(before.cover, fetched.cover)) {
        // Listeners read only the id of the payload.
        bus.sendEvent(QStringLiteral("book.submit"), before);
        return;
    }
    // Two books on calendar months (no range on either side) keep their
    // months: announcing a change would reset the home's month on every fetch.
    if (book_list_detail::rangeOf(before) != book_list_detail::rangeOf(fetched))
        bus.sendEvent(QStringLiteral("book.rangechanged"));
}
