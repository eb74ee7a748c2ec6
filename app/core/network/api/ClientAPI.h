#pragma once

#include "core/network/AbsRequest.h"

#include <QCoroTask>
#include <QString>

// The client area: the start-up call that fetches the server-pushed
// configuration.
class ClientAPI {
public:
    // The answer has no parser: the caller reads "configs", "userinfo" and
    // "userconfigs" from the result's json. "newinstall" is sent only for a
    // new installation.
    QCoro::Task<APIResult> init(const QString& uid, qint64 configVersion, bool newInstall) const;
};
