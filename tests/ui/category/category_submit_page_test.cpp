// The category form: what an edit and a child send, how an icon tap fills
// the name, multi-add with its confirmation and repeats, and the icon
// library's freshness stamp.
#include "CategoryScreenFixture.h"
#include "core/database/DBProvider.h"
#include "generated/l10n.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/widget/switches.h"

#include <QSqlQuery>

namespace category_screens {
namespace {

// The helpers drive the form as a user does, by clicking, and then run deferred work so a test can
// check the result on its next line.
class CategorySubmitPageTest : public ScreenTest {
protected:
    // Two groups of icons, stored and fresh, so the form asks nothing.
    void seedIcons(int perGroup = 4) {
        QList<CategoryIcon> list;
        for (const char* group : {"餐饮", "出行"}) {
            CategoryIcon header;
            header.groupname = QString::fromUtf8(group);
            list << header;
            for (int i = 1; i <= perGroup; ++i) {
                CategoryIcon icon;
                icon.name = QStringLiteral("%1%2").arg(QString::fromUtf8(group)).arg(i);
                // The first number is the list's length so far, header included, which keeps
                // addresses distinct between groups. With four icons each, 餐饮2 gets 2_2.png and
                // 出行2 gets 7_2.png: the same ending, but different icons.
                icon.icon = server->baseUrl() + QStringLiteral("icons/%1_%2.png").arg(list.size()).arg(i);
                list << icon;
            }
        }
        ASSERT_TRUE(CategoryIconDao().saveNewList(list));
        // Stamped after the save, so the form takes the stored list as current and sends no
        // request that would disturb the request counts.
        functions::recordExpire(CategorySubmitPage::kIconRefreshKey);
    }
    // Needs icons in the store or an answer from the server, since it waits for the groups to
    // appear. The form belongs to the window, so callers only borrow the pointer.
    CategorySubmitPage* openForm(CategorySubmitPage::Args args) {
        auto* form = push(new CategorySubmitPage(std::move(args)));
        // The icons are read a moment after the form shows.
        EXPECT_TRUE(waitUntil([form] { return !form->groups().isEmpty(); })) << "no icons";
        runDeferred();
        return form;
    }
    // Finds the cell by its text within the grid, so the icon's group must be showing or the
    // helper fails. It returns right after the click, because deferred work may rebuild the grid
    // and the cells found before should not be touched again.
    static void tapIcon(CategorySubmitPage* form, const QString& name) {
        auto* grid = form->findChild<QWidget*>(QStringLiteral("categoryIconGrid"));
        ASSERT_NE(grid, nullptr);
        for (auto* cell : grid->findChildren<CategoryBaseCell*>())
            if (cell->text() == name) {
                QTest::mouseClick(cell, Qt::LeftButton);
                runDeferred();
                return;
            }
        FAIL() << "no icon " << name.toStdString();
    }
    // Groups count from zero in the order they were stored. The size check guards the at() call,
    // which must not get an index past the end.
    static void showGroup(CategorySubmitPage* form, int index) {
        const auto groups = form->findChildren<QWidget*>(QStringLiteral("categoryIconGroup"));
        ASSERT_GT(groups.size(), index);
        QTest::mouseClick(groups.at(index), Qt::LeftButton);
        runDeferred();
    }
    // Presses save: a refusal or a confirmation shows at once, the server's
    // answer is the caller's to wait for.
    static void save(CategorySubmitPage* form) {
        QTest::mouseClick(form->findChild<QWidget*>(QStringLiteral("categorySubmitSave")), Qt::LeftButton);
        runDeferred();
    }
};

TEST_F(CategorySubmitPageTest, AnEditSendsTheCategorysOwnTypeAndBookAndKeepsItsName) {
    seedIcons();
    // Type 1 and the other book both differ from what a new category would take by default, so
    // sending defaults in place of the category's own values would show up below.
    Category salary = cat(60, "工资", 1, 1, kOtherBook);
    salary.icon = QStringLiteral("old.png");
    seed({salary}, 1);
    server->replyJson(QStringLiteral("/category/submitv2"), okAnswer(salary.toJson()));
    CategorySubmitPage* form = openForm({.category = salary});
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("工资"));
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("categoryMultipleRow")), nullptr) << "no multi-add when editing";
    tapIcon(form, QStringLiteral("餐饮2"));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("工资")) << "an icon tap changes only the icon";

    save(form);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/category/submitv2") == 1; }));
    const auto sent = lastRequest("/category/submitv2");
    EXPECT_EQ(sent.field(QStringLiteral("t")), QStringLiteral("1"));
    // The field did carries the id of the category being edited. Its presence, with no parentid,
    // is what marks the request as a change to a top-level category.
    EXPECT_EQ(sent.field(QStringLiteral("did")), QStringLiteral("60"));
    EXPECT_EQ(sent.field(QStringLiteral("bookid")), QString::number(kOtherBook));
    EXPECT_EQ(sent.field(QStringLiteral("v")), QStringLiteral("工资"));
    // The tapped icon replaces old.png, while the name sent is still the original one.
    EXPECT_TRUE(sent.field(QStringLiteral("icon")).endsWith(QStringLiteral("_2.png")));
    EXPECT_FALSE(sent.hasField(QStringLiteral("parentid")));
    // A successful save closes the form, which brings the home page back to the front.
    ASSERT_TRUE(waitUntil([this] { return currentPage() == window->home(); }));
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("修改成功")));
}

