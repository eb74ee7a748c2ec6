// The home's real entries into the card notebook and the hidden accounts:
// the desktop column's "cards" entry shows the notebook in the right pane,
// the phone home's hidden-accounts action pushes the hidden-accounts page.
#include "home_shell_fixture.h"

#include "ui/asset/preview/HideAssetListPage.h"
#include "ui/card/list/CardManage.h"
#include "ui/home/HomePageForMobile.h"
#include "ui/home/MainLeftSide.h"
#include "ui/home/home_routes_built.h"

namespace {

class CardHomeEntryTest : public HomeShellTest {
protected:
    void useBuiltRoutes() {
        HomeRoutes::instance() = builtHomeRoutes();
        HomeRoutes::instance().refreshDesktopMonth = [](bool, bool) { return done(); };
        // The bill lists are not what these tests look at.
        HomeRoutes::instance().monthBillListForMobile = HomeRoutes::defaults().monthBillListForMobile;
        HomeRoutes::instance().monthBillListForPC = HomeRoutes::defaults().monthBillListForPC;
    }
};

TEST_F(CardHomeEntryTest, TheDesktopCardsEntryShowsTheNotebook) {
    useBuiltRoutes();
    HomeWindow w(QSize(1200, 700));
    QWidget* entry = w.home->leftSide()->findChild<QWidget*>(QStringLiteral("nav.cards"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<CardManage*>(w.home->rightPane()->section()) != nullptr; }));
}

TEST_F(CardHomeEntryTest, ThePhoneHiddenAssetsActionOpensThePage) {
    login();
    useBuiltRoutes();
    HomeWindow w(QSize(450, 800));
    QWidget* tab = w.window->findChild<QWidget*>(QStringLiteral("homeTab2"));
    ASSERT_NE(tab, nullptr);
    QTest::mouseClick(tab, Qt::LeftButton);
    QPointer<QWidget> hidden;
    (void)waitUntil([&] {
        hidden = w.window->findChild<QWidget*>(QStringLiteral("homeHiddenAssetsAction"));
        return hidden && hidden->isVisible();
    });
    ASSERT_NE(hidden, nullptr);
    QTest::mouseClick(hidden, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<HideAssetListPage*>(w.nav->currentPage()) != nullptr; }));
}

}  // namespace
