#pragma once

#include "core/network/ordered_text_map.h"

#include <QString>
#include <optional>

// Who is asking: the facts about this client that every request sends.
struct ClientIdentity {
    QString buildNumber;  // as the package information gives it
    QString versionName;
    QString os;
    std::optional<QString> deviceId;
    QString osVersion;
    QString pkg;
    QString deviceBrand;
    QString deviceName;
    QString market;
    QString resolution;  // "<width>,<height>" in physical pixels
};

namespace request_headers {

// "<w>,<h>", each truncated toward zero.
QString resolutionText(double physicalWidth, double physicalHeight);

// The header map of one request, in the order the server reads it: client
// facts, ctrl and act, the signature ("Reqidv2", "Tok"), the login token when
// one is held (also an empty one), then the request's own extra headers.
OrderedTextMap build(const ClientIdentity& identity, const QString& ctrl, const QString& act,
                     const std::optional<QString>& loginToken, const OrderedTextMap& extraHeaders);

}  // namespace request_headers
