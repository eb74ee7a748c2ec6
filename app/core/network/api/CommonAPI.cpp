/*
 * Requests an upload token for one kind of upload and reads it as a plain string.
 */
#include "core/network/api/CommonAPI.h"

#include "core/HostConfig.h"
#include "core/network/api/api_support.h"
#include "core/network/parser/StringValueParser.h"

using namespace Qt::StringLiterals;

QCoro::Task<APIResult> CommonAPI::getUploadToken(const QString& uid, int uploadKind) const {
    CommonRequest r = api_support::request(u"common"_s, u"uploadtoken"_s);
    // An unset location becomes an empty text, so the parameter is passed either way.
    r.userId(uid).param(u"dt"_s, uploadKind).param(u"location"_s, HostConfig::getLocationConfig().value_or(QString()));
    return api_support::postWith<StringValueParser>(r);
}
