// Every road that moves an account's balance on this device, against an
// account list whose request left before the move and whose answer comes
// after it: the list brings each account as the server held it when the
// request left, so a balance moved here since is kept as stored while the
// account's other fields (its name here) are the server's. The next list,
// claimed once the server has every bill, brings the server's word on every
// account.
#include "ui/bill/bill_detail_fixture.h"

#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "ui/asset/debtloan/append/AppendDebtPresenter.h"
#include "ui/asset/debtloan/pay/PayDebtPresenter.h"
#include "ui/asset/debtloan/submit/SubmitLoanPresenter.h"
#include "ui/baoxiao/bx_local.h"
#include "ui/baoxiao/bx_rules.h"
#include "ui/bill/submit/bill_save.h"
#include "ui/refund/refund_local.h"

#include <map>
#include <set>

namespace {

// The debt pages' presenters report to nobody here.
struct NoDebtView : AppendDebtView, PayDebtView {
    void onFinished(bool) override {}
};

class BalanceMovesTest : public BillDetailTestBase {
protected:
    // A's funds accounts 3 (500) and 4 (100), and the loan 5 (300 lent).
    static QList<Asset> seededAccounts() { return {account(3, 500), account(4, 100), debt(5, Asset::STYPE_LENT, 300, 300, 0)}; }

    static void seed() {
        for (const char* table : {"user_asset", "user_bill"}) {
            QSqlQuery q(*DBProvider::db().database());
            ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))));
        }
        ASSERT_TRUE(AssetDao().saveAll(seededAccounts()));
    }

    // The server's list of A's shown accounts: each renamed there and at
    // `base` + its id.
    static QList<Asset> serverList(double base) {
        QList<Asset> list;
        for (Asset a : seededAccounts()) {
            a.name = QStringLiteral("服务器%1").arg(a.assetId);
            a.money = base + double(a.assetId);
            list << a;
        }
        return list;
    }

    // An account as "name|balance", with a debt's principal and repaid
    // total.
    static QString entryOf(const Asset& a) {
        QString text = QStringLiteral("%1|%2").arg(a.name.value_or(QString())).arg(a.money);
        if (a.loanInfo)
            text += QStringLiteral(" %1/%2").arg(a.loanInfo->money.value_or(0)).arg(a.loanInfo->totalpay.value_or(0));
        return text;
    }
    using Entries = std::map<qint64, std::string>;
    static Entries entries(const QList<Asset>& accounts) {
        Entries out;
        for (const Asset& a : accounts) out[a.assetId] = entryOf(a).toStdString();
        return out;
    }
    static Entries ledger() { return entries(AssetDao().listAllAssets(QStringLiteral("A"), -1, true)); }
    // The balance part of an entry.
    static std::string balanceOf(const std::string& entry) { return entry.substr(entry.find('|') + 1); }
    static std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('|')); }

    static Category food() {
        Category c(QStringLiteral("餐饮"), 0);
        c.id = 100;
        c.bookId = kBook;
        c.userid = QStringLiteral("A");
        return c;
    }
    static bill_save::SaveInput spend(const QString& money, qint64 accountId) {
        bill_save::SaveInput in;
        in.moneyText = money;
        in.feeText = QStringLiteral("0");
        in.couponText = QStringLiteral("0");
        in.category = food();
        in.bookId = kBook;
        in.outAsset = storedAsset(accountId);
        in.time = QDateTime::fromSecsSinceEpoch(secAt(2026, 12, 10));
        return in;
    }
    static Bill savedHere(const bill_save::SaveInput& in) {
        const bill_save::SaveResult r = bill_save::save(in);
        EXPECT_EQ(r.outcome, bill_save::Outcome::Saved) << r.message.toStdString();
        return r.bill;
    }
    // A synchronised bill of the type on the account.
    static Bill synced(qint64 id, qint64 type, double money, qint64 accountId) {
        Bill b = bill(id, type, money);
        b.assetid = accountId;
        store(b);
        return b;
    }
    // A synchronised loan of 100 from the account to the loan 5.
    static Bill syncedLoan(qint64 id, qint64 fromAccount) {
        Bill b = bill(id, Bill::TYPE_LEND_OUT, 100);
        b.assetid = 5;
        b.fromid = fromAccount;
        store(b);
        return b;
    }

    // The server takes every unsent bill.
    static void acknowledgeEverything() {
        SyncSet<Bill> sent = DataSyncer::dataSyncer().loadUnSyncData(QStringLiteral("A"));
        if (sent.isEmpty()) return;
        SyncDataSet ids;
        ids.newIds.emplace();
        ids.delIds.emplace();
        for (const Bill& b : sent.changeList) ids.newIds->push_back(Json(b.id));
        for (const Bill& b : sent.deleteList) ids.delIds->push_back(Json(b.id));
        SyncDataAll ack;
        ack.bill = ids;
        ASSERT_EQ(runTask(DataSyncer::applySyncResult(QStringLiteral("A"), sent, ack)), std::optional<bool>(true));
    }

    NoDebtView noView;
};

