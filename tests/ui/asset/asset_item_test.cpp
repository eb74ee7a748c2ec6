// The account rows as a user meets them: the credit limit line and the
// payment-day text, the borrowed and lent cards, the totals header with its
// converting state, detail sheet and debt dialog, the group headers, the
// swipe and right-click actions, the installment row and the information
// sheet; and a look at the whole in both themes.
#include "account/AccountManager.h"
#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "ui/bill/bill_fixture.h"
#include "ui/asset/asset_fixtures.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/currency/moneysetsheet/CurrencySetDetailSheet.h"
#include "ui/cycle/RepeatTaskTabPage.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "utils/money/money_format.h"
#include "ui/base/OverlayHost.h"
#include "ui/common/VLDialogReact.h"
#include "ui/home/PlaceholderPage.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

using asset_fixture::account;
using asset_fixture::card;
using asset_fixture::cnyOnly;
using asset_fixture::currencyRate;
using asset_fixture::debt;

QString textOf(const QWidget* root, const char* name) {
    const auto* l = root->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// Shows rows built from hand-made Asset values in a real window, without fetching a list. A test
// passes each widget to place(), reads its labels through textOf() by object name, and sends mouse
// events to it. Pages and sheets opened by a click are found through the window's navigator and
// overlay.
class AssetItemTest : public BillTestBase {
protected:
    void SetUp() override {
        BillTestBase::SetUp();
        // Clears the account state before init, so a test begins signed out. Those that need a
        // user call login() themselves.
        AccountManager::resetForTests();
        AccountManager::init();
        installDialogReactHook();
        window = std::make_unique<KitWindow>();
        box = new QWidget(window->home());
        box->setObjectName(QStringLiteral("assetTestBox"));
        column = new QVBoxLayout(box);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(0);
        // The fixed width matters to the drag test: less the 12 pixel margins it leaves rows 1176
        // pixels wide, so a press at x = 600 lands inside the row.
        box->setGeometry(0, 0, 1200, 700);
        box->show();
    }
    void TearDown() override {
        // The window goes first, while the account state its widgets were built against still
        // exists. Posted events then get a moment to run before the accounts and the base fixture
        // are taken down.
        window.reset();
        pumpEvents(10);
        AccountManager::resetForTests();
        BillTestBase::TearDown();
    }
    // Adding the widget to the layout makes box its parent, so callers pass widgets they have just
    // created and never delete them. Earlier widgets stay in the column, and names such as
    // assetMoney repeat, so look children up from the returned widget and not from box. A layout
    // that does not settle fails the test but still returns the widget.
    template <typename W>
    W* place(W* w) {
        column->addWidget(w);
        // Applies the layout at once, without waiting for the layout request Qt would otherwise
        // post.
        column->activate();
        EXPECT_TRUE(waitForLayout());
        return w;
    }
    // Signs in as user "A", the same id the fixture accounts carry as userid. The ASSERT inside
    // leaves only this function on failure; the calling test goes on.
    static void login() {
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    PlaceholderPage* openedPage() const {
        return qobject_cast<PlaceholderPage*>(window->navigator()->currentPage());
    }
    int routes() const { return window->overlay()->routeCount(); }

    std::unique_ptr<KitWindow> window;
    // Not owned by the fixture: box belongs to the home widget and column to box, so Qt's parent
    // chain deletes them and TearDown does not.
    QWidget* box = nullptr;
    QVBoxLayout* column = nullptr;
};

// Checks limit text, bar fraction, over-limit flag and bar colour for one card at a time. The
// available amount is limit plus balance minus open installments, and the bar shows that amount as
// a share of the limit.
TEST_F(AssetItemTest, CreditRowsShowTheAvailableLimitAndItsBar) {
    struct Case {
        const char* name;
        Asset asset;
        QString limitText;
        // Expected fill of the bar, from 0 to 1. Over the limit it is 1, not 0: the bar is then
        // full and changes colour.
        double ratio;
        bool over;
    };
    // First case: 800 - 200 - 200 leaves 400, and 400 / 800 is 0.5. Second: 1000 - 1200 is -200,
    // shown as 0.00 with the flag set. Last: 1000 + 100 gives 1100, and the share of 1.1 is capped
    // at 1.
    const std::vector<Case> cases = {
        {"half used with installments", card(1, -200, 800, 200), QStringLiteral("可用:400.00"), 0.5, false},
        {"over the limit", card(2, -1200, 1000), QStringLiteral("可用:0.00"), 1, true},
        {"no limit", card(3, -50), QStringLiteral("未设额度"), 0, false},
        {"in credit", card(4, 100, 1000), QStringLiteral("可用:1100.00"), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* row = place(new AssetCreditWidget(c.asset, {}, QDate(2026, 11, 20)));
        EXPECT_EQ(textOf(row, "assetCreditLimit"), c.limitText);
        auto* bar = row->findChild<PercentBar*>(QStringLiteral("assetCreditBar"));
        ASSERT_TRUE(bar);
        EXPECT_DOUBLE_EQ(bar->fraction(), c.ratio);
        EXPECT_EQ(bar->property("overLimit").toBool(), c.over);
        // An empty bar has no filled part to sample, so the card without a limit skips the colour
        // check.
        if (c.ratio > 0) {
            // The filled part in the spending colour over the limit, else the accent.
            const QImage drawn = bar->grab().toImage();
            const QColor expected = c.over ? getBillColor(0) : ThemeManager::instance().current().scheme.secondary;
            // Samples a quarter of the way along, at half height. That point lies in the filled
            // part for the fractions used here, 0.5 and 1; a new case with a fraction below 0.25
            // would hit the unfilled part.
            EXPECT_EQ(drawn.pixelColor(drawn.width() / 4, drawn.height() / 2).rgb(), expected.rgb());
        }
        EXPECT_EQ(textOf(row, "assetMoney"), date_utils::formatMoney(c.asset.money)) << "the balance, not the net";
    }
}

// Walks one card with pay day 5 through different dates, balances and last payments. The text
// counts days to the next pay day, rolling into the next month once this month's has passed,
// unless a payment or the lack of debt replaces the count.
TEST_F(AssetItemTest, PayDayTextsCountDaysAndWarnInTheSpendingColour) {
    // Pins the local zone to the one paidOn uses, so a conversion to local time yields the
    // calendar day the case names, whatever the machine is set to.
    ScopedTimeZone zone("Asia/Shanghai");
    const auto paidOn = [](int y, int m, int d) {
        // Noon keeps the moment well away from either edge of the day.
        return QDateTime(QDate(y, m, d), QTime(12, 0), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch();
    };
    struct Case {
        const char* name;
        double balance;
        std::optional<qint64> payDay;
        std::optional<qint64> lastPay;
        QDate today;
        QString text;
        bool urgent;
    };
    // From 28 November, 2 days remain in the month and 5 follow, so 7; from the 20th it is 10 + 5
    // = 15. The urgent cases lie 0 to 3 days ahead. A payment on 2 November settles the pay day of
    // the 5th, while one on the 6th or one from a year earlier leaves the count running. A balance
    // of -0.004 counts as no debt, and without a pay day the text is empty.
    const std::vector<Case> cases = {
        {"28th of a 30-day month", -100, 5, std::nullopt, QDate(2026, 11, 28), QStringLiteral("7天内还款"), false},
        {"the 3rd", -100, 5, std::nullopt, QDate(2026, 11, 3), QStringLiteral("后天还款"), true},
        {"the 4th", -100, 5, std::nullopt, QDate(2026, 11, 4), QStringLiteral("明天还款"), true},
        {"the day itself", -100, 5, std::nullopt, QDate(2026, 11, 5), QStringLiteral("今天还款"), true},
        {"three days ahead", -100, 5, std::nullopt, QDate(2026, 11, 2), QStringLiteral("3天内还款"), true},
        {"paid on the 2nd", -100, 5, paidOn(2026, 11, 2), QDate(2026, 11, 20), QStringLiteral("已还款"), false},
        {"paid after the pay day", -100, 5, paidOn(2026, 11, 6), QDate(2026, 11, 20), QStringLiteral("15天内还款"),
         false},
        {"paid a year ago", -100, 5, paidOn(2025, 11, 2), QDate(2026, 11, 20), QStringLiteral("15天内还款"), false},
        {"no debt", 0, 5, std::nullopt, QDate(2026, 11, 3), QStringLiteral("无欠款"), false},
        {"under a cent of debt", -0.004, 5, std::nullopt, QDate(2026, 11, 3), QStringLiteral("无欠款"), false},
        {"no pay day", -100, std::nullopt, std::nullopt, QDate(2026, 11, 3), QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Asset a = card(1, c.balance, 1000, std::nullopt, c.payDay);
        a.lastPayTime = c.lastPay;
        // The date is passed in, so the expected texts do not depend on the clock.
        auto* row = place(new AssetCreditWidget(a, {}, c.today));
        auto* pay = row->findChild<QLabel*>(QStringLiteral("assetPayDay"));
        ASSERT_TRUE(pay);
        EXPECT_EQ(pay->text(), c.text);
        EXPECT_EQ(pay->property("urgent").toBool(), c.urgent);
        if (c.urgent) {
            EXPECT_EQ(pay->palette().color(QPalette::WindowText), getBillColor(0));
        }
    }
}

// The cards add up balances without their sign: the borrowed debt of -234.5 shows as 234.50, not
// as its principal of 300. The funds account of 5 adds to neither card, and the lent side, with no
// debts, shows a word in place of 0.00.
TEST_F(AssetItemTest, BorrowedAndLentCardsShowPlainTotalsAndOpenTheDebts) {
    AssetStat stat;
    stat.setAssetList({debt(1, Asset::STYPE_BORROWED, -234.5, 300), account(2, Asset::TYPE_FUNDS, 5)}, true, false,
                      cnyOnly());
    EXPECT_EQ(asset_item::buildDebtLoanTopHeader(box, stat), nullptr) << "signed out: no cards";

    login();
    QWidget* header = place(asset_item::buildDebtLoanTopHeader(box, stat));
    ASSERT_TRUE(header);
    auto* borrowed = header->findChild<QWidget*>(QStringLiteral("assetBorrowedTotal"));
    auto* lent = header->findChild<QWidget*>(QStringLiteral("assetLentTotal"));
    EXPECT_EQ(textOf(borrowed, "value"), QStringLiteral("234.50"));
    EXPECT_EQ(textOf(lent, "value"), QStringLiteral("无"));
    EXPECT_EQ(textOf(borrowed, "caption"), QStringLiteral("总借入"));

    // The debts list itself is opened against a server in its own tests.
    std::vector<std::pair<qint64, qint64>> asked;
    // Swaps the page factory for one that notes its arguments and returns an empty page, so the
    // click can be checked without loading a debt list.
    AssetRoutes::instance().debtLoanHome = [&asked](qint64 stype, qint64 status) -> BasePage* {
        asked.emplace_back(stype, status);
        return new BasePage();
    };
    QTest::mouseClick(lent, Qt::LeftButton);
    waitUntil([&] { return !asked.empty(); });
    // AssetRoutes is shared by the whole process and the replacement holds a reference to the
    // local vector asked. The defaults must be back before this test returns, or a later call
    // would write through a dangling reference.
    AssetRoutes::instance() = AssetRoutes::defaults();
    // Comparing the whole vector also proves that the click asked for the page exactly once.
    EXPECT_EQ(asked, (std::vector<std::pair<qint64, qint64>>{{52, 0}}));
}

// Checks the three figures of the header and what a tap on each card opens, first with one
// currency and then with a currency whose rate is missing.
TEST_F(AssetItemTest, TheTotalsHeaderShowsFiguresOrConvertingAndReactsToTaps) {
    AssetStat stat;
    // Assets are 1000 + 100 = 1100, debts -300 - 200 = -500, and the net is 600. The borrowed debt
    // has a principal of -500 but a balance of -200, so using the principal by mistake would
    // change the sums.
    stat.setAssetList({account(1, Asset::TYPE_FUNDS, 1000), card(2, -300), debt(3, Asset::STYPE_BORROWED, -200, -500),
                       debt(4, Asset::STYPE_LENT, 100, 100)},
                      true, false, cnyOnly());
    auto* header = place(new AssetTopHeaderWidget(stat));
    EXPECT_EQ(textOf(header, "assetNetValue"), QStringLiteral("600.00"));
    auto* total = header->findChild<QWidget*>(QStringLiteral("assetTotalMoney"));
    auto* debtCard = header->findChild<QWidget*>(QStringLiteral("assetTotalDebt"));
    EXPECT_EQ(textOf(total, "value"), QStringLiteral("1100.00"));
    EXPECT_EQ(textOf(debtCard, "value"), QStringLiteral("-500.00"));

    // One currency: the total card does nothing; the debt card explains.
    QTest::mouseClick(total, Qt::LeftButton);
    pumpEvents(5);  // a short look for a sheet
    EXPECT_EQ(routes(), 0);
    QTest::mouseClick(debtCard, Qt::LeftButton);
    waitUntil([this] { return routes() == 1; });
    ASSERT_EQ(routes(), 1);
    QWidget* dialog = window->overlay()->topRoute()->frame();
    QStringList texts;
    for (const QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
    // The dialog splits the -500.00 of the debt card into its two sources, card and borrowed
    // money, on separate lines of one label.
    EXPECT_TRUE(texts.contains(QStringLiteral("信用卡: -300.00\n总借入: -200.00"))) << texts.join('|').toStdString();
    // The steps below again wait for exactly one route, so this dialog has to go first.
    window->overlay()->closeTop();

    // An account in a currency without a rate: the figures holding it wait,
    // the debt (all in the base currency) does not.
    Asset usd = account(5, Asset::TYPE_FUNDS, 10);
    usd.currency = QStringLiteral("USD");
    CurrencyMap map = cnyOnly();
    // The currency is entered in the map without a value, which is how a rate that has not arrived
    // is expressed here.
    map.set(QStringLiteral("USD"), std::nullopt);
    AssetStat converting;
    converting.setAssetList({usd, account(1, Asset::TYPE_FUNDS, 1000)}, true, false, map);
    auto* waiting = place(new AssetTopHeaderWidget(converting));
    auto* waitingTotal = waiting->findChild<QWidget*>(QStringLiteral("assetTotalMoney"));
    auto* waitingDebt = waiting->findChild<QWidget*>(QStringLiteral("assetTotalDebt"));
    EXPECT_EQ(textOf(waitingTotal, "value"), QStringLiteral("转换中..."));
    // This list holds no debts, so the figure is a known 0.00 and does not wait for the dollar
    // rate.
    EXPECT_EQ(textOf(waitingDebt, "value"), QStringLiteral("0.00"));
    EXPECT_EQ(textOf(waiting, "assetNetValue"), QStringLiteral("转换中...")) << "the dollars are not taken as 0";
    QTest::mouseClick(waitingDebt, Qt::LeftButton);
    waitUntil([this] { return routes() == 1; });
    EXPECT_EQ(routes(), 1) << "the debt is known, so it explains itself";
    window->overlay()->closeTop();
    // Several currencies: the total card opens the conversion details.
    QTest::mouseClick(waitingTotal, Qt::LeftButton);
    waitUntil([this] { return routes() == 1; });
    ASSERT_EQ(routes(), 1);
    QWidget* sheet = window->overlay()->topRoute()->frame();
    ASSERT_TRUE(sheet->findChild<CurrencySetDetailSheet*>()) << "the conversion details of the sum";
    EXPECT_EQ(textOf(sheet, "sheetTitleText"), QStringLiteral("换算详情"));
    EXPECT_EQ(textOf(sheet, "sheetSubtitle"), QStringLiteral("汇率每半小时自动更新"));
}

// Checks name, sum and arrow of the group headers, and the installment row that belongs to the
// card group.
TEST_F(AssetItemTest, GroupHeadersShowNameSumAndOpenState) {
    Asset usd = account(3, Asset::TYPE_FUNDS, 10);
    usd.currency = QStringLiteral("USD");
    CurrencyMap map = cnyOnly();
    map.set(QStringLiteral("USD"), currencyRate("USD", 7.1234));
    AssetStat stat;
    // The cards are grouped ahead of the funds although they come last in the input: itemList[0]
    // is the card header, [1] its card, [2] the funds header. The indexes below rely on that
    // order.
    stat.setAssetList({account(1, Asset::TYPE_FUNDS, 1000), usd, card(2, -300, 1000, 400)}, true, false, map);
    ASSERT_TRUE(stat.itemList[0].isGroupHeader());
    ASSERT_TRUE(stat.itemList[2].isGroupHeader());

    int taps = 0;
    auto* funds = place(new AssetGroupCommonWidget(stat, stat.itemList[2], false, [&taps] { ++taps; }));
    EXPECT_EQ(textOf(funds, "assetGroupName"), QStringLiteral("资金账户"));
    // The dollar account is converted before it is added: 10 x 7.1234 = 71.234, plus 1000 gives
    // 1071.234, cut to two decimals.
    EXPECT_EQ(textOf(funds, "assetGroupSum"), QStringLiteral("1071.23"));
    EXPECT_TRUE(funds->findChild<QWidget*>(QStringLiteral("assetGroupArrowDown")));
    QTest::mouseClick(funds, Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    auto* plain = place(new AssetGroupCommonWidget(stat, stat.itemList[2], false));
    EXPECT_FALSE(plain->findChild<QWidget*>(QStringLiteral("assetGroupArrowDown"))) << "no action, no arrow";

    // The card group: installments under the open header, none when closed.
    auto* open = place(new AssetGroupCreditWidget(stat, stat.itemList[0], false, stat.installmentTotal, [] {}));
    EXPECT_EQ(textOf(open, "assetGroupSum"), QStringLiteral("-700.00"));
    EXPECT_EQ(textOf(open, "assetInstallmentMoney"), QStringLiteral("-400.00"));
    auto* closed = place(new AssetGroupCreditWidget(stat, stat.itemList[0], true, stat.installmentTotal, [] {}));
    EXPECT_FALSE(closed->findChild<QWidget*>(QStringLiteral("assetInstallment")));
    EXPECT_TRUE(closed->findChild<QWidget*>(QStringLiteral("assetGroupArrowRight")));

    // While a rate is missing the sums stay empty.
    map.set(QStringLiteral("USD"), std::nullopt);
    // The new list has no cards, so the funds header has moved up to itemList[0].
    stat.setAssetList({account(1, Asset::TYPE_FUNDS, 1000), usd}, true, false, map);
    auto* waiting = place(new AssetGroupCommonWidget(stat, stat.itemList[0], false));
    EXPECT_EQ(textOf(waiting, "assetGroupSum"), QString());
}

TEST_F(AssetItemTest, TheInstallmentRowOpensThePlans) {
    // With nothing to pay off, the widget still exists but takes no height, so it can be placed
    // without a check on the total.
    auto* none = place(new AssetInstallmentWidget(0));
    EXPECT_EQ(none->height(), 0);
    auto* row = place(new AssetInstallmentWidget(400));
    EXPECT_EQ(textOf(row, "assetInstallmentName"), QStringLiteral("分期总额"));
    QTest::mouseClick(row, Qt::LeftButton);
    waitUntil([this] { return qobject_cast<RepeatTaskTabPage*>(window->navigator()->currentPage()) != nullptr; });
    // A QPointer turns null if the page is deleted, so the checks below cannot read a dead page.
    // The page is looked up again because the wait does not hand it over.
    QPointer<RepeatTaskTabPage> plans = qobject_cast<RepeatTaskTabPage*>(window->navigator()->currentPage());
    ASSERT_NE(plans, nullptr);
    EXPECT_EQ(plans->currentTab(), 0);
}

// Follows one row through its right-click menu, a drag, the pane buttons and plain taps. The order
// of the steps matters, because calls and taps keep adding up and each check states the total so
// far.
TEST_F(AssetItemTest, RowsSwipeOrRightClickForTheirActionsInOrder) {
    QStringList calls;
    // Makes a callback that notes the action and the account id, for example "hide 7", so one list
    // shows both which action ran and for which account.
    auto record = [&calls](const char* what) {
        return [&calls, what](const Asset& a) { calls << QStringLiteral("%1 %2").arg(what).arg(a.assetId); };
    };
    Asset cash = account(7, Asset::TYPE_FUNDS, 88.5, "现金");
    int taps = 0;
    AssetTap onTap = [&taps](const Asset&) { ++taps; };

    // Edit and delete alone do not make a swipe row.
    QWidget* bare = asset_item::buildAssetItem(box, cash, onTap, {record("edit"), record("delete"), {}, {}});
    EXPECT_EQ(bare->objectName(), QStringLiteral("assetCommonItem"));
    // This row has box as its parent but was never put in the layout, so it is removed by hand
    // before the next one is placed.
    delete bare;

    auto* row = qobject_cast<AssetSwipeRow*>(place(asset_item::buildAssetItem(
        box, cash, onTap, {record("edit"), record("delete"), record("hide"), record("sort")})));
    ASSERT_TRUE(row);
    EXPECT_EQ(textOf(row, "assetMoney"), QStringLiteral("88.50"));
    EXPECT_FALSE(row->pane()->isVisible());

    // A right click offers the same actions in the same order.
    QTest::mouseClick(row->row(), Qt::RightButton, {}, QPoint(40, 10));
    if (!row->contextMenu()) {
        // Some platforms open context menus on release only.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(40, 10), row->mapToGlobal(QPoint(40, 10)));
        QApplication::sendEvent(row->row(), &menuEvent);
    }
    QMenu* menu = row->contextMenu();
    ASSERT_TRUE(menu);
    QStringList labels;
    for (const QAction* a : menu->actions()) labels << a->text();
    EXPECT_EQ(labels, (QStringList{"修改", "删除", "隐藏", "排序"}));
    // actionGeometry is in the menu's own coordinates, as mouseClick expects. Index 2 is the hide
    // entry in the order just checked.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(2)).center());
    waitUntil([&] { return !calls.isEmpty(); });
    EXPECT_EQ(calls, QStringList{"hide 7"});

    // A drag to the left opens the pane; its buttons run their actions.
    const QPoint from(600, 20);
    // Moves in two steps and ends at x = 600 - 700 = -100, beyond the left edge of the row. The 2
    // pixels of vertical drift leave the drag clearly horizontal.
    QTest::mousePress(row->row(), Qt::LeftButton, {}, from);
    QTest::mouseMove(row->row(), from - QPoint(300, 0));
    QTest::mouseMove(row->row(), from - QPoint(700, 2));
    QTest::mouseRelease(row->row(), Qt::LeftButton, {}, from - QPoint(700, 2));
    // Waits for both the open state and the visible pane, since the checks that follow click a
    // button inside it.
    waitUntil([&] { return row->isOpen() && row->pane()->isVisible(); });
    EXPECT_TRUE(row->isOpen());
    EXPECT_TRUE(row->pane()->isVisible());
    EXPECT_EQ(taps, 0) << "a drag is no tap";
    QStringList buttons;
    for (const QPushButton* b : row->pane()->findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{"修改", "删除", "隐藏", "排序"}));
    auto* sortButton = row->pane()->findChild<QPushButton*>(QStringLiteral("assetActionSort"));
    ASSERT_NE(sortButton, nullptr);
    QTest::mouseClick(sortButton, Qt::LeftButton);
    waitUntil([&] { return calls.size() >= 2; });
    EXPECT_EQ(calls, (QStringList{"hide 7", "sort 7"}));
    // Running an action from the pane also closes the row.
    EXPECT_FALSE(row->isOpen());

    // A tap on an open row closes it; on a closed one it is a tap.
    row->setOpen(true);
    QTest::mouseClick(row->row(), Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_FALSE(row->isOpen());
    EXPECT_EQ(taps, 0);
    QTest::mouseClick(row->row(), Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(taps, 1);

    // A hidden account offers to show it again.
    Asset hidden = cash;
    hidden.status = Asset::STATUS_HIDDEN;
    auto* hiddenRow = qobject_cast<AssetSwipeRow*>(
        place(asset_item::buildAssetItem(box, hidden, {}, {{}, {}, record("hide"), {}})));
    ASSERT_TRUE(hiddenRow);
    EXPECT_EQ(hiddenRow->pane()->findChild<QPushButton*>(QStringLiteral("assetActionHide"))->text(),
              QStringLiteral("取消隐藏"));
}

TEST_F(AssetItemTest, PlainRowsShowTheNotCountedTagAndCurrencySign) {
    // The last argument sets incount to 0, which brings up the tag. The dollar account below keeps
    // the default of 1 and must not have it.
    Asset a = account(1, Asset::TYPE_FUNDS, -12.5, "钱包", 0);
    auto* row = place(new AssetCommonWidget(a, {}));
    EXPECT_TRUE(row->findChild<QWidget*>(QStringLiteral("assetNotCount")));
    EXPECT_EQ(textOf(row, "assetNotCount"), QStringLiteral("不计入"));
    EXPECT_EQ(textOf(row, "assetMoney"), QStringLiteral("-12.50"));
    Asset usd = account(2, Asset::TYPE_FUNDS, 3);
    usd.currency = QStringLiteral("USD");
    auto* usdRow = place(new AssetCommonWidget(usd, {}));
    EXPECT_FALSE(usdRow->findChild<QWidget*>(QStringLiteral("assetNotCount")));
    // The amount is shown in the account's own currency with its sign; no rate is involved.
    EXPECT_EQ(textOf(usdRow, "assetMoney"), QStringLiteral("$3.00"));
}

// Compares a card whose optional details are all filled in with an investment account for which
// the sheet leaves some lines out.
TEST_F(AssetItemTest, TheInformationSheetListsWhatTheAccountHas) {
    ScopedTimeZone zone("Asia/Shanghai");
    Asset a = card(1, -5, 1000);
    AssetExtra extra;
    extra.bank = QStringLiteral("招商银行");
    extra.initmoney = 20;
    a.extra = extra;
    // Replaces the fixture's creation time with a moment built in the pinned zone, so the sheet's
    // text can be compared to the second.
    a.createtime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch();
    int deletes = 0;
    QWidget* sheet = place(asset_item::buildAssetInfoSheet(box, a, [&deletes] { ++deletes; }));
    EXPECT_EQ(textOf(sheet, "assetInfoTitle"), QStringLiteral("资产详情"));
    EXPECT_EQ(textOf(sheet, "assetInfoBank"), QStringLiteral("招商银行"));
    EXPECT_EQ(textOf(sheet, "assetInfoInitMoney"), QStringLiteral("20.00"));
    EXPECT_EQ(textOf(sheet, "assetInfoInCount"), QStringLiteral("是"));
    EXPECT_EQ(textOf(sheet, "assetInfoCreateTime"), QStringLiteral("2026-03-04 05:06:07"));
    auto* del = sheet->findChild<QAbstractButton*>(QStringLiteral("assetInfoDelete"));
    ASSERT_TRUE(del);
    ASSERT_TRUE(del->findChild<QLabel*>());
    // The caption is a QLabel inside the button, so it is read from there and not from the
    // button's own text.
    EXPECT_EQ(del->findChild<QLabel*>()->text(), QStringLiteral("删除资产"));
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(deletes, 1);

    Asset plain = account(2, Asset::TYPE_INVEST, 3, "基金", 0);
    plain.stype = 41;
    // Marks the opening balance as unset, which drops its line. The bank name is still in extra,
    // so its absence from this sheet comes from the account type and not from missing data.
    extra.initmoney = AssetExtra::INIT_MONEY_UNSET;
    plain.extra = extra;
    QWidget* other = place(asset_item::buildAssetInfoSheet(box, plain, [] {}));
    EXPECT_FALSE(other->findChild<QLabel*>(QStringLiteral("assetInfoBank"))) << "banks only for cards and debit";
    EXPECT_FALSE(other->findChild<QLabel*>(QStringLiteral("assetInfoInitMoney")));
    EXPECT_EQ(textOf(other, "assetInfoInCount"), QStringLiteral("否"));
}

// The rows together as the asset screen stacks them, in both themes at a
// desktop and a phone width: every text readable. With VELMORA_SHOTS_DIR
// set the pictures are kept for a look by eye.
TEST_F(AssetItemTest, TheRowsReadWellInBothThemes) {
    // The borrowed and lent header is only built for a signed-in user.
    login();
    AssetStat stat;
    Asset usd = account(9, Asset::TYPE_FUNDS, 250, "美元储蓄");
    usd.currency = QStringLiteral("USD");
    CurrencyMap map = cnyOnly();
    map.set(QStringLiteral("USD"), currencyRate("USD", 7.1234));
    Asset paid = card(3, -1200, 1000, std::nullopt, 5);
    paid.name = QStringLiteral("交通银行信用卡");
    // Mixes five account types, uncounted and dollar accounts, a card within its limit (200 + 200
    // of 800) and one over it (1200 of 1000). The very long name puts the narrow width to the
    // test.
    stat.setAssetList({account(1, Asset::TYPE_FUNDS, 12034.5, "工资卡"), account(2, Asset::TYPE_FUNDS, 88, "现金", 0),
                       usd, card(4, -200, 800, 200, 8), paid, debt(5, Asset::STYPE_BORROWED, -234.5, 300),
                       debt(6, Asset::STYPE_LENT, 100, 100), account(7, Asset::TYPE_INVEST, 5000, "基金"),
                       account(8, Asset::TYPE_PREPAID, 66, "一个名字很长很长很长很长很长很长很长很长很长很长的充值账户", 0)},
                      true, false, map);
    for (const bool dark : {false, true}) {
        // Set before the window and rows are created, so they are built under the theme being
        // checked.
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (const QSize size : {QSize(1200, 700), QSize(450, 800)}) {
            SCOPED_TRACE((dark ? "dark " : "light ") + std::to_string(size.width()));
            // Each of the four rounds has a window of its own, gone at the end of the round, so no
            // row carries over from one theme or width to the next.
            KitWindow w(size);
            auto* area = new QScrollArea(w.home());
            area->setWidgetResizable(true);
            area->setGeometry(QRect(QPoint(0, 0), size));
            auto* page = new QWidget();
            auto* col = new QVBoxLayout(page);
            col->setContentsMargins(12, 12, 12, 12);
            col->setSpacing(0);
            col->addWidget(new AssetTopHeaderWidget(stat, page));
            col->addWidget(asset_item::buildDebtLoanTopHeader(page, stat));
            for (const AssetItem& item : stat.itemList) {
                if (item.isGroupHeader()) {
                    col->addSpacing(12);
                    if (item.type == Asset::TYPE_CREDIT)
                        col->addWidget(
                            new AssetGroupCreditWidget(stat, item, !item.visible, stat.installmentTotal, [] {}, page));
                    else
                        col->addWidget(new AssetGroupCommonWidget(stat, item, !item.visible, [] {}, page));
                } else if (item.visible) {
                    col->addWidget(asset_item::buildAssetItem(page, *item.asset, {},
                                                              {{}, {}, [](const Asset&) {}, [](const Asset&) {}}));
                }
            }
            // Takes up spare height, so the rows stay at the top and are not spread over a tall
            // window.
            col->addStretch(1);
            area->setWidget(page);
            area->show();
            EXPECT_TRUE(waitForLayout());
            const QImage shot = screen_check::shot(w.window());
            // Reads the picture taken before the scroll, so it covers the part of the list visible
            // at the top.
            EXPECT_EQ(screen_check::lowContrastTexts(w.window(), shot), QStringList());
            // Further down, the last row slid open as a drag leaves it.
            page->findChildren<AssetSwipeRow*>().last()->setOpen(true);
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            EXPECT_TRUE(waitForLayout());
            // Theme and width make the names distinct, for example assets_dark_450, with _end
            // added for the scrolled picture.
            const QString name = QStringLiteral("assets_%1_%2").arg(dark ? "dark" : "light").arg(size.width());
            screen_check::keep(shot, QStringLiteral("assetrows"), name);
            screen_check::keep(screen_check::shot(w.window()), QStringLiteral("assetrows"), name + QStringLiteral("_end"));
        }
    }
    // The last round leaves the dark theme chosen in a manager shared by the whole process.
    // Clearing the choice keeps it from reaching tests that run later.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
