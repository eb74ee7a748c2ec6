// Pictures of the category screens in both looks and three window sizes,
// taken only when VELMORA_TEST_SHOTS asks for pictures (looked at by eye).
#include "CategoryScreenFixture.h"
#include "support/ScreenCheck.h"
#include "ui/category/CateSortPage.h"
#include "ui/category/CategoryDeleteCheckPage.h"
#include "ui/category/CategoryManagePage.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "ui/category/category_rows.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"


namespace category_screens {
namespace {

// The seeding, navigation and waiting come from ScreenTest; this class adds the one step that
// stores a picture.
class CategoryScreensShots : public ScreenTest {
protected:
    // The layout is awaited before the shot. The file name joins screen, look and width, such as
    // manage_dark_450, so sizes sharing a width would overwrite each other.
    void shoot(const QString& name, bool dark, QSize size) {
        EXPECT_TRUE(waitForLayout());
        EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("category"),
                                       QStringLiteral("%1_%2_%3").arg(name, dark ? "dark" : "light").arg(size.width())));
    }
};

TEST_F(CategoryScreensShots, Shots) {
    if (screen_check::shotsDir(QStringLiteral("category")).isEmpty()) GTEST_SKIP() << "no pictures asked for";
    seed({withChildren(cat(10, "餐饮", 0, 1), {{11, "早餐"}, {12, "午餐"}, {13, "晚餐"}, {14, "零食"}}),
          cat(20, "交通", 0, 2), withChildren(cat(30, "购物", 0, 3), {{31, "衣服"}}), cat(40, "娱乐", 0, 4)},
         0);
    fresh(kBook, 0);
    // The icon list is flat: a header entry carrying just a group name comes before the ten icons
    // of its group, which makes 4 * 11 = 44 entries. Their order is what ties icons to groups.
    QList<CategoryIcon> icons;
    for (const char* group : {"餐饮", "出行", "购物", "娱乐"}) {
        CategoryIcon header;
        header.groupname = QString::fromUtf8(group);
        icons << header;
        for (int i = 1; i <= 10; ++i) {
            CategoryIcon icon;
            icon.name = QStringLiteral("%1%2").arg(QString::fromUtf8(group)).arg(i);
            icons << icon;
        }
    }
    ASSERT_TRUE(CategoryIconDao().saveNewList(icons));
    // Stamps the stored icons as fresh, so the form shows them instead of asking the server.
    functions::recordExpire(CategorySubmitPage::kIconRefreshKey);

    for (const bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            // The old window is destroyed before the next one is made, along with the sort page
            // the previous round left open.
            window.reset();
            stage(size);
            auto* manage = push(new CategoryManagePage(0, book(kBook, "家庭账本")));
            waitUntil([manage] { return manage->tab(0) && manage->tab(0)->isLoaded(); });
            // Clicking the first row's line opens it, so the picture includes a children grid.
            QTest::mouseClick(manage->tab(0)->findChild<CategoryManageRow*>()->findChild<QWidget*>(
                                  QStringLiteral("categoryManageLine")),
                              Qt::LeftButton);
            shoot(QStringLiteral("manage"), dark, size);

            ChooseCategorySheetWidget::show(manage, QStringLiteral("选择新分类"), kBook, 2, 0, {},
                                            {.excludeIds = {20}, .withBookEntry = true});
            shoot(QStringLiteral("chooser"), dark, size);
            // The sheet must be closed before the form is pushed, or it would still cover the
            // screen in the next shot.
            topRoute()->close();

            CategorySubmitPage::Args args;
            // Passing a parent puts the form in its add-a-child state, with the first seeded
            // category as that parent.
            args.parent = manage->tab(0)->cateList().first();
            auto* form = push(new CategorySubmitPage(args));
            waitUntil([form] { return !form->groups().isEmpty(); });
            shoot(QStringLiteral("form"), dark, size);
            window->navigator()->pop();

            push(new CategoryDeleteCheckPage(cat(20, "交通", 0, 2), {3, 2}));
            shoot(QStringLiteral("delete"), dark, size);
            window->navigator()->pop();

            auto* sort = push(new CateSortPage(kBook, 0, std::nullopt));
            waitUntil([sort] { return sort->isLoaded(); });
            // Moves an entry by calling the page's handler directly, in place of a drag, so the
            // picture shows a changed order.
            sort->onSortChanged(0, 2);
            shoot(QStringLiteral("sort"), dark, size);
        }
    }
    // Gives up the forced look, which would otherwise carry over to later tests in the same
    // process.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
}  // namespace category_screens
