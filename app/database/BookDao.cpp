#include "database/BookDao.h"

#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "database/UserBudgetDao.h"

namespace {

// The book's bills, members, categories and row.
bool deleteBookRows(QSqlDatabase& db, const BookDao& books, qint64 bookId) {
    const QStringList byBook{QStringLiteral("bookid")};
    const QVariantList args{bookId};
    return BillDao().deleteAllIn(db, byBook, args) && BookMemberDao().deleteAllIn(db, byBook, args) &&
           CategoryDao().deleteAllIn(db, byBook, args) && books.deleteAllIn(db, byBook, args);
}

// Whether a user of this device other than the leaver still holds the book:
// somebody whose bill in it waits to be sent (made here, so by a user of
// this device), or a user the settings store keeps keys for (`kept`) who is
// tied to the book by what the ledger holds of it (its row, member list,
// bills or categories). The row alone cannot tell: the users of a device
// share one row per book, which names the owner whether or not the owner
// uses this device, and the member whose list stored it last. Nothing when
// a read failed.
std::optional<bool> heldByAnotherUser(QSqlDatabase& db, qint64 bookId, const QString& leaver,
                                      const BookDao::KeepsUser& kept) {
    const auto unsent = sqlexec::select(
        db, QStringLiteral("SELECT 1 FROM user_bill WHERE bookid=? AND COALESCE(userid,'')<>? AND status!=? LIMIT 1"),
        {bookId, leaver, Bill::STATUS_SYNCED});
    if (!unsent) return std::nullopt;
    if (!unsent->empty()) return true;
    const auto tied = sqlexec::select(
        db,
        QStringLiteral("SELECT uid FROM (SELECT userid AS uid FROM user_bill WHERE bookid=? "
                       "UNION SELECT id FROM book_member WHERE bookid=? "
                       "UNION SELECT userid FROM user_book2 WHERE bookid=? "
                       "UNION SELECT memberid FROM user_book2 WHERE bookid=? "
                       "UNION SELECT userid FROM category WHERE bookid=?) "
                       "WHERE uid IS NOT NULL AND uid<>'' AND uid<>?"),
        {bookId, bookId, bookId, bookId, bookId, leaver});
    if (!tied) return std::nullopt;
    for (const Json& row : *tied) {
        const Json uid = row.value("uid", Json());
        if (uid.is_string() && kept(QString::fromStdString(uid.get<std::string>()))) return true;
    }
    return false;
}

}  // namespace

std::optional<Book> BookDao::findByUserAndId(const Json& bookId, const QString& userId) const {
    if (bookId.is_null()) return std::nullopt;
    const auto rows = listRows(QStringList{QStringLiteral("bookid=? AND ( userid=? OR memberid=? )")},
                               {sqlexec::toVariant(bookId), userId, userId}, {}, false, 1);
    if (!rows || rows->empty()) return std::nullopt;
    return parseFromDB(rows->front());
}

std::optional<int> BookDao::totalCount(const QString& userId, qint64 visible) const {
    QStringList terms{QStringLiteral("(userid=? OR memberid=?)")};
    QVariantList args{userId, userId};
    if (visible != -1) {
        terms << QStringLiteral("visible=?");
        args << visible;
    }
    const auto rows = listRows(terms, args, {}, false);
    if (!rows) return std::nullopt;
    return static_cast<int>(rows->size());
}

bool BookDao::replaceBooksWithMembers(const QList<Book>& books, const QStringList& wheres,
                                      const QVariantList& whereArgs) const {
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    if (!replaceAll(books, wheres, whereArgs, false)) return false;
    const BookMemberDao members;
    for (const Book& b : books) {
        if (!b.members || b.members->empty()) continue;
        const QList<BookMember> list(b.members->begin(), b.members->end());
        if (!members.saveAll(list, b.bookId)) return false;
    }
    return tx.commit();
}

bool BookDao::deleteWithData(qint64 bookId) const {
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    return deleteBookRows(*db, *this, bookId) && tx.commit();
}

bool BookDao::leaveBook(qint64 bookId, const QString& userId) const {
    // The default book is every user's own: nobody leaves it.
    if (bookId == BillDao::DEFAULT_BOOK_ID) return false;
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    return tx.ok() && leaveBookIn(*db, bookId, userId, &KV::keepsUser) && tx.commit();
}

QCoro::Task<bool> BookDao::leaveBookBeside(qint64 bookId, QString userId) {
    if (bookId == BillDao::DEFAULT_BOOK_ID) co_return false;
    // The settings store is the window's: the worker asks a copy of its
    // keys as they are now.
    DBProvider::LongWork work = [bookId, userId, kept = KV::keepsUserNow()](QSqlDatabase& db) {
        return BookDao().leaveBookIn(db, bookId, userId, kept);
    };
    // Started in a statement of its own (GCC 12, see DataSyncer::startSync).
    auto writing = DBProvider::db().writeBeside(std::move(work));
    co_return co_await std::move(writing);
}

bool BookDao::leaveBookIn(QSqlDatabase& db, qint64 bookId, const QString& userId, const KeepsUser& kept) const {
    if (bookId == BillDao::DEFAULT_BOOK_ID) return false;
    const std::optional<bool> held = heldByAnotherUser(db, bookId, userId, kept);
    if (!held) return false;
    if (!*held) {
        const QVariantList args{bookId};
        return UserBudgetDao().deleteAllIn(db, QStringList{QStringLiteral("bookid")}, args) &&
               deleteBookRows(db, *this, bookId);
    }
    const QVariantList theirs{bookId, userId};
    if (!BillDao().deleteAllIn(db, QStringList{QStringLiteral("bookid"), QStringLiteral("userid")}, theirs) ||
        !BookMemberDao().deleteAllIn(db, QStringList{QStringLiteral("bookid"), QStringLiteral("id")}, theirs))
        return false;
    // The row stays for the other users of this device who hold the book;
    // without the member's name it is no longer in the member's list.
    const std::optional<Json> row = findItemIn(db, Json(bookId));
    const Json member = row ? row->value("memberid", Json()) : Json();
    return !member.is_string() || QString::fromStdString(member.get<std::string>()) != userId ||
           updateFieldsIn(db, Json(bookId), Json{{"memberid", nullptr}});
}

bool BookMemberDao::saveAll(const QList<BookMember>& members, std::optional<qint64> bookId) const {
    if (!bookId) return BaseDao<BookMember>::saveAll(members);
    return replaceAll(members, QStringList{QStringLiteral("bookid")}, {*bookId});
}

QList<BookMember> BookMemberDao::listByBook(qint64 bookId) const {
    return listAll(QStringList{QStringLiteral("bookid")}, {bookId}).value_or(QList<BookMember>());
}
