#pragma once

#include "ui/theme/TextStyle.h"
#include "ui/widget/AppBarOptions.h"

#include <QColor>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class QWidget;
class VLAppBar;

// The colour roles of one look.
struct ColorScheme {
    bool dark = false;
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor error, onError;
    QColor background, onBackground;
    QColor surface, onSurface;
    QColor primaryVariant, secondaryVariant;
};

// Everything a screen reads from the current look: the scheme, the text
// styles and the colours of the recurring parts.
struct ThemeData {
    int number = 0;  // 0 light, -1 dark
    ColorScheme scheme;
    QString fontFamily;

    QColor primaryColor;
    QColor primaryColorLight;
    std::map<int, QColor> primarySwatch;  // shade -> colour

    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;

    QColor appBarBackground, appBarIcons;
    TextStyle appBarToolbarText, appBarTitleText;

    QColor dividerColor;
    qreal dividerThickness = 0.5;
    QColor dialogBackground;
    QColor cardColor;
    QColor canvasColor;
    QColor pageBackground;
    QColor hintColor;
    QColor disabledColor;
    QColor toggleableActiveColor;
    QColor errorColor;
    QColor cursorColor, selectionColor;
    QColor inputUnderline, inputErrorUnderline;

    // Raised buttons: the secondary colour in the light look, the scheme's
    // primary (the toolkit's default) in the dark one.
    std::optional<QColor> raisedButtonBackground, raisedButtonForeground;
    std::optional<QColor> textButtonForeground;
    std::optional<QColor> outlinedButtonForeground, outlinedButtonOutline;

    bool isDark() const { return scheme.dark; }
};

// Makes the theme data of the light (0) and dark (-1) looks from their
// colour schemes. Nothing is read from files.
class ThemeBuilder {
public:
    static ThemeData getThemeData(int number);
    static ColorScheme scheme(int number);
    static QString _getFontFamily();

private:
    static ThemeData _buildThemeData(const ColorScheme& scheme, int number);
};

struct ListTitleOptions {
    std::function<void()> onTap;
    std::optional<TextStyle> trailingStyle;
    QWidget* trailingWidget = nullptr;
};

// The entry point screens call for theme data and the recurring list row.
class AppTheme {
public:
    static ThemeData build(bool darkMode = false) { return ThemeBuilder::getThemeData(darkMode ? -1 : 0); }
    // The usual way to make a page's top bar (made in ui/widget/VLAppBar.cpp).
    static VLAppBar* buildAppBar(QWidget* parent, const QString& title, AppBarOptions options = {});
    // A row with the title in the medium body style and, at its end, the
    // trailing widget or the trailing text (size 14 unless styled).
    static QWidget* buildListTitle(QWidget* parent, const QString& title, const std::optional<QString>& trailing,
                                   ListTitleOptions options = {});
};

// The stored theme choice ("theme_id"): none follows the system, "white"
// is always light, "dblack" always dark; anything else counts as none.
class ThemeHelper {
public:
    static inline const QString kKey = QStringLiteral("theme_id");
    static inline const QString kWhite = QStringLiteral("white");
    static inline const QString kDark = QStringLiteral("dblack");

    static std::optional<QString> getThemeId();
    // Stores the choice; none removes the key.
    static void setTheme(const std::optional<QString>& choice);
    // (light slot, dark slot) for the choice, built afresh.
    static std::pair<ThemeData, ThemeData> getTheme(const std::optional<QString>& choice);
};
