/*
 * Fills Qt's global pool with jobs that block on a semaphore until the destructor or their
 * time-out frees them.
 */
#include "support/HeldQtPool.h"

#include <QThreadPool>
#include <QWidget>

HeldQtPool::HeldQtPool(int timeoutMs) : _threads(QThreadPool::globalInstance()->maxThreadCount()) {
    for (int i = 0; i < _threads; ++i) {
        QThreadPool::globalInstance()->start([this, timeoutMs] {
            _holding.release();
            if (!_release.tryAcquire(1, timeoutMs)) _timedOut = true;
        });
    }
    // Waits until every job has started, one per thread.
    _holding.acquire(_threads);
}

HeldQtPool::~HeldQtPool() {
    _release.release(_threads);
    // The jobs use this object's members, so they must end first.
    QThreadPool::globalInstance()->waitForDone();
}

QImage grabWithQtsPoolHeld(QWidget* widget, bool* waited, int timeoutMs) {
    HeldQtPool held(timeoutMs);
    QImage shot = widget->grab().toImage();
    *waited = held.timedOut();
    return shot;
}
