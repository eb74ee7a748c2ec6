#include "generated/LocalizationScope.h"

#include "core/platform/PlatformServices.h"
#include "generated/AppLocalizationDelegate.h"

#include <QLocale>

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
    return supported.first();
}

AppLocale LocalizationScope::setUp(const QStringList& preferredLanguages) {
    const AppLocale resolved = resolve(preferredLanguages);
    auto& s = scope();
    if (s.locale == resolved) return resolved;
    const AppLocalizationDelegate delegate;
    s.locale = resolved;
    if (delegate.isSupported(resolved)) s.accessor = delegate.load(resolved);
    return resolved;
}

std::optional<S> LocalizationScope::current() { return scope().accessor; }

std::optional<AppLocale> LocalizationScope::locale() { return scope().locale; }

void LocalizationScope::resetForTesting() { scope() = ScopeState{}; }
