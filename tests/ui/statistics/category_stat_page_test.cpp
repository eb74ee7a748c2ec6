// The category statistics page as a user sees it: the period strip and
// panel, the figures and averages, the chart and donut, and when the server
// is asked.
#include "stat_page_fixture.h"

#include "core/KV.h"
#include "core/EventBus.h"
#include "support/KitWindow.h"
#include "ui/base/Navigator.h"
#include "ui/common/BillListView.h"
#include "ui/common/MonthPickers.h"
#include "ui/search/FilterPanelControls.h"
#include "ui/statistics/category/CategoryBarChartView.h"
#include "ui/statistics/category/CategoryStatPage.h"
#include "ui/statistics/chart/StatPieView.h"
#include "ui/statistics/widget/stat_widgets.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/switches.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

namespace {

using namespace stat_fixture;
using stat_answers::kByCate;
using stat_answers::kByParent;
using stat_answers::kByDay;
using stat_answers::kByMember;


// Category 12 of book 5, with its child 13.
const Category kTaxi = category(12, QStringLiteral("交通"), 0);
// The last argument is the parent's id. It makes the page of kTaxi count these bills as well as
// its own.
const Category kBus = category(13, QStringLiteral("公交"), 0, 12);

// Runs the page in a window against stored bills and a scripted server. A test stores its bills
// and sets the server's reply first, then opens the page or changes the period, and calls settle()
// before reading figures, because a load may still be waiting for its answer.
class CategoryStatPageTest : public StatPageTestBase {
protected:
    CategoryStatPage* open(KitWindow& w, const Category& c) {
        auto* page = new CategoryStatPage(c);
        w.navigator()->push(page);
        // Waits for the first load here, so callers can read figures and count requests at once.
        settle(page);
        return page;
    }
    // Until the page shows what its last load brought: the stored bills, and
    // the server's answer when it asked (the bar's refresh button spins until
    // then), laid out. What the page replaced is deleted.
    static void settle(CategoryStatPage* page) {
        // The refresh button is looked up again on each poll, and a missing one counts as not
        // settled. A timeout marks the test as failed but lets it run on.
        EXPECT_TRUE(waitUntil([page] {
            auto* refresh = page->findChild<VLRefreshButtonBase*>(QStringLiteral("cateStatRefreshButton"));
            return page->isLoaded() && refresh && !refresh->isRefreshing();
        }));
        EXPECT_TRUE(waitForLayout());
    }
    // Joins title and value, so one comparison covers the number of cells, their order and their
    // contents.
    static QStringList cells(CategoryStatPage* page) {
        QStringList out;
        for (auto* c : page->cells()) out << c->title() + QLatin1Char(' ') + c->value();
        return out;
    }
    static void click(QWidget* w) {
        // ASSERT leaves this helper, not the test: a missing widget is recorded as a failure and
        // the click is skipped, then the caller carries on.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    static QAbstractButton* chip(CategoryStatPage* page, int year, int month) {
        auto* slider = page->findChild<MonthSlider*>();
        for (int i = 0; i < int(slider->chips().size()); ++i) {
            const DateFilter& f = slider->chips()[size_t(i)];
            // Chips and their buttons share one index. If no chip matches, the null result makes
            // click() report the failure.
            if (f.year == year && f.month == month) return slider->chipButton(i);
        }
        return nullptr;
    }
    static QString period(CategoryStatPage* page) {
        return page->findChild<QLabel*>(QStringLiteral("cateStatPeriod"))->text();
    }
    static QStringList billIds(CategoryStatPage* page) {
        QStringList ids;
        const BillListModel* model = page->billList()->billModel();
        for (int i = 0; i < model->rowCount(); ++i) {
            // Rows without a bill give null and are skipped, so the ids come out in the order the
            // list shows them.
            if (const Bill* b = model->billAt(i)) ids << QString::number(b->id);
        }
        return ids;
    }
};

TEST_F(CategoryStatPageTest, YearMonthAndCustomPeriodsWithTheirAveragesKeysAndServerRule) {
    store({bill(1, 0, 30, at(2026, 1, 5), kTaxi), bill(2, 0, 60, at(2026, 3, 2), kTaxi),
           bill(3, 0, 30, at(2026, 3, 9), kBus), bill(4, 0, 500, at(2026, 3, 9), kFood)});
    // The first load gets an error on purpose: the figures must then come from the stored bills
    // alone, and the next load has to ask again.
    server->replyJson(kByParent, Json{{"ec", 500}, {"em", "busy"}});
    KitWindow w;
    CategoryStatPage* page = open(w, kTaxi);
    ASSERT_TRUE(page->isLoaded());
    EXPECT_EQ(period(page), QStringLiteral("2026年度"));
    // The year: month bars, the bills grouped by month, the average over the
    // three months so far.
    EXPECT_NE(page->findChild<CategoryBarChartView*>(QStringLiteral("categoryMonthBarChart")), nullptr);
    // The 500 of kFood stays out, leaving 30 + 60 + 30 = 120. Divided by three bills, and by
    // January to March, that gives 40 both times.
    EXPECT_EQ(cells(page), (QStringList{"总金额 120.00", "总笔数 3", "平均每笔 40.00", "平均每月 40.00"}));
    EXPECT_EQ(billIds(page), (QStringList{"3", "2", "1"}));
    // The parent category asks for its children's bills too, once a day.
    auto asked = server->requestsTo(kByParent);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("uid"), "A");
    EXPECT_EQ(asked[0].field("cateid"), "12");
    EXPECT_EQ(asked[0].field("flts"), R"({"year":"2026"})");
    EXPECT_FALSE(asked[0].hasField("range"));
    // A failed answer leaves no stamp, so the next load asks again.
    EXPECT_FALSE(KV::getUserInt(QStringLiteral("refresh_cate_12_time_2026")).has_value());

