#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/BasePage.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "support/ScreenCheck.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QPointer>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class SheetTest : public AppTestBase {};

// Sheet content that asks for more room than any sheet gives.
QWidget* tallContent(QWidget* ctx) {
    auto* label = new QLabel(QStringLiteral("rows"), ctx);
    label->setObjectName("sheetContent");
    label->setMinimumSize(900, 900);
    return label;
}

TEST_F(SheetTest, DesktopWindowShowsABottomSheetOfAtMostHalfTheWindowEachWay) {
    KitWindow w(QSize(1200, 700));
    OverlayRoute* route = showSheet(w.home(), tallContent);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->kind(), OverlayRoute::Kind::Sheet);
    const QRect panel = route->frame()->geometry();
    EXPECT_LE(panel.width(), 600);
    EXPECT_LE(panel.height(), 350);
    EXPECT_EQ(panel.bottom(), 699);
    EXPECT_EQ(panel.center().x(), 599);
    // A click on the scrim closes a bottom sheet as well.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(route->isClosed());
}

TEST_F(SheetTest, CompatForPcShowsACentredDialogThatAnOutsideClickCloses) {
    KitWindow w(QSize(1200, 700));
    bool used = false;
    OverlayRoute* route = showSheet(
        w.home(),
        [&used](QWidget* ctx) {
            auto* button = new QPushButton(QStringLiteral("pick"), ctx);
            button->setObjectName("pick");
            // Using a row leaves closing to the caller's callback.
            QObject::connect(button, &QPushButton::clicked, [&used] { used = true; });
            return button;
        },
        {.compatForPC = true});
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->kind(), OverlayRoute::Kind::Dialog);
    QWidget* content = route->findChild<QWidget*>("dialogContent");
    ASSERT_NE(content, nullptr);
    EXPECT_LE(content->width(), 480);  // 40 % of 1200
    const QPoint centre = route->frame()->geometry().center();
    EXPECT_LE(std::abs(centre.x() - 599), 1);
    EXPECT_LE(std::abs(centre.y() - 349), 1);

    QTest::mouseClick(route->findChild<QPushButton*>("pick"), Qt::LeftButton);
    EXPECT_TRUE(used);
    EXPECT_FALSE(route->isClosed());
    QTest::mouseClick(route, Qt::LeftButton, {}, route->frame()->geometry().center());
    EXPECT_FALSE(route->isClosed());
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(route->isClosed());
    EXPECT_EQ(w.overlay()->routeCount(), 0);
}

TEST_F(SheetTest, CompatForPcInAWindowNarrowerThanDesktopStaysABottomSheet) {
    KitWindow w(QSize(1000, 700));
    OverlayRoute* route = showSheet(w.home(), tallContent, {.compatForPC = true});
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->kind(), OverlayRoute::Kind::Sheet);
    EXPECT_EQ(route->frame()->width(), 1000);
    EXPECT_LE(route->frame()->height(), 700 * 9 / 16);
}

TEST_F(SheetTest, SheetContentClosesItsOwnRouteAndTheSheetFollowsWindowResizes) {
    KitWindow w(QSize(1200, 700));
    QWidget* inside = nullptr;
    OverlayRoute* route = showSheet(w.home(), [&inside](QWidget* ctx) { return inside = tallContent(ctx); });
    w.resize(QSize(1400, 800));
    EXPECT_LE(route->frame()->height(), 400);
    EXPECT_EQ(route->frame()->geometry().bottom(), 799);
    closeRoute(inside);
    EXPECT_TRUE(route->isClosed());
    EXPECT_FALSE(w.overlay()->isVisible());
}

// A page that closes itself (a saved entry screen) goes, even while a sheet
// lies over the navigator: closing the sheet instead would leave the page
// open for a second save. The sheet stays until it is closed itself.
TEST_F(SheetTest, APageClosingItselfGoesEvenUnderASheet) {
    KitWindow w(QSize(1200, 700));
    auto* page = new BasePage();
    auto* field = new QLabel(QStringLiteral("amount"), page);
    w.navigator()->push(page);
    ASSERT_EQ(w.navigator()->depth(), 2);
    OverlayRoute* sheet = showSheet(w.home(), tallContent);
    ASSERT_NE(sheet, nullptr);
    closeRoute(field);
    EXPECT_EQ(w.navigator()->depth(), 1);
    EXPECT_FALSE(sheet->isClosed());
    // On the home, closing still closes what lies on top.
    closeRoute(w.home());
    EXPECT_TRUE(sheet->isClosed());
    EXPECT_EQ(w.navigator()->depth(), 1);
}

struct SheetCase {
    QSize window;
    bool isPC;
    bool fullHeight;
    BoxLimits expected;
};

