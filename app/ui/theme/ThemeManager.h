#pragma once

#include "ui/theme/AppTheme.h"

#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <optional>

// The theme holder of the running application ("themeProvider"): keeps the
// user's choice, decides between the light and the dark look (following the
// system when nothing is chosen) and restyles the attached windows with one
// palette and one generated style sheet on the Fusion style. Painted widgets
// read current() and repaint on changed().
//
// The look's palette is also the application palette, so every widget under
// the style sheet takes it. Qt 6.4 has no colour-scheme hint, so the system's
// look is read from the system's palette, kept from before the look replaced
// it and taken again whenever the platform's theme changes.
class ThemeManager : public QObject {
    Q_OBJECT
public:
    static ThemeManager& instance();

    // The holder's value: the stored choice, read on first use.
    std::optional<QString> value();
    // Sets the holder's value and restyles (the caller stored it).
    void setValue(const std::optional<QString>& choice);
    // Stores the choice and sets the holder: what a settings screen calls.
    void choose(const std::optional<QString>& choice);

    bool systemDark() const;
    bool isDark() const { return _current.isDark(); }
    const ThemeData& current() const { return _current; }

    // Restyles the window now and at every later change.
    void attach(QWidget* window);

    static QPalette paletteFor(const ThemeData& theme);
    static QString styleSheetFor(const ThemeData& theme);

    // Tests: forget the held choice so the next read takes the stored one.
    void resetForTests();

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThemeManager();
    void _refresh(bool force);
    void _apply(QWidget* window) const;

    bool _loaded = false;
    std::optional<QString> _choice;
    ThemeData _current;
    QList<QPointer<QWidget>> _windows;
};

inline ThemeManager& themeProvider() { return ThemeManager::instance(); }

// The theme painted widgets read while they draw.
inline const ThemeData& theme() { return ThemeManager::instance().current(); }

// The colour at the given opacity (0..1), whatever its own alpha was.
inline QColor withAlpha(QColor c, double opacity) {
    c.setAlphaF(opacity);
    return c;
}
