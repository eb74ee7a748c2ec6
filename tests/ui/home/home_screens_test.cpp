// The home and the screens reached from it as a user meets them: every
// window size settles, every page can be left with a key or its back
// button, both looks keep every text readable, and the logged-out home shows
// the welcome card's texts.
#include "home_shell_fixture.h"

#include "core/Clock.h"
#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "core/KV.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "support/FakeServer.h"
#include "support/KeyboardWalk.h"
#include "support/ScreenCheck.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/home/HomePageData.h"
#include "ui/home/HomePageForMobile.h"
#include "ui/home/home_buttons.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/month/CalendarDataDashBoard.h"
#include "ui/home/month/weekly_entry.h"
#include "ui/common/BillListView.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginTipsWidget.h"
#include "ui/settings/SettingsPage.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>

namespace {

// The layout work of the whole application, and whether it comes to an end.
class HomeLayoutWork : public LayoutWork {
public:
    // Runs the event loop until three passes in a row bring no layout work;
    // false when it keeps working (a relayout that never ends).
    bool settles() {
        int quiet = 0;
        for (int pass = 0; pass < 400; ++pass) {
            const int before = count;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            quiet = count == before ? quiet + 1 : 0;
            if (quiet == 3) return true;
        }
        return false;
    }
};

// The texts a user can see in the widget: labels and buttons that are shown.
QStringList homeScreenTexts(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        if (!text.trimmed().isEmpty()) out << text.trimmed();
    }
    return out;
}

