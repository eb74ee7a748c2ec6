// The account picker as a caller and a user meet it: which rows it offers
// for each caller's filters, when it asks the server and what a refresh
// keeps, what a tap hands back, reloading after an account was added, and
// the reimbursement screen's road into it.
#include "asset_server_fixture.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "support/ScreenCheck.h"
#include "ui/asset/asset_fixtures.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/theme/ThemeManager.h"

namespace {

using asset_fixture::account;
using asset_fixture::card;
using asset_fixture::debt;

const QString kPickerAssetList = QStringLiteral("/asset/list");
const QString kPickerStamp = QString::fromLatin1(ChooseAssetSheetWidget::kRefreshKey);

// Opens the real picker over a test window and reads it back as short strings. The callback's
// results gather in choices, and each open() starts that list again.
class ChooseAssetSheetTest : public AssetServerTest {
protected:
    // With this stamp a picker showing two or more rows does not ask the server. The ASSERT leaves
    // only this helper when it fails; the calling test goes on.
    static void freshStamp() { ASSERT_TRUE(functions::recordExpire(kPickerStamp)); }

    ChooseAssetSheetWidget* open(ChooseAssetSheetWidget::Options options = {}) {
        choices.clear();
        ChooseAssetSheetWidget::show(
            window->home(),
            [this](std::optional<Asset> a) { choices << (a ? QString::number(a->assetId) : QStringLiteral("none")); },
            std::move(options));
        settle();
        return sheet();
    }
    // Finds the picker only while it is the top route. With another sheet above it, or none open,
    // the result is null, so callers check it or wait first.
    ChooseAssetSheetWidget* sheet() const {
        OverlayRoute* top = window->overlay()->topRoute();
        return top ? top->findChild<ChooseAssetSheetWidget*>() : nullptr;
    }
    // Waits until the picker has its rows, from the server too when it asked.
    void settle() {
        settleSheets();
        // Delivers pending layout requests for all widgets before the other events, so row
        // positions are settled when a test clicks on them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    // The rows as a user reads them: an account's id, "none" or "empty".
    QStringList rows() const {
        QStringList out;
        // An item's asset is read only when both flags are false, since the "none" and "empty"
        // rows stand for no account. An open picker is required.
        for (const ChooseAssetItem& item : sheet()->shownList())
            out << (item.isNull ? QStringLiteral("none")
                                : item.isEmpty ? QStringLiteral("empty") : QString::number(item.asset->assetId));
        return out;
    }
    QString titleText() const {
        auto* l = sheet()->findChild<QLabel*>(QStringLiteral("sheetTitleText"));
        return l ? l->text() : QStringLiteral("<none>");
    }
    // The whole text must match, and a label hidden inside the window does not count.
    bool showsText(const QString& text) const {
        for (auto* l : sheet()->findChildren<QLabel*>())
            if (l->isVisibleTo(window->window()) && l->text() == text) return true;
        return false;
    }

    QStringList choices;
};

TEST_F(ChooseAssetSheetTest, RowsFollowTheCallersFilters) {
    Asset hidden = account(8, Asset::TYPE_FUNDS, 5, "隐藏");
    hidden.status = Asset::STATUS_HIDDEN;
    Asset sixth = account(9, 6, 1, "六");
    Asset secondFunds = account(10, Asset::TYPE_FUNDS, 1, "现金");
    // Puts account 10 ahead of account 2, which has the same type but was stored earlier.
    secondFunds.sort = -1;
    store({account(1, Asset::TYPE_INVEST, 10, "基金"), account(2, Asset::TYPE_FUNDS, 20, "工资卡"), card(3, -50, 1000),
           debt(4, Asset::STYPE_BORROWED, -30, 30), hidden, sixth, secondFunds});
    freshStamp();
    struct Case {
        const char* name;
        ChooseAssetSheetWidget::Options options;
        QStringList rows;
        QString title;
        bool hint;
    };
    // In the first case card 3 leads, then come the funds accounts 10 and 2, then investment 1.
    // Asking for every status adds hidden account 8 among the funds, but debt 4 and account 9 of
    // type 6 appear in no case. The card filter leaves one row and the prepaid filter none, which
    // makes these the two cases that ask the server.
    const std::vector<Case> cases = {
        {"bill entry: no account first, cards first, then by type and sort",
         {.canChooseNull = true}, {"none", "3", "10", "2", "1"}, "选择扣款账户", false},
        {"transfer source", {.title = QStringLiteral("选择转出账户")}, {"3", "10", "2", "1"}, "选择转出账户", false},
        {"installments: cards only", {.title = QStringLiteral("选择信用卡账户"), .assetType = 2}, {"3"},
         "选择信用卡账户", false},
        {"export: every status", {.assetStatus = -1}, {"3", "10", "2", "8", "1"}, "选择扣款账户", false},
        {"prepaid with no such account and no null row: the caller's hint",
         {.emptyHint = QStringLiteral("没有找到信用卡类型的账户"), .assetType = 3}, {}, "选择扣款账户", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(c.options), nullptr);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(titleText(), c.title);
        EXPECT_EQ(showsText(QStringLiteral("没有找到信用卡类型的账户")), c.hint);
        // The store holds accounts throughout, so the empty-store text must stay away even when a
        // filter leaves no row.
        EXPECT_FALSE(showsText(S::of().choose_asset_empty_tips()));
        EXPECT_EQ(showsText(QStringLiteral("不选择账户")), c.options.canChooseNull);
        // Closed so that sheet() finds the next case's picker and not this one.
        window->overlay()->topRoute()->close();
    }
    // Fresh stamp: only the two cases showing fewer than two rows asked.
    EXPECT_EQ(server->requestsTo(kPickerAssetList).size(), 2u);
}

// Two funds accounts are stored but no card. An empty result of the filter is therefore told apart
// from an empty store: the caller's hint appears and there is no "empty" row.
TEST_F(ChooseAssetSheetTest, CreditPickerWithoutACardShowsTheHintNotTheEmptyStoreRow) {
    store({account(1, Asset::TYPE_FUNDS, 10), account(2, Asset::TYPE_FUNDS, 20)});
    freshStamp();
    open({.title = S::of().choose_asset_for_credit(), .emptyHint = S::of().no_credit_asset_hint(), .assetType = 2});
    EXPECT_EQ(rows(), QStringList());
    EXPECT_TRUE(showsText(QStringLiteral("没有找到信用卡类型的账户")));
    EXPECT_FALSE(showsText(QStringLiteral("没有找到对应的账户")));
}

TEST_F(ChooseAssetSheetTest, NoAccountAtAllGivesOnlyTheEmptyStoreRowAndAsksTheServer) {
    freshStamp();
    server->replyJson(kPickerAssetList, assetAnswer({}));
    open({.canChooseNull = true});
    // The row without an account was asked for, yet it is left out when the store is empty.
    EXPECT_EQ(rows(), QStringList{"empty"});
    EXPECT_TRUE(showsText(QStringLiteral("没有找到对应的账户")));
    EXPECT_TRUE(showsText(QStringLiteral("+ 添加新账户")));
    const auto reqs = server->requestsTo(kPickerAssetList);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs.at(0).field("status"), "0");
    // Its tap leads into adding an account, over the open picker.
    clickCentre(sheet()->findChild<QWidget*>(QStringLiteral("chooseAssetEmpty")));
    // The picker stays open underneath, hence two routes. From here sheet() returns null, so the
    // new sheet is reached through the top route.
    waitUntil([this] { return window->overlay()->routeCount() == 2; });
    settleSheets();
    QPointer<OverlayRoute> top = window->overlay()->topRoute();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->findChild<QWidget*>(QStringLiteral("chooseAssetTypeSheet")), nullptr);
    auto* title = top->findChild<QLabel*>(QStringLiteral("sheetTitleText"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), S::of().title_choose_asset_type());
    EXPECT_EQ(window->overlay()->routeCount(), 2);
}

