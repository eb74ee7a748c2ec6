/*
 * Checks the category bar charts as widgets: bars, grid steps, tooltips and animation are read
 * back from the view after real layout and mouse moves. The day chart tests share dayChart(),
 * which feeds three March bills through buildDayBarChart and waits for the layout, because rod
 * rectangles depend on the final size. Month charts are built inside their tests. Groups count
 * from 0, so day 10 is group 9.
 */
#include "stat_fixture.h"

#include "ui/search/shots.h"
#include "ui/statistics/category/CategoryBarChartView.h"
#include "ui/statistics/category/category_bar_charts.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

using namespace stat_fixture;

namespace {

// Delivers the move synchronously, so the touched group can be read on the next line. No button is
// held: hovering alone has to touch a bar.
void hover(QWidget* w, QPointF pos) {
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

}  // namespace

class CategoryBarChartTest : public StatTestBase {
protected:
    void TearDown() override {
        // The theme provider is shared between tests; without this reset the screenshot test would
        // leave its last look, dark, to whatever runs next.
        themeProvider().setValue(std::nullopt);
        StatTestBase::TearDown();
    }

    RangeBillListDay marchList() {
        // The largest bill, 400 on day 10, sets the scale: grid steps of 100 and an axis top of
        // 500, which the tests below count on.
        RangeBillListDay list;
        list.refresh(QList<Bill>{bill(1, 0, 120, at(2026, 3, 2), kFood), bill(2, 0, 400, at(2026, 3, 10), kFood),
                                 bill(3, 0, 60, at(2026, 3, 31), kFood)});
        return list;
    }

    // The day chart of March 2026, laid out at a phone width.
    std::unique_ptr<QWidget> dayChart(CategoryBarChartView** view) {
        auto host = std::make_unique<QWidget>();
        host->setAutoFillBackground(true);
        host->setPalette(ThemeManager::paletteFor(themeProvider().current()));
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(12, 12, 12, 12);
        QWidget* chart = buildDayBarChart(host.get(), kFood, 2026, 3, marchList());
        layout->addWidget(chart);
        layout->addStretch();
        host->resize(380, 260);
        host->show();
        // Laid out: the chart's box has taken its width-bound height.
        (void)waitUntil([&] {
            // The height is tested before it is divided by. A host 380 wide less two margins of 12
            // leaves 356, so the box settles at about 209 high.
            QWidget* box = host->findChild<QWidget*>(QStringLiteral("categoryDayBarChart"));
            return box && box->height() > 0 && std::abs(double(box->width()) / box->height() - 1.7) < 0.02 &&
                   chart->findChild<CategoryBarChartView*>();
        });
        *view = chart->findChild<CategoryBarChartView*>();
        // The view lives in the host's widget tree, so the pointer is valid only while the caller
        // keeps the host. It is null if no view was found.
        return host;
    }
};

TEST_F(CategoryBarChartTest, DayChartKeepsItsRatioAndShowsTheTouchedDay) {
    CategoryBarChartView* view = nullptr;
    auto host = dayChart(&view);
    ASSERT_TRUE(view);
    QWidget* box = host->findChild<QWidget*>(QStringLiteral("categoryDayBarChart"));
    ASSERT_TRUE(box);
    EXPECT_NEAR(double(box->width()) / box->height(), 1.7, 0.02);
    EXPECT_EQ(view->settings().groupCount(), 31);
    EXPECT_EQ(view->tooltipText(), QString());

    // Day 10 carries the largest bar.
    hover(view, view->rodRect(9).center());
    EXPECT_EQ(view->touchedGroup(), 9);
    EXPECT_EQ(view->tooltipText(), QStringLiteral("2026-03-10\n支出 400.00"));

    // An empty day is touched through its background rod, high above the axis.
    const QRectF empty = view->rodRect(4);
    // The background rod reaches the largest amount, 400 of 500, or 80% of the plot. A point 30%
    // below the top stands for 350, so it hits that rod although day 5 has no bar of its own.
    hover(view, QPointF(empty.center().x(), view->plotRect().top() + view->plotRect().height() * 0.3));
    EXPECT_EQ(view->tooltipText(), QStringLiteral("2026-03-05\n支出 0.00"));

    hover(view, QPointF(2, 2));
    EXPECT_EQ(view->touchedGroup(), -1);
    EXPECT_EQ(view->tooltipText(), QString());
}

TEST_F(CategoryBarChartTest, DayChartDrawsGridStepsAtQuartersOfTheLargestDay) {
    CategoryBarChartView* view = nullptr;
    auto host = dayChart(&view);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->axisSteps(), (QList<double>{0, 100, 200, 300, 400, 500}));
    // Bars stand on the axis and grow with their amounts.
    const QRectF tall = view->rodRect(9), shortBar = view->rodRect(1), none = view->rodRect(4);
    EXPECT_DOUBLE_EQ(tall.bottom(), view->plotRect().bottom());
    EXPECT_NEAR(tall.height() / shortBar.height(), 400.0 / 120, 0.01);
    EXPECT_DOUBLE_EQ(none.height(), 0);
    EXPECT_LT(view->rodRect(0).center().x(), view->rodRect(30).center().x());
}

