/*
 * Hands out the theme's small body style, its weight unchanged because the weight lookup yields
 * nothing.
 */
#include "ui/theme/FontConfigs.h"

#include "ui/theme/ThemeManager.h"

std::optional<int> FontConfigs::getFontWeightForSpan() { return std::nullopt; }

TextStyle FontConfigs::getTextStyleCaptionForSpan() {
    TextStyle style = ThemeManager::instance().current().bodySmall;
    if (auto w = getFontWeightForSpan()) style.weight = *w;
    return style;
}