// The picker asks when the stamp is missing, when it is more than 12 hours old, or when fewer than
// two accounts are stored. 12 h is 43,200,000 ms: an age of 43,199,000 does not ask, 43,200,001
// does. A single account asks even at age 0.
TEST_F(ChooseAssetSheetTest, WhenTheServerIsAsked) {
    struct Case {
        const char* name;
        QList<Asset> stored;
        // Without a value no stamp is stored at all, as if the list had never been refreshed.
        std::optional<qint64> stampAgeMs;
        bool asks;
    };
    const QList<Asset> two = {account(1, Asset::TYPE_FUNDS, 1), account(2, Asset::TYPE_FUNDS, 2)};
    const std::vector<Case> cases = {
        {"two accounts, fresh", two, 43'200'000 - 1000, false},
        {"two accounts, 12 h and 1 ms old", two, 43'200'001, true},
        {"two accounts, never refreshed", two, std::nullopt, true},
        {"one account, fresh", {account(1, Asset::TYPE_FUNDS, 1)}, 0, true},
    };
    // The clock stands still: a second's margin must not melt on a slow run.
    FakeClock clock(Clock::nowMs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AssetDao().deleteAll().has_value());
        store(c.stored);
        // A refresh in the case before may have written a stamp, so the old one goes before this
        // case sets its own or none.
        KV::removeUser(kPickerStamp);
        if (c.stampAgeMs) {
            ASSERT_TRUE(KV::saveUserInt(kPickerStamp, Clock::nowMs() - *c.stampAgeMs));
        }
        server->clearRequests();
        // The server returns just what is stored, so a refresh leaves the accounts as they were
        // and only the number of requests matters.
        server->replyJson(kPickerAssetList, assetAnswer(c.stored));
        open();
        EXPECT_EQ(server->requestsTo(kPickerAssetList).size(), c.asks ? 1u : 0u);
        window->overlay()->topRoute()->close();
    }
}

