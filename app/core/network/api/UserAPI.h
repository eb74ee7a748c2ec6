#pragma once

#include "core/json.h"
#include "core/network/AbsRequest.h"

#include <QCoroTask>
#include <QString>

// The user area: the user's server-side settings and profile.
class UserAPI {
public:
    // Settings entries such as {"basecur": "USD"} or {"billflag": false}.
    QCoro::Task<APIResult> updateConfig(const QString& uid, const Json& settings) const;
    // Profile fields that changed ("name", "avatar").
    QCoro::Task<APIResult> updateInfo(const QString& uid, const Json& fields) const;
};