class HomeScreensTest : public HomeShellTest {
protected:
    void SetUp() override {
        HomeShellTest::SetUp();
        ThemeManager::instance().resetForTests();
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        HomeRoutes::instance() = builtHomeRoutes();
        HomeRoutes::instance().refreshDesktopMonth = [](bool, bool) { return done(); };
    }
    void TearDown() override {
        pumpEvents(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        seeded.reset();
        weekly_entry::resetForTests();
        ThemeManager::instance().resetForTests();
        AbsRequest::dropCachedClient();
        server.reset();
        HostConfig::resetForTests();
        HomeShellTest::TearDown();
    }

    // Logged in as "A" with book 7 and a March of spending and income,
    // stored and shown as the home month.
    void seedMonth() {
        useBook(7);
        QList<Bill> bills;
        for (int d = 1; d <= 11; ++d) {
            bills << syncedBillOf(d, Bill::TYPE_SPEND, 12.5 * d, secAt(2026, 3, d, 9));
            if (d % 3 == 0) bills << syncedBillOf(100 + d, Bill::TYPE_INCOME, 1234.56 * d, secAt(2026, 3, d, 10));
        }
        ASSERT_TRUE(BillDao().saveAll(bills));
        // The shared month lives as long as someone watches it: the test
        // does, so the screens built later find it.
        seeded = home_page::homeDataProvider().watch();
        seeded->updateBillList(MonthBillList(3, 2026, bills));
    }

    static void activate(HomeWindow& w) {
        w.window->activateWindow();
        (void)QTest::qWaitForWindowActive(w.window.get());
    }

    // The control that leaves the top page once it is shown: the bar's back
    // button, or the close control of a screen opened to be dismissed. Some
    // pages lay themselves out (and may build their bar anew) once the
    // opening transition is over, so the control is looked up on every poll
    // and held in a QPointer. Null when the page has none.
    static QPointer<QAbstractButton> shownBackControl(HomeWindow& w) {
        QPointer<QAbstractButton> back;
        (void)waitUntil([&] {
            QWidget* page = w.nav->currentPage();
            back = page ? page->findChild<QAbstractButton*>(QStringLiteral("appBarBack")) : nullptr;
            if (!back && page) back = page->findChild<QAbstractButton*>(QStringLiteral("appBarLeadingIcon"));
            return back && back->isVisible();
        });
        return back;
    }

    // A key pressed as a user presses it: it goes to the focused widget.
    static void press(HomeWindow& w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.window.get();
        QTest::keyClick(target, key, mods);
        pumpEvents();  // a short look: some keys must change nothing
    }

    FakeClock clock{msAt(2026, 3, 11, 15)};
    std::unique_ptr<FakeServer> server;
    std::shared_ptr<HomePageData> seeded;
};

TEST_F(HomeScreensTest, EveryWindowSizeSettles) {
    seedMonth();
    HomeWindow w(QSize(1200, 700));
    HomeLayoutWork work;
    for (int height : {700, 1200}) {
        for (int width = 400; width <= 2000; width += 50) {
            w.window->resize(width, height);
            EXPECT_TRUE(work.settles()) << "the layout never settles at " << width << " x " << height;
        }
    }
    // The sizes seen hanging, and the desktop dashboard still there.
    for (QSize size : {QSize(1700, 1150), QSize(1800, 1200)}) {
        w.window->resize(size);
        ASSERT_TRUE(work.settles()) << size.width() << " x " << size.height();
        EXPECT_NE(w.window->findChild<QWidget*>(QStringLiteral("dashboard")), nullptr);
    }
}

TEST_F(HomeScreensTest, EveryPageReachedFromTheHomeLeadsBack) {
    seedMonth();
    HomeWindow w(QSize(1200, 700));
    activate(w);
    auto& r = HomeRoutes::instance();
    const std::vector<std::pair<const char*, std::function<BasePage*()>>> pages = {
        {"stats", [&] { return r.statPage(2026, 3); }},
        {"calendar", [&] { return r.calendarHub(2026, 3); }},
        {"budgets", [&] { return r.budgetManage(2026, 3); }},
        {"books", [&] { return r.bookList(1); }},
        {"reimbursement", [&] { return r.bxManage(0); }},
        {"installments", [&] { return r.repeatTaskTab(0); }},
        {"search", [&] { return r.search(); }},
        {"login", [&] { return r.login(); }},
        {"account", [&] { return r.accountInfo(); }},
        {"assets", [&] { return r.assetList(); }},
        {"hidden assets", [&] { return r.hideAssetList(); }},
        {"cards", [&] { return r.cardManage(); }},
        {"settings", [&] { return r.settings(); }},
        {"feedback", [&] { return r.feedback(QStringLiteral("反馈")); }},
    };
    // Every way back: Escape, Alt+Left, Backspace and the back button.
    int way = 0;
    for (const auto& [name, make] : pages) {
        w.nav->push(make());
        ASSERT_EQ(w.nav->depth(), 2) << name;
        // On a loaded machine the opening can take a while: the control is
        // waited for until shown, not merely made.
        const QPointer<QAbstractButton> back = shownBackControl(w);
        ASSERT_NE(back, nullptr) << name << " has no back control";
        // A hidden control could not be clicked, and every later page would
        // open on the wrong depth.
        ASSERT_TRUE(back->isVisible()) << name << " hides its back control";
        ASSERT_EQ(w.nav->depth(), 2) << name << " left by itself";
        switch (way++ % 4) {
        case 0: press(w, Qt::Key_Escape); break;
        case 1: press(w, Qt::Key_Left, Qt::AltModifier); break;
        case 2:
            // Backspace goes back unless a text field takes it; nothing was
            // typed here, so no page asks.
            if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) w.window->setFocus();
            press(w, Qt::Key_Backspace);
            break;
        default: QTest::mouseClick(back, Qt::LeftButton); break;
        }
        // Left for good: the page is gone, not merely covered, before the next opens.
        ASSERT_TRUE(waitUntil([&] { return w.nav->depth() == 1 && w.nav->currentPage() == w.home; }))
            << name << " was not left";
    }
    // The bill editor opens as a page too, the asset chooser as a sheet.
    r.openBillEditor(w.home, 0, std::nullopt);
    r.chooseAssetAddType(w.home);
    EXPECT_TRUE(waitUntil([&] { return w.nav->depth() == 2 && w.nav->overlayHost()->routeCount() == 1; }));
    EXPECT_EQ(w.nav->depth(), 2);
    EXPECT_EQ(w.nav->overlayHost()->routeCount(), 1);
    press(w, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return w.nav->overlayHost()->routeCount() == 0; }));
    press(w, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return w.nav->depth() == 1; }));
    // On the home the keys change nothing.
    press(w, Qt::Key_Escape);
    EXPECT_EQ(w.nav->depth(), 1);
    EXPECT_EQ(w.nav->currentPage(), w.home);
}

