/*
 * Drives the refund form in a shown window against the fake server and checks what it refuses,
 * what it sends and what an answer changes on the device. Most save tests run the same path: open
 * the form, type or click, script the server's reply, press save, then compare the sent "v" map,
 * the stored bills, the account balances and the order of the events. The reply has to be scripted
 * before the press that sends the request. The save tests share one partly refunded source bill,
 * two accounts and a fixed clock, and the balance arithmetic is also tested directly, without a
 * form.
 */
#include "refund_fixture.h"

#include "generated/l10n.h"
#include "database/CurrencyDao.h"
#include "ui/base/OverlayHost.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/currency/convertdialog/CurrencyConvertDialog.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/refund/refund_local.h"
#include "support/ScreenCheck.h"

#include <QLabel>

class RefundOpenTest : public RefundTestBase {};

TEST_F(RefundOpenTest, NewRefundRefusesWhatCannotBeRefunded) {
    struct Case {
        const char* name;
        qint64 type;
        const char* author;
        bool loggedIn;
        QString toast;
    };
    const S s = S::of();
    // Each row breaks a single condition, so its toast can be tied to that condition: the
    // logged-out row, for instance, has a spending bill by the right author.
    const std::vector<Case> cases = {
        {"logged out", Bill::TYPE_SPEND, "A", false, QStringLiteral("请先登录")},
        {"other member", Bill::TYPE_SPEND, "B", true, s.error_can_not_option_other_bill()},
        {"income", Bill::TYPE_INCOME, "A", true, s.refund_not_support_type()},
        {"reimbursable", Bill::TYPE_BAOXIAO, "A", true, s.refund_not_support_type()},
        {"interest", Bill::TYPE_INTEREST_EXPENSE, "A", true, s.refund_not_support_type()},
        {"refund", Bill::TYPE_REFUND, "A", true, s.refund_not_support_type()},
    };
    for (const Case& c : cases) {
        // Login state is rebuilt for each row, because the first one needs nobody logged in and
        // the others need user "A".
        AccountManager::resetForTests();
        AccountManager::init();
        if (c.loggedIn) loginAs(QStringLiteral("A"));
        toasts.clear();
        Bill b = bill(11, c.type, 10);
        b.userid = QString::fromLatin1(c.author);
        RefundSubmitPage::newRefund(window->home(), b);
        EXPECT_EQ(page(), nullptr) << c.name;
        EXPECT_EQ(toasts.texts(), QStringList{c.toast}) << c.name;
    }
}

TEST_F(RefundOpenTest, EditRefundChecksTheRefundAndItsSource) {
    // The refund refers to bill 11; its owner and type are fine, so in the first and third calls
    // below it is the source that causes the refusal.
    const Bill refund = refundBill(50, bill(11, Bill::TYPE_SPEND, 100), 20, 3);
    Bill other = bill(11, Bill::TYPE_SPEND, 100);
    other.userid = QStringLiteral("B");

    // Three refusals in the order of the toasts below: a source owned by someone else, a bill that
    // is no refund, and a source that is income instead of spending.
    RefundSubmitPage::editRefund(window->home(), refund, other);
    RefundSubmitPage::editRefund(window->home(), bill(12, Bill::TYPE_SPEND, 5), std::nullopt);
    RefundSubmitPage::editRefund(window->home(), refund, bill(13, Bill::TYPE_INCOME, 5));
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(toasts.texts(), (QStringList{S::of().error_can_not_option_other_bill(),
                                           S::of().refund_not_support_type(), S::of().refund_not_support_type()}));

    // The edit dispatch and the bill row open the real form.
    store(refund);
    bill_handler::onEditBill(window->home(), refund, bill(11, Bill::TYPE_SPEND, 100));
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(page()->isEditing());
    // Closes the edit form, so that the page found next can only be the one opened by the bill
    // row.
    window->navigator()->pop();
    BillItemRoutes::instance().newRefund(window->home(), bill(11, Bill::TYPE_SPEND, 100));
    ASSERT_NE(page(), nullptr);
    EXPECT_FALSE(page()->isEditing());
}

