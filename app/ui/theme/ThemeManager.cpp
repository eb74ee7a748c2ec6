#include "ui/theme/ThemeManager.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>

ThemeManager& ThemeManager::instance() {
    static ThemeManager* manager = new ThemeManager();
    return *manager;
}

ThemeManager::ThemeManager() {
    if (qApp) {
        qApp->installEventFilter(this);
        if (qobject_cast<QApplication*>(qApp) && QApplication::style()->name() != QLatin1String("fusion"))
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        _systemPalette = QGuiApplication::palette();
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
    const QPalette& p = _systemPalette;
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

void ThemeManager::attach(QWidget* window) {
    if (!window) return;
    value();
    _windows.removeAll(nullptr);
    if (!_windows.contains(window)) _windows.append(window);
    _applyToApplication();
    _apply(window);
}

void ThemeManager::resetForTests() {
    if (_ownsAppPalette && qobject_cast<QApplication*>(qApp)) {
        _settingAppPalette = true;
        QApplication::setPalette(_systemPalette);
        _settingAppPalette = false;
    }
    _ownsAppPalette = false;
    _loaded = false;
    _choice.reset();
    _windows.clear();
    _current = ThemeHelper::getTheme(std::nullopt).first;
}

bool ThemeManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !_settingAppPalette) {
        // Someone else set the application palette: that is the system's now.
        _systemPalette = QGuiApplication::palette();
        if (_loaded) _refresh(false);
    } else if (event->type() == QEvent::ThemeChange && watched->isWindowType() && _ownsAppPalette &&
               !_settingAppPalette) {
        // The platform's look changed under the palette set here.
        _readSystemPalette();
        if (_loaded) _refresh(false);
    }
    return QObject::eventFilter(watched, event);
}

void ThemeManager::_readSystemPalette() {
    if (!qobject_cast<QApplication*>(qApp)) return;
    _settingAppPalette = true;
    // An empty palette lets the platform's colours through again.
    QApplication::setPalette(QPalette());
    _systemPalette = QGuiApplication::palette();
    _settingAppPalette = false;
}

void ThemeManager::_applyToApplication() {
    if (!qobject_cast<QApplication*>(qApp)) return;
    _ownsAppPalette = true;
    const QPalette p = paletteFor(_current);
    if (QGuiApplication::palette() == p) return;
    _settingAppPalette = true;
    QApplication::setPalette(p);
    _settingAppPalette = false;
}

void ThemeManager::_refresh(bool force) {
    const auto [light, dark] = ThemeHelper::getTheme(_choice);
    const ThemeData& next = systemDark() ? dark : light;
    const bool lookChanged = force || next.number != _current.number;
    if (lookChanged) _current = next;
    // Also when the look stayed: someone may have replaced the palette.
    if (_ownsAppPalette) _applyToApplication();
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
    s += QStringLiteral("QScrollArea { background: transparent; border: none; }\n");
    if (t.raisedButtonBackground) {
        s += QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                            " padding: 6px 16px; }\n"
                            "QPushButton:disabled { background: %3; }\n")
                 .arg(cssColor(*t.raisedButtonBackground), cssColor(*t.raisedButtonForeground), cssColor(t.disabledColor));
    }
    if (t.textButtonForeground) {
        s += QStringLiteral("QPushButton[flat=\"true\"] { background: transparent; color: %1; }\n")
                 .arg(cssColor(*t.textButtonForeground));
    }
    return s;
}
