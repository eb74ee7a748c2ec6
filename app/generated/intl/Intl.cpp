/*
 * Finds a message's text in the catalogue that fits the default locale. Catalogues are installed
 * by name into one process-wide table; a lookup matches the default locale to an installed name,
 * remembers that match, and falls back to the caller's text at each step that finds nothing. The
 * table holds plain pointers and deletes none, so a catalogue must outlive its use here.
 */
#include "generated/intl/Intl.h"

#include "generated/intl/MessageLookup.h"

#include <QHash>

namespace {

struct LookupState {
    std::optional<QHash<QString, const MessageLookup*>> table;
    std::optional<QString> defaultLocale;
    // The catalogue found for the last locale name, so a getter costs one
    // name comparison and one map look-up.
    std::optional<QString> lastLocale;
    const MessageLookup* lastLookup = nullptr;

    void forgetLast() {
        lastLocale.reset();
        lastLookup = nullptr;
    }
};

LookupState& state() {
    static LookupState s;
    return s;
}

bool isSeparator(QChar c) { return c == u'-' || c == u'_'; }

// Needs the table to exist, which message() checks first. A miss is remembered too, as a null
// pointer.
const MessageLookup* catalogueFor(const QString& locale) {
    auto& s = state();
    // An unset lastLocale equals no name, and a changed default locale differs from it, so both
    // lead to a fresh search.
    if (s.lastLocale == locale) return s.lastLookup;
    const auto& table = *s.table;
    const auto name = Intl::verifiedLocale(locale, [&table](const QString& n) { return table.contains(n); });
    s.lastLocale = locale;
    s.lastLookup = name ? table.value(*name) : nullptr;
    return s.lastLookup;
}

}  // namespace

QString Intl::message(const QString& name, const QString& defaultText) {
    const auto& s = state();
    if (!s.table || !s.defaultLocale) return defaultText;
    const MessageLookup* catalogue = catalogueFor(*s.defaultLocale);
    if (!catalogue) return defaultText;
    const QString* text = catalogue->find(name);
    return text ? *text : defaultText;
}

std::optional<QString> Intl::defaultLocale() { return state().defaultLocale; }

void Intl::setDefaultLocale(const QString& name) { state().defaultLocale = name; }

QString Intl::canonicalizedLocale(const QString& name) {
    if (name == u"C") return QStringLiteral("en_ISO");
    // Also keeps the index 2 and 3 reads below within the name.
    if (name.size() <= 4) return name;
    qsizetype sep = -1;
    if (isSeparator(name.at(2))) sep = 2;
    else if (isSeparator(name.at(3))) sep = 3;
    if (sep < 0) return name;
    const QString region = name.mid(sep + 1);
    // Only the first separator changes: "zh-Hant-TW" becomes "zh_Hant-TW", its rest being too long
    // to upper-case.
    return name.left(sep) + u'_' + (region.size() < 4 ? region.toUpper() : region);
}

std::optional<QString> Intl::shortLocale(const QString& name) {
    for (qsizetype i : {2, 3}) {
        if (name.size() > i && isSeparator(name.at(i))) return name.left(i).toLower();
    }
    if (name.size() == 2 || name.size() == 3) return name.toLower();
    return std::nullopt;
}

std::optional<QString> Intl::verifiedLocale(const QString& name, const std::function<bool(const QString&)>& exists) {
    if (exists(name)) return name;
    const QString canonical = canonicalizedLocale(name);
    if (exists(canonical)) return canonical;
    // Taken from the original name: with only "zh" installed, "zh-TW" fails, "zh_TW" fails, then
    // "zh" matches.
    const auto language = shortLocale(name);
    if (language && exists(*language)) return language;
    return std::nullopt;
}

bool Intl::hasMessageTable() { return state().table.has_value(); }

void Intl::initMessageTable() {
    auto& s = state();
    if (!s.table) s.table.emplace();
}

bool Intl::isInstalled(const QString& name) {
    const auto& s = state();
    return s.table && s.table->contains(name);
}

void Intl::install(const QString& name, const MessageLookup* catalogue) {
    auto& s = state();
    initMessageTable();
    if (s.table->contains(name)) return;
    s.table->insert(name, catalogue);
    // The new entry may fit a locale remembered as a miss, or fit it better than the remembered
    // one.
    s.forgetLast();
}

void Intl::resetForTesting() { state() = LookupState{}; }
