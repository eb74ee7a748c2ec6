#include "ui/base/Navigator.h"

#include "ui/base/BasePage.h"
#include "ui/base/OverlayHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigator"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    layout->addWidget(_stack);
    _overlay = new OverlayHost(this);
}

void Navigator::setHome(QWidget* home) {
    if (!home) return;
    if (auto* old = this->home(); old && old != home) {
        _stack->removeWidget(old);
        old->deleteLater();
    }
    _stack->insertWidget(0, home);
    if (_stack->count() == 1) _stack->setCurrentIndex(0);
    if (auto* page = qobject_cast<BasePage*>(home); page && !page->isStarted()) page->start();
}

void Navigator::push(BasePage* page) {
    if (!page) return;
    _stack->addWidget(page);
    _stack->setCurrentWidget(page);
    page->start();
    emit pageChanged(page);
}

bool Navigator::pop() {
    if (_overlay->closeTop()) return true;
    if (!canPop()) return false;
    QWidget* top = _stack->widget(_stack->count() - 1);
    // The page stops hearing events now, not when it is finally deleted.
    if (auto* page = qobject_cast<BasePage*>(top)) page->end();
    _stack->removeWidget(top);
    top->hide();
    top->deleteLater();
    _stack->setCurrentIndex(_stack->count() - 1);
    emit pageChanged(currentPage());
    return true;
}

bool Navigator::goBack() {
    if (OverlayRoute* top = _overlay->topRoute()) {
        if (top->barrierDismissible() || qobject_cast<BasePage*>(top->frame())) top->close();
        return true;
    }
    return pop();
}

bool Navigator::isBackKey(const QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier)
        return e->key() == Qt::Key_Escape || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Back;
    return mods == Qt::AltModifier && e->key() == Qt::Key_Left;
}

void Navigator::keyPressEvent(QKeyEvent* e) {
    if (isBackKey(e)) {
        e->setAccepted(goBack());
        return;
    }
    QWidget::keyPressEvent(e);
}

bool Navigator::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) _watchWindow();
    return QWidget::event(e);
}

void Navigator::_watchWindow() {
    QWidget* w = window();
    if (w == this || w == _watchedWindow) return;
    if (_watchedWindow) _watchedWindow->removeEventFilter(this);
    _watchedWindow = w;
    w->installEventFilter(this);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    // A key the window itself receives: focus is outside the navigator, or
    // nowhere. Keys from inside that the navigator handled never get here.
    if (watched == _watchedWindow && event->type() == QEvent::KeyPress && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        if (isBackKey(key) && (!focus || !isAncestorOf(focus)) && goBack()) return true;
    }
    return QWidget::eventFilter(watched, event);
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
