/*
 * Posts the start-up call with the caller's configuration version as its value and hands back the
 * reply without a typed result.
 */
#include "core/network/api/ClientAPI.h"

#include "core/network/api/api_support.h"

using namespace Qt::StringLiterals;

QCoro::Task<APIResult> ClientAPI::init(const QString& uid, qint64 configVersion, bool newInstall) const {
    CommonRequest r = api_support::request(u"client"_s, u"init"_s);
    r.userId(uid).value(configVersion);
    if (newInstall) r.param(u"newinstall"_s, 1);
    return r.post();
}
