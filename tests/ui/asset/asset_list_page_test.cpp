// The asset screen as a user meets it against the fake server: what a
// signed-out user sees, when the server is asked, the refresh button,
// hiding an account, deleting one with its guards, the edit entry, and a
// look at the screen in both themes.
#include "asset_server_fixture.h"
#include "bean/Bill.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "support/ScreenCheck.h"
#include "support/SignIn.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/asset/AssetHelper.h"
#include "ui/asset/asset_fixtures.h"
#include "ui/asset/detail/CreditAssetDetailPage.h"
#include "ui/asset/preview/AssetListPage.h"
#include "ui/asset/preview/AssetSortPage.h"
#include "ui/asset/submit/SubmitAssetCommonWidget.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/Navigator.h"
#include "ui/home/PlaceholderPage.h"
#include "ui/settings/settings_providers.h"
#include "ui/settings/settings_switches.h"
#include "ui/theme/ThemeManager.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>

namespace {

const QString kListPath = QStringLiteral("/asset/list");
// Per-user key of the time of the last successful refresh. The tests age it, remove it or read it
// back to steer and check whether opening the screen asks the server.
const QString kListStamp = QString::fromLatin1(AssetListPage::kRefreshKey);

// Drives the real page inside the fixture's window. A typical test stores accounts, sets the
// refresh stamp, calls open and then reads rows or clicks. The stamp has to be written before
// open, because the page decides on opening whether to ask.
class AssetListPageTest : public AssetServerTest {
protected:
    // Opens the screen and waits for its first drawing from the database
    // and, when it asks the server, for the answer.
    AssetListPage* open() {
        page = new AssetListPage();
        // The content widget from before the push is remembered, and the first drawing is
        // recognised by the page holding a different one. Without this a test could read the
        // content that was there before the accounts arrived.
        const QPointer<QWidget> built = page->content();
        window->navigator()->push(page);
        // A page that is destroyed during the wait also ends it, so the lambda does not touch a
        // dead pointer. The same guard is in settle.
        EXPECT_TRUE(waitUntil([&] { return !page || page->content() != built; })) << "the screen was not drawn";
        settle();
        return page;
    }
    // Waits until the screen asks the server nothing more.
    void settle() {
        EXPECT_TRUE(waitUntil([this] { return !page || !page->isRefreshing(); })) << "the screen is still asking";
        // Pending layout requests are delivered before returning, so that widgets have their final
        // geometry when a test clicks at their centre.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    // Events pile up over a whole test, so waiting for one that was already sent ends at once
    // unless the list was cleared in between.
    bool heard(const char* event) const { return events.contains(QString::fromLatin1(event)); }
    bool toasted(const char* text) const { return toasts.texts().contains(QString::fromUtf8(text)); }
    // Answers the two guards of a deletion: the warning and the code.
    void answerDeleteGuards(const std::function<bool()>& until) {
        press("dialogConfirm");
        // The code to type is the last four characters of the second dialog's message, so it has
        // to be read after the warning is confirmed. The closing press then waits for the
        // condition the caller passed, since the request runs on after the click.
        const QString code = overlayText("dialogMessage").right(4);
        QPointer<QLineEdit> field = inOverlay<QLineEdit>("dialogField");
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, code);
        press("dialogConfirm", until);
    }
    // The accounts' rows top to bottom, by id.
    QStringList rowIds() const { return rowIdsIn(page->content()); }
    AssetSwipeRow* rowOf(qint64 id) const { return rowIn(page->content(), id); }
    // The row is swiped open first, because the action buttons sit in its pane. The button is
    // searched in that pane and not in the page, as every row may have one of the same name. An
    // assertion that fails here leaves this helper but not the test that called it.
    void runRowAction(qint64 id, const char* action) {
        AssetSwipeRow* row = rowOf(id);
        ASSERT_NE(row, nullptr) << id;
        row->setOpen(true);
        QPointer<QPushButton> b = row->pane()->findChild<QPushButton*>(QString::fromLatin1(action));
        ASSERT_NE(b, nullptr) << action;
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QString shownText(const char* name) const {
        auto* l = page->findChild<QLabel*>(QString::fromLatin1(name));
        return l && l->isVisibleTo(page) ? l->text() : QStringLiteral("<none>");
    }
    // Records a refresh that happened ageMs ago. With 0 the stamp is fresh, and a page with stored
    // accounts draws from the database without asking the server.
    static void stampAged(qint64 ageMs) { ASSERT_TRUE(KV::saveUserInt(kListStamp, Clock::nowMs() - ageMs)); }

    // Becomes null when the page is destroyed, which happens some time after the navigator pops
    // it. Tests that open the screen again wait for that first.
    QPointer<AssetListPage> page;
};

TEST_F(AssetListPageTest, SignedOutShowsZeroTotalsAndTheHintAndAsksNothing) {
    // An account with 100 goes in before the session is reset, so the zero total and empty list
    // below are checked with an account having been stored.
    store({asset_fixture::account(1, Asset::TYPE_FUNDS, 100)});
    AccountManager::resetForTests();
    open();
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(page->stat().itemList.isEmpty());
    EXPECT_EQ(page->stat().getLeft(), 0);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("assetDebtLoanHeader")), nullptr);
    // Signed out, 设置 has no asset switch to point to.
    EXPECT_EQ(shownText("assetCloseGuide"), QStringLiteral("登录后才可以管理资产"));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("assetRefresh")), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("assetHiddenAction")), nullptr);
    // The add action stays on the screen when signed out, but a click may lead to nothing except
    // the sign-in toast: no dialog or sheet opens and no request goes out.
    clickCentre(page->findChild<QWidget*>(QStringLiteral("assetAddAction")));
    waitUntil([this] { return !toasts.texts().isEmpty(); });
    EXPECT_EQ(toasts.texts(), QStringList{"请先登录"});
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(AssetListPageTest, WhenTheServerIsAskedAndCardsComeFirst) {
    using asset_fixture::account;
    const QList<Asset> stored = {account(1, Asset::TYPE_FUNDS, 10, "工资卡"), asset_fixture::card(2, -5, 100),
                                 account(3, Asset::TYPE_INVEST, 50, "基金")};
    // One visit to the screen: the accounts in the database, the age of the last refresh (nullopt
    // when there was none) and whether the server must be asked.
    struct Case {
        const char* name;
        QList<Asset> local;
        std::optional<qint64> stampAgeMs;
        bool asks;
    };
    // The limit is two hours, 7,200,000 ms. An age of 7,200,001 asks and one of 7,199,000 does
    // not. An empty database asks even with a stamp of age 0, so the stamp counts only when there
    // is something to show.
    const std::vector<Case> cases = {
        {"2 h + 1 ms old", stored, 7'200'001, true},
        {"just under 2 h old", stored, 7'200'000 - 1000, false},
        {"never refreshed", stored, std::nullopt, true},
        {"nothing stored, fresh stamp", {}, 0, true},
    };
    server->replyJson(kListPath, assetAnswer(stored));
    // The clock stands still: a second's margin must not melt on a slow run.
    FakeClock clock(Clock::nowMs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AssetDao().deleteAll().has_value());
        store(c.local);
        // A case that asks leaves a new stamp behind, so the key is removed before each one.
        // Without this, "never refreshed" would run on the stamp of an earlier case.
        KV::removeUser(kListStamp);
        if (c.stampAgeMs) stampAged(*c.stampAgeMs);
        server->clearRequests();
        open();
        const auto reqs = server->requestsTo(kListPath);
        ASSERT_EQ(reqs.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(reqs.at(0).field("status"), "0");
        }
        // The card, id 2, comes first although it is stored second. The same order holds in all
        // four cases because the server answers with the same three accounts, which also covers
        // the case that starts with none.
        EXPECT_EQ(rowIds(), (QStringList{"2", "1", "3"}));
        window->navigator()->pop();
        // The next round assigns a new page to the same pointer, so the old one has to be gone
        // before the loop goes on.
        EXPECT_TRUE(waitUntil([this] { return page.isNull(); }));
    }
}

