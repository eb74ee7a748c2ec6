#include "support/TestSupport.h"
#include "ui/base/FirstPaint.h"

#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// A widget that notes whether it has been painted when the job runs.
class PaintProbe : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

class FirstPaintTest : public AppTestBase {};

TEST_F(FirstPaintTest, AShownWidgetIsPaintedBeforeTheJobRuns) {
    PaintProbe widget;
    widget.setObjectName(QStringLiteral("firstPaintProbe"));
    widget.resize(200, 100);
    widget.show();
    int paintsAtJob = -1;
    first_paint::afterFirstPaint(&widget, [&] { paintsAtJob = widget.paints; }, 5000);
    EXPECT_TRUE(waitUntil([&] { return paintsAtJob >= 0; }));
    EXPECT_GE(paintsAtJob, 1);
}

// At start the screens are built first and the window is shown on the next
// turn: the job still waits for the picture.
TEST_F(FirstPaintTest, AWindowShownOnTheNextTurnIsPaintedBeforeTheJobRuns) {
    PaintProbe widget;
    widget.setObjectName(QStringLiteral("firstPaintQueuedShow"));
    widget.resize(200, 100);
    QTimer::singleShot(0, &widget, [&] { widget.show(); });
    int paintsAtJob = -1;
    first_paint::afterFirstPaint(&widget, [&] { paintsAtJob = widget.paints; }, 5000);
    EXPECT_TRUE(waitUntil([&] { return paintsAtJob >= 0; }));
    EXPECT_GE(paintsAtJob, 1);
}

TEST_F(FirstPaintTest, AHiddenWidgetRunsTheJobOnTheNextTurnAndAGoneOneNever) {
    auto* widget = new PaintProbe();
    int runs = 0;
    first_paint::afterFirstPaint(widget, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);

    // A shown widget deleted before its first paint takes its job along.
    widget->show();
    first_paint::afterFirstPaint(widget, [&] { ++runs; }, 10);
    delete widget;
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

}  // namespace
