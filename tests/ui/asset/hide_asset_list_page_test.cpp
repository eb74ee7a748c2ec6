// The hidden-accounts page against the fake server: the empty block, when
// the server is asked, showing an account again, rows of groups the asset
// screen keeps collapsed, the ordering entry, the real entry from the asset
// screen, and a look at it in both themes.
#include "asset_server_fixture.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "ui/asset/asset_fixtures.h"
#include "ui/asset/preview/AssetListPage.h"
#include "ui/asset/preview/AssetSortPage.h"
#include "ui/asset/preview/HideAssetListPage.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/Navigator.h"
#include "ui/home/home_routes_built.h"

#include <QPushButton>

namespace {

const QString kHiddenListPath = QStringLiteral("/asset/list");

// A credit card is built by its own fixture with a third argument of 1000, and `name` is ignored
// for it. The status is set last, over whatever the fixture gave.
Asset hiddenAccount(qint64 id, qint64 type, double money, const char* name = "账户") {
    Asset a = type == Asset::TYPE_CREDIT ? asset_fixture::card(id, money, 1000) : asset_fixture::account(id, type, money, name);
    a.status = Asset::STATUS_HIDDEN;
    return a;
}

class HideAssetListPageTest : public AssetServerTest {
protected:
    // Opens the page and waits for its first drawing from the database and,
    // when it asks the server, for the answer.
    HideAssetListPage* open() {
        page = new HideAssetListPage();
        // The first drawing replaces the content widget, so a content other than this one means
        // the page was drawn. A QPointer is used because a plain pointer to a deleted widget could
        // equal a new one placed at the same address.
        const QPointer<QWidget> built = page->content();
        window->navigator()->push(page);
        // The test for a null page ends the wait if the page is destroyed, instead of calling into
        // it.
        EXPECT_TRUE(waitUntil([&] { return !page || page->content() != built; })) << "the page was not drawn";
        settle();
        return page;
    }
    // Waits until the page asks the server nothing more and what it drew
    // shows.
    void settle() {
        // The deferred work is run after the refresh has ended, so that what the answer itself put
        // off is included.
        EXPECT_TRUE(waitUntil([this] { return !page || !page->isRefreshing(); })) << "the page is still asking";
        runDeferred();
    }
    QStringList rowIds() const { return rowIdsIn(page->content()); }
    AssetSwipeRow* rowOf(qint64 id) const { return rowIn(page->content(), id); }
    // Opens the row before handing out a button of its pane. Returns null if the account has no
    // row or the row has no such action, so callers check before clicking.
    QPushButton* rowAction(qint64 id, const char* action) {
        AssetSwipeRow* row = rowOf(id);
        if (!row) return nullptr;
        row->setOpen(true);
        return row->pane()->findChild<QPushButton*>(QString::fromLatin1(action));
    }
    bool shown(const char* name) const {
        auto* w = page->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(page);
    }
    // An age of 0 means refreshed just now; a larger age moves the stamp that many milliseconds
    // into the past.
    static void stampAged(qint64 ageMs) {
        ASSERT_TRUE(KV::saveUserInt(HideAssetListPage::refreshKey(), Clock::nowMs() - ageMs));
    }

