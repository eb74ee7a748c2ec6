// Deleting a category: the local refusals, deletion at once when nobody
// has bills in it, and the check screen that moves the bills to a
// replacement (here in another book) after a typed code.
#include "CategoryScreenFixture.h"
#include "ui/category/CategoryDeleteCheckPage.h"
#include "ui/category/CategoryManagePage.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "ui/category/category_rows.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/TapArea.h"

namespace category_screens {
namespace {

// A synced bill in the first book. The user decides whether it counts as the signed-in user's own
// ("A") or as another member's.
Bill deleteCheckBill(qint64 id, const char* user, qint64 cateId) {
    Bill b;
    b.id = id;
    b.userid = QString::fromLatin1(user);
    b.bookId = kBook;
    b.cateid = cateId;
    b.status = Bill::STATUS_SYNCED;
    return b;
}

class CategoryDeleteTest : public ScreenTest {
protected:
    CateManageSinglePage* openTab() {
        // Must come before the page is pushed, or the page could replace the seeded rows with the
        // server's list.
        fresh(kBook, 0);
        auto* page = push(new CategoryManagePage(0, book(kBook, "家庭账本")));
        // The tab may not exist yet when first asked for, so the condition checks the pointer
        // before asking whether it has loaded.
        waitUntil([page] { return page->tab(0) && page->tab(0)->isLoaded(); });
        return page->tab(0);
    }
    // Takes the user's way: the row's "more" button, then the delete option of the dialog. What
    // follows, a refusal toast or a confirmation, is left for the test to check.
    void deleteFromMenu(CateManageSinglePage* tab, const char* name) {
        for (auto* r : tab->findChildren<CategoryManageRow*>())
            if (r->category().name == QString::fromUtf8(name)) {
                QTest::mouseClick(r->findChild<QWidget*>(QStringLiteral("categoryMore")), Qt::LeftButton);
                ASSERT_TRUE(clickDialogOption(QStringLiteral("删除")));
                return;
            }
        FAIL() << "no row " << name;
    }
};

TEST_F(CategoryDeleteTest, AParentWithChildrenAndAFixedCategoryAreRefusedLocally) {
    Category fixed = cat(20, "其他", 0, 2);
    fixed.editable = 0;
    seed({withChildren(cat(10, "餐饮", 0, 1), {{11, "早餐"}}), fixed}, 0);
    CateManageSinglePage* tab = openTab();
    deleteFromMenu(tab, "餐饮");
    deleteFromMenu(tab, "其他");
    EXPECT_EQ(toasts.texts(), (QStringList{"此分类下有二级分类，所以不能删除", "抱歉，这是默认分类，不能删除"}));
    // Both refusals come before any confirmation dialog and before the server is asked, so neither
    // an overlay nor a check request may remain.
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    EXPECT_EQ(requestsTo("/category/deletecheckv2"), 0u);
}

TEST_F(CategoryDeleteTest, NoBillsOfAnyoneDeletesRightAfterTheConfirmation) {
    seed({cat(10, "餐饮", 0, 1), cat(20, "交通", 0, 2)}, 0);
    // The bill exists here although the server will count none, so the test can see what the local
    // deletion does to bills of the category.
    ASSERT_TRUE(BillDao().insert(deleteCheckBill(500, "A", 20)));
    // With both counts at 0 there is nothing to move, and the confirmation leads straight to the
    // delete request.
    server->replyJson(QStringLiteral("/category/deletecheckv2"), okAnswer(Json{{"count", 0}, {"other", 0}}));
    server->replyJson(QStringLiteral("/category/deletev2"), okAnswer());
    CateManageSinglePage* tab = openTab();
    deleteFromMenu(tab, "交通");
    EXPECT_EQ(dialogMessage(), QStringLiteral("确定要删除此分类吗？"));
    ASSERT_TRUE(confirmDialog());
    ASSERT_TRUE(waitUntil([this] { return events.contains(QStringLiteral("category.delete [20,0]")); }));
    // No replacement was chosen, so the request must not name one.
    EXPECT_FALSE(lastRequest("/category/deletev2").hasField(QStringLiteral("newcateid")));
    // A bill of the deleted category is kept and set to -1, not deleted along with it.
    EXPECT_EQ(BillDao().findById(500)->cateid, -1);
    // The tab is waited for separately, as its list may change after the event has been recorded.
    ASSERT_TRUE(waitUntil([tab] { return tab->cateList().size() == 1; }));
    EXPECT_EQ(qobject_cast<CategoryDeleteCheckPage*>(currentPage()), nullptr) << "no check screen";
}

TEST_F(CategoryDeleteTest, BillsMoveToAReplacementInAnotherBookAfterTheTypedCode) {
    seed({cat(10, "餐饮", 0, 1), cat(20, "交通", 0, 2)}, 0);
    // The replacement, 80, has the same type but lives in the other book, so choosing it has to
    // change both the category and the book of a bill.
    seed({cat(80, "出差", 0, 1, kOtherBook)}, 0);
    ASSERT_TRUE(BookDao().insert(book(kBook, "家庭账本", 2)));
    ASSERT_TRUE(BookDao().insert(book(kOtherBook, "公司账本")));
    // Two bills in the same category with different owners: the first must move, the second must
    // stay.
    ASSERT_TRUE(BillDao().insert(deleteCheckBill(500, "A", 20)));
    ASSERT_TRUE(BillDao().insert(deleteCheckBill(501, "B", 20)));
    // Stands in for the book chooser: it answers at once with the other book, inside the call. No
    // sheet is opened, so both the callback's first argument and the return value are null.
    CategoryRoutes::instance().chooseBook = [this](QWidget*, qint64, CategoryRoutes::OnBookChosen onChosen) {
        onChosen(nullptr, book(kOtherBook, "公司账本"));
        return nullptr;
    };
    // The notes take their figures from this answer and not from the database, which holds one
    // bill of each user: count 3 is shown as the user's own, other 2 as those of others.
    server->replyJson(QStringLiteral("/category/deletecheckv2"), okAnswer(Json{{"count", 3}, {"other", 2}}));
    server->replyJson(QStringLiteral("/category/deletev2"), okAnswer());
    CateManageSinglePage* tab = openTab();
    deleteFromMenu(tab, "交通");
    ASSERT_TRUE(confirmDialog());
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<CategoryDeleteCheckPage*>(currentPage()) != nullptr; }));
    auto* check = qobject_cast<CategoryDeleteCheckPage*>(currentPage());
    auto* notes = check->findChild<QLabel*>(QStringLiteral("categoryDeleteNotes"));
    EXPECT_TRUE(notes->text().startsWith(QStringLiteral("- 此分类下已经有 3 条你的账单，2 条他人的账单\n")));
    // The confirm button does not exist until a replacement is chosen, so the deletion cannot be
    // started without one.
    EXPECT_EQ(check->findChild<QWidget*>(QStringLiteral("categoryDeleteConfirm")), nullptr) << "nothing chosen yet";

    QTest::mouseClick(check->findChild<QWidget*>(QStringLiteral("categoryDeleteChoose")), Qt::LeftButton);
    auto* chooser = topRoute()->findChild<ChooseCategorySheetWidget*>();
    ASSERT_NE(chooser, nullptr);
    waitUntil([chooser] { return !chooser->isLoading(); });
    EXPECT_EQ(namesOf(QList<Category>(chooser->shownList().begin(), chooser->shownList().end())), QStringList{"餐饮"})
        << "the deleted category is never offered";
    QTest::mouseClick(static_cast<QWidget*>(chooser->bookEntry()), Qt::LeftButton);
    // Waiting for the loading to end is not enough, since it may not have begun yet; the book id
    // shows that the list now belongs to the other book.
    ASSERT_TRUE(waitUntil([chooser] { return !chooser->isLoading() && chooser->bookIdInUse() == kOtherBook; }));
    runDeferred();
    // Row 0 is now 80, the one category seeded in the other book.
    list_clicks::clickRow(chooser->listView(), 0);
    waitUntil([check] { return check->replacement().has_value(); });
    ASSERT_TRUE(check->replacement().has_value());
    EXPECT_EQ(check->replacement()->id, 80);
    EXPECT_TRUE(check->isMoveToNewBook());
    EXPECT_EQ(check->findChild<QLabel*>(QStringLiteral("categoryDeleteBook"))->text(), QStringLiteral("账本: 公司账本"));
    // Looked up again because the page may have rebuilt its content after the choice, which would
    // leave the earlier pointer dangling.
    notes = check->findChild<QLabel*>(QStringLiteral("categoryDeleteNotes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->text().contains(QStringLiteral("只能将自己的账单迁移到新分类")));
    EXPECT_TRUE(notes->text().endsWith(QStringLiteral("- 会将这些账单迁移到新的账本下")));

    QTest::mouseClick(check->findChild<QWidget*>(QStringLiteral("categoryDeleteConfirm")), Qt::LeftButton);
    // The dialog's message ends with the four characters to type, so they are read from there.
    const QString code = dialogMessage().right(4);
    QTest::keyClicks(topRoute()->findChild<QLineEdit*>(QStringLiteral("dialogField")), code);
    // Cleared just before the confirmation, so the comparison below sees what the deletion itself
    // announces, and in which order.
    events.clear();
    ASSERT_TRUE(confirmDialog());
    ASSERT_TRUE(waitUntil([this] { return events.contains(QStringLiteral("category.delete [20,0]")); }));
    // The bill refresh comes before the category event, so the order matters in this comparison.
    EXPECT_EQ(events, (QStringList{"bill.main_refresh_local", "category.delete [20,0]"}));
    EXPECT_EQ(lastRequest("/category/deletev2").field(QStringLiteral("newcateid")), QStringLiteral("80"));
    // Reads the user's own bill back to check both halves of the move, to category 80 and to the
    // other book.
    const auto mine = BillDao().findById(500);
    EXPECT_EQ(mine->cateid, 80);
    EXPECT_EQ(mine->bookId, kOtherBook);
    EXPECT_EQ(BillDao().findById(501)->cateid, 20) << "other members' bills stay, as at the server";
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<CategoryDeleteCheckPage*>(currentPage()) == nullptr; }));
}

