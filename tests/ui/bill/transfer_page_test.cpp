// The transfer tab of the entry screen as a user drives it: both accounts
// picked from their cards, the repayment switch a credit card brings with
// its one-time tip, the swap button, the refusal of the account already on
// the other side, edited transfers and repayments, and the saved bill.
#include "submit_entry_fixture.h"

#include "generated/l10n.h"
#include "support/KeyboardWalk.h"
#include "support/ScreenCheck.h"
#include "ui/bill/submit/TransferPage.h"
#include "ui/theme/AppTheme.h"
#include "ui/widget/switches.h"

#include <QDir>
#include <QSignalSpy>
#include <QTabBar>

namespace {

class TransferPageTest : public SubmitEntryTestBase {
protected:
    void SetUp() override {
        SubmitEntryTestBase::SetUp();
        store(account(3, 100));
        store(account(4, 50));
        store(creditCard(5, -200));
        store(creditCard(6, -10));
    }
    SubmitBillPage* openTransfer(std::optional<qint64> inAsset = std::nullopt, QSize size = QSize(1200, 700)) {
        SubmitBillParams params;
        params.initType = 2;
        params.transferInAssetId = inAsset;
        openNew(params, size);
        return page;
    }
    TransferAssetCard* card(const char* name) const {
        return page->transferPage()->findChild<TransferAssetCard*>(QString::fromLatin1(name));
    }
    // What a card reads: "name | amount".
    QString cardText(const char* name) const {
        TransferAssetCard* c = card(name);
        return c->nameText() + QStringLiteral(" | ") + c->moneyText();
    }
    void pick(const char* cardName, qint64 assetId) {
        clickCentre(card(cardName));
        pickRow(assetId);
    }
    bool switchShown() const {
        auto* c = page->transferPage()->findChild<QWidget*>(QStringLiteral("transferHuankuanCard"));
        return c->isVisibleTo(page);
    }
    bool switchOn() const {
        return page->transferPage()->findChild<VLSwitchWidget*>(QStringLiteral("transferHuankuanSwitch"))->value();
    }
    std::optional<qint64> side(bool from) const {
        const auto& a = (from ? page->outAssetProvider : page->inAssetProvider).value();
        return a ? std::optional<qint64>(a->assetId) : std::nullopt;
    }
};

TEST_F(TransferPageTest, ACreditCardTargetTurnsRepaymentOnTipsOnceAndSavesARepayment) {
    const S s = S::of();
    openTransfer();
    ASSERT_NE(page->transferPage(), nullptr);
    EXPECT_EQ(page->findChild<QTabBar*>(QStringLiteral("submitTabs"))->currentIndex(), 2);
    EXPECT_EQ(cardText("transferFromCard"), s.from_asset() + " | 0.00");
    EXPECT_EQ(cardText("transferToCard"), s.target_asset() + " | 0.00");
    EXPECT_FALSE(switchShown());

    clickCentre(card("transferFromCard"));
    EXPECT_EQ(pickerTitle(), s.transfer_choose_out_asset());
    EXPECT_EQ(picker()->findChild<QWidget*>(QStringLiteral("chooseAssetNone")), nullptr) << "no row for none";
    pickRow(3);
    EXPECT_EQ(overlays(), 0) << "a choice closes the picker";
    EXPECT_EQ(cardText("transferFromCard"), "Account 3 | 100.00");

    clickCentre(card("transferToCard"));
    EXPECT_EQ(pickerTitle(), s.transfer_choose_in_asset());
    pickRow(5);
    EXPECT_EQ(cardText("transferToCard"), "Card 5 | -200.00");
    EXPECT_TRUE(switchShown());
    EXPECT_TRUE(switchOn());
    EXPECT_TRUE(page->creditHuankuanNotifier.value());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, s.common_tips());
    EXPECT_EQ(dialogs[0].message, s.transfer_huankuan_tips());
    EXPECT_EQ(dialogs[0].options.confirmText, s.common_i_see());
    EXPECT_TRUE(dialogs[0].options.withCancel);
    EXPECT_TRUE(KV::getSysBool(TransferPage::kHuankuanTipKey, false));

