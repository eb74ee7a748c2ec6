/*
 * Reads one user and throws when there is none, so a returned record is never empty.
 */
#include "core/network/parser/UserParser.h"

std::optional<User> UserParser::parseFromJson(const std::optional<Json>& json) const {
    std::optional<User> user = json ? User::fromJson(*json) : std::nullopt;
    if (!user) throw ResponseFormatError("the answer has no user");
    return user;
}
