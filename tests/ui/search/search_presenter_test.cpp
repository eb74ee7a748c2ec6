// The search presenter: local results from the database, server pages with
// their has-more mark, failures, stale pages, and server copies that meet
// local changes not yet sent.
#include "fake_search_remote.h"
#include "ui/search/SearchPresenterImpl.h"

namespace {

// Tests the presenter without a page: the view records what it is handed, a scripted remote plays
// the server, and bills live in the test database. A local search has answered the view when it
// returns, while a server search is a coroutine that runTask() drives to its end. Server pages are
// merged with the stored bills before the view gets them. A newer search of either kind makes a
// pending server answer stale, and the view then hears nothing of it.
class RecordingView : public SearchView {
public:
    void onGetListFromLocal(const QList<Bill>& bills) override { local.push_back(bills); }
    void onGetListFromServer(const QList<Bill>& bills, bool hasMore) override { server.push_back({bills, hasMore}); }
    void onServerSearchFailed() override { ++failures; }
    std::vector<QList<Bill>> local;
    int failures = 0;
    std::vector<std::pair<QList<Bill>, bool>> server;
};

// Keeps the order of the bills, so comparing ids checks the order as well.
QList<qint64> ids(const QList<Bill>& bills) {
    QList<qint64> out;
    for (const auto& b : bills) out << b.id;
    return out;
}

class SearchPresenterTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        login();
        remote = std::make_shared<FakeSearchRemote>();
        presenter = std::make_unique<SearchPresenterImpl>(&view, remote);
    }
    // Runs one search to its end. True does not mean that the server answered well: a failed
    // search gives true too, and only the view tells them apart.
    bool server(const QString& text, qint64 mt = 1) {
        return runTask(presenter->searchFromServer(text, year, nullptr, nullptr, &books, mt));
    }

    // The presenter holds a pointer to the view. Declared first, the view is destroyed after it.
    RecordingView view;
    std::shared_ptr<FakeSearchRemote> remote;
    std::unique_ptr<SearchPresenterImpl> presenter;
    DateFilter year = DateFilter::newYearFilter(2026);
    // Searches get its address and may still be waiting for an answer, so it has to live as long
    // as the fixture.
    BookFilter books{Book(kBook, QStringLiteral("A"))};
};

TEST_F(SearchPresenterTest, LocalSearchFindsRemarkAmountAndLeavesDeletedBillsOut) {
    store({bill(1, secAt(2026, 3, 1), 12, 0, QStringLiteral("午饭")), bill(2, secAt(2026, 3, 2), 35.5),
           bill(3, secAt(2026, 3, 3), 8, 0, QStringLiteral("午饭"), Bill::STATUS_DELETED),
           bill(4, secAt(2025, 3, 3), 8, 0, QStringLiteral("午饭"))});
    presenter->searchFromLocal(QStringLiteral("午饭"), year, nullptr, nullptr, &books);
    // Bill 2 has no remark and is found by its amount of 35.5.
    presenter->searchFromLocal(QStringLiteral("35.5"), year, nullptr, nullptr, &books);
    // An empty text still answers the view, with an empty list, so no older results remain.
    presenter->searchFromLocal(QString(), year, nullptr, nullptr, &books);
    ASSERT_EQ(view.local.size(), 3u);
    EXPECT_EQ(ids(view.local[0]), QList<qint64>{1});  // deleted and last year's left out
    EXPECT_EQ(ids(view.local[1]), QList<qint64>{2});
    EXPECT_TRUE(view.local[2].isEmpty());
    EXPECT_TRUE(remote->calls.empty());
}

TEST_F(SearchPresenterTest, SignedOutSearchFindsTheBillsOfTheDeviceBook) {
    // SetUp() has logged user A in, so both the account and the book must be reset to be signed
    // out.
    AccountManager::resetForTests();
    BookManager::resetForTests();
    Bill mine = bill(1, secAt(2026, 3, 1), 12, 0, QStringLiteral("午饭"));
    mine.userid = QStringLiteral("");
    mine.bookId = BookManager::DEFAULT_BOOK_ID;
    // The second bill has the same remark but belongs to user A and book 5, so only the owner and
    // book can keep it out.
    store({mine, bill(2, secAt(2026, 3, 1), 12, 0, QStringLiteral("午饭"))});
    const BookFilter device(BookManager::bookManager().currentBook());
    presenter->searchFromLocal(QStringLiteral("午饭"), year, nullptr, nullptr, &device);
    ASSERT_EQ(view.local.size(), 1u);
    EXPECT_EQ(ids(view.local[0]), QList<qint64>{1});
}

