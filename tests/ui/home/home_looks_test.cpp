// The desktop home as a user reads it in every checked look (three window
// sizes, light and dark, Chinese and German): the calendar card's amounts
// are whole and in one form, and the floating buttons never stand over a
// row of the month list, wherever it is scrolled.
#include "home_shell_fixture.h"

#include "core/Clock.h"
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
#include <QLabel>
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
    // March's bills on the home's calendar card, once it painted the day
    // with that many lines; none when it did not.
    static QPointer<CalendarDataDashBoard> calendarWith(HomeWindow& home, const QList<Bill>& bills, int day, int lines) {
        home_page::homeDataProvider().watch()->updateBillList(MonthBillList(3, 2026, bills));
        QPointer<CalendarDataDashBoard> calendar = home.window->findChild<CalendarDataDashBoard*>();
        if (!waitUntil([&] { return calendar && calendar->paintedTextsOf(day).size() == lines; })) return nullptr;
        return calendar;
    }
    FakeClock clock{msAt(2026, 3, 11, 15)};
};

// Every amount of the grid in one form: with cents, whole, or short in
// one unit.
bool oneForm(const QStringList& texts) {
    for (const char* pattern : {R"(^[-+]\d+\.\d\d$)", R"(^[-+]\d+$)", R"(^[-+]\d+(\.\d)?k$)", R"(^[-+]\d+(\.\d)?w$)"}) {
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
        // Shown and painted with the month.
        const QPointer<CalendarDataDashBoard> calendar = calendarWith(home, bills, 2, 2);
        ASSERT_NE(calendar, nullptr);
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

// Amounts too long for whole numbers in a narrow cell share one unit.
TEST_F(HomeLooksTest, ShortCalendarAmountsShareOneUnitInEveryLook) {
    useBook(7);
    const QList<Bill> bills = {
        syncedBillOf(1, Bill::TYPE_SPEND, 10400, secAt(2026, 3, 2, 9)),
        syncedBillOf(2, Bill::TYPE_SPEND, 9000, secAt(2026, 3, 3, 9)),
        syncedBillOf(3, Bill::TYPE_SPEND, 52.5, secAt(2026, 3, 4, 9)),
        syncedBillOf(4, Bill::TYPE_INCOME, 123456, secAt(2026, 3, 5, 9)),
    };
    ASSERT_TRUE(BillDao().saveAll(bills));
    for (const look_matrix::Look& look : look_matrix::all()) {
        if (look.language != QLatin1String("zh_CN")) continue;
        SCOPED_TRACE(look.name().toStdString());
        look_matrix::Scope scope(look);
        HomeWindow home(look.size);
        const QPointer<CalendarDataDashBoard> calendar = calendarWith(home, bills, 5, 1);
        ASSERT_NE(calendar, nullptr);
        QStringList all;
        for (int day = 2; day <= 5; ++day) all << calendar->moneyTextsOf(day);
        EXPECT_EQ(all.size(), 4);
        EXPECT_TRUE(oneForm(all)) << all.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(HomeLooksTest, CalendarFormsAreTheLongestThatFitsInOneUnit) {
    using home_month::AmountForm;
    const std::vector<std::pair<double, double>> days = {{1511.3, 2491}, {0, 4838.1}, {0.5, 12345.67}};
    // How much a cell holds, counted in digits (signs, points and units are
    // narrow).
    const auto digitsAtMost = [](int n) {
        return [n](const QString& text) { return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) <= n; };
    };
    struct Case {
        int maxDigits;
        AmountForm form;
        QStringList grid;  // every line of the three days
    };
    const std::vector<Case> cases = {
        {7, AmountForm::Cents, {"-1511.30", "+2491.00", "+4838.10", "-0.50", "+12345.67"}},
        {5, AmountForm::Whole, {"-1511", "+2491", "+4838", "-1", "+12346"}},
        {2, AmountForm::Thousands, {"-1.5k", "+2.5k", "+4.8k", "-0.0k", "+12k"}},
        {1, AmountForm::TenThousands, {"-0.2w", "+0.2w", "+0.5w", "-0.0w", "+1.2w"}},
        {0, AmountForm::TenThousands, {"-0.2w", "+0.2w", "+0.5w", "-0.0w", "+1.2w"}},
    };
    for (const Case& c : cases) {
        const AmountForm form = home_month::calendarAmountForm(days, digitsAtMost(c.maxDigits));
        EXPECT_EQ(form, c.form) << c.maxDigits;
        QStringList grid;
        for (const auto& [spend, income] : days)
            for (const auto& line : home_month::calendarMoneyLines(spend, income, form)) grid << line.text;
        EXPECT_EQ(grid.join(u' ').toStdString(), c.grid.join(u' ').toStdString()) << c.maxDigits;
    }
    // A grid of 10400, 9000 and 123456 in a short form writes all in one
    // unit, never "-1.0w" beside "-9.0k".
    const std::vector<std::pair<double, double>> large = {{10400, 0}, {9000, 123456}};
    for (const auto& [maxDigits, expected] : {std::pair{3, "-10k -9k +123k"}, std::pair{2, "-1.0w -0.9w +12w"}}) {
        const AmountForm form = home_month::calendarAmountForm(large, digitsAtMost(maxDigits));
        QStringList grid;
        for (const auto& [spend, income] : large)
            for (const auto& line : home_month::calendarMoneyLines(spend, income, form)) grid << line.text;
        EXPECT_EQ(grid.join(u' ').toStdString(), expected);
    }
}

}  // namespace

namespace {

// The visible month list's scroll area: the nearest one around the bill
// rows (the desktop's calendar column scrolls around it when short).
QAbstractScrollArea* monthListArea(QWidget* window) {
    for (auto* rows : window->findChildren<BillListView*>()) {
        if (!rows->isVisible()) continue;
        for (QWidget* p = rows->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) return area;
    }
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
            // What shows of the rows: a scroll area around the list (the
            // desktop's calendar column, when short) cuts them off.
            QRect rows = screen_check::inWindow(area->viewport());
            for (QWidget* p = area->parentWidget(); p; p = p->parentWidget())
                if (auto* around = qobject_cast<QAbstractScrollArea*>(p))
                    rows &= screen_check::inWindow(around->viewport());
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

namespace {

// The column's "used for N days" line of a user of long standing shows its
// whole text in every look, on two lines when one is too narrow.
TEST_F(HomeLooksTest, TheDaysOfUseShowWhole) {
    User u;
    u.id = QStringLiteral("u1");
    u.name = QStringLiteral("Lin");
    u.time = Clock::nowSec() - 1020 * 86400;
    ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    std::vector<look_matrix::Look> looks = look_matrix::all();
    looks.push_back({QSize(960, 600), false, QStringLiteral("zh_CN")});
    looks.push_back({QSize(960, 600), true, QStringLiteral("zh_CN")});
    const screen_check::ChineseDesktopFont font;
    for (const look_matrix::Look& look : looks) {
        SCOPED_TRACE(look.name().toStdString());
        look_matrix::Scope scope(look);
        HomeWindow home(look.size);
        QLabel* days = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            days = home.window->findChild<QLabel*>(QStringLiteral("navRegisterDays"));
            return days && days->isVisible();
        }));
        ASSERT_TRUE(waitForLayout());
        EXPECT_TRUE(days->text().contains(QString::number(User(u).dayCount()))) << days->text().toStdString();
        const QRect needed = days->fontMetrics().boundingRect(QRect(0, 0, days->width(), 10000),
                                                              Qt::TextWordWrap, days->text());
        EXPECT_LE(needed.width(), days->width()) << days->text().toStdString() << " is cut";
        EXPECT_LE(needed.height(), days->height()) << days->text().toStdString() << " is cut";
        EXPECT_TRUE(screen_check::shownWhole(home.window.get(), days));
        EXPECT_TRUE(screen_check::keep(home.window->grab().toImage(), QStringLiteral("looks"),
                                       QStringLiteral("days_") + look.name()));
    }
}

}  // namespace

