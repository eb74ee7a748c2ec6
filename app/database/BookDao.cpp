#include "database/BookDao.h"

#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"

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
    const QStringList byBook{QStringLiteral("bookid")};
    const QVariantList args{bookId};
    if (!BillDao().deleteAll(byBook, args) || !BookMemberDao().deleteAll(byBook, args) ||
        !CategoryDao().deleteAll(byBook, args) || !deleteAll(byBook, args))
        return false;
    return tx.commit();
}

bool BookDao::leaveBook(qint64 bookId, const QString& userId) const {
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    const QVariantList theirs{bookId, userId};
    if (!BillDao().deleteAll(QStringList{QStringLiteral("bookid"), QStringLiteral("userid")}, theirs) ||
        !BookMemberDao().deleteAll(QStringList{QStringLiteral("bookid"), QStringLiteral("id")}, theirs))
        return false;
    // The row stays for its owner, who may be another user of this device;
    // without the member's name it is no longer in the member's list.
    const std::optional<Json> row = findItemById(Json(bookId));
    const Json member = row ? row->value("memberid", Json()) : Json();
    if (member.is_string() && QString::fromStdString(member.get<std::string>()) == userId &&
        !updateFields(Json(bookId), Json{{"memberid", nullptr}}))
        return false;
    return tx.commit();
}

bool BookMemberDao::saveAll(const QList<BookMember>& members, std::optional<qint64> bookId) const {
    if (!bookId) return BaseDao<BookMember>::saveAll(members);
    return replaceAll(members, QStringList{QStringLiteral("bookid")}, {*bookId});
}

QList<BookMember> BookMemberDao::listByBook(qint64 bookId) const {
    return listAll(QStringList{QStringLiteral("bookid")}, {bookId}).value_or(QList<BookMember>());
}