    typeOnKeypad(QStringLiteral("100"));
    pressSave();
    const QList<Bill> saved = BillDao().listUnSync(QStringLiteral("A"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].type, Bill::TYPE_REPAY);
    EXPECT_EQ(saved[0].fromid, 3);
    EXPECT_EQ(saved[0].targetid, 5);
    EXPECT_EQ(balance(3), 0);
    EXPECT_EQ(balance(5), -100);

    // The tip belongs to the installation: the next card transfer, preset
    // by the card's own page, shows none.
    openTransfer(6);
    EXPECT_EQ(side(false), 6);
    EXPECT_TRUE(switchOn());
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(TransferPageTest, TheSwitchFollowsEachNewTargetAndTheUsersToggles) {
    openTransfer();
    pick("transferFromCard", 3);
    pick("transferToCard", 5);
    // Off by the switch, then by a tap anywhere on its card, and on again.
    QTest::mouseClick(page->transferPage()->findChild<VLSwitchWidget*>(QStringLiteral("transferHuankuanSwitch")),
                      Qt::LeftButton);
    EXPECT_FALSE(switchOn());
    EXPECT_FALSE(page->creditHuankuanNotifier.value());
    EXPECT_TRUE(switchShown()) << "switched off, still offered";
    auto* huankuanCard = page->transferPage()->findChild<QWidget*>(QStringLiteral("transferHuankuanCard"));
    QTest::mouseClick(huankuanCard, Qt::LeftButton, {}, QPoint(20, huankuanCard->height() / 2));
    EXPECT_TRUE(switchOn());
    QTest::mouseClick(huankuanCard, Qt::LeftButton, {}, QPoint(20, huankuanCard->height() / 2));
    EXPECT_FALSE(switchOn());
    // Another card as the target turns it on again; a plain account hides it.
    pick("transferToCard", 6);
    EXPECT_TRUE(switchOn());
    EXPECT_TRUE(page->creditHuankuanNotifier.value());
    pick("transferToCard", 4);
    EXPECT_FALSE(switchShown());
    EXPECT_FALSE(page->creditHuankuanNotifier.value());

    // Saved as a plain transfer with the switch off.
    pick("transferToCard", 5);
    QTest::mouseClick(page->transferPage()->findChild<VLSwitchWidget*>(QStringLiteral("transferHuankuanSwitch")),
                      Qt::LeftButton);
    typeOnKeypad(QStringLiteral("30"));
    pressSave();
    const QList<Bill> saved = BillDao().listUnSync(QStringLiteral("A"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].type, Bill::TYPE_TRANSFER);
    EXPECT_EQ(balance(5), -170);
}

TEST_F(TransferPageTest, SwapMovesBothSidesAndTheSameAccountIsRefused) {
    openTransfer();
    pick("transferFromCard", 3);
    pick("transferToCard", 5);
    toasts.clear();
    click("transferSwap");
    EXPECT_EQ(side(true), 5);
    EXPECT_EQ(side(false), 3);
    EXPECT_EQ(cardText("transferFromCard"), "Card 5 | -200.00");
    EXPECT_FALSE(switchShown()) << "the card now pays: no repayment";
    EXPECT_FALSE(page->creditHuankuanNotifier.value());
    EXPECT_TRUE(toasts.texts().isEmpty());

    // The account already on the other side: refused, nothing moves.
    pick("transferToCard", 5);
    EXPECT_EQ(toasts.texts(), QStringList{S::of().transfer_asset_can_not_same()});
    EXPECT_EQ(side(true), 5);
    EXPECT_EQ(side(false), 3);
    EXPECT_EQ(cardText("transferToCard"), "Account 3 | 100.00");
    // The same account again on its own side is taken.
    toasts.clear();
    pick("transferFromCard", 5);
    EXPECT_TRUE(toasts.texts().isEmpty());
    EXPECT_EQ(side(true), 5);

    // One side empty: the account changes sides, the other side empties.
    openTransfer();
    pick("transferFromCard", 4);
    click("transferSwap");
    EXPECT_EQ(side(true), std::nullopt);
    EXPECT_EQ(side(false), 4);
    EXPECT_EQ(cardText("transferFromCard"), S::of().from_asset() + " | 0.00");
    EXPECT_TRUE(toasts.texts().isEmpty());
}

// The swap between the two accounts is a tab stop: Enter and Space swap as
// a click does, and save nothing.
TEST_F(TransferPageTest, TheKeyboardReachesTheSwapButton) {
    openTransfer();
    pick("transferFromCard", 3);
    pick("transferToCard", 4);
    QWidget* window = this->window->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QSignalSpy saves(page, &SubmitBillPage::saveRequested);
    auto* swap = page->transferPage()->findChild<QWidget*>(QStringLiteral("transferSwap"));
    ASSERT_NE(swap, nullptr);
    ASSERT_TRUE(keyboard_walk::tabUntil(window, [swap](QWidget* f) { return f == swap; })) << "Tab does not reach it";
    EXPECT_TRUE(screen_check::showsFocusFrame(swap));
    keyboard_walk::press(window, Qt::Key_Return);
    EXPECT_EQ(side(true), 4);
    EXPECT_EQ(side(false), 3);
    keyboard_walk::press(window, Qt::Key_Space);
    EXPECT_EQ(side(true), 3);
    EXPECT_EQ(side(false), 4);
    EXPECT_EQ(saves.count(), 0);
}

TEST_F(TransferPageTest, EditedBillsLoadTheirAccountsAndKeepTheirKindOfSwitch) {
    Bill repay = bill(20, Bill::TYPE_REPAY, 40);
    repay.fromid = 3;
    repay.targetid = 4;
    store(repay);
    openEdit(repay);
    EXPECT_EQ(page->tabs(), QStringList{QStringLiteral("转账/还款")});
    EXPECT_EQ(side(true), 3);
    EXPECT_EQ(side(false), 4);
    EXPECT_TRUE(switchShown()) << "an edited repayment keeps its switch whatever the target";
    EXPECT_TRUE(switchOn());
    EXPECT_TRUE(dialogs.empty()) << "no tip while editing";

    Bill transfer = bill(21, Bill::TYPE_TRANSFER, 40);
    transfer.fromid = 3;
    transfer.targetid = 5;
    store(transfer);
    openEdit(transfer);
    EXPECT_EQ(side(false), 5);
    EXPECT_FALSE(switchShown()) << "an edited transfer never offers it";
    pick("transferToCard", 6);
    EXPECT_FALSE(switchShown());

    // A deleted account leaves its side empty.
    Bill orphan = bill(22, Bill::TYPE_TRANSFER, 40);
    orphan.fromid = 99;
    orphan.targetid = 4;
    store(orphan);
    openEdit(orphan);
    EXPECT_EQ(side(true), std::nullopt);
    EXPECT_EQ(side(false), 4);
    openTransfer(99);
    EXPECT_EQ(side(false), std::nullopt);
}

TEST_F(TransferPageTest, ATransferStartsFromTheAccountChosenForSpending) {
    SubmitBillParams params;
    params.initAssetId = 4;
    openNew(params);
    page->selectTab(2);
    settle();
    EXPECT_EQ(cardText("transferFromCard"), "Account 4 | 50.00");
}

// Pictures of the form in both themes at the three window sizes; runs only
// when VELMORA_SHOTS_DIR names the folder.
TEST_F(TransferPageTest, Shots) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    KV::saveSysBool(TransferPage::kHuankuanTipKey, true);
    for (const bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            openTransfer(5, size);
            pick("transferFromCard", 3);
            settle();
            window->window()->grab().save(QDir(dir).filePath(
                QStringLiteral("transfer_%1_%2.png").arg(dark ? "dark" : "light").arg(size.width())));
        }
    }
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
