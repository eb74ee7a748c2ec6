// The debt form, adding to a debt, and repaying or collecting, against the
// fake server: what is sent, what is stored (bills, the record and the
// money account together), the events, the checks of the inputs, and a
// second save after a failed upload.
#include "database/CategoryDao.h"
#include "debt_fixture.h"
#include "ui/asset/AssetHelper.h"
#include "ui/asset/debtloan/append/AppendDebtPage.h"
#include "ui/asset/debtloan/pay/PayDebtPage.h"
#include "ui/asset/debtloan/submit/SubmitLoanPage.h"
#include "ui/base/base.h"
#include "ui/bill/bill_handler.h"
#include "ui/image/ImagePanelWidget.h"
#include "support/KeyboardWalk.h"
#include "ui/widget/switches.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>

namespace {

// Only the debt form posts its record here. Adding to a debt and repaying upload their bills
// through kSync instead, so tests of those pages count uploads() and not requests to this path.
const QString kLoanSubmitPath = QStringLiteral("/asset/submit");

// Adds builders for the server's side of a save to the debt fixture: the answer to a submitted
// record, and a bill as the server would hand it out. Tests put rows in the local store, type into
// a pushed page, save, and then compare three things that must agree: the request, the stored rows
// and the events.
class DebtFormsTest : public DebtPageTest {
protected:
    void SetUp() override {
        DebtPageTest::SetUp();
        // The routes live in one instance shared by the whole process, so each test starts from
        // the defaults. The test that opens a bill through bill_handler::onEditBill depends on
        // them.
        bill_handler::EditRoutes::instance() = bill_handler::EditRoutes::defaults();
    }
    // The "bill" key is present only when a bill is given. Passing std::nullopt plays the answer
    // to an edit, which creates no first bill and so must move no account.
    static Json submitAnswer(const Asset& stored, const std::optional<Bill>& bill) {
        Json data = {{"asset", withIcon(stored).toJson()}};
        if (bill) data["bill"] = bill->toJson();
        return Json{{"ec", 200}, {"data", data}};
    }
    // The bill comes out as already synced, so a test that wants it waiting for upload has to
    // overwrite the status. Passing -1 as accountId means that no account takes part.
    static Bill serverBill(qint64 id, qint64 type, double money, qint64 recordId, qint64 accountId) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("A");
        b.type = type;
        b.money = money;
        b.time = 1765000000;
        b.status = Bill::STATUS_SYNCED;
        b.assetid = recordId;
        // The account sits on the side the money flows to or from: borrowed money arrives in it
        // (targetid), and for the other types used here it is the source (fromid). The debt record
        // is in assetid either way.
        if (type == Bill::TYPE_BORROW_IN) b.targetid = accountId; else b.fromid = accountId;
        return b;
    }
    // The form fields of a request carry JSON as text, so the field is parsed before single values
    // can be compared.
    static Json requestValue(const FakeServer::Request& r, const char* field) {
        return Json::parse(r.field(QString::fromLatin1(field)).toStdString());
    }
};

// ---- the debt form ----

TEST_F(DebtFormsTest, ANewBorrowedRecordIsSentSignedAndItsFirstBillMovesTheAccount) {
    store({funds(7, 200, "A卡")});
    Asset answer = record(30, Asset::STYPE_BORROWED, -1000, -1000);
    // The answer decides the ids: the record is stored as 30 and its first bill as 900, with
    // account 7 as the target of the 1000.
    server->replyJson(kLoanSubmitPath, submitAnswer(answer, serverBill(900, Bill::TYPE_BORROW_IN, 1000, 30, 7)));
    QPointer<SubmitLoanPage> page = push(SubmitLoanPage::forNew(Asset::STYPE_BORROWED));
    type(page, "loanName", QStringLiteral("  小李 "));
    type(page, "loanMoney", QStringLiteral("1000"));
    page->rows()->setAccount(storedAsset(7));
    // Taken after the push, so a save that closes the form must leave the depth exactly one lower.
    const int depth = window->navigator()->depth();
    save(page, "loanSave");

    ASSERT_EQ(server->requestsTo(kLoanSubmitPath).size(), 1u);
    const FakeServer::Request req = server->requestsTo(kLoanSubmitPath).at(0);
    const Json v = requestValue(req, "v");
    // The user types a plain 1000; the sign comes from the kind of debt. Borrowed money is sent as
    // -1000, both as the balance and as the principal inside "loan".
    EXPECT_EQ(v["money"].get<double>(), -1000);
    EXPECT_EQ(v["type"].get<int>(), 5);
    EXPECT_EQ(v["stype"].get<int>(), 51);
    EXPECT_EQ(v["name"].get<std::string>(), "小李");
    // The loan details may be nested as an object or as JSON text; the test accepts both and
    // checks only the content.
    const Json loan = v.at("loan").is_string() ? Json::parse(v.at("loan").get<std::string>()) : v.at("loan");
    EXPECT_EQ(loan["money"].get<double>(), -1000);
    const Json extra = requestValue(req, "extra");
    EXPECT_EQ(extra["accountId"].get<int>(), 7);
    // This is the four-letter string "null", not a JSON null, on which get<std::string>() would
    // throw.
    EXPECT_EQ(extra["images"].get<std::string>(), "null");
    EXPECT_FALSE(extra.contains("remark"));

    // 200 in the account plus the borrowed 1000 gives 1200, while the record itself holds -1000.
    EXPECT_EQ(balanceOf(7), 1200);
    EXPECT_EQ(storedAsset(30).money, -1000);
    ASSERT_TRUE(BillDao().findById(Json(900)));
    // The whole list is compared, so both the order and the absence of further events count: the
    // bill first, then the record's detail change, then the submit.
    EXPECT_EQ(debtEvents, (QStringList{"bill.add type 6", "asset.detail_change_single 30", "asset.submit 30"}));
    // The QPointer turns null when the page is destroyed, so this proves that the page is gone and
    // not merely hidden.
    EXPECT_FALSE(page);
    EXPECT_EQ(window->navigator()->depth(), depth - 1);
}

