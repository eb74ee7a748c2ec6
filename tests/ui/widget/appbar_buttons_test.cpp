/*
 * Tests the application bar, the buttons and the small row controls by building them in a real
 * window and then clicking, measuring or restyling them. The bar tests switch the shared
 * ThemeManager and compare what one bar shows before and after, and they open a page to see how
 * the title and the back button share the space. The control tests check which presses reach a
 * callback and that switches report a new value without taking it over. Many sizes are exact pixel
 * values, so a widget has to be shown or resized before it is measured or clicked.
 */
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/BasePage.h"
#include "ui/base/base.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/CircularProgress.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/badges.h"
#include "ui/widget/buttons.h"
#include "ui/widget/switches.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The theme value outlives a single test, so it goes back to none before the base class clears up.
class AppBarTest : public AppTestBase {
protected:
    void TearDown() override {
        ThemeManager::instance().setValue(std::nullopt);
        AppTestBase::TearDown();
    }
};

// The line needs both the light look and the default option: it is missing when withDivider is off
// and also in the dark look.
TEST_F(AppBarTest, DividerOnlyInTheLightLook) {
    KitWindow w(QSize(600, 400));
    ThemeManager::instance().setValue(ThemeHelper::kWhite);
    auto* light = AppTheme::buildAppBar(w.home(), QStringLiteral("账单"));
    EXPECT_NE(light->bottomLine(), nullptr);
    auto* without = AppTheme::buildAppBar(w.home(), QStringLiteral("账单"), {.withDivider = false});
    EXPECT_EQ(without->bottomLine(), nullptr);
    ThemeManager::instance().setValue(ThemeHelper::kDark);
    auto* dark = AppTheme::buildAppBar(w.home(), QStringLiteral("账单"));
    EXPECT_EQ(dark->bottomLine(), nullptr);
    EXPECT_EQ(dark->backgroundColor(), QColor::fromRgba(0xFF121212));
}

// The same bar, title and action are kept throughout, so the checks fail if a theme change reaches
// only newly built bars. The bottom line is asked for anew each time because it comes and goes
// with the look.
TEST_F(AppBarTest, AnOpenBarFollowsAThemeChange) {
    KitWindow w(QSize(600, 400));
    ThemeManager::instance().setValue(ThemeHelper::kWhite);
    // Built without a parent and handed over through the bar's actions. It has to follow the theme
    // from there as well.
    auto* action = VLAppBar::buildSimpleBarAction(nullptr, {}, {.title = QStringLiteral("保存")});
    auto* bar = AppTheme::buildAppBar(w.home(), QStringLiteral("账单"), {.actions = {action}});
    auto* title = bar->findChild<QLabel*>(QStringLiteral("appBarTitle"));
    ASSERT_NE(title, nullptr);
    // The light colours are remembered, not written out, so the test checks the change and the
    // return without fixing the exact values.
    const QColor lightTitle = title->palette().color(QPalette::WindowText);
    const QColor lightAction = action->palette().color(QPalette::ButtonText);
    ASSERT_NE(bar->bottomLine(), nullptr);

    ThemeManager::instance().setValue(ThemeHelper::kDark);
    EXPECT_EQ(bar->bottomLine(), nullptr);
    EXPECT_NE(title->palette().color(QPalette::WindowText), lightTitle);
    EXPECT_NE(action->palette().color(QPalette::ButtonText), lightAction);
    EXPECT_EQ(bar->backgroundColor(), QColor::fromRgba(0xFF121212));

    ThemeManager::instance().setValue(ThemeHelper::kWhite);
    EXPECT_NE(bar->bottomLine(), nullptr);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), lightTitle);
}

