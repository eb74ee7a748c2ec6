/*
 * Puts a toast overlay on a shown 800 by 600 window, raises toasts through the free helper
 * functions and reads the result back from the overlay. The overlay is found by its object name
 * "toast", and one pointer to it serves for several toasts in a test, since a new toast changes
 * the text and place of the same widget. Durations run in real time, so hiding and the change
 * after a held toast are polled for, while text and geometry are checked right after the call.
 */
#include "support/TestSupport.h"
#include "ui/widget/ToastOverlay.h"
#include "utils/functions.h"

#include <QTest>

namespace {

class ToastTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        window.resize(800, 600);
        window.show();
        ToastOverlay::install(&window);
    }
    void TearDown() override {
        ToastSink::install({});
        AppTestBase::TearDown();
    }
    QWidget window;
};

TEST_F(ToastTest, ShowsPlainTextOverTheWindowForItsDuration) {
    functions::toast(QStringLiteral("<b>服务器</b> 错误"), 200);
    auto* toast = window.findChild<ToastOverlay*>("toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->textFormat(), Qt::PlainText);
    EXPECT_EQ(toast->text(), QStringLiteral("<b>服务器</b> 错误"));
    // Half of the 800 pixel width, give or take one: QRect::center() works on whole pixels, so a
    // toast 100 wide at x 350 reports 399.
    EXPECT_LE(std::abs(toast->geometry().center().x() - 400), 1);
    // One line, with the padding around it.
    EXPECT_GE(toast->height(), toast->fontMetrics().height() + 24);
    EXPECT_GE(toast->width(), toast->fontMetrics().horizontalAdvance(toast->text()) + 24);
    EXPECT_TRUE(waitUntil([&] { return !toast->isVisible(); }));
}

TEST_F(ToastTest, GravityPlacesTheToast) {
    functions::toast(QStringLiteral("top"), 1000, ToastGravity::Top);
    auto* toast = window.findChild<ToastOverlay*>("toast");
    EXPECT_EQ(toast->y(), 60);
    functions::toast(QStringLiteral("bottom"), 1000, ToastGravity::Bottom);
    // QRect::bottom() is y + height - 1, hence the + 1. The edge lies at 600 - 60, mirroring the
    // 60 from the top.
    EXPECT_EQ(toast->geometry().bottom() + 1, 540);
    EXPECT_EQ(toast->text(), QStringLiteral("bottom"));
}

// A held toast keeps its place for its time; of the toasts that came
// meanwhile the last one follows, then toasts replace each other again.
TEST_F(ToastTest, AHeldToastShowsItsTimeAndTheLastToComeFollows) {
    functions::toastHeld(QStringLiteral("已添加所选的6张"), 300);
    auto* toast = window.findChild<ToastOverlay*>("toast");
    ASSERT_NE(toast, nullptr);
    functions::toast(QStringLiteral("first"));
    functions::toast(QStringLiteral("second"));
    EXPECT_EQ(toast->text(), QStringLiteral("已添加所选的6张"));
    ASSERT_TRUE(waitUntil([&] { return toast->text() != QStringLiteral("已添加所选的6张"); }));
    EXPECT_EQ(toast->text(), QStringLiteral("second"));
    EXPECT_TRUE(toast->isVisible());
    functions::toast(QStringLiteral("third"));
    EXPECT_EQ(toast->text(), QStringLiteral("third"));
    EXPECT_TRUE(waitUntil([&] { return !toast->isVisible(); }));
}

}  // namespace
