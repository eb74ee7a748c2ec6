// The busy ring of a picture that uploads turns twenty times a second. Qt's
// painter hands the fill of an antialiased shape, even one this small, to
// its own thread pool and sleeps until the pool's threads have done it: on
// a busy machine each frame held the UI thread asleep. The ring draws each
// frame once and copies it afterwards.
#include "support/HeldQtPool.h"
#include "ui/image/RingSpinner.h"

#include <gtest/gtest.h>

namespace {

TEST(RingSpinnerTest, AFrameDrawnBeforeIsCopiedWithoutQtsThreadPool) {
    RingSpinner ring(16, 2, Qt::white, QColor(255, 255, 255, 0x50));
    const QImage first = ring.grab().toImage();
    QImage again;
    bool timedOut = false;
    {
        HeldQtPool held;
        again = ring.grab().toImage();
        timedOut = held.timedOut();
    }
    EXPECT_FALSE(timedOut) << "the frame waited for Qt's pool";
    EXPECT_EQ(again, first);
}

}  // namespace