TEST_F(HomeScreensTest, TheLoggedOutHomeShowsTheWelcomeCardsTexts) {
    const S s = S::of();
    const QRegularExpression identifier(QStringLiteral("^[a-z]+[A-Z_][A-Za-z0-9_]*$"));
    const QStringList expectedTexts = {s.common_hi(),           s.common_welcome(),
                                       s.login_tip_cloud(),     s.login_tip_cloud_hint(),
                                       s.login_tip_offline(),   s.login_tip_offline_hint(),
                                       s.asset_title(),         s.login_tip_asset_hint(),
                                       s.statistics_title(),    s.login_tip_stat_hint(),
                                       s.login_tip_now(),       s.login_tip_try(),
                                       s.login_tip_without_login_hint()};
    for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
        HomeWindow w(size);
        // The card is laid out once every text shows and it has its height.
        QPointer<LoginTipsWidget> tips;
        (void)waitUntil([&] {
            tips = w.window->findChild<LoginTipsWidget*>();
            if (!tips || tips->card()->height() <= 200) return false;
            const QStringList shown = homeScreenTexts(tips);
            return std::all_of(expectedTexts.begin(), expectedTexts.end(),
                               [&](const QString& t) { return shown.contains(t); });
        });
        ASSERT_NE(tips, nullptr) << size.width();
        const QStringList texts = homeScreenTexts(tips);
        for (const QString& expected : expectedTexts)
            EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " at " << size.width();
        for (const QString& text : homeScreenTexts(w.window.get()))
            EXPECT_FALSE(identifier.match(text).hasMatch()) << "an identifier on screen: " << text.toStdString();
        // The card stays inside the window.
        EXPECT_LE(tips->card()->width(), w.window->width());
        EXPECT_GT(tips->card()->height(), 200);
    }

    HomeWindow w(QSize(1200, 700));
    activate(w);
    const QPointer<LoginTipsWidget> tips = w.window->findChild<LoginTipsWidget*>();
    ASSERT_NE(tips, nullptr);
    auto tap = [&](const char* name) {
        QWidget* control = tips ? tips->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
        ASSERT_NE(control, nullptr) << name;
        QTest::mouseClick(control, Qt::LeftButton);
    };
    tap("loginTipsLogin");
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(w.nav->currentPage()) != nullptr; }))
        << "the real login screen";
    press(w, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return w.nav->depth() == 1; }));
    tap("loginTipsTry");
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<SubmitBillPage*>(w.nav->currentPage()) != nullptr; }))
        << "trying it out opens the bill entry";
    // A reason row gives feedback only (at once, on the tap).
    press(w, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return w.nav->depth() == 1; }));
    tap("loginTipReason");
    pumpEvents(20);  // a short look for a page
    EXPECT_EQ(w.nav->depth(), 1);
}