// The server deleted the category but this device could not: the user is
// told, and the list is fetched again so it no longer offers a category
// the server has dropped. Nothing announces a deletion.
TEST_F(CategoryDeleteTest, AcceptedByTheServerButNotDeletedHereSaysSoAndFetchesTheListAgain) {
    // The count picks the path: 0 deletes right after the confirmation, 2 leads through the check
    // screen first.
    struct Case {
        const char* name;
        int count;
    };
    for (const Case& c : {Case{"no bills", 0}, Case{"bills moved to a replacement", 2}}) {
        SCOPED_TRACE(c.name);
        // Seeded again on each pass, because the pass before removed category 20 from the
        // database.
        seed({cat(10, "餐饮", 0, 1), cat(20, "交通", 0, 2)}, 0);
        server->replyJson(QStringLiteral("/category/deletecheckv2"), okAnswer(Json{{"count", c.count}, {"other", 0}}));
        server->replyJson(QStringLiteral("/category/deletev2"), okAnswer());
        // The server's list lacks 20, so a tab that shrinks from two rows to one must have taken
        // this answer.
        server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({cat(10, "餐饮", 0, 1)}));
        CateManageSinglePage* tab = openTab();
        ASSERT_EQ(tab->cateList().size(), 2);
        // Gone from this device behind the screen's back: the local delete
        // finds no row.
        ASSERT_TRUE(CategoryDao().deleteById(20));
        // Taken before the deletion, so that a fetch made earlier does not pass for the one that
        // follows the failure.
        const size_t listed = requestsTo("/category/listv2");
        events.clear();
        // Without this, the failure toast of the first pass would end the second pass's wait at
        // once.
        toasts.clear();
        deleteFromMenu(tab, "交通");
        ASSERT_TRUE(confirmDialog());
        if (c.count > 0) {
            ASSERT_TRUE(waitUntil([this] { return qobject_cast<CategoryDeleteCheckPage*>(currentPage()) != nullptr; },
                                  15000));
            auto* check = qobject_cast<CategoryDeleteCheckPage*>(currentPage());
            QTest::mouseClick(check->findChild<QWidget*>(QStringLiteral("categoryDeleteChoose")), Qt::LeftButton);
            auto* chooser = topRoute()->findChild<ChooseCategorySheetWidget*>();
            ASSERT_NE(chooser, nullptr);
            ASSERT_TRUE(waitUntil([chooser] { return !chooser->isLoading(); }, 15000));
            // The click lands on the first row once it has its place.
            ASSERT_TRUE(waitUntil([chooser] {
                QAbstractItemView* list = chooser->listView();
                return list->model()->rowCount() > 0 && !list->visualRect(list->model()->index(0, 0)).isEmpty();
            }));
            list_clicks::clickRow(chooser->listView(), 0);
            ASSERT_TRUE(waitUntil([check] { return check->replacement().has_value(); }, 15000));
            QTest::mouseClick(check->findChild<QWidget*>(QStringLiteral("categoryDeleteConfirm")), Qt::LeftButton);
            QTest::keyClicks(topRoute()->findChild<QLineEdit*>(QStringLiteral("dialogField")), dialogMessage().right(4));
            ASSERT_TRUE(confirmDialog());
        }
        ASSERT_TRUE(waitUntil([this] { return requestsTo("/category/deletev2") > 0; }, 15000));
        ASSERT_TRUE(waitUntil([&] { return toasts.texts().contains(QStringLiteral("操作失败，请稍后重试")); }, 15000));
        // Both parts are needed: the request shows that the list was asked for, the single row
        // that its answer reached the tab.
        ASSERT_TRUE(waitUntil([&] { return requestsTo("/category/listv2") > listed && tab->cateList().size() == 1; },
                              15000));
        EXPECT_FALSE(events.contains(QStringLiteral("category.delete [20,0]")));
        while (window->navigator()->depth() > 1) window->navigator()->pop();
        // The next pass waits for more than zero delete requests, which one left over from this
        // pass would satisfy too early.
        server->clearRequests();
    }
}

