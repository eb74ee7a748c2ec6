/*
 * Turns a theme number into a complete set of colours and text styles, builds a tappable list row,
 * and keeps the stored theme choice. A choice goes through getTheme, which picks the numbers;
 * getThemeData then makes the colour scheme, and _buildThemeData derives the rest from it and the
 * FontConfigs colours. Reading and saving the choice share one KV key. Saving only stores it, so a
 * caller that wants the new look must still ask getTheme for it.
 */
#include "ui/theme/AppTheme.h"

#include "core/KV.h"
#include "ui/theme/FontConfigs.h"
#include "ui/widget/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// fromRgba keeps the alpha byte; the plain QColor(QRgb) constructor drops it, and 0xDD000000 would
// turn into opaque black.
QColor argb(QRgb v) { return QColor::fromRgba(v); }

// Scales the alpha the colour already has instead of replacing it: alpha 0.5 at opacity 0.6 gives
// 0.3.
QColor withOpacity(QColor c, qreal opacity) {
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

// Built once, on the first call. Shade 500 is the same value as the scheme's secondary colour, so
// change both together.
const std::map<int, QColor>& accentSwatch() {
    static const std::map<int, QColor> swatch{
        {50, argb(0xFFE3F2FD)},  {100, argb(0xFFBBDEFB)}, {200, argb(0xFF90CAF9)}, {300, argb(0xFF64B5F6)},
        {400, argb(0xFF42A5F5)}, {500, argb(0xFF3792FA)}, {600, argb(0xFF1E88E5)}, {700, argb(0xFF1976D2)},
        {800, argb(0xFF1565C0)}, {900, argb(0xFF0D47A1)}};
    return swatch;
}

}  // namespace

// Only -1 gives the dark scheme; every other number gives the light one.
ColorScheme ThemeBuilder::scheme(int number) {
    ColorScheme s;
    s.dark = number == -1;
    s.secondary = argb(0xFF3792FA);
    s.onSecondary = argb(0xFFFFFFFF);
    s.error = argb(0xFFFF5252);
    s.primaryVariant = argb(0xFFFFFFFF);
    s.secondaryVariant = argb(0xFF0D47A1);
    if (s.dark) {
        s.primary = argb(0xFF3792FA);
        s.onPrimary = argb(0xFFFFFFFF);
        s.onError = argb(0xFF000000);
        s.background = argb(0xFF000000);
        s.onBackground = argb(0xFFFFFFFF);
        s.surface = argb(0xFF121212);
        s.onSurface = argb(0xFFFFFFFF);
    } else {
        s.primary = argb(0xFFFFFFFF);
        s.onPrimary = argb(0xDD000000);
        s.onError = argb(0xFFFFFFFF);
        s.background = argb(0xFFF5F5F5);
        s.onBackground = argb(0xDD000000);
        s.surface = argb(0xFFFFFFFF);
        s.onSurface = argb(0xDD000000);
    }
    return s;
}

ThemeData ThemeBuilder::getThemeData(int number) { return _buildThemeData(scheme(number), number); }

QString ThemeBuilder::_getFontFamily() {
#ifdef Q_OS_WIN
    return QStringLiteral("MiSans");
#else
    return {};
#endif
}