// The counterpart of the borrowed case: the amount keeps its plus sign, and with no account chosen
// "accountId" is left out of the extras rather than sent as -1.
TEST_F(DebtFormsTest, ALentRecordWithoutAccountSendsOnlyPicturesAndRemarkAndMovesNoAccount) {
    store({funds(7, 200)});
    server->replyJson(kLoanSubmitPath, submitAnswer(record(31, Asset::STYPE_LENT, 500, 500),
                                            serverBill(901, Bill::TYPE_LEND_OUT, 500, 31, -1)));
    QPointer<SubmitLoanPage> page = push(SubmitLoanPage::forNew(Asset::STYPE_LENT));
    type(page, "loanName", QStringLiteral("小赵"));
    type(page, "loanMoney", QStringLiteral("500"));
    type(page, "loanRemark", QStringLiteral(" 房租 "));
    // A new record counts towards the totals by default, so one click switches that off and
    // "incount" must arrive as 0.
    clickCentre(child(page, "loanCountSwitch"));
    save(page, "loanSave");
    ASSERT_EQ(server->requestsTo(kLoanSubmitPath).size(), 1u);
    const FakeServer::Request req = server->requestsTo(kLoanSubmitPath).at(0);
    const Json extra = requestValue(req, "extra");
    // The two entries are the pictures and the remark; a stray account id would make it three. The
    // remark is sent without its surrounding spaces.
    EXPECT_EQ(extra.size(), 2u);
    EXPECT_EQ(extra["remark"].get<std::string>(), "房租");
    EXPECT_EQ(requestValue(req, "v")["money"].get<double>(), 500);
    EXPECT_EQ(requestValue(req, "v")["incount"].get<int>(), 0);
    EXPECT_EQ(balanceOf(7), 200);
}

// Each case breaks one rule and expects one message, the focus on the field at fault and a page
// that is free again. The request count is checked once at the end and covers all the cases.
TEST_F(DebtFormsTest, TheFormRefusesBadInputWithoutSending) {
    struct Case {
        const char* name;
        const char* money;
        const char* toast;
        const char* focus;
    };
    // The long name has 17 characters, one more than the limit of 16. A name of spaces counts as
    // empty, and a negative amount gets the same message as a missing one.
    for (const Case& c : std::vector<Case>{{"   ", "10", "名称不能为空", "loanName"},
                                           {"一二三四五六七八九十一二三四五六七", "10", "名称不能超过16个字符", "loanName"},
                                           {"小李", "", "请输入金额", "loanMoney"},
                                           {"小李", "-5", "请输入金额", "loanMoney"}}) {
        SCOPED_TRACE(c.toast);
        toasts.clear();
        QPointer<SubmitLoanPage> page = push(SubmitLoanPage::forNew(Asset::STYPE_BORROWED));
        auto* name = child<QLineEdit>(page, "loanName");
        // A length limit on the field would cut the text in setText before the save could see it.
        // Raising it lets the 17 characters reach the form's own check.
        name->setMaxLength(100);
        name->setText(QString::fromUtf8(c.name));
        type(page, "loanMoney", QString::fromLatin1(c.money));
        clickCentre(child(page, "loanSave"));
        waitUntil([this] { return !toasts.texts().isEmpty(); });
        EXPECT_EQ(toasts.texts(), QStringList{QString::fromUtf8(c.toast)});
        EXPECT_EQ(page->focusWidget() ? page->focusWidget()->objectName() : QString(), QString::fromLatin1(c.focus));
        EXPECT_FALSE(page->isBusy());
        window->navigator()->pop();
        // The old page has to be destroyed before the next case pushes its own, so that no two
        // forms are alive together.
        EXPECT_TRUE(waitUntil([&] { return page.isNull(); }));
    }
    EXPECT_TRUE(server->requestsTo(kLoanSubmitPath).empty());
}

