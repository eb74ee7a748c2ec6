// The book data road without a window: what is read, asked, stored and
// stamped for each visibility, the one book order, and what a fetched
// current book announces.
#include "book_fixture.h"
#include "core/Clock.h"
#include "ui/book/list/BookListPresenterImpl.h"

namespace {

using book_fixture::ServerBook;

const QString kBookList = QStringLiteral("/book/list");

// Keeps each announcement in arrival order with its final flag, so a test can tell a stored list
// shown first from the server's list that follows.
class ListRecorder : public BookListView {
public:
    void onGetList(const QList<Book>& list, bool isFinal) override { calls.emplace_back(list, isFinal); }
    std::vector<std::pair<QList<Book>, bool>> calls;
};

// The tests count on starting with no stamps and no books: one expects book_refresh_0 to be unset
// although another writes it.
class BookListPresenterTest : public BookServerTest {
protected:
    // Measures a stamp against the presenter's own refresh interval; a key that was never written
    // must count as expired, which the EXPECT_FALSE checks rely on.
    static bool stampFresh(const char* key) {
        return !functions::isExpired(QString::fromLatin1(key), BookListPresenterImpl::kRefreshIntervalMs);
    }
    // Declared before the presenter, which holds its address: members are built in this order and
    // destroyed in reverse, so the view outlives its user.
    ListRecorder view;
    BookListPresenterImpl presenter{&view};
};

TEST_F(BookListPresenterTest, AllBooksSendNoVisibilityTermAndWriteBothStamps) {
    store({{.id = 1, .visible = 1}, {.id = 2, .visible = 0}, {.id = 3, .owner = QStringLiteral("B")}});
    // Book 4 belongs to B but carries A as member, so it must appear in A's list, while book 3,
    // B's alone, must not. Visible 1 and 4 come before hidden 2.
    Book shared = book_fixture::toBook({.id = 4, .owner = QStringLiteral("B")});
    shared.memberId = QStringLiteral("A");
    ASSERT_TRUE(BookDao().insertOrReplace(shared));
    EXPECT_EQ(ids(presenter.loadFromDB(-1)), (QList<qint64>{1, 4, 2}));
    EXPECT_EQ(ids(presenter.loadFromDB(0)), (QList<qint64>{2}));

    // The answer names none of the stored books and puts the hidden one first, so the expected 6,
    // 5 shows both the replacement and the sorting.
    server->replyJson(kBookList, book_fixture::listAnswer({{.id = 5, .visible = 0}, {.id = 6}}));
    const auto fetched = runTask(presenter.loadFromAPI(-1));
    ASSERT_TRUE(fetched && *fetched);
    EXPECT_EQ(ids(**fetched), (QList<qint64>{6, 5}));
    const auto reqs = server->requestsTo(kBookList);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].field("t"), "-1");
    EXPECT_EQ(reqs[0].field("uid"), "A");
    // One request for -1 covers visible and hidden books, so both visibilities count as refreshed.
    EXPECT_TRUE(stampFresh("book_refresh_1"));
    EXPECT_TRUE(stampFresh("book_refresh_0"));
    // Every book of A (owned or joined, hidden or not) was replaced; B's stays.
    EXPECT_EQ(ids(presenter.loadFromDB(-1)), (QList<qint64>{6, 5}));
    EXPECT_TRUE(BookDao().findById(Json(3)).has_value());
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_TRUE(view.calls[0].second);
}

TEST_F(BookListPresenterTest, AnEmptyAnswerDeletesThatQuerysBooksAndStillStamps) {
    store({{.id = 1, .visible = 1}, {.id = 2, .visible = 1}, {.id = 3, .visible = 0}});
    server->replyJson(kBookList, book_fixture::listAnswer({}));
    const auto fetched = runTask(presenter.loadFromAPI(1));
    ASSERT_TRUE(fetched && *fetched);
    EXPECT_TRUE((*fetched)->isEmpty());
    EXPECT_EQ(server->requestsTo(kBookList).at(0).field("t"), "1");
    EXPECT_TRUE(presenter.loadFromDB(1).isEmpty());
    // The deletion is bounded by the visibility asked for: 1 and 2 go, hidden 3 stays, and its
    // stamp stays unset because nothing was learned about hidden books.
    EXPECT_EQ(ids(presenter.loadFromDB(0)), (QList<qint64>{3}));
    EXPECT_TRUE(stampFresh("book_refresh_1"));
    EXPECT_FALSE(stampFresh("book_refresh_0"));
}

