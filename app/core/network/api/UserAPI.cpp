/*
 * Saves settings and profile changes by sending the given JSON as the request value; the two calls
 * differ only in their action. The replies carry no user data, so callers must update their own
 * copy after a success.
 */
#include "core/network/api/UserAPI.h"

#include "core/network/api/api_support.h"
#include "core/network/parser/EmptyParser.h"

using namespace Qt::StringLiterals;
using api_support::jsonText;
using api_support::postWith;

QCoro::Task<APIResult> UserAPI::updateConfig(const QString& uid, const Json& settings) const {
    CommonRequest r = api_support::request(u"user"_s, u"updateconfig"_s);
    r.userId(uid).value(jsonText(settings));
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> UserAPI::updateInfo(const QString& uid, const Json& fields) const {
    CommonRequest r = api_support::request(u"user"_s, u"update"_s);
    r.userId(uid).value(jsonText(fields));
    return postWith<EmptyParser>(r);
}