TEST_F(AssetListPageTest, TheRefreshButtonAsksAtOnceAndAFailureKeepsTheList) {
    using asset_fixture::account;
    store({account(1, Asset::TYPE_FUNDS, 10), account(2, Asset::TYPE_FUNDS, 20)});
    // The fresh stamp keeps open from asking, so the one request counted further down must come
    // from the button.
    stampAged(0);
    const qint64 stamp = *KV::getUserInt(kListStamp);
    server->replyJson(kListPath, Json{{"ec", 500}, {"em", "忙"}});
    open();
    EXPECT_TRUE(server->requestsTo(kListPath).empty());
    clickCentre(page->findChild<QWidget*>(QStringLiteral("assetRefresh")));
    settle();
    waitUntil([this] { return toasted("忙"); });
    EXPECT_EQ(server->requestsTo(kListPath).size(), 1u);
    EXPECT_EQ(rowIds(), (QStringList{"1", "2"}));
    // A failed refresh leaves the stamp as it was, so the two hours still run from the last
    // success.
    EXPECT_EQ(KV::getUserInt(kListStamp), stamp);

    // An answer replaces the stored accounts and the rows.
    server->replyJson(kListPath, assetAnswer({account(2, Asset::TYPE_FUNDS, 25), account(4, Asset::TYPE_PREPAID, 3)}));
    // The forced refresh asks although the stamp is fresh and accounts are stored. Account 1 is
    // missing from the answer and must go from the table, 2 is updated and 4 is new.
    EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_force"));
    settle();
    EXPECT_EQ(rowIds(), (QStringList{"2", "4"}));
    EXPECT_FALSE(AssetDao().findById(Json(1)));
    // Greater than stamp - 1 means at least stamp, as both refreshes may fall in the same
    // millisecond. A missing stamp counts as 0 and fails.
    EXPECT_GT(KV::getUserInt(kListStamp).value_or(0), stamp - 1);
}

