#include "core/auth/local_auth.h"

#include "core/KV.h"

namespace local_auth {

int getSecurityProtectType() {
    const qint64 type = KV::getUserInt(QStringLiteral("securityProtect"), -1).value_or(-1);
    if (type == -1 && KV::getUserBool(QStringLiteral("isBioAuthOpen"))) return 1;
    return int(type);
}

void saveSecurityType(int type) {
    KV::saveUserInt(QStringLiteral("securityProtect"), type);
    if (type == -1) {
        KV::removeUser(QStringLiteral("securityPinCode"));
        KV::removeUser(QStringLiteral("isBioAuthOpen"));
    }
}

}  // namespace local_auth
