// Category management: when a tab asks the server, the tab it opens on,
// the menus with level changes and moves, and the real entries that lead
// to it and out of it.
#include "CategoryScreenFixture.h"
#include "ui/bill/category/SubmitBillAddCateAction.h"
#include "ui/category/CateSortPage.h"
#include "ui/category/CategoryManagePage.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "ui/category/category_rows.h"
#include "ui/statistics/category/CategoryStatPage.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/switches.h"

namespace category_screens {
namespace {

// The shape matters to the tests: 10 has two children, 20 has none and 30 has exactly one. That
// covers a child with a sibling, an only child, and a parent that is free to become a child
// itself.
QList<Category> manageSpending() {
    return {withChildren(cat(10, "餐饮", 0, 1), {{11, "早餐"}, {12, "午餐"}}), cat(20, "交通", 0, 2),
            withChildren(cat(30, "购物", 0, 3), {{31, "衣服"}})};
}

// The helpers drive the page as a user would: openManage() settles a tab, openMenu() and
// openChildMenu() click through to a menu, and the test then picks an option from the dialog. Rows
// are looked up by name on each call, so no row pointer is kept across a reload.
class CategoryManagePageTest : public ScreenTest {
protected:
    // Opens management on the tab and waits until the tab read its list (a
    // moment after it shows) and, when it asked the server, has the answer.
    CategoryManagePage* openManage(int tab = 0, qint64 members = 1) {
        auto* page = push(new CategoryManagePage(tab, book(kBook, "家庭账本", members)));
        // A non-fatal check, because a fatal one needs a function that returns void. After a
        // time-out the page is still returned and the failure is on record.
        EXPECT_TRUE(waitUntil([page, tab] {
            return page->tab(tab) && page->tab(tab)->isLoaded() && !page->refreshButton()->isRefreshing();
        })) << "the tab did not load";
        runDeferred();
        return page;
    }
    // Waits until the top page is a category sort page with its list.
    CateSortPage* sortPage() {
        // The result of the wait is not checked here. When another kind of page is on top the cast
        // gives null, which callers have to test for.
        waitUntil([this] {
            auto* sort = qobject_cast<CateSortPage*>(currentPage());
            return sort && sort->isLoaded();
        });
        return qobject_cast<CateSortPage*>(currentPage());
    }
    // Gives top-level names only: children are shown in CategoryItemCell widgets, which this
    // search does not match. A test can therefore tell that a child was lifted by its name turning
    // up here. A category without a name yields an empty string.
    static QStringList rowNames(CateManageSinglePage* tab) {
        QStringList out;
        for (auto* row : tab->findChildren<CategoryManageRow*>()) out << row->category().name.value_or(QString());
        return out;
    }
    // Returns the first row with that name, or null. A category without a name matches nothing,
    // since an empty optional differs from every string.
    static CategoryManageRow* row(CateManageSinglePage* tab, const char* name) {
        for (auto* r : tab->findChildren<CategoryManageRow*>())
            if (r->category().name == QString::fromUtf8(name)) return r;
        return nullptr;
    }
    // A fatal check in here leaves only this helper, so the calling test goes on and meets a
    // missing menu at its next step.
    void openMenu(CateManageSinglePage* tab, const char* name) {
        CategoryManageRow* r = row(tab, name);
        ASSERT_NE(r, nullptr) << name;
        QTest::mouseClick(r->findChild<QWidget*>(QStringLiteral("categoryMore")), Qt::LeftButton);
    }
    // Takes two clicks: one on the parent's line to unfold its children, then one on the child's
    // cell. The row is looked up again after the deferred work instead of being held across it,
    // and only cells inside that parent are searched.
    void openChildMenu(CateManageSinglePage* tab, const char* parent, const char* child) {
        ASSERT_NE(row(tab, parent), nullptr) << parent;
        QTest::mouseClick(row(tab, parent)->findChild<QWidget*>(QStringLiteral("categoryManageLine")), Qt::LeftButton);
        runDeferred();
        for (auto* cell : row(tab, parent)->findChildren<CategoryItemCell*>())
            if (cell->category().name == QString::fromUtf8(child)) {
                QTest::mouseClick(cell, Qt::LeftButton);
                return;
            }
        FAIL() << "no child " << child;
    }
};

TEST_F(CategoryManagePageTest, TheServerIsAskedByTheRefreshRule) {
    // The stamp spares a request only when the book has one member and the local list has rows.
    // Changing any one of these three, as each later case does, costs exactly one request.
    const struct {
        const char* what;
        qint64 members;
        bool stamped;
        bool stored;
        size_t requests;
    } cases[] = {
        {"one member, fresh stamp", 1, true, true, 0},
        {"one member, no stamp", 1, false, true, 1},
        {"one member, empty local list", 1, true, false, 1},
        {"shared book, fresh stamp", 2, true, true, 1},
    };
    for (const auto& c : cases) {
        // All cases share one store, so the rows and the stamp of the previous case are wiped
        // before this one sets its own.
        CategoryDao().deleteAll();
        KV::saveUserInt(ManagePresenter::refreshKey(kBook, 0), 0);
        if (c.stored) seed(manageSpending(), 0);
        if (c.stamped) fresh(kBook, 0);
        server->clearRequests();
        // The previous case's window goes first, so its page cannot take part in the count.
        window.reset();
        openManage(0, c.members);
        // openManage() has waited for the refresh to end, so an expected 0 is read after the tab
        // settled and not before it had a chance to ask.
        EXPECT_EQ(requestsTo("/category/listv2"), c.requests) << c.what;
    }
}

TEST_F(CategoryManagePageTest, OpensOnIncomeAFrameLaterAndAnEmptyAnswerKeepsTheList) {
    // Both types are stored and stamped, so opening the page sends nothing. The single request
    // awaited further down can then only be the one from the click.
    seed({cat(60, "工资", 1, 1)}, 1);
    fresh(kBook, 1);
    seed(manageSpending(), 0);
    fresh(kBook, 0);
    CategoryManagePage* page = openManage(1);
    EXPECT_EQ(page->currentTab(), 1);
    EXPECT_EQ(page->segments()->selectedIndex(), 1);
    EXPECT_EQ(rowNames(page->tab(1)), QStringList{"工资"});

    // A forced refresh answered with nothing of this type leaves the rows.
    QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
    // The count is part of the condition because the button may not be refreshing yet just after
    // the click. Waiting for the idle state alone could end too early.
    waitUntil([this, page] { return requestsTo("/category/listv2") == 1 && !page->refreshButton()->isRefreshing(); });
    runDeferred();
    EXPECT_EQ(rowNames(page->tab(1)), QStringList{"工资"});
    EXPECT_FALSE(page->refreshButton()->isRefreshing());
}

TEST_F(CategoryManagePageTest, TheStatisticsOptionOpensTheCategoryStatisticsPage) {
    seed(manageSpending(), 0);
    fresh(kBook, 0);
    CateManageSinglePage* tab = openManage()->tab(0);
    openMenu(tab, "交通");
    ASSERT_TRUE(clickDialogOption(QStringLiteral("查看统计数据")));
    waitUntil([this] { return qobject_cast<CategoryStatPage*>(currentPage()) != nullptr; });
    // Guarded, because the wait below runs the event loop and the page could be destroyed in it.
    // The pointer then turns null and the condition stays false.
    QPointer<CategoryStatPage> stat = qobject_cast<CategoryStatPage*>(currentPage());
    ASSERT_NE(stat, nullptr);
    EXPECT_EQ(stat->category().id, 20);
    // It asks the server for the category's bills: the answer is in before
    // the end, so no failure of it reaches a later test.
    EXPECT_TRUE(waitUntil([&] {
        // A page without this button counts as not refreshing, so being loaded is enough in that
        // case.
        auto* refresh = stat ? stat->findChild<VLRefreshAppBarButton*>() : nullptr;
        return stat && stat->isLoaded() && !(refresh && refresh->isRefreshing());
    }));
}

TEST_F(CategoryManagePageTest, AParentWithChildrenCannotBecomeAChildAndAChildMenuShowsSortOnlyWithSiblings) {
    seed(manageSpending(), 0);
    fresh(kBook, 0);
    CateManageSinglePage* tab = openManage()->tab(0);
    EXPECT_EQ(rowNames(tab), (QStringList{"餐饮", "交通", "购物"}));

    openMenu(tab, "餐饮");
    EXPECT_EQ(dialogOptions(), (QStringList{"修改", "排序", "删除", "改为二级分类", "查看统计数据"}));
    ASSERT_TRUE(clickDialogOption(QStringLiteral("改为二级分类")));
    EXPECT_EQ(toasts.texts(), QStringList{"此分类下有二级分类，所以不能直接变更为二级分类"});
    // No route is left on the overlay: the menu has closed and no chooser was opened for the
    // refused change.
    EXPECT_EQ(window->overlay()->routeCount(), 0);

    // 衣服 is the only child of 购物, so there is nothing to sort and the option is missing.
    openChildMenu(tab, "购物", "衣服");
    EXPECT_EQ(dialogOptions(), (QStringList{"修改", "删除", "改为一级分类", "移动到其它一级分类", "查看统计数据"}));
    // This menu is closed by hand, since no option was picked, before the next one is opened.
    topRoute()->close();
    openChildMenu(tab, "餐饮", "早餐");
    EXPECT_EQ(dialogOptions().first(), QStringLiteral("排序"));
    ASSERT_TRUE(clickDialogOption(QStringLiteral("排序")));
    auto* sort = sortPage();
    ASSERT_NE(sort, nullptr);
    // Sorting from a child's menu covers its siblings under 餐饮 and leaves out the top-level
    // categories.
    EXPECT_EQ(namesOf(sort->list()), (QStringList{"早餐", "午餐"}));
}

TEST_F(CategoryManagePageTest, ChildToTopLevelSendsNoParentAndAMoveSendsTheNewParent) {
    seed(manageSpending(), 0);
    fresh(kBook, 0);
    CateManageSinglePage* tab = openManage()->tab(0);
    Category lifted = cat(11, "早餐", 0, 5);
    // The answer has to be registered before the dialog is confirmed, as confirming is what sends
    // the request.
    server->replyJson(QStringLiteral("/category/changelevel"), okAnswer(lifted.toJson()));

    openChildMenu(tab, "餐饮", "早餐");
    ASSERT_TRUE(clickDialogOption(QStringLiteral("改为一级分类")));
    EXPECT_EQ(dialogMessage(), QStringLiteral("确定要将此分类改为一级分类吗？"));
    ASSERT_TRUE(confirmDialog());
    // 早餐 was only a child cell until now, so its name among the rows means the tab has redrawn it
    // at the top level.
    ASSERT_TRUE(waitUntil([tab] { return rowNames(tab).contains(QStringLiteral("早餐")); }));
    const auto change = lastRequest("/category/changelevel");
    EXPECT_EQ(change.field(QStringLiteral("did")), QStringLiteral("11"));
    // The field is absent altogether, not sent as empty or as zero.
    EXPECT_FALSE(change.hasField(QStringLiteral("parentid")));
    EXPECT_TRUE(events.contains(QStringLiteral("category.update 0")));

    // Moving 衣服: the chooser leaves out its present parent.
    Category moved = cat(31, "衣服", 0, 0, kBook, 20);
    // The answer files 31 under parent 20, the same 交通 that is clicked in the chooser, so the
    // request and the result agree.
    server->replyJson(QStringLiteral("/category/movesubcate"), okAnswer(moved.toJson()));
    openChildMenu(tab, "购物", "衣服");
    ASSERT_TRUE(clickDialogOption(QStringLiteral("移动到其它一级分类")));
    ASSERT_NE(topRoute(), nullptr);
    auto* chooser = topRoute()->findChild<ChooseCategorySheetWidget*>();
    ASSERT_NE(chooser, nullptr);
    waitUntil([chooser] { return !chooser->isLoading(); });
    const QStringList offered = namesOf(QList<Category>(chooser->shownList().begin(), chooser->shownList().end()));
    EXPECT_FALSE(offered.contains(QStringLiteral("购物")));
    EXPECT_FALSE(offered.contains(QStringLiteral("衣服"))) << "level 1 lists no children";
    // The position in the shown list serves as the row number, which holds as long as the chooser
    // draws one row per entry in that order.
    list_clicks::clickRow(chooser->listView(), int(offered.indexOf(QStringLiteral("交通"))));
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/category/movesubcate") == 1; }));
    EXPECT_EQ(lastRequest("/category/movesubcate").field(QStringLiteral("parentid")), QStringLiteral("20"));
    // The row is fetched anew on every poll because a reload may replace it, and it may be absent
    // for a moment. 交通 starts without children, so a count of 1 is the moved 衣服.
    ASSERT_TRUE(waitUntil([this, tab] { return row(tab, "交通") && row(tab, "交通")->category().getSubListCount() == 1; }));
    EXPECT_EQ(window->overlay()->routeCount(), 0) << "the chooser and the loading dialog are closed";
}

TEST_F(CategoryManagePageTest, TheLevelChangeChooserNeverOffersTheCategoryItself) {
    seed(manageSpending(), 0);
    fresh(kBook, 0);
    CateManageSinglePage* tab = openManage()->tab(0);
    // 交通 has no children, so this option leads on to the chooser. For 餐饮 the same option ends in a
    // toast.
    openMenu(tab, "交通");
    ASSERT_TRUE(clickDialogOption(QStringLiteral("改为二级分类")));
    ASSERT_NE(topRoute(), nullptr);
    auto* chooser = topRoute()->findChild<ChooseCategorySheetWidget*>();
    ASSERT_NE(chooser, nullptr);
    waitUntil([chooser] { return !chooser->isLoading(); });
    EXPECT_EQ(namesOf(QList<Category>(chooser->shownList().begin(), chooser->shownList().end())),
              (QStringList{"餐饮", "购物"}));
    auto* title = chooser->findChild<QLabel*>(QStringLiteral("sheetTitleText"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("给\"交通\"选择一个一级分类"));
    EXPECT_EQ(chooser->bookEntry(), nullptr) << "no book switch";
}

TEST_F(CategoryManagePageTest, EventsReloadTheTabsOfTheirType) {
    seed(manageSpending(), 0);
    fresh(kBook, 0);
    CateManageSinglePage* tab = openManage()->tab(0);
    // Changes the store without an event. The tab goes on showing its three old rows, so a later
    // drop to one row proves that it read the store again.
    seed({cat(20, "交通", 0, 2)}, 0);
    EventBus::eventBus().sendEvent(QStringLiteral("category.update"), 1);
    pumpEvents(10);  // a short look for a reload
    EXPECT_EQ(rowNames(tab).size(), 3) << "another type's update is not ours";
    // The payload is a list of numbers, not a single type, and neither number is the id of a row
    // in this tab. The tab has to reload without matching them.
    EventBus::eventBus().sendEvent(QStringLiteral("category.delete"), QList<qint64>{99, 1});
    waitUntil([tab] { return rowNames(tab) == QStringList{"交通"}; });
    EXPECT_EQ(rowNames(tab), QStringList{"交通"}) << "a deletion reloads every tab";
}

TEST_F(CategoryManagePageTest, BillEntryAndTheAddButtonOpenTheRealScreens) {
    seed({cat(60, "工资", 1, 1)}, 1);
    fresh(kBook, 1);
    fresh(kBook, 0);
    // The action takes the book through a callback instead of a fixed value. The page's book id is
    // compared further down to show that the callback's book arrived.
    auto* action = new SubmitBillAddCateAction(1, [] { return ScreenTest::book(kBook, "家庭账本"); }, stage());
    action->show();
    QTest::mouseClick(action, Qt::LeftButton);
    // Each step is guarded because the poll also runs while another page is on top or the tab does
    // not exist yet.
    waitUntil([this] {
        auto* shown = qobject_cast<CategoryManagePage*>(currentPage());
        return shown && shown->tab(shown->currentTab()) && shown->tab(shown->currentTab())->isLoaded() &&
               shown->currentTab() == 1;
    });
    auto* page = qobject_cast<CategoryManagePage*>(currentPage());
    ASSERT_NE(page, nullptr) << "the bill entry's add-category action opens management";
    EXPECT_EQ(page->book().bookId, kBook);
    EXPECT_EQ(page->currentTab(), 1) << "an income bill opens the income tab";

    // Registered before the add button is clicked, so the form finds an icon list, here an empty
    // one, if it asks on opening.
    server->replyJson(QStringLiteral("/category/iconlist"), okAnswer(Json{{"list", Json::array()}}));
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("categoryManageAdd")), Qt::LeftButton);
    runDeferred();
    auto* form = qobject_cast<CategorySubmitPage*>(currentPage());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isEditing());
    EXPECT_FALSE(form->isChildMode());
    server->replyJson(QStringLiteral("/category/submitv2"), okAnswer(cat(61, "奖金", 1, 2).toJson()));
    typeText(form->nameField(), QStringLiteral("奖金"));
    QTest::mouseClick(form->findChild<QWidget*>(QStringLiteral("categorySubmitSave")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/category/submitv2") == 1; }));
    const auto sent = lastRequest("/category/submitv2");
    // The form was never told a type in this test: the 1 comes from the income tab on which the
    // add button was clicked.
    EXPECT_EQ(sent.field(QStringLiteral("t")), QStringLiteral("1"));
    EXPECT_EQ(sent.field(QStringLiteral("bookid")), QString::number(kBook));
    // The tab began with 工资 alone. A size of 2 means the answered 奖金 was stored and the tab read
    // its list again.
    ASSERT_TRUE(waitUntil([page] { return page->tab(1)->cateList().size() == 2; })) << "the tab hears the update";
}

}  // namespace
}  // namespace category_screens