class RefundSaveTest : public RefundTestBase {
protected:
    // Stores the source bill, account 3 with 500 and account 4 with 40; the balances expected in
    // the tests start from these. A test that changes `source` later changes the bill it hands to
    // the form and does not store it again.
    void SetUp() override {
        RefundTestBase::SetUp();
        source = partlyRefunded();
        store(source);
        store(account(3, 500));
        store(account(4, 40));
    }

    // Compares with the figures SetUp stored, so it fits only tests that have not changed them on
    // purpose. Bill 11 must still be stored, as its refund total is read without a check. The
    // event list must be empty for the whole test so far, not just since the last save.
    void expectNothingLocalChanged() {
        EXPECT_FALSE(storedBill(501));
        EXPECT_EQ(storedBill(11)->getTotalRefundMoney(), 30);
        EXPECT_EQ(balance(3), 500);
        EXPECT_EQ(balance(4), 40);
        EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char('|')).toStdString();
    }

    // A spending bill of 100 on account 3, with 30 already refunded.
    // 100 dollars kept as the given amount of yuan (the base currency).
    static CurrencyExtra dollarsInYuan(double yuan) {
        CurrencyExtra curr;
        curr.ss = QStringLiteral("USD");
        // The yuan amount is for the whole 100 dollars, so 710 means 7.1 yuan to the dollar.
        // Target and base currency are both CNY and therefore hold the same amount.
        curr.sv = 100;
        curr.ts = QStringLiteral("CNY");
        curr.tv = yuan;
        curr.bs = QStringLiteral("CNY");
        curr.bv = yuan;
        return curr;
    }

    // Leaves 100 - 30 = 70 to refund, the amount an untouched form offers and sends.
    static Bill partlyRefunded() {
        Bill b = bill(11, Bill::TYPE_SPEND, 100);
        b.assetid = 3;
        BillExtra& e = extraOf(b);
        e.refundid = 90;
        e.refundv = 30;
        return b;
    }

    // Fixes the current time, so the form's starting time and the "time" it sends can be compared
    // exactly.
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(20, 0)).toMSecsSinceEpoch()};
    Bill source;
};

TEST_F(RefundSaveTest, EmptyFieldRefundsWhatIsLeftToTheSourceAccount) {
    RefundSubmitPage* p = openNew(source);
    ASSERT_NE(p, nullptr);
    // The remaining 70 is shown only as a placeholder; the field itself is empty, and saving it
    // that way must send 70.
    EXPECT_EQ(p->moneyField()->placeholderText(), QStringLiteral("70.00"));
    ASSERT_TRUE(p->asset());
    EXPECT_EQ(p->asset()->assetId, 3);
    EXPECT_EQ(p->time(), QDateTime(QDate(2026, 12, 14), QTime(20, 0)));

    // The server answers with both bills: the source, now refunded in full (30 + 70 = 100), and
    // the new refund 501.
    Bill updatedSource = source;
    extraOf(updatedSource).refundv = 100;
    server->replyJson(kRefundPath, answer({updatedSource, refundBill(501, source, 70, 3)}));
    saveAndWait();

    const auto reqs = server->requestsTo(kRefundPath);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs.front().field(QStringLiteral("uid")), QStringLiteral("A"));
    EXPECT_EQ(reqs.front().field(QStringLiteral("did")), QStringLiteral("11"));
    // The whole map is compared, so an unexpected key fails as well: an empty remark is left out,
    // while missing images are sent as null. The time is in seconds, although the clock counts
    // milliseconds.
    const Json expected = {{"money", 70.0},
                           {"time", QDateTime(QDate(2026, 12, 14), QTime(20, 0)).toSecsSinceEpoch()},
                           {"assetid", 3},
                           {"images", nullptr}};
    EXPECT_EQ(sentValue(), expected) << sentValue().dump();

    ASSERT_TRUE(storedBill(501));
    EXPECT_EQ(storedBill(501)->type, Bill::TYPE_REFUND);
    EXPECT_EQ(storedBill(11)->getTotalRefundMoney(), 100);
    // 500 + 70; account 4 took no part and keeps its 40.
    EXPECT_EQ(balance(3), 570);
    EXPECT_EQ(balance(4), 40);
    // The order matters here: the account events come before the bill events. Only the new refund
    // is announced with bill.add, not the updated source.
    EXPECT_EQ(events, (QStringList{"asset.detail_change_single 3", "asset.refresh_local", "bill.add 501",
                                   "bill.main_refresh_local"}));
    EXPECT_EQ(page(), nullptr) << "the form closes";
    EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(RefundSaveTest, TypedAmountRemarkAndPickedAccountAreSent) {
    // Replaces the account picker and answers within the click, so the row shows account 4 as soon
    // as mouseClick returns. The form must also offer the choice of no account.
    BxRoutes::instance().pickAccount = [](QWidget*, const QString&, bool allowNone, BxRoutes::OnPicked onPicked) {
        EXPECT_TRUE(allowNone);
        onPicked(storedAsset(4));
    };
    RefundSubmitPage* p = openNew(source);
    ASSERT_NE(p, nullptr);
    QTest::mouseClick(p->findChild<QWidget*>(QStringLiteral("refundAccountRow")), Qt::LeftButton);
    EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("refundAccountText"))->text(), QStringLiteral("Account 4"));
    p->moneyField()->setFocus();
    // The third decimal is dropped while typing, so the field and the request agree on 12.34.
    QTest::keyClicks(p->moneyField(), QStringLiteral("12.345"));
    EXPECT_EQ(p->moneyField()->text(), QStringLiteral("12.34")) << "two decimals at most";
    QTest::keyClicks(p->remarkField(), QStringLiteral("  shoes back  "));

    server->replyJson(kRefundPath, answer({source, refundBill(501, source, 12.34, 4)}));
    saveAndWait();
    const Json v = sentValue();
    EXPECT_EQ(v["money"], 12.34);
    // The blanks typed around the remark are trimmed before sending.
    EXPECT_EQ(v["remark"], "shoes back");
    EXPECT_EQ(v["assetid"], 4);
    // A source without a foreign currency sends no conversion, and a new refund has no bill id to
    // name.
    EXPECT_FALSE(v.contains("currency"));
    EXPECT_FALSE(v.contains("billid"));
    // 40 + 12.34 goes to the picked account; account 3, which paid the source bill, is left alone.
    EXPECT_EQ(balance(4), 52.34);
    EXPECT_EQ(balance(3), 500);
}

