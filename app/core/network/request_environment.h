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
// Which sign-in is in force (see AccountManager::session).
quint64 session();
// The API base URL, always ending with "/".
QString apiHost();
// Lets the host choice drop the shared client when the user picks a route.
void watchRouteChanges(std::function<void()> dropClient);
ClientIdentity clientIdentity();
// The server no longer accepts the login.
void logout();

}  // namespace request_environment
