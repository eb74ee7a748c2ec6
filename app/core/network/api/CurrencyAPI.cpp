/*
 * Fetches the currency list for a user and turns its records into Currency objects.
 */
#include "core/network/api/CurrencyAPI.h"

#include "core/network/api/api_support.h"

using namespace Qt::StringLiterals;

QCoro::Task<APIResult> CurrencyAPI::list(const QString& uid) const {
    CommonRequest r = api_support::request(u"currency"_s, u"listv2"_s);
    r.userId(uid);
    return api_support::postWith<CurrencyListParser>(r);
}
