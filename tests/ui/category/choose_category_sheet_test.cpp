// The category chooser sheet: what it lists at each level with excluded
// categories, when it asks the server, and the book switch in its title row.
#include "CategoryScreenFixture.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "utils/functions.h"
#include "ui/category/category_rows.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/TapArea.h"

namespace category_screens {
namespace {

// Category 10 has the children 11 and 12, and 20 has none. Excluding 10 at level two therefore
// leaves three rows: 11, 12 and 20.
QList<Category> chooserSpending(qint64 bookId = kBook) {
    return {withChildren(cat(10, "餐饮", 0, 1, bookId), {{11, "早餐"}, {12, "午餐"}}), cat(20, "交通", 0, 2, bookId)};
}

// Each test stores its categories, opens the sheet through its public show call and reads back the
// rows on display. Whatever the choice callback receives ends up in chosen.
class ChooseCategorySheetTest : public ScreenTest {
protected:
    // One call of the choice callback. An id of 0 means the category came without one, and an
    // empty bookId means no book was passed.
    struct Chosen {
        qint64 id = 0;
        std::optional<qint64> bookId;
    };

    // Seed the categories before calling this: it returns only after the sheet has finished its
    // first load, so the rows can be read at once. If no sheet is on top, it records a failure and
    // gives null.
    ChooseCategorySheetWidget* openSheet(qint64 bookId, int level, ChooseCategoryOptions options = {}) {
        stage();
        ChooseCategorySheetWidget::show(
            window->home(), QStringLiteral("选择分类"), bookId, level, 0,
            [this](const Category& c, const std::optional<Book>& b) {
                // Only the ids are copied out, so a test can check them after the callback has
                // returned.
                chosen.push_back({c.id.value_or(0), b ? std::optional<qint64>(b->bookId) : std::nullopt});
            },
            options);
        auto* sheet = topRoute() ? topRoute()->findChild<ChooseCategorySheetWidget*>() : nullptr;
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return nullptr;
        EXPECT_TRUE(waitUntil([sheet] { return !sheet->isLoading(); })) << "the chooser did not load";
        // The book entry is filled after the first frame.
        runDeferred();
        return sheet;
    }
    static QStringList shownNames(ChooseCategorySheetWidget* sheet) { return namesOf(QList<Category>(
        sheet->shownList().begin(), sheet->shownList().end())); }

