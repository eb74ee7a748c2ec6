#include "ui/base/FocusReturn.h"

#include "ui/base/BasePage.h"
#include "ui/base/OverlayHost.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {

// A screen or a dialog's layer takes the focus only to hear keys: it is a
// place, never a control that could have a successor.
bool isPlace(const QWidget* w) { return qobject_cast<const BasePage*>(w) || qobject_cast<const OverlayRoute*>(w); }

bool usable(const QWidget* w) { return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus); }

// How long a vanished control's successor is waited for: a rebuild lays
// its new controls out and shows them within a few turns.
constexpr int kSeekMs = 2000;

}  // namespace

// Keeps the keyboard on a given control's successor while the keyboard
// stays there: when the control is hidden or deleted while it has the
// keyboard and its place is still shown (its screen rebuilt it), the
// keyboard goes to the successor as soon as that is shown, unless someone
// moved the keyboard meanwhile. It lets go as soon as the keyboard moves on
// otherwise. One at a time.
class FocusFollower : public QObject {
public:
    static void follow(QWidget* target, const FocusReturn& how) {
        static QPointer<FocusFollower> current;
        if (current) current->_end();
        if (how._name.isEmpty()) return;
        current = new FocusFollower(target, how);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (_done) return false;
        if (event->type() == QEvent::Hide && watched == _target && !_seeking && _target->hasFocus()) {
            // Hidden with its screen (covered, switched away), it is not
            // rebuilt.
            if (_how._shownPlace(true)) _seek();
        } else if (event->type() == QEvent::Show && _seeking && watched->isWidgetType() &&
                   watched->objectName() == _how._name) {
            // Shown now, laid out and usable once this turn is over.
            QTimer::singleShot(0, this, [this] { _take(); });
        }
        return false;
    }

private:
    FocusFollower(QWidget* target, const FocusReturn& how) : QObject(target->window()), _how(how) {
        _watch(target);
        connect(qApp, &QApplication::focusChanged, this, &FocusFollower::_focusChanged);
    }

    void _watch(QWidget* target) {
        if (_target) {
            _target->removeEventFilter(this);
            disconnect(_target, nullptr, this, nullptr);
        }
        _target = target;
        _how._opener = target;
        target->installEventFilter(this);
        connect(target, &QObject::destroyed, this, [this] {
            if (!_done && !_seeking && _how._shownPlace(true)) _seek();
        });
    }

    void _seek() {
        _seeking = true;
        _fallback = nullptr;
        _fallbackTaken = false;
        qApp->installEventFilter(this);
        // A successor built before the old control went is shown already.
        QTimer::singleShot(0, this, [this] { _take(); });
        QTimer::singleShot(kSeekMs, this, [this] {
            if (_seeking) _end();
        });
    }

    void _take() {
        if (_done || !_seeking) return;
        QWidget* successor = _how._successor();
        if (!successor) return;
        qApp->removeEventFilter(this);
        _seeking = false;
        _watch(successor);
        successor->setFocus(Qt::OtherFocusReason);
    }

    void _focusChanged(QWidget*, QWidget* now) {
        if (_done || !now || now == _target) return;
        if (_seeking) {
            // The first stop after the vanished control is where the
            // toolkit put the keyboard; any other move is someone's choice.
            if (!_fallbackTaken) {
                _fallback = now;
                _fallbackTaken = true;
                return;
            }
            if (now == _fallback) return;
        }
        _end();
    }

    void _end() {
        if (_done) return;
        _done = true;
        qApp->removeEventFilter(this);
        if (_target) _target->removeEventFilter(this);
        deleteLater();
    }

    FocusReturn _how;
    QPointer<QWidget> _target;
    QPointer<QWidget> _fallback;
    bool _fallbackTaken = false;
    bool _seeking = false;
    bool _done = false;
};

FocusReturn FocusReturn::fromFocus() { return FocusReturn(QApplication::focusWidget()); }

FocusReturn::FocusReturn(QWidget* opener) : _opener(opener) {
    if (!opener || isPlace(opener) || opener->isWindow()) return;
    _name = opener->objectName();
    if (_name.isEmpty()) return;
    for (QWidget* w = opener->parentWidget(); w; w = w->parentWidget()) {
        if (isPlace(w) || w->isWindow()) _places << w;
        if (w->isWindow()) break;
    }
}

QWidget* FocusReturn::_shownPlace(bool nearestOnly) const {
    for (const QPointer<QWidget>& place : _places) {
        if (!place) continue;
        if (place->isVisible()) return place;
        // A place on its way out (hidden, waiting for deletion) holds only
        // the old controls: its successor lies further out.
        if (nearestOnly) return nullptr;
    }
    return nullptr;
}

QWidget* FocusReturn::_successor() const {
    QWidget* place = _name.isEmpty() ? nullptr : _shownPlace();
    if (!place) return nullptr;
    QWidget* found = nullptr;
    for (QWidget* w : place->findChildren<QWidget*>(_name)) {
        if (w == _opener || !usable(w) || isPlace(w)) continue;
        if (found) return nullptr;
        found = w;
    }
    return found;
}

QWidget* FocusReturn::target() const {
    if (_opener && _opener->isVisible() && _opener->isEnabled()) return _opener;
    return _successor();
}

bool FocusReturn::restore() const {
    QWidget* to = target();
    if (!to) return false;
    to->setFocus(Qt::OtherFocusReason);
    FocusFollower::follow(to, *this);
    return true;
}

void dropTypingFocus() {
    QWidget* focus = QApplication::focusWidget();
    const bool typing = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                        qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
    if (typing) focus->clearFocus();
}
