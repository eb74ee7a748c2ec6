// The debt detail page against the fake server: the header's figures, the
// buttons of an open and a finished record, repaying a settled record,
// finishing and reopening, the entries it opens, and a look at it in both
// themes.
#include "debt_fixture.h"
#include "support/SignIn.h"
#include "ui/asset/debtloan/append/AppendDebtPage.h"
#include "ui/asset/debtloan/detail/DebtAssetDetailPage.h"
#include "ui/asset/debtloan/home/DebtLoanHomePage.h"
#include "ui/asset/debtloan/home/debt_loan_widgets.h"
#include "ui/asset/debtloan/pay/PayDebtPage.h"
#include "ui/asset/debtloan/submit/SubmitLoanPage.h"
#include "ui/bill/bill_handler.h"
#include "utils/crash/unawaited.h"

#include <QAbstractButton>

namespace {

// The tests store records in the local tables, script the server's answers and then work the
// detail page by its buttons. open() pushes a page and settle() holds the test until its bills are
// loaded, since the checks read labels without waiting. The finish tests follow one tap into the
// stored record, the events sent and, where one is open, the debts list underneath. One of them
// holds the server's answer back to change the ledger or the user while the request is on its way.
// The shared page pointer empties itself when a page is destroyed, which is how a test knows that
// it has left.
const QString kDebtFinishPath = QStringLiteral("/asset/finish");
const QString kDebtBillsPath = QStringLiteral("/bill/listbyasset");

class DebtDetailTest : public DebtPageTest {
protected:
    void SetUp() override {
        DebtPageTest::SetUp();
        // The empty bill list with hasmore 0 lets an opened page finish loading without a further
        // page to ask for.
        server->replyJson(kDebtBillsPath, Json{{"ec", 200}, {"data", {{"list", Json::array()}, {"hasmore", 0}}}});
    }
    // Opens the record and waits until it has read its bills and the
    // server's first page.
    DebtAssetDetailPage* open(const Asset& r) {
        page = push(new DebtAssetDetailPage(r));
        settle();
        return page;
    }
    // Done when the local read is over, the refresh button is not turning and no further page is
    // loading; a page without that button counts as not refreshing. A destroyed page ends the wait
    // as well, so a test that needs it checks the pointer afterwards.
    void settle() {
        EXPECT_TRUE(waitUntil([this] {
            if (!page) return true;
            const bool refreshing = page->refreshButton() && page->refreshButton()->isRefreshing();
            return !page->firstLocalPending() && !refreshing && !page->loadingMore();
        })) << "the record's page is still loading";
    }
    QString text(const char* name) const { return child<QLabel>(page, name)->text(); }
    // Labels and values are paired by position, which relies on both being found in the same
    // order. Should one list be longer, its surplus is left out.
    QStringList items() const {
        QStringList out;
        const auto labels = page->header()->findChildren<QLabel*>(QStringLiteral("debtDetailItemLabel"));
        const auto values = page->header()->findChildren<QLabel*>(QStringLiteral("debtDetailItemValue"));
        for (int i = 0; i < labels.size() && i < values.size(); ++i) out << labels[i]->text() + "=" + values[i]->text();
        return out;
    }
    // Also false when the page has no bottom bar, whereas button() below needs the bar to be
    // there.
    bool hasButton(const char* name) const {
        return page->bottomBar() && page->bottomBar()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    QAbstractButton* button(const char* name) const {
        return page->bottomBar()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    // What a button shows: the texts of its labels.
    QString label(const char* name) const {
        QStringList texts;
        for (QLabel* l : button(name)->findChildren<QLabel*>())
            if (!l->text().isEmpty()) texts << l->text();
        return texts.join(QLatin1Char(' '));
    }

    QPointer<DebtAssetDetailPage> page;
};

TEST_F(DebtDetailTest, TheHeaderShowsWhatIsLeftAndTheTerms) {
    // A borrowed record keeps its amounts below zero: -300 is left of -1000, with 700 repaid. The
    // header shows all of them without the sign.
    Asset r = record(1, Asset::STYPE_BORROWED, -300, -1000, 700);
    r.createtime = QDateTime(QDate(2026, 10, 2), QTime(12, 0)).toSecsSinceEpoch();
    open(r);
    EXPECT_EQ(text("debtDetailCaption"), QStringLiteral("剩余待还"));
    EXPECT_EQ(text("debtDetailAmount"), QStringLiteral("300.00"));
    EXPECT_EQ(items(), (QStringList{"已还金额=700.00", "借款总额=1000.00", "借款日期=2026-11-02", "还款日期=无",
                                    "添加日期=2026-10-02", "计入总借入=是"}));

    // A lent record below zero shows nothing outstanding; without terms only the amount.
    EXPECT_EQ(debt_loan_view::outstandingText(record(2, Asset::STYPE_LENT, -5, 10)), QStringLiteral("0.00"));
    EXPECT_TRUE(debt_detail::headerItems(record(3, Asset::STYPE_LENT, 5, std::nullopt)).isEmpty());
    Asset noStart = record(4, Asset::STYPE_LENT, 5, 5, std::nullopt, 0);
    noStart.loanInfo->startdate.reset();
    // The positions match the borrowed list above: 2 is the start date, 5 tells whether the record
    // counts towards the total.
    const auto lent = debt_detail::headerItems(noStart);
    EXPECT_EQ(lent.at(2).value, QStringLiteral("无"));
    EXPECT_EQ(lent.at(5).label, QStringLiteral("计入总借出"));
    EXPECT_EQ(lent.at(5).value, QStringLiteral("否"));
    EXPECT_EQ(debt_detail::leftCaption(noStart), QStringLiteral("剩余待收"));
}

TEST_F(DebtDetailTest, ASettledRecordIsNotRepaidTheButtonsOpenThePages) {
    store({record(1, Asset::STYPE_BORROWED, 0, -100, 100)});
    open(storedAsset(1));
    // A settled record that is not finished keeps its pay button; it is the tap that is turned
    // down, with a message.
    EXPECT_TRUE(hasButton("debtDetailPay"));
    EXPECT_EQ(label("debtDetailPay"), QStringLiteral("还款"));
    // Kept to show that the message came instead of the pay page and not along with it.
    const int depth = window->navigator()->depth();
    clickCentre(button("debtDetailPay"));
    waitUntil([this] { return !toasts.texts().isEmpty(); });
    EXPECT_EQ(toasts.texts(), QStringList{"债务已经结清"});
    EXPECT_EQ(window->navigator()->depth(), depth);

    clickCentre(button("debtDetailAppend"));
    waitUntil([this] { return currentPageAs<AppendDebtPage>() != nullptr; });
    QPointer<AppendDebtPage> append = currentPageAs<AppendDebtPage>();
    ASSERT_NE(append, nullptr);
    EXPECT_EQ(append->record()->assetId, 1);
    window->navigator()->pop();
    // The popped page has to be destroyed first, so that the next click lands on the detail page
    // again.
    EXPECT_TRUE(waitUntil([&] { return append.isNull(); }));

    clickCentre(page->findChild<QWidget*>(QStringLiteral("assetDetailEdit")));
    waitUntil([this] { return currentPageAs<SubmitLoanPage>() != nullptr; });
    QPointer<SubmitLoanPage> edit = currentPageAs<SubmitLoanPage>();
    EXPECT_NE(edit, nullptr);
    window->navigator()->pop();
    EXPECT_TRUE(waitUntil([&] { return edit.isNull(); }));

    // With something left, the pay page opens; its save comes back as new figures.
    store({record(2, Asset::STYPE_LENT, 200, 200, 0), funds(7, 0)});
    acceptUploads(true);
    window->navigator()->pop();
    // open() puts the next page into the same pointer, so the end of the first page has to be seen
    // before that.
    EXPECT_TRUE(waitUntil([this] { return page.isNull(); }));
    open(storedAsset(2));
    EXPECT_EQ(label("debtDetailPay"), QStringLiteral("收款"));
    clickCentre(button("debtDetailPay"));
    waitUntil([this] { return currentPageAs<PayDebtPage>() != nullptr; });
    QPointer<PayDebtPage> pay = currentPageAs<PayDebtPage>();
    ASSERT_TRUE(pay);
    type(pay, "payMoney", QStringLiteral("50"));
    save(pay, "paySave");
    EXPECT_FALSE(pay);
    // 50 received of 200 leaves 150.00, and the header has to show it without the page being
    // opened again.
    waitUntil([this] { return text("debtDetailAmount") == QStringLiteral("150.00"); });
    EXPECT_EQ(text("debtDetailAmount"), QStringLiteral("150.00"));
}

TEST_F(DebtDetailTest, FinishingAndReopeningFlipOnlyAfterTheServerTookIt) {
    store({record(1, Asset::STYPE_BORROWED, -300, -300)});
    // With its request refused, the list can show only what the local table holds, so its size
    // below follows the finish and not a server answer.
    server->replyJson(QStringLiteral("/asset/listloan"), Json{{"ec", 500}, {"em", "busy"}});
    // The open list of the kind is underneath and follows the finish.
    QPointer<DebtLoanHomePage> list = openDebtList(Asset::STYPE_BORROWED, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->stat().assetList().size(), 1);
    open(storedAsset(1));
    EXPECT_EQ(label("debtDetailFinish"), QStringLiteral("结束债务"));

    // A refusal changes nothing.
    server->replyJson(kDebtFinishPath, Json{{"ec", 500}, {"em", "busy"}});
    // The list's refusal carries the same word, busy, so earlier messages are cleared and cannot
    // end the wait below.
    toasts.clear();
    clickCentre(button("debtDetailFinish"));
    press("dialogConfirm", [this] { return toasts.texts().contains(QStringLiteral("busy")); });
    EXPECT_EQ(server->requestsTo(kDebtFinishPath).size(), 1u);
    EXPECT_EQ(server->requestsTo(kDebtFinishPath).at(0).field("did"), "1");
    EXPECT_FALSE(page->isFinished());
    EXPECT_EQ(storedAsset(1).status, 0);
    EXPECT_TRUE(debtEvents.filter(QStringLiteral("refresh_debt_local")).isEmpty());

    server->replyJson(kDebtFinishPath, ok());
    clickCentre(button("debtDetailFinish"));
    press("dialogConfirm", [this] { return page->isFinished(); });
    // The list underneath reloads, and asks the server again.
    settleDebtList(list);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(page->isFinished());
    EXPECT_EQ(storedAsset(1).status, 1);
    EXPECT_TRUE(debtEvents.contains(QStringLiteral("asset.refresh_debt_local")));
    EXPECT_TRUE(events.contains(QStringLiteral("asset.refresh_local")));
    EXPECT_FALSE(hasButton("debtDetailPay"));
    EXPECT_FALSE(hasButton("debtDetailAppend"));
    EXPECT_EQ(label("debtDetailFinish"), QStringLiteral("已结束"));
    EXPECT_TRUE(list->stat().assetList().isEmpty());

    // Reopening brings the buttons back at once.
    clickCentre(button("debtDetailFinish"));
    press("dialogConfirm", [this] { return !page->isFinished(); });
    settleDebtList(list);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(page->isFinished());
    EXPECT_EQ(storedAsset(1).status, 0);
    EXPECT_TRUE(hasButton("debtDetailPay"));
    EXPECT_TRUE(hasButton("debtDetailAppend"));
    EXPECT_EQ(list->stat().assetList().size(), 1);
}

// Finishing writes only the finished state onto the stored record, for the
// user who asked: what the ledger came to hold while the server answered (a
// repayment deleted, the server's copy from the debts list) stays.
TEST_F(DebtDetailTest, FinishingWritesOnlyTheStateOntoTheStoredRecordForTheUserWhoAsked) {
    enum class Meanwhile { RepaymentDeleted, ListRefreshed, OtherUser };
    const struct {
        const char* name;
        Meanwhile what;
    } cases[] = {
        {"a repayment deleted", Meanwhile::RepaymentDeleted},
        {"the debts list refreshed", Meanwhile::ListRefreshed},
        {"another user signed in", Meanwhile::OtherUser},
    };
    // Differs from the stored record in its name only, so that name turning up in the table proves
    // that the list's answer was written.
    Asset renamed = record(1, Asset::STYPE_BORROWED, -200, -300, 100);
    renamed.name = QStringLiteral("老王");
    server->replyJson(kDebtFinishPath, ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list that left before the server finished the record.
        server->replyJson(QStringLiteral("/asset/listloan"), assetAnswer({renamed}));
        // The last case ends with B signed in, so each round signs in as A again and then empties
        // the tables before filling them.
        signInAs("A");
        ASSERT_TRUE(AssetDao().deleteAll().has_value());
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        // Borrowed 300, of which 100 repaid from account 7.
        store({record(1, Asset::STYPE_BORROWED, -200, -300, 100), funds(7, 400)});
        Bill repayment = syncedBill(31, Bill::TYPE_DEBT_REPAY, 100, 1);
        repayment.fromid = 7;
        repayment.time = 1765000100;
        ASSERT_TRUE(BillDao().insertOrReplace(repayment));
        QPointer<DebtLoanHomePage> list;
        // Opened before the detail page so that it lies underneath, and only for the case that
        // refreshes it.
        if (c.what == Meanwhile::ListRefreshed) list = openDebtList(Asset::STYPE_BORROWED, 0);
        open(storedAsset(1));
        ASSERT_NE(page, nullptr);

        // Holding the answer back opens the gap that this test is about: the request has left, but
        // its result is not yet handled.
        server->holdReplies(kDebtFinishPath);
        clickCentre(button("debtDetailFinish"));
        press("dialogConfirm");
        // The change below may only start once the request is really on its way; otherwise it
        // would come before the finish and prove nothing.
        ASSERT_TRUE(waitUntil([this] { return server->heldCount() == 1; })) << "no request held";
        switch (c.what) {
        case Meanwhile::RepaymentDeleted:
            // Taking back the repayment of 100 moves the debt from -200 to the full -300.
            ASSERT_EQ(bill_handler::deleteLocally(repayment).outcome, bill_handler::Deletion::Outcome::Deleted);
            ASSERT_EQ(balanceOf(1), -300);
            break;
        case Meanwhile::ListRefreshed:
            ASSERT_NE(list, nullptr);
            unawaited(list->refreshByUser());
            ASSERT_TRUE(waitUntil([] { return storedAsset(1).name == QStringLiteral("老王"); }));
            settleDebtList(list);
            break;
        case Meanwhile::OtherUser:
            signInAs("B");
            break;
        }
        // The server holds the record finished from its answer on.
        server->replyJson(QStringLiteral("/asset/listloan"), assetAnswer({}));
        // Taken after the change, so it is the record as the answer will meet it, and not the one
        // the page was opened with.
        const Asset before = storedAsset(1);
        // Only events caused by the answer may count, so those of the set-up and of the change are
        // dropped.
        debtEvents.clear();
        server->releaseHeld();
        ASSERT_TRUE(waitUntil([this] { return !page || !page->isFinishing(); }));
        // Follow-up requests and deferred work run out before the record is read, so a late write
        // would still be noticed.
        ASSERT_TRUE(waitForRequests());
        runDeferred();

        const Asset after = storedAsset(1);
        if (c.what == Meanwhile::OtherUser) {
            EXPECT_EQ(after.toDbJson(), before.toDbJson()) << "the answer wrote for a user who left";
            EXPECT_TRUE(debtEvents.isEmpty()) << debtEvents.join(QLatin1Char(' ')).toStdString();
        } else {
            EXPECT_EQ(after.status, Asset::STATUS_FINISHED);
            // All stored columns are compared, with the status as the sole difference. Writing
            // back the page's older copy would undo the deleted repayment or the new name and fail
            // here.
            Asset expected = before;
            expected.status = Asset::STATUS_FINISHED;
            EXPECT_EQ(after.toDbJson(), expected.toDbJson()) << "more than the finished state was written";
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->isFinished());
            // The page was opened at 200.00, so 300.00 shows that the header follows the ledger
            // after the repayment was deleted.
            EXPECT_EQ(text("debtDetailAmount"),
                      c.what == Meanwhile::RepaymentDeleted ? QStringLiteral("300.00") : QStringLiteral("200.00"));
        }
        if (c.what == Meanwhile::RepaymentDeleted) {
            EXPECT_EQ(after.money, -300);
            // An absent total counts as nothing repaid.
            EXPECT_EQ(after.loanInfo->totalpay.value_or(0), 0);
        }
        // pop() returns false once nothing more can be taken off, which ends the loop. The debts
        // list of the second case goes this way too.
        while (window->navigator()->pop()) {
        }
        EXPECT_TRUE(waitUntil([this] { return page.isNull(); }));
    }
}

TEST_F(DebtDetailTest, ARowOfTheDebtsListOpensTheRecord) {
    store({record(1, Asset::STYPE_BORROWED, -300, -300)});
    server->replyJson(QStringLiteral("/asset/listloan"), assetAnswer({record(1, Asset::STYPE_BORROWED, -300, -300)}));
    QPointer<DebtLoanHomePage> list = openDebtList(Asset::STYPE_BORROWED, 0);
    ASSERT_NE(list, nullptr);
    clickCentre(list->content()->findChild<DebtLoanItemWidget*>());
    waitUntil([this] { return currentPageAs<DebtAssetDetailPage>() != nullptr; });
    // The list pushed this page, not open(), so the pointer is set by hand before settle() and the
    // other helpers can use it.
    page = currentPageAs<DebtAssetDetailPage>();
    ASSERT_NE(page, nullptr);
    // It asks the server for the record's bills: the answer is in before the end.
    settle();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->account().assetId, 1);
}

TEST_F(DebtDetailTest, LooksRightInBothThemes) {
    Asset r = record(1, Asset::STYPE_BORROWED, -300, -1000, 700);
    lookInBothThemes(QStringLiteral("debtloan"), QStringLiteral("detail"), [this, r] { open(r); });
    // Fully collected, 100 of 100, and finished through the last argument, for the look of a
    // closed record.
    Asset done = record(2, Asset::STYPE_LENT, 0, 100, 100, 1, 1);
    lookInBothThemes(QStringLiteral("debtloan"), QStringLiteral("detail_finished"), [this, done] { open(done); },
                     {QSize(450, 800)});
}

}  // namespace
