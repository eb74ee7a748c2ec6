/*
 * Builds the twelve looks (two languages, two themes, three window sizes) and puts one of them in
 * force process-wide: default locale, generated texts and theme. A Scope sets these on
 * construction and its destructor undoes them. The locale goes back to what it was, the theme and
 * texts to fixed values, so a nested Scope would leave the outer one's look undone.
 */
#include "support/LookMatrix.h"

#include "generated/LocalizationScope.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"

#include <QGuiApplication>
#include <QLocale>

namespace look_matrix {

QString Look::name() const {
    QString n = QStringLiteral("%1x%2_%3_%4")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), language);
    if (qApp->devicePixelRatio() > 1.5) n += QStringLiteral("_x2");
    return n;
}

std::vector<QSize> sizes() { return {QSize(1000, 700), QSize(1200, 700), QSize(1800, 1200)}; }

std::vector<Look> all() {
    std::vector<Look> out;
    for (const QString& language : {QStringLiteral("zh_CN"), QStringLiteral("de_DE")})
        for (const bool dark : {false, true})
            for (const QSize size : sizes()) out.push_back({size, dark, language});
    return out;
}

Scope::Scope(const Look& look) {
    // QLocale() copies the default in force, so it has to be read before setDefault replaces it.
    _savedLocale = QLocale();
    QLocale::setDefault(QLocale(look.language));
    LocalizationScope::setUp({QString(look.language).replace(QLatin1Char('_'), QLatin1Char('-'))});
    ThemeManager::instance().setValue(look.dark ? std::optional<QString>(ThemeHelper::kDark) : std::nullopt);
}

Scope::~Scope() {
    ThemeManager::instance().setValue(std::nullopt);
    LocalizationScope::setUp({QStringLiteral("zh-CN")});
    QLocale::setDefault(_savedLocale);
}

}  // namespace look_matrix