TEST_F(HomeScreensTest, BothLooksKeepEveryTextReadableOnEveryScreen) {
    seedMonth();
    const std::vector<std::pair<const char*, std::function<BasePage*()>>> pages = {
        {"calendar", [] { return HomeRoutes::instance().calendarHub(2026, 3); }},
        {"search", [] { return HomeRoutes::instance().search(); }},
        {"reimbursement", [] { return HomeRoutes::instance().bxManage(0); }},
    };
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        const bool dark = QString::fromLatin1(look) == QLatin1String("dblack");
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            HomeWindow w(size);
            const QString suffix = QStringLiteral("_%1_%2x%3").arg(QString::fromLatin1(look)).arg(size.width()).arg(size.height());
            auto check = [&](const QString& name) {
                // A screen still being built may not show its colours yet:
                // the shot is taken again until it reads well or the wait ends.
                QImage picture;
                QStringList faults;
                const int area = w.window->width() * w.window->height();
                (void)waitUntil([&] {
                    picture = screen_check::shot(w.window.get());
                    faults = screen_check::lowContrastTexts(w.window.get(), picture);
                    return faults.isEmpty() && screen_check::countColour(picture, 0xFFEFEFEF) < area / 1000 &&
                           screen_check::countColour(picture, dark ? 0xFF000000 : 0xFFF5F5F5) > 0;
                });
                screen_check::keep(picture, QStringLiteral("screens"), name + suffix);
                EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << suffix.toStdString() << ": "
                                              << faults.join(QStringLiteral("; ")).toStdString();
                // No part keeps the platform's light grey: a few smoothed
                // text edges may land on it, an area may not.
                EXPECT_LT(screen_check::countColour(picture, 0xFFEFEFEF), picture.width() * picture.height() / 1000)
                    << name.toStdString() << suffix.toStdString();
                // The page colour of the look shows somewhere.
                EXPECT_GT(screen_check::countColour(picture, dark ? 0xFF000000 : 0xFFF5F5F5), 0)
                    << name.toStdString() << suffix.toStdString();
            };
            check(QStringLiteral("home"));
            for (const auto& [name, make] : pages) {
                w.nav->push(make());
                // Opened: its bar is shown.
                ASSERT_NE(shownBackControl(w), nullptr) << name;
                check(QString::fromLatin1(name));
                w.nav->pop();
                ASSERT_TRUE(waitUntil([&] { return w.nav->depth() == 1; })) << name;
            }
        }
    }
}

TEST_F(HomeScreensTest, CalendarCellsShowTheirDayAndTwoAmounts) {
    seedMonth();
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        HomeWindow w(QSize(1200, 700));
        QPointer<CalendarDataDashBoard> calendar;
        (void)waitUntil([&] {
            calendar = w.window->findChild<CalendarDataDashBoard*>();
            return calendar && calendar->moneyTextsOf(3).size() == 2 && calendar->moneyTextsOf(2).size() == 1;
        });
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->moneyTextsOf(3).size(), 2);  // spending and income
        EXPECT_EQ(calendar->moneyTextsOf(2).size(), 1);
        const QImage picture = screen_check::shot(calendar);
        screen_check::keep(picture, QStringLiteral("screens"), QStringLiteral("calendar_card_%1").arg(QString::fromLatin1(look)));
    }
}