TEST_F(DebtFormsTest, EditingSendsNoExtraAndChangesOnlyNameDatesAndCounting) {
    // The figures fit together: a principal of -1000 with 700 repaid leaves a balance of -300.
    Asset r = record(32, Asset::STYPE_BORROWED, -300, -1000, 700);
    r.loanInfo->enddate = QStringLiteral("2027-01-05");
    store({r, funds(7, 50)});
    QPointer<SubmitLoanPage> page = push(SubmitLoanPage::forEdit(r));
    EXPECT_TRUE(page->isEditing());
    // An existing record's amount can't be changed in this form, so the field is not even built.
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("loanMoney")), nullptr);
    // The date comes from record(): 32 % 9 + 1 is 6, hence 2026-11-06. Changing the id changes
    // this date too.
    EXPECT_EQ(page->startDate()->date(), QDate(2026, 11, 6));
    EXPECT_EQ(page->endDate()->date(), QDate(2027, 1, 5));
    type(page, "loanName", QStringLiteral("老王"));
    Asset answer = r;
    answer.name = QStringLiteral("老王");
    server->replyJson(kLoanSubmitPath, submitAnswer(answer, std::nullopt));
    save(page, "loanSave");
    ASSERT_EQ(server->requestsTo(kLoanSubmitPath).size(), 1u);
    const FakeServer::Request req = server->requestsTo(kLoanSubmitPath).at(0);
    EXPECT_FALSE(req.hasField(QStringLiteral("extra")));
    const Json v = requestValue(req, "v");
    // The balance of -300 goes back unchanged, not the principal of -1000. With no bill in the
    // answer, account 7 keeps its 50 and no "bill.add" event is sent.
    EXPECT_EQ(v["money"].get<double>(), -300);
    EXPECT_EQ(storedAsset(32).name, QStringLiteral("老王"));
    EXPECT_EQ(balanceOf(7), 50);
    EXPECT_EQ(debtEvents, (QStringList{"asset.detail_change_single 32", "asset.submit 32"}));
}

TEST_F(DebtFormsTest, AFailedSubmitStoresNothingAndLetsTheUserSaveAgain) {
    server->replyJson(kLoanSubmitPath, Json{{"ec", 500}, {"em", "busy"}});
    QPointer<SubmitLoanPage> page = push(SubmitLoanPage::forNew(Asset::STYPE_BORROWED));
    type(page, "loanName", QStringLiteral("小李"));
    // Zero is a valid amount for a new record, unlike an empty field, so the form does send it and
    // the failure comes from the server.
    type(page, "loanMoney", QStringLiteral("0"));
    save(page, "loanSave");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(debtEvents.isEmpty());
    EXPECT_TRUE(storedBills().isEmpty());
    EXPECT_EQ(requestValue(server->requestsTo(kLoanSubmitPath).at(0), "v")["money"].get<double>(), 0);
}

// The record is handed over directly and is not in the store, so the form has to fill itself from
// the object it is given, including the lent or borrowed kind.
TEST_F(DebtFormsTest, TheEditEntryOfADebtRecordOpensTheForm) {
    const Asset r = record(33, Asset::STYPE_LENT, 10, 10);
    AssetHelper::gotoEdit(window->home(), r);
    waitUntil([this] { return currentPageAs<SubmitLoanPage>() != nullptr; });
    QPointer<SubmitLoanPage> form = currentPageAs<SubmitLoanPage>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isEditing());
    EXPECT_FALSE(form->isBorrowed());
    EXPECT_EQ(child<QLineEdit>(form, "loanName")->text(), QStringLiteral("小王33"));
}

// ---- adding to a debt ----

