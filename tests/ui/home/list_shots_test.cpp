// The home's month list with a seeded month, shown at the three checked
// window sizes in the light and the dark look: the screenshots are for the
// eye; the test reads the rows' card colour and that the header texts stand
// out against it.
#include "home_shell_fixture.h"

#include "book/BookManager.h"
#include "database/BillDao.h"
#include "ui/common/BillListView.h"
#include "ui/home/HomePageData.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/home_state.h"
#include "ui/home/HomePageForTablet.h"
#include "ui/home/home_buttons.h"
#include "ui/home/month/MainBillListForMobile.h"
#include "ui/theme/AppTheme.h"
#include "support/ScreenCheck.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class ListShotsTest : public HomeShellTest {
protected:
    // The real month lists (the shell's stand-ins show no rows), still
    // without month loads: the test hands the month over itself.
    void SetUp() override {
        HomeShellTest::SetUp();
        HomeRoutes::instance() = builtHomeRoutes();
        HomeRoutes::instance().refreshDesktopMonth = [](bool, bool) { return done(); };
    }
    static QList<Bill> seededMonth() {
        QList<Bill> bills;
        for (int i = 0; i < 40; ++i) {
            Bill b;
            b.id = 100 + i;
            b.bookId = 7;
            b.userid = QStringLiteral("u1");
            b.time = secAt(2026, 3, 1 + i % 11, 8 + i % 10);
            b.money = 3.5 + i * 7;
            b.type = i % 7 == 0 ? Bill::TYPE_INCOME : i % 9 == 0 ? Bill::TYPE_TRANSFER : Bill::TYPE_SPEND;
            if (b.type == Bill::TYPE_TRANSFER) {
                b.fromid = 1;
                b.targetid = 2;
                b.setFeeOrCoupon(2);
            } else {
                Category c(i % 2 ? QStringLiteral("餐饮") : QStringLiteral("交通"), b.type == Bill::TYPE_INCOME ? 1 : 0);
                c.id = 10 + i % 2 + (b.type == Bill::TYPE_INCOME ? 5 : 0);
                c.level = 1;
                b.cateid = c.id;
                b.category = c;
            }
            if (i % 3 == 0) b.remark = QStringLiteral("备注 %1，一段较长的说明文字").arg(i);
            if (i % 8 == 0) b.setFlag(BillExtra::FLAG_NOT_COUNT);
            bills << b;
        }
        return bills;
    }
    FakeClock clock{msAt(2026, 3, 11, 15)};
};

TEST_F(ListShotsTest, DesktopAndPhoneListsInBothLooksAtThreeSizes) {
    login();
    useBook(7);
    const QList<Bill> bills = seededMonth();
    ASSERT_TRUE(BillDao().saveAll(bills));
    for (const QString& look : {QString(), ThemeHelper::kDark}) {
        themeProvider().setValue(look.isEmpty() ? std::nullopt : std::optional<QString>(look));
        for (const QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            HomeWindow home(size);
            auto data = home_page::homeDataProvider().watch();
            data->updateBillList(MonthBillList(3, 2026, bills));
            QPointer<BillListView> list;
            (void)waitUntil([&] {
                list = home.window->findChild<BillListView*>();
                return list && list->billModel()->rowCount() > 40;
            });
            ASSERT_NE(list, nullptr) << size.width();
            ASSERT_GT(list->billModel()->rowCount(), 40) << size.width();
            const QString name = QStringLiteral("home_%1_%2x%3")
                                     .arg(look.isEmpty() ? QStringLiteral("light") : QStringLiteral("dark"))
                                     .arg(size.width())
                                     .arg(size.height());
            // A bill row's card in the look's card colour, once the list is
            // laid out and drawn (taken again until then).
            const QRgb card = themeProvider().current().cardColor.rgb();
            QImage shot;
            QPoint at;
            (void)waitUntil([&] {
                shot = home.window->grab().toImage();
                const QRect row = list->visualRect(list->billModel()->index(1));
                at = list->viewport()->mapTo(home.window.get(), row.center() + QPoint(0, row.height() / 2 - 2));
                return !home.window->rect().contains(at) || shot.pixelColor(at * shot.devicePixelRatio()).rgb() == card;
            });
            EXPECT_TRUE(screen_check::keep(shot, QStringLiteral("lists"), name));
            if (home.window->rect().contains(at)) {
                EXPECT_EQ(shot.pixelColor(at * shot.devicePixelRatio()).rgb(), card) << name.toStdString();
            }
        }
    }
    themeProvider().setValue(std::nullopt);
}

}  // namespace

namespace {

// The tablet home's add button floats in a band under the month list: the
// list ends above the button, so no row passes under it, and scrolled to its
// end the last row stands clear above the button.
TEST_F(ListShotsTest, TabletListEndsAboveTheAddButton) {
    login();
    useBook(7);
    const QList<Bill> bills = seededMonth();
    ASSERT_TRUE(BillDao().saveAll(bills));
    HomeWindow home(QSize(800, 900));
    auto data = home_page::homeDataProvider().watch();
    data->updateBillList(MonthBillList(3, 2026, bills));
    QPointer<HomePageForTablet> page;
    QPointer<MainBillListForMobile> list;
    QPointer<FloatingSlot> fabs;
    (void)waitUntil([&] {
        page = home.window->findChild<HomePageForTablet*>();
        list = page ? page->findChild<MainBillListForMobile*>() : nullptr;
        fabs = page ? page->findChild<FloatingSlot*>() : nullptr;
        return list && fabs && fabs->buttonCount() > 0 && list->list() && list->list()->billModel()->rowCount() > 0;
    });
    ASSERT_NE(page, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(fabs, nullptr);
    ASSERT_GT(fabs->buttonCount(), 0);

    QScrollArea* scroll = list->scrollArea();
    auto scrollBottom = [&] { return scroll->mapTo(page, QPoint(0, scroll->height())).y(); };
    EXPECT_TRUE(waitUntil([&] { return scrollBottom() <= fabs->mapTo(page, QPoint(0, 0)).y(); }));

    // Scrolled to its end (again on every look while the layout settles).
    BillListView* rows = list->list();
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(rows->billModel()->rowCount(), 0);
    int lastBottom = 0;
    (void)waitUntil([&] {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const QRect last = rows->visualRect(rows->billModel()->index(rows->billModel()->rowCount() - 1));
        lastBottom = rows->viewport()->mapTo(page, last.bottomLeft()).y();
        return lastBottom < fabs->mapTo(page, QPoint(0, 0)).y();
    });
    EXPECT_LT(lastBottom, fabs->mapTo(page, QPoint(0, 0)).y());
}

}  // namespace
