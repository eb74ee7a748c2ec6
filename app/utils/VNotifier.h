#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A change notifier: listeners without arguments, called in the order of
// their registration with the listeners registered when notifying starts.
class ChangeNotifier {
public:
    using Listener = std::shared_ptr<const std::function<void()>>;

    virtual ~ChangeNotifier() = default;

    static Listener makeListener(std::function<void()> fn) {
        return std::make_shared<const std::function<void()>>(std::move(fn));
    }

    void addListener(const Listener& l) {
        if (l && !_disposed) _listeners.push_back(l);
    }
    void removeListener(const Listener& l) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if (*it == l) {
                _listeners.erase(it);
                return;
            }
        }
    }
    void notifyListeners() {
        const auto snapshot = _listeners;
        for (const auto& l : snapshot) (*l)();
    }
    virtual void dispose() {
        _listeners.clear();
        _disposed = true;
    }
    bool isDisposed() const { return _disposed; }
    int listenerCount() const { return int(_listeners.size()); }

private:
    std::vector<Listener> _listeners;
    bool _disposed = false;
};

// A change notifier that holds one value and notifies when it changes.
template <typename T>
class VNotifier : public ChangeNotifier {
public:
    explicit VNotifier(T value) : _value(std::move(value)) {}

    const T& value() const { return _value; }
    void setValue(T v) {
        if (v == _value) return;
        _value = std::move(v);
        notifyListeners();
    }
    void update(T v, bool forceNotify = false, bool notify = true) {
        if (!forceNotify && v == _value) return;
        _value = std::move(v);
        if (notify) notifyListeners();
    }

private:
    T _value;
};

// Wires a screen's listeners to its notifiers for the screen's lifetime:
// attach at start, detach and dispose at the end. The mix-in owns the
// notifiers that changeNotifier() returns.
class ChangeNotifierMixin {
public:
    using NotifierMap = std::vector<std::pair<ChangeNotifier*, std::vector<ChangeNotifier::Listener>>>;

    virtual ~ChangeNotifierMixin() = default;
    virtual NotifierMap changeNotifier() = 0;

    void initNotifiers() {
        _map = changeNotifier();
        for (auto& [notifier, listeners] : _map)
            for (const auto& l : listeners) notifier->addListener(l);
    }
    void disposeNotifiers() {
        for (auto& [notifier, listeners] : _map) {
            for (const auto& l : listeners) notifier->removeListener(l);
            notifier->dispose();
        }
        _map.clear();
    }

private:
    NotifierMap _map;
};

template <typename A, typename B>
struct Pair {
    A first;
    B second;
};

template <typename A, typename B, typename C>
struct Triple {
    A first;
    B second;
    C third;
};

namespace form_utils {
// The message to show for a form field, or nothing when the text is fine:
// the empty-message for an absent, empty or blank text (when one is given),
// the too-long message when the trimmed text exceeds maxLength UTF-16 units.
std::optional<QString> validateInput(const std::optional<QString>& text, const std::optional<QString>& emptyMsg,
                                     const QString& tooLongMsg, int maxLength);
}  // namespace form_utils
