/*
 * Answers typed reads and writes of settings from one preferences store, held in a pointer that
 * stays null until init() has run; before that, reads come back as absent and writes as refused.
 * User methods first turn their key into a per-user one, global methods pass it on as given, and
 * both then meet in the same private readers and writers. _set and _remove tell WriteThrough the
 * old value before they change the store, which is what lets a failed commit() put it back.
 */
#include "core/KV.h"

#include "core/platform/PlatformServices.h"

#include <QDebug>
#include <algorithm>

namespace {
// Set by init() and not deleted here; null means that init() has not succeeded yet.
IPreferencesStore* g_store = nullptr;
std::function<QString()>& userIdProvider() {
    // Built on the first call, so a provider can be registered even while other static objects are
    // still being set up.
    static std::function<QString()> p;
    return p;
}

void printKindMismatch(const QString& key, const char* expected) {
    qWarning().noquote() << "KV: value under" << key << "is not" << expected << "- read as absent";
}
}  // namespace

bool KV::init() {
    if (g_store) return true;
    IPreferencesStore* store = Platform::preferences();
    if (!store) {
        qWarning() << "KV: no preferences store registered";
        return false;
    }
    // A failed load is only a warning: the store is adopted all the same and init() succeeds.
    if (!store->load()) {
        qWarning() << "KV: the preferences store could not be loaded";
    }
    g_store = store;
    return true;
}

bool KV::isReady() { return g_store != nullptr; }

void KV::resetForTests() { g_store = nullptr; }

void KV::setUserIdProvider(std::function<QString()> provider) { userIdProvider() = std::move(provider); }

IPreferencesStore* KV::_store() {
    if (!g_store) qWarning() << "KV: used before KV::init";
    return g_store;
}

QString KV::_getUserKey(const QString& key) {
    const auto& provider = userIdProvider();
    // The provider is asked on every call, so the prefix follows a change of user at once. With
    // the id 42, isVibrateOpen becomes 42_isVibrateOpen.
    const QString uid = provider ? provider() : QString();
    if (uid.isEmpty()) return key;
    return uid + QLatin1Char('_') + key;
}

std::optional<QString> KV::_getString(const QString& key) {
    auto* store = _store();
    if (!store) return std::nullopt;
    auto v = store->get(key.toStdString());
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        printKindMismatch(key, "text");
        return std::nullopt;
    }
    return QString::fromStdString(v->get<std::string>());
}

std::optional<qint64> KV::_getInt(const QString& key) {
    auto* store = _store();
    if (!store) return std::nullopt;
    auto v = store->get(key.toStdString());
    if (!v) return std::nullopt;
    // A stored true or 1.0 is not an integer to the JSON library, so both read as absent.
    if (!v->is_number_integer()) {
        printKindMismatch(key, "an integer");
        return std::nullopt;
    }
    return v->get<qint64>();
}

std::optional<double> KV::_getDouble(const QString& key) {
    auto* store = _store();
    if (!store) return std::nullopt;
    auto v = store->get(key.toStdString());
    if (!v) return std::nullopt;
    // Integers pass as well: a stored 3 reads as 3.0.
    if (!v->is_number()) {
        printKindMismatch(key, "a number");
        return std::nullopt;
    }
    return v->get<double>();
}

bool KV::_getBool(const QString& key, std::optional<bool> def) {
    // The default counts only while the key is missing. Once there is an integer it decides alone:
    // 1 is true, 0 or 2 is false, even with a default of true.
    if (def.value_or(false) && !containsKey(key)) return true;
    return _getInt(key) == 1;
}

bool KV::_setString(const QString& key, const std::optional<QString>& value) {
    // No value removes the key, while an empty text is stored as a value of its own.
    if (!value) return _remove(key);
    return _set(key, Json(value->toStdString()));
}

bool KV::_setInt(const QString& key, qint64 value) { return _set(key, Json(static_cast<std::int64_t>(value))); }

bool KV::_setDouble(const QString& key, double value) { return _set(key, Json(value)); }

bool KV::_setBool(const QString& key, bool value) { return _setInt(key, value ? 1 : 0); }

bool KV::_set(const QString& key, Json value) {
    auto* store = _store();
    if (!store) return false;
    const std::string name = key.toStdString();
    // Must come before the write, since it reads the old value out of the store.
    WriteThrough::_noteBefore(name);
    return store->set(name, std::move(value));
}

bool KV::_remove(const QString& key) {
    auto* store = _store();
    if (!store) return false;
    const std::string name = key.toStdString();
    WriteThrough::_noteBefore(name);
    return store->remove(name);
}

std::optional<QString> KV::getUserString(const QString& key, std::optional<QString> def) {
    auto v = _getString(_getUserKey(key));
    return v ? v : def;
}
bool KV::getUserBool(const QString& key, bool def) { return _getBool(_getUserKey(key), def); }
std::optional<qint64> KV::getUserInt(const QString& key, std::optional<qint64> def) {
    auto v = _getInt(_getUserKey(key));
    return v ? v : def;
}
bool KV::saveUserString(const QString& key, const std::optional<QString>& value) {
    return _setString(_getUserKey(key), value);
}
bool KV::saveUserBool(const QString& key, bool value) { return _setBool(_getUserKey(key), value); }
bool KV::saveUserInt(const QString& key, qint64 value) { return _setInt(_getUserKey(key), value); }
bool KV::removeUser(const QString& key) { return _remove(_getUserKey(key)); }

