// The busy ring of a picture that uploads turns twenty times a second. Qt's
// painter hands the fill of an antialiased shape, even one this small, to
// its own thread pool and sleeps until the pool's threads have done it: on
// a busy machine each frame held the UI thread asleep. The ring draws each
// frame once and copies it afterwards.
#include "ui/image/RingSpinner.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Keeps every thread of Qt's pool busy until released, or until a generous
// time-out lets them go by themselves (then `timedOut` tells).
class HeldQtPool {
public:
    HeldQtPool() : _threads(QThreadPool::globalInstance()->maxThreadCount()) {
        for (int i = 0; i < _threads; ++i) {
            QThreadPool::globalInstance()->start([this] {
                _holding.release();
                if (!_release.tryAcquire(1, 20000)) timedOut = true;
            });
        }
        _holding.acquire(_threads);
    }
    ~HeldQtPool() {
        _release.release(_threads);
        QThreadPool::globalInstance()->waitForDone();
    }
    std::atomic<bool> timedOut{false};

private:
    const int _threads;
    QSemaphore _holding;
    QSemaphore _release;
};

TEST(RingSpinnerTest, AFrameDrawnBeforeIsCopiedWithoutQtsThreadPool) {
    RingSpinner ring(16, 2, Qt::white, QColor(255, 255, 255, 0x50));
    const QImage first = ring.grab().toImage();
    QImage again;
    bool timedOut = false;
    {
        HeldQtPool held;
        again = ring.grab().toImage();
        timedOut = held.timedOut;
    }
    EXPECT_FALSE(timedOut) << "the frame waited for Qt's pool";
    EXPECT_EQ(again, first);
}

}  // namespace
