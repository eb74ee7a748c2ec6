// The desktop home as a user reads it in every checked look (three window
// sizes, light and dark, Chinese and German): the calendar card's amounts
// are whole and in one form, and the floating buttons never stand over a
// row of the month list, wherever it is scrolled.
#include "home_shell_fixture.h"

#include "core/UserApiConfigs.h"
#include "database/BillDao.h"
#include "support/LookMatrix.h"
#include "support/ScreenCheck.h"
#include "ui/common/BillListView.h"
#include "ui/home/HomePageData.h"
#include "ui/home/home_buttons.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/dashboard/DailyBarChartDashBoard.h"
#include "ui/home/month/CalendarDataDashBoard.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QChartView>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

class HomeLooksTest : public HomeShellTest {
protected:
    void SetUp() override {
        HomeShellTest::SetUp();
        HomeRoutes::instance() = builtHomeRoutes();
        HomeRoutes::instance().refreshDesktopMonth = [](bool, bool) { return done(); };
    }
    // A month with amounts of every length: cents, whole, four and five
    // digits, one line or two a day.
    static QList<Bill> awkwardMonth() {
        QList<Bill> bills = {
            syncedBillOf(1, Bill::TYPE_SPEND, 1511.30, secAt(2026, 3, 2, 9)),
            syncedBillOf(2, Bill::TYPE_INCOME, 2491, secAt(2026, 3, 2, 10)),
            syncedBillOf(3, Bill::TYPE_INCOME, 4838.10, secAt(2026, 3, 3, 9)),
            syncedBillOf(4, Bill::TYPE_SPEND, 0.5, secAt(2026, 3, 4, 9)),
            syncedBillOf(5, Bill::TYPE_INCOME, 12345.67, secAt(2026, 3, 4, 10)),
            syncedBillOf(6, Bill::TYPE_SPEND, 73.5, secAt(2026, 3, 9, 9)),
            syncedBillOf(7, Bill::TYPE_SPEND, 208.5, secAt(2026, 3, 10, 9)),
            syncedBillOf(8, Bill::TYPE_INCOME, 52.5, secAt(2026, 3, 10, 9)),
        };
        for (int i = 0; i < 30; ++i) bills << syncedBillOf(100 + i, Bill::TYPE_SPEND, 3.5 + i, secAt(2026, 3, 1 + i % 11, 8 + i % 9));
        return bills;
    }
    FakeClock clock{msAt(2026, 3, 11, 15)};
};

// Every amount of the grid in one form: with cents, whole, or short.
bool oneForm(const QStringList& texts) {
    for (const char* pattern : {R"(^[-+]\d+\.\d\d$)", R"(^[-+]\d+$)", R"(^[-+]\d+(\.\d)?[kw]?$)"}) {
        const QRegularExpression form(QString::fromLatin1(pattern));
        if (std::all_of(texts.begin(), texts.end(), [&](const QString& t) { return form.match(t).hasMatch(); }))
            return true;
    }
    return false;
}

TEST_F(HomeLooksTest, CalendarAmountsAreWholeAndInOneFormInEveryLook) {
    useBook(7);
    const QList<Bill> bills = awkwardMonth();
    ASSERT_TRUE(BillDao().saveAll(bills));
    for (const look_matrix::Look& look : look_matrix::all()) {
        SCOPED_TRACE(look.name().toStdString());
        look_matrix::Scope scope(look);
        HomeWindow home(look.size);
        auto data = home_page::homeDataProvider().watch();
        data->updateBillList(MonthBillList(3, 2026, bills));
        QPointer<CalendarDataDashBoard> calendar = home.window->findChild<CalendarDataDashBoard*>();
        ASSERT_NE(calendar, nullptr);
        // Shown and painted with the month.
        ASSERT_TRUE(waitUntil([&] { return calendar && calendar->paintedTextsOf(2).size() == 2; }));
        const QImage shot = home.window->grab().toImage();
        EXPECT_TRUE(screen_check::keep(shot, QStringLiteral("looks"), QStringLiteral("home_") + look.name()));
        QStringList all;
        for (int day = 1; day <= 31; ++day) {
            const QStringList texts = calendar->moneyTextsOf(day);
            // What the cell painted is the whole text: nothing cut to "…".
            EXPECT_EQ(calendar->paintedTextsOf(day), texts) << "day " << day;
            all << texts;
        }
        EXPECT_EQ(all.size(), 15);
        EXPECT_TRUE(oneForm(all)) << all.join(QLatin1Char(' ')).toStdString();
        // The daily chart's amounts axis writes its labels whole.
        auto* chart = home.window->findChild<DailyBarChartDashBoard*>();
        ASSERT_NE(chart, nullptr);
        const QChartView* view = chart->findChild<QChartView*>();
        ASSERT_NE(view, nullptr);
        const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
        EXPECT_TRUE(waitUntil([&] { return !screen_check::sceneTexts(view).filter(fourDigits).isEmpty(); }))
            << screen_check::sceneTexts(view).join(u' ').toStdString();
        for (const QString& text : screen_check::sceneTexts(view)) EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    }
}