TEST_F(DebtFormsTest, AppendingRaisesThePrincipalAndTheBalanceFollowsWhatWasRepaid) {
    struct Case {
        qint64 stype;
        double principal, repaid, balance;
        double wantPrincipal, wantBalance, wantAccount;
        qint64 billType;
    };
    // Borrowed: principal -1000 - 500 = -1500, and with 200 repaid the balance is -1300; the
    // account gains 500, from 100 to 600. Lent mirrors the signs, and the account pays out: 100 -
    // 500 = -400, so an account may go below zero.
    for (const Case& c : std::vector<Case>{{Asset::STYPE_BORROWED, -1000, 200, -800, -1500, -1300, 600, 6},
                                           {Asset::STYPE_LENT, 1000, 200, 800, 1500, 1300, -400, 7}}) {
        SCOPED_TRACE(c.stype);
        store({record(40, c.stype, c.balance, c.principal, c.repaid), funds(7, 100, "现金")});
        acceptUploads(true);
        debtEvents.clear();
        QPointer<AppendDebtPage> page = push(AppendDebtPage::forRecord(storedAsset(40)));
        EXPECT_EQ(child<QLineEdit>(page, "appendName")->text(), QStringLiteral("小王40"));
        EXPECT_TRUE(child<QLineEdit>(page, "appendName")->isReadOnly());
        type(page, "appendMoney", QStringLiteral("500"));
        type(page, "appendRemark", QStringLiteral("   "));
        page->rows()->setAccount(storedAsset(7));
        save(page, "appendSave");
        EXPECT_FALSE(page);
        const Asset r = storedAsset(40);
        EXPECT_EQ(r.loanInfo->money, c.wantPrincipal);
        EXPECT_EQ(r.money, c.wantBalance);
        EXPECT_EQ(balanceOf(7), c.wantAccount);
        const QList<Bill> bills = storedBills();
        ASSERT_EQ(bills.size(), 1);
        const Bill& b = bills.at(0);
        EXPECT_EQ(b.type, c.billType);
        EXPECT_EQ(b.money, 500);
        // These two getters hide the direction of the money: the current asset is the debt record
        // and the other one the account, for borrowing and lending alike.
        EXPECT_EQ(b.getDebtCurrentAssetId(), 40);
        EXPECT_EQ(b.getDebtAboutAssetId(), 7);
        EXPECT_EQ(b.remark, QString());
        // The arrow follows the money, from the record to the account when borrowing and the other
        // way round when lending.
        EXPECT_EQ(b.descinfo, c.stype == Asset::STYPE_BORROWED ? QStringLiteral("小王40->现金")
                                                              : QStringLiteral("现金->小王40"));
        EXPECT_EQ(b.status, Bill::STATUS_SYNCED);
        EXPECT_EQ(debtEvents.back(), QStringLiteral("asset.detail_change_single 40"));
        // Both cases share one store, and each expects exactly one bill, so the bills of this case
        // are removed before the next one starts.
        for (const Bill& stored : storedBills()) BillDao().deleteById(Json(static_cast<std::int64_t>(stored.id)));
    }
}

// The local change is made before the upload is answered and is kept when the upload fails. The
// page must therefore remember that its bill exists, so that a second save only sends it again.
TEST_F(DebtFormsTest, AfterAFailedUploadASecondSaveSendsTheSameBillAndMovesNothingTwice) {
    store({record(41, Asset::STYPE_BORROWED, -800, -1000, 200), funds(7, 100)});
    acceptUploads(false);
    QPointer<AppendDebtPage> page = push(AppendDebtPage::forRecord(storedAsset(41)));
    type(page, "appendMoney", QStringLiteral("500"));
    page->rows()->setAccount(storedAsset(7));
    save(page, "appendSave");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isBusy());
    ASSERT_EQ(uploads(), 1u);
    EXPECT_EQ(storedAsset(41).money, -1300);
    EXPECT_EQ(balanceOf(7), 600);
    // The "asset." events are held back until an upload succeeds. Events about the bill itself are
    // not restricted here.
    EXPECT_TRUE(debtEvents.filter(QStringLiteral("asset.")).isEmpty());
    const QList<qint64> first = uploadedIds(server->requestsTo(kSync).at(0));

    acceptUploads(true);
    save(page, "appendSave");
    EXPECT_FALSE(page);
    ASSERT_EQ(uploads(), 2u);
    // The same id must go out again; a new one would make the server keep two bills for one
    // borrowing.
    EXPECT_EQ(uploadedIds(server->requestsTo(kSync).at(1)), first);
    EXPECT_EQ(storedBills().size(), 1);
    // Applying the 500 a second time would show here as -1800 for the balance, -2000 for the
    // principal or 1100 in the account.
    EXPECT_EQ(storedAsset(41).money, -1300);
    EXPECT_EQ(storedAsset(41).loanInfo->money, -1500);
    EXPECT_EQ(balanceOf(7), 600);
}

