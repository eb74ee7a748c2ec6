/*
 * Answers where downloads go and what the local time-zone offset is.
 */
#include "utils/DeviceUtils.h"

#include "core/platform/PlatformServices.h"
#include "utils/date_utils.h"

std::optional<QString> DeviceUtils::getFileSaveDirectory() {
    auto* paths = Platform::paths();
    if (!paths) return std::nullopt;
    return paths->downloadsDir();
}

int DeviceUtils::getTimeZoneOffsetInSec(int year, int month) {
    if (year <= 0) return _EightTimeZoneOffsetInSec;
    // The offset is that of the given month, so it can differ between summer and winter.
    return date_utils::dateTimeOf(year, month > 0 ? month : 1, 1).offsetFromUtc();
}