TEST_F(BalanceMovesTest, AListThatLeftBeforeABalanceMovedKeepsTheMovedBalanceAndTakesTheRest) {
    const qint64 when = secAt(2026, 12, 9);
    const struct {
        const char* name;
        // What the ledger holds before the list's request leaves.
        std::function<void()> before;
        // The road, taken while the list's request is under way.
        std::function<void()> move;
        // The accounts whose balance moved (before the list for the
        // acknowledgement, which moves the server's balances).
        std::set<qint64> moved;
        // Accounts the road left as they were that an unsent bill names:
        // their balance is kept as well until the server has the bill.
        std::set<qint64> named = {};
    } roads[] = {
        {"a spending saved here", {}, [] { savedHere(spend("30", 4)); }, {4}},
        {"a spending edited onto another account", [] { synced(11, Bill::TYPE_SPEND, 30, 3); },
         [] {
             bill_save::SaveInput in = spend("40", 4);
             in.editBill = storedBill(11);
             savedHere(in);
         },
         {3, 4}},
        {"a synchronised spending deleted here", [] { synced(12, Bill::TYPE_SPEND, 30, 4); },
         [] {
             EXPECT_EQ(bill_handler::deleteLocally(*storedBill(12)).outcome, bill_handler::Deletion::Outcome::Deleted);
         },
         {4}},
        {"a refund", [] { synced(13, Bill::TYPE_SPEND, 80, 3); },
         [] {
             Bill source = *storedBill(13);
             extraOf(source).refundid = 14;
             extraOf(source).refundv = 50.0;
             Bill refund = bill(14, Bill::TYPE_REFUND, 50);
             refund.assetid = 4;
             extraOf(refund).refundsid = 13;
             EXPECT_TRUE(refund_local::applyRefund(answer_store::claimCopies(QStringLiteral("A")), {source, refund},
                                                   std::nullopt, storedAsset(4), 50, std::nullopt));
         },
         {4}},
        {"a reimbursement", [] { synced(15, Bill::TYPE_BAOXIAO, 30, 3); },
         [] {
             EXPECT_TRUE(bx_local::applyBaoxiao(answer_store::claimCopies(QStringLiteral("A")), storedAsset(4),
                                                bx_rules::shareOut({*storedBill(15)}, 30), 30, std::nullopt));
         },
         {4}},
        {"a reimbursement undone",
         [] {
             Bill b = bill(16, Bill::TYPE_BAOXIAO, 30);
             b.assetid = 3;
             const Asset into = *storedAsset(4);
             b.markBaoxiao(&into, std::nullopt, 30);
             store(b);
         },
         [] { EXPECT_TRUE(bx_local::applyUnBaoxiao(answer_store::claimCopies(QStringLiteral("A")), {*storedBill(16)})); },
         {4}},
        {"a loan recorded with its account", {},
         [] {
             Asset record = debt(6, Asset::STYPE_LENT, 200, 200, 0);
             Bill first = bill(17, Bill::TYPE_LEND_OUT, 200);
             first.assetid = 6;
             first.fromid = 4;
             EXPECT_TRUE(SubmitLoanPresenterImpl::storeAnswer(answer_store::claimCopies(QStringLiteral("A")), record,
                                                              first, 4));
         },
         {4}},
        {"a loan collected", {},
         [this, when] {
             PayDebtPresenterImpl pay(&noView);
             EXPECT_TRUE(runTask(pay.savePayBill(*storedAsset(5), storedAsset(4), 50, 0, Bill::TYPE_DEBT_COLLECT, {},
                                                 when, std::nullopt)));
         },
         {4, 5}},
        {"a loan added", {},
         [this, when] {
             AppendDebtPresenterImpl append(&noView);
             EXPECT_TRUE(runTask(append.saveAppendBill(*storedAsset(5), storedAsset(4), 100, Bill::TYPE_LEND_OUT, {},
                                                       when, std::nullopt)));
         },
         {4, 5}},
        {"a loan edited onto another account", [] { syncedLoan(18, 3); },
         [this, when] {
             AppendDebtPresenterImpl append(&noView);
             EXPECT_TRUE(runTask(append.saveEditBill(*storedBill(18), storedAsset(5), storedAsset(4), 100, {}, when,
                                                     std::nullopt)));
         },
         {3, 4}, {5}},
        {"a loan deleted here", [] { syncedLoan(19, 4); },
         [] {
             EXPECT_EQ(bill_handler::deleteLocally(*storedBill(19)).outcome, bill_handler::Deletion::Outcome::Deleted);
         },
         {4, 5}},
        {"the upload's acknowledgement", [] { savedHere(spend("30", 4)); }, [] { acknowledgeEverything(); }, {4}},
    };
    const Entries listed = entries(serverList(1000));
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        seed();
        const Entries seeded = ledger();
        if (road.before) road.before();
        const answer_store::Claim claim = answer_store::claimCopies(QStringLiteral("A"));
        road.move();
        const Entries moved = ledger();
        for (const qint64 id : road.moved)
            ASSERT_NE(balanceOf(moved.at(id)), balanceOf(seeded.at(id))) << "the road did not move account " << id;

        ASSERT_TRUE(record_store::storeAccounts(claim, serverList(1000), Asset::STATUS_SHOWN).has_value());
        Entries expected;
        for (const auto& [id, entry] : moved) {
            if (!listed.contains(id))
                expected[id] = entry;  // made here meanwhile (the new loan): not the list's to remove
            else if (road.moved.contains(id) || road.named.contains(id))
                expected[id] = nameOf(listed.at(id)) + '|' + balanceOf(entry);
            else
                expected[id] = listed.at(id);
        }
        EXPECT_EQ(ledger(), expected) << "a list wrote its older balance over a move, or kept what nobody moved";

        // Once the server has every bill, the next list is the server's word.
        acknowledgeEverything();
        const answer_store::Claim next = answer_store::claimCopies(QStringLiteral("A"));
        ASSERT_TRUE(record_store::storeAccounts(next, serverList(2000), Asset::STATUS_SHOWN).has_value());
        for (const Asset& a : serverList(2000))
            EXPECT_EQ(AssetDao().findById(Json(a.assetId)).value_or(Asset()).money, a.money)
                << "account " << a.assetId << " did not take the next list's balance";
    }
}

