#pragma once

#include <QString>
#include <functional>
#include <optional>

class MessageLookup;

// The message-lookup facility: the installed catalogues by locale name, the
// process default locale name, the locale-name rules and the lookup of a
// message by name with its default text. Process-wide, main thread only.
class Intl {
public:
    // The text of `name` in the catalogue for the default locale; the default
    // text before any catalogue is installed, when no catalogue fits the
    // default locale, or when that catalogue lacks the name.
    static QString message(const QString& name, const QString& defaultText);

    static std::optional<QString> defaultLocale();
    static void setDefaultLocale(const QString& name);

    // "C" becomes "en_ISO"; names of up to 4 characters stay; otherwise a
    // "-" or "_" at index 2 (or else 3) becomes "_", and the part after it is
    // upper-cased when shorter than 4 characters ("zh-cn" → "zh_CN").
    static QString canonicalizedLocale(const QString& name);
    // The language part: the lower-cased characters before a "-" or "_" at
    // index 2 or 3, or the whole lower-cased name of 2 or 3 characters.
    static std::optional<QString> shortLocale(const QString& name);
    // The first of the name itself, its canonical form and its language part
    // that `exists` accepts.
    static std::optional<QString> verifiedLocale(const QString& name, const std::function<bool(const QString&)>& exists);

    // The table of installed catalogues; set up (empty) once per process.
    static bool hasMessageTable();
    static void initMessageTable();
    static bool isInstalled(const QString& name);
    // Entries are only ever added; an existing entry is kept.
    static void install(const QString& name, const MessageLookup* catalogue);

    // Back to the state at process start (no table, no default locale).
    static void resetForTesting();
};