// Merges a server list of accounts 3 and 7 into a store of 3, 4, 5 and 6. Account 3 is updated, 7
// added and 5 removed, while hidden account 6 and debt 4 stay stored without getting a row.
TEST_F(ChooseAssetSheetTest, ARefreshReplacesShownAccountsKeepsDebtsAndPaymentTimes) {
    Asset paid = card(3, -50, 1000, std::nullopt, 8);
    paid.lastPayTime = 1765000000;
    Asset gone = account(5, Asset::TYPE_FUNDS, 1, "已删");
    Asset hidden = account(6, Asset::TYPE_FUNDS, 1, "隐藏");
    hidden.status = Asset::STATUS_HIDDEN;
    store({paid, gone, hidden, debt(4, Asset::STYPE_BORROWED, -30, 30)});
    Asset serverCard = card(3, -80, 1000, std::nullopt, 8);  // the server does not know the payment
    Asset added = account(7, Asset::TYPE_FUNDS, 9, "新账户");
    server->replyJson(kPickerAssetList, assetAnswer({added, serverCard}));
    // No stamp exists yet, so a stored value at or after this moment must come from the refresh.
    const qint64 before = Clock::nowMs();
    open({.canChooseNull = true});
    EXPECT_EQ(rows(), (QStringList{"none", "3", "7"}));
    const auto stored = AssetDao().findById(Json(3));
    ASSERT_TRUE(stored);
    // The two fields come from different sides: the balance of -80 from the server, the payment
    // time from the row stored before.
    EXPECT_EQ(stored->money, -80);
    EXPECT_EQ(stored->lastPayTime, 1765000000);
    EXPECT_FALSE(AssetDao().findById(Json(5))) << "left the server's list";
    EXPECT_TRUE(AssetDao().findById(Json(6))) << "hidden accounts are not this list's";
    EXPECT_TRUE(AssetDao().findById(Json(4))) << "debt records are not this list's";
    EXPECT_GE(KV::getUserInt(kPickerStamp).value_or(0), before);
}

TEST_F(ChooseAssetSheetTest, AFailedRefreshKeepsTheRowsAndTheStamp) {
    // One account and no stamp: either is reason enough to ask, so the failing answer is certain
    // to be requested.
    store({account(1, Asset::TYPE_FUNDS, 1)});
    server->replyJson(kPickerAssetList, Json{{"ec", 500}, {"em", "忙"}});
    open();
    EXPECT_EQ(rows(), QStringList{"1"});
    EXPECT_EQ(server->requestsTo(kPickerAssetList).size(), 1u);
    // With no stamp written, the failed attempt does not count as a refresh and the next opening
    // asks again.
    EXPECT_FALSE(KV::getUserInt(kPickerStamp));
    EXPECT_TRUE(AssetDao().findById(Json(1)));
}

