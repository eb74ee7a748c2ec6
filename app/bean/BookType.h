#pragma once

#include "bean/IBean.h"

#include <QString>
#include <optional>

// A book template offered by the server (for example the daily book).
class BookType : public IBean {
public:
    std::optional<qint64> type;
    std::optional<QString> name;
    std::optional<QString> desc;
    std::optional<QString> icon;

    // No record for null or a map without "type".
    static std::optional<BookType> fromJson(const Json& map);
    Json toJson() const override;
    Json dbID() const override { return optToJson(type); }
};
