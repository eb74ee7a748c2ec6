/*
 * Keeps the user's switches in step between the server's pushed values, the per-user settings and
 * a few in-memory caches. Both saveConfigs and the update methods go through save(), which checks
 * the name and kind, then changes the cache and then the store. Getters read the cache where there
 * is one and otherwise the user's key, with a default for each switch. The caches carry no user
 * id, so resetUserCaches() has to run whenever the user changes.
 */
#include "core/UserApiConfigs.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/KV.h"
#include "core/switch_store.h"
#include "utils/money/CurrencyHelper.h"

#include <QDebug>
#include <QStringList>

namespace {
// Users registered from this moment on start with the discount option off.
constexpr qint64 kCouponOffSince = 1655136000;

// The switches this application reads. A pushed name outside this set is
// not stored: the leftover-key rule below would otherwise let the server
// remove any global setting (the login token, the API host) by its name.
bool isKnownUserSwitch(const QString& name) {
    // Names are compared exactly, case included.
    static const QStringList known = {
        QStringLiteral("moneycolor"), QStringLiteral("thousands"),     QStringLiteral("basecur"),
        QStringLiteral("mcurrency"),  QStringLiteral("expandsublist"), QStringLiteral("couponon"),
        QStringLiteral("billflag"),   QStringLiteral("billimageon"),   QStringLiteral("billtimeon"),
        QStringLiteral("asseton2"),   QStringLiteral("baoxiaoon"),     QStringLiteral("headerimg"),
    };
    return known.contains(name);
}
}  // namespace

bool UserApiConfigs::saveConfigs(const Json& map) {
    // Anything but an object, null included, holds no switches and counts as success.
    if (!map.is_object()) return true;
    for (const auto& [key, value] : map.items()) {
        const QString k = QString::fromStdString(key);
        if (!isKnownUserSwitch(k)) {
            qDebug().noquote() << "UserApiConfigs: unknown switch" << k << "ignored";
            continue;
        }
        // Unlike an unknown name, which is skipped, a value of the wrong kind ends the loop.
        // Switches handled before it stay saved.
        if (!_fitsCache(k, value)) {
            qDebug().noquote() << "UserApiConfigs: switch" << k << "is not an integer; later switches not saved";
            return false;
        }
        save(k, value);
    }
    return true;
}

bool UserApiConfigs::_fitsCache(const QString& key, const Json& value) {
    // These three are cached as integers, and _updateCache reads them as such without a check of
    // its own. A boolean is refused for them; null passes and clears the cache.
    const bool cachedInt = key == QLatin1String("moneycolor") || key == QLatin1String("thousands") ||
                           key == QLatin1String("mcurrency");
    return !cachedInt || value.is_null() || value.is_number_integer();
}

bool UserApiConfigs::save(const QString& key, const Json& value) {
    if (!isKnownUserSwitch(key)) return false;
    if (!_fitsCache(key, value)) {
        qDebug().noquote() << "UserApiConfigs: switch" << key << "is not an integer; not saved";
        return false;
    }
    // The cache changes before the store is written, so the getters give the new value even when
    // the write is refused.
    _updateCache(key, value);
    // A boolean replaces any copy the switch left as a global key.
    if (value.is_boolean() && KV::containsKey(key)) KV::removeSys(key);
    const bool ok = switch_store::storeValue(switch_store::Scope::User, _key(key), value);
    // Comes last, so that a base currency worked out afterwards starts from the new cache and
    // store.
    if (key == QLatin1String("basecur") || key == QLatin1String("mcurrency")) CurrencyHelper::resetBaseCurrency();
    return ok;
}

// Mirrors an accepted value into the in-memory caches (null: not read).
void UserApiConfigs::_updateCache(const QString& key, const Json& value) {
    // 1 becomes 1, any other integer such as 0 or 2 becomes 0, and null becomes -1, which makes
    // the next getter read the settings again. This matches how KV reads a stored boolean.
    auto intCache = [&value](int& cache) { cache = value.is_null() ? -1 : (value.get<std::int64_t>() == 1 ? 1 : 0); };
    if (key == QLatin1String("moneycolor")) intCache(_moneyColorFlag);
    if (key == QLatin1String("thousands")) intCache(_thousandsFlag);
    if (key == QLatin1String("mcurrency")) intCache(_multiCurrencyFlag);
    // Null or a value that is not text leaves the cache empty, the sign for getBaseCurrency() to
    // ask the store.
    if (key == QLatin1String("basecur")) {
        _baseCurrency = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    }
}

