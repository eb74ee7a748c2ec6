#pragma once

#include "generated/AppLocale.h"
#include "generated/l10n.h"

#include <QStringList>
#include <optional>

// The application's localization scope: resolves the device's preferred
// languages to a supported locale and has the delegate load it. There is no
// language setting inside the application; the device decides.
class LocalizationScope {
public:
    // The device's preferred languages, most preferred first: from the
    // platform's device-locale service when one is registered, else from the
    // system locale.
    static QStringList deviceLanguages();

    // The first preferred language whose language code is that of a
    // supported locale ("zh-Hant-TW" gives "zh"), as that language-only
    // locale; the complete catalogue's locale when none is.
    static AppLocale resolve(const QStringList& preferredLanguages);
    // The locale of the catalogue that has every text: "zh".
    static AppLocale completeLocale();

    // Resolves and, when the resolved locale differs from the one loaded
    // before, loads it, together with Qt's own texts in its language. Gives
    // the resolved locale.
    static AppLocale setUp(const QStringList& preferredLanguages);
    static AppLocale setUpFromDevice() { return setUp(deviceLanguages()); }

    // The accessor loaded for the current locale; nothing before the first
    // set-up.
    static std::optional<S> current();
    static std::optional<AppLocale> locale();

    // Forgets the loaded locale (the installed catalogues stay).
    static void resetForTesting();
};