TEST_F(HomeScreensTest, TheDatePickersChosenDayStandsOutInBothLooks) {
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        DatePickerOptions o;
        o.initialDate = QDateTime(QDate(2026, 3, 11), QTime(12, 0));
        // In a window that has the look, as every window of the program.
        QWidget host;
        auto* hostLayout = new QVBoxLayout(&host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        auto* pickerWidget = new DatePickerWidget(o, &host);
        hostLayout->addWidget(pickerWidget);
        DatePickerWidget& picker = *pickerWidget;
        ThemeManager::instance().attach(&host);
        host.resize(400, 420);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        auto* view = picker.findChild<QAbstractItemView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(waitUntil([&] { return view->selectionModel()->currentIndex().isValid(); }));
        const QImage picture = screen_check::shot(&picker);
        screen_check::keep(picture, QStringLiteral("screens"), QStringLiteral("date_picker_%1").arg(QString::fromLatin1(look)));
        // The chosen day's cell: its text against its fill.
        const QModelIndex chosen = view->selectionModel()->currentIndex();
        ASSERT_TRUE(chosen.isValid());
        const QRect logical = view->visualRect(chosen).translated(view->viewport()->mapTo(&picker, QPoint(0, 0)));
        // In the picture's pixels (twice as many at scale 2).
        const qreal dpr = picture.devicePixelRatio();
        const QRect cell(QPoint(int(logical.left() * dpr), int(logical.top() * dpr)),
                         QSize(int(logical.width() * dpr), int(logical.height() * dpr)));
        QRgb fill = 0;
        const double best = screen_check::contrastIn(picture, cell, &fill);
        EXPECT_GT(best, 2.5) << look << " fill " << QColor::fromRgb(fill).name().toStdString();
        // Its bar too: cancel, title and confirm.
        const QStringList faults = screen_check::lowContrastTexts(&picker, picture);
        EXPECT_TRUE(faults.isEmpty()) << look << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}

TEST_F(HomeScreensTest, TheLastRowScrollsClearOfTheFloatingButtons) {
    seedMonth();
    // (window, the list's scroll area, the list's own footer)
    const struct {
        QSize size;
        const char* scroll;
        int footer;
    } cases[] = {{QSize(1200, 700), "pcMonthListScroll", 150}, {QSize(800, 900), "monthListScroll", 64}};
    for (const auto& c : cases) {
        HomeWindow w(c.size);
        QPointer<FloatingSlot> slot;
        (void)waitUntil([&] {
            slot = w.window->findChild<FloatingSlot*>();
            return slot && slot->buttonCount() > 0;
        });
        ASSERT_NE(slot, nullptr);
        ASSERT_GT(slot->buttonCount(), 0) << c.size.width();
        auto listArea = [&]() -> QAbstractScrollArea* {
            QAbstractScrollArea* area = nullptr;
            for (auto* candidate : w.window->findChildren<QAbstractScrollArea*>())
                if (candidate->isVisible() && candidate->objectName() == QLatin1String(c.scroll)) area = candidate;
            if (area) return area;
            // The list may name its scroll area otherwise: the one under the buttons.
            for (auto* candidate : w.window->findChildren<QAbstractScrollArea*>()) {
                // Through the screen: not every scroll area lies under the buttons' parent,
                // and mapTo() needs an ancestor.
                const QRect r(slot->parentWidget()->mapFromGlobal(candidate->viewport()->mapToGlobal(QPoint(0, 0))),
                              candidate->viewport()->size());
                if (candidate->isVisible() && r.intersects(slot->geometry())) area = candidate;
            }
            return area;
        };
        // The month's rows are shown in the list under the buttons.
        QPointer<QAbstractScrollArea> area;
        QPointer<BillListView> rows;
        (void)waitUntil([&] {
            area = listArea();
            rows = area ? area->findChild<BillListView*>() : nullptr;
            return rows && rows->billModel()->rowCount() > 0;
        });
        ASSERT_NE(area, nullptr) << c.size.width();
        ASSERT_NE(rows, nullptr) << c.size.width();
        ASSERT_GT(rows->billModel()->rowCount(), 0) << c.size.width();
        // Scrolled to its end, the list's last row ends above the buttons.
        // The list and the buttons' room settle after the window is shown:
        // it is scrolled to its end again on every look until the row ends
        // clear or the wait runs out (a row really covered still fails).
        int rowsEnd = 0;
        (void)waitUntil([&] {
            if (!area || !rows || !slot) return false;
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            const int count = rows->billModel()->rowCount();
            const QRect last = rows->visualRect(rows->billModel()->index(count - 1));
            rowsEnd = slot->parentWidget()->mapFromGlobal(rows->viewport()->mapToGlobal(last.bottomLeft())).y();
            return rowsEnd <= slot->geometry().top();
        });
        ASSERT_NE(slot, nullptr);
        EXPECT_LE(rowsEnd, slot->geometry().top()) << "rows end under the buttons at " << c.size.width();
    }
}

// A phone-sized window keeps the width it was given, logged out and with a
// month shown: no part of the home asks for more.
TEST_F(HomeScreensTest, ThePhoneWindowKeepsItsWidth) {
    for (bool withMonth : {false, true}) {
        if (withMonth) seedMonth();
        for (const char* look : {"white", "dblack"}) {
            ThemeManager::instance().choose(QString::fromLatin1(look));
            HomeWindow w(QSize(450, 800));
            // Once the home shows what it has (the month's rows, or the
            // welcome card) and its layout is quiet, nothing asks for more.
            EXPECT_TRUE(waitUntil([&] {
                if (!withMonth) {
                    auto* tips = w.window->findChild<LoginTipsWidget*>();
                    return tips && tips->isVisible();
                }
                for (auto* rows : w.window->findChildren<BillListView*>())
                    if (rows->isVisible() && rows->billModel()->rowCount() > 0) return true;
                return false;
            })) << look;
            HomeLayoutWork work;
            (void)work.settles();
            QStringList wide;
            for (auto* child : w.window->findChildren<QWidget*>())
                if (child->isVisible() && (child->minimumSizeHint().width() > 450 || child->minimumWidth() > 450 || (child->layout() && child->layout()->minimumSize().width() > 450)))
                    wide << QStringLiteral("%1 %2 %3")
                                .arg(QString::fromLatin1(child->metaObject()->className()), child->objectName())
                                .arg(child->minimumSizeHint().width()) + QStringLiteral(" min %1 lay %2 w %3").arg(child->minimumWidth()).arg(child->layout() ? child->layout()->minimumSize().width() : -1).arg(child->width());
            EXPECT_EQ(w.window->width(), 450) << look << (withMonth ? " month" : " logged out") << ": "
                                              << wide.join(QStringLiteral("; ")).toStdString();
            screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("screens"),
                               QStringLiteral("phone_%1_%2").arg(QString::fromLatin1(look), withMonth ? "month" : "out"));
        }
    }
}

