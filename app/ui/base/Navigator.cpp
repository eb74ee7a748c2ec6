#include "ui/base/Navigator.h"

#include "core/network/background_requests.h"
#include "ui/base/BasePage.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/base.h"
#include "ui/base/OverlayHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The ways out of a window's pages that the window itself offers.
//
// The back keys (Escape, Backspace, Alt+Left): the top dialog or sheet
// closes when it may be dismissed, or the page shown over a sheet; a dialog
// that must be answered stays and swallows the key. Without any, the
// navigator's top page is popped; on the home they do nothing. A form asks
// before its changed fields go, whichever key it was: Backspace pressed
// outside a text field (a slip of the finger as often as not) asks like
// Escape. Keys that no widget inside took reach the navigator (a text field
// or the entry screen's keypad keeps its Backspace); those pressed while
// nothing inside has focus arrive at the window.
//
// Enter that no widget took presses the focused button of the page, as it
// does in a dialog: buttons take only Space themselves.
//
// The window's close (its close button, Alt+F4, the window manager) leaves
// every page at once: while any form holds changes the close is refused and
// the form asks; the window closes when the user chooses to leave. While the
// navigator is disabled (the lock screen covers it) neither the form nor the
// question could be seen: a close that would throw changes away is held
// until the navigator is enabled again, and asks then.
class NavigatorExits : public QObject {
public:
    explicit NavigatorExits(Navigator* nav) : QObject(nav), _nav(nav) { nav->installEventFilter(this); }

    static bool isBackKey(const QKeyEvent* e) {
        const auto mods = e->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier)
            return e->key() == Qt::Key_Escape || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Back;
        return mods == Qt::AltModifier && e->key() == Qt::Key_Left;
    }

    static bool isEnter(const QKeyEvent* e) {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        return enter && !(e->modifiers() & ~Qt::KeypadModifier) && !e->isAutoRepeat();
    }

    bool goBack() {
        if (OverlayRoute* top = _nav->overlayHost()->topRoute()) {
            if (top->barrierDismissible()) {
                top->close();
            } else if (qobject_cast<BasePage*>(top->frame())) {
                leavePage(top->frame(), [route = QPointer<OverlayRoute>(top)] {
                    if (route) route->close();
                });
            }
            return true;
        }
        if (!_nav->canPop()) return false;
        leavePage(_nav->currentPage(), [nav = QPointer<Navigator>(_nav)] {
            if (nav) nav->pop();
        });
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched == _nav && (type == QEvent::ParentChange || type == QEvent::Show)) _watchWindow();
        if (watched == _nav && type == QEvent::EnabledChange && _nav->isEnabled()) _askHeldClose();
        if (watched == _window && type == QEvent::Close) return _refuseClose(event);
        if (type == QEvent::KeyPress && watched == _nav && isEnter(static_cast<QKeyEvent*>(event)) &&
            pressFocusedButton(_nav)) {
            event->accept();
            return true;
        }
        if (type != QEvent::KeyPress || !isBackKey(static_cast<QKeyEvent*>(event))) return false;
        bool handled = false;
        if (watched == _nav) {
            handled = goBack();
        } else if (watched == _window && _nav->isVisible()) {
            // At the window: focus is outside the navigator, or nowhere.
            QWidget* focus = QApplication::focusWidget();
            if (!focus || !_nav->isAncestorOf(focus)) handled = goBack();
        }
        // A handled key goes no further up.
        if (handled) event->accept();
        return handled;
    }

