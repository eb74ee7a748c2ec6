#pragma once

#include "core/json.h"

#include <QString>
#include <optional>

// One signed-in device of the account, as the server lists them.
class LoginRecord {
public:
    std::optional<qint64> id;
    std::optional<qint64> time;  // seconds
    std::optional<QString> deviceid;
    bool current = false;  // "iscurrent" == 1
    std::optional<QString> name;

    static std::optional<LoginRecord> fromJson(const Json& json);
    // Marked current by the server, or made by this device (once its id
    // has been read).
    bool isCurrentLogin() const;
};