TEST_F(RefundSaveTest, ACommaDecimalKeyboardTypesTheAmountToTheCent) {
    // In this locale the comma is the decimal separator. It is set before the form opens, and the
    // typed comma must turn into a point, not be lost and make 125 out of 12,5.
    ScopedLocale german("de_DE");
    RefundSubmitPage* p = openNew(source);
    ASSERT_NE(p, nullptr);
    p->moneyField()->setFocus();
    QTest::keyClicks(p->moneyField(), QStringLiteral("12,5"));
    EXPECT_EQ(p->moneyField()->text(), QStringLiteral("12.5"));
    server->replyJson(kRefundPath, answer({source, refundBill(501, source, 12.5, 3)}));
    saveAndWait();
    EXPECT_EQ(sentValue()["money"], 12.5);
}

TEST_F(RefundSaveTest, NoAccountMeansNoBalanceChangeAndASingleBillAnswerSendsNoBillEvent) {
    // The picker answers with no account, which must clear the source bill's account 3 that the
    // form had preselected.
    BxRoutes::instance().pickAccount = [](QWidget*, const QString&, bool, BxRoutes::OnPicked onPicked) {
        onPicked(std::nullopt);
    };
    RefundSubmitPage* p = openNew(source);
    QTest::mouseClick(p->findChild<QWidget*>(QStringLiteral("refundAccountRow")), Qt::LeftButton);
    EXPECT_FALSE(p->asset());
    // The answer holds the refund alone, without the source bill, and the refund has -1 in place
    // of an account.
    server->replyJson(kRefundPath, answer({refundBill(501, source, 70, -1)}));
    saveAndWait();
    EXPECT_FALSE(sentValue().contains("assetid"));
    EXPECT_TRUE(storedBill(501));
    EXPECT_EQ(balance(3), 500);
    // No account changed, so there are no asset events, and an answer with a single bill gives no
    // bill.add. The list refresh is still sent, because refund 501 was stored.
    EXPECT_EQ(events, QStringList{"bill.main_refresh_local"});
}

