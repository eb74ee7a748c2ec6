/*
 * Checks the refresh buttons and their click gate, the platform choice and wheel steps of the
 * scroll controller, and the spinner of the refresh indicator. Clicks and wheel events go to real
 * widgets in a KitWindow, while FakeClock supplies the time the button's gate compares, so no test
 * waits out the interval. The callbacks count their runs, and those counters tell an accepted
 * click from a refused one. The indicator's refresh hangs on a timer that the test itself ends.
 */
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/widget/CircularProgress.h"
#include "ui/widget/CompatScrollController.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/VLRefreshIndicator.h"

#include <QCoroTimer>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

class RefreshButtonTest : public AppTestBase {};

TEST_F(RefreshButtonTest, ClicksFasterThanOnePerTwoAndAHalfSecondsAreRefusedWithAToast) {
    KitWindow w(QSize(600, 400));
    FakeClock clock(1'700'000'000'000);
    ToastRecorder toasts;
    int runs = 0;
    auto* button = new VLRefreshAppBarButton([&] { ++runs; }, w.home());
    button->show();

    QTest::mouseClick(button, Qt::LeftButton);  // the first click is always accepted
    EXPECT_EQ(runs, 1);
    clock.advance(1000);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请勿频繁操作")});
    EXPECT_EQ(button->gate().lastClickTime, 1'700'000'000'000);  // a refused click keeps the interval
    // The gate now sees 1000 + 1600 = 2600 ms since the accepted click, which is over 2500. Had
    // the refused click moved lastClickTime, just 1600 ms would count and this click would be
    // refused too.
    clock.advance(1600);                                          // 2.6 s after the first
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(toasts.texts().size(), 1);
}

TEST_F(RefreshButtonTest, BusyStateShowsA20PxSpinnerAndStillAcceptsClicks) {
    KitWindow w(QSize(600, 400));
    FakeClock clock(5'000'000);
    int runs = 0;
    auto* fab = new VLRefreshFloatingActionButton([&] { ++runs; }, w.home());
    fab->show();
    auto* spinner = fab->findChild<CircularProgress*>("refreshSpinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->isVisible());

    fab->stopRefresh();  // not refreshing: nothing to redraw
    EXPECT_EQ(fab->stateRedraws(), 0);
    fab->startRefresh();
    // Setting the state the button already has must not redraw it: after these two calls the count
    // is 1, not 2.
    fab->updateRefreshState(true);
    EXPECT_TRUE(fab->isRefreshing());
    EXPECT_EQ(fab->stateRedraws(), 1);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->size(), QSize(20, 20));
    // The busy state takes no part in the click rule.
    QTest::mouseClick(fab, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    fab->stopRefresh();
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(fab->stateRedraws(), 2);
}

TEST(RefreshClickGate, IntervalBoundaries) {
    RefreshClickGate gate;
    EXPECT_TRUE(gate.accept(2500));  // 2500 - 0 is not below the interval
    // 4999 - 2500 = 2499 is one short. The refusal leaves 2500 as the start, so 5000 gives exactly
    // 2500 and passes.
    EXPECT_FALSE(gate.accept(4999));
    EXPECT_TRUE(gate.accept(5000));
}

TEST(CompatScrollController, AdaptiveByPlatform) {
    // With true, macOS and Linux get no controller, so a caller must allow for null.
    EXPECT_EQ(CompatScrollController::adaptive(true, AppPlatform::MacOS), nullptr);
    EXPECT_EQ(CompatScrollController::adaptive(true, AppPlatform::Linux), nullptr);
    auto plain = CompatScrollController::adaptive(false, AppPlatform::MacOS);
    ASSERT_NE(plain, nullptr);
    // The controller exists, but the null cast shows it is not the compat type. On Windows the
    // casts below succeed for either flag.
    EXPECT_EQ(qobject_cast<CompatScrollController*>(plain.get()), nullptr);
    EXPECT_NE(qobject_cast<CompatScrollController*>(CompatScrollController::adaptive(true, AppPlatform::Windows).get()),
              nullptr);
    EXPECT_NE(qobject_cast<CompatScrollController*>(CompatScrollController::adaptive(false, AppPlatform::Windows).get()),
              nullptr);
    EXPECT_TRUE(ScrollBehaviorAdaptive::showsScrollbar(AppPlatform::MacOS));
    EXPECT_FALSE(ScrollBehaviorAdaptive::showsScrollbar(AppPlatform::IOS));
}

class CompatScrollTest : public AppTestBase {};

TEST_F(CompatScrollTest, WheelStepsJump160PxAndStopAtTheEnd) {
    KitWindow w(QSize(600, 400));
    auto* area = new QScrollArea(w.home());
    auto* content = new QWidget();
    content->setFixedSize(300, 500);
    area->setWidget(content);
    area->setGeometry(0, 0, 320, 300);
    area->show();
    auto controller = CompatScrollController::adaptive(true, AppPlatform::Windows);
    controller->attach(area);
    QScrollBar* bar = area->verticalScrollBar();
    // The content is 500 px high and the viewport at most 300, so the range is about 200. The
    // first step has to land on 160 without being cut by the end.
    ASSERT_GT(bar->maximum(), 160);
    auto wheelDown = [&] {
        // An angle delta of -120 is one wheel notch down; the pixel delta stays null, as with a
        // plain mouse wheel.
        QWheelEvent e(QPointF(10, 10), area->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area->viewport(), &e);
    };
    wheelDown();
    EXPECT_EQ(bar->value(), 160);
    wheelDown();
    wheelDown();
    EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace

namespace {

// Completes at the timer's next timeout. The timer is borrowed, so it has to outlive the task.
QCoro::Task<> waitOn(QTimer* gate) { co_await *gate; }

TEST_F(RefreshButtonTest, RefreshIndicatorShowsItsSpinnerUntilTheRefreshCompletes) {
    KitWindow w(QSize(600, 400));
    QTimer gate;
    gate.setSingleShot(true);
    // One hour keeps the refresh pending until the test restarts the timer.
    gate.start(3'600'000);
    int runs = 0;
    auto* indicator = new VLRefreshIndicator(new QLabel(QStringLiteral("list")), [&]() -> QCoro::Task<> {
        ++runs;
        return waitOn(&gate);
    }, w.home());
    indicator->resize(300, 300);
    // The indicator's own show() starts a refresh and hides QWidget's, so the qualified call is
    // needed to put the widget on screen.
    indicator->QWidget::show();
    indicator->show();
    indicator->show();  // one refresh at a time
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(indicator->spinner()->isVisible());
    // Restarting with 0 lets the timer fire as soon as waitUntil runs the event loop, which ends
    // the refresh.
    gate.start(0);
    (void)waitUntil([&] { return !indicator->isRefreshing(); });
    EXPECT_FALSE(indicator->isRefreshing());
    EXPECT_FALSE(indicator->spinner()->isVisible());
    // The light look's primary is pure white: the spinner takes the secondary colour.
    EXPECT_EQ(VLRefreshIndicator::spinnerColor(QColor::fromRgba(0xFFFFFFFF), Qt::blue), QColor(Qt::blue));
    EXPECT_EQ(VLRefreshIndicator::spinnerColor(QColor::fromRgba(0xFF3792FA), Qt::blue), std::nullopt);
}

}  // namespace
