// Editing and deleting a bill: which bills may be edited and which editor
// opens, the confirmation, the refusal of another member's bill, the
// balances given back to the cent, the order of the events, and a failed
// write that leaves everything as it was.
#include "bill_detail_fixture.h"

#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "support/KitWindow.h"
#include "ui/base/OverlayHost.h"
#include "ui/common/VLDialogReact.h"
#include "utils/money/Decimal.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

class BillEditDeleteTest : public BillDetailTestBase {
protected:
    // Deletes through the confirmation, confirming it.
    void confirmDelete(const Bill& b, std::function<void()> callback = {}) {
        dialogs.clear();
        bill_handler::onDeleteBill(nullptr, b, std::move(callback));
        ASSERT_EQ(dialogs.size(), 1u);
        ASSERT_TRUE(dialogs.back().options.confirmCallback);
        dialogs.back().options.confirmCallback();
    }
    static qint64 storedStatus(qint64 id) {
        const auto b = storedBill(id);
        return b ? b->status : -1;
    }
};

TEST_F(BillEditDeleteTest, EditRefusesDebtReimbursedAndOtherMembersBillsAndOpensTheRightEditor) {
    QStringList opened;
    auto& routes = bill_handler::EditRoutes::instance();
    routes.submitBill = [&opened](QWidget*, const Bill& b) { opened << QStringLiteral("entry %1").arg(b.id); };
    routes.appendDebt = [&opened](QWidget*, const Bill& b) { opened << QStringLiteral("debt %1").arg(b.id); };
    routes.editRefund = [&opened](QWidget*, const Bill& b, const std::optional<Bill>& source) {
        opened << QStringLiteral("refund %1 source %2").arg(b.id).arg(source ? source->id : -1);
    };

    struct Case {
        Bill bill;
        bool accepted;
        QString toast;
        QString opened;
    };
    Bill reimbursed = bill(50, Bill::TYPE_BAOXIAO, 20);
    Asset card = account(3, 0);
    reimbursed.markBaoxiao(&card, QDateTime::fromSecsSinceEpoch(secAt(2026, 12, 5)), std::nullopt);
    Bill foreign = bill(60, Bill::TYPE_SPEND, 5);
    foreign.userid = QStringLiteral("B");
    const QString debtText = QStringLiteral("债务记录无法编辑，若有需要，请删除后重新添加");
    const std::vector<Case> cases = {
        {foreign, false, QStringLiteral("不能操作他人账单"), {}},
        {bill(4, Bill::TYPE_DEBT_COLLECT, 1), false, debtText, {}},
        {bill(9, Bill::TYPE_DEBT_REPAY, 1), false, debtText, {}},
        {bill(10, Bill::TYPE_INTEREST_EXPENSE, 1), false, debtText, {}},
        {bill(11, Bill::TYPE_INTEREST_INCOME, 1), false, debtText, {}},
        {reimbursed, false, QStringLiteral("已报销账单，暂时不支持修改"), {}},
        {bill(0, Bill::TYPE_SPEND, 1), true, {}, QStringLiteral("entry 0")},
        {bill(1, Bill::TYPE_INCOME, 1), true, {}, QStringLiteral("entry 1")},
        {bill(2, Bill::TYPE_TRANSFER, 1), true, {}, QStringLiteral("entry 2")},
        {bill(3, Bill::TYPE_REPAY, 1), true, {}, QStringLiteral("entry 3")},
        {bill(5, Bill::TYPE_BAOXIAO, 1), true, {}, QStringLiteral("entry 5")},
        {bill(6, Bill::TYPE_BORROW_IN, 1), true, {}, QStringLiteral("debt 6")},
        {bill(7, Bill::TYPE_LEND_OUT, 1), true, {}, QStringLiteral("debt 7")},
        {bill(20, Bill::TYPE_REFUND, 1), true, {}, QStringLiteral("refund 20 source -1")},
    };
    for (const Case& c : cases) {
        opened.clear();
        toasts.clear();
        store(c.bill);
        EXPECT_EQ(bill_handler::onEditBill(nullptr, c.bill), c.accepted) << c.bill.id;
        EXPECT_EQ(toasts.texts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast}) << c.bill.id;
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened}) << c.bill.id;
    }

    // The refund form gets the source bill the detail sheet found.
    opened.clear();
    store(bill(21, Bill::TYPE_REFUND, 1));
    EXPECT_TRUE(bill_handler::onEditBill(nullptr, bill(21, Bill::TYPE_REFUND, 1), bill(99, Bill::TYPE_SPEND, 8)));
    EXPECT_EQ(opened, QStringList{QStringLiteral("refund 21 source 99")});
    // A row's slide action goes through the same checks.
    toasts.clear();
    BillItemRoutes::instance().editBill(nullptr, bill(4, Bill::TYPE_DEBT_COLLECT, 1));
    EXPECT_EQ(toasts.texts(), QStringList{debtText});

    // The editor gets the bill as the ledger holds it, not a screen's
    // older copy; a bill the ledger no longer holds opens nothing.
    Bill editedSince = bill(30, Bill::TYPE_SPEND, 12.5);
    store(editedSince);
    editedSince.money = 99;
    std::optional<Bill> handed;
    routes.submitBill = [&handed](QWidget*, const Bill& b) { handed = b; };
    EXPECT_TRUE(bill_handler::onEditBill(nullptr, editedSince));
    ASSERT_TRUE(handed);
    EXPECT_DOUBLE_EQ(handed->money, 12.5);
    handed.reset();
    toasts.clear();
    events.clear();
    Bill deletedSince = bill(31, Bill::TYPE_SPEND, 5);
    store(deletedSince);
    ASSERT_TRUE(bill_handler::deleteBill(nullptr, deletedSince));
    events.clear();
    for (const Bill& copy : {deletedSince, bill(32, Bill::TYPE_SPEND, 5)}) {
        EXPECT_FALSE(bill_handler::onEditBill(nullptr, copy)) << copy.id;
        EXPECT_FALSE(handed) << copy.id;
    }
    EXPECT_EQ(toasts.texts(), (QStringList{"该账单已被删除", "该账单已被删除"}));
    // The screens that still show them drop them.
    EXPECT_EQ(events, (QStringList{"bill.delete 31 status 0", "bill.delete 32 status 0"}));
}

