#pragma once

#include "account/AccountManager.h"
#include "bean/User.h"

#include <QString>
#include <gtest/gtest.h>

// Signs whoever is signed in out, then the user in (in memory, as a login
// under way does): how a test lets another user, or the same one again,
// take the device while an answer is held.
inline void signInAs(const QString& userId) {
    AccountManager::onLogout();
    User u;
    u.id = userId;
    ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
}
