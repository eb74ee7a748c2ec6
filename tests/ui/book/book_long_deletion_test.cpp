// Leaving or clearing a book of a hundred thousand bills: the window keeps
// every turn within its budget while the bills go, shows that it is working
// and takes no second press; what another user of this device holds of the
// book stays.
#include "book_detail_fixture.h"
#include "bean/UserLog.h"
#include "core/KV.h"
#include "database/KVDao.h"
#include "support/LargeLedger.h"
#include "ui/book/clear/ClearBookPage.h"
#include "ui/book/detail/BookDetailPage.h"
#include "ui/book/member/BookMemberItemWidget.h"
#include "ui/widget/buttons.h"

#include <QTimeZone>

namespace {

using book_fixture::ServerBook;

// Each user's bills in the book: the one-call deletion held the window for
// several hundred milliseconds.
constexpr int kBills = 60000;

class BookLongDeletionTest : public BookDetailTestBase {
protected:
    static qint64 billsOf(const char* user, qint64 book) {
        return large_ledger::count(QStringLiteral("SELECT count(*) FROM user_bill WHERE userid=? AND bookid=?"),
                                   {QString::fromLatin1(user), book});
    }
};

// A member leaves a shared book of 120,000 bills, half of them theirs. When
// nobody else here holds the book it leaves whole; when B, another user of
// this device, holds it, only the leaver's bills and membership go.
TEST_F(BookLongDeletionTest, LeavingALargeBookKeepsTheWindowAnsweringAndTakesNoSecondPress) {
    const struct {
        const char* name;
        bool othersHoldIt;
    } cases[] = {{"nobody else here holds it", false}, {"B, a user of this device, holds it too", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerMembers(6, {{"B", "乙"}, {"A", "我"}});
        ownerOnly(QStringLiteral("/book/quit"), {{"6", "B"}});
        const ServerBook shared{.id = 6, .owner = QStringLiteral("B")};
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        ASSERT_TRUE(large_ledger::addBills(1, kBills, QStringLiteral("A"), 6));
        ASSERT_TRUE(large_ledger::addBills(1 + kBills, kBills, QStringLiteral("B"), 6));
        ASSERT_TRUE(large_ledger::addBills(1 + 2 * kBills, 10, QStringLiteral("A"), 7));
        if (c.othersHoldIt) KV::saveSysString(QStringLiteral("B_book_refresh_0"), QStringLiteral("1"));
        ASSERT_EQ(KV::keepsUser(QStringLiteral("B")), c.othersHoldIt);
        store({shared});
        makeCurrent(shared);
        gotoPage(window->home(), new BookDetailPage(book_fixture::toBook(shared)));
        QPointer<BookDetailPage> page = current<BookDetailPage>();
        ASSERT_TRUE(waitUntil([&] { return page && page->members().size() == 2; })) << "no members came";
        runDeferred();
        VLAlertButton* quit = nullptr;
        for (auto* row : page->findChildren<BookMemberItemWidget*>())
            if (row->quitButton()) quit = row->quitButton();
        ASSERT_NE(quit, nullptr) << "the leaver's row offers no button";
        server->holdReplies(QStringLiteral("/book/quit"));
        QTest::mouseClick(quit, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return topRoute() && topRoute()->findChild<QLabel*>(QStringLiteral("dialogMessage")); }));
        confirmDialog();
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no request held";

        std::optional<LongestTurn> turns;
        turns.emplace();
        server->releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return window->busyWords() == QStringLiteral("正在退出账本…"); }))
            << "no sign of the work while the book leaves";
        // Pressed again while the bills go: nothing more is asked or sent.
        if (page) QTest::mouseClick(quit, Qt::LeftButton);
        runDeferred();
        EXPECT_EQ(window->overlay()->routeCount(), page ? 1 : 0) << "a second question came";
        ASSERT_TRUE(waitUntil([&] { return !page && window->overlay()->routeCount() == 0; }))
            << "the screen stayed or the busy sign did not go";
        EXPECT_TRUE(keptToTheTurnBudget(*turns));
        turns.reset();

        EXPECT_EQ(server->requestsTo(QStringLiteral("/book/quit")).size(), 1u);
        EXPECT_EQ(deletedIds, QList<qint64>({6}));
        EXPECT_EQ(billsOf("A", 6), 0);
        EXPECT_EQ(billsOf("A", 7), 10) << "another book's bills went along";
        EXPECT_EQ(billsOf("B", 6), c.othersHoldIt ? kBills : 0);
        EXPECT_EQ(BookDao().findItemById(Json(6)).has_value(), c.othersHoldIt);
        EXPECT_FALSE(BookDao().findByUserAndId(Json(6), QStringLiteral("A")));
        EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), BookManager::DEFAULT_BOOK_ID);
        server->clearRequests();
        deletedIds.clear();
    }
}

