#pragma once

#include <QSize>
#include <QString>
#include <optional>

// Small questions about the running platform. This build runs on Linux
// desktops: no vibration, no pull-to-refresh, a hardware keyboard.
class DeviceUtils {
public:
    // The fallback time-zone offset (UTC+8).
    static constexpr int _EightTimeZoneOffsetInSec = 28800;

    static bool isPCDevice() { return true; }
    static bool supportVibrate() { return !isPCDevice(); }
    static bool isSupportRawKeyboard() { return true; }
    static bool isRefreshIndicatorEnabled() { return false; }
    static bool isLandscapeScreen(const QSize& screen) { return screen.width() > screen.height(); }
    // The user's downloads folder, or nothing without a path service.
    static std::optional<QString> getFileSaveDirectory();
    // Seconds east of UTC at local midnight on the 1st of the month (January
    // for month 0 or less); 28800 for a year of 0 or less.
    static int getTimeZoneOffsetInSec(int year, int month);
};
