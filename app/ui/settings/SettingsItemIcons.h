#pragma once

#include "ui/common/SvgPicture.h"

// The icon of a settings row: 24 px in the phone layout, 32 otherwise; the
// accessible variant when the icon has one and the accessibility switch is on.
class SettingsItemIcons : public SvgPicture {
    Q_OBJECT
public:
    SettingsItemIcons(const QString& name, bool hasAcc, bool isMobile, QWidget* parent = nullptr);

    static QString path(const QString& name, bool hasAcc, bool accessibilityOn);
};
