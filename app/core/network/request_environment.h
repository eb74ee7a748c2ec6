#pragma once

#include "core/network/request_headers.h"

#include <QString>
#include <functional>
#include <optional>

// The one place where the request layer reads the rest of the application:
// the signed-in user and token, the API host, the client facts, and the
// forced logout.
namespace request_environment {

std::optional<QString> signedInUserId();
std::optional<QString> loginToken();
// The API base URL, ending with "/".
QString apiHost();
ClientIdentity clientIdentity();
// The server no longer accepts the login.
void logout();

// TEMPORARY until HostConfig lands: the API host and the logout are set
// from outside.
void setHostHookForNow(std::function<QString()> host);
void setLogoutHookForNow(std::function<void()> logout);

}  // namespace request_environment
