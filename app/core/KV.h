#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <string>

class IPreferencesStore;

// The settings store: the single door to the platform preferences store.
// Global keys are used as given; user keys get the logged-in user's id and an
// underscore in front (the plain key when nobody is logged in). Reads are
// answered from memory at once; writes change memory at once and reach the
// disk a moment later, several together (flush() writes at once). A write
// reports false when the disk is known to refuse it. Booleans are stored as
// the integers 1 and 0.
//
// A value of another kind than the reader expects is treated as absent (the
// default) and a line is printed: a server-pushed switch of an unexpected
// kind must not take a screen down.
class KV {
public:
    // Opens the store from Platform::preferences(); a second call does nothing.
    static bool init();
    static bool isReady();
    // Tests: forget the store so init() can run again.
    static void resetForTests();

    // Who is logged in, for the user-key prefix (set by the account manager).
    static void setUserIdProvider(std::function<QString()> provider);

    static std::optional<QString> getUserString(const QString& key, std::optional<QString> def = std::nullopt);
    static bool getUserBool(const QString& key, bool def = false);
    static std::optional<qint64> getUserInt(const QString& key, std::optional<qint64> def = std::nullopt);
    static bool saveUserString(const QString& key, const std::optional<QString>& value);
    static bool saveUserBool(const QString& key, bool value);
    static bool saveUserInt(const QString& key, qint64 value);
    static bool removeUser(const QString& key);

    static std::optional<QString> getSysString(const QString& key, std::optional<QString> def = std::nullopt);
    static std::optional<qint64> getSysInt(const QString& key, std::optional<qint64> def = std::nullopt);
    static bool getSysBool(const QString& key, std::optional<bool> defV = std::nullopt);
    static std::optional<double> getSysDouble(const QString& key);
    static bool saveSysString(const QString& key, const std::optional<QString>& value);
    static bool saveSysInt(const QString& key, qint64 value);
    static bool saveSysBool(const QString& key, bool value);
    static bool saveSysDouble(const QString& key, double value);
    static bool removeSys(const QString& key);
    // Removes every key kept for the user (those under "<uid>_") and the
    // listed global keys, and writes the store at once; true when the
    // stored file holds none of them any more.
    static bool removeUserData(const QString& uid, const QStringList& globalKeys = {});
    // Whether the store keeps any key for the user (those under "<uid>_"):
    // it does for every user who has signed in on this device (signing out
    // writes the user's lock keys) until removeUserData took them.
    static bool keepsUser(const QString& uid);
    // keepsUser as the store answers it now, over a copy of its keys that
    // any thread may ask (a worker deciding what stays of a book).
    static std::function<bool(const QString& uid)> keepsUserNow();

    // Writes pending changes now (a write the disk refused included); true
    // when the disk holds every value.
    static bool flush();
    // Calls `told` once the changes made so far were written or refused (on
    // this thread, after the coalesced write), with whether the disk holds
    // them. What the disk refused stays in force and pending meanwhile.
    static void whenWritten(std::function<void(bool)> told);

    // For the keys a program ended at once (killed, or stopped with the
    // session) must not forget: the app lock, its PIN and failed tries, the
    // login. Writes made while one lives change memory as usual; when the
    // outermost one goes, every pending change is written.
    //
    // A change the user is to be told about ends with commit(): when the disk
    // refuses it, the keys written under the outermost one get back the
    // values they had before it, in memory too, so that what the user is told
    // was not saved is neither in force nor carried to the disk by a later
    // write. A scope that just ends keeps its changes in memory whatever the
    // disk says (a logout goes on; a wrong PIN still counts), and pending:
    // a later write, flush or the quit carries them to the disk.
    class WriteThrough {
    public:
        WriteThrough() { ++_depth; }
        ~WriteThrough();
        WriteThrough(const WriteThrough&) = delete;
        WriteThrough& operator=(const WriteThrough&) = delete;

        // The outermost one writes now and tells whether the disk holds
        // every value, taking its changes back when not. Inside another one
        // it writes nothing and answers true: the outermost one tells.
        bool commit();

    private:
        friend class KV;
        // Remembers what the key held before its first change under the
        // outermost one.
        static void _noteBefore(const std::string& key);
        static void _end();

        bool _committed = false;
        static inline int _depth = 0;
        static inline std::map<std::string, std::optional<Json>> _before;
    };
    // True once when this start found the settings unreadable and began
    // with empty settings (the damaged file is kept aside).
    static bool takeResetNotice();

    // Whether the store holds this exact key (no prefix is added).
    static bool containsKey(const QString& key);

    // The key a user key is stored under right now.
    static QString userKey(const QString& key) { return _getUserKey(key); }

private:
    static QString _getUserKey(const QString& key);
    static std::optional<QString> _getString(const QString& key);
    static std::optional<qint64> _getInt(const QString& key);
    static std::optional<double> _getDouble(const QString& key);
    static bool _getBool(const QString& key, std::optional<bool> def);
    static bool _setString(const QString& key, const std::optional<QString>& value);
    static bool _setInt(const QString& key, qint64 value);
    static bool _setDouble(const QString& key, double value);
    static bool _setBool(const QString& key, bool value);
    static bool _set(const QString& key, Json value);
    static bool _remove(const QString& key);
    static IPreferencesStore* _store();
};

// Keys of stamps that several screens share.
class KVKeys {
public:
    static QString getCategoryRefreshTime(qint64 bookId, int type);
};

// The locally kept vibration switch, read once per process.
class LocalConfigs {
public:
    static bool isVibrateOn();
    static void setVibrateOn(bool on);
    static void resetForTests() { _vibrateFlag = -1; }

private:
    static inline int _vibrateFlag = -1;
};