// Checks the wording through static functions, so no page or server answer is needed. The cases
// differ in whose bills there are and whether a replacement is chosen.
TEST_F(CategoryDeleteTest, CountAndOptionMessages) {
    // When others have bills, the texts tell the user's own from theirs; with other at 0 they
    // speak of bills as a whole. Count 0 with other 2 reports that deletion is impossible even
    // though a replacement is given, because the user has no bills to move. Count 4 without a
    // replacement asks for one, and with one it names the target.
    const struct {
        int count, other;
        std::optional<QString> replacement;
        bool newBook;
        QString countMsg, optionMsg;
    } cases[] = {
        {3, 2, QStringLiteral("出差"), true, "此分类下已经有 3 条你的账单，2 条他人的账单",
         "如果要删除【 交通 】分类，只能将自己的账单迁移到新分类，他人账单保持不变"},
        {0, 2, QStringLiteral("出差"), true, "此分类下已经有 2 条他人的账单", "除非让他人先将分类下的账单迁移，否则不能删除此分类"},
        {4, 0, std::nullopt, false, "此分类下已经有 4 条账单，",
         "如果要删除【 交通 】分类，请给这些账单选择一个新的分类"},
        {4, 0, QStringLiteral("餐饮"), false, "此分类下已经有 4 条账单，",
         "会将【 交通 】中的所有账单都迁移到【 餐饮 】中"},
    };
    for (const auto& c : cases) {
        const DeleteCategoryCheckResult r{c.count, c.other};
        EXPECT_EQ(CategoryDeleteCheckPage::getCountMsg(r), c.countMsg);
        EXPECT_EQ(CategoryDeleteCheckPage::getOptionMsg(r, QStringLiteral("交通"), c.replacement, c.newBook), c.optionMsg);
    }
}

}  // namespace
}  // namespace category_screens