// The money signs follow the multi-currency switch at once, without a
// refresh or another visit.
TEST_F(AssetListPageTest, TheMultiCurrencySwitchRedrawsTheMoney) {
    // An account in the base currency: its sign shows only with the switch on.
    Asset cash = asset_fixture::account(1, Asset::TYPE_FUNDS, 10, "现金");
    cash.currency = QString();
    store({cash});
    stampAged(0);
    open();
    ASSERT_NE(page, nullptr);
    // Reads the text of every label anew on each call, through page->content(), because a redraw
    // may replace the content widget. A change in any label counts.
    auto texts = [this] {
        QStringList out;
        for (const QLabel* l : page->content()->findChildren<QLabel*>()) out << l->text();
        return out;
    };
    const QStringList before = texts();
    const bool on = settings_page::multiCurrencyProvider(QStringLiteral("A")).watch()->value();
    // The toggle is given the value that holds at the moment, first on and then !on. The second
    // call undoes the first, so the texts must return exactly to those from before.
    ASSERT_TRUE(settings_switches::toggleMultiCurrency(on));
    EXPECT_TRUE(waitUntil([&] { return page && texts() != before; })) << before.join(u'|').toStdString();
    ASSERT_TRUE(settings_switches::toggleMultiCurrency(!on));
    EXPECT_TRUE(waitUntil([&] { return page && texts() == before; })) << texts().join(u'|').toStdString();
}

TEST_F(AssetListPageTest, HidingAnAccountAfterConfirming) {
    using asset_fixture::account;
    store({account(1, Asset::TYPE_FUNDS, 10), account(2, Asset::TYPE_FUNDS, 20)});
    stampAged(0);
    server->replyJson(QStringLiteral("/asset/visible"), ok());
    open();
    runRowAction(1, "assetActionHide");
    // Cancelling must send nothing, which is checked before the action is run a second time and
    // confirmed.
    press("dialogCancel");
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/asset/visible")).empty());
    runRowAction(1, "assetActionHide");
    auto* message = inOverlay<QLabel>("dialogMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains(QStringLiteral("\"已隐藏资产\"")));
    // The status is stored after the server has answered, so the wait is for the local refresh
    // event and not for the request.
    press("dialogConfirm", [this] { return heard("asset.refresh_local"); });
    settle();
    const auto reqs = server->requestsTo(QStringLiteral("/asset/visible"));
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs.at(0).field("did"), "1");
    // The row disappears because of the status written locally: the list is redrawn from the
    // database, and the account stays in the table as hidden.
    EXPECT_EQ(AssetDao().findById(Json(1))->status, Asset::STATUS_HIDDEN);
    EXPECT_EQ(events, QStringList{"asset.refresh_local"});
    EXPECT_EQ(rowIds(), QStringList{"2"});
    EXPECT_EQ(window->overlay()->routeCount(), 0);
}