    // Becomes null once a popped page is really destroyed, which the tests also use as the sign
    // that it is gone.
    QPointer<HideAssetListPage> page;
};

TEST_F(HideAssetListPageTest, TheEmptyBlockAsksTheServerEveryTimeUntilAccountsCome) {
    // The key is checked letter by letter because stored stamps are found only under this exact
    // name. A changed name would make lists already refreshed look as if they never were.
    EXPECT_EQ(HideAssetListPage::refreshKey(), QStringLiteral("time_last_refresh_asset_2"));
    server->replyJson(kHiddenListPath, assetAnswer({}));
    // The stamp is as fresh as it can be, and still one request is expected, because the page has
    // nothing to show.
    stampAged(0);
    open();
    ASSERT_EQ(server->requestsTo(kHiddenListPath).size(), 1u);
    EXPECT_EQ(server->requestsTo(kHiddenListPath).at(0).field("status"), "2");
    EXPECT_TRUE(shown("hideAssetEmpty"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("hideAssetGuide"))->text(), QStringLiteral("什么是已隐藏资产？"));
    EXPECT_FALSE(shown("hideAssetHelp"));

    // A fresh stamp does not hold back an empty page; an answer replaces the block.
    server->replyJson(kHiddenListPath, assetAnswer({hiddenAccount(5, Asset::TYPE_FUNDS, 10)}));
    EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_local"));
    settle();
    waitUntil([this] { return rowIds() == QStringList{"5"}; });
    // One request from opening the page and one from the event, which found the table still empty.
    EXPECT_EQ(server->requestsTo(kHiddenListPath).size(), 2u);
    EXPECT_FALSE(shown("hideAssetEmpty"));
    EXPECT_EQ(rowIds(), QStringList{"5"});
    EXPECT_TRUE(shown("hideAssetHelp"));
    EXPECT_EQ(AssetDao().findById(Json(5))->status, Asset::STATUS_HIDDEN);
}

TEST_F(HideAssetListPageTest, AStoredListAsksOnlyWhenTwelveHoursOldOrForced) {
    store({hiddenAccount(1, Asset::TYPE_FUNDS, 10), hiddenAccount(2, Asset::TYPE_CREDIT, -5),
           asset_fixture::account(3, Asset::TYPE_FUNDS, 30)});
    // The server only refuses here, so the rows can come from nowhere but the table, and no answer
    // renews the stamp between the cases.
    server->replyJson(kHiddenListPath, Json{{"ec", 500}, {"em", "忙"}});
    struct Case {
        const char* name;
        qint64 ageMs;
        size_t requests;
    };
    // The clock stands still: a second's margin must not melt on a slow run.
    FakeClock clock(Clock::nowMs());
    // Twelve hours are 12 × 3,600,000 = 43,200,000 ms. At 43,199,000 the stored list is still good
    // and nothing is asked; at 43,200,001 one request goes out.
    for (const Case& c : {Case{"fresh", 43'200'000 - 1000, 0}, Case{"12 h + 1 ms", 43'200'001, 1}}) {
        SCOPED_TRACE(c.name);
        // Starts each case from zero, so the expected counts do not add up over the loop.
        server->clearRequests();
        stampAged(c.ageMs);
        open();
        EXPECT_EQ(server->requestsTo(kHiddenListPath).size(), c.requests);
        // Credit cards first; the shown account is not listed.
        EXPECT_EQ(rowIds(), (QStringList{"2", "1"}));
        window->navigator()->pop();
        // The old page must be gone before the next case opens another, or it could still react
        // while that one is being measured.
        EXPECT_TRUE(waitUntil([this] { return page.isNull(); }));
    }
    // The refresh button asks at once; a failure keeps the rows and the stamp.
    stampAged(0);
    const qint64 stamp = *KV::getUserInt(HideAssetListPage::refreshKey());
    open();
    // Cleared after opening, so that the one request counted below can only be the button's.
    server->clearRequests();
    clickCentre(page->findChild<QWidget*>(QStringLiteral("hideAssetRefresh")));
    settle();
    // The toast carries the message of the refused answer, so its arrival shows that the failure
    // has been handled.
    waitUntil([this] { return toasts.texts().contains(QStringLiteral("忙")); });
    EXPECT_EQ(server->requestsTo(kHiddenListPath).size(), 1u);
    EXPECT_EQ(rowIds(), (QStringList{"2", "1"}));
    EXPECT_EQ(KV::getUserInt(HideAssetListPage::refreshKey()), stamp);
}

TEST_F(HideAssetListPageTest, ShowingAnAccountAgainMovesItToTheAssetScreen) {
    store({hiddenAccount(1, Asset::TYPE_FUNDS, 10), hiddenAccount(2, Asset::TYPE_FUNDS, 20)});
    // The asset screen keeps the funds group collapsed: not here.
    ASSERT_TRUE(KV::saveUserBool(AssetStat::visibleTypeKey(Asset::TYPE_FUNDS), false));
    stampAged(0);
    server->replyJson(QStringLiteral("/asset/visible"), Json{{"ec", 500}, {"em", "忙"}});
    open();
    EXPECT_EQ(rowIds(), (QStringList{"1", "2"}));
    // Held by a QPointer because the rows, and their buttons with them, can be rebuilt while the
    // test still holds this one.
    QPointer<QPushButton> unhide = rowAction(1, "assetActionHide");
    ASSERT_NE(unhide, nullptr);
    EXPECT_EQ(unhide->text(), QStringLiteral("取消隐藏"));
    QTest::mouseClick(unhide, Qt::LeftButton);
    // The toast and the closing of the loading dialog are awaited together, so the test does not
    // depend on which comes first.
    EXPECT_TRUE(waitUntil([this] {
        return toasts.texts().contains(QStringLiteral("忙")) && window->overlay()->routeCount() == 0;
    }));
    EXPECT_EQ(AssetDao().findById(Json(1))->status, Asset::STATUS_HIDDEN) << "refused by the server";
    // A refused change must not be announced, or other screens would reload for nothing.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(window->overlay()->routeCount(), 0) << "the loading dialog closes";

    server->replyJson(QStringLiteral("/asset/visible"), ok());
    // The button is looked up afresh, since the one clicked before may not have outlived the first
    // attempt.
    unhide = rowAction(1, "assetActionHide");
    ASSERT_NE(unhide, nullptr);
    QTest::mouseClick(unhide, Qt::LeftButton);
    waitUntil([this] { return !events.isEmpty() && window->overlay()->routeCount() == 0; });
    settle();
    const auto reqs = server->requestsTo(QStringLiteral("/asset/visible"));
    // The refused attempt and the accepted one. The second is read below.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs.at(1).field("did"), "1");
    EXPECT_EQ(AssetDao().findById(Json(1))->status, Asset::STATUS_SHOWN);
    EXPECT_EQ(events, QStringList{"asset.refresh_local"});
    EXPECT_EQ(rowIds(), QStringList{"2"});

    // The sort action orders the hidden accounts of that kind.
    QPointer<QPushButton> sortAction = rowAction(2, "assetActionSort");
    ASSERT_NE(sortAction, nullptr);
    QTest::mouseClick(sortAction, Qt::LeftButton);
    // Waits for the assets as well as the page, because the page can be on top before its list is
    // filled.
    waitUntil([this] { return currentPageAs<AssetSortPage>() && currentPageAs<AssetSortPage>()->assets().size() == 1; });
    QPointer<AssetSortPage> sort = currentPageAs<AssetSortPage>();
    ASSERT_NE(sort, nullptr);
    ASSERT_EQ(sort->assets().size(), 1);
    EXPECT_EQ(sort->assets().at(0).assetId, 2);
}

TEST_F(HideAssetListPageTest, TheAssetScreenOpensItFromItsBar) {
    // The routes are a shared instance. The built ones are needed for the button to lead to the
    // real page, and the defaults are put back at the end so that later tests do not inherit them.
    HomeRoutes::instance() = builtHomeRoutes();
    stampAged(0);
    // The asset screen keeps a stamp of its own under another key, so both are made fresh to let
    // the two screens work from the stored rows.
    KV::saveUserInt(QString::fromLatin1(AssetListPage::kRefreshKey), Clock::nowMs());
    store({asset_fixture::account(1, Asset::TYPE_FUNDS, 1), hiddenAccount(2, Asset::TYPE_FUNDS, 2)});
    QPointer<AssetListPage> assets = new AssetListPage();
    window->navigator()->push(assets);
    clickCentre(assets->findChild<QWidget*>(QStringLiteral("assetHiddenAction")));
    waitUntil([this] { return currentPageAs<HideAssetListPage>() != nullptr; });
    page = currentPageAs<HideAssetListPage>();
    ASSERT_NE(page, nullptr);
    // The page may become current before its rows are drawn, so the row is awaited separately.
    waitUntil([this] { return !page || rowIds() == QStringList{"2"}; });
    settle();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rowIds(), QStringList{"2"});
    HomeRoutes::instance() = HomeRoutes::defaults();
}

TEST_F(HideAssetListPageTest, LooksRightInBothThemes) {
    store({hiddenAccount(1, Asset::TYPE_FUNDS, 12034.5, "工资卡"), hiddenAccount(2, Asset::TYPE_CREDIT, -200),
           hiddenAccount(3, Asset::TYPE_INVEST, 5000, "基金")});
    stampAged(0);
    lookInBothThemes(QStringLiteral("hiddenassets"), QStringLiteral("hidden"), [this] { open(); });
    // The empty block.
    ASSERT_TRUE(AssetDao().deleteAll().has_value());
    // The stamp is still fresh, but an empty page asks all the same, so an empty answer has to be
    // ready for it.
    server->replyJson(kHiddenListPath, assetAnswer({}));
    lookInBothThemes(QStringLiteral("hiddenassets"), QStringLiteral("hidden_empty"), [this] { open(); },
                     {QSize(800, 900)});
}

}  // namespace
