#pragma once

// Moving about a window as a keyboard user does: every key goes to the
// widget that has the focus.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

namespace keyboard_walk {

// The key to the focused widget, else to the window.
inline void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key(key), modifiers);
}

// Tab until the focus satisfies the test (at most the given presses); each
// widget the focus passes is handed to seen when given.
inline bool tabUntil(QWidget* window, const std::function<bool(QWidget*)>& reached, int presses = 60,
                     const std::function<void(QWidget*)>& seen = {}) {
    for (int i = 0; i < presses; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && seen) seen(focus);
        if (focus && reached(focus)) return true;
        press(window, Qt::Key_Tab);
    }
    return QApplication::focusWidget() && reached(QApplication::focusWidget());
}

// The name of the widget that has the focus, for a failure's message.
inline std::string focusedName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() + " (" + focus->metaObject()->className() + ")" : "nothing";
}

}  // namespace keyboard_walk