TEST_F(AssetListPageTest, DeletionIsGuardedTwiceAndRemovesTheAccountWithItsBills) {
    using asset_fixture::account;
    store({account(3, Asset::TYPE_FUNDS, 500, "工资卡"), account(4, Asset::TYPE_FUNDS, 500, "现金")});
    // The defaulted -1 stands for no account, so a plain spending bill names only assetid while a
    // transfer uses fromid and targetid.
    auto bill = [](qint64 id, qint64 type, qint64 assetid, qint64 fromid = -1, qint64 targetid = -1) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("A");
        b.type = type;
        b.money = 10;
        b.assetid = assetid;
        b.fromid = fromid;
        b.targetid = targetid;
        b.status = Bill::STATUS_SYNCED;
        return b;
    };
    // Each bill meets the deletion of account 3 in its own way. Bill 1, the transfer from 3 to 4,
    // and bill 3, the debt, are removed. Bill 2, a spending, stays but is detached with assetid
    // -1. Bill 4 belongs to account 4 and must not change.
    ASSERT_TRUE(BillDao().saveAll({bill(1, Bill::TYPE_TRANSFER, -1, 3, 4), bill(2, Bill::TYPE_SPEND, 3),
                                   bill(3, Bill::TYPE_BORROW_IN, 3, -1, 9), bill(4, Bill::TYPE_SPEND, 4)}));
    stampAged(0);
    const QString kDelete = QStringLiteral("/asset/delete");
    server->replyJson(kDelete, ok());
    open();

    // Cancelling the warning, then the code guard, sends nothing.
    runRowAction(3, "assetActionDelete");
    EXPECT_EQ(overlayText("dialogTitle"), QStringLiteral("确定要删除此资产吗？"));
    press("dialogCancel");
    runRowAction(3, "assetActionDelete");
    press("dialogConfirm");
    ASSERT_NE(inOverlay<QLineEdit>("dialogField"), nullptr);
    press("dialogCancel");
    EXPECT_TRUE(server->requestsTo(kDelete).empty());
    EXPECT_EQ(window->overlay()->routeCount(), 0);

    // A wrong code keeps the guard; the right one deletes.
    runRowAction(3, "assetActionDelete");
    press("dialogConfirm");
    const QString code = overlayText("dialogMessage").right(4);
    QPointer<QLineEdit> field = inOverlay<QLineEdit>("dialogField");
    ASSERT_NE(field, nullptr);
    // A wrong code that cannot be right by chance: 1000 is typed unless that is the code itself,
    // in which case it is 1001.
    QTest::keyClicks(field, code == QStringLiteral("1000") ? QStringLiteral("1001") : QStringLiteral("1000"));
    press("dialogConfirm");
    ASSERT_NE(inOverlay<QLineEdit>("dialogField"), nullptr);
    EXPECT_TRUE(server->requestsTo(kDelete).empty());
    // The field is looked up again and not reused from before the refusal. Typing just the right
    // code must then be enough.
    QTest::keyClicks(inOverlay<QLineEdit>("dialogField"), code);
    // asset.delete is the last of the three events, so waiting for it means that the two refresh
    // events have been recorded as well.
    press("dialogConfirm", [this] { return heard("asset.delete"); });
    settle();
    const auto reqs = server->requestsTo(kDelete);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs.at(0).field("did"), "3");
    EXPECT_FALSE(AssetDao().findById(Json(3)));
    EXPECT_FALSE(BillDao().findById(Json(1))) << "transfer";
    EXPECT_FALSE(BillDao().findById(Json(3))) << "debt bill";
    EXPECT_EQ(BillDao().findById(Json(2))->assetid, -1);
    EXPECT_EQ(BillDao().findById(Json(4))->assetid, 4);
    // The order matters to listeners: both local refreshes are announced before the deletion
    // itself, and each event comes exactly once.
    EXPECT_EQ(events, (QStringList{"bill.main_refresh_local", "asset.refresh_local", "asset.delete"}));
    EXPECT_EQ(rowIds(), QStringList{"4"});
}

