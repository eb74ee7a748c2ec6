#include "ui/base/Navigator.h"

#include "ui/base/BasePage.h"
#include "ui/base/OverlayHost.h"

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
