#pragma once

#include "bean/IBean.h"

#include <QString>
#include <optional>

// One row of the local key-value table, a small cache of server lists.
class KeyValue : public IBean {
public:
    std::optional<QString> key;
    std::optional<QString> value;

    // Nothing for null or a map without "key".
    static std::optional<KeyValue> fromJson(const Json& json);
    Json toJson() const override;
    // Rows are looked up by their key.
    Json dbID() const override { return optToJson(key); }
};
