/*
 * Builds the members of a book with a row key derived from book id and member id, converts them to
 * and from JSON, and decides who may quit or be removed.
 */
#include "bean/BookMember.h"

#include "account/AccountManager.h"

// The key must be built before id_ is moved from. Fields are initialized in the order the class
// declares them, so primaryKey has to stay declared ahead of id.
BookMember::BookMember(QString id_, qint64 bookId_, std::optional<QString> name_, std::optional<QString> avatar_)
    : primaryKey(makePrimaryKey(bookId_, id_)),
      id(std::move(id_)),
      name(std::move(name_)),
      avatar(std::move(avatar_)),
      bookId(bookId_) {}

QString BookMember::makePrimaryKey(qint64 bookId, const QString& id) { return QString::number(bookId) + id; }

std::optional<BookMember> BookMember::fromJson(const Json& map) {
    if (map.is_null()) return std::nullopt;
    if (!map.is_object()) throw BeanFormatError("book member is not a JSON object");
    const qint64 bookId = readStrictInt(map, "bookid");
    QString id = readStrictString(map, "id");
    return BookMember(std::move(id), bookId, readOptString(map, "name"), readOptString(map, "avatar"));
}

Json BookMember::toJson() const {
    return Json{{"pkey", qstr(primaryKey)}, {"bookid", bookId}, {"id", qstr(id)}, {"name", optToJson(name)},
                {"avatar", optToJson(avatar)}};
}

bool BookMember::canQuitBook(const QString& ownerId, const QString& memberId) {
    return AccountManager::userId() == memberId && memberId != ownerId;
}

// Never true together with canQuitBook for the same ids: that one needs the signed-in user to be
// the member, this one needs someone else.
bool BookMember::canRemoveMember(const QString& ownerId, const QString& memberId) {
    const QString me = AccountManager::userId();
    return me == ownerId && me != memberId;
}
