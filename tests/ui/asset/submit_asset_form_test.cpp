// The asset form and the balance adjustment as a user meets them: what a
// new credit card sends, how outstanding installments bound a card's debt,
// the adjustment page's figures and answers, what a refused save leaves
// alone, and both looks of the two screens.
#include "asset_form_fixture.h"
#include "bean/Bill.h"
#include "bean/Installment.h"
#include "core/KV.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "database/InstallmentDao.h"
#include "database/KVDao.h"
#include "generated/l10n.h"
#include "support/KeyboardWalk.h"
#include "ui/asset/asset_fixtures.h"
#include "ui/asset/diff/AssetDiffPage.h"
#include "ui/asset/preview/AssetListPage.h"
#include "ui/base/base.h"
#include "ui/currency/CurrencyListSheets.h"
#include "ui/settings/settings_providers.h"
#include "ui/theme/ThemeManager.h"
#include "utils/functions.h"
#include "core/UserApiConfigs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

namespace {

// Drives the asset form and the balance adjustment page with clicks, typed text and keys, then
// checks a save from several sides: the request the fake server received, the local rows and
// settings, the events and toasts, and the page left on top. A form is pushed on the navigator and
// is ready after runDeferred(). Save then ends in a refusal toast, in a request, or, when an
// edited balance differs from the shown one, on the adjustment page, whose answer releases the
// request. Requests, events and toasts pile up within a test, so a test that saves several times
// clears them or compares with an earlier count.
const QString kSubmit = QStringLiteral("/asset/submit");

// Adds the submit answer and the helpers for both screens to the base fixture. The helpers look
// pages and widgets up on each call, because a save closes pages and a chosen day replaces the
// form's rows; a pointer kept across such a step would be stale.
class SubmitAssetFormTest : public AssetFormTest {
protected:
    // The base goes first, since the server used below is inherited from it. A test that needs
    // another answer calls replyWith or replyJson for the same path again before it presses Save.
    void SetUp() override {
        AssetFormTest::SetUp();
        // The server stores what it was sent under id 900 unless a test says
        // otherwise.
        server->replyWith(kSubmit, [](const FakeServer::Request& r) {
            // The account travels as JSON text inside the request field "v", so it is parsed
            // before its id can be read.
            const Json v = Json::parse(r.field(QStringLiteral("v")).toStdString());
            FakeServer::Reply reply;
            // A positive id comes back unchanged, so an edit of account 3 is answered with 3; an
            // id of zero or less marks a new account and becomes 900. The id has to be a number
            // even for a new account, because get<qint64>() throws on null.
            reply.body = QByteArray::fromStdString(submitAnswer(v, v["id"].get<qint64>() > 0 ? v["id"].get<qint64>() : 900).dump());
            return reply;
        });
    }

