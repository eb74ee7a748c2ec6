#pragma once

#include <QString>
#include <functional>

class BasePage;

// The screens the login screen opens, as factories a test may replace.
struct LoginRoutes {
    // The verification screen: mode 0 registers a new account, mode 1 resets
    // the password of the given account.
    std::function<BasePage*(int mode, const QString& account)> registerVerify;

    static LoginRoutes& instance();
    static LoginRoutes defaults();
};
