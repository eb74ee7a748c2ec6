// The members' data road without a window: handed to the view and stored on
// success, nothing at all on failure, stored even when the view has gone.
#include "book_fixture.h"
#include "support/SignIn.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/book/detail/BookMemberPresenterImpl.h"

namespace {

// Keeps a copy of each list handed over, so a test can check the number of calls and their
// contents separately; an empty calls means that nothing reached the view.
class RecordingMemberView : public BookMemberView {
public:
    void onGetMembers(const QList<BookMember>& members) override { calls << members; }
    QList<QList<BookMember>> calls;
};

class BookMemberPresenterTest : public BookServerTest {
protected:
    // Each id also serves as the member's name and each entry carries bookid 5, so the callers
    // have to ask for book 5.
    void answer(std::vector<const char*> ids) {
        Json list = Json::array();
        for (const char* id : ids) list.push_back({{"id", id}, {"name", id}, {"bookid", 5}});
        server->replyJson(QStringLiteral("/book/members"), Json{{"ec", 200}, {"data", {{"list", list}}}});
    }
    // Reads the table itself, not the view, and sorts the ids so that comparisons do not hinge on
    // row order.
    static QStringList storedIds(qint64 bookId) {
        QStringList out;
        for (const BookMember& m : BookMemberDao().listByBook(bookId)) out << m.id;
        out.sort();
        return out;
    }
};

TEST_F(BookMemberPresenterTest, MembersGoToTheViewAndReplaceTheStoredOnesOnlyOnSuccess) {
    // OLD sits in the book that is fetched and must give way; X sits in book 6 and must survive,
    // which shows that the replacement is limited to one book.
    ASSERT_TRUE(BookMemberDao().saveAll({BookMember(QStringLiteral("OLD"), 5), BookMember(QStringLiteral("X"), 6)},
                                        std::nullopt));
    RecordingMemberView view;
    QObject owner;
    auto* presenter = new BookMemberPresenterImpl(&view, &owner);

    answer({"A", "B"});
    ASSERT_TRUE(runTask(presenter->getMembers(QStringLiteral("A"), 5)));
    ASSERT_EQ(view.calls.size(), 1);
    ASSERT_EQ(view.calls[0].size(), 2);
    EXPECT_EQ(view.calls[0][1].id, "B");
    const auto sent = server->requestsTo(QStringLiteral("/book/members"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("uid"), "A");
    EXPECT_EQ(sent[0].field("bookid"), "5");
    EXPECT_EQ(storedIds(5), QStringList({"A", "B"}));
    EXPECT_EQ(storedIds(6), QStringList({"X"}));

    // On a refused answer the task still has to run through, yet the view's call count stays at 1
    // and the rows stay A and B.
    server->replyJson(QStringLiteral("/book/members"), Json{{"ec", 500}, {"em", "busy"}});
    ASSERT_TRUE(runTask(presenter->getMembers(QStringLiteral("A"), 5)));
    EXPECT_EQ(view.calls.size(), 1);
    EXPECT_EQ(storedIds(5), QStringList({"A", "B"}));
}

TEST_F(BookMemberPresenterTest, AnAnswerAfterTheScreenWentIsStillStored) {
    RecordingMemberView view;
    auto owner = std::make_unique<QObject>();
    auto* presenter = new BookMemberPresenterImpl(&view, owner.get());
    answer({"C"});
    server->holdReplies(QStringLiteral("/book/members"));
    auto task = presenter->getMembers(QStringLiteral("A"), 5);
    // The owner may go only once the request has reached the server; otherwise this would test a
    // request that was never sent.
    EXPECT_TRUE(waitUntil([&] { return server->heldCount() > 0; }));
    // Only the owner goes. The view object lives on to the end of the test, so a call made by
    // mistake would be recorded instead of touching freed memory.
    owner.reset();
    server->releaseHeld();
    ASSERT_TRUE(runTask(std::move(task)));
    EXPECT_TRUE(view.calls.isEmpty());
    EXPECT_EQ(storedIds(5), QStringList({"C"}));
}

// An answer that comes after its user signed out, with another user signed
// in or the account erased, is neither handed over nor stored: the member
// list of the erased user's book does not come back.
TEST_F(BookMemberPresenterTest, AnAnswerForAUserWhoLeftIsNeitherShownNorStored) {
    const struct {
        const char* name;
        bool erase;
    } cases[] = {{"another user signed in", false}, {"the account erased", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInAs(QStringLiteral("A"));
        // OLD differs from the answer's A and C, so a late store would show in the ids.
        ASSERT_TRUE(BookMemberDao().saveAll({BookMember(QStringLiteral("OLD"), 5)}, 5));
        RecordingMemberView view;
        QObject owner;
        auto* presenter = new BookMemberPresenterImpl(&view, &owner);
        answer({"A", "C"});
        server->holdReplies(QStringLiteral("/book/members"));
        auto task = presenter->getMembers(QStringLiteral("A"), 5);
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() > 0; }));
        if (c.erase) {
            ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
        } else {
            signInAs(QStringLiteral("B"));
        }
        // Taken after the user left but before the answer is let go: leaving may itself change the
        // rows, and only the late answer's effect is to be compared.
        const QStringList before = storedIds(5);
        server->releaseHeld();
        ASSERT_TRUE(runTask(std::move(task)));
        EXPECT_TRUE(view.calls.isEmpty());
        EXPECT_EQ(storedIds(5), before);
    }
}

}  // namespace
