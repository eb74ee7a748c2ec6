// The debt presenters without a window: the debts list's data road, and a
// local save that cannot be completed leaves every row as it was.
#include "core/database/DBProvider.h"
#include "debt_fixture.h"
#include "ui/asset/debtloan/append/AppendDebtPresenter.h"
#include "ui/asset/debtloan/home/DebtLoanHomePresenter.h"
#include "ui/asset/debtloan/pay/PayDebtPresenter.h"

#include <QSqlQuery>

namespace {

// One object serves all three presenters. Each call of _updateList adds one entry to `lists`, even
// for the same rows, so its size counts the drawings and its order shows which source came first.
// `finished` collects the outcomes of both kinds of save in the order they ended.
struct RecordingDebtView : DebtLoanHomeView, AppendDebtView, PayDebtView {
    QList<QStringList> lists;
    QList<bool> finished;
    void _updateList(const QList<Asset>& records) override {
        QStringList ids;
        for (const Asset& a : records) ids << QString::number(a.assetId);
        lists << ids;
    }
    void onFinished(bool success) override { finished << success; }
};

class DebtPresenterTest : public DebtPageTest {
protected:
    RecordingDebtView view;
};

TEST_F(DebtPresenterTest, TheListShowsTheTableFirstThenTheServersAnswer) {
    store({record(1, Asset::STYPE_LENT, 5, 5)});
    server->replyJson(QStringLiteral("/asset/listloan"),
                      assetAnswer({record(2, Asset::STYPE_LENT, 5, 5), record(3, Asset::STYPE_LENT, 1, 1)}));
    DebtLoanHomePresenterImpl presenter(&view, Asset::STYPE_LENT, 0);
    // No stamp is written by hand: the first load finds none and asks the server, and its success
    // is what makes the second load fresh.
    ASSERT_TRUE(runTask(presenter.loadList(false, false, 0)));
    EXPECT_EQ(view.lists, (QList<QStringList>{{"1"}, {"2", "3"}}));
    EXPECT_FALSE(AssetDao().findById(Json(1)));
    // Fresh now: the table alone.
    ASSERT_TRUE(runTask(presenter.loadList(false, false, 0)));
    // Two drawings from the first load, table and answer, and one from the second, with no further
    // request.
    EXPECT_EQ(view.lists.size(), 3);
    EXPECT_EQ(server->requestsTo(QStringLiteral("/asset/listloan")).size(), 1u);
}

TEST_F(DebtPresenterTest, ABillRowThatCannotBeWrittenLeavesTheBalancesAsTheyWere) {
    store({record(1, Asset::STYPE_BORROWED, -500, -500, 0), funds(7, 100)});
    acceptUploads(true);
    QSqlQuery trigger(*DBProvider::db().database());
    // ABORT takes back only the refused INSERT, so balance changes made earlier in the same save
    // stay unless the save undoes them itself. A TEMP trigger exists only on the connection that
    // created it, hence the use of the provider's own database.
    ASSERT_TRUE(trigger.exec(QStringLiteral("CREATE TEMP TRIGGER no_debt_bills BEFORE INSERT ON user_bill "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    AppendDebtPresenterImpl append(&view);
    // The task itself completes even though the save fails. The failure reaches the view as
    // onFinished(false), and the user as a toast.
    ASSERT_TRUE(runTask(append.saveAppendBill(storedAsset(1), storedAsset(7), 200, Bill::TYPE_BORROW_IN, {}, 1765000000,
                                              std::nullopt)));
    PayDebtPresenterImpl pay(&view);
    ASSERT_TRUE(runTask(pay.savePayBill(storedAsset(1), storedAsset(7), 100, 5, Bill::TYPE_DEBT_REPAY, {}, 1765000000,
                                        std::nullopt)));
    EXPECT_EQ(view.finished, (QList<bool>{false, false}));
    EXPECT_EQ(toasts.texts(), (QStringList{"保存失败", "保存失败"}));
    EXPECT_EQ(balanceOf(1), -500);
    EXPECT_EQ(storedAsset(1).loanInfo->money, -500);
    EXPECT_EQ(balanceOf(7), 100);
    EXPECT_TRUE(storedBills().isEmpty());
    EXPECT_FALSE(append.storedBill());
    EXPECT_TRUE(pay.storedBills().isEmpty());
    // Uploads would have been accepted, so a count of 0 means that neither failed save tried one.
    EXPECT_EQ(uploads(), 0u);
    // The trigger lasts as long as the connection, not the test, and would go on refusing bills.
    ASSERT_TRUE(trigger.exec(QStringLiteral("DROP TRIGGER no_debt_bills")));
}

}  // namespace
