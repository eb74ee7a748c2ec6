#pragma once

#include <QString>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The process-wide event bus: screens that do not know each other keep in
// step through named events with at most one payload. A handler is a shared
// function object; the same object added twice is called twice, and removing
// it removes one occurrence.
using EventPayload = std::any;
using EventCallback = std::function<void(const EventPayload&)>;
using EventHandler = std::shared_ptr<const EventCallback>;

// A payload as a T, sent either as a T or as an optional T; nothing for an
// empty payload, an empty optional or another kind.
template <typename T>
std::optional<T> payloadAs(const EventPayload& payload) {
    if (const auto* value = std::any_cast<T>(&payload)) return *value;
    if (const auto* maybe = std::any_cast<std::optional<T>>(&payload)) return *maybe;
    return std::nullopt;
}

class EventBus {
public:
    static EventBus& eventBus();

    static EventHandler makeHandler(EventCallback fn) {
        return std::make_shared<const EventCallback>(std::move(fn));
    }

    // Appends the handler to the name's list; a null handler is ignored.
    void addListener(const QString& name, const EventHandler& callback);
    // Removes one occurrence of the handler, or without one the whole list.
    void removeListener(const QString& name, const EventHandler& callback = nullptr);
    // Calls the name's handlers in order with the payload; false when the
    // name has no list. A handler added during the delivery is not called in
    // it; one removed during the delivery is skipped. A handler's exception
    // reaches the sender and ends the delivery.
    bool sendEvent(const QString& name, const EventPayload& payload = {});

    // Number of handlers under the name (tests and diagnostics).
    int listenerCount(const QString& name) const;

    // Tests: forget every entry.
    void clear() { _entries.clear(); }

private:
    EventBus() = default;

    // A name whose list was dropped keeps an empty entry (nullopt).
    std::map<QString, std::optional<std::vector<EventHandler>>> _entries;
};
