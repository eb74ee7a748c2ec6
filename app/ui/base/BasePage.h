#pragma once

#include "core/EventBus.h"

#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

// Base of every screen. start() runs once after construction: it registers
// the screen's event handlers (initEventBus) with the event bus, then runs the
// screen's own start-up (onStart), so a handler is in place before any of the
// screen's own start-up code runs. end() runs the screen's own clean-up
// (onEnd) and then removes exactly the handler objects it registered; other
// screens' handlers of the same names stay. The destructor ends a screen that
// was not ended, so no handler outlives its screen.
//
// Handlers stay registered from start to end without a pause: a covered
// screen, or a page of a stack that is not shown, keeps hearing events.
class BasePage : public QWidget {
    Q_OBJECT
public:
    // Event name -> handler, registered in this order; a name at most once.
    using EventMap = std::vector<std::pair<QString, EventCallback>>;

    explicit BasePage(QWidget* parent = nullptr);
    ~BasePage() override;

    void start();
    void end();
    // Ends the widget when it is a page, then every page inside it (the
    // outer one first: its own end may still use those inside).
    static void endPagesIn(QWidget* widget);
    bool isStarted() const { return _started; }
    bool isEnded() const { return _ended; }

protected:
    // The screen's map from event name to handler (none by default). Called
    // once, from start(): the set of events is fixed for the screen's life.
    virtual EventMap initEventBus() { return {}; }
    // The screen's own start-up, after its handlers are registered.
    virtual void onStart() {}
    // The screen's own clean-up, before its handlers are removed.
    virtual void onEnd() {}
    // Removes the handlers early (a screen that ends before it is destroyed).
    void removeEventHandlers();

private:
    std::vector<std::pair<QString, EventHandler>> _handlers;
    bool _started = false;
    bool _ended = false;
};