TEST_F(CategorySubmitPageTest, AddingAChildSendsTheParentsTypeBookAndId) {
    seedIcons();
    // The parent has type 1 and lives in the other book, so the child must inherit both; nothing
    // else in the arguments names a type or a book.
    Category parent = withChildren(cat(70, "理财", 1, 1, kOtherBook), {});
    server->replyJson(QStringLiteral("/category/submitv2"), okAnswer(cat(71, "利息", 1, 0, kOtherBook, 70).toJson()));
    CategorySubmitPage* form = openForm({.parent = parent});
    save(form);
    EXPECT_EQ(toasts.texts(), QStringList{"请输入分类名称"}) << "an empty name is not sent";
    EXPECT_EQ(requestsTo("/category/submitv2"), 0u);

    // The spaces around the name are typed on purpose: the request must carry the trimmed text.
    typeText(form->nameField(), QStringLiteral("  利息 "));
    save(form);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/category/submitv2") == 1; }));
    const auto sent = lastRequest("/category/submitv2");
    EXPECT_EQ(sent.field(QStringLiteral("v")), QStringLiteral("利息"));
    EXPECT_EQ(sent.field(QStringLiteral("t")), QStringLiteral("1")) << "not the form's default spending type";
    EXPECT_EQ(sent.field(QStringLiteral("bookid")), QString::number(kOtherBook));
    EXPECT_EQ(sent.field(QStringLiteral("parentid")), QStringLiteral("70"));
    EXPECT_FALSE(sent.hasField(QStringLiteral("did")));
    // Id 71 appears only in the server's answer, so finding it locally proves that the answer was
    // stored, not the typed input.
    ASSERT_TRUE(waitUntil([] { return CategoryDao().findById(71).has_value(); }));
}

