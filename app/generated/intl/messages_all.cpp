/*
 * Resolves a locale name to a compiled-in catalogue and installs it in Intl. initializeMessages
 * matches the name against the loader table first, then finds the catalogue by canonical name
 * through findExact. The loader keys and the names in findExact must therefore stay in step.
 */
#include "generated/intl/messages_all.h"

#include "generated/intl/Intl.h"
#include "generated/intl/MessageLookup.h"
#include "generated/intl/messages_en.h"
#include "generated/intl/messages_zh.h"

#include <functional>
#include <map>

namespace {

// The loader of each catalogue. Both are compiled in, so loading does
// nothing; the names are what a locale name is resolved against.
const std::map<QString, std::function<void()>>& deferredLibraries() {
    static const std::map<QString, std::function<void()>> libraries = {
        {QStringLiteral("en"), [] {}},
        {QStringLiteral("zh"), [] {}},
    };
    return libraries;
}

}  // namespace

namespace messages_all {

const MessageLookup* findExact(const QString& localeName) {
    if (localeName == u"en") return &messages_en::messages();
    if (localeName == u"zh") return &messages_zh::messages();
    return nullptr;
}

bool messagesExistFor(const QString& localeName) { return findExact(localeName) != nullptr; }

const MessageLookup* findGeneratedMessagesFor(const QString& localeName) {
    const auto actual = Intl::verifiedLocale(localeName, messagesExistFor);
    return actual ? findExact(*actual) : nullptr;
}

}  // namespace messages_all

bool initializeMessages(const QString& localeName) {
    const auto& libraries = deferredLibraries();
    const auto resolved =
        Intl::verifiedLocale(localeName, [&libraries](const QString& n) { return libraries.contains(n); });
    if (!resolved) return false;
    // at() throws on an absent key, so this relies on verifiedLocale returning a name the
    // predicate accepted.
    libraries.at(*resolved)();
    Intl::initMessageTable();
    if (Intl::isInstalled(*resolved)) return true;
    const QString canonical = Intl::canonicalizedLocale(*resolved);
    // A null catalogue installs nothing, yet the function still returns true.
    if (const MessageLookup* catalogue = messages_all::findGeneratedMessagesFor(canonical)) {
        // Installed under both names, so the resolved and the canonical form share one catalogue
        // object.
        Intl::install(*resolved, catalogue);
        Intl::install(canonical, catalogue);
    }
    return true;
}
