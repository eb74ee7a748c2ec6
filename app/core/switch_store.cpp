/*
 * Picks the KV call by the JSON kind of the value and by the scope, and hands back that call's
 * result.
 */
#include "core/switch_store.h"

#include "core/KV.h"

#include <QDebug>

namespace switch_store {

bool storeValue(Scope scope, const QString& key, const Json& value) {
    const bool user = scope == Scope::User;
    if (value.is_null()) return user ? KV::removeUser(key) : KV::removeSys(key);
    if (value.is_object()) {
        const QString text = jsonutil::dumpQ(value);
        return user ? KV::saveUserString(key, text) : KV::saveSysString(key, text);
    }
    // Holds for signed and unsigned numbers alike, so the unsigned ones are read by their own type
    // before they become a qint64.
    if (value.is_number_integer()) {
        const qint64 v = value.is_number_unsigned() ? qint64(value.get<std::uint64_t>()) : value.get<std::int64_t>();
        return user ? KV::saveUserInt(key, v) : KV::saveSysInt(key, v);
    }
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        return user ? KV::saveUserString(key, text) : KV::saveSysString(key, text);
    }
    if (value.is_boolean()) return user ? KV::saveUserBool(key, value.get<bool>()) : KV::saveSysBool(key, value.get<bool>());
    // Arrays and fractional numbers end up here; what the key held before stays as it was.
    qDebug().noquote() << "switch" << key << "has a value of an unsupported kind; not stored";
    return false;
}

}  // namespace switch_store