TEST_F(DebtFormsTest, EditingABorrowingBillFromTheBillScreensMovesOnlyTheDifference) {
    store({record(42, Asset::STYPE_BORROWED, -1000, -1000), funds(7, 100), funds(8, 50, "钱包")});
    // The bill is inserted straight into the store without moving money, so the balances above
    // count as already containing its 100.
    Bill b = serverBill(500, Bill::TYPE_BORROW_IN, 100, 42, 7);
    b.remark = QStringLiteral("旧");
    ASSERT_TRUE(BillDao().insert(b));
    acceptUploads(true);
    ASSERT_TRUE(bill_handler::onEditBill(window->home(), b));
    waitUntil([this] { return currentPageAs<AppendDebtPage>() != nullptr; });
    // The record and the account are read after the first frame.
    runDeferred();
    QPointer<AppendDebtPage> page = currentPageAs<AppendDebtPage>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isEditing());
    EXPECT_EQ(child<QLineEdit>(page, "appendMoney")->text(), QStringLiteral("100.0"));
    EXPECT_EQ(child<QLineEdit>(page, "appendRemark")->text(), QStringLiteral("旧"));
    EXPECT_EQ(child<QLineEdit>(page, "appendName")->text(), QStringLiteral("小王42"));
    EXPECT_EQ(page->rows()->account()->assetId, 7);
    type(page, "appendMoney", QStringLiteral("150"));
    save(page, "appendSave");
    EXPECT_FALSE(page);
    // Raising the bill from 100 to 150 moves only the 50 between them: the account goes from 100
    // to 150 and the principal from -1000 to -1050.
    EXPECT_EQ(balanceOf(7), 150);
    EXPECT_EQ(storedAsset(42).loanInfo->money, -1050);
    EXPECT_EQ(BillDao().findById(Json(500))->money, 150);

    // Another account: the old one gives back, the new one takes.
    Bill edited = *BillDao().findById(Json(500));
    page = push(AppendDebtPage::forBill(edited));
    ASSERT_TRUE(page);
    page->rows()->setAccount(storedAsset(8));
    save(page, "appendSave");
    // The old account gives back the full 150 and ends at 0, while the new one rises from 50 to
    // 200. The debt itself is untouched by a change of account.
    EXPECT_EQ(balanceOf(7), 0);
    EXPECT_EQ(balanceOf(8), 200);

    // No account: the old one gives back and the bill names none.
    edited = *BillDao().findById(Json(500));
    page = push(AppendDebtPage::forBill(edited));
    ASSERT_TRUE(page);
    const QString desc = edited.descinfo.value_or(QString());
    page->rows()->setAccount(std::nullopt);
    save(page, "appendSave");
    EXPECT_EQ(balanceOf(8), 50);
    // -1 stands for no account. The description keeps the text it had before, although the account
    // it names no longer takes part.
    EXPECT_EQ(BillDao().findById(Json(500))->targetid, -1);
    EXPECT_EQ(BillDao().findById(Json(500))->descinfo.value_or(QString()), desc);
    EXPECT_EQ(storedAsset(42).loanInfo->money, -1050);
}

// The debt page was opened on a borrowing that is deleted before the save
// (from a detail window, or by a sync): the save is refused in words, the
// page stays, and nothing moves again or comes back; also once the server
// confirmed the deletion and the row is gone.
TEST_F(DebtFormsTest, AnEditOfABorrowingDeletedMeanwhileIsRefusedAndMovesNothing) {
    // Both balances include the bill's 100.25, so deleting it must leave exactly -1000 on the
    // record and 100 in the account.
    store({record(42, Asset::STYPE_BORROWED, -1100.25, -1100.25), funds(7, 200.25)});
    const Bill b = serverBill(500, Bill::TYPE_BORROW_IN, 100.25, 42, 7);
    ASSERT_TRUE(BillDao().insert(b));
    acceptUploads(false);  // the deletion stays to be sent
    // The passes build on each other: the first marks the row as deleted and takes the money back,
    // the second removes the marked row. Their order can't be swapped.
    for (const char* when : {"marked deleted", "gone"}) {
        SCOPED_TRACE(when);
        QPointer<AppendDebtPage> page = push(AppendDebtPage::forBill(b));
        runDeferred();
        ASSERT_TRUE(page);
        if (std::string(when) == "marked deleted") {
            ASSERT_TRUE(bill_handler::deleteBill(nullptr, b));
        } else {
            // Plays the server's confirmation of the deletion, which drops the row. No money moves
            // in this step, since the first pass already took it back.
            ASSERT_TRUE(BillDao().saveSyncResult(SyncDataSet::fromJson(Json{{"del_ids", {500}}})));
            ASSERT_FALSE(BillDao().findById(Json(500)));
        }
        ASSERT_EQ(balanceOf(7), 100);
        toasts.clear();
        type(page, "appendMoney", QStringLiteral("150"));
        save(page, "appendSave");
        ASSERT_TRUE(page) << "the page stays with what was typed";
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("该账单已被删除")});
        EXPECT_EQ(balanceOf(7), 100);
        EXPECT_EQ(storedAsset(42).money, -1000);
        EXPECT_EQ(storedAsset(42).loanInfo->money, -1000);
        const auto row = BillDao().findById(Json(500));
        // Saving the edit must not write the bill again, so the row is either missing or still
        // marked as deleted.
        EXPECT_TRUE(!row || row->status == Bill::STATUS_DELETED) << "brought back";
        // A refused save leaves the page open, so the test closes it and waits for its end before
        // the next pass opens another.
        closeRoute(page);
        (void)waitUntil([&page] { return !page; });
    }
}

// ---- repaying and collecting ----