TEST_F(HomeScreensTest, TheBarsHairlineShowsInTheLightLook) {
    ThemeManager::instance().choose(QStringLiteral("white"));
    VLAppBar bar(QStringLiteral("标题"));
    bar.resize(300, bar.sizeHint().height());
    bar.show();
    EXPECT_TRUE(waitForLayout());
    const QImage picture = screen_check::shot(&bar);
    ASSERT_NE(bar.bottomLine(), nullptr);
    const QColor line = QColor::fromRgb(picture.pixel(150, picture.height() - 1));
    EXPECT_NE(line, bar.backgroundColor()) << "the divider is not drawn";
    EXPECT_LT(line.lightness(), bar.backgroundColor().lightness());
}

}  // namespace

using keyboard_walk::tabUntil;

TEST_F(HomeScreensTest, TheKeyboardWalksTheNavigationIntoTheSettingsAndShowsWhereItIs) {
    for (const char* look : {"white", "dblack"}) {
        SCOPED_TRACE(look);
        ThemeManager::instance().choose(QString::fromLatin1(look));
        HomeWindow w(QSize(1200, 700));
        w.window->activateWindow();
        auto* entry = w.window->findChild<QWidget*>(QStringLiteral("nav.settings"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(tabUntil(w.window.get(), [entry](QWidget* f) { return f == entry; }));
        EXPECT_TRUE(screen_check::showsFocusFrame(entry));
        QTest::keyClick(entry, Qt::Key_Return);
        SettingsPage* settings = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            settings = w.window->findChild<SettingsPage*>();
            return settings && settings->isVisible() && settings->isLoaded();
        })) << "Enter opens the entry as a click does";
        // On past the list itself to its first row.
        ASSERT_TRUE(tabUntil(w.window.get(), [settings](QWidget* f) {
            return settings->isAncestorOf(f) && qobject_cast<TapArea*>(f) != nullptr;
        }));
        QWidget* row = QApplication::focusWidget();
        EXPECT_TRUE(screen_check::showsFocusFrame(row)) << row->metaObject()->className();
        screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("keyboard"),
                           QStringLiteral("home_settings_%1").arg(QString::fromLatin1(look)));
    }
}

