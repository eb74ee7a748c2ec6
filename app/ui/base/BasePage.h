#pragma once

#include "core/EventBus.h"

#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

// Base of every screen. start() runs once after construction: it registers
// the screen's event handlers (initEventBus) with the event bus, then runs the
// screen's own start-up (onStart). The handlers are removed when the screen
// is destroyed, so no handler outlives its screen.
class BasePage : public QWidget {
    Q_OBJECT
public:
    using EventMap = std::vector<std::pair<QString, EventCallback>>;

    explicit BasePage(QWidget* parent = nullptr);
    ~BasePage() override;

    void start();
    bool isStarted() const { return _started; }

protected:
    // The screen's map from event name to handler (none by default).
    virtual EventMap initEventBus() { return {}; }
    // The screen's own start-up, after its handlers are registered.
    virtual void onStart() {}
    // Removes the handlers early (a screen that ends before it is destroyed).
    void removeEventHandlers();

private:
    std::vector<std::pair<QString, EventHandler>> _handlers;
    bool _started = false;
};
