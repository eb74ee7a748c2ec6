#pragma once

#include "core/json.h"

#include <QString>

// The user's feature switches as the server last sent them, kept as user
// keys "confu_" + name so every screen can read them offline. The switches
// that money texts read on every row are cached in memory; logout drops
// those caches so the next user's values are read.
class UserApiConfigs {
public:
    // Stores every entry in order; names of switches this application does
    // not read are skipped. Stops at, and reports false for, a
    // money-colour, thousands or multi-currency value that is not an integer;
    // entries before it stay stored.
    static bool saveConfigs(const Json& map);
    // Stores one switch (see switch_store for the kinds); false when the
    // switch is unknown, the kind is not storable or the store failed.
    static bool save(const QString& key, const Json& value);

    static bool getBool(const QString& name, bool def = false);
    static QString getString(const QString& name, const QString& def);

    static bool getMoneyColorFlag();
    static bool isThousandsEnabled();
    static QString getBaseCurrency();
    static bool isMultiCurrencyOpen();
    static bool isExpandSubList();
    static bool isCouponOpen();
    static bool isBillFlagOpen();
    static bool isBillImageOpen();
    static bool isBillTimeOpen();
    static bool isAssetOpen();
    static bool isBaoXiaoOpen();
    static QString getDefaultHeaderImage();
    // The accessibility icons switch (global "accessbility_on2"), read once.
    static bool isAcceOn();

    static void updateBaseCurrency(const QString& code);
    static void updateUserSwitch(const QString& name, int value);
    static bool updateExpandSubList(bool expand);

    // Logout: the user-dependent caches go back to "not read".
    static void resetUserCaches();
    // Tests: every cache back to "not read".
    static void resetForTests();

private:
    static QString _key(const QString& name) { return QStringLiteral("confu_") + name; }
    static bool _cachedBool(int& cache, const char* name, bool def);
    static bool _fitsCache(const QString& key, const Json& value);
    static void _updateCache(const QString& key, const Json& value);

    static inline int _moneyColorFlag = -1;
    static inline int _thousandsFlag = -1;
    static inline int _multiCurrencyFlag = -1;
    static inline QString _baseCurrency;
    static inline int _acceFlag = -1;
};
