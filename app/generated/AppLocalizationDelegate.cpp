/*
 * Holds the one list of supported locales, built on first use, and accepts a locale when its
 * language code equals that of a listed one.
 */
#include "generated/AppLocalizationDelegate.h"

const QList<AppLocale>& AppLocalizationDelegate::supportedLocales() {
    static const QList<AppLocale> locales = {AppLocale(QStringLiteral("en")), AppLocale(QStringLiteral("zh"))};
    return locales;
}

bool AppLocalizationDelegate::_isSupported(const AppLocale& locale) const {
    for (const AppLocale& supported : supportedLocales()) {
        if (supported.languageCode() == locale.languageCode()) return true;
    }
    return false;
}
