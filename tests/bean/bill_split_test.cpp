/*
 * Checks how one bill is split over the sums of a StatSet. The table test puts each bill alone
 * into a RangeBillListDay, with or without an account, and compares the list's sums, those of its
 * first group, the two counts and the category entry with the expected numbers. The other tests
 * call BillStatItem directly to compare normal and budget mode, and add small decimals through a
 * list to check for exact cents.
 */
#include "bean/BillStatItem.h"
#include "bean/RangeBillList.h"
#include "bill_list_fixtures.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace bill_fixtures;

namespace {

using Field = CentSum StatSet::*;

// Every amount of a StatSet by name, so a case can say which ones a bill
// fills and the test can check that all the others stay 0.
const std::vector<std::pair<std::string, Field>>& allFields() {
    // Built on the first call and then shared by reference. The table test walks this list, not
    // the names in a case, so a StatSet amount has to be listed here to be checked, and a case has
    // to spell its names exactly as here.
    static const std::vector<std::pair<std::string, Field>> fields = {
        {"assetIncome", &StatSet::assetIncome},
        {"assetBaoxiaoIn", &StatSet::assetBaoxiaoIn},
        {"assetRefundIn", &StatSet::assetRefundIn},
        {"assetTransferIn", &StatSet::assetTransferIn},
        {"assetHuankuanIn", &StatSet::assetHuankuanIn},
        {"assetDebtCollectIn", &StatSet::assetDebtCollectIn},
        {"assetInterestIn", &StatSet::assetInterestIn},
        {"income", &StatSet::income},
        {"baoxiaoIncome", &StatSet::baoxiaoIncome},
        {"refundIncome", &StatSet::refundIncome},
        {"assetBorrowIn", &StatSet::assetBorrowIn},
        {"interestIncome", &StatSet::interestIncome},
        {"assetSpend", &StatSet::assetSpend},
        {"assetBaoxiaoOut", &StatSet::assetBaoxiaoOut},
        {"assetTransferOut", &StatSet::assetTransferOut},
        {"assetTransfeeOut", &StatSet::assetTransfeeOut},
        {"assetHuankuanOut", &StatSet::assetHuankuanOut},
        {"assetLendOut", &StatSet::assetLendOut},
        {"assetDebtRepayOut", &StatSet::assetDebtRepayOut},
        {"assetInterestOut", &StatSet::assetInterestOut},
        {"spend", &StatSet::spend},
        {"baoxiaoSpend", &StatSet::baoxiaoSpend},
        {"transfee", &StatSet::transfee},
        {"interestSpend", &StatSet::interestSpend},
        {"baoxiao", &StatSet::baoxiao},
        {"baoxiaoWaiting", &StatSet::baoxiaoWaiting},
        {"transfer", &StatSet::transfer},
        {"huankuan", &StatSet::huankuan},
    };
    return fields;
}

// The id is enough here, as the cases tell accounts apart by id.
Asset account(qint64 id) {
    Asset a;
    a.assetId = id;
    return a;
}

// Works on its own copy, so the bill passed in keeps its flag. The default leaves the bill out of
// income and spending.
Bill notCounted(Bill b, qint64 flag = BillExtra::FLAG_NOT_COUNT) {
    b.setFlag(flag);
    return b;
}

// Overwrites all three ids, so from and to fall back to -1 (no account) even if the fixture had
// set them. That is why the case "reimbursed into the account" passes 9 here again as the target.
Bill withAssets(Bill b, qint64 assetId, qint64 from = -1, qint64 to = -1) {
    b.assetid = assetId;
    b.fromid = from;
    b.targetid = to;
    return b;
}

// Filled by position in the table, so the order of the fields matters. An empty accountId means a
// list without an account, and the counts default to 0 for bills that are neither spending nor
// income, such as a plain transfer.
struct SplitCase {
    const char* name;
    Bill bill;
    std::optional<qint64> accountId;
    std::map<std::string, double> amounts;
    qint64 spendCount = 0;
    qint64 incomeCount = 0;
    // Spending or income the bill's category gets (none: no entry).
    std::optional<double> categorySum = std::nullopt;
};

}  // namespace

