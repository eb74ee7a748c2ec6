/*
 * Splits a reimbursement total over bills, drives the bill selection and lists stored bills,
 * checking the results of each. The split and the take-back of shares are called directly on bills
 * built in memory. The selection is watched through a listener that counts its notifications. The
 * tab lists need rows stored first; the presenter then reads them and reports each load to a
 * recording view.
 */
#include "bx_fixture.h"
#include "ui/baoxiao/BxPresenterImpl.h"
#include "ui/baoxiao/SelectBillNotifier.h"
#include "ui/baoxiao/bx_local.h"
#include "ui/baoxiao/bx_rules.h"

namespace {

// Fields not set here keep Bill's defaults, which is enough for sharing and selecting; the list
// tests start from bxBill instead and spoil one field at a time.
Bill plain(qint64 id, double money, qint64 time) {
    Bill b;
    b.id = id;
    b.type = Bill::TYPE_BAOXIAO;
    b.money = money;
    b.time = time;
    return b;
}

QList<double> sharesOf(const bx_rules::Shares& s) {
    QList<double> out;
    for (const auto& p : s.amounts) out << p.second;
    return out;
}

}  // namespace

TEST(BxShareOut, NewestBillsAreCoveredFirstAndTheOldestTakesTheRest) {
    // Given in selection order, not by time: the newest is 30, the oldest 20.
    const QList<Bill> three{plain(2, 50, 200), plain(3, 20, 100), plain(1, 30, 300)};
    // Total 60: the newest bill takes its full 30, the next gets the remaining 30 of its 50, the
    // oldest 0. Total 120: after 30 and 50 the remaining 40 goes to the oldest, although its own
    // money is 20.
    struct Case {
        QList<Bill> bills;
        double total;
        QList<double> shares;  // newest first
    } cases[] = {
        {three, 100, {30, 50, 20}},
        {three, 60, {30, 30, 0}},
        {three, 120, {30, 50, 40}},
        {three, 0, {0, 0, 0}},
        {three, 20, {20, 0, 0}},
        {{plain(9, 10, 1)}, 77.5, {77.5}},
        {{plain(9, 10, 1)}, 3, {3}},
        // Cents stay exact where plain subtraction drifts (33.33 - 30.03).
        {{plain(1, 30.03, 3), plain(2, 0.1, 2), plain(3, 5, 1)}, 33.33, {30.03, 0.1, 3.2}},
        {{plain(1, 0.1, 3), plain(2, 0.2, 2), plain(3, 0.7, 1)}, 1.0, {0.1, 0.2, 0.7}},
        {{}, 50, {}},
    };
    for (const auto& c : cases) {
        const auto s = bx_rules::shareOut(c.bills, c.total);
        // The lists compare with exact double equality, so a share that is merely close to 3.2
        // fails.
        EXPECT_EQ(sharesOf(s), c.shares) << "total " << c.total;
        // Both lists run in parallel, with entry i of each for the same bill; unequal sizes would
        // make the indexing below run past an end.
        ASSERT_EQ(s.bills.size(), s.amounts.size());
        for (qsizetype i = 0; i < s.bills.size(); ++i) EXPECT_EQ(s.bills[i].id, s.amounts[i].first);
        for (qsizetype i = 1; i < s.bills.size(); ++i) EXPECT_GE(s.bills[i - 1].time, s.bills[i].time);
    }
}

TEST(BxShareOut, ServerFormMapsBillIdTextsToShares) {
    const auto s = bx_rules::shareOut({plain(11, 5, 1), plain(12, 7.25, 2)}, 10);
    // Bill 12 is newer and takes its full 7.25, leaving 2.75 of the 10 for bill 11. The text also
    // fixes the order: newest first, where keys sorted by name would put "11" ahead.
    EXPECT_EQ(jsonutil::dumpQ(s.toJson()), QStringLiteral(R"({"12":7.25,"11":2.75})"));
    EXPECT_EQ(s.byId().value(11), 2.75);
}

