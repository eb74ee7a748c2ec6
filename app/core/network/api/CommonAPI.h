#pragma once

#include "core/network/AbsRequest.h"

#include <QCoroTask>
#include <QString>

// The common area: the object-storage upload token.
class CommonAPI {
public:
    // Upload kinds: 1 bill images, 2 avatars and book covers, 3 import files.
    QCoro::Task<APIResult> getUploadToken(const QString& uid, int uploadKind) const;
};
