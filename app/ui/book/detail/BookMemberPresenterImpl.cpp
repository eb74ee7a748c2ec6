#include "ui/book/detail/BookMemberPresenterImpl.h"

#include "core/network/api/BookAPI.h"
#include "core/sync/answer_store.h"
#include "database/BookDao.h"

#include <QDebug>
#include <QPointer>

BookMemberPresenterImpl::BookMemberPresenterImpl(BookMemberView* view, QObject* owner) : QObject(owner), _view(view) {}

QCoro::Task<> BookMemberPresenterImpl::getMembers(QString userId, qint64 bookId) {
    QPointer<BookMemberPresenterImpl> self(this);
    const answer_store::Claim claim = answer_store::claimBook(userId, bookId);
    const APIResult result = co_await BookAPI().members(userId, bookId);
    // The members a user who left asked for are neither stored nor shown.
    if (!result.isSuccess() || !answer_store::holds(claim)) co_return;
    QList<BookMember> members;
    if (const auto* list = result.dataAs<std::vector<BookMember>>()) members = QList<BookMember>(list->begin(), list->end());
    if (self && self->_view) self->_view->onGetMembers(members);
    if (!BookMemberDao().saveAll(members, bookId)) qDebug() << "book members: the list was not stored";
}