bool UserApiConfigs::getBool(const QString& name, bool def) {
    // Switches were once kept as global keys of their bare names. Such a
    // leftover moves into the user's switch unless the user already has a
    // newer value there.
    if (KV::containsKey(name)) {
        const bool leftover = KV::getSysInt(name) == 1;
        if (!KV::containsKey(KV::userKey(_key(name)))) KV::saveUserBool(_key(name), leftover);
        // Removed in either case, so the move happens once and later calls go straight to the
        // user's key.
        KV::removeSys(name);
    }
    return KV::getUserBool(_key(name), def);
}

QString UserApiConfigs::getString(const QString& name, const QString& def) {
    return KV::getUserString(_key(name), def).value_or(def);
}

bool UserApiConfigs::_cachedBool(int& cache, const char* name, bool def) {
    // The default counts only while the cache is being filled; the result then stays until a save
    // or a reset.
    if (cache < 0) cache = getBool(QString::fromLatin1(name), def) ? 1 : 0;
    return cache == 1;
}

bool UserApiConfigs::getMoneyColorFlag() { return _cachedBool(_moneyColorFlag, "moneycolor", true); }
bool UserApiConfigs::isThousandsEnabled() { return _cachedBool(_thousandsFlag, "thousands", false); }
bool UserApiConfigs::isMultiCurrencyOpen() { return _cachedBool(_multiCurrencyFlag, "mcurrency", false); }

QString UserApiConfigs::getBaseCurrency() {
    if (_baseCurrency.isEmpty()) {
        const auto stored = KV::getUserString(_key(QStringLiteral("basecur")));
        // The fallback is not cached, so the store is asked again on each call until it holds a
        // value.
        if (!stored) return QStringLiteral("CNY");
        _baseCurrency = *stored;
    }
    return _baseCurrency;
}

bool UserApiConfigs::isExpandSubList() { return getBool(QStringLiteral("expandsublist"), true); }

bool UserApiConfigs::isCouponOpen() {
    const auto& user = AccountManager::user();
    // The option is on by default without a user or a registration time. A time of 1655135999
    // still gives on, 1655136000 gives off. A stored switch overrides either.
    const bool def = !user || !user->time || *user->time < kCouponOffSince;
    return getBool(QStringLiteral("couponon"), def);
}

bool UserApiConfigs::isBillFlagOpen() { return getBool(QStringLiteral("billflag"), true); }
bool UserApiConfigs::isBillImageOpen() { return getBool(QStringLiteral("billimageon"), true); }
bool UserApiConfigs::isBillTimeOpen() { return getBool(QStringLiteral("billtimeon"), false); }
bool UserApiConfigs::isAssetOpen() { return getBool(QStringLiteral("asseton2"), true); }
bool UserApiConfigs::isBaoXiaoOpen() { return getBool(QStringLiteral("baoxiaoon"), false); }

QString UserApiConfigs::getDefaultHeaderImage() {
    return getString(QStringLiteral("headerimg"), QString::fromUtf8(build_settings::kDefaultHeaderImage));
}

bool UserApiConfigs::isAcceOn() {
    // Read from a global key, so the flag is the same for all users and resetUserCaches() leaves
    // it alone.
    if (_acceFlag < 0) _acceFlag = KV::getSysInt(QStringLiteral("accessbility_on2")) == 1 ? 1 : 0;
    return _acceFlag == 1;
}

void UserApiConfigs::updateBaseCurrency(const QString& code) {
    // Compares with the cache only. While that is empty, a code equal to the stored one is written
    // again.
    if (code == _baseCurrency) return;
    save(QStringLiteral("basecur"), Json(code.toStdString()));
}

// Passes the value on as an integer, the kind the three cached switches require.
void UserApiConfigs::updateUserSwitch(const QString& name, int value) { save(name, Json(value)); }

bool UserApiConfigs::updateExpandSubList(bool expand) { return save(QStringLiteral("expandsublist"), Json(expand)); }

void UserApiConfigs::resetUserCaches() {
    _moneyColorFlag = -1;
    _thousandsFlag = -1;
    _multiCurrencyFlag = -1;
    _baseCurrency.clear();
    CurrencyHelper::clearCache();
}

void UserApiConfigs::resetForTests() {
    resetUserCaches();
    _acceFlag = -1;
}
