#pragma once

#include <QString>
#include <optional>

// A locale as the localization set-up sees it: language code, optional
// script code and optional region code. Unlike QLocale it keeps exactly the
// parts it was given ("zh" stays "zh", it does not become "zh_CN").
class AppLocale {
public:
    explicit AppLocale(const QString& languageCode, std::optional<QString> scriptCode = std::nullopt,
                       std::optional<QString> countryCode = std::nullopt);

    // Parses a language tag as the platform reports it ("zh-Hant-TW",
    // "en_GB"); anything after the region (variants, extensions) is ignored.
    static AppLocale fromLanguageTag(const QString& tag);

    // Deprecated language codes come back as their current ones ("iw" is "he").
    const QString& languageCode() const { return _languageCode; }
    const std::optional<QString>& scriptCode() const { return _scriptCode; }
    const std::optional<QString>& countryCode() const { return _countryCode; }

    // Language, then script and region where present, each after "_".
    QString toString() const;

    bool operator==(const AppLocale& other) const = default;

private:
    QString _languageCode;
    std::optional<QString> _scriptCode;
    std::optional<QString> _countryCode;
};
