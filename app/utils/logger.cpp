/*
 * True when the account's user id equals the build settings' developer id.
 */
#include "utils/logger.h"

#include "account/AccountManager.h"
#include "build_settings.h"

namespace logger {
bool showDebugInfo() { return AccountManager::userId() == QString::fromUtf8(build_settings::kDeveloperUid); }
}  // namespace logger
