/*
 * Checks the statistics presenter from its refresh keys to its stored results, with a recording
 * view on one side and a scripted server on the other. A test stores local bills, sets the
 * server's next answer, runs a refresh and then compares the texts the view received, the requests
 * the server saw and the bills left in the database. The expiry stamp kept under the refresh key
 * links the tests, because it decides whether an unforced refresh asks the server again. Bills and
 * answers must be in place before the refresh starts.
 */
#include "stat_page_fixture.h"

#include "bean/filter/BookMemberFilter.h"
#include "utils/functions.h"

namespace {

using namespace stat_fixture;

class StatPresenterTest : public StatPageTestBase {
protected:
    // Blocks until the refresh finishes or 15 seconds pass. The ASSERT only leaves this helper, so
    // on a timeout the calling test still runs its remaining checks.
    void refresh(const DateFilter& date, const BookFilter& books, const BookMemberFilter* members, bool force) {
        ASSERT_TRUE(runTask(presenter.refresh(date, books, members, force), 15000));
    }
    std::optional<Bill> stored(qint64 id) const { return BillDao().findById(id); }

    // The presenter keeps a pointer to the view, so the view is declared first: it is built before
    // the presenter and destroyed after it.
    RecordingStatView view;
    StatPresenterImpl presenter{&view};
    BookMemberFilter noMember{std::nullopt};
};

// The key joins book id, period and, for a month, the book's own month rule: book 123 with m15
// gives stat_refresh_123_2024,5_m15 for May but plain stat_refresh_123_2024 for the year. Without
// a date filter the period part is -1. A free range, two books or a chosen member give no key.
TEST_F(StatPresenterTest, RefreshKeysNameBooksPeriodAndMonthRule) {
    BookFilter twoBooks(book(123));
    twoBooks.addBook(book(124));
    BookMemberFilter bob(BookMember(QStringLiteral("B"), 123));
    const struct {
        const char* what;
        DateFilter date;
        BookFilter books;
        const BookMemberFilter* members;
        std::optional<QString> key;
    } cases[] = {
        {"month, default book", month(2024, 5), BookFilter(book(-1)), nullptr, "stat_refresh_-1_2024,5"},
        {"year", year(2024), BookFilter(book(123)), nullptr, "stat_refresh_123_2024"},
        {"month, own month start", month(2024, 5), BookFilter(book(123, QStringLiteral("m15"))), nullptr,
         "stat_refresh_123_2024,5_m15"},
        {"year, own month start", year(2024), BookFilter(book(123, QStringLiteral("m15"))), nullptr,
         "stat_refresh_123_2024"},
        {"all time", DateFilter(), BookFilter(book(123)), &noMember, "stat_refresh_123_-1"},
        {"range", range(QDate(2024, 5, 1), QDate(2024, 5, 9)), BookFilter(book(123)), nullptr, std::nullopt},
        {"two books", month(2024, 5), twoBooks, nullptr, std::nullopt},
        {"a member", month(2024, 5), BookFilter(book(123)), &bob, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatPresenterImpl::_refreshKey(c.date, c.books, c.members), c.key) << c.what;
        // No key: always the server.
        if (!c.key) {
            EXPECT_TRUE(StatPresenterImpl::_needRefresh(c.date, c.books, c.members)) << c.what;
        }
    }
}

// Even a forced refresh must not reach the network without an account. The single view call shows
// that the local pass still runs.
TEST_F(StatPresenterTest, LoggedOutShowsLocalFiguresOnlyAndAsksNothing) {
    store({bill(1, 0, 12.5, at(2026, 3, 2), kFood)});
    AccountManager::resetForTests();
    refresh(month(2026, 3), BookFilter(book(5)), &noMember, true);
    EXPECT_EQ(view.calls.size(), 1);
    EXPECT_TRUE(server->requests().empty());
}

// An unforced refresh on a due period shows the stored 12.50 first and then the server's 40.00.
// That success stamps the key, so the next unforced call stops after the local figures.
TEST_F(StatPresenterTest, LocalThenServerOnceADayUnlessForced) {
    store({bill(1, 0, 12.5, at(2026, 3, 2), kFood)});
    server->replyJson(stat_answers::kFull, stat_answers::full(40, 7));
    const DateFilter march = month(2026, 3);
    const BookFilter books(book(5));
    refresh(march, books, &noMember, false);
    EXPECT_EQ(view.calls, (QStringList{"spend 12.50", "spend 40.00"}));
    const auto requests = server->requestsTo(stat_answers::kFull);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].field("uid"), "A");
    EXPECT_EQ(requests[0].field("flts"), R"({"month":"2026,3","books":"5","members":""})");
    EXPECT_FALSE(requests[0].hasField("range"));
    EXPECT_FALSE(functions::isExpired("stat_refresh_5_2026,3", StatPresenterImpl::kRefreshIntervalMs));

    // Within the day: local figures only; forced: the server alone.
    view.calls.clear();
    refresh(march, books, &noMember, false);
    EXPECT_EQ(view.calls, QStringList{"spend 12.50"});
    // The calls are not cleared before this refresh, so the list still starts with the earlier
    // 12.50. The forced run adds 40.00 alone, without a second local figure.
    refresh(march, books, &noMember, true);
    EXPECT_EQ(view.calls, (QStringList{"spend 12.50", "spend 40.00"}));
    EXPECT_EQ(server->requestsTo(stat_answers::kFull).size(), 2u);
    // A day later the period is due again.
    clock.advance(StatPresenterImpl::kRefreshIntervalMs + 1);
    EXPECT_TRUE(StatPresenterImpl::_needRefresh(march, books, &noMember));
}