TEST_F(RefundSaveTest, FailedAnswersChangeNothingAndKeepTheForm) {
    // The script runs just before the save of its row and sets up how that save fails.
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    RawPeer peer;
    const std::vector<Case> cases = {
        {"refused", [this] { server->replyJson(kRefundPath, Json{{"ec", 500}, {"em", "busy"}}); }},
        {"broken body", [this] { server->reply(kRefundPath, {200, "{\"ec\":200,"}); }},
        {"connection dropped", [this, &peer] {
             // A peer that closes on a few bytes that are no HTTP answer.
             peer.setRawAnswer("not http");
             // The cached client is dropped before the host changes, so the next request goes to
             // the peer. This row has to stay last: from here on requests no longer reach the fake
             // server.
             AbsRequest::dropCachedClient();
             HostConfig::updateConfigHost(peer.baseUrl());
         }},
    };
    // One form serves all rows, so each further row also shows that the form can be saved again
    // after a failure.
    RefundSubmitPage* p = openNew(source);
    ASSERT_NE(p, nullptr);
    for (const Case& c : cases) {
        c.script();
        toasts.clear();
        saveAndWait();
        ASSERT_EQ(page(), p) << c.name;
        EXPECT_FALSE(p->isSaving()) << c.name;
        EXPECT_FALSE(p->saveButton()->isLoading()) << c.name;
        EXPECT_EQ(toasts.texts().size(), 1) << c.name << " the request layer's toast only";
        expectNothingLocalChanged();
    }
}

// The server holds the refund, but nothing of it can be stored here: the
// answer names no bill, names them in a shape this device cannot read, or
// the server's copy of the source bill cannot replace a local edit not yet
// sent. No balance changes, the form closes locked (a second press sends
// nothing) and the lists are fetched again.
TEST_F(RefundSaveTest, AnAcceptedRefundThatCannotBeStoredClosesTheFormLocked) {
    struct Case {
        const char* name;
        bool editSourceHere;
        Json reply;
    };
    // In the row with a local edit the answer itself is complete and readable; only the unsent
    // edit of the source stops it from being stored.
    Bill updatedSource = source;
    extraOf(updatedSource).refundv = 100;
    const std::vector<Case> cases = {
        {"no bills in the answer", false, answer({})},
        {"source edited here", true, answer({updatedSource, refundBill(501, source, 70, 3)})},
        {"a list of another shape", false, Json{{"ec", 200}, {"data", {{"list", 5}}}}},
        {"an unreadable bill", false, Json{{"ec", 200}, {"data", {{"list", {Json{{"id", "x"}}}}}}}},
    };
    // These two events get listeners of their own, so they can be expected here while the
    // fixture's `events` must stay empty.
    QStringList forced;
    std::vector<std::pair<QString, EventHandler>> handlers;
    for (const char* name : {"bill.main_refresh_force", "asset.refresh_force"}) {
        const QString n = QString::fromLatin1(name);
        auto h = EventBus::makeHandler([&forced, n](const EventPayload&) { forced << n; });
        EventBus::eventBus().addListener(n, h);
        handlers.emplace_back(n, h);
    }
    for (const Case& c : cases) {
        forced.clear();
        toasts.clear();
        server->clearRequests();
        // Puts the plain source back for each row, as an earlier one may have left its edited
        // version in the store.
        store(source);
        if (c.editSourceHere) {
            Bill edited = source;
            // Marks the stored source as changed on this device and not yet sent, so the server's
            // copy must not overwrite it.
            edited.status = Bill::STATUS_CHANGED;
            edited.remark = QStringLiteral("edited here");
            store(edited);
        }
        // The form is deleted when it closes; the QPointer then turns null, which lets the test
        // wait for that and never touch a deleted form.
        QPointer<RefundSubmitPage> form(openNew(source));
        ASSERT_NE(form, nullptr) << c.name;
        server->replyJson(kRefundPath, c.reply);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // Waits for the refresh event and not for the form to go, so that a second press can still
        // be tried if the form is there.
        ASSERT_TRUE(waitUntil([&] { return !forced.isEmpty(); })) << c.name;
        if (form) form->onSave();  // a press racing the close sends nothing
        ASSERT_TRUE(waitUntil([&] { return !form; })) << c.name;
        EXPECT_TRUE(waitForRequests()) << c.name;
        EXPECT_EQ(server->requestsTo(kRefundPath).size(), 1u) << c.name;
        EXPECT_EQ(toasts.texts(), QStringList{S::of().common_saved_refresh_later()}) << c.name;
        // Bills are fetched again before accounts, once each.
        EXPECT_EQ(forced, (QStringList{"bill.main_refresh_force", "asset.refresh_force"})) << c.name;
        expectNothingLocalChanged();
        if (c.editSourceHere) {
            // The local remark survives, so the answer did not replace the edit.
            EXPECT_EQ(storedBill(11)->remark, QStringLiteral("edited here"));
        }
    }
    for (const auto& [name, h] : handlers) EventBus::eventBus().removeListener(name, h);
}