TEST(KitLayoutRules, SheetLimitsByLayout) {
    const SheetCase cases[] = {
        {{1200, 700}, true, false, {0, 600, 0, 350}},
        {{1200, 700}, false, true, {0, 600, 0, 350}},  // a wide tablet that is no PC
        {{400, 800}, false, true, {0, 400, 320, 640}},
        {{400, 800}, false, false, {0, 400, 0, 450}},
    };
    for (const auto& c : cases) {
        const BoxLimits b = sheetLimits({c.window, c.isPC}, c.fullHeight);
        EXPECT_EQ(b.maxWidth, c.expected.maxWidth) << c.window.width();
        EXPECT_EQ(b.minHeight, c.expected.minHeight) << c.window.width();
        EXPECT_EQ(b.maxHeight, c.expected.maxHeight) << c.window.width();
    }
}

TEST(KitLayoutRules, DialogContentWidthByDevice) {
    const QMargins pad(24, 20, 24, 20);
    struct Case {
        WindowTraits traits;
        int width;
    };
    const Case cases[] = {
        {{{1000, 800}, true, false}, 400},   // PC: 40 %
        // Phone portrait: the frame spans the window less the inset padding
        // (2 x 40, or 2 x 24 on a small phone); the content padding is inside.
        {{{400, 800}, false, false}, 400 - 80 - 48},
        {{{360, 640}, false, true}, 360 - 48 - 48},
        {{{800, 400}, false, false}, 480},   // phone landscape: 60 %
        {{{800, 1000}, false, false}, 320},  // tablet portrait: 40 %
        {{{1000, 700}, false, false}, 300},  // tablet landscape: 30 %
    };
    for (const auto& c : cases) {
        const BoxLimits b = dialogContentLimits(c.traits, dialogInsetPadding(c.traits), pad);
        EXPECT_EQ(b.maxWidth, c.width) << c.traits.size.width() << "x" << c.traits.size.height();
    }
    const WindowTraits pc{{1000, 800}, true, false};
    EXPECT_EQ(dialogContentLimits(pc, dialogInsetPadding(pc), pad).maxHeight, 560);
}

TEST(KitLayoutRules, ChartRatio) {
    EXPECT_DOUBLE_EQ(getChartRatio(WindowTraits{{1200, 700}}), 4.0);
    EXPECT_DOUBLE_EQ(getChartRatio(WindowTraits{{800, 1000}}), 3.2);
    EXPECT_DOUBLE_EQ(getChartRatio(WindowTraits{{480, 300}}), 3.2);  // phone in landscape
    EXPECT_DOUBLE_EQ(getChartRatio(WindowTraits{{390, 800}}), 16.0 / 9.0);
}

// The date sheet at the window sizes users meet (this fixture runs a second
// time at scale 2), light and dark: its calendar, its last week and its
// chips show whole inside the window, as it opens.
class SheetLooksTest : public AppTestBase {};

TEST_F(SheetLooksTest, TheDateSheetShowsWholeInShortWindows) {
    const screen_check::ChineseDesktopFont font;
    for (const bool chips : {false, true}) {  // the entry screen's sheet, and one with the day chips
        for (const QSize size : {QSize(1200, 700), QSize(960, 600)}) {
            for (const bool dark : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(dark).arg(chips)
                                 .toStdString());
                ThemeManager::instance().setValue(dark ? std::optional<QString>(ThemeHelper::kDark) : std::nullopt);
                KitWindow w(size);
                DatePickerOptions o;
                o.initialDate = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
                o.enableTime = chips;
                o.showQuickItems = chips;
                QPointer<DatePickerWidget> picker;
                OverlayRoute* route = showSheet(w.home(), [&](QWidget*) { return picker = new DatePickerWidget(o); });
                ASSERT_NE(route, nullptr);
                ASSERT_TRUE(waitForLayout());
                QList<QWidget*> parts{picker->calendar()};
                if (chips) parts << picker->findChild<QWidget*>(QStringLiteral("quickItems"));
                // The calendar's last week: the bottom of its table of days.
                auto* days = picker->calendar()->findChild<QAbstractItemView*>();
                ASSERT_NE(days, nullptr);
                parts << days;
                const auto whole = [&] {
                    for (QWidget* part : parts)
                        if (!screen_check::shownWhole(w.window(), part) ||
                            !route->frame()->geometry().contains(screen_check::inWindow(part)))
                            return false;
                    // Every week a line and a third tall at least, the last
                    // one inside its table and with air under the sheet's
                    // content.
                    const QRect last = days->visualRect(days->model()->index(days->model()->rowCount() - 1, 0));
                    const int bottomAir = route->frame()->geometry().bottom() - screen_check::inWindow(days).bottom();
                    return last.height() * 3 >= days->fontMetrics().height() * 4 &&
                           last.bottom() < days->viewport()->height() && bottomAir >= 8;
                };
                EXPECT_TRUE(waitUntil(whole)) << "the sheet is " << route->frame()->height() << " px tall for content of "
                                              << picker->minimumSizeHint().height() << " px";
                EXPECT_TRUE(screen_check::keep(screen_check::shot(w.window()), QStringLiteral("sheets"),
                                               QStringLiteral("date_%1_%2x%3_x%4_%5").arg(chips ? "chips" : "entry")
                                                   .arg(size.width()).arg(size.height())
                                                   .arg(w.window()->devicePixelRatioF()).arg(dark ? "dark" : "light")));
                route->close();
            }
        }
    }
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
