#pragma once

#include "bean/IBean.h"

#include <QString>
#include <optional>

// One member of a shared book. The row key joins the book id and the member
// id so that one user can be a member of several books.
class BookMember : public IBean {
public:
    BookMember(QString id, qint64 bookId, std::optional<QString> name = std::nullopt,
               std::optional<QString> avatar = std::nullopt);

    // Book id in decimal immediately followed by the member id (12u3, -1u3).
    QString primaryKey;
    QString id;
    std::optional<QString> name;
    std::optional<QString> avatar;
    qint64 bookId = -1;

    // No record for null; a stored "pkey" is ignored and recomputed.
    static std::optional<BookMember> fromJson(const Json& map);
    Json toJson() const override;
    Json dbID() const override { return qstr(primaryKey); }

    // The quit action: the signed-in user is that member and not the owner.
    static bool canQuitBook(const QString& ownerId, const QString& memberId);
    // The remove action: the signed-in user owns the book and is not that member.
    static bool canRemoveMember(const QString& ownerId, const QString& memberId);

    static QString makePrimaryKey(qint64 bookId, const QString& id);
};