// The server made the category but it cannot be stored here: the form
// closes (a second press would make a second one), says the category
// appears after the next refresh, and the book's list asks the server.
TEST_F(CategorySubmitPageTest, AnAcceptedCategoryThatCannotBeStoredClosesTheForm) {
    seedIcons();
    // The list is marked fresh first. The final needRefresh check can then turn true only if the
    // failed store took that mark away again.
    functions::recordExpire(ManagePresenter::refreshKey(kBook, 0));
    QSqlQuery q(*DBProvider::db().database());
    // The trigger makes each insert into the category table fail, so the server accepts the
    // category while the local write is refused.
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse_category BEFORE INSERT ON category "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    server->replyJson(QStringLiteral("/category/submitv2"), okAnswer(cat(81, "宠物", 0, 5, kBook).toJson()));
    // The guarded pointer turns null when the form is deleted, which lets the test both try a
    // second press and wait for the form to be gone.
    QPointer<CategorySubmitPage> form(openForm({.bookId = kBook}));
    ASSERT_NE(form, nullptr);
    typeText(form->nameField(), QStringLiteral("宠物"));
    save(form);
    ASSERT_TRUE(::waitUntil([this] { return requestsTo("/category/submitv2") == 1 && !toasts.texts().isEmpty(); }));
    // If the form is still there while it closes, another press must not send a second request.
    // The count is checked after all requests have settled.
    if (form) save(form);
    ASSERT_TRUE(::waitUntil([&] { return !form; })) << toasts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(waitForRequests());
    EXPECT_EQ(requestsTo("/category/submitv2"), 1u);
    EXPECT_EQ(toasts.texts(), QStringList{S::of().common_saved_refresh_later()});
    EXPECT_TRUE(ManagePresenter().needRefresh(kBook, 0));
}

TEST_F(CategorySubmitPageTest, AnIconTapWhileAddingNamesTheCategory) {
    seedIcons();
    CategorySubmitPage* form = openForm({.bookId = kBook});
    typeText(form->nameField(), QStringLiteral("我的"));
    tapIcon(form, QStringLiteral("餐饮2"));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("餐饮2"));
    // The name is three characters long, so position 3 is its end, and the x typed next is
    // appended rather than put in the middle.
    EXPECT_EQ(form->nameField()->cursorPosition(), 3);
    QTest::keyClicks(form->nameField(), QStringLiteral("x"));
    tapIcon(form, QStringLiteral("餐饮2"));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("餐饮2x")) << "the same icon again keeps the typing";

    // The other group's icon has the same position as the one chosen before. Comparing positions
    // alone would take it for a repeat tap and leave the name as 餐饮2x.
    showGroup(form, 1);
    tapIcon(form, QStringLiteral("出行2"));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("出行2")) << "the same place in another group is another icon";
    EXPECT_TRUE(form->chosenIcon()->endsWith(QStringLiteral("_2.png")));
    EXPECT_NE(form->chosenIcon(), std::optional<QString>(server->baseUrl() + QStringLiteral("icons/1_2.png")));
}

TEST_F(CategorySubmitPageTest, SevenPickedIconsGoAtOnceAndEightAskFirst) {
    seedIcons(8);
    // With the tips marked as seen, the switch flips the mode without opening a dialog that would
    // cover the icons.
    KV::saveUserBool(CategorySubmitPage::kMultiTipsKey, true);
    // The answer mixes one category that was made with one refused as a repeat, so both outcomes
    // are handled from a single request.
    server->replyJson(QStringLiteral("/category/submitmultiple"),
                      okAnswer(Json{{"list", Json::array({cat(90, "餐饮1", 0, 9).toJson()})},
                                    {"repeats", Json::array({Json{{"name", "餐饮2"}, {"icon", ""}}})}}));
    CategorySubmitPage* form = openForm({.bookId = kBook});
    QTest::mouseClick(form->findChild<VLSwitchWidget*>(QStringLiteral("categoryMultipleSwitch")), Qt::LeftButton);
    ASSERT_TRUE(form->isMultiple());
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("categoryNameRow")), nullptr);

    // Seven taps pick seven icons; the two extra taps take the last one out and put it back. The
    // count stays at seven, the largest number this test sends without a question.
    for (int i = 1; i <= 7; ++i) tapIcon(form, QStringLiteral("餐饮%1").arg(i));
    tapIcon(form, QStringLiteral("餐饮7"));
    tapIcon(form, QStringLiteral("餐饮7"));  // picked, unpicked, picked again
    EXPECT_EQ(form->picked().size(), 7);
    save(form);
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/category/submitmultiple") == 1; }));
    // The picks travel as one JSON array in a single field, in the order they were picked, so the
    // first entry is 餐饮1.
    const Json sent = Json::parse(lastRequest("/category/submitmultiple").field(QStringLiteral("v")).toStdString());
    EXPECT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0]["name"], "餐饮1");

    // The answer lists a repeat: the form stays, empty, with the repeats shown.
    ASSERT_TRUE(waitUntil([this] { return topRoute() && topRoute()->findChild<QWidget*>(QStringLiteral("categoryRepeatSheet")); }));
    EXPECT_EQ(currentPage(), form);
    EXPECT_TRUE(form->picked().isEmpty());
    EXPECT_TRUE(events.contains(QStringLiteral("category.reorder 0")));
    topRoute()->close();
    runDeferred();

    // The form was emptied after the first save, so these eight taps start from nothing and pick
    // exactly eight, enough to bring up the confirmation.
    for (int i = 1; i <= 8; ++i) tapIcon(form, QStringLiteral("餐饮%1").arg(i));
    save(form);
    EXPECT_EQ(dialogMessage(), QStringLiteral("确定要添加选中的 8 个分类吗？"));
    EXPECT_EQ(requestsTo("/category/submitmultiple"), 1u) << "nothing sent before the confirmation";
    ASSERT_TRUE(confirmDialog());
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/category/submitmultiple") == 2; }));
}

