// The hand-written part of the message accessor: loading and the scope.
#include "generated/AppLocale.h"
#include "generated/LocalizationScope.h"
#include "generated/intl/Intl.h"
#include "generated/intl/messages_all.h"
#include "generated/l10n.h"

#include <QDebug>
#include <QLocale>

S S::load(const AppLocale& locale) {
    const auto& region = locale.countryCode();
    const QString name = (region && region->isEmpty()) ? locale.languageCode() : locale.toString();
    const QString canonical = Intl::canonicalizedLocale(name);
    initializeMessages(canonical);
    Intl::setDefaultLocale(canonical);
    // Dates and numbers formatted without a locale of their own follow the
    // same locale as the texts.
    QLocale::setDefault(QLocale(canonical));
    return S();
}

std::optional<S> S::maybeOf() { return LocalizationScope::current(); }

S S::of() {
    if (auto s = maybeOf()) return *s;
    // Reading a text must never take the screen down: outside the scope every
    // getter gives its default, the English catalogue's text.
    static bool warned = false;
    if (!warned) {
        warned = true;
        qWarning() << "texts read before the message catalogue was loaded";
    }
    return S();
}