TEST_F(DebtFormsTest, RepayingPastTheBalanceStopsAtZeroAndTakesTheWholeAmount) {
    // Both debts are 200 and are paid with 300, so each passes its balance by 100.
    store({record(50, Asset::STYPE_BORROWED, -200, -200, 0), funds(7, 1000),
           record(51, Asset::STYPE_LENT, 200, 200, 0)});
    acceptUploads(true);
    QPointer<PayDebtPage> page = push(new PayDebtPage(storedAsset(50)));
    type(page, "payMoney", QStringLiteral("300"));
    page->rows()->setAccount(storedAsset(7));
    save(page, "paySave");
    EXPECT_FALSE(page);
    EXPECT_EQ(storedAsset(50).money, 0);
    // Only the balance is capped. The repaid total and the account take the full 300: the account
    // falls from 1000 to 700, and collecting the lent money below brings it back to 1000.
    EXPECT_EQ(storedAsset(50).loanInfo->totalpay, 300);
    EXPECT_EQ(balanceOf(7), 700);

    page = push(new PayDebtPage(storedAsset(51)));
    type(page, "payMoney", QStringLiteral("300"));
    page->rows()->setAccount(storedAsset(7));
    save(page, "paySave");
    EXPECT_EQ(storedAsset(51).money, 0);
    EXPECT_EQ(storedAsset(51).loanInfo->totalpay, 300);
    EXPECT_EQ(balanceOf(7), 1000);
}

TEST_F(DebtFormsTest, InterestIsABillOfItsOwnOneSecondLater) {
    store({record(52, Asset::STYPE_BORROWED, -1000, -1000, 0), funds(7, 1000, "M")});
    acceptUploads(true);
    QPointer<PayDebtPage> page = push(new PayDebtPage(storedAsset(52)));
    type(page, "payMoney", QStringLiteral("100"));
    type(page, "payInterest", QStringLiteral("5"));
    page->rows()->setAccount(storedAsset(7));
    save(page, "paySave");
    EXPECT_FALSE(page);
    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(bills.at(0).type, Bill::TYPE_DEBT_REPAY);
    EXPECT_EQ(bills.at(0).money, 100);
    EXPECT_EQ(bills.at(0).fromid, 7);
    EXPECT_EQ(bills.at(0).assetid, 52);
    EXPECT_EQ(bills.at(0).descinfo, QStringLiteral("M->小王52"));
    EXPECT_EQ(bills.at(1).type, Bill::TYPE_INTEREST_EXPENSE);
    EXPECT_EQ(bills.at(1).money, 5);
    // The second's difference gives the two bills a fixed order in time, which the indexes used
    // here rely on.
    EXPECT_EQ(bills.at(1).time, bills.at(0).time + 1);
    // The roles are swapped compared with the repayment: the interest bill has the account in
    // assetid and the debt record in fromid.
    EXPECT_EQ(bills.at(1).assetid, 7);
    EXPECT_EQ(bills.at(1).fromid, 52);
    EXPECT_FALSE(bills.at(1).hasImages());
    // The account pays both parts, 1000 - 100 - 5 = 895, but interest does not reduce the debt,
    // which goes only from -1000 to -900.
    EXPECT_EQ(balanceOf(7), 895);
    EXPECT_EQ(storedAsset(52).money, -900);
}

TEST_F(DebtFormsTest, ACommaDecimalKeyboardTypesRepaymentAndInterestToTheCent) {
    ScopedLocale german("de_DE");
    store({record(52, Asset::STYPE_BORROWED, -1000, -1000, 0), funds(7, 1000, "M")});
    acceptUploads(true);
    QPointer<PayDebtPage> page = push(new PayDebtPage(storedAsset(52)));
    type(page, "payMoney", QStringLiteral("100,5"));
    type(page, "payInterest", QStringLiteral("0,25"));
    page->rows()->setAccount(storedAsset(7));
    save(page, "paySave");
    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 2);
    // The amounts are whole quarters, which a double holds exactly, so they can be compared
    // without a tolerance: 1000 - 100.5 - 0.25 = 899.25.
    EXPECT_EQ(bills.at(0).money, 100.5);
    EXPECT_EQ(bills.at(1).money, 0.25);
    EXPECT_EQ(balanceOf(7), 899.25);
}

TEST_F(DebtFormsTest, InterestAloneOnALoanLeavesTheRecordAndNoInputIsRefused) {
    store({record(53, Asset::STYPE_LENT, 300, 300, 0), funds(7, 10)});
    acceptUploads(true);
    QPointer<PayDebtPage> page = push(new PayDebtPage(storedAsset(53)));
    // With both the amount and the interest empty there is nothing to book. Either one alone is
    // enough, as the second half of the test shows.
    clickCentre(child(page, "paySave"));
    waitUntil([this] { return !toasts.texts().isEmpty(); });
    EXPECT_EQ(toasts.texts(), QStringList{"请输入金额"});
    EXPECT_TRUE(storedBills().isEmpty());

    type(page, "payInterest", QStringLiteral("20"));
    page->rows()->setAccount(storedAsset(7));
    save(page, "paySave");
    const QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills.at(0).type, Bill::TYPE_INTEREST_INCOME);
    EXPECT_EQ(balanceOf(7), 30);
    EXPECT_EQ(storedAsset(53).money, 300);
    // Interest is not a repayment, so the repaid total stays at zero; value_or also accepts a
    // total that was never set.
    EXPECT_EQ(storedAsset(53).loanInfo->totalpay.value_or(0), 0);
}