    // The reply is replaced before the click, since the click starts the load that consumes it.
    server->replyJson(kByParent, stat_answers::bills({bill(2, 0, 60, at(2026, 3, 2), kTaxi), bill(3, 0, 30, at(2026, 3, 9), kBus)}));
    click(chip(page, 2026, 3));
    settle(page);
    EXPECT_EQ(period(page), QStringLiteral("2026.03"));
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("categoryDayBarChart")), nullptr);
    // 90 over the ten days of March so far.
    EXPECT_EQ(cells(page), (QStringList{"总金额 90.00", "总笔数 2", "平均每笔 45.00", "平均每天 9.00"}));
    // The key joins the category id and the period, in the same form as the filter sent to the
    // server, so each period has its own stamp. Only an answer that succeeded writes it.
    EXPECT_EQ(KV::getUserInt(QStringLiteral("refresh_cate_12_time_2026,3")), clock.now());
    ASSERT_EQ(server->requestsTo(kByParent).size(), 2u);
    EXPECT_EQ(server->requestsTo(kByParent)[1].field("flts"), R"({"month":"2026,3"})");

    // Within a day the month is not asked again; the year still is.
    click(chip(page, 2026, 2));
    settle(page);
    click(chip(page, 2026, 3));
    settle(page);
    // The year, March and February make three requests. Going back to March adds none, because its
    // stamp is less than a day old.
    EXPECT_EQ(server->requestsTo(kByParent).size(), 3u) << "February had no bills stored";

    // All time: always the server, three cells, no chart, the funnel lit.
    click(page->findChild<QAbstractButton*>(QStringLiteral("cateStatFilterButton")));
    ASSERT_TRUE(page->isPanelOpen());
    click(page->findChild<QAbstractButton*>(QStringLiteral("cateAll")));
    settle(page);
    EXPECT_FALSE(page->isPanelOpen());
    EXPECT_EQ(period(page), QStringLiteral("全部日期"));
    // January's bill of 30 is not in the server's answer, and the all-time total leaves it out: 60
    // + 30 = 90. There is no average per day or month, as the period has no fixed length.
    EXPECT_EQ(cells(page), (QStringList{"总金额 90.00", "总笔数 2", "平均每笔 45.00"}));
    EXPECT_EQ(page->findChild<CategoryBarChartView*>(), nullptr);
    EXPECT_TRUE(page->isCustomFilter());
    EXPECT_EQ(server->requestsTo(kByParent).size(), 4u);
    EXPECT_EQ(server->requestsTo(kByParent)[3].field("flts"), R"({"date":"-1"})");
    page->loadData();
    settle(page);
    EXPECT_EQ(server->requestsTo(kByParent).size(), 5u) << "all time is asked every time";

    // A custom range whose start lies after its end is taken as it is.
    click(page->findChild<QAbstractButton*>(QStringLiteral("cateStatFilterButton")));
    page->panel()->pickStart(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    page->panel()->pickEnd(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    // Set before the confirm click, so that the reversed range meets an empty answer and the page
    // has to show its empty state.
    server->replyJson(kByParent, stat_answers::bills({}));
    click(page->findChild<QAbstractButton*>(QStringLiteral("cateConfirm")));
    settle(page);
    EXPECT_EQ(period(page), QStringLiteral("2026-03-05~2026-03-01"));
    // One more than before: two picks and the confirmation together cause a single request.
    EXPECT_EQ(server->requestsTo(kByParent).size(), 6u);
    EXPECT_TRUE(page->list().isEmpty());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("cateStatEmpty"))->isVisibleTo(page));
}