// The first answer carries an error code, the second a success code with data of the wrong shape.
// Both must end in "none" after the local 0.00. The second pass is unforced and reaches the server
// only because the first left no stamp.
TEST_F(StatPresenterTest, AFailedRequestKeepsTheFiguresAndLeavesNoStamp) {
    for (const Json& answer : {Json{{"ec", 500}, {"em", "busy"}}, Json{{"ec", 200}, {"data", "broken"}}}) {
        SCOPED_TRACE(answer.dump());
        view.calls.clear();
        server->replyJson(stat_answers::kFull, answer);
        refresh(month(2026, 3), BookFilter(book(5)), &noMember, false);
        EXPECT_EQ(view.calls, (QStringList{"spend 0.00", "none"}));
        EXPECT_TRUE(functions::isExpired("stat_refresh_5_2026,3", StatPresenterImpl::kRefreshIntervalMs));
    }
}

TEST_F(StatPresenterTest, AnAnswerForAPeriodLeftBehindIsSavedAndStampedButNotShown) {
    server->holdReplies(stat_answers::kFull);
    server->replyJson(stat_answers::kFull, stat_answers::full(40, 0, {bill(9, 0, 40, at(2026, 3, 4), kFood)}));
    DateFilter live = month(2026, 3);
    const BookFilter books(book(5));
    // The presenter is called directly because the helper would wait for the end, and the filter
    // has to change while the reply is still held. The presenter sees that change through the
    // caller's own live object, so it must outlive the task.
    auto task = presenter.refresh(live, books, &noMember, true);
    (void)waitUntil([&] { return server->heldCount() > 0; });
    ASSERT_EQ(server->heldCount(), 1u);
    live.setMonthFilter(2026, 4, false);  // the user moved on
    server->releaseHeld();
    ASSERT_TRUE(runTask(std::move(task), 15000));
    pumpEvents(20);  // a short look: the late answer is not shown
    EXPECT_TRUE(view.calls.isEmpty());
    // The stamp belongs to March, the period that was asked for, although the filter says April by
    // now.
    EXPECT_FALSE(functions::isExpired("stat_refresh_5_2026,3", StatPresenterImpl::kRefreshIntervalMs));
    EXPECT_TRUE(stored(9).has_value());
}

// Bill 1 on 5 March lies before the range and stays. Bills 2 and 4 lie inside it and are missing
// from the answer, so they go; bill 4, at 23:00 on 9 April, proves that the last day counts in
// full. Bill 3 is inside too but holds an unsent change.
TEST_F(StatPresenterTest, TheServersBillsReplaceOnlyTheRangeItAnswered) {
    // The book's month runs from the 10th: March is 10 March to 9 April.
    const BookFilter books(book(5, QStringLiteral("m10")));
    Bill unsent = bill(3, 0, 8, at(2026, 3, 15), kFood);
    unsent.status = Bill::STATUS_CHANGED;
    store({bill(1, 0, 5, at(2026, 3, 5), kFood), bill(2, 0, 6, at(2026, 3, 12), kFood), unsent,
           bill(4, 0, 7, at(2026, 4, 9, 23), kFood)});
    server->replyJson(stat_answers::kFull, stat_answers::full(11, 0, {bill(5, 0, 11, at(2026, 3, 20), kFood)}));
    refresh(month(2026, 3), books, &noMember, true);
    EXPECT_EQ(server->requestsTo(stat_answers::kFull)[0].field("range"), "m10");
    EXPECT_TRUE(stored(1).has_value()) << "the 1st to the 9th are not the answered range";
    EXPECT_FALSE(stored(2).has_value());
    EXPECT_TRUE(stored(3).has_value()) << "unsent changes stay";
    EXPECT_FALSE(stored(4).has_value());
    EXPECT_TRUE(stored(5).has_value());
    EXPECT_FALSE(functions::isExpired("stat_refresh_5_2026,3_m10", StatPresenterImpl::kRefreshIntervalMs));
}

}  // namespace