TEST_F(BookListPresenterTest, AFailedRequestStoresAndStampsNothing) {
    store({{.id = 1}});
    server->replyJson(kBookList, Json{{"ec", 500}, {"em", "busy"}});
    const auto fetched = runTask(presenter.loadFromAPI(1));
    // The outer optional says the task came back, the inner one whether the request gave a list; a
    // server error must empty only the inner one.
    ASSERT_TRUE(fetched);
    EXPECT_FALSE(fetched->has_value());
    // Unlike an empty answer, a failure must leave the stored books alone, and without a stamp the
    // next refresh asks again.
    EXPECT_EQ(ids(presenter.loadFromDB(1)), (QList<qint64>{1}));
    EXPECT_FALSE(stampFresh("book_refresh_1"));
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(BookListPresenterTest, MembersOfTheFetchedBooksAreStoredWithThem) {
    // A member stored earlier and missing from the answer must disappear: members are replaced per
    // book, not merged.
    BookMemberDao().saveAll({BookMember(QStringLiteral("old"), 7)}, 7);
    server->replyJson(kBookList, book_fixture::listAnswer({{.id = 7, .membercount = 2, .members = {"A", "C"}}}));
    ASSERT_TRUE(runTask(presenter.loadFromAPI(1)));
    QStringList members;
    for (const BookMember& m : BookMemberDao().listByBook(7)) members << m.id;
    members.sort();
    EXPECT_EQ(members, (QStringList{"A", "C"}));
}

TEST_F(BookListPresenterTest, BookOrderIsATotalOrder) {
    struct Case {
        const char* name;
        std::vector<ServerBook> books;
        QList<qint64> order;
    };
    // In the first case book 3 leads book 2 by sort 1 against 2 although it was created later, and
    // hidden book 1 is last despite its sort of 1. In the second, a missing sort is not read as 0,
    // which would give 3, 1, 2.
    const std::vector<Case> cases = {
        {"visible first, then sort, then creation time",
         {{.id = 1, .visible = 0, .sort = 1, .createtime = 5},
          {.id = 2, .visible = 1, .sort = 2, .createtime = 1},
          {.id = 3, .visible = 1, .sort = 1, .createtime = 9}},
         {3, 2, 1}},
        {"a book without sort comes after those with one",
         {{.id = 1, .sort = std::nullopt}, {.id = 2, .sort = 50}, {.id = 3, .sort = -1}},
         {3, 2, 1}},
        {"equal keys: by id, whatever the input order",
         {{.id = 9, .sort = 1, .createtime = 4}, {.id = 4, .sort = 1, .createtime = 4}, {.id = 6, .sort = 1, .createtime = 4}},
         {4, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Book> list;
        for (const auto& b : c.books) list << book_fixture::toBook(b);
        BookListPresenterImpl::_sortBookList(list);
        EXPECT_EQ(ids(list), c.order);
        // The stored list comes out in the same order.
        BookDao().deleteAll();
        // Ids repeat between cases, so the table is emptied first; the books go in unsorted to
        // show that loading orders them too.
        store(c.books);
        EXPECT_EQ(ids(presenter.loadFromDB(-1)), c.order);
    }
}

TEST_F(BookListPresenterTest, AFetchedCurrentBookAnnouncesWhatChanged) {
    const ServerBook current{.id = 8, .name = QStringLiteral("家庭"), .cover = QStringLiteral("https://c/1.png"),
                             .range = QStringLiteral("m5")};
    struct Case {
        const char* name;
        ServerBook fetched;
        QStringList events;
    };
    // Changes one field of a copy of the current book, so each case's events can come only from
    // that field.
    auto with = [&current](auto change) {
        ServerBook b = current;
        change(b);
        return b;
    };
    const std::vector<Case> cases = {
        {"new name", with([](ServerBook& b) { b.name = QStringLiteral("旅行"); }), {"book.submit"}},
        {"new cover", with([](ServerBook& b) { b.cover = QStringLiteral("https://c/2.png"); }), {"book.submit"}},
        {"only another range", with([](ServerBook& b) { b.range = QStringLiteral("m10"); }), {"book.rangechanged"}},
        {"unchanged", current, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCurrent(current);
        // Drops whatever making the book current raised; only the fetch is measured.
        events.clear();
        // Book 2 comes first in the answer, so the current book has to be matched by id, not by
        // position.
        server->replyJson(kBookList, book_fixture::listAnswer({{.id = 2}, c.fetched}));
        ASSERT_TRUE(runTask(presenter.loadFromAPI(1)));
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(BookManager::bookManager().currentBook().name, c.fetched.name);
        // Leaves book 8, so the next case's makeCurrent starts from another book instead of the
        // one just fetched.
        BookManager::bookManager().switchBook(book_fixture::toBook({.id = 2}), false);
    }
    // Calendar months on both sides are no change of range.
    const ServerBook calendar{.id = 9, .name = QStringLiteral("日常"), .cover = QStringLiteral("-")};
    makeCurrent(calendar);
    events.clear();
    server->replyJson(kBookList, book_fixture::listAnswer({calendar}));
    ASSERT_TRUE(runTask(presenter.loadFromAPI(1)));
    EXPECT_EQ(events, QStringList());
}

TEST_F(BookListPresenterTest, RefreshShowsTheStoredListFirstAndAsksOnlyWhenNeeded) {
    // The phases below build on each other: no stamp exists yet, and the first refresh writes the
    // one that makes the second fresh.
    store({{.id = 1}});
    server->replyJson(kBookList, book_fixture::listAnswer({{.id = 1}, {.id = 2}}));
    // Stale: the stored list (not final), then the server's.
    ASSERT_TRUE(runTask(presenter.refresh(1, false)));
    ASSERT_EQ(view.calls.size(), 2u);
    EXPECT_EQ(ids(view.calls[0].first), (QList<qint64>{1}));
    EXPECT_FALSE(view.calls[0].second);
    EXPECT_EQ(ids(view.calls[1].first), (QList<qint64>{1, 2}));
    EXPECT_TRUE(view.calls[1].second);
    // Fresh: only the stored list, final, and no request.
    view.calls.clear();
    server->clearRequests();
    ASSERT_TRUE(runTask(presenter.refresh(1, false)));
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_TRUE(view.calls[0].second);
    EXPECT_TRUE(server->requestsTo(kBookList).empty());
    // Forced: straight to the server.
    view.calls.clear();
    // The stamp is still fresh, so only the force flag can cause this request; the single call
    // shows that the stored list is not announced beforehand.
    ASSERT_TRUE(runTask(presenter.refresh(1, true)));
    ASSERT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(server->requestsTo(kBookList).size(), 1u);
    // Signed out: the empty user's stored list, never the server.
    AccountManager::resetForTests();
    view.calls.clear();
    server->clearRequests();
    // Force does not override the missing user: the task still completes, with neither a request
    // nor an announcement.
    ASSERT_TRUE(runTask(presenter.refresh(1, true)));
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(server->requestsTo(kBookList).empty());
}

}  // namespace
