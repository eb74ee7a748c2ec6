#pragma once

#include "ui/book/detail/BookMemberContract.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

// The members of one book, always from the server: handed to the view, then
// stored in place of the book's stored members. A failed request, or an
// answer that comes after its user left, changes nothing. The presenter
// lives as a child of its screen's object; once that is gone the answer is
// still stored but no longer handed over.
class BookMemberPresenterImpl : public QObject {
    Q_OBJECT
public:
    explicit BookMemberPresenterImpl(BookMemberView* view = nullptr, QObject* owner = nullptr);

    QCoro::Task<> getMembers(QString userId, qint64 bookId);

private:
    BookMemberView* _view;
};