// The owner clears a year of a book of 120,000 bills: the owner's bills of
// the year go with the log entry telling of it, also when the screen closes
// meanwhile; the owner's bills outside the year, the other member's and
// another book's stay.
TEST_F(BookLongDeletionTest, ClearingALargeBookKeepsTheWindowAnsweringAndTakesNoSecondPress) {
    ScopedTimeZone zone("Asia/Shanghai");
    const auto at = [](int y, int m, int d) {
        return QDateTime(QDate(y, m, d), QTime(0, 0), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch();
    };
    ownerOnly(QStringLiteral("/data/clearbook"), {{"4", "A"}});
    store({{.id = 4, .name = QStringLiteral("旅行"), .owner = QStringLiteral("A")}});
    // A's bills a minute apart from 2024-01-01 on: 100,000 of them reach
    // into March 2024.
    ASSERT_TRUE(large_ledger::addBills(1, 100000, QStringLiteral("A"), 4, at(2024, 1, 1)));
    ASSERT_TRUE(large_ledger::addBills(200001, 20, QStringLiteral("A"), 4, at(2023, 12, 30)));
    ASSERT_TRUE(large_ledger::addBills(300001, 20000, QStringLiteral("B"), 4, at(2024, 1, 1)));
    ASSERT_TRUE(large_ledger::addBills(400001, 20, QStringLiteral("A"), 5, at(2024, 1, 1)));
    gotoPage(window->home(), new ClearBookPage(BookDao().findById(Json(4))));
    QPointer<ClearBookPage> page = current<ClearBookPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->_pickStart(QDate(2024, 1, 1)));
    ASSERT_TRUE(page->_pickEnd(QDate(2024, 12, 31)));
    server->holdReplies(QStringLiteral("/data/clearbook"));
    click(page, "clearBookButton");
    passConfirmCode();
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no request held";
    events.clear();

    std::optional<LongestTurn> turns;
    turns.emplace();
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return window->busyWords() == QStringLiteral("正在清除账单…"); }))
        << "no sign of the work while the bills go";
    // Pressed again: no second code is asked for, nothing more is sent.
    if (page) click(page, "clearBookButton");
    EXPECT_EQ(window->overlay()->routeCount(), 1) << "a second question came";
    EXPECT_TRUE(page && page->isBusy()) << "the button took a second press";
    // The screen closes meanwhile (a sign-out closes what lies above the
    // home): the clear still ends, is logged and told.
    if (page) nav()->removePage(page);
    ASSERT_TRUE(waitUntil([&] { return !page && window->overlay()->routeCount() == 0; }))
        << "the busy sign did not go";
    EXPECT_TRUE(keptToTheTurnBudget(*turns));
    turns.reset();

    EXPECT_EQ(server->requestsTo(QStringLiteral("/data/clearbook")).size(), 1u);
    EXPECT_TRUE(events.contains(QStringLiteral("bill.main_refresh_local")));
    EXPECT_EQ(billsOf("A", 4), 20) << "the bills before the year stay";
    EXPECT_EQ(billsOf("B", 4), 20000) << "the other member's bills stay";
    EXPECT_EQ(billsOf("A", 5), 20) << "another book's bills stay";
    const auto logs = UserLogDao().listAll(std::nullopt, {}).value_or(QList<UserLog>());
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0].message,
              QStringLiteral("CLEAR-BOOK\r\nbook=旅行;id=4;start=2024-01-01 00:00:00;end=2024-12-31 23:59:59"));
}

}  // namespace