TEST_F(HomeLooksTest, CalendarFormsAreTheLongestThatFits) {
    using home_month::AmountForm;
    const std::vector<std::pair<double, double>> days = {{1511.3, 2491}, {0, 4838.1}, {0.5, 12345.67}};
    struct Case {
        int maxChars;
        AmountForm form;
        QStringList firstDay;
    };
    const std::vector<Case> cases = {
        {9, AmountForm::Cents, {"-1511.30", "+2491.00"}},
        {6, AmountForm::Whole, {"-1511", "+2491"}},
        {5, AmountForm::Short, {"-1.5k", "+2.5k"}},
        {2, AmountForm::Short, {"-1.5k", "+2.5k"}},
    };
    for (const Case& c : cases) {
        const AmountForm form =
            home_month::calendarAmountForm(days, [&](const QString& text) { return text.size() <= c.maxChars; });
        EXPECT_EQ(form, c.form) << c.maxChars;
        QStringList first;
        for (const auto& line : home_month::calendarMoneyLines(days[0].first, days[0].second, form)) first << line.text;
        EXPECT_EQ(first, c.firstDay) << c.maxChars;
    }
    EXPECT_EQ(home_month::calendarMoneyLines(0.5, 12345.67, AmountForm::Short).back().text, QStringLiteral("+1.2w"));
    EXPECT_EQ(home_month::calendarMoneyLines(0.5, 0, AmountForm::Short).front().text, QStringLiteral("-1"));
}

}  // namespace

namespace {

// The visible month list's scroll area: the one that holds the bill rows.
QAbstractScrollArea* monthListArea(QWidget* window) {
    for (auto* area : window->findChildren<QAbstractScrollArea*>())
        if (area->isVisible() && area->findChild<BillListView*>()) return area;
    return nullptr;
}

TEST_F(HomeLooksTest, NoRowIsEverUnderAFloatingButton) {
    useBook(7);
    const QList<Bill> bills = awkwardMonth();
    ASSERT_TRUE(BillDao().saveAll(bills));
    std::vector<look_matrix::Look> looks = look_matrix::all();
    // The tablet and phone homes float their add button too (the phone's
    // only without the asset section, whose tab bar adds bills instead).
    ASSERT_TRUE(UserApiConfigs::save(QStringLiteral("asseton2"), false));
    looks.push_back({QSize(800, 900), false, QStringLiteral("zh_CN")});
    looks.push_back({QSize(450, 800), false, QStringLiteral("zh_CN")});
    for (const look_matrix::Look& look : looks) {
        SCOPED_TRACE(look.name().toStdString());
        look_matrix::Scope scope(look);
        HomeWindow home(look.size);
        // The room kept for the buttons never makes the window taller, not
        // even around an empty month's hint.
        EXPECT_EQ(home.window->size(), look.size);
        auto data = home_page::homeDataProvider().watch();
        data->updateBillList(MonthBillList(3, 2026, bills));
        QAbstractScrollArea* area = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            area = monthListArea(home.window.get());
            return area && area->verticalScrollBar()->maximum() > 0;
        }));
        QList<QWidget*> buttons;
        for (auto* slot : home.window->findChildren<FloatingSlot*>())
            for (auto* b : slot->findChildren<QAbstractButton*>())
                if (b->isVisible()) buttons << b;
        ASSERT_FALSE(buttons.isEmpty());
        QScrollBar* bar = area->verticalScrollBar();
        for (const int at : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(at);
            const QRect rows = screen_check::inWindow(area->viewport());
            for (QWidget* b : buttons)
                EXPECT_FALSE(rows.intersects(screen_check::inWindow(b)))
                    << b->objectName().toStdString() << " over the rows scrolled to " << at;
        }
        EXPECT_EQ(home.window->size(), look.size);
        bar->setValue(bar->maximum() / 2);
        EXPECT_TRUE(waitForLayout());
        EXPECT_TRUE(screen_check::keep(home.window->grab().toImage(), QStringLiteral("looks"),
                                       QStringLiteral("home_scrolled_") + look.name()));
    }
}

}  // namespace