// The bar's statistics and calendar buttons are tab stops in every layout
// that shows them: Enter (in the light look) or Space (in the dark one)
// opens their screen as a click does, and closing it gives the keyboard back
// to the button, framed; the framed button is kept as a picture.
TEST_F(HomeScreensTest, TheKeyboardReachesTheBarsStatisticsAndCalendarButtons) {
    seedMonth();
    const struct {
        QSize size;
        const char* button;
        const char* page;
    } cases[] = {
        {QSize(1200, 700), "homeStatsAction", "BillStatPage"},
        {QSize(800, 900), "homeStatsAction", "BillStatPage"},
        {QSize(800, 900), "homeCalendarAction", "CalendarHubPage"},
        {QSize(450, 800), "homeCalendarAction", "CalendarHubPage"},
    };
    const std::pair<Qt::Key, const char*> keysAndLooks[] = {{Qt::Key_Return, "white"}, {Qt::Key_Space, "dblack"}};
    for (const auto& c : cases) {
        for (const auto& [key, look] : keysAndLooks) {
            const QString tag = QStringLiteral("%1_%2x%3_%4")
                                    .arg(QString::fromLatin1(c.button))
                                    .arg(c.size.width())
                                    .arg(c.size.height())
                                    .arg(QString::fromLatin1(look));
            SCOPED_TRACE(tag.toStdString());
            ThemeManager::instance().choose(QString::fromLatin1(look));
            HomeWindow w(c.size);
            activate(w);
            const QString name = QString::fromLatin1(c.button);
            QStringList passed;
            ASSERT_TRUE(tabUntil(
                w.window.get(), [&](QWidget* f) { return f->objectName() == name && f->isVisible(); }, 60,
                [&](QWidget* f) { passed << f->objectName() + QLatin1Char(':') + f->metaObject()->className(); }))
                << "Tab passed " << passed.join(QStringLiteral(", ")).toStdString();
            QWidget* button = QApplication::focusWidget();
            EXPECT_TRUE(screen_check::showsFocusFrame(button));
            press(w, key);
            ASSERT_TRUE(waitUntil([&] {
                QWidget* top = w.nav->currentPage();
                return top && top != w.home && QLatin1String(top->metaObject()->className()) == QLatin1String(c.page);
            })) << "the button opened nothing";
            press(w, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return w.nav->depth() == 1; }));
            EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == button; }))
                << "the keyboard went to " << keyboard_walk::focusedName();
            EXPECT_TRUE(screen_check::showsFocusFrame(button));
            screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("keyboard"), tag);
        }
    }
}

// Enter on the + opens the entry screen; Escape closes it and gives the
// keyboard back to the +, so the next Enter opens a new entry, not the
// profile (资料) that comes first among the window's tab stops. The framed +
// is kept as a picture in both looks.
TEST_F(HomeScreensTest, AClosedEntryScreenGivesTheKeyboardBackToThePlus) {
    seedMonth();
    for (const char* look : {"white", "dblack"}) {
        SCOPED_TRACE(look);
        ThemeManager::instance().choose(QString::fromLatin1(look));
        HomeWindow w(QSize(1200, 700));
        activate(w);
        ASSERT_TRUE(tabUntil(w.window.get(), [](QWidget* f) {
            return f->objectName() == QLatin1String("homeAddFab") && f->isVisible();
        }));
        QWidget* add = QApplication::focusWidget();
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            press(w, Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] {
                auto* entry = qobject_cast<SubmitBillPage*>(w.nav->currentPage());
                return entry && entry->isVisible();
            })) << "Enter opened " << (w.nav->currentPage() ? w.nav->currentPage()->metaObject()->className() : "");
            press(w, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return w.nav->depth() == 1; }));
            ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == add; }))
                << "the keyboard went to " << keyboard_walk::focusedName();
        }
        EXPECT_TRUE(screen_check::showsFocusFrame(add));
        screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("keyboard"),
                           QStringLiteral("home_add_back_%1").arg(QString::fromLatin1(look)));
    }
}

