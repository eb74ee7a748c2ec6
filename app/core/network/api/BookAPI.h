#pragma once

#include "bean/Book.h"
#include "bean/BookType.h"
#include "core/network/AbsRequest.h"
#include "core/network/parser/RecordListParser.h"

#include <QCoroTask>
#include <QString>

class _BookListParser : public RecordListParser<Book, &Book::fromJson> {};
class _BookTypeListParser : public RecordListParser<BookType, &BookType::fromJson> {};

// data "v" as the book; none when the answer names no book.
class _BookParser : public AbsParser<Book> {
public:
    std::optional<Book> parseFromJson(const std::optional<Json>& json) const override;
};

// The book area (and the cover list and book clearing, which the server
// keeps in other areas): books, their members and invite codes.
class BookAPI {
public:
    // Visibility -1 for all books.
    QCoro::Task<APIResult> list(const QString& uid, int visibility) const;
    // The book form's fields.
    QCoro::Task<APIResult> submit(const QString& uid, const Json& bookFields) const;
    // Refuses to send without a book (-1).
    QCoro::Task<APIResult> delete_(const QString& uid, qint64 bookId) const;
    QCoro::Task<APIResult> copy(const QString& uid, qint64 bookId) const;
    QCoro::Task<APIResult> getInviteCode(const QString& uid, qint64 bookId) const;
    QCoro::Task<APIResult> members(const QString& uid, qint64 bookId) const;
    // A member's id, or the user's own id to leave the book.
    QCoro::Task<APIResult> removeMember(const QString& uid, qint64 bookId, const QString& memberId) const;
    QCoro::Task<APIResult> changeVisible(const QString& uid, qint64 bookId) const;
    QCoro::Task<APIResult> joinBookByCode(const QString& uid, const QString& code) const;
    QCoro::Task<APIResult> getBookInfoByCode(const QString& uid, const QString& code) const;
    QCoro::Task<APIResult> typeList() const;
    QCoro::Task<APIResult> coverList() const;
    // Deletes the book's bills from start to end (seconds); -1 is the default
    // book. Refuses to send for an id below -1.
    QCoro::Task<APIResult> clearBook(const QString& uid, qint64 bookId, qint64 start, qint64 end) const;
};
