/*
 * Reads a signed-in device's record and tells whether it belongs to this device.
 */
#include "bean/LoginRecord.h"

#include "bean/json_helpers.h"
#include "core/Configs.h"

std::optional<LoginRecord> LoginRecord::fromJson(const Json& json) {
    if (json.is_null()) return std::nullopt;
    LoginRecord r;
    r.time = readOptInt(json, "time");
    r.id = readOptInt(json, "id");
    r.deviceid = readOptString(json, "deviceid");
    r.name = readOptString(json, "name");
    r.current = readOptInt(json, "iscurrent").value_or(0) == 1;
    return r;
}

bool LoginRecord::isCurrentLogin() const {
    if (current) return true;
    const auto& own = Configs::cachedDeviceID();
    // The own id is checked first because two absent optionals compare equal, which would match a
    // record without a deviceid.
    return own && !own->isEmpty() && deviceid == own;
}