// A list claimed after an edit moved a bill to another account, answered
// while the edit is not sent: the server still has the bill on the old
// account, so both accounts keep their stored balance until it is sent.
TEST_F(BalanceMovesTest, AListAnsweredWhileAnEditIsUnsentKeepsTheAccountItLeftAsWell) {
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"a spending",
         [] {
             synced(11, Bill::TYPE_SPEND, 30, 3);
             bill_save::SaveInput in = spend("30", 4);
             in.editBill = storedBill(11);
             savedHere(in);
         }},
        {"a loan",
         [this] {
             syncedLoan(18, 3);
             AppendDebtPresenterImpl append(&noView);
             EXPECT_TRUE(runTask(append.saveEditBill(*storedBill(18), storedAsset(5), storedAsset(4), 100, {},
                                                     secAt(2026, 12, 9), std::nullopt)));
         }},
    };
    for (const auto& c : edits) {
        SCOPED_TRACE(c.name);
        seed();
        c.edit();
        const double left = storedAsset(3)->money;
        const double joined = storedAsset(4)->money;
        const answer_store::Claim claim = answer_store::claimCopies(QStringLiteral("A"));
        ASSERT_TRUE(record_store::storeAccounts(claim, serverList(1000), Asset::STATUS_SHOWN).has_value());
        EXPECT_EQ(storedAsset(3)->money, left) << "the account the bill left";
        EXPECT_EQ(storedAsset(4)->money, joined) << "the account the bill went to";
        EXPECT_EQ(storedAsset(3)->name, QStringLiteral("服务器3"));

        acknowledgeEverything();
        const answer_store::Claim next = answer_store::claimCopies(QStringLiteral("A"));
        ASSERT_TRUE(record_store::storeAccounts(next, serverList(2000), Asset::STATUS_SHOWN).has_value());
        EXPECT_EQ(storedAsset(3)->money, 2003);
        EXPECT_EQ(storedAsset(4)->money, 2004);
    }
}

}  // namespace