private:
    // True when the close waits for the user's answer. Asked through the
    // window's own dialog layer, never a nested event loop: the close
    // event is refused now and the window closed again once the user
    // chooses to leave.
    bool _refuseClose(QEvent* event) {
        if (_closing) return false;
        if (!_nav->isEnabled()) {
            if (!_closeHeld) {
                if (!FormLeaveGuard::changedIn(_nav)) return false;
                _closeHeld = true;
                emit _nav->closeHeldChanged(true);
            }
            event->ignore();
            return true;
        }
        if (!_closeQuestion || _closeQuestion->isClosed()) {
            const FormLeaveGuard* changed = FormLeaveGuard::changedIn(_nav);
            if (!changed) return false;
            _closeQuestion = leavePage(changed->form(), [self = QPointer<NavigatorExits>(this)] {
                if (self) self->_closeAnyway();
            });
            if (!_closeQuestion) return false;
        }
        // A close while the question shows waits for the same answer.
        event->ignore();
        return true;
    }

    // The navigator is usable again: a close held meanwhile asks now, on
    // the next turn (the lock screen is still going away in this one).
    void _askHeldClose() {
        if (!_closeHeld) return;
        _closeHeld = false;
        emit _nav->closeHeldChanged(false);
        QTimer::singleShot(0, this, [this] {
            if (_window && _nav->isEnabled()) _window->close();
        });
    }

    void _closeAnyway() {
        if (!_window) return;
        _closing = true;
        _window->close();
        // The window may stay (another part refused the close): ask next time.
        _closing = false;
    }

    void _watchWindow() {
        QWidget* w = _nav->window();
        if (w == _nav || w == _window) return;
        if (_window) _window->removeEventFilter(this);
        delete _altLeft;
        _window = w;
        w->installEventFilter(this);
        // Buttons and item views take plain arrow keys (with Alt held too)
        // to move focus, so Alt+Left would never reach the navigator: as a
        // window shortcut it comes before them.
        _altLeft = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), w);
        _altLeft->setContext(Qt::WindowShortcut);
        connect(_altLeft, &QShortcut::activated, this, [this] {
            if (_nav->isVisible()) goBack();
        });
    }

    Navigator* _nav;
    QPointer<QWidget> _window;
    QPointer<QShortcut> _altLeft;
    QPointer<OverlayRoute> _closeQuestion;
    bool _closing = false;
    bool _closeHeld = false;
};

}  // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigator"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    layout->addWidget(_stack);
    _overlay = new OverlayHost(this);
    new NavigatorExits(this);
}

void Navigator::setHome(QWidget* home) {
    if (!home) return;
    if (auto* old = this->home(); old && old != home) {
        _stack->removeWidget(old);
        old->deleteLater();
    }
    _stack->insertWidget(0, home);
    if (_stack->count() == 1) {
        _stack->setCurrentIndex(0);
        background_requests::beginVisit();
    }
    if (auto* page = qobject_cast<BasePage*>(home); page && !page->isStarted()) page->start();
}

void Navigator::push(BasePage* page) {
    if (!page) return;
    // Taken before the stack moves the keyboard into the page.
    _openers.insert(page, FocusReturn::fromFocus());
    _stack->addWidget(page);
    _stack->setCurrentWidget(page);
    // A new screen visit before the page sends its first requests.
    background_requests::beginVisit();
    page->start();
    guardLeavingByDefault(page);
    emit pageChanged(page);
}

bool Navigator::pop() {
    if (_overlay->closeTop()) return true;
    if (!canPop()) return false;
    _takeOut(_stack->widget(_stack->count() - 1));
    background_requests::beginVisit();
    emit pageChanged(currentPage());
    return true;
}

bool Navigator::removePage(QWidget* page) {
    const int index = page ? _stack->indexOf(page) : -1;
    if (index <= 0) return false;
    const bool wasCurrent = _stack->currentWidget() == page;
    _takeOut(page);
    if (wasCurrent) {
        background_requests::beginVisit();
        emit pageChanged(currentPage());
    }
    return true;
}

void Navigator::closeAll() {
    _overlay->closeAll();
    if (!canPop()) return;
    while (canPop()) {
        QWidget* page = _stack->widget(_stack->count() - 1);
        BasePage::endPagesIn(page);
        _takeOut(page);
    }
    background_requests::beginVisit();
    emit pageChanged(currentPage());
}

void Navigator::_takeOut(QWidget* page) {
    const bool wasCurrent = _stack->currentWidget() == page;
    const QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = !focus || focus == page || page->isAncestorOf(focus);
    const FocusReturn opener = _openers.take(page);
    // The page stops hearing events now, not when it is finally deleted.
    if (auto* p = qobject_cast<BasePage*>(page)) p->end();
    _stack->removeWidget(page);
    page->hide();
    page->deleteLater();
    if (!wasCurrent) return;
    _stack->setCurrentIndex(_stack->count() - 1);
    // Hiding the page moved the keyboard on to the window's first tab stop;
    // it belongs where it was before the page opened, unless that is gone.
    if (hadFocus) opener.restore();
}

bool Navigator::canPop() const { return _stack->count() > 1; }

int Navigator::depth() const { return _stack->count(); }

QWidget* Navigator::home() const { return _stack->count() ? _stack->widget(0) : nullptr; }

QWidget* Navigator::currentPage() const { return _stack->currentWidget(); }

Navigator* Navigator::of(const QWidget* context) {
    if (!context) return nullptr;
    for (auto* w = context; w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) return nav;
    }
    return context->window()->findChild<Navigator*>();
}
