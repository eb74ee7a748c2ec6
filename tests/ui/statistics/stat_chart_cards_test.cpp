/*
 * Drives the statistics charts as a user would and checks what they then report or paint. The page
 * tests store three March 2026 bills, open a BillStatPage in a KitWindow, let it settle, look
 * widgets up by object name and click or hover on them. Two tests build a donut card straight from
 * a TimeRangeStatistics, without page or stored bills, and the last two use a bare StatPieView to
 * check painted pixels and label geometry. Page updates and redraws can arrive late, so steps wait
 * for a condition before asserting on it.
 */
#include "stat_page_fixture.h"

#include "core/KV.h"
#include "support/KitWindow.h"
#include "ui/base/Navigator.h"
#include "ui/statistics/BillStatPage.h"
#include "ui/statistics/chart/StatChartView.h"
#include "ui/statistics/chart/StatPieView.h"
#include "ui/statistics/chart/stat_chart_cards.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/switches.h"
#include "ui/statistics/stat_filter/StatFilterState.h"
#include "ui/statistics/widget/stat_widgets.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <numbers>

namespace {

// Shared set-up and helpers for the page and card tests. Bills of type 0 are spending and type 1
// income, and the same numbers pick the segment of a type switch.
class StatChartScreenTest : public StatPageTestBase {
protected:
    void SetUp() override {
        StatPageTestBase::SetUp();
        // Local statistics: nobody logged in.
        AccountManager::resetForTests();
        const Category food = stat_fixture::kFood, lunch = stat_fixture::kLunch, salary = stat_fixture::kSalary;
        // Every expected amount below follows from these three bills: 25 + 175 = 200 spent, 5000
        // earned, so a balance of 4800. The lunch bill is counted under the food category, which
        // is why the spending donut has one slice and not two. Changing an amount, day or category
        // here breaks several tests at once.
        store({stat_fixture::bill(1, 0, 25, stat_fixture::at(2026, 3, 2), lunch, 5, QString()),
               stat_fixture::bill(2, 0, 175, stat_fixture::at(2026, 3, 5), food, 5, QString()),
               stat_fixture::bill(3, 1, 5000, stat_fixture::at(2026, 3, 6), salary, 5, QString())});
    }