TEST_F(RefundSaveTest, APressWhileSavingSendsNothingMore) {
    RefundSubmitPage* p = openNew(source);
    server->replyJson(kRefundPath, answer({source, refundBill(501, source, 70, 3)}));
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(p->isSaving());
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    // Calls the slot directly, past whatever the button does while loading, so the form itself has
    // to hold off the second save.
    p->onSave();
    (void)waitUntil([&] { return !page(); });
    EXPECT_EQ(server->requestsTo(kRefundPath).size(), 1u);
    // 500 + 70 once; a second save would show up here as well as in the request count.
    EXPECT_EQ(balance(3), 570);
}

TEST_F(RefundSaveTest, NothingLeftOrNoSourceBillIsRefusedBeforeAsking) {
    Bill full = source;
    // 120 refunded of 100 would leave -20; the form shows 0.00 instead, and an empty field then
    // counts as no amount.
    extraOf(full).refundv = 120;
    RefundSubmitPage* p = openNew(full);
    EXPECT_EQ(p->moneyField()->placeholderText(), QStringLiteral("0.00"));
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请输入退款金额")});
    // The refusal also moves the focus to the amount, ready for typing.
    EXPECT_EQ(QApplication::focusWidget(), p->moneyField());
    window->navigator()->pop();

    // A refund whose source bill is gone.
    toasts.clear();
    // Refers to bill 999, which is not stored. The form is opened without a source, so it has to
    // look the bill up and finds nothing.
    Bill orphan = refundBill(60, bill(999, Bill::TYPE_SPEND, 10), 5, 3);
    RefundSubmitPage::editRefund(window->home(), orphan, std::nullopt);
    letDelayedLoadsRun();
    p = page();
    ASSERT_NE(p, nullptr);
    // The loading row stays in place of the source bill that was never found.
    EXPECT_NE(p->findChild<QWidget*>(QStringLiteral("refundSourceLoading")), nullptr);
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    QTest::mouseClick(p->findChild<QWidget*>(QStringLiteral("refundTimeRow")), Qt::LeftButton);
    // Saving and choosing a time both need the source bill, so each click gives the same toast.
    EXPECT_EQ(toasts.texts(), (QStringList{S::of().refund_source_bill_not_found(), S::of().refund_source_bill_not_found()}));
    EXPECT_TRUE(server->requestsTo(kRefundPath).empty());
}

TEST_F(RefundSaveTest, AForeignCurrencySourceAsksForConvertedAmountsFirst) {
    extraOf(source).curr = dollarsInYuan(700);
    std::optional<CurrencyValues> asked;
    RefundRoutes::OnConverted confirm;
    // Keeps the callback instead of answering at once, so the test can look at the state between
    // the question and the confirmation.
    RefundRoutes::instance().convertCurrency = [&](QWidget*, int type, const std::optional<Asset>&,
                                                   const CurrencyValues& v, RefundRoutes::OnConverted done) {
        EXPECT_EQ(type, 20);
        asked = v;
        confirm = done;
    };
    RefundSubmitPage* p = openNew(source);
    QTest::keyClicks(p->moneyField(), QStringLiteral("10"));
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->srcSymbol, QStringLiteral("USD"));
    // The typed 10 is taken to be in the source bill's currency, dollars.
    EXPECT_EQ(asked->srcValue, 10);
    EXPECT_TRUE(server->requestsTo(kRefundPath).empty());

    CurrencyValues v = *asked;
    v.targetSymbol = QStringLiteral("CNY");
    // The source's own rate would give 700 / 100 * 10 = 70. Confirming 71 shows that the confirmed
    // amount is sent and credited, not one worked out again.
    v.targetValue = 71;
    v.baseValue = 71;
    confirm(v);
    EXPECT_EQ(p->moneyField()->text(), QStringLiteral("10.00"));
    server->replyJson(kRefundPath, answer({source, refundBill(501, source, 10, 3)}));
    // Confirming only fills in the amounts; this second press of save sends the refund.
    saveAndWait();
    EXPECT_EQ(sentValue()["currency"], v.toJson());
    // 500 + 71 yuan, not 500 + 10, although the refund bill itself says 10.
    EXPECT_EQ(balance(3), 571) << "the account is credited in its own currency";
}

