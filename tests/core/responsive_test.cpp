/*
 * Pins the size rules behind the adaptive layouts, first as plain functions of a QSizeF and then
 * through live widgets. The table test needs no window, while the layout and footer tests show
 * one, resize it and give it time with waitUntil before they assert. The results of those waits
 * are thrown away, so a timeout surfaces in the EXPECT that follows, along with the actual value.
 */
#include "responsive/Responsive.h"
#include "support/TestSupport.h"

#include <QLabel>

namespace {

TEST(SizeClassTest, ThresholdsTable) {
    // The flags can overlap: in these rows a shorter side under 500 makes a size mobile whatever
    // its width. So 600x400 is mobile and tablet at once, yet layoutFor goes by the width and
    // answers Tablet.
    struct Case {
        double w, h;
        bool mobile, tablet, desktop, smallTablet;
        size_class::Layout layout;
    } cases[] = {
        {499, 900, true, false, false, false, size_class::Layout::Phone},
        {500, 900, false, true, false, true, size_class::Layout::Tablet},
        {500, 499, true, true, false, true, size_class::Layout::Tablet},
        {600, 400, true, true, false, true, size_class::Layout::Tablet},
        {767, 900, false, true, false, true, size_class::Layout::Tablet},
        {768, 900, false, true, false, false, size_class::Layout::Tablet},
        {1099, 700, false, true, false, false, size_class::Layout::Tablet},
        {1100, 700, false, false, true, false, size_class::Layout::Desktop},
        {1100, 400, true, false, true, false, size_class::Layout::Desktop},
    };
    for (const auto& c : cases) {
        const QSizeF s(c.w, c.h);
        EXPECT_EQ(size_class::isMobile(s), c.mobile) << c.w << "x" << c.h;
        EXPECT_EQ(size_class::isTablet(s), c.tablet) << c.w << "x" << c.h;
        EXPECT_EQ(size_class::isDesktop(s), c.desktop) << c.w << "x" << c.h;
        EXPECT_EQ(size_class::isSmallTablet(s), c.smallTablet) << c.w << "x" << c.h;
        EXPECT_EQ(size_class::layoutFor(s), c.layout) << c.w << "x" << c.h;
    }
    // The limit includes 375 itself, and widths are compared as doubles: 375.5 would pass if it
    // were cut to an integer.
    EXPECT_TRUE(size_class::isSmallPhone(QSizeF(375, 800)));
    EXPECT_FALSE(size_class::isSmallPhone(QSizeF(375.5, 800)));
    EXPECT_DOUBLE_EQ(size_class::itemSlideRatio(QSizeF(400, 800)), 0.7);
    EXPECT_DOUBLE_EQ(size_class::itemSlideRatio(QSizeF(800, 800)), 0.5);
    // The flag matters on the narrow size, 0.85 against 0.7; at 800 wide even true gives 0.5.
    EXPECT_DOUBLE_EQ(size_class::assetItemSlideRatio(QSizeF(400, 800), true), 0.85);
    EXPECT_DOUBLE_EQ(size_class::assetItemSlideRatio(QSizeF(400, 800), false), 0.7);
    EXPECT_DOUBLE_EQ(size_class::assetItemSlideRatio(QSizeF(800, 800), true), 0.5);
}

TEST(ResponsiveViewTest, SwitchesLayoutsAsTheWindowIsResized) {
    auto* phone = new QLabel("phone");
    auto* tablet = new QLabel("tablet");
    auto* desktop = new QLabel("desktop");
    Responsive view(phone, tablet, desktop);
    view.show();
    // The widths sit on both sides of each threshold, and the last step drops from desktop
    // straight to phone, skipping tablet.
    const struct {
        int w;
        QWidget* expected;
    } steps[] = {{499, phone}, {500, tablet}, {1099, tablet}, {1100, desktop}, {499, phone}};
    for (const auto& s : steps) {
        view.resize(s.w, 900);
        (void)waitUntil([&] { return view.currentView() == s.expected; });
        EXPECT_EQ(view.currentView(), s.expected) << s.w;
    }
    // Depends on the last step having left the view 499 wide.
    EXPECT_TRUE(Responsive::isMobile(phone));
}

TEST(ResponsiveViewTest, ListFooterHeights) {
    QWidget window;
    window.resize(400, 800);
    // With true the footer follows the window's width, 64 high at 400 and 150 at 800; with false
    // it is 64 after both.
    auto* tall = new ResponsiveListFooter(true, &window);
    auto* flat = new ResponsiveListFooter(false, &window);
    window.show();
    (void)waitUntil([&] { return tall->height() == 64; });
    EXPECT_EQ(tall->height(), 64);
    window.resize(800, 800);  // the footers themselves keep their size
    (void)waitUntil([&] { return tall->height() == 150; });
    EXPECT_EQ(tall->height(), 150);
    EXPECT_EQ(flat->height(), 64);
}

TEST(ResponsiveViewTest, PixelRatioIsKeptFromTheFirstRead) {
    // The ratio outlives a test, so it is cleared here to make the next read the first one, and
    // again at the end so that later tests do not inherit it.
    Responsive::resetForTests();
    QWidget w;
    const double first = Responsive::devicePixelRatio(&w);
    EXPECT_GT(first, 0);
    // A null widget has no ratio of its own, so an equal answer must be the remembered one.
    EXPECT_DOUBLE_EQ(Responsive::devicePixelRatio(nullptr), first);
    Responsive::resetForTests();
}

}  // namespace
