// The card form as a user fills it against the fake server: the number
// typed in groups of four and sent without blanks, the field checks, the
// securities-account wording, a new card and a changed one, and a look at
// the form in both themes.
#include "card_fixture.h"

#include "generated/l10n.h"
#include "ui/base/Navigator.h"
#include "ui/card/list/CardManageContract.h"
#include "ui/card/submit/CardSubmit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kSubmitPath = QStringLiteral("/usercard/submit");

class CardSubmitTest : public CardServerTest {
protected:
    CardSubmit* open(std::optional<Card> c = std::nullopt) {
        form = new CardSubmit(std::move(c));
        window->navigator()->push(form);
        // A changed card fills the fields after the first frame.
        runDeferred();
        return form;
    }
    QLineEdit* field(const char* name) const { return form->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Types as a keyboard would, characters beyond ASCII as key events
    // carrying their text.
    static void typeInto(QWidget* w, const QString& text) {
        w->setFocus();
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void type(const char* name, const QString& text) { typeInto(field(name), text); }
    QString error(const char* name) const {
        auto* l = form->findChild<QLabel*>(QString::fromLatin1(name));
        return l && l->isVisibleTo(form) ? l->text() : QString();
    }
    // Presses save and waits until the server's answer was handled (the
    // form closes on success); a refused input ends at once.
    void save() {
        ASSERT_NE(form, nullptr);
        clickCentre(form->findChild<QWidget*>(QStringLiteral("cardSave")));
        EXPECT_TRUE(waitUntil([this] { return !form || !form->isBusy(); })) << "no answer to the save";
    }
    static Json sentCard(const FakeServer::Request& r) { return Json::parse(r.field(QStringLiteral("v")).toStdString()); }

    QPointer<CardSubmit> form;
};

TEST(CardNumberGrouping, DigitsInBlocksOfFour) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"", ""},
        {"6222", "6222"},
        {"62220", "6222 0"},
        {"6222 0202 0011 2233", "6222 0202 0011 2233"},
        {"62a2-2 0", "6222 0"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CardSubmit::groupCardNumber(in), out) << in.toStdString();
}

TEST_F(CardSubmitTest, ANewCardIsSentWithoutBlanksAndStored) {
    Card answer = card(88, 0, "6222020200112233", "招商银行", "", "");
    server->replyJson(kSubmitPath, Json{{"ec", 200}, {"data", answer.toJson()}});
    open();
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("cardTypeValue"))->text(), QStringLiteral("储蓄卡"));
    type("cardBankField", QStringLiteral("招商银行"));
    type("cardNumberField", QStringLiteral("6222020200112233"));
    EXPECT_EQ(field("cardNumberField")->text(), QStringLiteral("6222 0202 0011 2233"));
    type("cardOwnerField", QStringLiteral("   "));
    save();
    const auto reqs = server->requestsTo(kSubmitPath);
    ASSERT_EQ(reqs.size(), 1u);
    const Json sent = sentCard(reqs.at(0));
    EXPECT_EQ(sent.dump(), R"({"id":-1,"userid":"A","type":0,"cardno":"6222020200112233","bank":"招商银行",)"
                           R"("owner":"","remark":"","createtime":null,"sort":0})");
    EXPECT_EQ(CardDao().findById(Json(88))->cardno, QStringLiteral("6222020200112233"));
    EXPECT_EQ(cardSubmits, 1);
    EXPECT_NE(window->navigator()->currentPage(), form) << "closed";
}

TEST_F(CardSubmitTest, FieldChecksKeepTheFormAndSendNothing) {
    open();
    save();
    EXPECT_EQ(error("cardBankError"), QStringLiteral("名称不能为空"));
    EXPECT_EQ(error("cardNumberError"), QStringLiteral("卡号不能为空"));
    EXPECT_TRUE(field("cardBankField")->hasFocus());
    type("cardBankField", QStringLiteral("B"));
    type("cardNumberField", QString(25, QLatin1Char('1')));
    EXPECT_EQ(field("cardNumberField")->text().size(), 31);
    save();
    EXPECT_EQ(error("cardBankError"), QString());
    EXPECT_EQ(error("cardNumberError"), QStringLiteral("卡号不能超过30个字符"));
    EXPECT_TRUE(field("cardNumberField")->hasFocus());
    // Digits beyond 32 characters are not taken.
    type("cardNumberField", QStringLiteral("1111111"));
    EXPECT_LE(field("cardNumberField")->text().size(), 32);
    EXPECT_TRUE(server->requestsTo(kSubmitPath).empty());

    // A refused save keeps the form and its inputs.
    field("cardNumberField")->clear();
    type("cardNumberField", QStringLiteral("1234"));
    server->replyJson(kSubmitPath, refused());
    save();
    EXPECT_EQ(server->requestsTo(kSubmitPath).size(), 1u);
    EXPECT_EQ(window->navigator()->currentPage(), form);
    EXPECT_FALSE(form->isBusy());
    EXPECT_EQ(field("cardBankField")->text(), QStringLiteral("B"));
    EXPECT_EQ(cardSubmits, 0);
}