// The real dialog: the rates come from the stored currencies and the
// confirmed amounts go with the refund.
TEST_F(RefundSaveTest, AForeignCurrencyRefundIsConvertedInTheDialog) {
    Currency usd;
    usd.symbol = QStringLiteral("USD");
    usd.name = usd.symbol;
    usd.sign = QStringLiteral("$");
    // With CNY priced at 1, 10 dollars become 10 * 7.1 = 71.00 yuan, the amount awaited in the
    // dialog.
    usd.baseprice = 7.1;
    usd.pricetime = 1765000000;
    usd.type = 1;
    // Copied from the dollar record, so only the symbol and the price differ; the conversion
    // checked here rests on these two.
    Currency cny = usd;
    cny.symbol = QStringLiteral("CNY");
    cny.baseprice = 1;
    ASSERT_TRUE(CurrencyDao().saveAll({usd, cny}));
    extraOf(source).curr = dollarsInYuan(710);
    RefundSubmitPage* p = openNew(source);
    QTest::keyClicks(p->moneyField(), QStringLiteral("10"));
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    (void)waitUntil([&] {
        return window->window()->findChild<CurrencyConvertDialog*>(QStringLiteral("currencyConvertDialog")) != nullptr;
    });
    auto* dialog = window->window()->findChild<CurrencyConvertDialog*>(QStringLiteral("currencyConvertDialog"));
    ASSERT_NE(dialog, nullptr);
    // The rates load on the dialog's next turn; the amount follows them.
    (void)waitUntil([&] { return dialog->targetField()->text() == QStringLiteral("71.00") && !dialog->isLoading(); });
    EXPECT_EQ(dialog->targetField()->text(), QStringLiteral("71.00"));
    EXPECT_TRUE(server->requestsTo(kRefundPath).empty());
    // Confirming closes the dialog but sends nothing yet; the refund goes out with the next save,
    // as with the replaced dialog above.
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("convertConfirm")), Qt::LeftButton);
    (void)waitUntil([&] { return window->overlay()->routeCount() == 0; });
    EXPECT_EQ(window->overlay()->routeCount(), 0);

    server->replyJson(kRefundPath, answer({source, refundBill(501, source, 10, 3)}));
    saveAndWait();
    const Json sent = sentValue()["currency"];
    // Base and target are both yuan, so both carry 71 in the map that is sent.
    CurrencyValues expected;
    expected.srcSymbol = QStringLiteral("USD");
    expected.srcValue = 10;
    expected.targetSymbol = QStringLiteral("CNY");
    expected.targetValue = 71;
    expected.baseSymbol = QStringLiteral("CNY");
    expected.baseValue = 71;
    EXPECT_EQ(sent, expected.toJson()) << sent.dump();
    EXPECT_EQ(balance(3), 571);
    EXPECT_NE(page(), p);
}

TEST_F(RefundSaveTest, EditingMovesTheOldAmountOff) {
    // The 500 on account 3 is taken to include this refund of 50 already.
    Bill old = refundBill(501, source, 50, 3);
    old.images = QStringList{QStringLiteral("img/k1.jpg")};
    store(old);
    // No source is passed, so the form has to load bill 11 by the reference in the refund.
    RefundSubmitPage::editRefund(window->home(), old, std::nullopt);
    letDelayedLoadsRun();
    RefundSubmitPage* p = page();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->sourceBill()) << "loaded from the refund's reference";
    EXPECT_EQ(p->moneyField()->text(), QStringLiteral("50"));
    EXPECT_TRUE(p->imagePanel()->isVisible()) << "the panel opens on the refund's pictures";
    // When editing, the field holds the old amount as real text; without clearing it the new
    // digits would be added to the 50.
    p->moneyField()->clear();
    QTest::keyClicks(p->moneyField(), QStringLiteral("80"));
    Bill edited = old;
    edited.money = 80;
    server->replyJson(kRefundPath, answer({source, edited}));
    saveAndWait();
    EXPECT_EQ(sentValue()["billid"], 501);
    EXPECT_EQ(sentValue()["money"], 80.0);
    // The existing pictures are sent again although nobody touched them, unlike the null a new
    // refund without pictures sends.
    EXPECT_EQ(sentValue()["images"], Json::array({"img/k1.jpg"}));
    // The old 50 comes off and the new 80 goes on: 500 - 50 + 80 = 530.
    EXPECT_EQ(balance(3), 530) << "same account: the difference";
    EXPECT_EQ(events, (QStringList{"asset.detail_change_single 3", "asset.refresh_local", "bill.edit 501",
                                   "bill.main_refresh_local"}));
}

