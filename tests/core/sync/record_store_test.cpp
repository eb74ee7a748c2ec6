/*
 * Checks how a server's account list is merged with what changed locally while it was under way. A
 * test takes a claim first, then marks ids as changed or moved, then hands the claim and the list
 * to storeAccounts, which weighs the marks against the claim. A changed record stays wholly as
 * stored, a moved one keeps its balance, and the rest follows the server. The order of claim and
 * mark decides the outcome, so it must not be swapped when a case is edited.
 */
#include "account/AccountManager.h"
#include "core/database/DBProvider.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "support/TestSupport.h"

#include <functional>
#include <map>

namespace {

// Type, subtype and icon are the same for each account, so rows differ by id, owner, name and
// balance, the values storedAccounts() shows.
Asset accountOf(qint64 id, const char* name, double money, const char* user = "A") {
    Asset a;
    a.assetId = id;
    a.userid = QString::fromLatin1(user);
    a.name = QString::fromUtf8(name);
    a.money = money;
    a.type = Asset::TYPE_FUNDS;
    a.stype = 12;
    a.icon = QString();
    return a;
}

// Every stored account by id: its user, name and balance.
std::map<qint64, QString> storedAccounts() {
    // Reads without terms, so B's rows are seen too and a list of A's that touched them would
    // show. A failed read gives an empty map, just like an empty table.
    std::map<qint64, QString> out;
    for (const Asset& a : AssetDao().listAll(std::nullopt, {}).value_or(QList<Asset>()))
        out[a.assetId] = QStringLiteral("%1 %2 %3").arg(a.userid, a.name.value_or(QString())).arg(a.money);
    return out;
}

class RecordStoreTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        signIn("A");
        // A fatal failure here makes gtest skip the test body, so no test writes to a database
        // whose page check did not answer true.
        ASSERT_EQ(runTask(DBProvider::db().pagesIntact()), std::optional<bool>(true));
    }
    void TearDown() override {
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
    // Logs out first, so it also serves to switch users in the middle of a test. A failed ASSERT
    // returns from this helper alone; the caller goes on.
    static void signIn(const char* id) {
        AccountManager::onLogout();
        User u;
        u.id = QString::fromLatin1(id);
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    // Writes the name column and leaves the balance, which lets the expected rows tell a kept
    // record (500) from the server's (1000).
    static void rename(qint64 id, const char* name) {
        ASSERT_TRUE(AssetDao().updateFields(Json(id), Json{{"name", name}}));
    }
};

// A's shown accounts 3 and 4 and B's account 23 are stored; the server's
// list of A's shown accounts (3 and 4 at new balances, 6 made on another
// device) comes after what happened meanwhile.
TEST_F(RecordStoreTest, AListKeepsTheRecordsChangedSinceItsClaimAndStoresTheRest) {
    using Ledger = std::map<qint64, QString>;
    // a3 has the local name and the local balance: a kept record is kept whole, not merged with
    // the server's 1000.
    const QString a3 = QStringLiteral("A 工资卡 500"), server3 = QStringLiteral("A 储蓄卡 1000");
    const QString server4 = QStringLiteral("A 现金 45"), server6 = QStringLiteral("A 钱包 60");
    const QString b23 = QStringLiteral("B 他的卡 230");
    const struct {
        const char* name;
        // What happens between the list's claim and its answer.
        std::function<void(const answer_store::Claim&)> meanwhile;
        // What happens before the claim.
        std::function<void()> before;
        Ledger expected;
        // The ids storeAccounts reports as left alone. They need not have a row: a deleted account
        // counts as kept too.
        QSet<qint64> kept;
    } cases[] = {
        {"an account renamed by an action after the claim",
         [](const answer_store::Claim&) {
             record_store::markChanged(QStringLiteral("A"), record_store::Kind::Accounts, {3});
             rename(3, "工资卡");
         },
         {}, Ledger{{3, a3}, {4, server4}, {6, server6}, {23, b23}}, {3}},
        {"an account deleted by an action after the claim",
         [](const answer_store::Claim&) {
             // The server still lists 3, so without this mark storing the list would bring the
             // deleted account back.
             record_store::markChanged(QStringLiteral("A"), record_store::Kind::Accounts, {3});
             ASSERT_TRUE(AssetDao().deleteById(Json(3)));
         },
         {}, Ledger{{4, server4}, {6, server6}, {23, b23}}, {3}},
        {"an account made by an action after the claim, which the list lacks",
         [](const answer_store::Claim&) {
             // The list does not name 9, and an unmarked account of A's that the list lacks is
             // removed.
             record_store::markChanged(QStringLiteral("A"), record_store::Kind::Accounts, {9});
             ASSERT_TRUE(AssetDao().insert(accountOf(9, "新卡", 9)));
         },
         {}, Ledger{{3, server3}, {4, server4}, {6, server6}, {9, QStringLiteral("A 新卡 9")}, {23, b23}}, {9}},
        {"an account renamed by an action before the claim", {},
         [] {
             // The mark is older than the claim, so the list is taken to know of the change: the
             // server's name and balance both win and nothing is kept.
             record_store::markChanged(QStringLiteral("A"), record_store::Kind::Accounts, {3});
             rename(3, "工资卡");
         },
         Ledger{{3, server3}, {4, server4}, {6, server6}, {23, b23}}, {}},
        {"a card of the same id changed after the claim",
         [](const answer_store::Claim&) {
             // Marks are held per kind: card 3 does not shield account 3, so the local name is
             // overwritten.
             record_store::markChanged(QStringLiteral("A"), record_store::Kind::Cards, {3});
             rename(3, "工资卡");
         },
         {}, Ledger{{3, server3}, {4, server4}, {6, server6}, {23, b23}}, {}},
        {"another user's action after the claim",
         [](const answer_store::Claim&) {
             // Marks are held per user as well, so B's mark on 3 does not hold back A's list.
             record_store::markChanged(QStringLiteral("B"), record_store::Kind::Accounts, {3});
             rename(3, "工资卡");
         },
         {}, Ledger{{3, server3}, {4, server4}, {6, server6}, {23, b23}}, {}},
    };
    // B's 23 is not in the list and still has to survive, as the list speaks for A's accounts
    // alone.
    const QList<Asset> answer{accountOf(3, "储蓄卡", 1000), accountOf(4, "现金", 45), accountOf(6, "钱包", 60)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AssetDao().deleteAll().has_value());
        ASSERT_TRUE(AssetDao().saveAll({accountOf(3, "储蓄卡", 500), accountOf(4, "现金", 40),
                                        accountOf(23, "他的卡", 230, "B")}));
        if (c.before) c.before();
        // Marks from earlier cases are not cleared here. The fresh claim is what makes them old,
        // so the cases do not disturb each other although most of them mark id 3.
        const answer_store::Claim claim = answer_store::claimCopies(QStringLiteral("A"));
        if (c.meanwhile) c.meanwhile(claim);
        const record_store::Kept kept = record_store::storeAccounts(claim, answer, Asset::STATUS_SHOWN);
        // An empty optional means the list was not stored; an empty set means it was stored and
        // nothing was kept.
        ASSERT_TRUE(kept.has_value()) << "the list was not stored";
        EXPECT_EQ(*kept, c.kept);
        EXPECT_EQ(storedAccounts(), c.expected);
    }

    // The list of a user who left stores nothing, kept rows or not.
    const answer_store::Claim claim = answer_store::claimCopies(QStringLiteral("A"));
    // Marked after the claim, so there is a record to keep, and still the result must be empty
    // once A has left.
    record_store::markChanged(QStringLiteral("A"), record_store::Kind::Accounts, {4});
    signIn("B");
    // Taken after the switch to B, so the comparison covers the store call alone.
    const Ledger before = storedAccounts();
    EXPECT_FALSE(record_store::storeAccounts(claim, answer, Asset::STATUS_SHOWN).has_value());
    EXPECT_EQ(storedAccounts(), before);
}

}  // namespace

