#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Process facts that other parts read: start time, device id, WeChat app id.
class Configs {
public:
    static void init();
    static const std::optional<QDateTime>& appStartTime() { return _appStartTime; }
    // The device id sent in request headers: a UUID made on first use and
    // kept under the global key "local_device_id".
    static std::optional<QString> getDeviceID();
    // The device id if getDeviceID has run in this process, else nothing.
    static const std::optional<QString>& cachedDeviceID() { return _deviceId; }
    static QString getWeChatAppID();
    static void resetForTests() {
        _appStartTime.reset();
        _deviceId.reset();
    }

private:
    static inline std::optional<QDateTime> _appStartTime;
    static inline std::optional<QString> _deviceId;
};
