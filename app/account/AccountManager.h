#pragma once

#include <QString>
#include <optional>

// The logged-in user and the login token. (Start-up restores them; the full
// login and logout flow lives here as well.)
class AccountManager {
public:
    // Restores the user and token from the settings store.
    static void init();
    static bool isLogin();
    // The logged-in user's id, empty when logged out.
    static QString userId();
    static std::optional<QString> token();
};