TEST_F(DebtFormsTest, PayingWithoutAccountAndRetryingAfterAFailedUpload) {
    store({record(54, Asset::STYPE_BORROWED, -500, -500, 0)});
    acceptUploads(false);
    QPointer<PayDebtPage> page = push(new PayDebtPage(storedAsset(54)));
    type(page, "payMoney", QStringLiteral("100"));
    type(page, "payInterest", QStringLiteral("3"));
    save(page, "paySave");
    ASSERT_TRUE(page);
    EXPECT_EQ(storedAsset(54).money, -400);
    QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(bills.at(0).fromid, -1);
    EXPECT_FALSE(bills.at(0).descinfo && !bills.at(0).descinfo->isEmpty());
    // The repayment is already stored and booked, so the amount is locked; otherwise the retry
    // could show a different sum from the bill it sends.
    EXPECT_FALSE(child<QLineEdit>(page, "payMoney")->isEnabled());

    acceptUploads(true);
    save(page, "paySave");
    EXPECT_FALSE(page);
    ASSERT_EQ(uploads(), 2u);
    EXPECT_EQ(uploadedIds(server->requestsTo(kSync).at(1)), uploadedIds(server->requestsTo(kSync).at(0)));
    EXPECT_EQ(storedBills().size(), 2);
    EXPECT_EQ(storedAsset(54).money, -400);
    EXPECT_EQ(storedAsset(54).loanInfo->totalpay, 100);
}

// Another bill waits because the server refused its category (made on this
// device): the user is told so once, and repaying or adding to a debt, whose
// bills went, closes its page.
TEST_F(DebtFormsTest, ABillOfARefusedCategoryNeitherFailsNorHoldsTheDebtPages) {
    // Hides the fixture's recorder of the same name, so that only messages from this test are
    // counted.
    const ToastRecorder toasts;
    store({record(54, Asset::STYPE_BORROWED, -500, -500, 0), record(41, Asset::STYPE_BORROWED, -800, -1000, 200)});
    Category travel(QStringLiteral("旅行"), 0);
    travel.id = functions::generateIdWith(1765000000000, 7);
    travel.userid = QStringLiteral("A");
    travel.bookId = -1;
    ASSERT_TRUE(CategoryDao().saveAll({travel}));
    // The bill names neither a record nor an account, so it can't disturb the balances of the two
    // debts.
    Bill waiting = serverBill(600, Bill::TYPE_SPEND, 30, -1, -1);
    waiting.cateid = travel.id;
    // The changed status makes the bill a candidate for each upload; without it, its absence from
    // the requests would prove nothing.
    waiting.status = Bill::STATUS_CHANGED;
    ASSERT_TRUE(BillDao().saveAll({waiting}));
    // An empty list means that the server doesn't know the category, so it has to be submitted
    // first, and that is what the next answer refuses.
    server->replyJson(QStringLiteral("/category/listv2"), Json{{"ec", 200}, {"data", {{"list", Json::array()}}}});
    server->replyJson(QStringLiteral("/category/submitv2"), Json{{"ec", 500}, {"em", "分类名称不合法"}});
    acceptUploads(true);
    const auto namings = [&toasts] { return toasts.texts().filter(QStringLiteral("“旅行”")).size(); };

    QPointer<PayDebtPage> pay = push(new PayDebtPage(storedAsset(54)));
    type(pay, "payMoney", QStringLiteral("100"));
    save(pay, "paySave");
    EXPECT_FALSE(pay) << "the repayment went: the page closes";
    EXPECT_EQ(namings(), 1);

    QPointer<AppendDebtPage> append = push(AppendDebtPage::forRecord(storedAsset(41)));
    type(append, "appendMoney", QStringLiteral("500"));
    save(append, "appendSave");
    EXPECT_FALSE(append);
    EXPECT_EQ(namings(), 1) << "told once";
    EXPECT_EQ(server->requestsTo(QStringLiteral("/category/submitv2")).size(), 1u) << "not offered again";

    ASSERT_EQ(uploads(), 2u);
    // Both uploads carry the debt bills and leave out bill 600, which keeps its changed status and
    // so stays waiting.
    for (const auto& r : server->requestsTo(kSync)) EXPECT_FALSE(uploadedIds(r).contains(600));
    const auto held = BillDao().findById(Json(600));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->status, Bill::STATUS_CHANGED) << "shown as not synced";
}

