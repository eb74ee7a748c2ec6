#pragma once

#include <QString>
#include <optional>

// The app-lock type of the current user and its storage.
// Values: -1 none, 1 biometrics, 2 PIN, 3 PIN and biometrics.
namespace local_auth {

int getSecurityProtectType();
// Stores the lock type; -1 also clears the PIN and the legacy biometrics flag.
// (Setting a PIN belongs to the lock settings screen.)
void saveSecurityType(int type);

}  // namespace local_auth
