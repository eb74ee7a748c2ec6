// The book roads whose answer is stored (a new book, a copy, a joined book,
// a deleted book, a book's members), against what may become of the user
// who asked while the answer is on its way: signed out, another user signed
// in, the account erased. Nothing is written for anyone once the user who
// asked has left, and nothing of the user signed in now is removed.
#include "book_detail_fixture.h"

#include "support/UserTurns.h"
#include "ui/book/delete/DeleteBookPage.h"
#include "ui/book/detail/BookMemberPresenterImpl.h"
#include "ui/book/join/JoinBookPage.h"
#include "ui/book/list/BookListPage.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/book/submit/BookSubmitPage.h"
#include "ui/book/widget/BookItemWidget.h"

#include <QAbstractButton>

namespace {

using book_fixture::ServerBook;
using user_turns::Meanwhile;
using user_turns::Road;

// Keeps each member list the presenter hands to its view, so the test can check that none arrived
// after the asker left.
class ShownMembers : public BookMemberView {
public:
    void onGetMembers(const QList<BookMember>& members) override { calls << members; }
    QList<QList<BookMember>> calls;
};

class BookAnswerRoadsTest : public BookDetailTestBase {
protected:
    // A failed assertion can end a test with a reply still held, so held replies are released and
    // their requests waited for before the base takes the fixture apart.
    void TearDown() override {
        server->releaseHeld();
        (void)waitForRequests();
        BookDetailTestBase::TearDown();
    }

    static Json withBook(const ServerBook& b) { return Json{{"ec", 200}, {"data", {{"v", book_fixture::toServer(b)}}}}; }
    // Hides the base's click and also takes a null page, so a navigation that failed shows up as a
    // failed assertion with the widget's name and not as a null dereference.
    void click(QWidget* page, const char* name) {
        auto* w = page ? page->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
        ASSERT_NE(w, nullptr) << name;
        clickCentre(w);
        runDeferred();
    }
    // A's own book 71 with A's bill, and the book A shares with B (72), with
    // a bill of each.
    static void storeAsRows() {
        store({{.id = 71, .owner = QStringLiteral("A")}, {.id = 72, .owner = QStringLiteral("A")}});
        ASSERT_TRUE(BillDao().saveAll({bill(1, "A", 71, 1765000000), bill(2, "A", 72, 1765000000)}));
    }
    // What B holds: B's own book, B's unsent bill in the shared book 72, and
    // the members of B's book.
    static void storeBsRows() {
        store({{.id = 81, .owner = QStringLiteral("B")}});
        // Ids 3 and 4 differ from A's 1 and 2, so B's bills stand beside A's instead of replacing
        // them.
        ASSERT_TRUE(BillDao().saveAll({bill(3, "B", 72, 1765000000, Bill::STATUS_CHANGED), bill(4, "B", 81, 1765000000)}));
        ASSERT_TRUE(BookMemberDao().saveAll({BookMember(QStringLiteral("B"), 81)}, 81));
    }

