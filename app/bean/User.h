#pragma once

#include "core/json.h"

#include <QString>
#include <optional>

// The signed-in user as the server describes it. Login platform codes:
// 2 phone, 3 Weibo, 5 QQ, 6 e-mail, 7 WeChat, 10 Apple.
class User {
public:
    QString id;
    std::optional<QString> name;
    std::optional<QString> avatar;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> headerimg;
    std::optional<qint64> time;  // registration, seconds
    std::optional<qint64> platform;
    std::optional<QString> weixinid;

    // Nothing for null or a map without "id"; a value of the wrong kind
    // (a null "id" included) throws BeanFormatError.
    static std::optional<User> fromJson(const Json& json);
    Json toJson() const;

    // Whole days since registration, at least 1. A user without a
    // registration time gets now as that time.
    int dayCount();
    // The account text shown for the login platform.
    std::optional<QString> getAccount() const;

    bool operator==(const User&) const = default;
};
