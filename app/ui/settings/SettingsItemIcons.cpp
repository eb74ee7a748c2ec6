/*
 * Picks a settings icon's resource path and size; the accessibility switch is read once, at
 * construction.
 */
#include "ui/settings/SettingsItemIcons.h"

#include "core/UserApiConfigs.h"

SettingsItemIcons::SettingsItemIcons(const QString& name, bool hasAcc, bool isMobile, QWidget* parent)
    : SvgPicture(path(name, hasAcc, UserApiConfigs::isAcceOn()), isMobile ? 24 : 32, parent) {
    setObjectName(QStringLiteral("settingsIcon.") + name);
}

// With both flags set, "setting_theme" becomes ":/settings/assets/settings/setting_theme_acc.svg".
QString SettingsItemIcons::path(const QString& name, bool hasAcc, bool accessibilityOn) {
    return QStringLiteral(":/settings/assets/settings/") + name +
           (hasAcc && accessibilityOn ? QStringLiteral("_acc.svg") : QStringLiteral(".svg"));
}