TEST_F(AssetListPageTest, AFailedDeletionChangesNothingAndDetailPagesHearAfterTheEvents) {
    using asset_fixture::account;
    store({account(3, Asset::TYPE_FUNDS, 500)});
    server->replyJson(QStringLiteral("/asset/delete"), Json{{"ec", 500}, {"em", "忙"}});
    QStringList order;
    // The helper is called directly with a callback, as a page showing the account would do. The
    // refused request must leave the account stored, send no event and not run the callback.
    AssetHelper::delete_(window->home(), *AssetDao().findById(Json(3)), [&] { order << "callback"; });
    answerDeleteGuards([this] { return toasted("忙"); });
    EXPECT_TRUE(AssetDao().findById(Json(3)));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(order.isEmpty());

    server->replyJson(QStringLiteral("/asset/delete"), ok());
    // The listener and the callback write to the same list, so their order can be compared
    // afterwards.
    auto h = EventBus::makeHandler([&](const EventPayload&) { order << "event"; });
    EventBus::eventBus().addListener(QStringLiteral("asset.delete"), h);
    AssetHelper::delete_(window->home(), *AssetDao().findById(Json(3)), [&] { order << "callback"; });
    answerDeleteGuards([&] { return order.size() >= 2; });
    // The handler refers to the local list, so it must be removed before the test returns.
    // Otherwise a later event would write to a variable that no longer exists.
    EventBus::eventBus().removeListener(QStringLiteral("asset.delete"), h);
    EXPECT_EQ(order, (QStringList{"event", "callback"}));
}

