#pragma once

#include "account/AccountManager.h"

#include <QString>

// The signed-in user's id, or the empty text the rows of a signed-out user
// carry: a null text would be bound as SQL NULL and match no row.
inline QString userIdOrEmpty() {
    const QString id = AccountManager::userId();
    return id.isNull() ? QStringLiteral("") : id;
}