TEST_F(CategorySubmitPageTest, MultiAddTipsShowOnceAndOnlyFromTheSwitch) {
    seedIcons();
    CategorySubmitPage* form = openForm({.bookId = kBook});
    // The point (5, 5) is near the row's corner, away from the switch, so the row's own click
    // handling is what gets tested.
    QTest::mouseClick(form->findChild<QWidget*>(QStringLiteral("categoryMultipleRow")), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(form->isMultiple());
    EXPECT_EQ(window->overlay()->routeCount(), 0) << "the row flips the mode without tips";
    QTest::mouseClick(form->findChild<QWidget*>(QStringLiteral("categoryMultipleRow")), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(form->isMultiple());

    QTest::mouseClick(form->findChild<VLSwitchWidget*>(QStringLiteral("categoryMultipleSwitch")), Qt::LeftButton);
    EXPECT_TRUE(dialogMessage().startsWith(QStringLiteral("1. 开启多选后")));
    // Confirming the tips is what records them as seen; the key is checked straight after.
    ASSERT_TRUE(confirmDialog());
    EXPECT_TRUE(KV::getUserBool(CategorySubmitPage::kMultiTipsKey));
}

TEST_F(CategorySubmitPageTest, TheIconStampIsWrittenOnlyAfterAnAcceptedAnswer) {
    server->reply(QStringLiteral("/category/iconlist"), FakeServer::Reply{500, "oops"});
    // Pushed directly, since openForm expects groups to arrive and here the failed answer leaves
    // none.
    CategorySubmitPage* form = push(new CategorySubmitPage({.bookId = kBook}));
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/category/iconlist") == 1; }));
    // Once its answer was read: the form's own fetch as it opens tells no
    // failure.
    ASSERT_TRUE(waitForRequests());
    EXPECT_TRUE(toasts.texts().isEmpty());
    // The stamp must still count as expired after the failure, or the form would go without icons
    // until the interval had passed.
    EXPECT_TRUE(functions::isExpired(CategorySubmitPage::kIconRefreshKey, CategorySubmitPage::kIconRefreshIntervalMs));
    EXPECT_TRUE(form->groups().isEmpty());

    server->replyJson(QStringLiteral("/category/iconlist"),
                      okAnswer(Json{{"list", Json::array({Json{{"group", "餐饮"}}, Json{{"name", "早餐"}, {"icon", ""}}})}}));
    // Calls the refresh itself and runs it to its end, so the stamp and the groups can be checked
    // at once. The flat answer, a group entry followed by one icon, must become one group holding
    // one icon.
    runTask(form->refreshIcons());
    EXPECT_FALSE(functions::isExpired(CategorySubmitPage::kIconRefreshKey, CategorySubmitPage::kIconRefreshIntervalMs));
    ASSERT_EQ(form->groups().size(), 1);
    EXPECT_EQ(form->groups()[0].icons.size(), 1);
}

}  // namespace
}  // namespace category_screens