    // Open the form; an edited account's kind and installments are read
    // after the first frame.
    SubmitAssetCommonWidget* openNew(const AssetType& kind, const std::optional<Bank>& bank) {
        // No asset is passed, which makes this a new account. The bank may be empty too, as for a
        // cash account.
        window->navigator()->push(new SubmitAssetCommonWidget(kind, std::nullopt, bank));
        runDeferred();
        return form();
    }
    // Passes the account alone, without kind or bank. Callers that want the form to read
    // installments from the database reset the card's installmentList first.
    SubmitAssetCommonWidget* openEdit(const Asset& a) {
        window->navigator()->push(new SubmitAssetCommonWidget(std::nullopt, a, std::nullopt));
        // Until this has run, the balance field of a card with unread installments is still empty,
        // so typing or comparing earlier would meet a half-filled form.
        runDeferred();
        return form();
    }
    // Presses Save. A refusal or the adjustment page shows at once; a
    // request to the server takes its time: callers wait for its outcome
    // (savedAndClosed() for a stored account).
    void save() { clickIn(form(), "assetSaveButton"); }
    // The server stored the account and the form closed.
    bool savedAndClosed() const { return sent.contains(QStringLiteral("asset.submit")) && !form(); }
    // Gives null when the current page is of another type, so a non-null result also proves that
    // Save led to the adjustment page.
    AssetDiffPage* diffPage() const { return qobject_cast<AssetDiffPage*>(window->navigator()->currentPage()); }
    QString diffText(const char* name) const {
        auto* l = diffPage()->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Presses the adjustment page's button and waits until the condition
    // holds.
    void pressOnDiff(const char* name, const std::function<bool()>& until) {
        // An ASSERT in a helper leaves only the helper: the calling test runs on after the failure
        // is recorded.
        ASSERT_NE(diffPage(), nullptr);
        auto* b = diffPage()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
        // The press may close the page, so the condition should look at the form, the server or a
        // flag rather than at the page's own widgets.
        EXPECT_TRUE(waitUntil(until)) << "after pressing " << name;
    }
    // Opens the day sheet from the named row and taps the cell named after the day, for example
    // "dayCell10". The tap must have put a route on the overlay, otherwise there is nothing to
    // click in.
    void chooseDay(const char* row, int day) {
        clickIn(form(), row);
        OverlayRoute* top = window->overlay()->topRoute();
        ASSERT_NE(top, nullptr);
        // The form's rows are built again after the tap.
        clickIn(top, QStringLiteral("dayCell%1").arg(day).toLatin1().constData());
    }
    // Accepts a nested value either as an object or as JSON text holding one, so the checks on
    // "credit" and "extra" do not depend on which of the two forms was sent.
    static Json asObject(const Json& v) { return v.is_string() ? Json::parse(v.get<std::string>()) : v; }
    // Counts the user log rows. A failed read counts as zero rows.
    static int logCount() { return int(UserLogDao().listAll(std::nullopt, {}).value_or(QList<UserLog>()).size()); }
};

// Follows one new card from typed text to the stored row. No installments exist, so the typed
// -1234.5 is sent as it stands, and the limit and both days travel in the nested "credit" value.
TEST_F(SubmitAssetFormTest, ANewCreditCardSendsItsKindLimitDebtAndDays) {
    const AssetType creditKind = AssetType::fromJson(kind("信用卡", 2, 21));
    const Bank cmb = Bank::fromJson(bank("招商银行", "CMB"));
    ASSERT_NE(openNew(creditKind, cmb), nullptr);
    EXPECT_EQ(form()->title(), QStringLiteral("添加资产-信用卡"));
    typeInto("assetNameField", QStringLiteral("招行卡"));
    typeInto("assetLimitField", QStringLiteral("5000"));
    typeInto("assetBalanceField", QStringLiteral("-1234.5"));
    chooseDay("assetStateDayRow", 10);
    chooseDay("assetPayDayRow", 5);
    // Both day sheets must be gone before Save is pressed, or they would still cover the form.
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    EXPECT_EQ(form()->findChild<QLabel*>(QStringLiteral("assetStateDayText"))->text(), QStringLiteral("每月10日"));
    // The day is padded to two digits in the label, so 5 reads 05, while the request below carries
    // the plain number 5.
    EXPECT_EQ(form()->findChild<QLabel*>(QStringLiteral("assetPayDayText"))->text(), QStringLiteral("每月05日"));
    save();
    EXPECT_TRUE(waitUntil([this] { return savedAndClosed(); }));

    const auto reqs = server->requestsTo(kSubmit);
    // This has to be an ASSERT: reqs[0] is read right after it, and an empty list has no first
    // element.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_FALSE(reqs[0].hasField(QStringLiteral("diffparams"))) << "a new account is never adjusted";
    EXPECT_FALSE(reqs[0].hasField(QStringLiteral("extra")));
    EXPECT_EQ(reqs[0].field(QStringLiteral("uid")), QStringLiteral("A"));
    const Json v = lastSubmitted();
    EXPECT_EQ(v["type"], 2);
    EXPECT_EQ(v["stype"], 21);
    EXPECT_EQ(v["name"], "招行卡");
    EXPECT_DOUBLE_EQ(v["money"].get<double>(), -1234.5);
    EXPECT_EQ(v["icon"], "https://img.example/bank.png");
    EXPECT_EQ(v["color"], "#cc0000");
    const Json credit = asObject(v["credit"]);
    EXPECT_EQ(credit["statedate"], 10);
    EXPECT_EQ(credit["paydate"], 5);
    EXPECT_DOUBLE_EQ(credit["limit"].get<double>(), 5000);
    EXPECT_EQ(credit["statein"], 0);
    const Json extra = asObject(v["extra"]);
    EXPECT_DOUBLE_EQ(extra["initmoney"].get<double>(), -404);
    EXPECT_EQ(extra["bank"], "招商银行");

    // The whole list is compared, so an additional "bill.add" would fail here: a new account books
    // no difference.
    EXPECT_EQ(sent, QStringList{"asset.submit"});
    EXPECT_EQ(window->navigator()->depth(), 1) << "the form closed";
    // The row is looked up under 900, the id from the server's answer, which shows that the answer
    // was stored and not merely the form's own input.
    const auto stored = AssetDao().findById(Json(900));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("招行卡"));
    EXPECT_EQ(logCount(), 1);
}

// Without a mouse: Enter on a day row opens the day sheet; a day chosen
// with the keyboard builds the form's rows anew, and the keyboard stays on
// the new row of that day (as after Escape on the row itself), so the next
// Tab goes on down the form.
TEST_F(SubmitAssetFormTest, TheKeyboardStaysOnTheDayRowThatItsSheetRebuilt) {
    ASSERT_NE(openNew(AssetType::fromJson(kind("信用卡", 2, 21)), Bank::fromJson(bank("招商银行", "CMB"))), nullptr);
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks below mean something only once this window is active.
    QWidget* win = window->window();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    // Finds the row anew on every call. Choosing a day replaces the row widget, so a pointer taken
    // before the choice could not be compared with the new focus.
    const auto dayRow = [this] { return form()->findChild<QWidget*>(QStringLiteral("assetStateDayRow")); };
    // The cases build on one another: the first sets day 10, Escape must leave that 10 standing,
    // and the third replaces it with 3. Changing their order changes the expected texts.
    const struct {
        const char* what;
        int day;  // 0: Escape
        const char* shown;
    } cases[] = {{"a day chosen", 10, "每月10日"}, {"Escape", 0, "每月10日"}, {"another day", 3, "每月03日"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* row = dayRow();
        ASSERT_TRUE(keyboard_walk::tabUntil(win, [row](QWidget* f) { return f == row; })) << "Tab does not reach the row";
        keyboard_walk::press(win, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([this] { return onTop<QWidget>("chooseDateSheet") != nullptr; })) << "no day sheet";
        if (c.day) {
            const QString cell = QStringLiteral("dayCell%1").arg(c.day);
            ASSERT_TRUE(keyboard_walk::tabUntil(win, [&](QWidget* f) { return f->objectName() == cell; }, 40))
                << "Tab does not reach the day; the focus is on " << keyboard_walk::focusedName();
            keyboard_walk::press(win, Qt::Key_Return);
        } else {
            keyboard_walk::press(win, Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([this] { return window->overlay()->topRoute() == nullptr; })) << "the sheet stays";
        // Label and focus are awaited together, as the rows are being rebuilt: the label may be
        // absent for a moment, hence the null check, and the focus has to be on the row that
        // exists now, not on the one that opened the sheet.
        EXPECT_TRUE(waitUntil([&] {
            QLabel* text = form()->findChild<QLabel*>(QStringLiteral("assetStateDayText"));
            return text && text->text() == QString::fromUtf8(c.shown) && QApplication::focusWidget() == dayRow();
        })) << "the keyboard went to " << keyboard_walk::focusedName();
    }
}

// The server made the account but named none in its answer: the form
// cannot store it, so it closes still locked (a second press sends no second
// account) and the account list asks the server.
TEST_F(SubmitAssetFormTest, AnAcceptedAnswerWithoutTheAccountClosesTheFormLocked) {
    QStringList forced;
    // The handler writes to the local list by reference, so it is removed at the end of the test,
    // before the list goes out of scope.
    auto h = EventBus::makeHandler([&forced](const EventPayload&) { forced << QStringLiteral("asset.refresh_force"); });
    EventBus::eventBus().addListener(QStringLiteral("asset.refresh_force"), h);
    // Replaces the fixture's answer with a success code and empty data: accepted, but with no
    // account to store.
    server->replyWith(kSubmit, [](const FakeServer::Request&) {
        return FakeServer::Reply{.body = R"({"ec":200,"data":{}})"};
    });
    // The pointer turns null when the form is destroyed, which lets the test both skip the second
    // press on a form already gone and wait for its end.
    QPointer<SubmitAssetCommonWidget> f(openNew(AssetType::fromJson(kind("现金", 1, 11)), std::nullopt));
    ASSERT_NE(f, nullptr);
    typeInto("assetNameField", QStringLiteral("钱包"));
    auto* button = f->findChild<QWidget*>(QStringLiteral("assetSaveButton"));
    ASSERT_NE(button, nullptr);
    clickCentre(button);
    // The forced refresh shows that the answer has been handled; only from here on does a second
    // press test the lock of a closing form.
    ASSERT_TRUE(waitUntil([&] { return !forced.isEmpty(); }));
    if (f) clickCentre(f->findChild<QWidget*>(QStringLiteral("assetSaveButton")));
    ASSERT_TRUE(waitUntil([&] { return !f; }));
    // Gives a second request, had the second press caused one, the time to arrive before the count
    // is taken.
    EXPECT_TRUE(waitForRequests());
    EXPECT_EQ(server->requestsTo(kSubmit).size(), 1u);
    EXPECT_EQ(toasts.texts(), QStringList{S::of().common_saved_refresh_later()});
    EXPECT_EQ(forced, QStringList{"asset.refresh_force"});
    // No "asset.submit" goes out, as there is no stored account to announce; the forced refresh
    // stands in for it.
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(window->navigator()->depth(), 1);
    EventBus::eventBus().removeListener(QStringLiteral("asset.refresh_force"), h);
}

TEST_F(SubmitAssetFormTest, ACommaDecimalKeyboardTypesTheLimitAndTheDebtToTheCent) {
    // German writes the decimal separator as a comma. The typed comma must end up as a point in
    // the field and as a true decimal in the request: "-1234,56" becomes -1234.56 and "5000,5"
    // becomes 5000.5.
    ScopedLocale german("de_DE");
    ASSERT_NE(openNew(AssetType::fromJson(kind("信用卡", 2, 21)), Bank::fromJson(bank("招商银行", "CMB"))), nullptr);
    typeInto("assetNameField", QStringLiteral("Karte"));
    typeInto("assetLimitField", QStringLiteral("5000,5"));
    typeInto("assetBalanceField", QStringLiteral("-1234,56"));
    EXPECT_EQ(field("assetBalanceField")->text(), QStringLiteral("-1234.56"));
    save();
    // Waits for the request alone, since its content is all that is checked from here on.
    ASSERT_TRUE(waitUntil([&] { return !server->requestsTo(QStringLiteral("/asset/submit")).empty(); }));
    const Json v = lastSubmitted();
    EXPECT_DOUBLE_EQ(v["money"].get<double>(), -1234.56);
    EXPECT_DOUBLE_EQ(asObject(v["credit"])["limit"].get<double>(), 5000.5);
}

TEST_F(SubmitAssetFormTest, TheNameIsRequiredAndAtMostSixteenCharacters) {
    ASSERT_NE(openNew(AssetType::fromJson(kind("现金", 1, 11)), std::nullopt), nullptr);
    save();
    // Comparing the whole list also shows that the empty name gave one message and no second one.
    EXPECT_EQ(toasts.texts(), QStringList{"名称不能为空"});
    // Seventeen characters are typed and sixteen remain, so the field itself keeps the limit and
    // Save has no long name to refuse.
    typeInto("assetNameField", QStringLiteral("一二三四五六七八九十一二三四五六七"));
    EXPECT_EQ(field("assetNameField")->text().size(), 16);
    typeInto("assetBalanceField", QStringLiteral("12.345"));
    // The third decimal is dropped and not rounded: 12.345 stays at 12.34 in the field, and the
    // same figure is sent.
    EXPECT_EQ(field("assetBalanceField")->text(), QStringLiteral("12.34"));
    save();
    EXPECT_TRUE(waitUntil([this] { return savedAndClosed(); }));
    // One request after two presses of Save: the press with the empty name sent nothing.
    ASSERT_EQ(server->requestsTo(kSubmit).size(), 1u);
    EXPECT_DOUBLE_EQ(lastSubmitted()["money"].get<double>(), 12.34);
    EXPECT_TRUE(lastSubmitted()["credit"].is_null()) << "only cards carry credit information";
}

// The form shows the card's own money together with the installments still owed: -1000 and a plan
// of 500 give -1500. On saving, the 500 is taken out again, so a typed -1600 is stored as -1100.
TEST_F(SubmitAssetFormTest, OutstandingInstallmentsBoundACardsDebt) {
    Asset card = withIcon(asset_fixture::card(7, -1000, 5000));
    // Clears the list carried by the card, so the form has to read the plan from the database.
    card.installmentList.reset();
    Installment plan = Installment::fromJson(Json{{"id", 70}, {"userid", "A"}, {"assetid", 7}, {"money", 500},
                                                  {"fee", 0}, {"totalmoney", 500}, {"totalfee", 0}, {"status", 1}, {"incount", 1}});
    ASSERT_TRUE(InstallmentDao().saveAll({plan}));
    struct Case {
        const char* typed;
        std::optional<double> stored;  // none: refused
    };
    // The stored value is the typed one plus the 500 of the plan: -500 gives 0 and 0 gives 500. A
    // debt of 300 would be smaller than the 500 owed in installments and is refused, whereas a
    // typed 0 is accepted.
    const std::vector<Case> cases = {{"-300", std::nullopt}, {"-500", 0.0}, {"0", 500.0}, {"-1600", -1100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each accepted case saves card 7 with another balance, so the row is put back to -1000
        // and the recorders are emptied before the next one.
        store({card});
        server->clearRequests();
        toasts.clear();
        sent.clear();
        ASSERT_NE(openEdit(card), nullptr);
        EXPECT_EQ(field("assetBalanceField")->text(), QStringLiteral("-1500"));
        EXPECT_EQ(form()->findChild<QLabel*>(QStringLiteral("assetInstallmentDebt"))->text(),
                  QStringLiteral("-500.00"));
        EXPECT_EQ(form()->title(), QStringLiteral("修改资产"));
        typeInto("assetBalanceField", QString::fromLatin1(c.typed));
        save();
        if (!c.stored) {
            EXPECT_EQ(toasts.texts(), QStringList{"总欠款不能小于已有分期欠款"});
            EXPECT_TRUE(server->requestsTo(kSubmit).empty());
            // A refused form stays open. It is closed by hand and its destruction awaited, so that
            // form() finds the next case's form and not this one.
            QPointer<QWidget> refused = form();
            window->navigator()->pop();
            EXPECT_TRUE(waitUntil([&] { return refused.isNull(); }));
            continue;
        }
        // The shown balance changed: the adjustment page asks first.
        ASSERT_NE(diffPage(), nullptr);
        // Answering "No" saves the new balance without a difference bill, which is enough here:
        // only the stored figure matters.
        pressOnDiff("assetDiffNo", [this] { return savedAndClosed(); });
        ASSERT_EQ(server->requestsTo(kSubmit).size(), 1u);
        EXPECT_DOUBLE_EQ(lastSubmitted()["money"].get<double>(), *c.stored);
        EXPECT_EQ(window->navigator()->depth(), 1);
    }
}

// Tells "installments not read yet" from "read, and there are none". The balance stays blank in
// the first state, so no figure is shown that a later read would shift.
TEST_F(SubmitAssetFormTest, ACardEditedBeforeItsInstallmentsAreReadAppliesNone) {
    Asset card = withIcon(asset_fixture::card(7, -1000, 5000));
    card.installmentList.reset();
    store({card});
    // Pushed directly, not through openEdit(), because openEdit() runs the deferred work and would
    // skip the state before the first frame.
    window->navigator()->push(new SubmitAssetCommonWidget(std::nullopt, card, std::nullopt));
    // Before the first frame: nothing known yet.
    EXPECT_FALSE(form()->installmentDebt());
    EXPECT_EQ(field("assetBalanceField")->text(), QString());
    runDeferred();
    // The debt is optional: empty means unread, while 0.0 means read with nothing owed. The
    // comparison with 0.0 fails for an empty value.
    EXPECT_EQ(form()->installmentDebt(), 0.0);
    EXPECT_EQ(field("assetBalanceField")->text(), QStringLiteral("-1000"));
    EXPECT_EQ(form()->findChild<QWidget*>(QStringLiteral("assetInstallmentRow")), nullptr);
    // Unchanged balance: saved at once, without the adjustment page.
    save();
    EXPECT_TRUE(waitUntil([this] { return savedAndClosed(); }));
    EXPECT_EQ(server->requestsTo(kSubmit).size(), 1u);
    EXPECT_FALSE(server->requestsTo(kSubmit)[0].hasField(QStringLiteral("diffparams")));
}

// Raises a balance from 100 to 150 and accepts the adjustment: the request carries the parameters
// for a difference bill, and the bill in the server's answer is stored along with the account.
TEST_F(SubmitAssetFormTest, AGrownBalanceBooksTheDifferenceThroughTheServer) {
    const Asset funds = withIcon(asset_fixture::account(3, Asset::TYPE_FUNDS, 100, "工资卡"));
    store({funds});
    Category salary;
    salary.id = 31;
    salary.name = QStringLiteral("工资");
    salary.type = 1;
    ASSERT_TRUE(CategoryDao().saveAll({salary}));
    // The last category is kept per bill type. The difference is positive, so the key of type 1 is
    // the one the page reads.
    ASSERT_TRUE(KV::saveUserInt(AssetDiffPage::lastCategoryKey(1), 31));
    ASSERT_TRUE(KV::saveUserInt(QStringLiteral("last_billflag"), 2));
    Bill made;
    made.id = 555;
    made.type = 1;
    made.money = 50;
    made.status = Bill::STATUS_SYNCED;
    made.time = 1765000000;
    made.userid = QStringLiteral("A");
    // The answer returns the bill the server made next to the account. The bill is captured by
    // value, as the handler runs later, when the request comes in.
    server->replyWith(kSubmit, [made](const FakeServer::Request& r) {
        const Json v = Json::parse(r.field(QStringLiteral("v")).toStdString());
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString(submitAnswer(v, 3, made.toJson()).dump());
        return reply;
    });

    ASSERT_NE(openEdit(funds), nullptr);
    EXPECT_EQ(field("assetBalanceField")->text(), QStringLiteral("100"));
    typeInto("assetBalanceField", QStringLiteral("150"));
    save();
    ASSERT_NE(diffPage(), nullptr);
    // Nothing may have been sent yet: the request waits for the page's answer.
    EXPECT_TRUE(server->requestsTo(kSubmit).empty());
    EXPECT_EQ(diffText("assetDiffValue"), QStringLiteral("50.00"));
    EXPECT_EQ(diffPage()->findChild<QLabel*>(QStringLiteral("assetDiffValue"))->palette().color(QPalette::WindowText),
              getBillColor(1));
    EXPECT_EQ(diffText("assetDiffType"), QStringLiteral("收入"));
    EXPECT_EQ(diffText("assetDiffCategory"), QStringLiteral("工资"));
    EXPECT_EQ(diffText("assetDiffBillFlag"), QStringLiteral("不计预算"));
    // The suggested remark names the balance before and after, each with two decimals.
    EXPECT_EQ(diffPage()->remarkField()->text(), QStringLiteral("平账(100.00 ~ 150.00)"));
    pressOnDiff("assetDiffYes", [this] { return savedAndClosed(); });

    const auto reqs = server->requestsTo(kSubmit);
    ASSERT_EQ(reqs.size(), 1u);
    // Compared as parsed JSON, so the order of the keys in the text does not matter.
    EXPECT_EQ(Json::parse(reqs[0].field(QStringLiteral("diffparams")).toStdString()),
              (Json{{"cateid", 31}, {"billflag", 2}, {"remark", "平账(100.00 ~ 150.00)"}}));
    EXPECT_DOUBLE_EQ(lastSubmitted()["money"].get<double>(), 150);
    // The order counts: the bill is announced before the account.
    EXPECT_EQ(sent, (QStringList{"bill.add", "asset.submit"}));
    EXPECT_TRUE(BillDao().findById(Json(555)));
    EXPECT_EQ(AssetDao().findById(Json(3))->money, 150);
    EXPECT_EQ(logCount(), 1);
    EXPECT_EQ(window->navigator()->depth(), 1);
}

// The adjustment page opened on a category made here, which the sync then
// exchanged for the server's: the difference bill is asked for under the
// server's category, and that is the one offered next time.
TEST_F(SubmitAssetFormTest, ACategoryExchangedMeanwhileBooksTheDifferenceUnderTheServersCategory) {
    const Asset funds = withIcon(asset_fixture::account(3, Asset::TYPE_FUNDS, 100, "工资卡"));
    store({funds});
    Category salary;
    salary.id = functions::generateIdWith(1765000000000, 8);
    salary.name = QStringLiteral("工资");
    salary.type = 1;
    salary.userid = QStringLiteral("A");
    ASSERT_TRUE(CategoryDao().saveAll({salary}));
    // The remembered choice still names the category by its local id, which is how the page comes
    // to open on it.
    ASSERT_TRUE(KV::saveUserInt(AssetDiffPage::lastCategoryKey(1), *salary.id));
    // The save is refused on purpose. The test looks at what was asked for and what is remembered,
    // so no stored account is needed.
    server->replyJson(kSubmit, Json{{"ec", 500}, {"em", "busy"}});

    ASSERT_NE(openEdit(funds), nullptr);
    typeInto("assetBalanceField", QStringLiteral("150"));
    save();
    ASSERT_NE(diffPage(), nullptr);
    EXPECT_EQ(diffText("assetDiffCategory"), QStringLiteral("工资"));
    Category theirs = salary;
    theirs.id = 900;
    // The exchange happens while the page is open and has already taken its category. Sending the
    // id the page opened with would name a category that has since been replaced by 900.
    ASSERT_TRUE(CategoryDao().refileUnsentBills(*salary.id, theirs, QStringLiteral("A")));
    // Waits for the request and not for savedAndClosed(), which would not come true after a
    // refused save.
    pressOnDiff("assetDiffYes", [this] { return !server->requestsTo(kSubmit).empty(); });

    const auto reqs = server->requestsTo(kSubmit);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(Json::parse(reqs[0].field(QStringLiteral("diffparams")).toStdString())["cateid"], 900);
    EXPECT_EQ(KV::getUserInt(AssetDiffPage::lastCategoryKey(1)), 900);
}

// Lowers a balance from 150 to 100, which makes the difference an expense of -50, and declines the
// bill. The account is still saved, but without "diffparams", and the remembered choices stay as
// they were.
TEST_F(SubmitAssetFormTest, NotGeneratingSendsNoAdjustmentAndKeepsTheLastChoices) {
    const Asset funds = withIcon(asset_fixture::account(3, Asset::TYPE_FUNDS, 150, "工资卡"));
    store({funds});
    ASSERT_TRUE(KV::saveUserInt(QStringLiteral("last_billflag"), 2));
    ASSERT_NE(openEdit(funds), nullptr);
    typeInto("assetBalanceField", QStringLiteral("100"));
    save();
    ASSERT_NE(diffPage(), nullptr);
    EXPECT_EQ(diffText("assetDiffValue"), QStringLiteral("-50.00"));
    EXPECT_EQ(diffPage()->findChild<QLabel*>(QStringLiteral("assetDiffValue"))->palette().color(QPalette::WindowText),
              getBillColor(0));
    EXPECT_EQ(diffText("assetDiffType"), QStringLiteral("支出"));
    // No category was remembered for type 0, so the page starts without one.
    EXPECT_EQ(diffText("assetDiffCategory"), QStringLiteral("未选择"));
    pressOnDiff("assetDiffNo", [this] { return savedAndClosed(); });
    const auto reqs = server->requestsTo(kSubmit);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_FALSE(reqs[0].hasField(QStringLiteral("diffparams")));
    EXPECT_EQ(KV::getUserInt(QStringLiteral("last_billflag")), 2);
    // Still no value under the expense key: declining does not record a choice.
    EXPECT_FALSE(KV::getUserInt(AssetDiffPage::lastCategoryKey(0)));
    EXPECT_EQ(sent, QStringList{"asset.submit"});
}

TEST_F(SubmitAssetFormTest, LeavingTheAdjustmentPageOrARefusedSaveChangesNothing) {
    const Asset funds = withIcon(asset_fixture::account(3, Asset::TYPE_FUNDS, 100, "工资卡"));
    store({funds});
    // Taken before the first save, so the later comparison shows that neither the abandoned nor
    // the refused save wrote a log row.
    const int logsBefore = logCount();
    ASSERT_NE(openEdit(funds), nullptr);
    typeInto("assetNameField", QStringLiteral("新名字"));
    typeInto("assetBalanceField", QStringLiteral("150"));
    save();
    ASSERT_NE(diffPage(), nullptr);
    QPointer<AssetDiffPage> left = diffPage();
    // Leaving the page this way answers neither yes nor no, so no request may follow and the form
    // must be there again with its typed text.
    window->navigator()->pop();  // back, without an answer
    EXPECT_TRUE(waitUntil([&] { return left.isNull(); }));
    EXPECT_TRUE(server->requestsTo(kSubmit).empty());
    ASSERT_NE(form(), nullptr) << "the form stays open";

    server->replyWith(kSubmit, [](const FakeServer::Request&) {
        FakeServer::Reply r;
        r.body = QByteArray::fromStdString(Json{{"ec", 500}, {"em", "保存失败"}}.dump());
        return r;
    });
    // The second press reaches the adjustment page again without any new typing, because the form
    // kept the 150 entered before.
    save();
    // Waits for the toast and for the end of the saving state together; the toast alone would not
    // prove that the form can be used again.
    pressOnDiff("assetDiffYes", [this] {
        return toasts.texts().contains(QStringLiteral("保存失败")) && form() && !form()->isSaving();
    });
    EXPECT_EQ(server->requestsTo(kSubmit).size(), 1u);
    ASSERT_NE(form(), nullptr) << "the form stays open";
    EXPECT_FALSE(form()->isSaving());
    // The form's account and the database row keep the old name and balance until the server
    // accepts a save, so a refusal has nothing to undo.
    EXPECT_EQ(form()->asset()->money, 100) << "the shown account is unchanged";
    EXPECT_EQ(form()->asset()->name, QStringLiteral("工资卡"));
    const auto row = AssetDao().findById(Json(3));
    EXPECT_EQ(row->money, 100);
    EXPECT_EQ(row->name, QStringLiteral("工资卡"));
    EXPECT_EQ(logCount(), logsBefore);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("保存失败")));
}

TEST_F(SubmitAssetFormTest, TheAdjustmentPagesGuideRemarkAndBook) {
    // A clearing of the remark reaches the server as no remark at all.
    std::optional<AssetDiffParams> answer;
    // Kept beside the answer because the answer may itself be empty; without the flag, "not
    // answered yet" and "answered with nothing" would look alike.
    bool answered = false;
    window->navigator()->push(new AssetDiffPage(100, 150, [&](const std::optional<AssetDiffParams>& p) {
        answer = p;
        answered = true;
    }));
    runDeferred();
    ASSERT_NE(diffPage(), nullptr);
    EXPECT_EQ(diffPage()->book().bookId, -1);
    auto* guide = diffPage()->findChild<QWidget*>(QStringLiteral("assetDiffHint"));
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    clickIn(diffPage(), "assetDiffHintClose");
    EXPECT_FALSE(guide->isVisible());
    // The default passed in is true, so a false result proves that closing the guide was stored.
    EXPECT_FALSE(KV::getUserBool(QString::fromLatin1(AssetDiffPage::kGuideKey), true));
    clickIn(diffPage(), "optionClear");
    EXPECT_EQ(diffPage()->remarkField()->text(), QString());
    pressOnDiff("assetDiffYes", [&] { return answered; });
    ASSERT_TRUE(answered);
    ASSERT_TRUE(answer);
    // The cleared remark leaves no "remark" key at all, not an empty text. With nothing chosen,
    // the category is -1 and the flag 0.
    EXPECT_EQ(answer->toJson(), (Json{{"cateid", -1}, {"billflag", 0}}));
    EXPECT_EQ(window->navigator()->depth(), 1) << "the page closed before answering";
    // Closed once, the guide stays away.
    window->navigator()->push(new AssetDiffPage(1, 2, {}));
    runDeferred();
    ASSERT_NE(diffPage(), nullptr);
    // The guide is not built at all this time, where on the first page it was merely hidden after
    // its close button.
    EXPECT_EQ(diffPage()->findChild<QWidget*>(QStringLiteral("assetDiffHint")), nullptr);
}

TEST_F(SubmitAssetFormTest, TheListsEditActionOpensTheFormAndASaveUpdatesTheRow) {
    store({asset_fixture::account(3, Asset::TYPE_FUNDS, 100, "工资卡")});
    ASSERT_TRUE(functions::recordExpire(QStringLiteral("time_last_refresh_asset")));
    QPointer<AssetListPage> list = new AssetListPage();
    window->navigator()->push(list);
    // The rows appear only after the list has loaded, so the row is awaited before it is used.
    waitUntil([&] { return list && rowIn(list->content(), 3) != nullptr; });
    ASSERT_NE(list, nullptr);
    QPointer<AssetSwipeRow> row = rowIn(list->content(), 3);
    ASSERT_NE(row, nullptr);
    // Opens the row's action pane directly, in place of a swipe, so that its edit button can be
    // clicked.
    row->setOpen(true);
    auto* edit = row->pane()->findChild<QPushButton*>(QStringLiteral("assetActionEdit"));
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    runDeferred();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(field("assetNameField")->text(), QStringLiteral("工资卡"));
    typeInto("assetNameField", QStringLiteral("日常卡"));
    save();
    EXPECT_TRUE(waitUntil([this] { return savedAndClosed(); }));
    EXPECT_EQ(window->navigator()->currentPage(), list);
    // Looks the row up on each call, as the list may replace its row widgets after the save. It
    // gives an empty value while the row is absent.
    const auto rowName = [&] {
        AssetSwipeRow* r = rowIn(list->content(), 3);
        return r ? static_cast<AbsAssetWidget*>(r->row())->asset().name : std::optional<QString>();
    };
    waitUntil([&] { return rowName() == QStringLiteral("日常卡"); });
    // Fetched again for the same reason: the pointer from before the edit may no longer be the row
    // on screen.
    row = rowIn(list->content(), 3);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(static_cast<AbsAssetWidget*>(row->row())->asset().name, QStringLiteral("日常卡"));
}

TEST_F(SubmitAssetFormTest, TheCurrencyRowExplainsWhileMultiCurrencyIsOffAndAsksBeforeAChange) {
    // True when the topmost overlay holds a label with exactly this text; with no overlay open it
    // is false and does not fail.
    const auto shows = [this](const QString& text) {
        OverlayRoute* top = window->overlay()->topRoute();
        if (!top) return false;
        for (auto* l : top->findChildren<QLabel*>())
            if (l->text() == text) return true;
        return false;
    };
    ASSERT_NE(openNew(AssetType::fromJson(kind("现金", 1, 11)), std::nullopt), nullptr);
    auto* code = form()->findChild<QLabel*>(QStringLiteral("assetCurrencyText"));
    EXPECT_EQ(code->text(), QStringLiteral("CNY"));
    // The hint colour marks the row as switched off. Once the switch is on, the same label is
    // expected in the secondary colour.
    EXPECT_EQ(code->palette().color(QPalette::WindowText), theme().hintColor);
    clickIn(form(), "assetCurrencyRow");
    ASSERT_NE(onTop<QWidget>("assetCurrencyTips"), nullptr);
    EXPECT_TRUE(shows(QStringLiteral("请谨慎更换资产的币种，会影响之前的账单统计")));
    window->overlay()->topRoute()->close();
    runDeferred();

    // The row follows the switch while the form is open.
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
    // Changes the value the open form watches, next to the stored switch, so the row must follow
    // without the form being opened again.
    settings_page::multiCurrencyProvider(QStringLiteral("A")).watch()->setValue(true);
    // Fetched again, because the label found earlier may have been replaced when the row followed
    // the switch.
    code = form()->findChild<QLabel*>(QStringLiteral("assetCurrencyText"));
    EXPECT_EQ(code->palette().color(QPalette::WindowText), theme().scheme.secondary);
    clickIn(form(), "assetCurrencyRow");
    ASSERT_NE(window->overlay()->topRoute(), nullptr);
    EXPECT_NE(window->overlay()->topRoute()->findChild<SelectedCurrencyListSheet*>(), nullptr)
        << "a new account picks at once";
    settleSheets();
    window->overlay()->topRoute()->close();
    // The new form has to be gone before the edit form opens, or form() could still find the old
    // one.
    QPointer<QWidget> newForm = form();
    window->navigator()->pop();
    EXPECT_TRUE(waitUntil([&] { return newForm.isNull(); }));

    ASSERT_NE(openEdit(withIcon(asset_fixture::account(3, Asset::TYPE_FUNDS, 1))), nullptr);
    clickIn(form(), "assetCurrencyRow");
    EXPECT_TRUE(shows(QStringLiteral("请谨慎更换资产的币种，会影响之前的账单统计"))) << "an edit asks first";
    // The warning comes in place of the picker: for an existing account the currency list may not
    // be open yet.
    EXPECT_EQ(window->overlay()->topRoute()->findChild<SelectedCurrencyListSheet*>(), nullptr);
}

// With the multi-currency switch off an edit keeps the account's own
// currency: sending the base currency instead would count a dollar balance
// one to one in every total. Only a new account takes the base currency.
TEST_F(SubmitAssetFormTest, WithMultiCurrencyOffAnEditKeepsTheStoredCurrency) {
    // The whole test rests on the switch being off, so it stops here if an earlier setting left it
    // on.
    ASSERT_FALSE(UserApiConfigs::isMultiCurrencyOpen());
    Asset dollars = withIcon(asset_fixture::account(3, Asset::TYPE_FUNDS, 100, "美元卡"));
    dollars.currency = QStringLiteral("USD");
    const Asset yuan = withIcon(asset_fixture::account(4, Asset::TYPE_FUNDS, 100, "人民币卡"));
    store({dollars, yuan});
    struct Case {
        const char* name;
        std::optional<Asset> edited;
        const char* sent;
        // The id to look the row up by: an edit keeps its own, while the new account gets 900 from
        // the fixture's answer.
        qint64 storedId;
    };
    const std::vector<Case> cases = {
        {"account kept in dollars", dollars, "USD", 3},
        {"account in the base currency", yuan, "CNY", 4},
        {"new account", std::nullopt, "CNY", 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are not cleared between the cases, so each one must add exactly one to the
        // count found here.
        const size_t before = server->requestsTo(kSubmit).size();
        if (c.edited)
            ASSERT_NE(openEdit(*c.edited), nullptr);
        else
            ASSERT_NE(openNew(AssetType::fromJson(kind("现金", 1, 11)), std::nullopt), nullptr);
        // Only the name changes. With the balance untouched, the edits save at once and the
        // adjustment page does not come between.
        typeInto("assetNameField", QStringLiteral("改名"));
        clickIn(form(), "assetSaveButton");
        ASSERT_TRUE(waitUntil([&] { return window->navigator()->depth() == 1; })) << "the form closed";
        ASSERT_EQ(server->requestsTo(kSubmit).size(), before + 1);
        EXPECT_EQ(lastSubmitted()["currency"], std::string(c.sent));
        const auto stored = AssetDao().findById(Json(c.storedId));
        ASSERT_TRUE(stored);
        // The new name proves that the row was written by this save, so the currency read next is
        // the saved one and not what store() put there.
        EXPECT_EQ(stored->name, QStringLiteral("改名"));
        EXPECT_EQ(stored->getCurrency(), QString::fromLatin1(c.sent));
    }
}

// A credit card's form is the longest: on every desktop size its rows stand
// in a centred column, its inputs are readable and saving needs no scroll.
TEST_F(SubmitAssetFormTest, OnDesktopWindowsTheFormIsAColumnWithSaveInReach) {
    Asset card = withIcon(asset_fixture::card(7, -1000, 5000, std::nullopt, 5));
    card.installmentList.reset();
    store({card});
    screen_check::forEachDesktopLook([&](QSize size, const QString& tag) {
        // Replaces the fixture's window for each size, and the helpers work on the new one because
        // they go through the same member.
        window = std::make_unique<KitWindow>(size);
        ASSERT_NE(openEdit(card), nullptr);
        ASSERT_TRUE(waitUntil([this] { return field("assetLimitField") != nullptr; }));
        // The check returns a text naming what it found, so comparing it with an empty one prints
        // the faults when it fails.
        EXPECT_EQ(screen_check::formFaults(window->window(), {field("assetNameField"),
                                                              form()->findChild<QWidget*>(QStringLiteral("assetSaveButton"))}).toStdString(),
                  "");
        screen_check::keep(screen_check::shot(window->window()), QStringLiteral("assetform"),
                           QStringLiteral("desktop_card_") + tag);
    });
}

TEST_F(SubmitAssetFormTest, FormAndAdjustmentInBothThemes) {
    Asset card = withIcon(asset_fixture::card(7, -1000, 5000, std::nullopt, 5));
    card.installmentList.reset();
    card.creditInfo->statedate = 20;
    store({card});
    // The unpaid plan of 500 gives the card's form an installment debt to show, so the pictures
    // include that row.
    Installment plan = Installment::fromJson(Json{{"id", 70}, {"userid", "A"}, {"assetid", 7}, {"money", 500},
                                                  {"fee", 0}, {"totalmoney", 500}, {"totalfee", 0}, {"status", 1}, {"incount", 1}});
    ASSERT_TRUE(InstallmentDao().saveAll({plan}));
    // The card is captured by value and the form opened inside the callback, so each theme gets a
    // form built under it.
    lookInBothThemes(QStringLiteral("assetform"), QStringLiteral("form_card"), [this, card] { openEdit(card); });
    lookInBothThemes(QStringLiteral("assetform"), QStringLiteral("form_new"),
                     [this] { openNew(AssetType::fromJson(kind("现金", 1, 11)), std::nullopt); });
    lookInBothThemes(QStringLiteral("assetform"), QStringLiteral("diff"), [this] {
        window->navigator()->push(new AssetDiffPage(100, 150, {}));
        runDeferred();
    });
}

}  // namespace
