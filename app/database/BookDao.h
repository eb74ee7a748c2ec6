#pragma once

#include "bean/Book.h"
#include "bean/BookMember.h"
#include "bean/BookType.h"
#include "database/BaseDao.h"

#include <QCoroTask>
#include <functional>

// Account books. A book belongs to a user who owns it (userid) or is its
// member (memberid).
class BookDao : public BaseDao<Book> {
public:
    QString getTableName() const override { return QStringLiteral("user_book2"); }
    QString getPKName() const override { return QStringLiteral("bookid"); }

    // The book with this id that the user owns or is a member of.
    std::optional<Book> findByUserAndId(const Json& bookId, const QString& userId) const;
    // The number of the user's books; visible -1 counts hidden ones too.
    // Nothing when the query failed.
    std::optional<int> totalCount(const QString& userId, qint64 visible) const;
    // Removes the book together with its bills, members and categories in
    // one transaction; false (nothing removed) on failure.
    bool deleteWithData(qint64 bookId) const;
    // Removes what a member holds of a book they left. While another user
    // of this device holds the book (one the settings store keeps keys for,
    // tied to the book by its row, members, bills or categories, or anybody
    // whose bill in it is unsent), only the leaver's bills in it (unsent ones
    // too), membership and name on the book's row go; the row, categories,
    // budgets and the others' bills stay for them. Otherwise the whole book
    // goes: its row, members, categories, budgets and every member's bills.
    // The default book (-1) is never left: false, nothing removed. One
    // transaction; false, with nothing removed, on failure.
    bool leaveBook(qint64 bookId, const QString& userId) const;
    // The same beside the window (DBProvider::writeBeside): a large book
    // takes seconds. True when it was committed.
    static QCoro::Task<bool> leaveBookBeside(qint64 bookId, QString userId);
    // Whether the settings store keeps keys for a user (KV::keepsUser).
    using KeepsUser = std::function<bool(const QString& uid)>;
    // The statements of leaveBook inside the caller's transaction on `db`,
    // with `kept` telling the users the settings store keeps.
    bool leaveBookIn(QSqlDatabase& db, qint64 bookId, const QString& userId, const KeepsUser& kept) const;
    // Replaces the books matching the terms by the list and, for every book
    // that lists members, that book's stored members, all in one transaction;
    // false, with everything as it was, on failure.
    bool replaceBooksWithMembers(const QList<Book>& books, const QStringList& wheres,
                                 const QVariantList& whereArgs) const;
};

// The catalogue of book types.
class BookTypeDao : public BaseDao<BookType> {
public:
    QString getTableName() const override { return QStringLiteral("book_type"); }
    QString getPKName() const override { return QStringLiteral("type"); }
};

// Members of shared books.
class BookMemberDao : public BaseDao<BookMember> {
public:
    QString getTableName() const override { return QStringLiteral("book_member"); }
    QString getPKName() const override { return QStringLiteral("pkey"); }

    // Replaces the book's members by the list in one transaction (members of
    // other books stay); without a book id the list is only saved. False,
    // with the old members kept, on failure.
    bool saveAll(const QList<BookMember>& members, std::optional<qint64> bookId) const;
    QList<BookMember> listByBook(qint64 bookId) const;
};