// Without a mouse: the account row opens the picker with Enter; a choice
// made with the keyboard, or Escape, closes it and gives the keyboard back
// to the row, so the next Tab goes on down the form.
TEST_F(DebtFormsTest, TheAccountPickerGivesTheKeyboardBackToItsRow) {
    store({funds(7, 200, "A卡")});
    QPointer<SubmitLoanPage> page = push(SubmitLoanPage::forNew(Asset::STYPE_BORROWED));
    QWidget* win = window->window();
    win->activateWindow();
    // Qt reports a focus widget only while one of its windows is active, so without this wait the
    // focus checks below could fail for no fault of the page.
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    QWidget* row = child(page, "loanAccountRow");
    // The cases run on one page and in this order: the first picks the account, Escape must leave
    // that choice alone, and the last clears it back to the prompt.
    const struct {
        const char* name;
        int close;  // the key that closes the picker
        const char* shown;
    } cases[] = {{"chooseAssetRow", Qt::Key_Return, "A卡"},
                 {"chooseAssetRow", Qt::Key_Escape, "A卡"},
                 {"chooseAssetNone", Qt::Key_Space, "请选择"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromLatin1(c.name), QKeySequence(c.close).toString()).toStdString());
        ASSERT_TRUE(keyboard_walk::tabUntil(win, [row](QWidget* f) { return f == row; })) << "Tab does not reach the row";
        keyboard_walk::press(win, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([this] { return inOverlay<QWidget>("chooseAssetSheet") != nullptr; })) << "no picker";
        settleSheets();
        // Escape closes the picker wherever the focus is; the other two keys act on the focused
        // choice, so that must be reached with Tab first.
        if (c.close != Qt::Key_Escape) {
            QWidget* choice = inOverlay<QWidget>(c.name);
            ASSERT_NE(choice, nullptr);
            ASSERT_TRUE(keyboard_walk::tabUntil(win, [choice](QWidget* f) { return f == choice; }, 10))
                << "Tab does not reach the choice; the focus is on " << keyboard_walk::focusedName();
        }
        keyboard_walk::press(win, c.close);
        ASSERT_TRUE(waitUntil([this] { return window->overlay()->topRoute() == nullptr; })) << "the picker stays";
        EXPECT_TRUE(waitUntil([row] { return QApplication::focusWidget() == row; }))
            << "the keyboard went to " << keyboard_walk::focusedName();
        EXPECT_EQ(child<QLabel>(row, "debtAccountText")->text(), QString::fromUtf8(c.shown));
    }
}

// The counted switch (on) and the save button are filled with the accent
// colour: the keyboard's frame on them must still stand out, in both looks.
TEST_F(DebtFormsTest, TheKeyboardsFrameShowsOnTheBlueSwitchAndSaveButton) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        // A new window is built after the theme is set, so the page and its controls are created
        // in the look under test.
        window = std::make_unique<KitWindow>(QSize(800, 900));
        QPointer<SubmitLoanPage> page = push(SubmitLoanPage::forNew(Asset::STYPE_BORROWED));
        QWidget* win = window->window();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win));
        for (const char* name : {"loanCountSwitch", "loanSave"}) {
            SCOPED_TRACE(name);
            QWidget* control = child(page, name);
            ASSERT_TRUE(keyboard_walk::tabUntil(win, [control](QWidget* f) { return f == control; }));
            EXPECT_TRUE(screen_check::showsFocusFrame(control));
            screen_check::keep(control->grab().toImage(), QStringLiteral("keyboard"),
                               QStringLiteral("debt_%1_%2").arg(QString::fromLatin1(name), dark ? "dark" : "light"));
        }
        // The window goes before the theme changes again. It stays null after the loop, so code
        // added below must not use it.
        window.reset();
    }
    // The theme manager is shared by the whole process, so the light look is put back for the
    // tests that follow.
    ThemeManager::instance().setValue(ThemeHelper::kWhite);
}

TEST_F(DebtFormsTest, FormsLookRightInBothThemes) {
    // Only the repayment page needs this record, half paid: -500 with 300 repaid leaves -200. The
    // new-debt form is shown in a narrow, tall window and the repayment page in a wide one.
    store({record(60, Asset::STYPE_BORROWED, -200, -500, 300)});
    lookInBothThemes(QStringLiteral("debtloan"), QStringLiteral("submit"),
                     [this] { push(SubmitLoanPage::forNew(Asset::STYPE_BORROWED)); }, {QSize(450, 800)});
    lookInBothThemes(QStringLiteral("debtloan"), QStringLiteral("pay"), [this] { push(new PayDebtPage(storedAsset(60))); },
                     {QSize(1200, 700)});
}

}  // namespace
