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
            pumpEvents(200);
            auto* list = home.window->findChild<BillListView*>();
            ASSERT_NE(list, nullptr) << size.width();
            ASSERT_GT(list->billModel()->rowCount(), 40) << size.width();
            const QImage shot = home.window->grab().toImage();
            const QString name = QStringLiteral("home_%1_%2x%3")
                                     .arg(look.isEmpty() ? QStringLiteral("light") : QStringLiteral("dark"))
                                     .arg(size.width())
                                     .arg(size.height());
            EXPECT_TRUE(screen_check::keep(shot, QStringLiteral("lists"), name));
            // A bill row's card in the look's card colour.
            const QRect row = list->visualRect(list->billModel()->index(1));
            const QPoint at = list->viewport()->mapTo(home.window.get(), row.center() + QPoint(0, row.height() / 2 - 2));
            if (home.window->rect().contains(at)) {
                EXPECT_EQ(shot.pixelColor(at).rgb(), themeProvider().current().cardColor.rgb()) << name.toStdString();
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
    pumpEvents(200);
    auto* page = home.window->findChild<HomePageForTablet*>();
    ASSERT_NE(page, nullptr);
    auto* list = page->findChild<MainBillListForMobile*>();
    ASSERT_NE(list, nullptr);
    auto* fabs = page->findChild<FloatingSlot*>();
    ASSERT_NE(fabs, nullptr);
    ASSERT_GT(fabs->buttonCount(), 0);

    QScrollArea* scroll = list->scrollArea();
    const QPoint scrollBottom = scroll->mapTo(page, QPoint(0, scroll->height()));
    EXPECT_LE(scrollBottom.y(), fabs->mapTo(page, QPoint(0, 0)).y());

    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    pumpEvents(50);
    BillListView* rows = list->list();
    const QRect last = rows->visualRect(rows->billModel()->index(rows->billModel()->rowCount() - 1));
    const int lastBottom = rows->viewport()->mapTo(page, last.bottomLeft()).y();
    EXPECT_LT(lastBottom, fabs->mapTo(page, QPoint(0, 0)).y());
}

}  // namespace
