// Category ordering: dragging a row by its handle, what a save sends and
// stores for top-level categories and for children, and a refused save.
#include "CategoryScreenFixture.h"
#include "ui/category/CateSortPage.h"
#include "ui/widget/KitListView.h"

namespace category_screens {
namespace {

class CateSortPageTest : public ScreenTest {
protected:
    // Without a parent the page orders the top-level categories of type 0; with one it orders that
    // parent's children.
    CateSortPage* openSort(std::optional<Category> parent = std::nullopt) {
        auto* page = push(new CateSortPage(kBook, 0, std::move(parent)));
        waitUntil([page] { return page->isLoaded(); });
        return page;
    }
    // Drags a row by the handle at its right end and drops it on the lower
    // half of the target row.
    static void dragBelow(KitListView* list, int row, int target) {
        const QRect from = list_clicks::rowRect(list, row);
        const QRect to = list_clicks::rowRect(list, target);
        const QPoint handle(from.right() - 20, from.center().y());
        // A quarter of the height below the centre is about three quarters down the row. For a 60
        // pixel row starting at y = 60, the centre is 89 and the drop lands at 104, clear of the
        // middle where "above" and "below" would meet.
        const QPoint drop(handle.x(), to.center().y() + to.height() / 4);
        // Item views take mouse input on their viewport, so the events go there and not to the
        // list widget itself.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, handle);
        QTest::mouseMove(list->viewport(), drop);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, drop);
    }
    // Reads the database, not the page, so a test can tell an order merely shown from one that was
    // saved.
    static QList<Category> stored() { return CategoryDao().getListByType(QStringLiteral("A"), kBook, 0); }
};

TEST_F(CateSortPageTest, MovingTheFirstRowBelowTheSecondSendsAndStoresTheNewOrder) {
    // The sort values start at 5, 6 and 7, so the 0, 1 and 2 written by the save cannot be
    // mistaken for the old ones.
    seed({withChildren(cat(10, "餐饮", 0, 5), {{11, "早餐"}}), cat(20, "交通", 0, 6), cat(30, "购物", 0, 7)}, 0);
    server->replyJson(QStringLiteral("/category/reorder2"), okAnswer());
    CateSortPage* page = openSort();
    auto* save = page->findChild<QWidget*>(QStringLiteral("categorySortSave"));
    EXPECT_FALSE(save->isVisibleTo(page)) << "nothing to save before a move";
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("categorySortHint"))->text(),
              QStringLiteral("鼠标按住右侧按钮即可拖动排序"));

    // A press away from the handle moves nothing.
    QTest::mousePress(page->listView()->viewport(), Qt::LeftButton, {}, list_clicks::rowRect(page->listView(), 0).center());
    QTest::mouseRelease(page->listView()->viewport(), Qt::LeftButton, {}, list_clicks::rowRect(page->listView(), 1).center());
    EXPECT_FALSE(page->isChanged());

    // Row 0 dropped on the lower half of row 1 lands after it: 10, 20, 30 becomes 20, 10, 30.
    dragBelow(page->listView(), 0, 1);
    EXPECT_EQ(namesOf(page->list()), (QStringList{"交通", "餐饮", "购物"}));
    EXPECT_EQ(page->listView()->model()->index(0, 0).data().toString(), QStringLiteral("交通"));
    ASSERT_TRUE(save->isVisibleTo(page));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return currentPage() == window->home(); })) << "closes once saved";
    // The request carries just the ids, as a JSON array in the new order.
    EXPECT_EQ(lastRequest("/category/reorder2").field(QStringLiteral("v")), QStringLiteral("[20,10,30]"));
    const QList<Category> after = stored();
    EXPECT_EQ(namesOf(after), (QStringList{"交通", "餐饮", "购物"}));
    // The stored sort is the position in the list: 20 gets 0, 10 gets 1 and 30 gets 2.
    for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].sort, i);
    EXPECT_EQ(after[1].getSubListCount(), 1) << "the children are stored again with their parent";
    // Comparing the whole list also proves that the save announced itself once and caused no other
    // recorded event.
    EXPECT_EQ(events, QStringList{"category.reorder 0"});
}

TEST_F(CateSortPageTest, OrderingChildrenWritesOnlyTheChildren) {
    seed({withChildren(cat(10, "餐饮", 0, 5), {{11, "早餐"}, {12, "午餐"}, {13, "晚餐"}}), cat(20, "交通", 0, 6)}, 0);
    // The first save meets an HTTP 500; the answer is replaced further down for the second try.
    server->reply(QStringLiteral("/category/reorder2"), FakeServer::Reply{500, "oops"});
    CateSortPage* page = openSort(stored().first());
    EXPECT_EQ(namesOf(page->list()), (QStringList{"早餐", "午餐", "晚餐"}));
    // An upward drag follows the same rule: row 2 dropped on the lower half of row 0 goes between
    // rows 0 and 1, so 11, 12, 13 becomes 11, 13, 12.
    dragBelow(page->listView(), 2, 0);
    EXPECT_EQ(namesOf(page->list()), (QStringList{"早餐", "晚餐", "午餐"}));

    auto* save = page->findChild<QWidget*>(QStringLiteral("categorySortSave"));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/category/reorder2") == 1; }));
    // The refusal is told once its answer was read.
    ASSERT_TRUE(waitUntil([this] { return !toasts.texts().isEmpty(); }));
    runDeferred();
    EXPECT_EQ(currentPage(), page) << "a refused save keeps the screen and its order";
    EXPECT_TRUE(save->isVisibleTo(page));
    // The page shows the new order while the database still holds the old one, so nothing may be
    // written before the server has accepted.
    EXPECT_EQ(namesOf(stored().first().subList.value_or(QList<Category>())), (QStringList{"早餐", "午餐", "晚餐"}));

    server->replyJson(QStringLiteral("/category/reorder2"), okAnswer());
    // Pressed again without another drag: the page must still hold the changed order and send it.
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return currentPage() == window->home(); }));
    EXPECT_EQ(lastRequest("/category/reorder2").field(QStringLiteral("v")), QStringLiteral("[11,13,12]"));
    const QList<Category> after = stored();
    EXPECT_EQ(namesOf(after.first().subList.value_or(QList<Category>())), (QStringList{"早餐", "晚餐", "午餐"}));
    // A save of children must leave the parents' 5 and 6 alone; renumbering them from 0 would show
    // here.
    EXPECT_EQ(after.first().sort, 5) << "the parents' rows are not written";
    EXPECT_EQ(after.last().sort, 6);
}

}  // namespace
}  // namespace category_screens
