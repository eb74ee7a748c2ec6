/*
 * Ties a screen's event handlers to its life span. Two flags make start() and end() take effect
 * once each, and end() does nothing before start(). The handler objects are kept because the bus
 * needs the same object again to remove it.
 */
#include "ui/base/BasePage.h"

#include <QDebug>
#include <QSet>

BasePage::BasePage(QWidget* parent) : QWidget(parent) {}

// onEnd() is not called from here: the screen's own part is already gone.
BasePage::~BasePage() { removeEventHandlers(); }

void BasePage::start() {
    if (_started) return;
    _started = true;
    QSet<QString> seen;
    for (auto& [name, fn] : initEventBus()) {
        if (!fn) continue;
        if (seen.contains(name)) {
            qWarning() << "page" << metaObject()->className() << "lists the event" << name << "twice; kept the first";
            continue;
        }
        // Marked only after the null check, so an empty handler does not block a later one of the
        // same name.
        seen.insert(name);
        auto handler = EventBus::makeHandler(std::move(fn));
        EventBus::eventBus().addListener(name, handler);
        _handlers.emplace_back(name, std::move(handler));
    }
    onStart();
}

void BasePage::end() {
    if (!_started || _ended) return;
    // Set before onEnd(), so a nested call to end() returns at once.
    _ended = true;
    onEnd();
    removeEventHandlers();
}

void BasePage::endPagesIn(QWidget* widget) {
    if (!widget) return;
    if (auto* page = qobject_cast<BasePage*>(widget)) page->end();
    for (BasePage* inner : widget->findChildren<BasePage*>()) inner->end();
}

void BasePage::removeEventHandlers() {
    for (const auto& [name, handler] : _handlers) EventBus::eventBus().removeListener(name, handler);
    // Emptying the list makes a repeated call harmless, such as the destructor's after end().
    _handlers.clear();
}
