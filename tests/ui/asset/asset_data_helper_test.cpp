// The local balance rules of bills: what a transfer takes and brings, the
// debt record and money account rules of debt bills, their account texts,
// and the deletion of an account with its bills.
#include "ui/asset/AssetDataHelper.h"
#include "ui/bill/bill_detail_fixture.h"

namespace {

// Signed in as "A", with the bill fixture's accounts and debt records.
class AssetDataHelperTest : public BillDetailTestBase {
protected:
    // Hides the base fixture's helper of the same name, so the inner call must stay qualified: a
    // plain bill(id, type, 10) would pick this overload with 10 as assetid and recurse without
    // end. Every bill made here has an amount of 10, and -1 marks a side with no account.
    static Bill bill(qint64 id, qint64 type, qint64 assetid, qint64 fromid = -1, qint64 targetid = -1) {
        Bill b = BillDetailTestBase::bill(id, type, 10);
        b.assetid = assetid;
        b.fromid = fromid;
        b.targetid = targetid;
        return b;
    }
};

// The fee's sign decides which side it touches. A positive fee is added to what the source pays
// (100 + 2 = 102) and leaves the target's amount alone; a negative one leaves the source at 100
// and is added on the target side (95 + 5 = 100).
TEST_F(AssetDataHelperTest, TransferAndRefundAmounts) {
    CurrencyExtra c;
    c.ss = QStringLiteral("USD");
    c.tv = 72.35;
    CurrencyExtra noTarget;
    noTarget.ss = QStringLiteral("USD");
    EXPECT_EQ(AssetDataHelper::get_transfer_from_asset_money(100, 2), 102);
    // EXPECT_EQ compares doubles exactly, and plain binary addition of 0.1 and 0.2 misses 0.3, so
    // the helper's result has to be rounded or computed in decimal.
    EXPECT_EQ(AssetDataHelper::get_transfer_from_asset_money(0.1, 0.2), 0.3);
    EXPECT_EQ(AssetDataHelper::get_transfer_from_asset_money(100, -5), 100);
    EXPECT_EQ(AssetDataHelper::get_transfer_target_asset_money(std::nullopt, 95, -5), 100);
    EXPECT_EQ(AssetDataHelper::get_transfer_target_asset_money(std::nullopt, 98, 2), 98);
    EXPECT_EQ(AssetDataHelper::get_transfer_target_asset_money(c, 98, -5), 72.35)
        << "the converted amount wins over money and fee";
    // A currency entry without a converted amount counts as none, and money and fee decide again.
    EXPECT_EQ(AssetDataHelper::get_transfer_target_asset_money(noTarget, 95, -5), 100);
    // The converted amount applies only when the given currency differs from the entry's own; for
    // the same currency, or with no entry, the plain 10 stands.
    EXPECT_EQ(AssetDataHelper::getTargetAssetMoneyFromRefund(QStringLiteral("CNY"), 10, c), 72.35);
    EXPECT_EQ(AssetDataHelper::getTargetAssetMoneyFromRefund(QStringLiteral("USD"), 10, c), 10);
    EXPECT_EQ(AssetDataHelper::getTargetAssetMoneyFromRefund(QStringLiteral("CNY"), 10, std::nullopt), 10);
}

TEST_F(AssetDataHelperTest, DebtRecordsKeepTheirSideOfZero) {
    struct Case {
        const char* name;
        qint64 type;
        double money;
        // The amount the bill had before an edit, 0 for a new bill; only the difference to it
        // moves the record.
        double oldMoney;
        Asset record;
        double balance;
        double principal;
        double repaid;
    };
    // The last three arguments of debt() are balance, principal and repaid sum. Type 51 balances
    // stay at or below zero, type 52 at or above. Repaying 600 on -500 stops at 0, yet the repaid
    // sum takes it in full: 500 + 600 = 1100. Cutting a loan from 300 to 100 takes 200 off the
    // principal, and the balance of 50 stops at 0 instead of -150.
    const std::vector<Case> cases = {
        {"repayment past the debt", Bill::TYPE_DEBT_REPAY, 600, 0, debt(5, 51, -500, -1000, 500), 0, -1000, 1100},
        {"repayment", Bill::TYPE_DEBT_REPAY, 200, 0, debt(5, 51, -500, -1000, 500), -300, -1000, 700},
        {"collection past the loan", Bill::TYPE_DEBT_COLLECT, 400, 0, debt(5, 52, 300, 1000, 700), 0, 1000, 1100},
        {"new borrowing", Bill::TYPE_BORROW_IN, 1000, 0, debt(5, 51, 0, 0, 0), -1000, -1000, 0},
        {"borrowing 1000 edited to 1200", Bill::TYPE_BORROW_IN, 1200, 1000, debt(5, 51, -700, -1000, 300), -900,
         -1200, 300},
        {"lending 300 edited to 100 after 250 came back", Bill::TYPE_LEND_OUT, 100, 300, debt(5, 52, 50, 300, 250), 0,
         100, 250},
        {"interest leaves the record", Bill::TYPE_INTEREST_EXPENSE, 9, 0, debt(5, 51, -5, -5, 0), -5, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper changes the record through the pointer, so each case works on a copy.
        Asset r = c.record;
        AssetDataHelper::handleDebtCurrentAssetData(c.type, c.money, &r, c.oldMoney);
        EXPECT_EQ(r.money, c.balance);
        EXPECT_EQ(r.loanInfo->money, c.principal);
        EXPECT_EQ(r.loanInfo->totalpay, c.repaid);
    }
    AssetDataHelper::handleDebtCurrentAssetData(Bill::TYPE_BORROW_IN, 1, nullptr, 0);  // no record: nothing
}

TEST_F(AssetDataHelperTest, DebtMoneyAccountsAndTexts) {
    ASSERT_TRUE(AssetDao().insertOrReplace(account(3, 500)));
    ASSERT_TRUE(AssetDao().insertOrReplace(account(4, 500)));
    Asset a3 = *AssetDao().findById(Json(3));
    // A separate object for the same account: the helper must see that both are one account and
    // write it once, not compare addresses.
    Asset a3again = a3;
    // A borrowing of 1000 edited to 1200 on the same account adds the 200.
    auto written = AssetDataHelper::handleDebtAboutAssetData(Bill::TYPE_BORROW_IN, 1200, 0, &a3, &a3again, 1000);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(balance(3), 700);
    // Moved to account 4: the old one gives the 1200 back, the new one gets it.
    Asset a4 = *AssetDao().findById(Json(4));
    a3 = *AssetDao().findById(Json(3));
    written = AssetDataHelper::handleDebtAboutAssetData(Bill::TYPE_BORROW_IN, 1200, 0, &a4, &a3, 1200);
    EXPECT_EQ(written.size(), 2);
    // 700 - 1200: unlike a debt record, a money account may cross zero.
    EXPECT_EQ(balance(3), -500);
    EXPECT_EQ(balance(4), 1700);
    // A repayment takes the interest as well; a collection brings it.
    a4 = *AssetDao().findById(Json(4));
    AssetDataHelper::handleDebtAboutAssetData(Bill::TYPE_DEBT_REPAY, 100, 0.3, &a4, nullptr, 0);
    EXPECT_EQ(balance(4), 1599.7);
    // a4 is not read again here, so this call must build on the 1599.7 left by the repayment;
    // starting from the earlier 1700 would end at 1800.3.
    AssetDataHelper::handleDebtAboutAssetData(Bill::TYPE_DEBT_COLLECT, 100, 0.3, &a4, nullptr, 0);
    EXPECT_EQ(balance(4), 1700);

    Asset record = debt(5, 51, 0, 0, 0);
    record.name = QStringLiteral("张三");
    Asset money = account(3, 0);
    money.name = QStringLiteral("钱包");
    // The arrow follows the money: from the person to the wallet for borrowing and collection, the
    // other way for lending and repayment. Interest names the money account alone, and a bill that
    // is no debt bill gets no text.
    const std::vector<std::pair<qint64, std::optional<QString>>> texts = {
        {Bill::TYPE_BORROW_IN, "张三->钱包"},   {Bill::TYPE_DEBT_COLLECT, "张三->钱包"},
        {Bill::TYPE_LEND_OUT, "钱包->张三"},    {Bill::TYPE_DEBT_REPAY, "钱包->张三"},
        {Bill::TYPE_INTEREST_INCOME, "钱包"}, {Bill::TYPE_SPEND, std::nullopt},
    };
    for (const auto& [type, text] : texts) {
        Bill b = bill(1, type, -1);
        AssetDataHelper::handleDebtBillDesc(b, &record, &money);
        EXPECT_EQ(b.descinfo, text) << type;
        // Without a money account no text is set, whatever the type, even though the record's name
        // is known.
        Bill alone = bill(1, type, -1);
        AssetDataHelper::handleDebtBillDesc(alone, &record, nullptr);
        EXPECT_FALSE(alone.descinfo) << type;
    }
}

TEST_F(AssetDataHelperTest, DeletingAnAccountDeletesItsTransfersAndDebtBillsAndDetachesTheRest) {
    ASSERT_TRUE(AssetDao().insertOrReplace(account(3, 500)));
    ASSERT_TRUE(AssetDao().insertOrReplace(account(4, 500)));
    // Account 3 takes a different role in each bill. Either end of a transfer or repayment, the
    // assetid of a borrowing or the fromid of an interest bill removes the bill; as the money side
    // of a debt bill or the account of a spending it is only replaced by -1. Bill 8 does not touch
    // it and must stay as it is.
    const QList<Bill> bills = {
        bill(1, Bill::TYPE_TRANSFER, -1, 3, 4),   bill(2, Bill::TYPE_REPAY, -1, 4, 3),
        bill(3, Bill::TYPE_SPEND, 3),             bill(4, Bill::TYPE_BORROW_IN, 3, -1, 4),
        bill(5, Bill::TYPE_BORROW_IN, 9, -1, 3),  bill(6, Bill::TYPE_INTEREST_EXPENSE, 4, 3),
        bill(7, Bill::TYPE_INTEREST_EXPENSE, 3, 9), bill(8, Bill::TYPE_SPEND, 4),
    };
    ASSERT_TRUE(BillDao().saveAll(bills));
    ASSERT_TRUE(AssetDataHelper::deleteAsset(QStringLiteral("A"), 3));
    EXPECT_FALSE(AssetDao().findById(Json(3)));
    for (qint64 gone : {1, 2, 4, 6}) EXPECT_FALSE(BillDao().findById(Json(gone))) << gone;
    const auto b3 = BillDao().findById(Json(3));
    ASSERT_TRUE(b3);
    EXPECT_EQ(b3->assetid, -1);
    const auto b5 = BillDao().findById(Json(5));
    ASSERT_TRUE(b5);
    EXPECT_EQ(b5->targetid, -1);
    EXPECT_EQ(b5->assetid, 9);
    EXPECT_EQ(BillDao().findById(Json(7))->assetid, -1);
    EXPECT_EQ(BillDao().findById(Json(8))->assetid, 4);
    // Bills 1, 2, 4 and 6 also named account 4, but deleting them along with account 3 does not
    // reverse their amounts there.
    EXPECT_EQ(balance(4), 500);

    // Signed out, deleting a bill leaves the balances to the next refresh.
    AccountManager::resetForTests();
    EXPECT_TRUE(AssetDataHelper::deleteSingleBill(bill(8, Bill::TYPE_SPEND, 4)).isEmpty());
    // Handing back the spending of 10 would show as 510.
    EXPECT_EQ(balance(4), 500);
}

}  // namespace
