#pragma once

#include "core/json.h"
#include "utils/app_platform.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// Named usage events, handed with device parameters to the host's
// analytics over the application's own channel. Callers start logEvent
// without waiting; a host that does not answer (the desktops) drops it.
namespace log_event_handler {

QCoro::Task<> logEvent(QString event, std::optional<Json> params = std::nullopt,
                       AppPlatform platform = currentAppPlatform());

// The device parameters every event carries, in their fixed order.
Json _getDefaultParams(AppPlatform platform = currentAppPlatform());

}  // namespace log_event_handler