// The form was opened on a refund that is deleted before the save: the
// save is refused in words without asking the server. Deleted while the
// server was asked, and gone once it confirmed that deletion, the answer
// stores nothing: the refund's amount left its account once. A new refund
// of a bill deleted meanwhile is refused the same way.
TEST_F(RefundSaveTest, ARefundOfOrOnABillDeletedMeanwhileChargesNothing) {
    const Bill old = refundBill(501, source, 50, 3);
    store(old);
    // 500 plus the stored refund of 50, so deleting the refund brings the account back to exactly
    // 500.
    store(account(3, 550));
    // Opens the edit form and types 80 but does not save, which leaves each step free to delete
    // the bill at its own moment.
    auto openEdit = [&] {
        RefundSubmitPage::editRefund(window->home(), old, source);
        letDelayedLoadsRun();
        RefundSubmitPage* p = page();
        EXPECT_NE(p, nullptr);
        if (!p) return;
        p->moneyField()->clear();
        QTest::keyClicks(p->moneyField(), QStringLiteral("80"));
    };
    Bill edited = old;
    edited.money = 80;
    // Scripted although no request is expected: if one were sent, its answer would be there to
    // change the store and fail the checks.
    server->replyJson(kRefundPath, answer({source, edited}));

    openEdit();
    ASSERT_TRUE(bill_handler::deleteBill(nullptr, old));
    ASSERT_DOUBLE_EQ(balance(3), 500);
    toasts.clear();
    QTest::mouseClick(page()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("该账单已被删除")});
    pumpEvents(20);  // a short look for a request
    EXPECT_TRUE(server->requestsTo(kRefundPath).empty());
    EXPECT_DOUBLE_EQ(balance(3), 500);
    // The deleted refund is still stored with its deleted status; the row goes only when the
    // server confirms with del_ids.
    EXPECT_EQ(storedBill(501)->status, Bill::STATUS_DELETED);

    // Deleted, and confirmed by the server, while the edit was under way;
    // the answer carries the edited refund alone.
    ASSERT_TRUE(BillDao().saveSyncResult(SyncDataSet::fromJson(Json{{"del_ids", {501}}})));
    // Starts over with the refund stored and its 50 on the account, now that the first deletion
    // has been confirmed.
    store(old);
    store(account(3, 550));
    openEdit();
    // The deletion and its confirmation run while the server works out its reply, so the form has
    // already passed its check before saving and only the handling of the answer can notice.
    server->replyWith(kRefundPath, [&](const FakeServer::Request&) {
        EXPECT_TRUE(bill_handler::deleteBill(nullptr, old));
        EXPECT_TRUE(BillDao().saveSyncResult(SyncDataSet::fromJson(Json{{"del_ids", {501}}})));
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString(answer({edited}).dump());
        return reply;
    });
    saveAndWait();
    // 550 - 50 = 500. Applying the edit as well would add the difference of 30 and give 530.
    EXPECT_DOUBLE_EQ(balance(3), 500) << "taken back once, by the deletion";
    EXPECT_FALSE(storedBill(501)) << "not brought back";

    // A new refund of a bill deleted since its form opened.
    const size_t asked = server->requestsTo(kRefundPath).size();
    ASSERT_NE(openNew(*storedBill(11)), nullptr);
    ASSERT_TRUE(bill_handler::deleteBill(nullptr, *storedBill(11)));
    // Read after the deletion, which may move the balance itself; only the refused save must leave
    // it as it is.
    const double after = balance(3);
    toasts.clear();
    QTest::mouseClick(page()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("该账单已被删除")});
    pumpEvents(20);  // a short look for a request
    EXPECT_EQ(server->requestsTo(kRefundPath).size(), asked);
    EXPECT_DOUBLE_EQ(balance(3), after);
}