TEST_F(AppBarTest, TapActionsWrapTheBarAndTapScrollToTopScrollsThePageList) {
    KitWindow w(QSize(600, 400));
    auto* page = new QWidget(w.home());
    auto* column = new QVBoxLayout(page);
    int taps = 0;
    auto* list = new QListWidget(page);
    // Two hundred rows are far more than 400 pixels can show, so the list has a real distance to
    // scroll.
    for (int i = 0; i < 200; ++i) list->addItem(QString::number(i));
    auto* bar = AppTheme::buildAppBar(page, QStringLiteral("列表"), {.tapScrollToTop = true, .onTap = [&] { ++taps; }});
    column->addWidget(bar);
    column->addWidget(list);
    page->resize(600, 400);
    page->show();
    // The layout has to run first; until then the scroll bar's maximum does not reflect the list,
    // and setting it could leave the list at the top, where the later check proves nothing.
    QCoreApplication::processEvents();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_NE(bar->clickable(), nullptr);
    // The point lies inside the 56 pixel high bar. One click has to do both jobs, run the callback
    // and start the scroll.
    QTest::mouseClick(bar->clickable(), Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_EQ(taps, 1);
    // The scroll animates over a second (longer on a loaded machine).
    (void)waitUntil([&] { return list->verticalScrollBar()->value() == 0; });
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(bar->clickable()->sizeHint().height(), 56);

    // With neither a tap callback nor scroll-to-top the bar gets no clickable wrapper at all.
    auto* plain = AppTheme::buildAppBar(page, QStringLiteral("无"));
    EXPECT_EQ(plain->clickable(), nullptr);
    EXPECT_EQ(plain->findChild<VLClickableAppBar*>(), nullptr);
}

// Runs with a narrow and a wide window, so the title's place is checked in both shapes.
TEST_F(AppBarTest, TheTitleStandsClearOfAShownBackButton) {
    for (QSize size : {QSize(450, 800), QSize(1200, 700)}) {
        SCOPED_TRACE(size.width());
        KitWindow w(size);
        // On the home nothing can be left: no back button, the title keeps
        // its place at the start.
        auto* homeBar = AppTheme::buildAppBar(w.home(), QStringLiteral("首页"));
        // This bar sits in no layout, so it gets its width and height by hand before the title's
        // position is read.
        homeBar->resize(size.width(), VLAppBar::kHeight);
        homeBar->show();
        EXPECT_TRUE(waitForLayout());
        EXPECT_EQ(homeBar->titleWidget()->mapTo(homeBar, QPoint()).x(), 4);

        auto* page = new BasePage();
        auto* column = new QVBoxLayout(page);
        auto* bar = AppTheme::buildAppBar(page, QStringLiteral("币种管理"), {.actions = {new QToolButton(page)}});
        column->addWidget(bar);
        column->addStretch(1);
        gotoPage(w.home(), page);
        (void)waitUntil([&] {
            // Looked up again on each poll, because the button may not exist yet or may exist but
            // still be hidden.
            auto* b = bar->findChild<QAbstractButton*>(QStringLiteral("appBarBack"));
            return b && b->isVisible();
        });
        EXPECT_TRUE(waitForLayout());
        auto* back = bar->findChild<QAbstractButton*>(QStringLiteral("appBarBack"));
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(back->isVisible());
        // Both edges are converted to the bar's own coordinates; the button and the title can have
        // different parents, so their x() values could not be compared directly.
        const int backRight = back->mapTo(bar, QPoint(back->width(), 0)).x();
        const int titleLeft = bar->titleWidget()->mapTo(bar, QPoint()).x();
        EXPECT_EQ(titleLeft, VLAppBar::kHeight) << "a leading slot as wide as the bar is high";
        EXPECT_GE(titleLeft - backRight, 12);
    }
}

// With both an icon and an asset given, iconSource must read "icon". The asset path serves only as
// the choice that has to lose.
TEST_F(AppBarTest, SimpleBarActionPrefersTheIconAndGivesEveryPressToTheCallback) {
    KitWindow w(QSize(600, 400));
    int presses = 0;
    auto* both = VLAppBar::buildSimpleBarAction(
        w.home(), [&] { ++presses; },
        {.icon = int(KitIconKind::Refresh), .iconAsset = QStringLiteral(":/missing.svg"), .tooltips = QStringLiteral("刷新")});
    EXPECT_EQ(both->property("iconSource").toString(), QStringLiteral("icon"));
    EXPECT_EQ(both->toolTip(), QStringLiteral("刷新"));
    auto* text = VLAppBar::buildSimpleBarAction(w.home(), {}, {.title = QStringLiteral("保存")});
    EXPECT_EQ(text->text(), QStringLiteral("保存"));
    both->show();
    QTest::mouseClick(both, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    text->show();
    QTest::mouseClick(text, Qt::LeftButton);  // no callback: nothing happens
}

class ButtonsTest : public AppTestBase {};

// While loading, the spinner takes the label's place and a click must not reach the callback. The
// same button counts its first press once loading is switched off, so the block is not permanent.
TEST_F(ButtonsTest, LoadingProcessButtonShowsOnlyTheSpinnerAndIgnoresPresses) {
    KitWindow w(QSize(600, 400));
    int presses = 0;
    auto* busy = new ProcessButton(QStringLiteral("保存"), [&] { ++presses; }, {.loading = true}, w.home());
    busy->resize(300, 40);
    busy->show();
    EXPECT_TRUE(busy->spinner()->isVisible());
    EXPECT_FALSE(busy->labelBox()->isVisible());
    EXPECT_EQ(busy->spinner()->size(), QSize(20, 20));
    EXPECT_EQ(busy->spinner()->color(), QColor(Qt::white));  // no text colour given
    QTest::mouseClick(busy, Qt::LeftButton);
    EXPECT_EQ(presses, 0);
    busy->setLoading(false);
    QTest::mouseClick(busy, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    auto* noCallback = new ProcessButton(QStringLiteral("确定"), {}, {}, w.home());
    // A missing callback does not disable the button, so the click below goes through and has to
    // pass without effect.
    EXPECT_TRUE(noCallback->isEnabled());
    noCallback->show();
    QTest::mouseClick(noCallback, Qt::LeftButton);
}

// An option changes only its own part: roundCorner replaces the default radius, and dropping the
// elevation also drops the minimum height from 36 to 0.
TEST_F(ButtonsTest, CornersAndSizes) {
    KitWindow w(QSize(600, 400));
    auto* plain = new ProcessButton(QStringLiteral("a"), {}, {}, w.home());
    EXPECT_EQ(plain->paintedRadius(), ProcessButton::kDefaultRadius);
    EXPECT_EQ(plain->minimumHeight(), 36);
    auto* round = new ProcessButton(QStringLiteral("a"), {}, {.roundCorner = 8}, w.home());
    EXPECT_EQ(round->paintedRadius(), 8);
    auto* flat = new ProcessButton(QStringLiteral("a"), {}, {.withElevation = false}, w.home());
    EXPECT_EQ(flat->minimumHeight(), 0);

    auto* alert = VLAlertButton::small(QStringLiteral("删除"), {}, true, true, w.home());
    // The radius is half the actual height, so the button takes its preferred size first. At a
    // height of 28 the radius would be 14.
    alert->resize(alert->sizeHint());
    EXPECT_GE(alert->sizeHint().width(), 56);
    EXPECT_GE(alert->sizeHint().height(), 28);
    EXPECT_EQ(alert->paintedRadius(), alert->height() / 2.0);  // a stadium
    ASSERT_TRUE(alert->look().border.has_value());
    // Alpha may be rounded to one of 256 steps, so the value is compared with a tolerance: 0.15 of
    // 255 is 38.25, and 38 gives about 0.149.
    EXPECT_NEAR(alert->look().border->alphaF(), 0.4, 0.01);
    EXPECT_EQ(alert->look().foreground, QColor::fromRgba(0xFFFF5252));
    EXPECT_NEAR(alert->look().fill->alphaF(), 0.15, 0.01);
}

TEST_F(ButtonsTest, SmallDisplayControls) {
    KitWindow w(QSize(600, 400));
    StatusBadgeWidget badge(QStringLiteral("已报销"), Qt::red);
    // The badge puts a space on each side of its text, and text() returns it with that padding.
    EXPECT_EQ(badge.text(), QStringLiteral(" 已报销 "));

    // Switch rows without a label of their own are 8 px shorter above and below.
    EXPECT_EQ(VLListTile::verticalPadding(false, true), 8);
    EXPECT_EQ(VLListTile::verticalPadding(false, false), 16);
    EXPECT_EQ(VLListTile::verticalPadding(true, true), 12);
    // The switch in this row has no accessible name, so the row takes the small padding of 8
    // instead of 16.
    auto* tile = new VLListTile(QStringLiteral("提醒"), {.trailing = new ExcludeSemanticsSwitch(true, {})}, w.home());
    EXPECT_EQ(tile->layout()->contentsMargins().top(), 8);
    EXPECT_TRUE(tile->findChild<ExcludeSemanticsSwitch*>()->accessibleName().isEmpty());

    // Trailing controls win over the trailing text and its arrow.
    auto* tag = new QLabel(QStringLiteral("标签"));
    auto* longRow = new ListTileWithLongTrailing(
        QStringLiteral("账户"), {.trailingText = QStringLiteral("很长的文字"), .trailingWidgets = {tag}}, w.home());
    // The lookup by object name must find nothing, which proves that the text label was not
    // created and is not merely hidden.
    EXPECT_EQ(longRow->findChild<QLabel*>("trailingText"), nullptr);
    EXPECT_NE(longRow->findChild<QWidget*>("trailingWidgets"), nullptr);

    // A switch reports the new value and leaves the value to its owner.
    bool reported = false;
    // The value stays false after the tap because the owner is expected to pass the new one back.
    // Code that uses this switch has to do so, or it will keep showing the old state.
    auto* sw = new VLSwitchWidget(false, [&](bool v) { reported = v; }, w.home());
    sw->show();
    QTest::mouseClick(sw, Qt::LeftButton);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(sw->value());

    // An empty segment row draws nothing and takes no taps.
    int changes = 0;
    auto* empty = new SwitchButton({}, 0, [&](int) { ++changes; }, w.home());
    EXPECT_EQ(empty->sizeHint(), QSize(0, 0));
    // The size hint is zero, so the widget is enlarged by hand; otherwise the click at (10, 10)
    // would miss it and prove nothing.
    empty->resize(50, 20);
    empty->show();
    QTest::mouseClick(empty, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(changes, 0);
    // The callback adds 10 to the index so that the result tells the cases apart: 11 means the
    // second segment, 10 would be the first and 0 no call at all.
    auto* two = new SwitchButton({QStringLiteral("月"), QStringLiteral("年")}, 0, [&](int i) { changes = i + 10; },
                                 w.home());
    // The segments need a real size before the centre of segment 1 can be used as the click
    // position.
    two->resize(two->sizeHint());
    two->show();
    QTest::mouseClick(two, Qt::LeftButton, {}, two->segmentRect(1).center());
    EXPECT_EQ(changes, 11);
    EXPECT_EQ(two->selectedIndex(), 0);  // the caller rebuilds with the new index
}

// The first size decides the layout class and the second the orientation. A width of 400 fills the
// frame in portrait; 800 takes 0.8 in portrait and 0.6 in landscape, and 1200 takes 0.6 and 0.4.
// The 800 by 800 cases differ only in the second size, so the orientation cannot come from the
// first.
TEST(WidthResponsiveFrame, ShareOfTheWidthByLayoutAndOrientation) {
    const QSizeF landscape(1920, 1080), portrait(1080, 1920);
    EXPECT_EQ(WidthResponsiveFrame::widthFactor({400, 800}, portrait), 1.0);
    EXPECT_EQ(WidthResponsiveFrame::widthFactor({800, 800}, portrait), 0.8);
    EXPECT_EQ(WidthResponsiveFrame::widthFactor({800, 800}, landscape), 0.6);
    EXPECT_EQ(WidthResponsiveFrame::widthFactor({1200, 800}, portrait), 0.6);
    EXPECT_EQ(WidthResponsiveFrame::widthFactor({1200, 800}, landscape), 0.4);
}

}  // namespace
