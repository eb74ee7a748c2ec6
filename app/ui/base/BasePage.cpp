#include "ui/base/BasePage.h"

BasePage::BasePage(QWidget* parent) : QWidget(parent) {}

BasePage::~BasePage() { removeEventHandlers(); }

void BasePage::start() {
    if (_started) return;
    _started = true;
    for (auto& [name, fn] : initEventBus()) {
        auto handler = EventBus::makeHandler(std::move(fn));
        EventBus::eventBus().addListener(name, handler);
        _handlers.emplace_back(name, std::move(handler));
    }
    onStart();
}

void BasePage::removeEventHandlers() {
    for (const auto& [name, handler] : _handlers) EventBus::eventBus().removeListener(name, handler);
    _handlers.clear();
}
