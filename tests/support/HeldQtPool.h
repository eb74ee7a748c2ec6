#pragma once

#include <QImage>
#include <QSemaphore>
#include <atomic>

class QWidget;

// Keeps every thread of Qt's global pool busy while it lives, or until the
// time-out lets them go by themselves (then timedOut() tells). Qt's painter
// and image code hand the rows of a large fill, scaling or conversion to
// that pool and sleep until they are done: with the pool held, such work on
// the UI thread waits for the time-out.
class HeldQtPool {
public:
    explicit HeldQtPool(int timeoutMs = 20000);
    ~HeldQtPool();
    HeldQtPool(const HeldQtPool&) = delete;
    HeldQtPool& operator=(const HeldQtPool&) = delete;
    bool timedOut() const { return _timedOut; }

private:
    const int _threads;
    std::atomic<bool> _timedOut{false};
    QSemaphore _holding;
    QSemaphore _release;
};

// The widget as drawn now with Qt's pool held; `waited` tells whether the
// drawing waited for the pool's time-out.
QImage grabWithQtsPoolHeld(QWidget* widget, bool* waited, int timeoutMs = 3000);
