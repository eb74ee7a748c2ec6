// A page opens above the page or sheet it was opened from, whatever layer
// that lies on: the navigator's pages lie beneath every dialog and sheet.
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/BasePage.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/base/page_above.h"

#include <QLabel>
#include <QPointer>

namespace {

class PageAboveTest : public AppTestBase {};

QWidget* sheetLabel(QWidget* ctx) { return new QLabel(QStringLiteral("sheet"), ctx); }

// A page holding a button-like child the next page is opened from.
BasePage* pageWithChild(QWidget** child) {
    auto* page = new BasePage();
    *child = new QLabel(QStringLiteral("entry"), page);
    return page;
}

TEST_F(PageAboveTest, APageOpenedFromAPageOrSheetOverTheNavigatorLiesAboveIt) {
    enum class From { Home, Sheet, PageOverSheet, ClosedSheetOverPage, ClosedSheetAlone };
    const struct {
        const char* name;
        From from;
        bool onTop;  // above every route, else pushed on the navigator
    } cases[] = {
        {"the home, nothing open", From::Home, false},
        {"a sheet", From::Sheet, true},
        {"a page laid over a sheet", From::PageOverSheet, true},
        {"a sheet that closed itself over such a page", From::ClosedSheetOverPage, true},
        {"a sheet that closed itself, nothing else open", From::ClosedSheetAlone, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KitWindow w;
        QWidget* context = w.home();
        if (c.from == From::Sheet || c.from == From::PageOverSheet || c.from == From::ClosedSheetOverPage) {
            OverlayRoute* sheet = showSheet(w.home(), sheetLabel);
            ASSERT_NE(sheet, nullptr);
            context = sheet->frame();
        }
        if (c.from == From::PageOverSheet || c.from == From::ClosedSheetOverPage) {
            QWidget* child = nullptr;
            openPageAbove(context, pageWithChild(&child));
            context = child;
        }
        if (c.from == From::ClosedSheetOverPage || c.from == From::ClosedSheetAlone) {
            OverlayRoute* sheet = showSheet(context, sheetLabel);
            ASSERT_NE(sheet, nullptr);
            context = sheet->frame()->findChild<QLabel*>();
            sheet->close();
        }
        const int routesBefore = w.overlay()->routeCount();
        QPointer<BasePage> opened = new BasePage();
        gotoPage(context, opened);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(opened->isVisible());
        if (c.onTop) {
            ASSERT_NE(w.overlay()->topRoute(), nullptr);
            EXPECT_EQ(w.overlay()->topRoute()->frame(), opened.data());
            EXPECT_EQ(w.overlay()->routeCount(), routesBefore + 1) << "what lies beneath stays open";
            EXPECT_EQ(w.navigator()->depth(), 1);
            // Going back closes the page and shows what it was opened from.
            ASSERT_TRUE(w.navigator()->pop());
            EXPECT_TRUE(waitUntil([&] { return !opened; }));
            EXPECT_EQ(w.overlay()->routeCount(), routesBefore);
        } else {
            EXPECT_EQ(w.navigator()->currentPage(), opened.data());
            EXPECT_EQ(w.overlay()->topRoute(), nullptr);
        }
    }
}

}  // namespace