// The server made the card but its answer names none: the form closes (a
// second press would make a second card), says the card appears after the
// next refresh, and the notebook asks the server at its next load.
TEST_F(CardSubmitTest, AnAcceptedAnswerWithoutTheCardClosesTheForm) {
    ASSERT_TRUE(functions::recordExpire(QString::fromLatin1(CardManagePresenterImpl::kRefreshKey)));
    server->replyJson(kSubmitPath, Json{{"ec", 200}});
    open();
    type("cardBankField", QStringLiteral("B"));
    type("cardNumberField", QStringLiteral("1234"));
    clickCentre(form->findChild<QWidget*>(QStringLiteral("cardSave")));
    ASSERT_TRUE(waitUntil([&] { return cardSubmits == 1; }));
    if (form) clickCentre(form->findChild<QWidget*>(QStringLiteral("cardSave")));
    ASSERT_TRUE(waitUntil([&] { return !form; }));
    EXPECT_TRUE(waitForRequests());
    EXPECT_EQ(server->requestsTo(kSubmitPath).size(), 1u);
    EXPECT_EQ(toasts.texts(), QStringList{S::of().common_saved_refresh_later()});
    EXPECT_TRUE(functions::isExpired(QString::fromLatin1(CardManagePresenterImpl::kRefreshKey),
                                     CardManagePresenterImpl::kRefreshInterval));
}

TEST_F(CardSubmitTest, ASecuritiesAccountChangesTheBankWordingAtOnce) {
    open();
    type("cardBankField", QStringLiteral("招商"));
    clickCentre(form->findChild<QWidget*>(QStringLiteral("cardTypeRow")));
    runDeferred();
    auto* sheet = inOverlay<QWidget>("cardTypeSheet");
    ASSERT_NE(sheet, nullptr);
    QWidget* securities = nullptr;
    for (QLabel* l : sheet->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("证券账户")) securities = l;
    ASSERT_NE(securities, nullptr);
    clickCentre(securities);
    runDeferred();
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    EXPECT_EQ(form->chosenType(), 3);
    bool labelled = false;
    for (QLabel* l : form->findChildren<QLabel*>()) labelled = labelled || l->text() == QStringLiteral("证券公司");
    EXPECT_TRUE(labelled);
    EXPECT_EQ(field("cardBankField")->placeholderText(), QStringLiteral("输入证券公司名称（比如 招商证券 ）"));
    EXPECT_EQ(field("cardBankField")->text(), QStringLiteral("招商"));
}

TEST_F(CardSubmitTest, EditingSendsTheIdAndUpdatesTheStoredCard) {
    Card stored = card(5, 2, "1234567890", "建设银行", "王五", "存折");
    storeCards({stored});
    Card answer = stored;
    answer.remark = QStringLiteral("新备注");
    server->replyJson(kSubmitPath, Json{{"ec", 200}, {"data", answer.toJson()}});
    open(stored);
    EXPECT_EQ(field("cardNumberField")->text(), QStringLiteral("1234567890")) << "as stored";
    EXPECT_EQ(field("cardOwnerField")->text(), QStringLiteral("王五"));
    EXPECT_EQ(form->chosenType(), 2);
    auto* remark = form->findChild<QPlainTextEdit*>(QStringLiteral("cardRemarkField"));
    remark->setFocus();
    remark->selectAll();
    typeInto(remark, QStringLiteral("新备注"));
    save();
    const auto reqs = server->requestsTo(kSubmitPath);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(sentCard(reqs.at(0))["id"], 5);
    EXPECT_EQ(sentCard(reqs.at(0))["remark"], "新备注");
    EXPECT_EQ(CardDao().findById(Json(5))->remark, QStringLiteral("新备注"));
    EXPECT_EQ(cardSubmits, 1);

    // A changed card that is not stored here: closed, but nothing announced.
    ASSERT_TRUE(CardDao().deleteAll().has_value());
    open(stored);
    save();
    EXPECT_EQ(cardSubmits, 1);
    EXPECT_NE(window->navigator()->currentPage(), form);
}

TEST_F(CardSubmitTest, LooksRightInBothThemes) {
    lookInBothThemes(QStringLiteral("cards"), QStringLiteral("cardform"), [this] {
        open();
        type("cardBankField", QStringLiteral("招商银行"));
        save();
    });
}

}  // namespace
