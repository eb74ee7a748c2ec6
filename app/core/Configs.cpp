/*
 * Provides process facts, filled in on first need and then cached.
 */
#include "core/Configs.h"

#include "build_settings.h"
#include "core/Clock.h"
#include "core/KV.h"

#include <QUuid>

void Configs::init() {
    // A repeated init keeps the first start time.
    if (!_appStartTime) _appStartTime = Clock::now();
}

std::optional<QString> Configs::getDeviceID() {
    if (_deviceId) return _deviceId;
    QString id = KV::getSysString(QStringLiteral("local_device_id")).value_or(QString());
    // Empty stored text counts as no id, so a new one is made and saved.
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        KV::saveSysString(QStringLiteral("local_device_id"), id);
    }
    _deviceId = id;
    return _deviceId;
}

QString Configs::getWeChatAppID() { return QString::fromUtf8(build_settings::kWeChatAppId); }