bool KV::removeUserData(const QString& uid, const QStringList& globalKeys) {
    auto* store = _store();
    // An empty id is refused, because its prefix would be a bare underscore and match keys that
    // belong to no user.
    if (!store || uid.isEmpty()) return false;
    const std::string prefix = (uid + QLatin1Char('_')).toStdString();
    bool ok = true;
    // The underscore belongs to the prefix, so removing user 42 leaves the keys of user 421 alone.
    // The removal stands left of &&, so it still runs after an earlier one has failed.
    for (const std::string& key : store->keys())
        if (key.rfind(prefix, 0) == 0) ok = store->remove(key) && ok;
    for (const QString& key : globalKeys) ok = store->remove(key.toStdString()) && ok;
    // Not left waiting in memory: the program may end before a delayed write.
    return store->flush() && ok;
}

namespace {
// Whether a key of the list is one of the user's ("<uid>_...").
bool namesUser(const std::vector<std::string>& keys, const QString& uid) {
    if (uid.isEmpty()) return false;
    const std::string prefix = (uid + QLatin1Char('_')).toStdString();
    return std::any_of(keys.begin(), keys.end(), [&prefix](const std::string& key) { return key.rfind(prefix, 0) == 0; });
}
}  // namespace

bool KV::keepsUser(const QString& uid) {
    auto* store = _store();
    return store && namesUser(store->keys(), uid);
}

std::function<bool(const QString&)> KV::keepsUserNow() {
    auto* store = _store();
    std::vector<std::string> keys = store ? store->keys() : std::vector<std::string>();
    // The lambda owns its list and does not go back to the store, so later changes do not show in
    // its answers. Without a store the list is empty and the answer is false for every user.
    return [keys = std::move(keys)](const QString& uid) { return namesUser(keys, uid); };
}

std::optional<QString> KV::getSysString(const QString& key, std::optional<QString> def) {
    auto v = _getString(key);
    return v ? v : def;
}
std::optional<qint64> KV::getSysInt(const QString& key, std::optional<qint64> def) {
    auto v = _getInt(key);
    return v ? v : def;
}
bool KV::getSysBool(const QString& key, std::optional<bool> defV) { return _getBool(key, defV); }
std::optional<double> KV::getSysDouble(const QString& key) { return _getDouble(key); }
bool KV::saveSysString(const QString& key, const std::optional<QString>& value) { return _setString(key, value); }
bool KV::saveSysInt(const QString& key, qint64 value) { return _setInt(key, value); }
bool KV::saveSysBool(const QString& key, bool value) { return _setBool(key, value); }
bool KV::saveSysDouble(const QString& key, double value) { return _setDouble(key, value); }
bool KV::removeSys(const QString& key) { return _remove(key); }

bool KV::flush() {
    auto* store = _store();
    return store && store->flush();
}

void KV::whenWritten(std::function<void(bool)> told) {
    auto* store = _store();
    if (!store) {
        // Here the callback runs before whenWritten returns, so callers must be ready for that.
        told(false);
        return;
    }
    store->whenWritten(std::move(told));
}

KV::WriteThrough::~WriteThrough() {
    // This object is still counted here, so a depth of 1 means the outermost one. An inner one
    // leaves the writing to it.
    if (_depth == 1 && !_committed) flush();
    _end();
}

bool KV::WriteThrough::commit() {
    // Set before the outcome is known, so that the destructor does not flush a second time after a
    // failed commit.
    _committed = true;
    if (_depth > 1) return true;
    if (flush()) return true;
    // The disk still holds what was there before; memory follows it.
    if (g_store) {
        // An entry without a value stands for a key that did not exist before, so undoing it means
        // removing the key. A key changed from 1 to 2 and then to 3 goes back to 1.
        for (const auto& [key, value] : _before) {
            if (value)
                g_store->set(key, *value);
            else
                g_store->remove(key);
        }
    }
    _before.clear();
    return false;
}

void KV::WriteThrough::_noteBefore(const std::string& key) {
    // Only the first change of a key is noted; a later one would replace the value to return to
    // with one written inside the scope.
    if (_depth == 0 || !g_store || _before.contains(key)) return;
    _before.emplace(key, g_store->get(key));
}

void KV::WriteThrough::_end() {
    // The notes must go with the outermost scope, or the next one would take them for its own
    // starting values.
    if (--_depth == 0) _before.clear();
}

// Asks the pointer directly, so a call before init() answers false without the warning _store()
// prints.
bool KV::takeResetNotice() { return g_store && g_store->takeResetNotice(); }

bool KV::containsKey(const QString& key) {
    auto* store = _store();
    return store && store->contains(key.toStdString());
}

QString KVKeys::getCategoryRefreshTime(qint64 bookId, int type) {
    // Book 12 with type 0 gives refresh_cate_12_0.
    return QStringLiteral("refresh_cate_%1_%2").arg(bookId).arg(type);
}

bool LocalConfigs::isVibrateOn() {
    // -1 means not read yet; after the first read the flag answers without the store.
    if (_vibrateFlag == -1) _vibrateFlag = KV::getUserBool(QStringLiteral("isVibrateOpen")) ? 1 : 0;
    return _vibrateFlag == 1;
}

void LocalConfigs::setVibrateOn(bool on) {
    // The flag changes first, so the new choice holds in this process even when the save is
    // refused.
    _vibrateFlag = on ? 1 : 0;
    KV::saveUserBool(QStringLiteral("isVibrateOpen"), on);
}
