#include "generated/LocalizationScope.h"

#include "core/platform/PlatformServices.h"
#include "generated/AppLocalizationDelegate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

struct ScopeState {
    std::optional<AppLocale> locale;
    std::optional<S> accessor;
};

ScopeState& scope() {
    static ScopeState s;
    return s;
}

}  // namespace

QStringList LocalizationScope::deviceLanguages() {
    if (auto* device = Platform::deviceLocale()) return device->preferredLanguages();
    return QLocale::system().uiLanguages();
}

AppLocale LocalizationScope::resolve(const QStringList& preferredLanguages) {
    const auto& supported = AppLocalizationDelegate::supportedLocales();
    for (const QString& tag : preferredLanguages) {
        const AppLocale preferred = AppLocale::fromLanguageTag(tag);
        for (const AppLocale& candidate : supported) {
            if (candidate.languageCode() == preferred.languageCode()) return candidate;
        }
    }
    // A language without a catalogue of its own reads the one catalogue that
    // has every text: the English one lacks most of them, and the texts
    // written into the screens are Chinese, so English would mix the two in
    // one dialog.
    return completeLocale();
}

AppLocale LocalizationScope::completeLocale() { return AppLocale(QStringLiteral("zh")); }

namespace {

// Qt's own texts (the buttons of the file dialogs, the edit menus) in the
// language of the catalogue; none for English, Qt's own language.
void installQtTexts(const AppLocale& locale) {
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (!QCoreApplication::instance() || locale.languageCode() == QLatin1String("en")) return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QLocale qtLocale(locale.languageCode() == QLatin1String("zh") ? QStringLiteral("zh_CN") : locale.toString());
    if (translator->load(qtLocale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        qWarning() << "Qt's own texts stay English: no translation of them for" << qtLocale.name();
        delete translator;
    }
}

}  // namespace

AppLocale LocalizationScope::setUp(const QStringList& preferredLanguages) {
    const AppLocale resolved = resolve(preferredLanguages);
    auto& s = scope();
    if (s.locale == resolved) return resolved;
    const AppLocalizationDelegate delegate;
    s.locale = resolved;
    if (delegate.isSupported(resolved)) s.accessor = delegate.load(resolved);
    installQtTexts(resolved);
    return resolved;
}

std::optional<S> LocalizationScope::current() { return scope().accessor; }

std::optional<AppLocale> LocalizationScope::locale() { return scope().locale; }

void LocalizationScope::resetForTesting() { scope() = ScopeState{}; }