TEST_F(ChooseAssetSheetTest, TapsHandBackTheChoiceAndAnAddedAccountAppears) {
    store({account(1, Asset::TYPE_FUNDS, 1, "工资卡"), card(2, -5, 100)});
    freshStamp();
    open({.canChooseNull = true});
    // Looks the rows up afresh on each call, because a reload may replace the widgets and leave
    // old pointers dangling.
    auto rowsOf = [this] { return sheet()->findChildren<QWidget*>(QStringLiteral("chooseAssetRow")); };
    ASSERT_EQ(rowsOf().size(), 2);
    // Card 2 is listed first, so index 1 is account 1. The row for no account has its own object
    // name and is not counted here.
    clickCentre(rowsOf().at(1));
    clickCentre(sheet()->findChild<QWidget*>(QStringLiteral("chooseAssetNone")));
    waitUntil([this] { return choices.size() >= 2; });
    EXPECT_EQ(choices, (QStringList{"1", "none"}));
    EXPECT_NE(sheet(), nullptr) << "the picker leaves closing to its caller";

    // The add action leads into adding an account; the form's event reloads.
    auto* add = sheet()->findChild<QAbstractButton*>(QStringLiteral("sheetAction"));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(add->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(add->findChild<QLabel*>()->text(), QStringLiteral("添加"));
    add->click();
    waitUntil([this] { return window->overlay()->routeCount() == 2; });
    EXPECT_EQ(window->overlay()->routeCount(), 2);
    // The kinds sheet has asked the server: its answer is in before it goes.
    settleSheets();
    window->overlay()->topRoute()->close();
    // With the kinds sheet closed, the picker is the top route again and can be found.
    ASSERT_NE(sheet(), nullptr);
    // Stored before the event is sent, so that a reload reading the store finds the new account.
    store({account(3, Asset::TYPE_INVEST, 7, "基金")});
    EventBus::eventBus().sendEvent(QStringLiteral("asset.submit"), account(3, Asset::TYPE_INVEST, 7, "基金"));
    // Four rows are "none" and three accounts. The picker is checked first because rows() reads
    // through it.
    waitUntil([this] { return sheet() && rows().size() == 4; });
    settle();
    // The new investment account takes its sorted place after the funds account; it is not put
    // first for being new.
    EXPECT_EQ(rows(), (QStringList{"none", "2", "1", "3"}));
    EXPECT_EQ(rowsOf().size(), 3);
}

// The same sheet reached through the reimbursement route. Unlike a direct show(), which leaves the
// picker open after a tap, this road closes it before handing over the choice.
TEST_F(ChooseAssetSheetTest, TheReimbursementPickerIsThisSheet) {
    store({account(1, Asset::TYPE_FUNDS, 1, "工资卡"), account(2, Asset::TYPE_FUNDS, 2, "现金")});
    freshStamp();
    QStringList picked;
    BxRoutes::instance().pickAccount(window->home(), QStringLiteral("选择报销入账账户"), true,
                                     [&](std::optional<Asset> a) {
                                         picked << (a ? *a->name : QStringLiteral("none"));
                                         // The picker is gone before the caller goes on.
                                         EXPECT_TRUE(window->overlay()->topRoute() == nullptr ||
                                                     window->overlay()->topRoute()->isClosed());
                                     });
    settle();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(titleText(), QStringLiteral("选择报销入账账户"));
    EXPECT_EQ(rows(), (QStringList{"none", "1", "2"}));
    const auto tapped = sheet()->findChildren<QWidget*>(QStringLiteral("chooseAssetRow"));
    ASSERT_EQ(tapped.size(), 2);
    // Index 1 is account 2, the one named in the expected result.
    clickCentre(tapped.at(1));
    waitUntil([&] { return !picked.isEmpty(); });
    EXPECT_EQ(picked, QStringList{"现金"});
    EXPECT_EQ(window->overlay()->routeCount(), 0);
}

TEST_F(ChooseAssetSheetTest, LooksRightInBothThemes) {
    Asset paid = card(3, -50, 1000, std::nullopt, 8);
    store({account(1, Asset::TYPE_FUNDS, 12034.5, "工资卡"), paid, account(2, Asset::TYPE_INVEST, 500, "基金", 0)});
    freshStamp();
    for (const bool dark : {false, true}) {
        // The theme is set before the window is built, so the picker is created under the theme
        // being checked.
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (const QSize size : {QSize(1200, 700), QSize(450, 800)}) {
            SCOPED_TRACE((dark ? "dark " : "light ") + std::to_string(size.width()));
            // A new window for each theme and size, which makes four pictures. Only text contrast
            // is asserted; the pictures are kept for looking at.
            window = std::make_unique<KitWindow>(size);
            open({.canChooseNull = true});
            const QImage shot = screen_check::shot(window->window());
            EXPECT_EQ(screen_check::lowContrastTexts(window->window(), shot), QStringList());
            screen_check::keep(shot, QStringLiteral("picker"),
                               QStringLiteral("picker_%1_%2").arg(dark ? "dark" : "light").arg(size.width()));
        }
    }
    // The theme manager is a shared instance, so the light theme is restored for whatever runs
    // after the loop.
    ThemeManager::instance().setValue(ThemeHelper::kWhite);
    // The empty store.
    ASSERT_TRUE(AssetDao().deleteAll().has_value());
    // An empty store makes the picker ask despite the fresh stamp, so an answer must be ready, and
    // an empty one keeps the store empty.
    server->replyJson(kPickerAssetList, assetAnswer({}));
    window = std::make_unique<KitWindow>(QSize(450, 800));
    open();
    screen_check::keep(screen_check::shot(window->window()), QStringLiteral("picker"), QStringLiteral("picker_empty"));
}

}  // namespace