    // Grows by one entry per callback, so a size of 1 also shows that a single click chose only
    // once.
    std::vector<Chosen> chosen;
};

// The exclusion applies to category 10 itself and not to what lies under it. Its children 11 and
// 12 fill rows 0 and 1, and 20 moves up to row 2.
TEST_F(ChooseCategorySheetTest, LevelTwoKeepsTheChildrenOfAnExcludedParentIndented) {
    seed(chooserSpending(), 0);
    ChooseCategorySheetWidget* sheet = openSheet(kBook, 2, {.excludeIds = {10}});
    EXPECT_EQ(shownNames(sheet), (QStringList{"早餐", "午餐", "交通"}));
    KitListView* list = sheet->listView();
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_TRUE(list->model()->index(0, 0).data(CategoryRowModel::IndentedRole).toBool()) << "a child stays indented";
    // Row 2 is category 20, a top-level one, so indentation follows the category's own level and
    // not merely its place below a child.
    EXPECT_FALSE(list->model()->index(2, 0).data(CategoryRowModel::IndentedRole).toBool());
    EXPECT_EQ(requestsTo("/category/listv2"), 0u) << "stored categories are shown without asking";

    // Without the book switch the callback gets no book, though the book is real.
    list_clicks::clickRow(list, 1);
    // Row 1 is the second child, id 12. A result of 20 here would mean that rows and categories
    // had slipped apart by one.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].id, 12);
    EXPECT_FALSE(chosen[0].bookId);
    EXPECT_FALSE(topRoute()->isClosed()) << "the chooser never closes itself";
}

TEST_F(ChooseCategorySheetTest, LevelOneListsNoChildren) {
    seed(chooserSpending(), 0);
    EXPECT_EQ(shownNames(openSheet(kBook, 1)), (QStringList{"餐饮", "交通"}));
}

// The only stored category is excluded, so nothing is left to list and the chooser turns to the
// server. The answer holds that same category, so the list stays empty and the second opening has
// to ask again.
TEST_F(ChooseCategorySheetTest, EveryCategoryExcludedAsksTheServerAtEachOpening) {
    seed({cat(20, "交通", 0, 2)}, 0);
    server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({cat(20, "交通", 0, 2)}));
    for (size_t opening = 1; opening <= 2; ++opening) {
        ChooseCategorySheetWidget* sheet = openSheet(kBook, 2, {.excludeIds = {20}});
        EXPECT_TRUE(shownNames(sheet).isEmpty());
        // The count runs on across openings: 1 after the first, 2 after the second. A remembered
        // "already asked" would leave it at 1.
        EXPECT_EQ(requestsTo("/category/listv2"), opening);
        // Closed so that the next round's search from the top route finds the new sheet and not
        // this one.
        topRoute()->close();
    }
}

TEST_F(ChooseCategorySheetTest, BookSwitchShowsTheBookAndReloadsOnlyForAnotherBook) {
    seed(chooserSpending(), 0);
    // The other book has a single category with a name of its own, so the rows alone tell which
    // book the sheet has loaded.
    seed({cat(80, "装修", 0, 1, kOtherBook)}, 0);
    ASSERT_TRUE(BookDao().insert(book(kBook, "家庭账本")));
    ASSERT_TRUE(BookDao().insert(book(kOtherBook, "旅行账本")));
    std::vector<qint64> offered;
    Book next = book(kOtherBook, "旅行账本");
    // Stands in for the book chooser and answers inside the call, so no second sheet opens. It
    // refers to offered and next by reference and must not be called once this test body has
    // ended.
    CategoryRoutes::instance().chooseBook = [&](QWidget*, qint64 chosenId, CategoryRoutes::OnBookChosen onChosen) {
        offered.push_back(chosenId);
        onChosen(nullptr, next);
        return nullptr;
    };

    ChooseCategorySheetWidget* sheet = openSheet(kBook, 2, {.withBookEntry = true});
    auto* name = sheet->findChild<QLabel*>(QStringLiteral("chooseCategoryBookName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("家庭账本")) << "found in the local books after the first frame";

    QTest::mouseClick(static_cast<QWidget*>(sheet->bookEntry()), Qt::LeftButton);
    waitUntil([sheet] { return !sheet->isLoading(); });
    // The chooser is handed the book in use at the time of the press, which is still the first
    // one.
    EXPECT_EQ(offered, std::vector<qint64>{kBook});
    EXPECT_EQ(name->text(), QStringLiteral("旅行账本"));
    EXPECT_EQ(shownNames(sheet), QStringList{"装修"});
    list_clicks::clickRow(sheet->listView(), 0);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].bookId, kOtherBook) << "with the switch the callback gets the book in use";

    // The same book again reloads nothing.
    seed({cat(81, "机票", 0, 1, kOtherBook)}, 0);
    // Category 81 was stored just before this press, so a reload would change the rows. They must
    // still show only 80.
    QTest::mouseClick(static_cast<QWidget*>(sheet->bookEntry()), Qt::LeftButton);
    // The absence of a reload gives no condition to wait for, so the test lets events run for a
    // fixed time.
    pumpEvents(50);  // a short look for a reload
    EXPECT_EQ(shownNames(sheet), QStringList{"装修"});
}

// Unlike the test above, this one leaves the chooseBook route alone and goes through the real book
// chooser.
TEST_F(ChooseCategorySheetTest, TheBookEntryOpensTheBookChooserAndTakesTheTappedBook) {
    seed(chooserSpending(), 0);
    seed({cat(80, "装修", 0, 1, kOtherBook)}, 0);
    // Takes each book by value so that visible can be set before it is stored.
    for (Book b : {book(kBook, "家庭账本"), book(kOtherBook, "旅行账本")}) {
        b.visible = 1;
        ASSERT_TRUE(BookDao().insert(b));
    }
    // Stamps this key as refreshed just now, so a check of its age finds it fresh.
    ASSERT_TRUE(functions::recordExpire(QStringLiteral("book_refresh_1")));
    ChooseCategorySheetWidget* sheet = openSheet(kBook, 2, {.withBookEntry = true});
    QTest::mouseClick(static_cast<QWidget*>(sheet->bookEntry()), Qt::LeftButton);
    ChooseBookSheet* chooser = nullptr;
    // The chooser comes up as a new top route and fills its rows later, so both the sheet and the
    // end of its loading are awaited.
    waitUntil([&] {
        chooser = topRoute() ? topRoute()->findChild<ChooseBookSheet*>() : nullptr;
        return chooser && !chooser->isLoading();
    });
    ASSERT_NE(chooser, nullptr);
    BookItemForChooseWidget* other = nullptr;
    // The row is found by its book id, so the test does not depend on the order of the books.
    for (auto* row : chooser->findChildren<BookItemForChooseWidget*>())
        if (row->bookId() == kOtherBook) other = row;
    ASSERT_NE(other, nullptr);
    QTest::mouseClick(other, Qt::LeftButton);
    waitUntil([sheet] { return !sheet->isLoading(); });
    EXPECT_TRUE(!topRoute() || !topRoute()->findChild<ChooseBookSheet*>()) << "the choice closes the book chooser";
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("chooseCategoryBookName"))->text(), QStringLiteral("旅行账本"));
    EXPECT_EQ(shownNames(sheet), QStringList{"装修"});
}

// No book is stored here, so the name for book -1 cannot come from a row this test saved.
TEST_F(ChooseCategorySheetTest, TheLocalDefaultBookIsNamedAtOnce) {
    seed({cat(5, "默认", 0, 1, -1)}, 0);
    std::vector<qint64> offered;
    // Records the id and drops the callback, as when the user picks nothing. Only the id passed to
    // the chooser matters here.
    CategoryRoutes::instance().chooseBook = [&](QWidget*, qint64 chosenId, CategoryRoutes::OnBookChosen) {
        offered.push_back(chosenId);
        return nullptr;
    };
    ChooseCategorySheetWidget* sheet = openSheet(-1, 2, {.withBookEntry = true});
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("chooseCategoryBookName"))->text(), QStringLiteral("默认账本"));
    QTest::mouseClick(static_cast<QWidget*>(sheet->bookEntry()), Qt::LeftButton);
    EXPECT_EQ(offered, std::vector<qint64>{-1});
}

}  // namespace
}  // namespace category_screens