// Saving a bill builds the floating buttons anew: the keyboard goes to the
// new +, not to the refresh button beside it, so the next Enter opens a new
// entry and asks the server for nothing.
TEST_F(HomeScreensTest, ASavedBillGivesTheKeyboardToTheRebuiltPlus) {
    seedMonth();
    // A spending category to save the bill in, fresh enough to ask no server.
    Category food(QStringLiteral("餐饮"), 0);
    food.id = 101;
    food.bookId = 7;
    food.userid = QStringLiteral("A");
    ASSERT_TRUE(CategoryDao().saveNewList(QStringLiteral("A"), {food}, 0, true));
    KV::saveUserInt(ManagePresenter::refreshKey(7, 0), Clock::nowMs());
    int forcedReloads = 0;
    HomeRoutes::instance().refreshDesktopMonth = [&forcedReloads](bool force, bool) {
        if (force) ++forcedReloads;
        return done();
    };
    HomeWindow w(QSize(1200, 700));
    activate(w);
    const auto isPlus = [](QWidget* f) { return f->objectName() == QLatin1String("homeAddFab") && f->isVisible(); };
    ASSERT_TRUE(tabUntil(w.window.get(), isPlus));
    const auto entryShown = [&] {
        auto* entry = qobject_cast<SubmitBillPage*>(w.nav->currentPage());
        return entry && entry->isVisible();
    };
    press(w, Qt::Key_Return);
    ASSERT_TRUE(waitUntil(entryShown)) << "Enter on the + opened no entry";
    const int unsentBefore = BillDao().countUnSync(AccountManager::userId());
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_Return}) press(w, key);
    ASSERT_TRUE(waitUntil([&] { return w.nav->depth() == 1; })) << "the entry did not save and close";
    ASSERT_EQ(BillDao().countUnSync(AccountManager::userId()), unsentBefore + 1) << "no bill was saved";
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() && isPlus(QApplication::focusWidget()); }))
        << "the keyboard went to " << keyboard_walk::focusedName();
    EXPECT_TRUE(screen_check::showsFocusFrame(QApplication::focusWidget()));

    press(w, Qt::Key_Return);
    EXPECT_TRUE(waitUntil(entryShown)) << "the second Enter opened no entry";
    EXPECT_EQ(forcedReloads, 0) << "the second Enter asked the server to refresh";
}

TEST_F(HomeScreensTest, TheSettingsEntryOpensTheSettingsScreen) {
    {
        // Desktop: the left column's entry fills the right-hand panel.
        HomeWindow w(QSize(1200, 700));
        auto* entry = w.window->findChild<QWidget*>(QStringLiteral("nav.settings"));
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(entry, Qt::LeftButton);
        QPointer<SettingsPage> settings;
        (void)waitUntil([&] {
            settings = w.window->findChild<SettingsPage*>();
            return settings && settings->isVisible() && settings->isLoaded();
        });
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->isVisible());
        EXPECT_TRUE(settings->isLoaded());
    }
    // Phone: the drawer's entry pushes the screen.
    HomeWindow w(QSize(450, 800));
    HomePageForMobile* phone = w.home->phoneHome();
    ASSERT_NE(phone, nullptr);
    QTest::mouseClick(phone->findChild<QWidget*>(QStringLiteral("homeDrawerButton")), Qt::LeftButton);
    QWidget* entry = phone->drawer()->findChild<QWidget*>(QStringLiteral("nav.settings"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<SettingsPage*>(w.nav->currentPage()) != nullptr; }));
}
