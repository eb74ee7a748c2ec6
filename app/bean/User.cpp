/*
 * Maps a user between the server's JSON and the nine fields under the same keys, and derives a day
 * count and an account text from them. An absent "id" ends parsing before any field is read.
 */
#include "bean/User.h"

#include "bean/json_helpers.h"
#include "core/Clock.h"

std::optional<User> User::fromJson(const Json& json) {
    if (!json.is_object() || !json.contains("id")) return std::nullopt;
    User u;
    u.id = readStrictString(json, "id");
    u.name = readOptString(json, "name");
    u.avatar = readOptString(json, "avatar");
    u.phone = readOptString(json, "phone");
    u.email = readOptString(json, "email");
    u.headerimg = readOptString(json, "headerimg");
    u.time = readOptInt(json, "time");
    u.platform = readOptInt(json, "platform");
    u.weixinid = readOptString(json, "weixinid");
    return u;
}

Json User::toJson() const {
    Json j = Json::object();
    j["id"] = qstr(id);
    j["name"] = optToJson(name);
    j["avatar"] = optToJson(avatar);
    j["phone"] = optToJson(phone);
    j["email"] = optToJson(email);
    j["headerimg"] = optToJson(headerimg);
    j["time"] = optToJson(time);
    j["platform"] = optToJson(platform);
    j["weixinid"] = optToJson(weixinid);
    return j;
}

int User::dayCount() {
    // The time is stored in the object, so later calls count from this moment and toJson writes
    // it.
    if (!time) time = Clock::nowSec();
    // Integer division drops the unfinished day: 172799 seconds give 1, 172800 give 2.
    const qint64 days = (Clock::nowSec() - *time) / 86400;
    return days > 0 ? int(days) : 1;
}

std::optional<QString> User::getAccount() const {
    // A missing platform becomes -1, which no case takes, so it shows "--".
    switch (platform.value_or(-1)) {
    case 2:
        return phone;
    case 3:
        return QStringLiteral("微博");
    case 5:
        return QStringLiteral("QQ");
    case 6:
        return (email && !email->isEmpty()) ? *email : QStringLiteral("--");
    case 7:
        return QStringLiteral("微信");
    case 10:
        return QStringLiteral("AppleID");
    default:
        return QStringLiteral("--");
    }
}