TEST_F(BillEditDeleteTest, AnotherMembersBillIsRefusedButNobodyElsesWhenSignedOut) {
    Bill foreign = bill(1, Bill::TYPE_SPEND, 30);
    foreign.userid = QStringLiteral("B");
    foreign.assetid = 3;
    store(foreign);
    store(account(3, 100));
    bill_handler::onDeleteBill(nullptr, foreign);
    BillItemRoutes::instance().deleteBill(nullptr, foreign);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(toasts.texts(), (QStringList{"不能操作他人账单", "不能操作他人账单"}));
    EXPECT_EQ(storedStatus(1), Bill::STATUS_SYNCED);
    EXPECT_EQ(balance(3), 100);
    EXPECT_TRUE(events.isEmpty());

    // Signed out, no bill is another member's; the balances are left to the
    // next sign-in's refresh.
    AccountManager::resetForTests();
    ASSERT_FALSE(AccountManager::isLogin());
    toasts.clear();
    confirmDelete(foreign);
    EXPECT_TRUE(toasts.texts().isEmpty());
    EXPECT_EQ(storedStatus(1), Bill::STATUS_DELETED);
    EXPECT_EQ(balance(3), 100);
    EXPECT_EQ(events, QStringList{"bill.delete 1 status 0"});
}

TEST_F(BillEditDeleteTest, CancellingTheConfirmationChangesNothing) {
    Bill b = bill(1, Bill::TYPE_SPEND, 30);
    b.assetid = 3;
    store(b);
    store(account(3, 100));
    int called = 0;
    bill_handler::onDeleteBill(nullptr, b, [&called] { ++called; });
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs[0].message, QStringLiteral("确定要删除此账单吗？"));
    EXPECT_TRUE(dialogs[0].options.barrierDismissible);
    if (dialogs[0].options.cancelCallback) dialogs[0].options.cancelCallback();
    EXPECT_EQ(called, 0);
    EXPECT_EQ(storedStatus(1), Bill::STATUS_SYNCED);
    EXPECT_EQ(balance(3), 100);
    EXPECT_TRUE(events.isEmpty());
}

