#pragma once

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// Lets the work the screens put off with a zero-delay timer (until after
// the first frame or the click that caused it) run: a zero-delay timer
// started now fires after every one started before it. Widgets a layout
// took in are shown by a queued call, which is sent as well.
inline void runDeferred() {
    auto ran = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [ran] { *ran = true; });
    EXPECT_TRUE(waitUntil([ran] { return *ran; }));
    QCoreApplication::sendPostedEvents();
}