namespace {

// Balances moved here after a list's claim: the list takes each moved
// account's other fields but keeps its stored balance (a debt's principal
// and repaid total with it); one the list does not name stays as stored.
TEST_F(RecordStoreTest, AListKeepsTheBalancesMovedSinceItsClaimAndTakesTheRestOfTheRow) {
    // A loan of 300 with 50 repaid, which leaves the balance of 250.
    Asset loan = accountOf(5, "小王", 250);
    loan.type = Asset::TYPE_DEBT;
    loan.stype = Asset::STYPE_LENT;
    loan.loanInfo = LoanInfo();
    loan.loanInfo->money = 300.0;
    loan.loanInfo->totalpay = 50.0;
    ASSERT_TRUE(AssetDao().saveAll({accountOf(3, "储蓄卡", 530), accountOf(4, "现金", 70), loan}));
    const answer_store::Claim claim = answer_store::claimCopies(QStringLiteral("A"));
    record_store::markMoved(QStringLiteral("A"), {3, 4, 5});
    // B's mark on 6 must not count for A: the account is stored with the server's 60 and is
    // missing from the kept ids.
    record_store::markMoved(QStringLiteral("B"), {6});

    // The server's copy has a new name but predates the repayment: balance 300, nothing repaid.
    Asset serverLoan = loan;
    serverLoan.name = QStringLiteral("老王");
    serverLoan.money = 300;
    serverLoan.loanInfo->totalpay = 0.0;
    const QList<Asset> answer{accountOf(4, "零钱", 100), serverLoan, accountOf(6, "钱包", 60)};
    const record_store::Kept kept = record_store::storeAccounts(claim, answer, Asset::STATUS_SHOWN);
    ASSERT_TRUE(kept.has_value());
    // 3 is kept because the list lacks it; 4 and 5 count as kept although their names come from
    // the list.
    EXPECT_EQ(*kept, (QSet<qint64>{3, 4, 5}));
    EXPECT_EQ(storedAccounts(), (std::map<qint64, QString>{{3, QStringLiteral("A 储蓄卡 530")},
                                                           {4, QStringLiteral("A 零钱 70")},
                                                           {5, QStringLiteral("A 老王 250")},
                                                           {6, QStringLiteral("A 钱包 60")}}));
    const Asset storedLoan = *AssetDao().findById(Json(5));
    // Principal and repaid total have to stay in step with the kept balance: 300 - 50 = 250. The
    // server's repaid total of 0 beside it would contradict it.
    EXPECT_EQ(storedLoan.loanInfo->money, 300.0);
    EXPECT_EQ(storedLoan.loanInfo->totalpay, 50.0);

    // The next list, claimed after the moves, is the server's word.
    const answer_store::Claim next = answer_store::claimCopies(QStringLiteral("A"));
    ASSERT_TRUE(record_store::storeAccounts(next, answer, Asset::STATUS_SHOWN).has_value());
    // The same list under a newer claim: 4 goes from 70 to 100, 5 from 250 to 300, and 3, no
    // longer shielded, is removed.
    EXPECT_EQ(storedAccounts(), (std::map<qint64, QString>{{4, QStringLiteral("A 零钱 100")},
                                                           {5, QStringLiteral("A 老王 300")},
                                                           {6, QStringLiteral("A 钱包 60")}}));
}

}  // namespace