TEST(SelectBill, EveryChangeNotifiesOnceAndReadsNever) {
    SelectBillNotifier sel;
    int notified = 0;
    auto l = ChangeNotifier::makeListener([&] { ++notified; });
    sel.addListener(l);

    sel.toggle(plain(1, 10, 1));
    sel.toggle(plain(2, 20, 2));
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(sel.contains(1));
    EXPECT_EQ(sel.length(), 2);
    // Still 2: contains() and length() ran in between and must not notify.
    EXPECT_EQ(notified, 2);

    sel.toggle(plain(1, 10, 1));  // present: removed
    EXPECT_FALSE(sel.contains(1));
    EXPECT_EQ(notified, 3);

    // Already selected ids keep their place and take the new copy.
    Bill changed = plain(2, 99, 2);
    // Three bills arrive but only one notification follows. Bill 2 stays in front with its money
    // now 99, and 3 and 4 are appended.
    sel.addAll({plain(3, 30, 3), changed, plain(4, 40, 4)});
    EXPECT_EQ(notified, 4);
    ASSERT_EQ(sel.length(), 3);
    QList<qint64> ids;
    for (const Bill& b : sel.bills()) ids << b.id;
    EXPECT_EQ(ids, (QList<qint64>{2, 3, 4}));
    EXPECT_EQ(sel.bills().first().money, 99);

    // Removing 3 from {2, 3, 4} moves 4 one place forward, so the toggle of 4 below has to find it
    // at its new position.
    sel.toggle(plain(3, 30, 3));
    EXPECT_TRUE(sel.contains(4));  // positions follow a removal
    sel.toggle(plain(4, 40, 4));
    EXPECT_FALSE(sel.contains(4));
    EXPECT_EQ(sel.length(), 1);

    sel.clear();
    EXPECT_EQ(sel.length(), 0);
    // Four up to addAll, two toggles and one clear make 7.
    EXPECT_EQ(notified, 7);
}

class BxLocalListTest : public BxTestBase {};

TEST_F(BxLocalListTest, EachTabListsTheSynchronisedReimbursableBillsOfItsState) {
    Bill spend = bxBill(5, 10, 500);
    spend.type = Bill::TYPE_SPEND;
    Bill unsent = bxBill(6, 10, 600);
    unsent.status = Bill::STATUS_CHANGED;
    Bill otherBook = bxBill(7, 10, 700);
    otherBook.bookId = 8;
    Bill otherUser = bxBill(8, 10, 800);
    otherUser.userid = QStringLiteral("B");
    // A bill without a user is listed, unlike the one of user "B": id 9 leads the open tab below.
    Bill noUser = bxBill(9, 10, 900);
    noUser.userid = QString();
    store({bxBill(1, 10, 100), bxBill(2, 10, 300), reimbursed(bxBill(3, 10, 200), 4, 10), spend, unsent, otherBook,
           otherUser, noUser});

    RecordingBxView view;
    BxPresenterImpl p(&view, nullptr);
    QList<qint64> ids;
    for (const Bill& b : p.loadLocalList(false)) ids << b.id;
    EXPECT_EQ(ids, (QList<qint64>{9, 2, 1}));
    EXPECT_EQ(p.lastTime(), 100);  // the oldest listed bill

    ids.clear();
    for (const Bill& b : p.loadLocalList(true)) ids << b.id;
    EXPECT_EQ(ids, (QList<qint64>{3}));
    // The number at the end of each call is the size of the loaded list: three open bills, then
    // one reimbursed.
    EXPECT_EQ(view.calls, (QStringList{"list replace db 3", "list replace db 1"}));
}

TEST_F(BxLocalListTest, UndoTakesBackEachSharePerAccountAndSkipsMissingOnes) {
    store(account(4, 100));
    const QList<Bill> bills{reimbursed(bxBill(1, 50, 100), 4, 40), reimbursed(bxBill(2, 30, 200), 4, 30),
                            reimbursed(bxBill(3, 30, 300), 0, 30), reimbursed(bxBill(4, 30, 400), 99, 30)};
    const auto accounts = bx_local::takeBackShares(bills);
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts[0].assetId, 4);
    // 100 - 40 - 30 = 30. What is taken back is the share, not the bill's money: with the 50 of
    // bill 1 the result would be 20. Accounts 0 and 99 yield no entry.
    EXPECT_EQ(accounts[0].money, 30);
}
