#pragma once

#include "bean/User.h"

#include <QString>
#include <optional>

// What a login, registration or third-party bind answers: the user and the
// login token.
struct LoginData {
    std::optional<User> user;
    std::optional<QString> token;
};
