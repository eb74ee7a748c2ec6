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

// Qt's own texts that the Chinese catalogue Qt ships (Qt 6.4) lacks: the
// kinds the file dialog names in its type column. Asked after Qt's own
// catalogue, it answers only these.
class MissingChineseQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> texts[] = {
            {"Folder", "文件夹"}, {"Drive", "驱动器"}, {"Shortcut", "快捷方式"}, {"File", "文件"}, {"Unknown", "未知"}};
        for (const auto& [english, chinese] : texts)
            if (qstrcmp(sourceText, english) == 0) return QString::fromUtf8(chinese);
        return {};
    }
};

// Qt's own texts (the buttons of the file dialogs, the edit menus) in the
// language of the catalogue; none for English, Qt's own language.
void installQtTexts(const AppLocale& locale) {
    static QPointer<QTranslator> installed;
    static QPointer<QTranslator> missing;
    for (QPointer<QTranslator>* t : {&installed, &missing}) {
        if (!*t) continue;
        QCoreApplication::removeTranslator(*t);
        delete t->data();
    }
    if (!QCoreApplication::instance() || locale.languageCode() == QLatin1String("en")) return;
    if (locale.languageCode() == QLatin1String("zh")) {
        missing = new MissingChineseQtTexts(QCoreApplication::instance());
        QCoreApplication::installTranslator(missing);
    }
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