TEST_F(CategoryStatPageTest, SignedOutShowsLocalFiguresOnlyAndAPastYearDividesByTwelve) {
    // Comes before the page is opened, so that even its first load runs signed out and counts
    // towards the check for no requests.
    AccountManager::resetForTests();
    store({bill(1, 0, 120, at(2025, 6, 5), kLunch, 5, QString()), bill(2, 0, 24, at(2025, 7, 5), kLunch, 5, QString())});
    KitWindow w;
    CategoryStatPage* page = open(w, kLunch);
    // Setting the filter in code reloads the page just as a chip does, so it needs settle() too.
    page->dateFilter().setYearFilter(2025);
    settle(page);
    EXPECT_EQ(period(page), QStringLiteral("2025年度"));
    // The current date no longer limits a finished year: 144 / 12 months = 12, though bills exist
    // in just two of them.
    EXPECT_EQ(cells(page), (QStringList{"总金额 144.00", "总笔数 2", "平均每笔 72.00", "平均每月 12.00"}));
    EXPECT_TRUE(server->requests().empty());
    // A past month divides by all its days.
    page->dateFilter().setMonthFilter(2025, 6);
    settle(page);
    // June has 30 days, and 120 / 30 = 4.
    EXPECT_EQ(cells(page).last(), QStringLiteral("平均每天 4.00"));
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(CategoryStatPageTest, TheDonutSwitchFlipsOnEveryTapAndEventsReloadWithoutTheServer) {
    store({bill(1, 0, 75, at(2026, 3, 2), kTaxi), bill(2, 0, 25, at(2026, 3, 3), kBus)});
    server->replyJson(kByParent, stat_answers::bills({bill(1, 0, 75, at(2026, 3, 2), kTaxi), bill(2, 0, 25, at(2026, 3, 3), kBus)}));
    KitWindow w;
    CategoryStatPage* page = open(w, kTaxi);
    auto labels = [page] {
        QStringList out;
        for (const auto& s : page->findChild<StatPieView*>(QStringLiteral("cateStatPie"))->slices()) out << s.label;
        return out;
    };
    EXPECT_EQ(labels(), (QStringList{"交通 75.00%", "公交 25.00%"}));
    // Segment 1 is tapped twice in a row: a switch that selected the tapped segment would not
    // change on the second tap, and the wait below would time out. Flipping goes from percentages
    // to amounts, back, and to amounts again.
    for (const int segment : {1, 1, 0}) {
        // A QPointer turns null when the old switch is deleted. A raw pointer might equal a new
        // switch created at the same address, and the wait would then never see a change.
        const QPointer<SwitchButton> toggle = page->findChild<SwitchButton*>(QStringLiteral("cateStatValueSwitch"));
        ASSERT_NE(toggle, nullptr);
        const bool before = page->showValueLabel();
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->segmentRect(segment).center());
        // The switch lies inside what the tap rebuilds: the next tap goes to the new one.
        ASSERT_TRUE(waitUntil([&] {
            auto* now = page->findChild<SwitchButton*>(QStringLiteral("cateStatValueSwitch"));
            return page->showValueLabel() != before && now && now != toggle.data();
        }));
        // Runs the pending deleteLater calls now, so the next findChild cannot return a switch or
        // donut that was already replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Three taps, whichever segment: amounts.
    EXPECT_TRUE(page->showValueLabel());
    EXPECT_EQ(labels(), (QStringList{"交通 75", "公交 25"}));

    const size_t asked = server->requests().size();
    // Stored before the event is sent, because the reload reads the stored bills: 75 + 25 + 100 =
    // 200. The request count taken above must stay the same.
    store({bill(3, 0, 100, at(2026, 3, 4), kTaxi)});
    EventBus::eventBus().sendEvent(QStringLiteral("bill.add"), {});
    settle(page);
    EXPECT_EQ(cells(page).first(), QStringLiteral("总金额 200.00"));
    EXPECT_EQ(server->requests().size(), asked);

    // The dimmed area closes the panel and keeps the period.
    click(page->findChild<QAbstractButton*>(QStringLiteral("cateStatFilterButton")));
    click(page->findChild<QWidget*>(QStringLiteral("cateStatDimmer")));
    EXPECT_FALSE(page->isPanelOpen());
    EXPECT_EQ(period(page), QStringLiteral("2026年度"));
}

TEST_F(CategoryStatPageTest, Screenshots) {
    store({bill(1, 0, 30, at(2026, 1, 5), kTaxi), bill(2, 0, 60, at(2026, 3, 2), kTaxi),
           bill(3, 0, 30, at(2026, 3, 9), kBus), bill(4, 0, 12, at(2026, 2, 9), kBus)});
    server->replyJson(kByParent, Json{{"ec", 500}});
    // Without this variable the string is empty and no picture is written, but the page is still
    // opened and grabbed in each look and size. With it, every combination gives two files, one
    // with the panel open, such as catestat_white_1200x700.png for the closed one.
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            KitWindow w(size);
            CategoryStatPage* page = open(w, kTaxi);
            EXPECT_TRUE(page->isLoaded());
            const QImage shot = w.window()->grab().toImage();
            EXPECT_EQ(shot.size(), size);
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                shot.save(QStringLiteral("%1/catestat_%2_%3x%4.png").arg(dir, QLatin1String(look)).arg(size.width()).arg(
                    size.height()));
                click(page->findChild<QAbstractButton*>(QStringLiteral("cateStatFilterButton")));
                // The panel slides in for the picture.
                (void)waitUntil([&] { return page->panel()->pos() == QPoint(0, 0); });
                w.window()->grab().save(QStringLiteral("%1/catestat_panel_%2_%3x%4.png")
                                            .arg(dir, QLatin1String(look))
                                            .arg(size.width())
                                            .arg(size.height()));
            }
        }
    }
    // The theme manager is a single shared instance, so the choice is undone here to keep the last
    // look from reaching other tests.
    ThemeManager::instance().choose(std::nullopt);
}

}  // namespace
