#pragma once

#include "bean/IBean.h"

#include <QString>
#include <optional>

// One entry of the local operation log (table user_log): balance corrections
// of accounts and clearings of a book's bills.
class UserLog : public IBean {
public:
    qint64 logid = 0;  // creation time in ms plus a random 0..9999
    std::optional<QString> userid;
    qint64 time = 0;  // milliseconds
    QString message;

    static UserLog fromJson(const Json& json);
    Json toJson() const override;
    Json dbID() const override { return Json(static_cast<std::int64_t>(logid)); }

    // An entry for now, by the logged-in user (empty id when logged out).
    static UserLog newLog(const QString& message);
    // "ASSET-DIFF" entry of an account saved with a new balance.
    static UserLog newAssetDiffLog(const std::optional<QString>& accountName, qint64 assetId, double oldValue,
                                   double newValue);
    // The book of a "CLEAR-BOOK" entry; no book is written as null.
    struct ClearedBook {
        std::optional<QString> name;
        qint64 bookId = 0;
    };
    static UserLog newClearBookLog(const std::optional<ClearedBook>& book, qint64 start, qint64 end);
};