TEST_F(SearchPresenterTest, ServerPagesCarryTheirMarkAndFailuresLeaveRoomForAnotherTry) {
    remote->script = {{ok(std::vector<Bill>{bill(7, secAt(2026, 2, 1), 5)}, 1)},
                      {ok(std::vector<Bill>{}, 0)},
                      {ok(std::vector<Bill>{bill(8, secAt(2026, 2, 1), 5)})},  // no mark: no further page
                      {APIResult::failure()}};
    // Each search gets its own time, 1000 to 1003, so a recorded call can be matched to its
    // search.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(server(QStringLiteral("x"), 1000 + i));
    // A failure hands over no (empty) page: the results shown stay.
    ASSERT_EQ(view.server.size(), 3u);
    EXPECT_EQ(view.failures, 1);
    EXPECT_EQ(ids(view.server[0].first), QList<qint64>{7});
    EXPECT_TRUE(view.server[0].second);
    EXPECT_FALSE(view.server[1].second);
    EXPECT_FALSE(view.server[2].second);
    EXPECT_EQ(remote->calls[2].mt, 1002);
    // The pages were stored.
    EXPECT_TRUE(BillDao().findById(Json(7)).has_value());
}

TEST_F(SearchPresenterTest, ServerCopiesNeverOverrideUnsentChangesOrReviveDeletedBills) {
    store({bill(1, secAt(2026, 3, 1), 12, 0, QStringLiteral("本地改过"), Bill::STATUS_CHANGED),
           bill(2, secAt(2026, 3, 2), 20, 0, QStringLiteral("本地删了"), Bill::STATUS_DELETED)});
    // The server's amounts of 99 differ from the local 12 and 20, so an overwritten bill would
    // show.
    remote->script = {{ok(std::vector<Bill>{bill(1, secAt(2026, 3, 1), 99, 0, QStringLiteral("服务器")),
                                      bill(2, secAt(2026, 3, 2), 99, 0, QStringLiteral("服务器")),
                                      bill(3, secAt(2026, 3, 3), 5, 0, QStringLiteral("服务器"))},
                          0)}};
    ASSERT_TRUE(server(QStringLiteral("服务器")));
    ASSERT_EQ(view.server.size(), 1u);
    const QList<Bill>& shown = view.server[0].first;
    // Bill 2 is deleted locally and stays out, bill 1 is shown in its local form, and bill 3 is
    // new.
    EXPECT_EQ(ids(shown), (QList<qint64>{1, 3}));
    EXPECT_EQ(shown[0].money, 12);
    EXPECT_EQ(shown[0].remark.value_or(QString()), QStringLiteral("本地改过"));
    const auto deleted = BillDao().findById(Json(2));
    // The deleted bill must still be stored with its status. Otherwise nothing would keep the
    // server copy out next time.
    ASSERT_TRUE(deleted.has_value());
    EXPECT_EQ(deleted->status, Bill::STATUS_DELETED);
    EXPECT_EQ(BillDao().findById(Json(1))->money, 12);
}

TEST_F(SearchPresenterTest, AnAnswerOvertakenByANewerSearchIsDropped) {
    remote->script = {{ok(std::vector<Bill>{bill(7, secAt(2026, 2, 1), 5)}, 1), 80},
                      {ok(std::vector<Bill>{bill(8, secAt(2026, 2, 1), 5)}, 0), 10}};
    // The coroutine runs at once up to its first wait, so this search takes the first script
    // entry. Its answer needs 80 ms and arrives after that of "ab", which needs 10.
    auto slow = presenter->searchFromServer(QStringLiteral("a"), year, nullptr, nullptr, &books, 1);
    ASSERT_TRUE(server(QStringLiteral("ab")));
    // Lets the late answer arrive, so that the single page below proves it was dropped.
    ASSERT_TRUE(runTask(std::move(slow)));
    ASSERT_EQ(view.server.size(), 1u);
    EXPECT_EQ(ids(view.server[0].first), QList<qint64>{8});

    // A local search in between makes a pending page stale as well.
    remote->script = {{ok(std::vector<Bill>{bill(9, secAt(2026, 2, 1), 5)}, 1), 20}};
    auto pending = presenter->searchFromServer(QStringLiteral("a"), year, nullptr, nullptr, &books, 1);
    presenter->searchFromLocal(QStringLiteral("a"), year, nullptr, nullptr, &books);
    ASSERT_TRUE(runTask(std::move(pending)));
    EXPECT_EQ(view.server.size(), 1u);
}

TEST_F(SearchPresenterTest, AViewGoneBeforeTheAnswerHearsNothing) {
    remote->script = {{ok(std::vector<Bill>{bill(7, secAt(2026, 2, 1), 5)}, 1), 20}};
    auto task = presenter->searchFromServer(QStringLiteral("a"), year, nullptr, nullptr, &books, 1);
    // The presenter goes while the answer is still 20 ms away. The view stays alive, so it would
    // record any call made after that.
    presenter.reset();
    ASSERT_TRUE(runTask(std::move(task)));
    EXPECT_TRUE(view.server.empty());
}

}  // namespace