    // Each road gives a name, the path under test, the answer for that path and the steps that
    // send the request. The steps look up window when they run, because the test builds a new one
    // for each case.
    std::vector<Road> roads() {
        const Json members{{"ec", 200},
                           {"data", {{"list", Json::array({{{"id", "A"}, {"name", "Ann"}, {"bookid", 72}},
                                                           {{"id", "B"}, {"name", "Bea"}, {"bookid", 72}}})}}}};
        return {
            {"book form", QStringLiteral("/book/submit"), withBook({.id = 75, .name = QStringLiteral("旅行")}),
             [this] {
                 BookSubmitPage::open(window->home(), nullptr);
                 runDeferred();
                 auto* form = current<BookSubmitPage>();
                 ASSERT_NE(form, nullptr);
                 form->nameField()->setFocus();
                 form->nameField()->insert(QStringLiteral("旅行"));
                 click(form, "bookSaveButton");
             }},
            {"book copy", QStringLiteral("/book/copy"), withBook({.id = 76}),
             [this] {
                 freshStamps();
                 gotoPage(window->home(), new BookListPage(1));
                 // The add button is clicked only once the page has its first list.
                 ASSERT_TRUE(waitUntil([this] { return current<BookListPage>() && current<BookListPage>()->hasFirstList(); }));
                 runDeferred();
                 click(current<BookListPage>(), "bookListAdd");
                 clickCentre(inOverlay<QWidget>(QStringLiteral("bookAddOption1")));
                 runDeferred();
                 // The chooser loads by itself, so an item to click exists only after loading
                 // ends. Whichever item findChild returns first will do, as the answer is book 76
                 // in either case.
                 ASSERT_TRUE(waitUntil([this] {
                     auto* chooser = inOverlay<ChooseBookSheet>();
                     return chooser && !chooser->isLoading() && chooser->findChild<BookItemForChooseWidget*>();
                 }));
                 clickCentre(inOverlay<BookItemForChooseWidget>());
             }},
            {"joining a book", QStringLiteral("/book/addbycode"), withBook({.id = 77, .owner = QStringLiteral("C")}),
             [this] {
                 // Joining takes two requests. The preview is answered here, and only the later
                 // one to the road's own path is under test.
                 server->replyJson(QStringLiteral("/book/infobycode"), withBook({.id = 77, .owner = QStringLiteral("C")}));
                 gotoPage(window->home(), new JoinBookPage());
                 auto* page = current<JoinBookPage>();
                 ASSERT_NE(page, nullptr);
                 QTest::keyClicks(page->codeField(), QStringLiteral("12345678"));
                 click(page, "joinPreviewButton");
                 ASSERT_TRUE(waitUntil([page] { return page->previewed().has_value(); }));
                 click(page, "joinBookButton");
             }},
            {"deleting a book", QStringLiteral("/book/delete"), Json{{"ec", 200}, {"data", Json::object()}},
             [this] {
                 // Book 72 is the shared one, so a deletion that ignored the user would reach B's
                 // unsent bill 3 as well.
                 gotoPage(window->home(), new DeleteBookPage(book_fixture::toBook({.id = 72})));
                 click(current<DeleteBookPage>(), "deleteBookButton");
                 passConfirmCode();
             }},
            {"book members", QStringLiteral("/book/members"), members,
             [this] {
                 auto* presenter = new BookMemberPresenterImpl(&shownMembers, window->home());
                 // The user id is read while A is still signed in, so the request is A's. The
                 // fixture keeps the task until the case is over.
                 memberTask.emplace(presenter->getMembers(AccountManager::userId(), 72));
             }},
        };
    }

    ShownMembers shownMembers;
    std::optional<QCoro::Task<>> memberTask;
};

TEST_F(BookAnswerRoadsTest, AnAnswerAfterItsUserLeftWritesNothingAndRemovesNothing) {
    for (const Road& road : roads()) {
        for (const user_turns::Case& c : user_turns::kCases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            // The case before may have left another user or nobody signed in, so each pairing of
            // road and case signs A in afresh and refills emptied tables.
            AccountManager::onLogout();
            User a;
            a.id = QStringLiteral("A");
            ASSERT_TRUE(AccountManager::onPreLogin(a, QStringLiteral("token")));
            ASSERT_TRUE(BookDao().deleteAll().has_value());
            ASSERT_TRUE(BillDao().deleteAll().has_value());
            ASSERT_TRUE(BookMemberDao().deleteAll().has_value());
            storeAsRows();
            makeWindow(QSize(1200, 700));
            server->replyJson(QStringLiteral("/book/list"), book_fixture::listAnswer({{.id = 71}, {.id = 72}}));
            // B's rows are passed as a step and not stored up front with A's.
            user_turns::checkAnswer(*server, road, c.what, [] { storeBsRows(); });
            // With no change of user the members may be shown. The other roads never touch this
            // view, so for them the list is empty anyway.
            if (c.what != Meanwhile::Nothing) {
                EXPECT_TRUE(shownMembers.calls.isEmpty()) << "A's members shown to whoever came next";
            }
            shownMembers.calls.clear();
            memberTask.reset();
            window.reset();
        }
    }
}

}  // namespace