    // Returns only after the page has settled, so callers can look up its cards straight away.
    BillStatPage* open(KitWindow& w, int y, int m) {
        auto* page = new BillStatPage(y, m);
        w.navigator()->push(page);
        settle(page);
        return page;
    }
    static void settle(BillStatPage* page) { settleStatPage(page); }
    // Widgets handed to deleteLater() stay in the object tree until their deferred delete is
    // delivered. Flushing those first keeps the search from returning an old card that has already
    // been replaced under the same name. The result is null when nothing matches, and a pointer
    // found earlier may be dead after this call.
    template <typename T = QWidget>
    static T* find(QWidget* root, const QString& name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return root->findChild<T*>(name);
    }
    // A click takes effect at once. No events are processed after it: a
    // loaded machine could run a whole animation meanwhile.
    static void clickAt(QWidget* w, QPoint at) {
        // A null widget ends only this helper, with the failure recorded; the calling test runs
        // on.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Aims at the middle of segment i, counted from 0. The index is a position on the switch and
    // not always the chart type: segment 2 of the monthly card gives type -2.
    static void clickSegment(SwitchButton* s, int i) {
        ASSERT_NE(s, nullptr);
        clickAt(s, s->segmentRect(i).center());
    }
};

TEST_F(StatChartScreenTest, DailyCardFlipsModeAndTypeAndShowsTooltips) {
    KitWindow w(QSize(1200, 700));
    BillStatPage* page = open(w, 2026, 3);
    auto* card = find<DailyChartWrapper>(page, QStringLiteral("dailyChartWrapper"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(find<QLabel>(card, QStringLiteral("statChartTitle"))->text(), QStringLiteral("日收支统计"));
    StatChartView* chart = card->chartView();
    ASSERT_TRUE(chart->isVisible());
    EXPECT_GT(chart->height(), 100);
    EXPECT_TRUE(chart->model().bars) << "nobody logged in: bars";
    // One group for each day of March, so group index 4 is the fifth.
    ASSERT_EQ(chart->model().groupCount(), 31);
    EXPECT_DOUBLE_EQ(chart->model().top, 179) << "175 and its stub lift 4";

    // Pointing at 5 March shows its own amount.
    const QPointF fifth = chart->rodRect(4, 0).center();
    // The wait's result is dropped on purpose: if the hover never registers, the check after it
    // fails and prints the group actually touched.
    QTest::mouseMove(chart, fifth.toPoint());
    (void)waitUntil([&] { return chart->touchedGroup() == 4; });
    EXPECT_EQ(chart->touchedGroup(), 4);
    EXPECT_EQ(chart->tooltipText(), QStringLiteral("2026-03-05\n支出 175.00"));

    // Income on the switch; the change is drawn over a short animation.
    clickSegment(card->typeSwitch(), 1);
    EXPECT_EQ(card->chartType(), 1);
    EXPECT_EQ(card->chartView()->model().type, 1);
    EXPECT_TRUE(card->chartView()->isAnimating());
    EXPECT_TRUE(waitUntil([card] { return !card->chartView()->isAnimating(); }));
    EXPECT_EQ(card->typeSwitch()->selectedIndex(), 1);

    // The mode button flips to lines and stores the choice for the next card.
    clickAt(card->modeButton(), card->modeButton()->rect().center());
    // Mode 0 draws lines and mode 1 bars; the same number goes to the settings key.
    EXPECT_EQ(card->chartMode(), 0);
    EXPECT_FALSE(card->chartView()->model().bars);
    EXPECT_EQ(card->chartType(), 1) << "the type stays";
    EXPECT_EQ(KV::getSysInt(stat_chart::kChartModeKey), 0);
    // A second window with a fresh page shows that a new card starts from the stored mode, not
    // from anything the first card holds. Clicking its button flips back to bars, so the key ends
    // at 1.
    KitWindow w2(QSize(1200, 700));
    BillStatPage* again = open(w2, 2026, 3);
    EXPECT_FALSE(find<DailyChartWrapper>(again, QStringLiteral("dailyChartWrapper"))->chartView()->model().bars);
    clickAt(find<DailyChartWrapper>(again, QStringLiteral("dailyChartWrapper"))->modeButton(), QPoint(17, 17));
    EXPECT_EQ(KV::getSysInt(stat_chart::kChartModeKey), 1);
}

TEST_F(StatChartScreenTest, AYearShowsTheMonthlyCardWithBalance) {
    KitWindow w(QSize(1200, 700));
    BillStatPage* page = open(w, 2026, 3);
    // The page opened on a month, so the monthly card is looked up only after the year is set, the
    // state is bumped and the page has settled.
    page->filters()->date.setYearFilter(2026);
    page->filters()->bump();
    settle(page);
    auto* card = find<MonthChartWrapper>(page, QStringLiteral("monthChartWrapper"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(find<QLabel>(card, QStringLiteral("statChartTitle"))->text(), QStringLiteral("月收支统计"));
    clickSegment(card->typeSwitch(), 2);
    EXPECT_EQ(card->chartType(), -2);
    const auto& m = card->chartView()->model();
    ASSERT_EQ(m.groupCount(), 12);
    // Groups count from 0, so index 2 is March: 5000 - 25 - 175 = 4800.
    EXPECT_DOUBLE_EQ(m.amounts[2][0], 4800);
    EXPECT_EQ(m.tooltips[2], QStringLiteral("2026年03月\n结余 4800.00"));
}

TEST_F(StatChartScreenTest, CategoryDonutShowsTotalAndSwitchesKind) {
    KitWindow w(QSize(1200, 700));
    BillStatPage* page = open(w, 2026, 3);
    auto* card = find<CategoryPieChartWrapper>(page, QStringLiteral("categoryPieChartWrapper"));
    ASSERT_NE(card, nullptr);
    StatPieView* pie = card->pie();
    ASSERT_TRUE(pie->isVisible());
    EXPECT_EQ(pie->centerLines(), (QStringList{"总共", "200.00"}));
    ASSERT_EQ(pie->slices().size(), 1);
    EXPECT_EQ(pie->slices()[0].label, QStringLiteral("餐饮 100.00%"));
    EXPECT_DOUBLE_EQ(pie->ringWidth(), 20) << "a window whose shorter side is 700";
    // Hole size and 0.78 are both radii as fractions of the half side, so their quotient is the
    // inner radius over the outer. Diameter times one minus that quotient leaves the ring's width
    // counted twice: 2 × 20 = 40.
    EXPECT_NEAR(pie->pieDiameter() * (1 - pie->holeSize() / 0.78), 40, 1) << "20 on each side";
    EXPECT_DOUBLE_EQ(pie->ratio(), 4);

    // The daily chart's chosen type survives the donut's kind switch.
    auto* daily = find<DailyChartWrapper>(page, QStringLiteral("dailyChartWrapper"));
    clickSegment(daily->typeSwitch(), 1);
    ASSERT_EQ(daily->chartType(), 1);
    // A QPointer turns null when its widget is destroyed, so it can tell a surviving card from a
    // new one with the same name and type.
    QPointer<DailyChartWrapper> dailyAlive(daily);

    clickSegment(card->typeSwitch(), 1);
    settle(page);
    // The donut card is built anew for the other kind.
    (void)waitUntil([&] {
        // Looked up anew on each poll, because `card` may point to a deleted widget once the kind
        // has changed. Finding none between the old card and the new one just means polling again.
        auto* now = find<CategoryPieChartWrapper>(page, QStringLiteral("categoryPieChartWrapper"));
        return now && now->pie()->centerLines() == QStringList{"总共", "5000.00"};
    });
    ASSERT_TRUE(dailyAlive) << "the chart card is not rebuilt";
    EXPECT_EQ(find<DailyChartWrapper>(page, QStringLiteral("dailyChartWrapper"))->chartType(), 1);
    auto* income = find<CategoryPieChartWrapper>(page, QStringLiteral("categoryPieChartWrapper"));
    ASSERT_NE(income, nullptr);
    EXPECT_EQ(income->pie()->centerLines(), (QStringList{"总共", "5000.00"}));
    ASSERT_EQ(income->pie()->slices().size(), 1);
    EXPECT_EQ(income->pie()->slices()[0].color, stat_widgets::categoryColor(1, 0));
}

TEST_F(StatChartScreenTest, EmptyDonutIsOneGreyRingWithTheTotal) {
    KitWindow w(QSize(450, 800));
    TimeRangeStatistics s;
    // With no spending and no categories there is no share to draw, yet the card still gives the
    // pie one slice to fill the ring.
    s.totalspend = 0.0;
    auto* card = new CategoryPieChartWrapper(false, 0, s, {}, w.home());
    card->resize(430, 300);
    // A child of a hidden widget reports itself invisible, so without this call the switch check
    // at the end would pass whatever the card did.
    card->show();
    (void)waitUntil([&] { return card->pie()->slices().size() == 1; });
    ASSERT_EQ(card->pie()->slices().size(), 1);
    EXPECT_EQ(card->pie()->slices()[0].color, QColor::fromRgba(0xFFE0E0E0));
    EXPECT_EQ(card->pie()->centerLines(), (QStringList{"总共", "0.00"}));
    EXPECT_DOUBLE_EQ(card->pie()->ringWidth(), 30) << "phone windows take the wider ring";
    EXPECT_FALSE(card->typeSwitch()->isVisible()) << "nothing to switch";
}

TEST_F(StatChartScreenTest, MemberCardSwitchesKindAndOpensMembers) {
    KitWindow w(QSize(800, 900));
    TimeRangeStatistics s;
    s.totalspend = 30.0;
    s.totalincome = 50.0;
    // Alice only spends and Bob only earns, so each kind gives a donut with a single slice at
    // 100%, while both members keep their rows.
    QList<MemberStat> members(2);
    members[0].userid = QStringLiteral("A");
    members[0].name = QStringLiteral("Alice");
    members[0].spend = 30;
    members[1].userid = QStringLiteral("B");
    members[1].name = QStringLiteral("Bob");
    members[1].income = 50;
    s.memberdata = members;
    QStringList opened;
    auto* card = new MemberPieChartWrapper(s, [&opened](const MemberStat& m) { opened << m.userid; }, w.home());
    card->resize(780, 500);
    card->show();
    (void)waitUntil([&] { return card->pie()->slices().size() == 1 && card->memberRows().size() == 2; });
    ASSERT_EQ(card->pie()->slices().size(), 1);
    EXPECT_EQ(card->pie()->slices()[0].label, QStringLiteral("Alice 100.00%"));
    ASSERT_EQ(card->memberRows().size(), 2) << "a member at 0 still has a row";
    EXPECT_EQ(card->memberRows()[1]->findChild<QLabel*>(QStringLiteral("memberStatValue"))->text(),
              QStringLiteral("0.00"));

    clickSegment(card->typeSwitch(), 1);
    (void)waitUntil([&] {
        return card->chartType() == 1 && card->pie()->slices().size() == 1 &&
               card->pie()->slices()[0].label == QStringLiteral("Bob 100.00%");
    });
    EXPECT_EQ(card->chartType(), 1);
    ASSERT_EQ(card->pie()->slices().size(), 1);
    EXPECT_EQ(card->pie()->slices()[0].label, QStringLiteral("Bob 100.00%"));
    EXPECT_EQ(card->pie()->slices()[0].color, stat_widgets::categoryColor(1, 0));
    // Rows keep the order of the member list when the kind changes: row 1 is Bob both times, first
    // with 0.00 and now with 50.00.
    EXPECT_EQ(card->memberRows()[1]->findChild<QLabel*>(QStringLiteral("memberStatValue"))->text(),
              QStringLiteral("50.00"));
    clickAt(card->memberRows()[1], card->memberRows()[1]->rect().center());
    EXPECT_EQ(opened, QStringList{"B"});
}

// Runs each of two looks at three window sizes. Without VELMORA_SHOTS it only checks that the
// chart exists and is wider than 100; with it, three images are saved per combination, under names
// such as charts_white_1200x700_top.png.
TEST_F(StatChartScreenTest, Screenshots) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            KitWindow w(size);
            BillStatPage* page = open(w, 2026, 3);
            auto* scroll = page->findChild<QAbstractScrollArea*>();
            auto* chart = find<StatChartView>(page, QStringLiteral("statChartView"));
            ASSERT_NE(chart, nullptr);
            EXPECT_GT(chart->width(), 100);
            if (dir.isEmpty()) continue;
            QDir().mkpath(dir);
            const QString name = QStringLiteral("%1/charts_%2_%3x%4").arg(dir, QLatin1String(look)).arg(size.width()).arg(size.height());
            // Hovering over 5 March first puts its tooltip into the pictures.
            QTest::mouseMove(chart, chart->rodRect(4, 0).center().toPoint());
            (void)waitUntil([&] { return chart->touchedGroup() == 4; });
            w.window()->grab().save(name + QStringLiteral("_top.png"));
            find(page, QStringLiteral("dailyChartWrapper"))->grab().save(name + QStringLiteral("_daily.png"));
            find(page, QStringLiteral("categoryPieChartWrapper"))->grab().save(name + QStringLiteral("_donut.png"));
            Q_UNUSED(scroll);
        }
    }
    // The theme manager is one shared instance, so the forced look would otherwise carry over into
    // later tests.
    ThemeManager::instance().choose(std::nullopt);
}

}  // namespace

// The ring is painted clockwise from twelve o'clock in the slices' order,
// each slice as wide as its share, with the hole left clear.
TEST(StatPieViewTest, SlicesRunClockwiseFromTwelveByTheirShare) {
    const QColor first(0xFF, 0x00, 0x00), second(0x00, 0x00, 0xFF);
    StatPieView pie({{QStringLiteral("a"), 1, first, QString()}, {QStringLiteral("b"), 3, second, QString()}}, 1, 40);
    pie.resize(200, 200);
    // grab() renders the widget although it is never shown.
    const QImage image = pie.grab().toImage();
    const QPointF centre(100, 100);
    // The middle of the ring: the outer radius is 0.78 of the half side.
    const double mid = 78 - 20;
    // Angles start at twelve and y grows downwards, hence sin for x and minus cos for y. For 45
    // degrees at radius 58 that is about (41, -41) from the centre, so pixel (141, 59).
    const auto at = [&](double clockwiseDegrees, double radius) {
        const double a = clockwiseDegrees * std::numbers::pi / 180;
        const QPointF p = centre + QPointF(std::sin(a), -std::cos(a)) * radius;
        return image.pixelColor(p.toPoint());
    };
    // Shares of 1 and 3 split the circle at 90 degrees: the first slice covers 0 to 90, the second
    // the rest.
    EXPECT_EQ(at(45, mid), first) << "the first quarter";
    EXPECT_EQ(at(135, mid), second);
    EXPECT_EQ(at(270, mid), second);
    EXPECT_EQ(at(350, mid), second) << "the last slice closes the ring";
    // The hole's radius is 78 - 40 = 38, so a probe at 20 falls well inside it.
    EXPECT_NE(at(45, 20), first) << "the hole";
    EXPECT_NEAR(pie.pieDiameter() * (1 - pie.holeSize() / 0.78), 80, 1) << "the ring is 40 wide on each side";
}

// A month of one big category and a few tiny ones, in the donut boxes the
// home dashboard (ratio 1.8) and the statistics screen (ratio 4) give at the
// window sizes users meet: every label is written, none over another or
// over the ring, all inside the box; the big slice's label too.
TEST(StatPieLabelsTest, LabelsNeitherOverlapNorLeaveTheBoxAndTheBigSliceKeepsItsLabel) {
    // The values add up to 2733.4, and 2681 of that is 98.08%. The other six share about 7 degrees
    // of the circle, so labels set right beside their slices would pile up on one spot.
    const QList<std::pair<const char*, double>> shares = {
        {"餐饮 98.08%", 2681}, {"交通 1.66%", 45.5}, {"购物 0.09%", 2.5}, {"宠物 0.05%", 1.5},
        {"话费 0.04%", 1.2},   {"水果 0.03%", 0.9},  {"书籍 0.03%", 0.8}};
    QList<stat_chart::PieSlice> slices;
    for (const auto& [label, value] : shares)
        slices.append({QString::fromUtf8(label), value, QColor(0x3792FA), QString::fromUtf8(label)});
    for (const auto& [width, ratio] : {std::pair{330, 1.8}, std::pair{260, 1.8}, std::pair{700, 4.0}, std::pair{500, 4.0}}) {
        SCOPED_TRACE(QStringLiteral("%1 wide at %2").arg(width).arg(ratio).toStdString());
        StatPieView pie(slices, ratio, 20);
        pie.resize(width, pie.heightForWidth(width));
        // Places run parallel to the slices, and an empty one means that label is not written.
        const QList<std::optional<StatPieView::LabelPlace>> places = pie.labelPlaces();
        ASSERT_EQ(places.size(), slices.size());
        ASSERT_TRUE(places[0].has_value()) << "the big slice's label is missing";
        // Converted to QRectF first because the centre of an integer QRect is rounded: at width
        // 330 it would give 164 instead of 165.
        const QPointF centre = QRectF(pie.rect()).center();
        const double outer = pie.pieDiameter() / 2;
        for (qsizetype i = 0; i < places.size(); ++i) {
            ASSERT_TRUE(places[i].has_value()) << slices[i].label.toStdString();
            const QRectF box = places[i]->box;
            EXPECT_TRUE(QRectF(pie.rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) << slices[i].label.toStdString();
            // Labels placed inside are exempt from the ring check but not from the box and overlap
            // checks.
            if (!places[i]->inside) {
                // The box's nearest point to the centre lies outside the ring.
                const double nx = std::clamp(centre.x(), box.left(), box.right());
                const double ny = std::clamp(centre.y(), box.top(), box.bottom());
                EXPECT_GE(std::hypot(nx - centre.x(), ny - centre.y()), outer) << slices[i].label.toStdString();
            }
            // Starting at i + 1 compares each pair once. A missing later label is skipped here and
            // fails the assertion when the outer loop reaches it. Boxes that only touch along an
            // edge do not count as overlapping.
            for (qsizetype j = i + 1; j < places.size(); ++j) {
                if (!places[j]) continue;
                EXPECT_FALSE(box.intersects(places[j]->box))
                    << slices[i].label.toStdString() << " over " << slices[j].label.toStdString();
            }
        }
    }
}
