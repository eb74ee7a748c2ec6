#pragma once

#include <functional>
#include <memory>
#include <utility>

// A shared state holder that lives while someone watches it: watch() hands
// out the living notifier, or makes a new one with the factory when the last
// watcher has let go of the previous one. Watchers keep the pointer for as
// long as they show its value.
template <typename N>
class SharedNotifier {
public:
    using Factory = std::function<std::shared_ptr<N>()>;

    explicit SharedNotifier(Factory factory) : _factory(std::move(factory)) {}

    std::shared_ptr<N> watch() {
        if (auto alive = _current.lock()) return alive;
        auto made = _factory();
        _current = made;
        return made;
    }
    // The living notifier, without making one.
    std::shared_ptr<N> peek() const { return _current.lock(); }
    bool isAlive() const { return !_current.expired(); }

private:
    Factory _factory;
    std::weak_ptr<N> _current;
};
