/*
 * Keeps an ordered list of handlers for each event name and calls them one after another inside
 * sendEvent, before it returns. sendEvent walks a copy of the list but checks each handler against
 * the live one, so handlers may add or remove listeners while they run. The map has no lock, so
 * calls from different threads must not overlap.
 */
#include "core/EventBus.h"

#include <QDebug>
#include <algorithm>

EventBus& EventBus::eventBus() {
    static EventBus instance;
    return instance;
}

void EventBus::addListener(const QString& name, const EventHandler& callback) {
    if (!callback) return;
    auto& entry = _entries[name];
    if (!entry) entry.emplace();
    entry->push_back(callback);
    qDebug().noquote() << "------添加广播事件" << name + QStringLiteral("  ") + QString::number(entry->size());
}

void EventBus::removeListener(const QString& name, const EventHandler& callback) {
    auto it = _entries.find(name);
    if (it == _entries.end() || !it->second) return;
    qDebug().noquote() << "------移除广播事件" << name << (callback ? "handler" : "all");
    if (!callback) {
        // The name stays without a list: a running delivery stops, and sendEvent returns false
        // until a listener is added.
        it->second.reset();
        return;
    }
    auto& list = *it->second;
    // Shared pointers compare by the object they point to, so the caller must pass the very
    // handler it added.
    auto pos = std::find(list.begin(), list.end(), callback);
    if (pos != list.end()) list.erase(pos);
}

bool EventBus::sendEvent(const QString& name, const EventPayload& payload) {
    auto it = _entries.find(name);
    if (it == _entries.end() || !it->second) return false;
    // Deliver to the handlers present now. The list may change while the
    // handlers run, so work on a copy and skip any handler that has been
    // removed meanwhile (its screen may already be gone).
    const std::vector<EventHandler> snapshot = *it->second;
    for (const auto& handler : snapshot) {
        // Looked up again for each handler, because the one before may have cleared the map.
        auto cur = _entries.find(name);
        if (cur == _entries.end() || !cur->second) break;
        const auto& live = *cur->second;
        if (std::find(live.begin(), live.end(), handler) == live.end()) continue;
        qDebug().noquote() << "------广播通知事件" << name + QStringLiteral("  ") + QString::number(snapshot.size());
        (*handler)(payload);
    }
    // True means that a list exists, even one emptied by single removals.
    return true;
}

int EventBus::listenerCount(const QString& name) const {
    auto it = _entries.find(name);
    if (it == _entries.end() || !it->second) return 0;
    return int(it->second->size());
}