class RefundBalanceTest : public RefundTestBase {};

TEST_F(RefundBalanceTest, OldAndNewAccountsAreEachSavedOnce) {
    store(account(3, 500));
    store(account(4, 40));
    const Bill src = bill(11, Bill::TYPE_SPEND, 100);
    struct Case {
        const char* name;
        std::optional<Bill> old;
        std::optional<qint64> to;
        QList<QPair<qint64, double>> expected;
    };
    // Every row refunds 80, starting from 500 and 40. On the same account the old 50 comes off
    // first: 500 - 50 + 80 = 530. When moved, account 4 gets 40 + 80 = 120 and account 3 drops to
    // 450, with the new account listed first. Account 77 is not stored, so there is nothing to
    // take the old amount from.
    const std::vector<Case> cases = {
        {"new", std::nullopt, 3, {{3, 580}}},
        {"same account", refundBill(501, src, 50, 3), 3, {{3, 530}}},
        {"moved", refundBill(501, src, 50, 3), 4, {{4, 120}, {3, 450}}},
        {"account removed", refundBill(501, src, 50, 3), std::nullopt, {{3, 450}}},
        {"old account gone", refundBill(501, src, 50, 77), 4, {{4, 120}}},
        {"no account at all", refundBill(501, src, 50, -1), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const auto to = c.to ? storedAsset(*c.to) : std::nullopt;
        // Returns the changed accounts and leaves the stored ones alone: the rows run one after
        // another, yet each expects to start from 500 and 40.
        const QList<Asset> changed = refund_local::processAsset(c.old, to, 80, std::nullopt);
        QList<QPair<qint64, double>> got;
        for (const Asset& a : changed) got.append({a.assetId, a.money});
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(RefundSaveTest, ALaterSourceBillSetsTheEarliestTime) {
    // Later than the fixed clock, so the form cannot start at the current time and must take the
    // source bill's time instead.
    const qint64 tomorrow = QDateTime(QDate(2026, 12, 15), QTime(9, 0)).toSecsSinceEpoch();
    source.time = tomorrow;
    RefundSubmitPage* p = openNew(source);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->time().toSecsSinceEpoch(), tomorrow);
    QTest::mouseClick(p->findChild<QWidget*>(QStringLiteral("refundTimeRow")), Qt::LeftButton);
    (void)waitUntil([&] { return window->window()->findChild<DatePickerWidget*>(QStringLiteral("refundDatePicker")); });
    auto* picker = window->window()->findChild<DatePickerWidget*>(QStringLiteral("refundDatePicker"));
    ASSERT_NE(picker, nullptr);
    // The picker has the same lower limit, so no time before the source bill can be chosen.
    EXPECT_EQ(picker->minDate().toSecsSinceEpoch(), tomorrow);
}

TEST_F(RefundSaveTest, OnDesktopWindowsTheFormIsAColumnWithSaveInReach) {
    screen_check::forEachDesktopLook([&](QSize size, const QString& tag) {
        // Each look gets a new window of its size, and openNew then opens the form in that one.
        // The ASSERT below leaves only this lambda, so the remaining looks still run.
        window = std::make_unique<KitWindow>(size);
        RefundSubmitPage* p = openNew(source);
        ASSERT_NE(p, nullptr);
        // formFaults describes what is wrong with the layout of the given widgets; an empty text
        // means that it found nothing.
        EXPECT_EQ(screen_check::formFaults(window->window(), {p->moneyField(), p->saveButton()}).toStdString(), "");
        screen_check::keep(screen_check::shot(window->window()), QStringLiteral("refund"), QStringLiteral("desktop_") + tag);
    });
}

TEST_F(RefundSaveTest, Screenshot) {
    RefundSubmitPage* p = openNew(source);
    ASSERT_NE(p, nullptr);
    p->remarkField()->setText(QStringLiteral("退货"));
    // The layout has to settle before the picture is taken, or it could show the form half
    // arranged.
    EXPECT_TRUE(waitForLayout());
    EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("refund"), QStringLiteral("refund_form")));
}
