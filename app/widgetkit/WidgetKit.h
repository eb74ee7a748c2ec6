#pragma once

#include "utils/app_platform.h"

#include <QCoroTask>

// Hands the home-screen widgets their snapshot. Callers start it without
// waiting (unawaited) after changes that move the figures.
class WidgetKit {
public:
    // Returns at once on every platform but iOS, which this build is not.
    static QCoro::Task<> refreshWidgetKit(AppPlatform platform = currentAppPlatform());
};
