/*
 * Turns a platform language tag into language, script and region parts and writes them back joined
 * by "_". The tag parser settles the case of each part, then hands them to the constructor, which
 * swaps outdated language codes.
 */
#include "generated/AppLocale.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString currentLanguageCode(const QString& code) {
    static const QHash<QString, QString> replaced = {
        {QStringLiteral("iw"), QStringLiteral("he")}, {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    // The match is case-sensitive, so "IW" passes through unchanged; fromLanguageTag lower-cases
    // the language before it gets here.
    return replaced.value(code, code);
}

// ASCII letters only; true for an empty string, so callers check the length first.
bool isAlpha(const QString& s) {
    for (QChar c : s) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return false;
    }
    return true;
}

bool isDigits(const QString& s) {
    for (QChar c : s) {
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

}  // namespace

AppLocale::AppLocale(const QString& languageCode, std::optional<QString> scriptCode,
                     std::optional<QString> countryCode)
    : _languageCode(currentLanguageCode(languageCode)),
      _scriptCode(std::move(scriptCode)),
      _countryCode(std::move(countryCode)) {}

AppLocale AppLocale::fromLanguageTag(const QString& tag) {
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    const QStringList parts = tag.trimmed().split(separators);
    std::optional<QString> script;
    std::optional<QString> region;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& p = parts.at(i);
        // A script counts only before the region: "zh-Hant-TW" gives Hant and then TW, while
        // "zh-TW-Hant" stops after TW.
        if (!script && !region && p.size() == 4 && isAlpha(p)) {
            script = p.left(1).toUpper() + p.mid(1).toLower();
        } else if (!region && ((p.size() == 2 && isAlpha(p)) || (p.size() == 3 && isDigits(p)))) {
            region = p.toUpper();
        } else {
            // The first part that fits neither ends the parse, so "zh-yue-HK" yields just "zh".
            break;
        }
    }
    return AppLocale(parts.value(0).toLower(), script, region);
}

QString AppLocale::toString() const {
    QString out = _languageCode;
    if (_scriptCode) out += u'_' + *_scriptCode;
    if (_countryCode) out += u'_' + *_countryCode;
    return out;
}