TEST(BillSplitTest, EachBillAddsExactlyItsShareToTheSums) {
    // Reimbursement shows the pattern: the full 100 goes to baoxiao, and only the difference
    // reaches spending or income. With 80 paid back, 20 is baoxiaoSpend and counts as one
    // spending; with 120 paid back, 20 is baoxiaoIncome and counts as one income. A coupon of -5
    // on a transfer of 500 makes 505 arrive at the target while 500 leaves the source.
    const std::vector<SplitCase> cases = {
        {"spend 100 refunded 30", refunded(1, 100, 30, 7), {}, {{"spend", 70}}, 1, 0, 70},
        {"spend 100 refunded 130", refunded(1, 100, 130, 7), {}, {{"refundIncome", 30}}, 0, 0, std::nullopt},
        {"spend 100 refunded exactly", refunded(1, 100, 100, 7), {}, {}, 0, 0, std::nullopt},
        {"income", bill(1, Bill::TYPE_INCOME, 50, 0, 8), {}, {{"income", 50}}, 0, 1, 50},
        {"spend not counted, own account", notCounted(withAssets(bill(1, Bill::TYPE_SPEND, 100, 0, 7), 3)), 3,
         {{"assetSpend", 100}}, 0, 0, std::nullopt},
        {"reimbursed 80 of 100", reimbursable(1, 100, 80), {}, {{"baoxiao", 100}, {"baoxiaoSpend", 20}}, 1, 0},
        {"reimbursed 120 of 100", reimbursable(1, 100, 120), {}, {{"baoxiao", 100}, {"baoxiaoIncome", 20}}, 0, 1},
        {"reimbursed 100 of 100", reimbursable(1, 100, 100), {}, {{"baoxiao", 100}}, 0, 0},
        {"not reimbursed", reimbursable(1, 100, std::nullopt), {}, {{"baoxiao", 100}, {"baoxiaoWaiting", 100}}},
        {"reimbursed into the account", withAssets(reimbursable(1, 100, 80, 9), 3, -1, 9), 9,
         {{"baoxiao", 100}, {"baoxiaoSpend", 20}, {"assetBaoxiaoIn", 80}}, 1, 0},
        {"transfer with coupon, target's list", transfer(1, 500, 3, 4, -5), 4,
         {{"assetTransferIn", 505}, {"transfer", 505}}},
        {"transfer with coupon, source's list", transfer(1, 500, 3, 4, -5), 3,
         {{"assetTransferOut", 500}, {"transfer", 505}}},
        {"transfer with fee, source's list", transfer(1, 500, 3, 4, 2), 3,
         {{"assetTransferOut", 500}, {"transfer", 500}, {"transfee", 2}, {"assetTransfeeOut", 2}}, 1, 0},
        {"repayment into the card", withAssets(bill(1, Bill::TYPE_REPAY, 300), -1, 3, 4), 4,
         {{"assetHuankuanIn", 300}, {"huankuan", 300}}},
        {"interest expense not counted", notCounted(bill(1, Bill::TYPE_INTEREST_EXPENSE, 12, 0, 7)), {},
         {{"interestSpend", 12}}, 1, 0, 12},
        {"interest income", withAssets(bill(1, Bill::TYPE_INTEREST_INCOME, 4), 3), 3,
         {{"interestIncome", 4}, {"assetInterestIn", 4}}, 0, 1},
        {"refund bill into the account", withAssets(bill(1, Bill::TYPE_REFUND, 30), 3), 3, {{"assetRefundIn", 30}}},
        {"lending out of the account", withAssets(bill(1, Bill::TYPE_LEND_OUT, 60), -1, 3, 5), 3,
         {{"assetLendOut", 60}}},
        {"debt collected into the account", withAssets(bill(1, Bill::TYPE_DEBT_COLLECT, 60), -1, 5, 3), 3,
         {{"assetDebtCollectIn", 60}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without an account the asset sums are expected to stay 0. With one, they follow the
        // money through that account even when the bill is not counted: 100 in assetSpend beside 0
        // in spend.
        RangeBillListDay list(c.accountId ? std::optional<Asset>(account(*c.accountId)) : std::nullopt);
        list.refresh(QList<Bill>{c.bill});
        for (const auto& [name, field] : allFields()) {
            const auto expected = c.amounts.find(name);
            const double want = expected == c.amounts.end() ? 0.0 : expected->second;
            EXPECT_DOUBLE_EQ(list.stat.*field, want) << name;
            // A single bill makes a single group, so that group has to carry the same sums as the
            // whole list.
            EXPECT_DOUBLE_EQ(list.groupAt(0)->stat.*field, want) << "group " << name;
        }
        EXPECT_EQ(list.stat.spendCount, c.spendCount);
        EXPECT_EQ(list.stat.incomeCount, c.incomeCount);
        if (c.categorySum) {
            // Stops the test here if there is no entry, because the next line dereferences
            // begin().
            ASSERT_EQ(list.categoryStats.size(), 1u);
            const CategoryStat& cs = list.categoryStats.begin()->second;
            // Adding both sides lets one expected number serve a spending bill (70) as well as an
            // income bill (50).
            EXPECT_DOUBLE_EQ(cs.spend + cs.income, *c.categorySum);
        } else {
            // A bill without a category share must leave no entry at all, not one holding 0, as
            // with the spending that was refunded exactly.
            EXPECT_TRUE(list.categoryStats.empty());
        }
    }
}

TEST(BillSplitTest, NotCountedAmountsAndBudgetMode) {
    // Left out of income and spending: the amount moves to the not-counted
    // side, together with its fee.
    Bill spend = notCounted(bill(1, Bill::TYPE_SPEND, 100));
    spend.setFeeOrCoupon(3);
    const BillStatItem normal = BillStatItem::fromBill(spend);
    EXPECT_DOUBLE_EQ(normal.spend, 0);
    EXPECT_DOUBLE_EQ(normal.transfee, 0);
    // 100 of spending plus the fee of 3.
    EXPECT_DOUBLE_EQ(normal.notCountSpend, 103);

    // Budgets still count it unless it is also left out of budgets.
    const BillStatItem budget = BillStatItem::fromBill2(spend, true);
    EXPECT_DOUBLE_EQ(budget.spend, 100);
    EXPECT_DOUBLE_EQ(budget.transfee, 3);
    // Budget mode keeps 100 and 3 in their own fields, and budgetUse() adds them up.
    EXPECT_DOUBLE_EQ(budget.budgetUse(), 103);
    // The two flags work independently: this bill uses nothing of the budget but is still 100 of
    // normal spending.
    const Bill outOfBudget = notCounted(bill(2, Bill::TYPE_SPEND, 100), BillExtra::FLAG_NOT_BUDGET);
    EXPECT_DOUBLE_EQ(BillStatItem::fromBill2(outOfBudget, true).budgetUse(), 0);
    EXPECT_DOUBLE_EQ(BillStatItem::fromBill(outOfBudget).spend, 100);

    // Only the gain of 120 - 100 = 20 moves to the not-counted side.
    const BillStatItem gain = BillStatItem::fromBill(notCounted(reimbursable(3, 100, 120)));
    EXPECT_DOUBLE_EQ(gain.baoxiaoIncome, 0);
    EXPECT_DOUBLE_EQ(gain.notCountIncome, 20);
}

TEST(BillSplitTest, SumsStayInWholeCents) {
    RangeBillListDay list;
    list.refresh(QList<Bill>{bill(1, Bill::TYPE_SPEND, 0.1), bill(2, Bill::TYPE_SPEND, 0.2),
                             bill(3, Bill::TYPE_INCOME, 0.7)});
    // EXPECT_EQ is deliberate, since EXPECT_DOUBLE_EQ would let tiny errors pass. In plain doubles
    // 0.1 + 0.2 gives 0.30000000000000004 and 0.7 - 0.3 gives 0.39999999999999997, so neither
    // check would hold without exact cents.
    EXPECT_EQ(list.stat.spend, 0.3);
    EXPECT_EQ(list.stat.jieYu(), 0.4);
    EXPECT_EQ(list.stat.totalSpend(), 0.3);
}