TEST_F(AssetListPageTest, ALocalDeletionThatFailsIsReportedAndAnnouncesNothing) {
    using asset_fixture::account;
    store({account(3, Asset::TYPE_FUNDS, 500)});
    // The server deleted the account, but the local rows cannot go.
    QSqlQuery trigger(*DBProvider::db().database());
    // The trigger aborts each DELETE on user_asset, which makes the local step fail after the
    // server has agreed. A temporary trigger exists only for the connection that created it, so it
    // is made on the connection of DBProvider.
    ASSERT_TRUE(trigger.exec(QStringLiteral("CREATE TEMP TRIGGER keep_accounts BEFORE DELETE ON user_asset "
                                            "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    server->replyJson(QStringLiteral("/asset/delete"), ok());
    bool called = false;
    AssetHelper::delete_(window->home(), *AssetDao().findById(Json(3)), [&] { called = true; });
    // Any toast ends the wait, so an unexpected message shows up in the comparison below and not
    // as a timeout.
    answerDeleteGuards([this] { return !toasts.texts().isEmpty(); });
    EXPECT_EQ(server->requestsTo(QStringLiteral("/asset/delete")).size(), 1u);
    EXPECT_TRUE(AssetDao().findById(Json(3)));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(called);
    EXPECT_EQ(toasts.texts(), QStringList{"操作失败，请稍后重试"});
    // Dropped at the end so that rows can be deleted from the table again on this connection.
    ASSERT_TRUE(trigger.exec(QStringLiteral("DROP TRIGGER keep_accounts")));
}

// An answer to a deletion that comes after its user left (another user
// signed in, or the account erased) removes nothing here and tells nobody:
// neither the account nor the bills that name it change, for either user.
TEST_F(AssetListPageTest, ADeletionAnsweredAfterItsUserLeftRemovesNothingAndTellsNobody) {
    using asset_fixture::account;
    enum class Meanwhile { OtherUser, AccountErased };
    const struct {
        const char* name;
        Meanwhile what;
    } cases[] = {{"another user signed in", Meanwhile::OtherUser}, {"the account erased", Meanwhile::AccountErased}};
    // Every stored account and bill, as stored.
    auto ledger = [] {
        // All accounts and bills are dumped into one string, so a change to any stored field of
        // any row shows in the comparison, whichever user it belongs to.
        Json rows = Json::array();
        for (const Asset& a : AssetDao().listAll(std::nullopt, {}).value_or(QList<Asset>())) rows.push_back(a.toDbJson());
        for (const Bill& b : BillDao().listAll(std::nullopt, {}).value_or(QList<Bill>())) rows.push_back(b.toDbJson());
        return rows.dump();
    };
    const QString kDelete = QStringLiteral("/asset/delete");
    server->replyJson(kDelete, ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended as another user or with the account erased, so each round signs in
        // as "A" again and refills both tables.
        signInAs("A");
        ASSERT_TRUE(AssetDao().deleteAll().has_value());
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        store({account(3, Asset::TYPE_FUNDS, 500), account(4, Asset::TYPE_FUNDS, 500)});
        Bill transfer = syncedBill(1, Bill::TYPE_TRANSFER, 10, -1);
        transfer.fromid = 3;
        transfer.targetid = 4;
        ASSERT_TRUE(BillDao().saveAll({transfer, syncedBill(2, Bill::TYPE_SPEND, 10, 3)}));
        bool called = false;
        // The reply is held from before the request is sent. The guards then wait until one reply
        // is held, which proves that the deletion is under way at the server when the user
        // changes.
        server->holdReplies(kDelete);
        AssetHelper::delete_(window->home(), *AssetDao().findById(Json(3)), [&] { called = true; });
        answerDeleteGuards([this] { return server->heldCount() == 1; });
        switch (c.what) {
        case Meanwhile::OtherUser:
            signInAs("B");
            break;
        case Meanwhile::AccountErased:
            ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
            break;
        }
        // The snapshot is taken after the change of user, as that may alter rows by itself. Events
        // and toasts are cleared for the same reason, so what follows can come only from the late
        // answer.
        const std::string before = ledger();
        events.clear();
        toasts.clear();
        server->releaseHeld();
        ASSERT_TRUE(waitForRequests());
        // The page that showed the account closes: the server deleted it.
        EXPECT_TRUE(waitUntil([&] { return called; }));
        // The checks below prove that something did not happen and could pass too early, so
        // deferred work is run first.
        runDeferred();
        EXPECT_EQ(ledger(), before) << "the answer wrote for a user who left";
        EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(AssetListPageTest, EditAndTapOpenThePagesOfTheKind) {
    using asset_fixture::account;
    // An empty edit means that no page may open for the type: for 6 the navigator's depth has to
    // stay the same.
    struct Case {
        qint64 type;
        const char* edit;
    };
    const std::vector<Case> cases = {{Asset::TYPE_FUNDS, "asset_edit"}, {Asset::TYPE_CREDIT, "asset_edit"},
                                     {Asset::TYPE_INVEST, "asset_edit"}, {6, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Asset a = account(1, c.type, 1);
        const int before = window->navigator()->depth();
        AssetHelper::gotoEdit(window->home(), a);
        if (QString::fromLatin1(c.edit).isEmpty()) {
            EXPECT_EQ(window->navigator()->depth(), before);
            continue;
        }
        if (QString::fromLatin1(c.edit) == QStringLiteral("asset_edit")) {
            // The real form, on the account to edit.
            auto* form = qobject_cast<SubmitAssetCommonWidget*>(window->navigator()->currentPage());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->asset()->assetId, 1);
        } else {
            auto* shown = qobject_cast<PlaceholderPage*>(window->navigator()->currentPage());
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->routeName(), QString::fromLatin1(c.edit));
        }
        window->navigator()->pop();
        // Popping takes effect with a delay, and the next round measures the depth at its start,
        // so the old depth has to be reached first.
        EXPECT_TRUE(waitUntil([&] { return window->navigator()->depth() == before; }));
    }
    // A tap on a card opens its detail page; the sort action the ordering page.
    store({asset_fixture::card(2, -5, 100), account(1, Asset::TYPE_FUNDS, 1)});
    stampAged(0);
    open();
    ASSERT_NE(rowOf(2), nullptr);
    clickCentre(rowOf(2)->row());
    waitUntil([&] { return currentPageAs<CreditAssetDetailPage>() != nullptr; });
    QPointer<CreditAssetDetailPage> detail = currentPageAs<CreditAssetDetailPage>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->account().assetId, 2);
    window->navigator()->pop();
    EXPECT_TRUE(waitUntil([&] { return detail.isNull(); }));
    runRowAction(1, "assetActionSort");
    waitUntil([&] { return currentPageAs<AssetSortPage>() != nullptr; });
    QPointer<AssetSortPage> sort = currentPageAs<AssetSortPage>();
    ASSERT_NE(sort, nullptr);
    // The ordering page fills its list after it opens. It was started from the row of account 1
    // and must hold that one alone, without the card.
    EXPECT_TRUE(waitUntil([&] { return sort && sort->assets().size() == 1; }));
    EXPECT_EQ(sort->assets().size(), 1) << "the shown funds accounts";
}

TEST_F(AssetListPageTest, MovingTheFirstOfThreeToTheEndSendsAndStoresTheNewOrder) {
    using asset_fixture::account;
    Asset hidden = account(9, Asset::TYPE_FUNDS, 1);
    hidden.status = Asset::STATUS_HIDDEN;
    QList<Asset> three = {account(1, Asset::TYPE_FUNDS, 1), account(2, Asset::TYPE_FUNDS, 2),
                          account(3, Asset::TYPE_FUNDS, 3)};
    // The stored positions start as 5, 6 and 7, so they differ from the 0, 1 and 2 that a saved
    // order gives. The hidden account and the card are stored too, yet the page must list three
    // rows.
    for (int i = 0; i < 3; ++i) three[i].sort = i + 5;
    store(three);
    store({hidden, asset_fixture::card(4, -1, 10)});
    const QString kReorder = QStringLiteral("/asset/reorder");
    server->replyJson(kReorder, Json{{"ec", 500}, {"em", "忙"}});
    QPointer<AssetSortPage> sort = new AssetSortPage(Asset::TYPE_FUNDS, -1, 0);
    window->navigator()->push(sort);
    waitUntil([&] { return sort && sort->list()->count() == 3; });
    ASSERT_NE(sort, nullptr);
    ASSERT_EQ(sort->list()->count(), 3);
    QPointer<QWidget> bar = sort->findChild<QWidget*>(QStringLiteral("assetSortBar"));
    ASSERT_NE(bar, nullptr);
    // The bar with the save button stays hidden until the order has changed.
    EXPECT_FALSE(bar->isVisible());
    // What a drop of the first row below the last one does to the list.
    ASSERT_TRUE(sort->list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    // Reads the ids from the page's own accounts and not from the list widget, so it shows whether
    // the move reached the data that will be sent. Qt counts the target row before the removal, so
    // moving row 0 to 3 turns 1, 2, 3 into 2, 3, 1.
    const auto sortedIds = [&] {
        QList<qint64> ids;
        for (const Asset& a : sort->assets()) ids << a.assetId;
        return ids;
    };
    waitUntil([&] { return sortedIds() == QList<qint64>{2, 3, 1} && bar->isVisible(); });
    EXPECT_EQ(sortedIds(), (QList<qint64>{2, 3, 1}));
    EXPECT_EQ(sort->list()->item(2)->data(Qt::UserRole).toLongLong(), 1);
    ASSERT_TRUE(bar->isVisible());
    // The pictures use a window and a page of their own for each theme, with the same move made
    // but not saved. The page under test keeps its changed order meanwhile.
    for (const bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        KitWindow look(QSize(450, 800));
        QPointer<AssetSortPage> shown = new AssetSortPage(Asset::TYPE_FUNDS, -1, 0);
        look.navigator()->push(shown);
        waitUntil([&] { return shown && shown->list()->count() == 3; });
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
        QPointer<QWidget> shownBar = shown->findChild<QWidget*>(QStringLiteral("assetSortBar"));
        ASSERT_NE(shownBar, nullptr);
        waitUntil([&] { return shownBar && shownBar->isVisible(); });
        EXPECT_EQ(shown->list()->count(), 3);
        screen_check::keep(screen_check::shot(look.window()), QStringLiteral("assetsort"),
                           dark ? QStringLiteral("sort_dark") : QStringLiteral("sort_light"));
    }
    // Back to the light theme, since the setting is shared by the whole program and the rest of
    // the test goes on with it.
    ThemeManager::instance().setValue(ThemeHelper::kWhite);

    // Refused: nothing stored, the page stays with the order.
    clickCentre(sort->findChild<QWidget*>(QStringLiteral("assetSortSave")));
    EXPECT_TRUE(waitUntil([this] { return toasts.texts().contains(QStringLiteral("忙")); }));
    // Account 1 still has the position it was stored with, 0 + 5.
    EXPECT_EQ(AssetDao().findById(Json(1))->sort, 5);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(window->navigator()->currentPage(), sort);

    server->replyJson(kReorder, ok());
    clickCentre(sort->findChild<QWidget*>(QStringLiteral("assetSortSave")));
    waitUntil([&] { return heard("asset.refresh_local") && window->navigator()->currentPage() != sort; });
    const auto reqs = server->requestsTo(kReorder);
    // Two requests in all: the refused one and the accepted one, which is why the second is looked
    // at.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs.at(1).field("v"), "[2,3,1]");
    // The new position is the index in the sent list: [2,3,1] gives account 2 position 0, account
    // 3 position 1 and account 1 position 2.
    EXPECT_EQ(AssetDao().findById(Json(2))->sort, 0);
    EXPECT_EQ(AssetDao().findById(Json(3))->sort, 1);
    EXPECT_EQ(AssetDao().findById(Json(1))->sort, 2);
    EXPECT_EQ(events, QStringList{"asset.refresh_local"});
    EXPECT_NE(window->navigator()->currentPage(), sort);
}

TEST_F(AssetListPageTest, WithoutAnyCurrencyListBaseCurrencyFiguresShowAndOnlyWhatNeedsARateWaits) {
    using asset_fixture::account;
    // The value under a caption of the totals card.
    auto figure = [this](const char* name) {
        // The label is searched inside the named area, because the name "value" is used under more
        // than one caption.
        auto* area = page->findChild<QWidget*>(QString::fromLatin1(name));
        auto* value = area ? area->findChild<QLabel*>(QStringLiteral("value")) : nullptr;
        return value ? value->text() : QStringLiteral("<none>");
    };
    // A fresh install offline: no currency list was ever downloaded and the
    // server cannot be reached.
    server->replyJson(QStringLiteral("/currency/listv2"), Json{{"ec", 500}, {"em", "offline"}});
    // 100 in funds and a card at -30 give a net value of 70.00, total money of 100.00 and a debt
    // of 30.00. Both are in the base currency, so no rate is needed.
    store({account(1, Asset::TYPE_FUNDS, 100), asset_fixture::card(2, -30)});
    stampAged(0);
    open();
    const QString converting = S::of().currency_converting();
    EXPECT_TRUE(shownText("assetNetValue").contains(QStringLiteral("70.00"))) << shownText("assetNetValue").toStdString();
    EXPECT_TRUE(figure("assetTotalMoney").contains(QStringLiteral("100.00")));
    EXPECT_TRUE(figure("assetTotalDebt").contains(QStringLiteral("30.00")));
    for (QLabel* sum : page->findChildren<QLabel*>(QStringLiteral("assetGroupSum")))
        EXPECT_FALSE(sum->text().isEmpty());
    window->navigator()->pop();
    ASSERT_TRUE(waitUntil([this] { return page.isNull(); }));

    // An account in a currency without a rate: only what holds it waits.
    Asset hkd = account(3, Asset::TYPE_INVEST, 50);
    // The HKD account is added to the two already stored. Net value and total money include it and
    // show the converting text, while the debt comes from the card alone and keeps its 30.00.
    hkd.currency = QStringLiteral("HKD");
    store({hkd});
    open();
    EXPECT_EQ(shownText("assetNetValue"), converting);
    EXPECT_EQ(figure("assetTotalMoney"), converting);
    EXPECT_TRUE(figure("assetTotalDebt").contains(QStringLiteral("30.00")));
    QStringList sums;
    for (QLabel* sum : page->findChildren<QLabel*>(QStringLiteral("assetGroupSum"))) sums << sum->text();
    // One sum for each group, in the order cards, funds, investments. The group with the HKD
    // account leaves its sum empty, and the other two must not be affected by it.
    ASSERT_EQ(sums.size(), 3);
    EXPECT_FALSE(sums[0].isEmpty()) << "cards";
    EXPECT_FALSE(sums[1].isEmpty()) << "funds";
    EXPECT_TRUE(sums[2].isEmpty()) << "the HKD investment";
}

TEST_F(AssetListPageTest, LooksRightInBothThemes) {
    using asset_fixture::account;
    // The mix fills several groups at once, with long and short amounts, a card with debt and
    // limit, and a debt account, so the pictures and the contrast check cover each kind of row.
    store({account(1, Asset::TYPE_FUNDS, 12034.5, "工资卡"), asset_fixture::card(2, -200, 800, 200, 8),
           account(3, Asset::TYPE_INVEST, 5000, "基金"), account(4, Asset::TYPE_PREPAID, 66, "公交卡", 0),
           asset_fixture::debt(6, Asset::STYPE_BORROWED, -234.5, 300)});
    stampAged(0);
    // The helper makes a new window for each of the three sizes in both themes, so open runs six
    // times and sets page anew each time. The stamp of age 0 lets these visits draw from the
    // stored accounts.
    lookInBothThemes(QStringLiteral("assetlist"), QStringLiteral("assets"), [this] { open(); },
                     {QSize(1200, 700), QSize(450, 800), QSize(800, 900)});
}

}  // namespace
