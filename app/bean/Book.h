#pragma once

#include "bean/BookConfig.h"
#include "bean/BookMember.h"
#include "bean/IBean.h"

#include <QString>
#include <optional>
#include <vector>

class QWidget;

// One account book. Book -1 is the local default book, current whenever no
// other book is chosen. A book with more than one member is shared.
class Book : public IBean {
public:
    Book(qint64 bookId, QString userid);

    qint64 bookId;
    QString userid;
    std::optional<QString> name;
    // "-" and "--" stand for a plain cover without image.
    std::optional<QString> cover;
    qint64 createtimeInSec = 0;
    std::optional<qint64> sort = 0;
    std::optional<qint64> type;
    qint64 visible = 1;
    qint64 membercount = 1;
    std::optional<QString> typeName;
    // Set when the signed-in user holds this book as a member of someone
    // else's book: that member's user id.
    std::optional<QString> memberId;
    std::optional<BookConfig> config;
    // Members as the server lists them; read only, never written.
    std::optional<std::vector<BookMember>> members;
    // Reported by the server and sent back unchanged.
    qint64 expired = 0;

    static std::optional<Book> fromJson(const Json& map);
    // Also the database row; "config" is always JSON text ("null" for none).
    Json toJson() const override;
    Json dbID() const override { return Json(bookId); }
    QString toString() const;

    bool canUser(const QString& userId) const;
    bool isBookOwner(const QString& userId) const { return userid == userId; }
    bool isOwner() const;
    bool isMember() const;
};
