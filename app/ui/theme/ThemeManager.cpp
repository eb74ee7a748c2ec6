#include "ui/theme/ThemeManager.h"

#include "ui/theme/FocusFrame.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>

// The look's palette becomes the application palette: widgets under a style
// sheet do not inherit their parent's palette, only the application's, so a
// palette set on the window alone would leave every child label and scroll
// viewport in the system's colours. The system's look is then read from the
// system's palette as it was before the look replaced it, taken again
// whenever someone else replaces the application palette or the platform's
// theme changes.
namespace {
struct ThemeAppPalette {
    QPalette system;
    bool owned = false;   // the application palette is the look's
    bool setting = false;  // the change under way is the look's own
};

ThemeAppPalette& themeAppPalette() {
    static ThemeAppPalette state;
    return state;
}

void setThemeAppPalette(const QPalette& p) {
    themeAppPalette().setting = true;
    QApplication::setPalette(p);
    themeAppPalette().setting = false;
}

void applyLookToApplication(const ThemeData& look) {
    if (!qobject_cast<QApplication*>(qApp)) return;
    themeAppPalette().owned = true;
    const QPalette p = ThemeManager::paletteFor(look);
    if (QGuiApplication::palette() != p) setThemeAppPalette(p);
}
}  // namespace

ThemeManager& ThemeManager::instance() {
    static ThemeManager* manager = new ThemeManager();
    return *manager;
}

ThemeManager::ThemeManager() {
    if (qApp) {
        qApp->installEventFilter(this);
        if (qobject_cast<QApplication*>(qApp) && QApplication::style()->name() != QLatin1String("fusion"))
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        themeAppPalette().system = QGuiApplication::palette();
    }
    _current = ThemeHelper::getTheme(std::nullopt).first;
}

std::optional<QString> ThemeManager::value() {
    if (!_loaded) {
        _loaded = true;
        _choice = ThemeHelper::getThemeId();
        _refresh(true);
    }
    return _choice;
}

void ThemeManager::setValue(const std::optional<QString>& choice) {
    _loaded = true;
    _choice = choice;
    _refresh(false);
}

void ThemeManager::choose(const std::optional<QString>& choice) {
    ThemeHelper::setTheme(choice);
    setValue(choice);
}

bool ThemeManager::systemDark() const {
    const QPalette& p = themeAppPalette().system;
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

void ThemeManager::attach(QWidget* window) {
    if (!window) return;
    value();
    // Keyboard users see where the focus is in every window the look styles.
    FocusFrame::install();
    _windows.removeAll(nullptr);
    if (!_windows.contains(window)) _windows.append(window);
    applyLookToApplication(_current);
    _apply(window);
}

void ThemeManager::resetForTests() {
    if (themeAppPalette().owned && qobject_cast<QApplication*>(qApp)) setThemeAppPalette(themeAppPalette().system);
    themeAppPalette().owned = false;
    _loaded = false;
    _choice.reset();
    _windows.clear();
    _current = ThemeHelper::getTheme(std::nullopt).first;
}

bool ThemeManager::eventFilter(QObject* watched, QEvent* event) {
    ThemeAppPalette& app = themeAppPalette();
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !app.setting) {
        // Someone else set the application palette: that is the system's now.
        app.system = QGuiApplication::palette();
        if (_loaded) _refresh(false);
    } else if (event->type() == QEvent::ThemeChange && watched->isWindowType() && app.owned && !app.setting &&
               qobject_cast<QApplication*>(qApp)) {
        // The platform's look changed under the look's palette: an empty
        // palette lets the platform's colours through for a moment.
        setThemeAppPalette(QPalette());
        app.system = QGuiApplication::palette();
        if (_loaded) _refresh(false);
    }
    return QObject::eventFilter(watched, event);
}

void ThemeManager::_refresh(bool force) {
    const auto [light, dark] = ThemeHelper::getTheme(_choice);
    const ThemeData& next = systemDark() ? dark : light;
    const bool lookChanged = force || next.number != _current.number;
    if (lookChanged) _current = next;
    // Also when the look stayed: someone may have replaced the palette.
    if (themeAppPalette().owned) applyLookToApplication(_current);
    if (!lookChanged) return;
    _windows.removeAll(nullptr);
    for (const auto& w : std::as_const(_windows)) _apply(w);
    emit changed();
}

void ThemeManager::_apply(QWidget* window) const {
    // Sheet first: replacing a sheet restores the palette the widget had when
    // the old sheet came, which would undo a palette set before it.
    window->setStyleSheet(styleSheetFor(_current));
    window->setPalette(paletteFor(_current));
    window->update();
}

QPalette ThemeManager::paletteFor(const ThemeData& t) {
    const QColor main = t.bodyLarge.color.value_or(Qt::black);
    QPalette p(t.cardColor, t.pageBackground);
    p.setColor(QPalette::Window, t.pageBackground);
    p.setColor(QPalette::WindowText, main);
    p.setColor(QPalette::Base, t.cardColor);
    p.setColor(QPalette::AlternateBase, t.pageBackground);
    p.setColor(QPalette::Text, main);
    p.setColor(QPalette::Button, t.cardColor);
    p.setColor(QPalette::ButtonText, main);
    p.setColor(QPalette::BrightText, t.errorColor);
    p.setColor(QPalette::Highlight, t.toggleableActiveColor);
    p.setColor(QPalette::HighlightedText, t.scheme.onSecondary);
    p.setColor(QPalette::Link, t.scheme.secondary);
    p.setColor(QPalette::PlaceholderText, t.hintColor);
    p.setColor(QPalette::ToolTipBase, t.cardColor);
    p.setColor(QPalette::ToolTipText, main);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, t.disabledColor);
    return p;
}

// One style sheet for the whole window. Background and text colours come
// from the palette; the sheet only draws what a palette cannot say (input
// underlines, button fills, selection).
QString ThemeManager::styleSheetFor(const ThemeData& t) {
    QString s;
    s += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit { background: transparent; border: none;"
                        " border-bottom: 1px solid %1; border-top-left-radius: 4px; border-top-right-radius: 4px;"
                        " padding: 12px; selection-background-color: %2; }\n")
             .arg(cssColor(t.inputUnderline), cssColor(t.selectionColor));
    s += QStringLiteral("QLineEdit[error=\"true\"] { border-bottom-color: %1; }\n").arg(cssColor(t.inputErrorUnderline));
    s += QStringLiteral("QToolTip { color: %1; background: %2; border: 1px solid %3; }\n")
             .arg(cssColor(*t.bodyLarge.color), cssColor(t.cardColor), cssColor(t.dividerColor));
    // No background rule for scroll areas: it would put an opaque black Window
    // colour into the area's palette, which its viewport and page inherit.
    s += QStringLiteral("QScrollArea { border: none; }\n");
    if (t.raisedButtonBackground) {
        s += QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                            " padding: 6px 16px; }\n"
                            "QPushButton:disabled { background: %3; }\n")
                 .arg(cssColor(*t.raisedButtonBackground), cssColor(*t.raisedButtonForeground), cssColor(t.disabledColor));
    }
    // Flat (text) buttons never take the raised fill, in either look; the
    // looks without a text-button colour keep the palette's.
    if (t.textButtonForeground) {
        s += QStringLiteral("QPushButton[flat=\"true\"] { background: transparent; color: %1; }\n")
                 .arg(cssColor(*t.textButtonForeground));
    } else if (t.raisedButtonBackground) {
        s += QStringLiteral("QPushButton[flat=\"true\"] { background: transparent; }\n");
    }
    return s;
}
