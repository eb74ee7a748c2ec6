/*
 * Assembles the headers of one request from the client identity, the ctrl and act names, the login
 * token and the caller's extras. The request id is made before the token, because the token is a
 * digest over that id.
 */
#include "core/network/request_headers.h"

#include "core/network/form_encoding.h"
#include "core/network/security.h"

#include <cmath>

namespace request_headers {

namespace {
// The percent-encoded form is plain ASCII ("a b" becomes "a%20b"), so reading it as Latin-1 loses
// nothing.
QString uriComponent(const QString& text) { return QString::fromLatin1(form_encoding::encodeURIComponent(text)); }
}  // namespace

QString resolutionText(double physicalWidth, double physicalHeight) {
    // The integer overload writes no decimal point or exponent: 1707.5 by 960 gives "1707,960".
    return QString::number(static_cast<qint64>(std::trunc(physicalWidth))) + QLatin1Char(',') +
           QString::number(static_cast<qint64>(std::trunc(physicalHeight)));
}

OrderedTextMap build(const ClientIdentity& identity, const QString& ctrl, const QString& act,
                     const std::optional<QString>& loginToken, const OrderedTextMap& extraHeaders) {
    OrderedTextMap h;
    h.addIfAbsent(QStringLiteral("Accept"), QStringLiteral("application/json"));
    h.addIfAbsent(QStringLiteral("VS"), identity.buildNumber);
    h.addIfAbsent(QStringLiteral("VSN"), uriComponent(identity.versionName));
    h.addIfAbsent(QStringLiteral("os"), identity.os);
    if (identity.deviceId) h.addIfAbsent(QStringLiteral("devid"), *identity.deviceId);
    h.addIfAbsent(QStringLiteral("osvs"), uriComponent(identity.osVersion));
    h.addIfAbsent(QStringLiteral("Pkg"), identity.pkg);
    h.addIfAbsent(QStringLiteral("Devbrand"), uriComponent(identity.deviceBrand));
    h.addIfAbsent(QStringLiteral("Devname"), uriComponent(identity.deviceName));
    h.addIfAbsent(QStringLiteral("Mk"), identity.market);
    h.addIfAbsent(QStringLiteral("Reso"), identity.resolution);
    h.addIfAbsent(QStringLiteral("Ctrl"), ctrl);
    h.addIfAbsent(QStringLiteral("Act"), act);
    // The id depends on the clock, so it is built once and used for both headers; a second call
    // could give a token that belongs to another id. toInt gives 0 for text that is not an int,
    // while "VS" still carries the text itself.
    const QString requestId = security::buildRequestId(identity.buildNumber.toInt(), identity.pkg, ctrl, act);
    h.addIfAbsent(QStringLiteral("Reqidv2"), requestId);
    h.addIfAbsent(QStringLiteral("Tok"), security::buildRequestToken(requestId, ctrl, act));
    if (loginToken) h.addIfAbsent(QStringLiteral("utoken"), *loginToken);
    // Extras go in last through the same addIfAbsent, so a name already set above keeps its value.
    for (const auto& [name, value] : extraHeaders.entries()) h.addIfAbsent(name, value);
    return h;
}

}  // namespace request_headers