ThemeData ThemeBuilder::_buildThemeData(const ColorScheme& s, int number) {
    const bool dark = s.dark;
    const QColor main = FontConfigs::getTextColorMain(dark);
    const QColor subtitle = FontConfigs::getTextColorSubtitle(dark);
    const QColor caption = FontConfigs::getTextColorCaption(dark);
    const QColor divider = FontConfigs::getDividerColor(dark);

    ThemeData t;
    t.number = number;
    t.scheme = s;
    t.fontFamily = _getFontFamily();
    t.primaryColor = s.primary;
    // An unset QColor is invalid, so a scheme without a variant falls back to its primary colour.
    t.primaryColorLight = s.primaryVariant.isValid() ? s.primaryVariant : s.primary;
    t.primarySwatch = accentSwatch();

    const QString fam = t.fontFamily;
    t.titleLarge = TextStyle{main, 16, std::nullopt, fam};
    t.titleMedium = TextStyle{main, 15, std::nullopt, fam};
    t.titleSmall = TextStyle{subtitle, 15, QFont::Normal, fam};
    t.bodyLarge = TextStyle{main, 15, std::nullopt, fam};
    t.bodyMedium = TextStyle{main, 15, std::nullopt, fam};
    t.bodySmall = TextStyle{caption, 12, std::nullopt, fam};

    t.appBarBackground = s.primary;
    t.appBarIcons = s.onPrimary;
    t.appBarToolbarText = TextStyle{s.onPrimary, std::nullopt, QFont::Bold, fam};
    t.appBarTitleText = t.titleLarge.withColor(s.onPrimary).withWeight(QFont::Bold);

    t.dividerColor = divider;
    t.dividerThickness = 0.5;
    // In the dark theme dialogs are a lighter grey than the 0xFF121212 surface, which sets them
    // apart from cards.
    t.dialogBackground = dark ? argb(0xFF212121) : s.surface;
    t.cardColor = s.surface;
    t.canvasColor = s.background;
    t.pageBackground = s.background;
    t.hintColor = caption;
    t.disabledColor = withOpacity(caption, 0.6);
    t.toggleableActiveColor = s.secondary;
    t.errorColor = argb(0xFFFF5252);
    t.cursorColor = s.secondary;
    t.selectionColor = withOpacity(s.secondary, 0.5);
    t.inputUnderline = argb(0x1F000000);
    t.inputErrorUnderline = argb(0xFFFF5252);

    // The light scheme's primary is white, the same as its surface, so buttons take the secondary
    // colour there. Fields set in only one branch keep ThemeData's defaults in the other.
    if (!dark) {
        t.raisedButtonBackground = s.secondary;
        t.raisedButtonForeground = s.onSecondary;
        t.textButtonForeground = s.secondary;
        t.outlinedButtonForeground = s.secondary;
    } else {
        // The toolkit's own raised button: the scheme's primary colour.
        t.raisedButtonBackground = s.primary;
        t.raisedButtonForeground = s.onPrimary;
        t.outlinedButtonOutline = withOpacity(s.primary, 0.54);
    }
    return t;
}

QWidget* AppTheme::buildListTitle(QWidget* parent, const QString& title, const std::optional<QString>& trailing,
                                  ListTitleOptions options) {
    auto* row = new TapArea(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    auto* titleLabel = new QLabel(title, row);
    // Without this QLabel guesses the format, and a title containing tags would be rendered as
    // markup.
    titleLabel->setTextFormat(Qt::PlainText);
    // Size only: the colour comes from the window's palette, so the row
    // follows a theme switch.
    TextStyle{std::nullopt, 15}.applyTo(titleLabel);
    // The stretch of 1 gives the title all spare width and pushes the trailing part to the right
    // edge.
    layout->addWidget(titleLabel, 1);
    // A trailing widget wins over the trailing text and its style. Adding it to the layout makes
    // the row its parent, so it is deleted with the row.
    if (options.trailingWidget) {
        layout->addWidget(options.trailingWidget);
    } else {
        auto* trailingLabel = new QLabel(trailing.value_or(QString()), row);
        trailingLabel->setTextFormat(Qt::PlainText);
        options.trailingStyle.value_or(TextStyle{std::nullopt, 14}).applyTo(trailingLabel);
        layout->addWidget(trailingLabel);
    }
    row->setOnTap(std::move(options.onTap));
    return row;
}

std::optional<QString> ThemeHelper::getThemeId() { return KV::getSysString(kKey); }

void ThemeHelper::setTheme(const std::optional<QString>& choice) { KV::saveSysString(kKey, choice); }

// No choice, or an unknown one, matches neither constant and yields the light and dark themes, in
// that order. A fixed choice fills both places with the same theme.
std::pair<ThemeData, ThemeData> ThemeHelper::getTheme(const std::optional<QString>& choice) {
    if (choice == kWhite) return {ThemeBuilder::getThemeData(0), ThemeBuilder::getThemeData(0)};
    if (choice == kDark) return {ThemeBuilder::getThemeData(-1), ThemeBuilder::getThemeData(-1)};
    return {ThemeBuilder::getThemeData(0), ThemeBuilder::getThemeData(-1)};
}