TEST_F(CategoryBarChartTest, MonthChartHasNoTouchTooltip) {
    RangeBillListMonth list;
    list.refresh(QList<Bill>{bill(1, 0, 12345, at(2026, 1, 10), kFood), bill(2, 0, 900, at(2026, 2, 10), kFood)});
    QWidget host;
    CategoryBarChartView* view = buildMonthBarChart(&host, kFood, list);
    // The host is never shown or laid out; this resize gives the view the size its rods are
    // computed from.
    view->resize(360, 200);
    EXPECT_EQ(view->settings().groupCount(), 12);
    EXPECT_EQ(view->settings().bottomLabels.value(1), QStringLiteral("2月"));
    // The pointer is on January's bar, yet nothing is touched, since month settings carry no touch
    // data.
    hover(view, view->rodRect(0).center());
    EXPECT_EQ(view->touchedGroup(), -1);
    EXPECT_EQ(view->tooltipText(), QString());
    EXPECT_DOUBLE_EQ(view->rodRect(0).width(), 16);
    EXPECT_TRUE(view->axisSteps().isEmpty());
}

TEST_F(CategoryBarChartTest, NewSettingsGrowBarsFromTheirOldHeights) {
    CategoryBarChartView* view = nullptr;
    auto host = dayChart(&view);
    ASSERT_TRUE(view);
    const double before = view->rodRect(1).height();
    RangeBillListDay list;
    list.refresh(QList<Bill>{bill(1, 0, 400, at(2026, 3, 2), kFood)});
    // The largest amount is 400 in both lists, so the axis top stays 500 and day 2 grows from 24%
    // to 80% of the plot. Right after the call it must still stand at its old height.
    view->setSettings(dayBarChartSettings(kFood, 2026, 3, list, Qt::gray));
    EXPECT_NEAR(view->rodRect(1).height(), before, 1);
    // The bar has grown once the animation ran to its end, however long
    // a loaded machine takes for it.
    const double grown = view->plotRect().height() * 400 / 500;
    (void)waitUntil([&] { return std::abs(view->rodRect(1).height() - grown) <= 0.5; });
    EXPECT_NEAR(view->rodRect(1).height(), grown, 0.5);
}

TEST_F(CategoryBarChartTest, ScreenshotsInBothLooks) {
    for (const auto& theme : {QString(), ThemeHelper::kDark}) {
        // Set before dayChart(), which takes the host's palette from the provider while building.
        // The empty string selects no stored theme.
        themeProvider().setValue(theme.isEmpty() ? std::nullopt : std::optional<QString>(theme));
        CategoryBarChartView* view = nullptr;
        auto host = dayChart(&view);
        ASSERT_TRUE(view);
        hover(view, view->rodRect(9).center());
        const QString look = theme.isEmpty() ? QStringLiteral("light") : QStringLiteral("dark");
        saveShot(host.get(), QStringLiteral("category_day_bars_") + look);

        RangeBillListMonth months;
        months.refresh(QList<Bill>{bill(1, 1, 12345, at(2026, 1, 10), kSalary),
                                   bill(2, 1, 900, at(2026, 2, 10), kSalary),
                                   bill(3, 1, 4000, at(2026, 6, 10), kSalary)});
        QWidget monthHost;
        monthHost.setAutoFillBackground(true);
        monthHost.setPalette(ThemeManager::paletteFor(themeProvider().current()));
        auto* layout = new QVBoxLayout(&monthHost);
        layout->addWidget(buildMonthBarChart(&monthHost, kSalary, months));
        monthHost.resize(380, 220);
        monthHost.show();
        EXPECT_TRUE(waitForLayout());
        saveShot(&monthHost, QStringLiteral("category_month_bars_") + look);
    }
}
