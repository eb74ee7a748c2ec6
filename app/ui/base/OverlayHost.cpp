#include "ui/base/OverlayHost.h"

#include "ui/base/BasePage.h"
#include "ui/theme/FocusFrame.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

OverlayRoute::OverlayRoute(Kind kind, QWidget* frame, Layout layout, bool barrierDismissible, OverlayHost* host)
    : QWidget(host),
      _kind(kind),
      _frame(frame),
      _layout(std::move(layout)),
      _barrierDismissible(barrierDismissible),
      _focusBefore(FocusReturn::fromFocus()) {
    setObjectName(kind == Kind::Dialog ? QStringLiteral("dialogRoute") : QStringLiteral("sheetRoute"));
    setFocusPolicy(Qt::StrongFocus);
    // The layer takes the focus to hear its keys; its controls show focus.
    setProperty(FocusFrame::kNoFrameProperty, true);
    _frame->setParent(this);
    _frame->show();
}

OverlayRoute* OverlayRoute::of(const QWidget* context) {
    for (auto* w = context; w; w = w->parentWidget()) {
        if (auto* route = qobject_cast<OverlayRoute*>(const_cast<QWidget*>(w))) return route;
    }
    return nullptr;
}

void OverlayRoute::relayout() {
    if (_layout) _frame->setGeometry(_layout(size(), _frame));
}

void OverlayRoute::close() {
    if (_closed) return;
    _closed = true;
    const QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = focus && (focus == this || isAncestorOf(focus));
    hide();
    if (auto* host = qobject_cast<OverlayHost*>(parentWidget())) host->_removed(this);
    // The keyboard goes back to what had it when the route opened (the row
    // or the button that opened it, or its successor when it was built
    // anew), unless something else took it since.
    if (hadFocus) _focusBefore.restore();
    emit closed();
    deleteLater();
}

void OverlayRoute::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), OverlayHost::kScrim);
}

// A click counts as outside when it starts and ends on the scrim.
void OverlayRoute::mousePressEvent(QMouseEvent* e) {
    _pressedOutside = !_frame->geometry().contains(e->position().toPoint());
    e->accept();
}

void OverlayRoute::mouseReleaseEvent(QMouseEvent* e) {
    const bool outside = !_frame->geometry().contains(e->position().toPoint());
    if (_pressedOutside && outside && _barrierDismissible) close();
    _pressedOutside = false;
    e->accept();
}

void OverlayRoute::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && _barrierDismissible) {
        close();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // Enter presses the focused button, else the dialog's main action.
        if (pressFocusedButton(_frame)) return;
        for (auto* button : _frame->findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(e);
}

bool OverlayRoute::focusNextPrevChild(bool next) {
    QWidget* from = QApplication::focusWidget();
    if (!from || (from != this && !isAncestorOf(from))) return QWidget::focusNextPrevChild(next);
    // The window's focus chain runs through the pages too: walk it round,
    // passing over everything outside the route.
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // The route itself takes the focus only to hear its keys.
        const bool stop = w != this && isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
                          w->isEnabled() && !w->focusProxy();
        if (stop) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

bool pressFocusedButton(const QWidget* scope) {
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!focused || !scope || !scope->isAncestorOf(focused) || !focused->isEnabled()) return false;
    focused->click();
    return true;
}

void OverlayRoute::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

bool OverlayRoute::event(QEvent* e) {
    // A sheet sized by its content is first measured before it has been
    // laid out at its own width, where wrapped texts ask for far more
    // height; the frame's new hint arrives here as a layout request.
    if (e->type() == QEvent::LayoutRequest && !_closed) relayout();
    return QWidget::event(e);
}

OverlayHost::OverlayHost(QWidget* covered) : QWidget(covered) {
    setObjectName(QStringLiteral("overlayHost"));
    hide();
    if (covered) {
        covered->installEventFilter(this);
        setGeometry(covered->rect());
    }
}

OverlayRoute* OverlayHost::push(OverlayRoute::Kind kind, QWidget* frame, OverlayRoute::Layout layout,
                                bool barrierDismissible) {
    auto* route = new OverlayRoute(kind, frame, std::move(layout), barrierDismissible, this);
    _routes.append(route);
    if (parentWidget()) setGeometry(parentWidget()->rect());
    route->setGeometry(rect());
    route->relayout();
    show();
    raise();
    if (parentWidget()) {
        for (auto* w : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->property("overlayAbove").toBool()) w->raise();
    }
    route->show();
    route->raise();
    route->setFocus();
    return route;
}

bool OverlayHost::closeTop() {
    auto* top = topRoute();
    if (!top) return false;
    top->close();
    return true;
}

void OverlayHost::closeAll() {
    while (OverlayRoute* top = topRoute()) {
        BasePage::endPagesIn(top);
        top->close();
    }
}

OverlayRoute* OverlayHost::topRoute() const {
    for (auto it = _routes.crbegin(); it != _routes.crend(); ++it) {
        if (*it && !(*it)->isClosed()) return *it;
    }
    return nullptr;
}

OverlayHost* OverlayHost::of(const QWidget* context) {
    if (!context) return nullptr;
    // The nearest layer: one the context lies in, or one laid over an
    // ancestor of it (a lock screen has its own above the pages).
    for (auto* w = context; w; w = w->parentWidget()) {
        if (auto* host = qobject_cast<OverlayHost*>(const_cast<QWidget*>(w))) return host;
        if (auto* host = w->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
    }
    return nullptr;
}

void OverlayHost::_removed(OverlayRoute* route) {
    _routes.removeAll(route);
    _routes.removeAll(nullptr);
    if (auto* top = topRoute()) {
        top->setFocus();
    } else {
        hide();
    }
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        for (const auto& r : std::as_const(_routes)) {
            if (r) r->setGeometry(rect());
        }
    }
    return QWidget::eventFilter(watched, event);
}
