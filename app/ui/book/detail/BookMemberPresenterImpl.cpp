/*
 * Fetches a book's member list, hands it to the view and only then stores it, in one coroutine
 * that may outlive its presenter.
 */
#include "ui/book/detail/BookMemberPresenterImpl.h"

#include "account/AccountManager.h"
#include "core/network/api/BookAPI.h"
#include "database/BookDao.h"

#include <QDebug>
#include <QPointer>

// The view is kept as a plain pointer, so it must live as long as `owner`; a null view leaves only
// the storing.
BookMemberPresenterImpl::BookMemberPresenterImpl(BookMemberView* view, QObject* owner) : QObject(owner), _view(view) {}

QCoro::Task<> BookMemberPresenterImpl::getMembers(QString userId, qint64 bookId) {
    QPointer<BookMemberPresenterImpl> self(this);
    const APIResult result = co_await BookAPI().members(userId, bookId);
    // Asked for a user who has left: neither stored nor shown.
    if (!result.isSuccess() || !AccountManager::isSignedIn(userId)) co_return;
    QList<BookMember> members;
    if (const auto* list = result.dataAs<std::vector<BookMember>>()) members = QList<BookMember>(list->begin(), list->end());
    if (self && self->_view) self->_view->onGetMembers(members);
    if (!BookMemberDao().saveAll(members, bookId)) qDebug() << "book members: the list was not stored";
}
