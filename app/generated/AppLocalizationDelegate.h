#pragma once

#include "generated/AppLocale.h"
#include "generated/l10n.h"

#include <QList>

// Loads the message accessor for the locale the localization scope resolved.
class AppLocalizationDelegate {
public:
    // "en", then "zh".
    static const QList<AppLocale>& supportedLocales();

    bool isSupported(const AppLocale& locale) const { return _isSupported(locale); }
    S load(const AppLocale& locale) const { return S::load(locale); }
    // A new delegate object never loads again; only a change of locale does.
    bool shouldReload(const AppLocalizationDelegate&) const { return false; }

private:
    // Only the language matters; script and region do not.
    bool _isSupported(const AppLocale& locale) const;
};
