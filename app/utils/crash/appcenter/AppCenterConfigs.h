#pragma once

#include "utils/app_platform.h"

#include <QString>

// The crash-reporting service's application secret of a platform (a build
// setting); "not-support" where the service has none. Never print it.
class AppCenterConfigs {
public:
    static QString getApiToken(AppPlatform platform = currentAppPlatform());
};
