#pragma once

#include "ui/theme/TextStyle.h"

#include <QColor>
#include <optional>

// The text colours of the light and dark looks, and the few accessibility
// and picture-overlay styles that go with them.
class FontConfigs {
public:
    static QColor getTextColorMain(bool isDark) { return QColor::fromRgba(isDark ? 0xFFE0E0E0 : 0xFF101214); }
    static QColor getTextColorSubtitle(bool isDark) { return QColor::fromRgba(isDark ? 0xFF9E9E9E : 0xFF494F57); }
    static QColor getTextColorCaption(bool isDark) { return QColor::fromRgba(isDark ? 0xFF616161 : 0xFF879099); }
    static QColor getDividerColor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF222222 : 0xFFEDF2F5); }

    // Bold when the platform asks for bold text; Linux desktops have no such
    // setting, so the weight is inherited.
    static std::optional<int> getFontWeightForSpan();
    // The current theme's small body style, bold when bold text is asked for.
    static TextStyle getTextStyleCaptionForSpan();
    // Laid over pictures: black at 40 % in the dark look, 30 % in the light.
    static QColor getImageOverlay(bool isDark) { return QColor(0, 0, 0, isDark ? 102 : 77); }
};
