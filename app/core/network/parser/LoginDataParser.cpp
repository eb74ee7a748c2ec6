/*
 * Collects the user and the token of a login answer independently; either can be missing without
 * an error, so callers must check both.
 */
#include "core/network/parser/LoginDataParser.h"

#include "bean/json_helpers.h"
#include "core/network/parser/RecordListParser.h"

std::optional<LoginData> LoginDataParser::parseFromJson(const std::optional<Json>& json) const {
    const Json& data = requireData(json);
    LoginData login;
    if (auto user = optionalMember(data, "user")) login.user = User::fromJson(*user);
    login.token = readOptString(data, "token");
    return login;
}