// The question shown is the kit's dialog: its default button is 取消, so a
// reflex Enter keeps the bill; 确定 has to be chosen.
TEST_F(BillEditDeleteTest, AReflexEnterOnTheQuestionKeepsTheBill) {
    Bill b = bill(1, Bill::TYPE_SPEND, 30);
    store(b);
    KitWindow w(QSize(1200, 700));
    installDialogReactHook();
    bill_handler::onDeleteBill(w.home(), b);
    OverlayRoute* question = w.overlay()->topRoute();
    ASSERT_NE(question, nullptr);
    auto* cancel = question->findChild<QPushButton*>(QStringLiteral("dialogCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_TRUE(cancel->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(question->isClosed());
    EXPECT_EQ(storedStatus(1), Bill::STATUS_SYNCED);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(BillEditDeleteTest, ConfirmedDeletionMarksTheBillAnnouncesInOrderAndStartsTheSync) {
    Bill b = bill(1, Bill::TYPE_SPEND, 50.1);
    b.assetid = 3;
    store(b);
    store(account(3, 100.2));
    server->replyJson(QStringLiteral("/bill/syncall"), Json{{"ec", 200}, {"data", Json::object()}});
    int called = 0;
    confirmDelete(b, [&called, this] {
        ++called;
        // The callback comes after the deletion has been started.
        EXPECT_FALSE(events.isEmpty());
    });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(storedStatus(1), Bill::STATUS_DELETED);
    EXPECT_EQ(balance(3), 150.3);
    EXPECT_EQ(events, (QStringList{"asset.detail_change_single 3", "asset.refresh_local", "bill.delete 1 status 0"}));
    // The month lists no longer show it.
    EXPECT_TRUE(BillDao().listByRange(QStringLiteral("A"), kBook, 0, secAt(2027, 1, 1)).isEmpty());
    // The synchronisation was started, not waited for: it sends the deletion.
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/bill/syncall")).empty());
    (void)waitUntil([&] { return !server->requestsTo(QStringLiteral("/bill/syncall")).empty(); });
    ASSERT_EQ(server->requestsTo(QStringLiteral("/bill/syncall")).size(), 1u);
    EXPECT_TRUE(toasts.texts().isEmpty());
}

// Each bill type gives back exactly what it took, to the cent.
TEST_F(BillEditDeleteTest, DeletingGivesTheBalancesBack) {
    struct Case {
        const char* name;
        Bill bill;
        QList<Asset> accounts;
        // account id -> balance after
        std::vector<std::pair<qint64, double>> after;
        QStringList events;
    };
    auto with = [](Bill b, qint64 assetid, qint64 fromid = -1, qint64 targetid = -1) {
        b.assetid = assetid;
        b.fromid = fromid;
        b.targetid = targetid;
        return b;
    };
    Bill fee = with(bill(1, Bill::TYPE_TRANSFER, 100), -1, 3, 4);
    fee.setFeeOrCoupon(2);
    Bill coupon = with(bill(1, Bill::TYPE_REPAY, 100), -1, 3, 4);
    coupon.setFeeOrCoupon(-5);
    Bill foreignRefund = with(bill(1, Bill::TYPE_REFUND, 10), 3);
    CurrencyExtra c;
    c.ss = QStringLiteral("USD");
    c.sv = 10;
    c.ts = QStringLiteral("CNY");
    c.tv = 72.35;
    foreignRefund.setCurrencyExtra(c);
    extraOf(foreignRefund).refundsid = 77;
    Bill reimbursedElsewhere = with(bill(1, Bill::TYPE_BAOXIAO, 40), 3);
    Asset into = account(4, 500);
    reimbursedElsewhere.markBaoxiao(&into, QDateTime::fromSecsSinceEpoch(secAt(2026, 12, 5)), std::nullopt);
    Bill reimbursedSame = with(bill(1, Bill::TYPE_BAOXIAO, 40), 3);
    Asset same = account(3, 0);
    reimbursedSame.markBaoxiao(&same, QDateTime::fromSecsSinceEpoch(secAt(2026, 12, 5)), 30.0);
    // 50 paid, 40 of it reimbursed into account 4: deleting takes back the 40, not the 50.
    Bill reimbursedShare = with(bill(1, Bill::TYPE_BAOXIAO, 50), 3);
    reimbursedShare.markBaoxiao(&into, QDateTime::fromSecsSinceEpoch(secAt(2026, 12, 5)), 40.0);
    Bill reimbursedNowhere = with(bill(1, Bill::TYPE_BAOXIAO, 50), 3);
    reimbursedNowhere.markBaoxiao(nullptr, QDateTime::fromSecsSinceEpoch(secAt(2026, 12, 5)), std::nullopt);
    // Only one side of a transfer is still there: it is undone all the same.
    Bill halfGone = with(bill(1, Bill::TYPE_TRANSFER, 100), -1, 9, 4);
    halfGone.setFeeOrCoupon(-5);

    const std::vector<Case> cases = {
        {"spend", with(bill(1, Bill::TYPE_SPEND, 50), 3), {account(3, 100)}, {{3, 150}}, {"3"}},
        {"income", with(bill(1, Bill::TYPE_INCOME, 50), 3), {account(3, 100)}, {{3, 50}}, {"3"}},
        {"interest expense", with(bill(1, Bill::TYPE_INTEREST_EXPENSE, 0.3), 3), {account(3, 0.1)}, {{3, 0.4}},
         {"3"}},
        {"spend of a missing account", with(bill(1, Bill::TYPE_SPEND, 50), 9), {account(3, 100)}, {{3, 100}}, {}},
        {"transfer with fee", fee, {account(3, 0), account(4, 0)}, {{3, 102}, {4, -100}}, {"3", "4"}},
        {"repayment with coupon", coupon, {account(3, 0), account(4, 0)}, {{3, 100}, {4, -105}}, {"3", "4"}},
        {"transfer whose source is gone", halfGone, {account(4, 105)}, {{4, 0}}, {"4"}},
        {"refund in another currency", foreignRefund, {account(3, 100)}, {{3, 27.65}}, {"3"}},
        {"reimbursed into another account", reimbursedElsewhere, {account(3, 0), account(4, 500)},
         {{3, 40}, {4, 460}}, {"3", "4"}},
        {"reimbursed in part into another account", reimbursedShare, {account(3, -50), account(4, 40)},
         {{3, 0}, {4, 0}}, {"3", "4"}},
        {"reimbursed without an account", reimbursedNowhere, {account(3, -50)}, {{3, 0}}, {"3"}},
        {"reimbursed in part into its own account", reimbursedSame, {account(3, -10)}, {{3, 0}}, {"3"}},
        {"borrowing", with(bill(1, Bill::TYPE_BORROW_IN, 1000), 5, -1, 3),
         {debt(5, Asset::STYPE_BORROWED, -1000, -1000, 0), account(3, 1500)}, {{5, 0}, {3, 500}}, {"5", "3"}},
        {"lending past zero", with(bill(1, Bill::TYPE_LEND_OUT, 300), 5, 3),
         {debt(5, Asset::STYPE_LENT, 200, 500, 300), account(3, 0)}, {{5, 0}, {3, 300}}, {"5", "3"}},
        {"repayment of a debt", with(bill(1, Bill::TYPE_DEBT_REPAY, 200), 5, 3),
         {debt(5, Asset::STYPE_BORROWED, -300, -1000, 700), account(3, 0)}, {{5, -500}, {3, 200}}, {"5", "3"}},
        {"collection of a loan", with(bill(1, Bill::TYPE_DEBT_COLLECT, 200), 5, -1, 3),
         {debt(5, Asset::STYPE_LENT, 300, 1000, 700), account(3, 200)}, {{5, 500}, {3, 0}}, {"5", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        ASSERT_TRUE(AssetDao().deleteAll().has_value());
        events.clear();
        store(c.bill);
        for (const Asset& a : c.accounts) store(a);
        confirmDelete(c.bill);
        EXPECT_EQ(storedStatus(1), Bill::STATUS_DELETED);
        for (const auto& [id, money] : c.after) EXPECT_DOUBLE_EQ(balance(id), money) << "account " << id;
        QStringList expected;
        for (const QString& id : c.events) expected << QStringLiteral("asset.detail_change_single ") + id;
        expected << QStringLiteral("asset.refresh_local") << QStringLiteral("bill.delete 1 status 0");
        EXPECT_EQ(events, expected);
    }
    // A debt repayment also takes back what it added to the amount repaid.
    const auto record = storedAsset(5);
    ASSERT_TRUE(record && record->loanInfo);
    EXPECT_DOUBLE_EQ(record->loanInfo->totalpay.value_or(-1), 500);
}

TEST_F(BillEditDeleteTest, DeletingARefundedBillRemovesItsRefundsAndTheirAmounts) {
    Bill source = bill(1, Bill::TYPE_SPEND, 100);
    source.assetid = 3;
    extraOf(source).refundMap = BillExtra::RefundMap{{11, 20}, {12, 30.5}, {13, 5}};
    store(source);
    Bill r1 = bill(11, Bill::TYPE_REFUND, 20);
    r1.assetid = 4;
    Bill r2 = bill(12, Bill::TYPE_REFUND, 30.5);
    r2.assetid = 4;
    Bill r3 = bill(13, Bill::TYPE_REFUND, 5);  // refunded to no account
    for (Bill* r : {&r1, &r2, &r3}) {
        extraOf(*r).refundsid = 1;
        store(*r);
    }
    store(account(3, 0));
    store(account(4, 100));
    confirmDelete(source);
    EXPECT_EQ(dialogs[0].message, QStringLiteral("确定要删除此账单吗？与此账单关联的 3 条退款记录也将会一起删除掉"));
    // The refunds keep deletion marks like the bill: no list shows them.
    for (qint64 id : {1, 11, 12, 13}) EXPECT_EQ(storedStatus(id), Bill::STATUS_DELETED) << id;
    EXPECT_TRUE(BillDao().listByRange(QStringLiteral("A"), kBook, 0, secAt(2027, 1, 1)).isEmpty());
    EXPECT_DOUBLE_EQ(balance(3), 100);
    EXPECT_DOUBLE_EQ(balance(4), 49.5);
    // Every screen hears of each bill that went.
    EXPECT_EQ(events, (QStringList{"asset.detail_change_single 3", "asset.detail_change_single 4",
                                   "asset.refresh_local", "bill.delete 1 status 0", "bill.delete 11 status 0",
                                   "bill.delete 12 status 0", "bill.delete 13 status 0"}));
    // The deletions go to the server together.
    ASSERT_TRUE(waitUntil([&] { return !server->requestsTo(QStringLiteral("/bill/syncall")).empty(); }));
    const QString value = server->requestsTo(QStringLiteral("/bill/syncall"))[0].field("v");
    std::vector<qint64> sent = Json::parse(value.toStdString())["bills"].value("dellist", std::vector<qint64>());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<qint64>{1, 11, 12, 13}));
}

// A refunded bill deleted with its refunds, then, before the server has
// heard of the deletion, the server's copy of a refund comes in: with a
// month answer, a statistics answer or alone (a sheet's page). The refund
// stays deleted, so nothing shows it to be deleted and taken back a second
// time, whatever the amounts; and once the server confirms, the rows go.
TEST_F(BillEditDeleteTest, RefundsDeletedWithTheirBillStayDeletedWhenAServerCopyComesBack) {
    const qint64 from = secAt(2026, 12, 1, 0);
    const qint64 to = secAt(2026, 12, 31, 23);
    DateFilter december;
    december.setMonthFilter(2026, 12, false);
    const BookFilter book(Book(kBook, QStringLiteral("A")));
    const std::pair<const char*, std::function<bool(const Bill&)>> roads[] = {
        {"month answer",
         [&](const Bill& copy) { return BillDao().saveRangeBillList(QStringLiteral("A"), kBook, from, to, {copy}); }},
        {"statistics answer",
         [&](const Bill& copy) {
             const BillDao dao;
             return dao.clear(QStringLiteral("A"), december, book, nullptr) && dao.saveAll({copy});
         }},
        {"single server copy", [](const Bill& copy) { return BillDao().saveAll({copy}); }},
    };
    const struct {
        const char* name;
        double before, spent, first, second;
    } amounts[] = {{"whole", 1000.00, 200.00, 71.00, 29.00}, {"cents", 1000.01, 200.37, 71.07, 28.88}};
    // A refund of bill 11 into account 3.
    auto refundOf = [](qint64 id, double money) {
        Bill r = bill(id, Bill::TYPE_REFUND, money);
        r.assetid = 3;
        extraOf(r).refundsid = 11;
        return r;
    };

    for (const auto& [road, storeCopy] : roads) {
        for (const auto& a : amounts) {
            SCOPED_TRACE(std::string(road) + ", " + a.name);
            ASSERT_TRUE(BillDao().deleteAll().has_value());
            ASSERT_TRUE(AssetDao().deleteAll().has_value());
            server->clearRequests();
            Bill source = bill(11, Bill::TYPE_SPEND, a.spent);
            source.assetid = 3;
            extraOf(source).refundMap = BillExtra::RefundMap{{501, a.first}, {502, a.second}};
            store(source);
            const Bill refund = refundOf(501, a.first);
            store(refund);
            store(refundOf(502, a.second));
            store(account(3, Decimal::add(Decimal::sub(a.before, a.spent), Decimal::add(a.first, a.second))));

            confirmDelete(source);
            EXPECT_DOUBLE_EQ(balance(3), a.before);
            ASSERT_TRUE(waitUntil([&] { return !server->requestsTo(QStringLiteral("/bill/syncall")).empty(); }));

            ASSERT_TRUE(storeCopy(refund));
            EXPECT_EQ(storedStatus(501), Bill::STATUS_DELETED);
            // What the month list shows, the user may delete.
            for (const Bill& shown : BillDao().listByRange(QStringLiteral("A"), kBook, from, to)) confirmDelete(shown);
            EXPECT_DOUBLE_EQ(balance(3), a.before);

            // The server confirms the three deletions.
            ASSERT_TRUE(BillDao().saveSyncResult(SyncDataSet::fromJson(Json{{"del_ids", {11, 501, 502}}})));
            for (qint64 id : {11, 501, 502}) EXPECT_FALSE(storedBill(id)) << id;
            EXPECT_DOUBLE_EQ(balance(3), a.before);
        }
    }
}

TEST_F(BillEditDeleteTest, DeletingARefundDetachesItFromTheBillItRefunds) {
    Bill source = bill(1, Bill::TYPE_SPEND, 100);
    extraOf(source).refundMap = BillExtra::RefundMap{{11, 20}, {12, 30}};
    Bill single = bill(2, Bill::TYPE_SPEND, 100);
    extraOf(single).refundid = 13;
    extraOf(single).refundv = 15;
    store(source);
    store(single);
    Bill r1 = bill(11, Bill::TYPE_REFUND, 20);
    extraOf(r1).refundsid = 1;
    Bill r3 = bill(13, Bill::TYPE_REFUND, 15);
    extraOf(r3).refundsid = 2;
    store(r1);
    store(r3);
    confirmDelete(r1);
    confirmDelete(r3);
    const auto s1 = storedBill(1);
    ASSERT_TRUE(s1 && s1->extra);
    EXPECT_EQ(s1->extra->getRefundBillIds(), QList<qint64>{12});
    const auto s2 = storedBill(2);
    ASSERT_TRUE(s2);
    EXPECT_FALSE(s2->hasRefunded());
    EXPECT_EQ(storedStatus(11), Bill::STATUS_DELETED);
    EXPECT_EQ(storedStatus(13), Bill::STATUS_DELETED);
}

// A refund deleted on its own, then the bill it refunded: the refund's
// amount is taken back once. Between the two deletions a month answer
// brings the server's copy of the refunded bill, still listing the refund,
// because the server has not heard of the refund's deletion yet.
TEST_F(BillEditDeleteTest, ARefundIsTakenBackOnceThoughAServerCopyStillListsIt) {
    Bill source = bill(1, Bill::TYPE_SPEND, 128.4);
    source.assetid = 3;
    extraOf(source).refundMap = BillExtra::RefundMap{{11, 71.35}};
    Bill refund = bill(11, Bill::TYPE_REFUND, 71.35);
    refund.assetid = 4;
    extraOf(refund).refundsid = 1;
    store(source);
    store(refund);
    store(account(3, 371.6));    // 500.00 before the bill
    store(account(4, 1071.35));  // 1000.00 before the refund
    const Bill serverCopy = source;

    confirmDelete(refund);
    EXPECT_DOUBLE_EQ(balance(4), 1000.00);
    const auto edited = storedBill(1);
    ASSERT_TRUE(edited);
    EXPECT_FALSE(edited->hasRefunded());
    EXPECT_EQ(edited->status, Bill::STATUS_CHANGED) << "its changed refund list is still to be sent";
    // The synchronisation the deletion started carries both changes; the
    // server acknowledges neither yet.
    ASSERT_TRUE(waitUntil([&] { return !server->requestsTo(QStringLiteral("/bill/syncall")).empty(); }));
    const QString value = server->requestsTo(QStringLiteral("/bill/syncall"))[0].field("v");
    const Json sent = Json::parse(value.toStdString()).value("bills", Json());
    EXPECT_EQ(sent.value("dellist", Json()), Json::array({11}));
    const Json changed = Json::parse(sent.value("changelist", std::string("[]")));
    EXPECT_EQ(changed.size(), 1u);
    if (!changed.empty()) {
        EXPECT_EQ(changed[0].value("id", Json()), 1);
    }

    ASSERT_TRUE(BillDao().saveRangeBillList(QStringLiteral("A"), kBook, secAt(2026, 12, 1, 0), secAt(2026, 12, 31, 23),
                                            {serverCopy}));
    const auto afterAnswer = storedBill(1);
    ASSERT_TRUE(afterAnswer);
    EXPECT_FALSE(afterAnswer->hasRefunded()) << "the unsent local edit stays";

    confirmDelete(*afterAnswer);
    EXPECT_DOUBLE_EQ(balance(3), 500.00);
    EXPECT_DOUBLE_EQ(balance(4), 1000.00) << "the refund was already taken back";
    EXPECT_EQ(storedStatus(11), Bill::STATUS_DELETED) << "the refund's deletion is still to be sent";
    EXPECT_TRUE(toasts.texts().isEmpty());

    // Had the server copy replaced the bill after all, its deletion still
    // passes over a refund already deleted here.
    ASSERT_TRUE(AssetDao().insertOrReplace(account(4, 1000)));
    ASSERT_TRUE(BillDao().deleteById(Json(1)));
    store(serverCopy);
    confirmDelete(serverCopy);
    EXPECT_DOUBLE_EQ(balance(4), 1000.00);
    EXPECT_EQ(storedStatus(11), Bill::STATUS_DELETED);
}

// Every kind of bill deleted, then deleted again: by the row the ledger
// holds now (marked deleted), by the copy a screen kept from before, and,
// once the server confirmed the deletion and the row is gone, by that copy
// once more. Only the first deletion moves money; each later one is refused
// in words and tells the screens to drop the bill. Whole and cent amounts.
TEST_F(BillEditDeleteTest, ABillIsDeletedOnceWhicheverCopyTheScreenHolds) {
    struct Amounts {
        const char* name;
        double main, second, third;
    };
    const Amounts amounts[] = {{"whole", 80.00, 2.00, 30.00}, {"cents", 80.37, 1.99, 29.41}};
    // Accounts 3 and 4 at rest, a borrowed record 5 once repaid in part and
    // a lent record 6; each kind stores them as its bills left them.
    struct Rest {
        double a3 = 1000.00, a4 = 200.00;
        double p5 = -1200.00, t5 = 300.00;
        double p6 = 500.00;
    };
    const Rest rest;
    auto with = [](Bill b, qint64 assetid, qint64 fromid = -1, qint64 targetid = -1) {
        b.assetid = assetid;
        b.fromid = fromid;
        b.targetid = targetid;
        return b;
    };
    // Stores the accounts, given how far the bills moved them from rest.
    auto accounts = [&](double d3, double d4, double dp5, double dt5, double dp6) {
        store(account(3, Decimal::add(rest.a3, d3)));
        store(account(4, Decimal::add(rest.a4, d4)));
        const double p5 = Decimal::add(rest.p5, dp5), t5 = Decimal::add(rest.t5, dt5);
        store(debt(5, Asset::STYPE_BORROWED, std::min(0.0, Decimal::add(p5, t5)), p5, t5));
        const double p6 = Decimal::add(rest.p6, dp6);
        store(debt(6, Asset::STYPE_LENT, p6, p6, 0));
    };
    auto keep = [](QList<Bill> bills) {
        for (const Bill& b : bills) store(b);
        return bills;
    };
    // Bill 11 spent on account 3, refunded by 501 into 3 and 502 into 4.
    auto refunded = [&](const Amounts& a) {
        Bill source = with(bill(11, Bill::TYPE_SPEND, a.main), 3);
        extraOf(source).refundMap = BillExtra::RefundMap{{501, a.second}, {502, a.third}};
        Bill r1 = with(bill(501, Bill::TYPE_REFUND, a.second), 3);
        Bill r2 = with(bill(502, Bill::TYPE_REFUND, a.third), 4);
        extraOf(r1).refundsid = 11;
        extraOf(r2).refundsid = 11;
        accounts(Decimal::sub(a.second, a.main), a.third, 0, 0, 0);
        return keep({source, r1, r2});
    };
    struct Kind {
        const char* name;
        // Stores the accounts and bills; answers the bills in the order the
        // user first deletes them, as the screens showed them.
        std::function<QList<Bill>(const Amounts&)> setUp;
    };
    const Kind kinds[] = {
        {"spend",
         [&](const Amounts& a) {
             accounts(-a.main, 0, 0, 0, 0);
             return keep({with(bill(1, Bill::TYPE_SPEND, a.main), 3)});
         }},
        {"income",
         [&](const Amounts& a) {
             accounts(a.main, 0, 0, 0, 0);
             return keep({with(bill(1, Bill::TYPE_INCOME, a.main), 3)});
         }},
        {"transfer with fee",
         [&](const Amounts& a) {
             Bill t = with(bill(1, Bill::TYPE_TRANSFER, a.main), -1, 3, 4);
             t.setFeeOrCoupon(a.second);
             accounts(-Decimal::add(a.main, a.second), a.main, 0, 0, 0);
             return keep({t});
         }},
        {"reimbursed bill",
         [&](const Amounts& a) {
             Bill b = with(bill(1, Bill::TYPE_BAOXIAO, a.main), 3);
             Asset into = account(4, 0);
             b.markBaoxiao(&into, QDateTime::fromSecsSinceEpoch(secAt(2026, 12, 5)), a.third);
             accounts(-a.main, a.third, 0, 0, 0);
             return keep({b});
         }},
        {"debt repayment",
         [&](const Amounts& a) {
             accounts(-a.main, 0, 0, a.main, 0);
             return keep({with(bill(1, Bill::TYPE_DEBT_REPAY, a.main), 5, 3)});
         }},
        {"borrowing",
         [&](const Amounts& a) {
             accounts(a.main, 0, -a.main, 0, 0);
             return keep({with(bill(1, Bill::TYPE_BORROW_IN, a.main), 5, -1, 3)});
         }},
        {"lending",
         [&](const Amounts& a) {
             accounts(-a.main, 0, 0, 0, a.main);
             return keep({with(bill(1, Bill::TYPE_LEND_OUT, a.main), 6, 3)});
         }},
        {"refund after its source",
         [&](const Amounts& a) {
             const QList<Bill> bills = refunded(a);
             return QList<Bill>{bills[0]};
         }},
        {"source after its refunds",
         [&](const Amounts& a) {
             const QList<Bill> bills = refunded(a);
             return QList<Bill>{bills[1], bills[2], bills[0]};
         }},
    };
    struct Figures {
        double a3, a4, b5, p5, t5, b6, p6;
        bool operator==(const Figures&) const = default;
    };
    auto figures = [] {
        const auto d5 = storedAsset(5), d6 = storedAsset(6);
        return Figures{balance(3), balance(4), d5->money, d5->loanInfo->money.value_or(-1),
                       d5->loanInfo->totalpay.value_or(-1), d6->money, d6->loanInfo->money.value_or(-1)};
    };
    const Figures atRest{rest.a3, rest.a4, Decimal::add(rest.p5, rest.t5), rest.p5, rest.t5, rest.p6, rest.p6};
    auto show = [](const Figures& f) {
        return QStringLiteral("3:%1 4:%2 5:%3 (%4, %5) 6:%6 (%7)")
            .arg(f.a3, 0, 'f', 2).arg(f.a4, 0, 'f', 2).arg(f.b5, 0, 'f', 2).arg(f.p5, 0, 'f', 2)
            .arg(f.t5, 0, 'f', 2).arg(f.b6, 0, 'f', 2).arg(f.p6, 0, 'f', 2).toStdString();
    };
    // What the user does: asks to delete, and confirms when asked.
    auto deleteAsUser = [this](const Bill& b) {
        dialogs.clear();
        toasts.clear();
        events.clear();
        bill_handler::onDeleteBill(nullptr, b);
        const auto asked = dialogs;
        for (const Confirmation& c : asked)
            if (c.options.confirmCallback) c.options.confirmCallback();
    };
    auto expectRefused = [&](const Bill& b, const char* how) {
        SCOPED_TRACE(std::string(how) + " of bill " + std::to_string(b.id));
        const Figures before = figures();
        deleteAsUser(b);
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("该账单已被删除")});
        EXPECT_EQ(events, QStringList{QStringLiteral("bill.delete %1 status 0").arg(b.id)});
        EXPECT_EQ(show(figures()), show(before));
    };

    for (const Kind& kind : kinds) {
        for (const Amounts& a : amounts) {
            SCOPED_TRACE(std::string(kind.name) + ", " + a.name);
            ASSERT_TRUE(BillDao().deleteAll().has_value());
            ASSERT_TRUE(AssetDao().deleteAll().has_value());
            const QList<Bill> first = kind.setUp(a);
            // The copies the screens hold: every bill as stored before.
            QList<Bill> copies;
            for (qint64 id : {1, 11, 501, 502})
                if (const auto b = storedBill(id)) copies << *b;

            QStringList announced;
            for (const Bill& b : first) {
                deleteAsUser(b);
                EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join('|').toStdString();
                announced << events;
            }
            EXPECT_EQ(show(figures()), show(atRest));
            for (const Bill& b : copies) {
                EXPECT_EQ(storedBill(b.id)->status, Bill::STATUS_DELETED) << b.id;
                EXPECT_TRUE(announced.contains(QStringLiteral("bill.delete %1 status 0").arg(b.id))) << b.id;
            }

            for (const Bill& b : copies) {
                expectRefused(*storedBill(b.id), "the stored row");
                expectRefused(b, "a stale copy");
            }
            // The server confirms the deletions: the rows go.
            Json ids = Json::array();
            for (const Bill& b : copies) ids.push_back(static_cast<std::int64_t>(b.id));
            ASSERT_TRUE(BillDao().saveSyncResult(SyncDataSet::fromJson(Json{{"del_ids", ids}})));
            for (const Bill& b : copies) {
                ASSERT_FALSE(storedBill(b.id)) << b.id;
                expectRefused(b, "a copy of a gone row");
                EXPECT_FALSE(storedBill(b.id)) << "nothing brought back";
            }
            EXPECT_EQ(show(figures()), show(atRest));
        }
    }
}

TEST_F(BillEditDeleteTest, AFailedWriteLeavesEverythingAsItWas) {
    Bill b = bill(1, Bill::TYPE_TRANSFER, 100);
    b.fromid = 3;
    b.targetid = 4;
    store(b);
    store(account(3, 10));
    store(account(4, 200));
    // The second account's row refuses to change: the bill's status and the
    // first account, already written, must come back.
    const QString trigger = refuseWritesOf(4);
    int called = 0;
    confirmDelete(b, [&called] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(toasts.texts(), QStringList{"删除失败"});
    EXPECT_EQ(storedStatus(1), Bill::STATUS_SYNCED);
    EXPECT_DOUBLE_EQ(balance(3), 10);
    EXPECT_DOUBLE_EQ(balance(4), 200);
    EXPECT_TRUE(events.isEmpty());
    pumpEvents(50);  // a short look for a sync request
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/bill/syncall")).empty());
    allowWrites(trigger);

    // A bill whose row is gone is not deleted again: the ledger says so.
    toasts.clear();
    EXPECT_FALSE(bill_handler::deleteBill(nullptr, bill(99, Bill::TYPE_SPEND, 1)));
    EXPECT_EQ(toasts.texts(), QStringList{"该账单已被删除"});
}

}  // namespace
