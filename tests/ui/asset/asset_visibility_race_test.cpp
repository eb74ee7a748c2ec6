// Hiding an account on the asset screen and showing a hidden one again while
// the server answers: what the ledger came to hold meanwhile (the server's
// list, a deleted spend, the account's own deletion) stays, only the
// visibility is written, and nothing at all is written for a user who left.
#include "asset_server_fixture.h"
#include "bean/Bill.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "database/BillDao.h"
#include "support/SignIn.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/asset/asset_fixtures.h"
#include "ui/asset/preview/AssetListPage.h"
#include "ui/asset/preview/HideAssetListPage.h"
#include "ui/bill/bill_handler.h"
#include "utils/crash/unawaited.h"

#include <QPushButton>

namespace {

const QString kVisibilityPath = QStringLiteral("/asset/visible");
const QString kAccountListPath = QStringLiteral("/asset/list");

// Plays one visibility change against a server whose reply is held back. The server's side lives
// in serverAccounts and the local side in the DAO, so a test can move either one while the request
// is open, then release the reply and read the ledger back as text. The helpers work on whichever
// of the two pages is alive.
class AssetVisibilityRaceTest : public AssetServerTest {
protected:
    void SetUp() override {
        AssetServerTest::SetUp();
        // The server's list: its accounts of the status asked, for "A" only.
        server->replyWith(kAccountListPath, [this](const FakeServer::Request& r) {
            // The answer is built from the map when the request comes in, so later edits to
            // serverAccounts show up in later lists. A request for a uid other than "A" gets an
            // empty list.
            QList<Asset> list;
            for (const auto& [id, a] : serverAccounts)
                if (r.field(QStringLiteral("uid")) == "A" &&
                    QString::number(a.status) == r.field(QStringLiteral("status")))
                    list << a;
            FakeServer::Reply reply;
            reply.body = QByteArray::fromStdString(assetAnswer(list).dump());
            return reply;
        });
        server->replyJson(kVisibilityPath, ok());
    }
    void TearDown() override {
        // A failed ASSERT can leave a reply held. It has to go out first, or the wait below would
        // be for an answer that cannot come.
        server->releaseHeld();
        waitForRequests();
        AssetServerTest::TearDown();
    }

    static Asset funds(qint64 id, double money, qint64 status) {
        Asset a = asset_fixture::account(id, Asset::TYPE_FUNDS, money);
        a.status = status;
        return withIcon(a);
    }
    // Every stored account as "id status money user", by id.
    static std::string accounts() {
        // The user id is part of the text, so a row written under the wrong user shows up as a
        // difference. A failed read gives the same empty string as an empty table.
        QStringList out;
        for (const Asset& a : AssetDao().listAll(std::nullopt, {}).value_or(QList<Asset>()))
            out << QStringLiteral("%1 %2 %3 %4").arg(a.assetId).arg(a.status).arg(a.money).arg(a.userid);
        // The sort is by text, which matches id order only while the ids have equal length: "10
        // ..." would come before "3 ...".
        out.sort();
        return out.join(QStringLiteral(", ")).toStdString();
    }
    // Uses the same number formatting as accounts(), so expected and stored rows can be compared
    // as plain strings.
    static std::string row(qint64 id, qint64 status, double money) {
        return QStringLiteral("%1 %2 %3 A").arg(id).arg(status).arg(money).toStdString();
    }
    QWidget* content() const {
        if (shownPage) return shownPage->content();
        return hiddenPage ? hiddenPage->content() : nullptr;
    }
    bool refreshing() const {
        return (shownPage && shownPage->isRefreshing()) || (hiddenPage && hiddenPage->isRefreshing());
    }
    // The asset screen when hiding, the hidden-accounts page when showing,
    // drawn and done asking.
    void openScreen(bool hiding) {
        BasePage* page = nullptr;
        if (hiding)
            page = shownPage = new AssetListPage();
        else
            page = hiddenPage = new HideAssetListPage();
        // Taken before the push: the page counts as drawn once its content is a different widget.
        // A QPointer turns null if the first widget is destroyed, so a new one at the same address
        // cannot pass for it.
        const QPointer<QWidget> built = content();
        window->navigator()->push(page);
        ASSERT_TRUE(waitUntil([&] { return content() != built; })) << "the screen was not drawn";
        ASSERT_TRUE(waitUntil([this] { return !refreshing(); }));
        runDeferred();
    }
    // Swipes the account's row open and presses its hide (or show) action.
    void pressVisibility(qint64 id, bool hiding) {
        AssetSwipeRow* row = rowIn(content(), id);
        ASSERT_NE(row, nullptr) << id;
        row->setOpen(true);
        // The button carries this object name on both pages, also where it shows the account
        // again.
        QPointer<QPushButton> action = row->pane()->findChild<QPushButton*>(QStringLiteral("assetActionHide"));
        ASSERT_NE(action, nullptr);
        QTest::mouseClick(action, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Only hiding asks for confirmation; showing sends its request straight from the tap.
        if (hiding) press("dialogConfirm");
    }

    std::map<qint64, Asset> serverAccounts;
    // Both pointers turn null when their page is destroyed. content() tries shownPage first, so an
    // asset page left alive would stand in front of the hidden-accounts page.
    QPointer<AssetListPage> shownPage;
    QPointer<HideAssetListPage> hiddenPage;
};

// Runs five interruptions in both directions, ten rounds in all. Each round sets up its own user,
// window and ledger, because the one before may have ended with another user or an erased account.
TEST_F(AssetVisibilityRaceTest, OnlyTheVisibilityIsWrittenOntoTheStoredRowForTheUserWhoAsked) {
    enum class Meanwhile { ListRefreshed, SpendDeleted, AccountDeleted, OtherUser, AccountErased };
    const struct {
        const char* name;
        Meanwhile what;
    } cases[] = {
        {"the screen's list refreshed", Meanwhile::ListRefreshed},
        {"a spend of the account deleted", Meanwhile::SpendDeleted},
        {"the account deleted", Meanwhile::AccountDeleted},
        {"another user signed in", Meanwhile::OtherUser},
        {"the account erased", Meanwhile::AccountErased},
    };
    for (const bool hiding : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(hiding ? "hiding, " : "showing, ") + c.name);
            // The two statuses swap with the direction, so one set of expectations serves both
            // hiding and showing.
            const qint64 before = hiding ? Asset::STATUS_SHOWN : Asset::STATUS_HIDDEN;
            const qint64 after = hiding ? Asset::STATUS_HIDDEN : Asset::STATUS_SHOWN;
            signInAs("A");
            window = std::make_unique<KitWindow>(QSize(900, 800));
            ASSERT_TRUE(AssetDao().deleteAll().has_value());
            ASSERT_TRUE(BillDao().deleteAll().has_value());
            // Account 3 at 950 after a spend of 50 the server does not count
            // yet; account 4 keeps the screen's list from being empty.
            store({funds(3, 950, before), funds(4, 10, before)});
            const Bill spend = syncedBill(21, Bill::TYPE_SPEND, 50, 3);
            ASSERT_TRUE(BillDao().insertOrReplace(spend));
            // The server says 1000 where the ledger says 950. That gap shows whether the answer
            // touched only the status: writing back the row as it was when the button was pressed
            // would bring 950 back.
            serverAccounts = {{3, funds(3, 1000, before)}, {4, funds(4, 10, before)}};
            // Both pages get a fresh stamp. A list fetched on opening would turn 950 into 1000
            // before the interruption under test had happened.
            ASSERT_TRUE(KV::saveUserInt(QString::fromLatin1(AssetListPage::kRefreshKey), Clock::nowMs()));
            ASSERT_TRUE(KV::saveUserInt(HideAssetListPage::refreshKey(), Clock::nowMs()));
            openScreen(hiding);
            server->clearRequests();

            // The hold must be in place before the press, otherwise the reply could arrive before
            // the interruption.
            server->holdReplies(kVisibilityPath);
            pressVisibility(3, hiding);
            ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no request held";
            switch (c.what) {
            case Meanwhile::ListRefreshed:
                // The list left before the server flipped the account.
                unawaited(shownPage ? shownPage->refreshByUser() : hiddenPage->refreshByUser());
                // The server map still has the old status here, so the refresh brings the new
                // balance with the visibility unchanged.
                ASSERT_TRUE(waitUntil([&] { return accounts() == row(3, before, 1000) + ", " + row(4, before, 10); }));
                ASSERT_TRUE(waitUntil([this] { return !refreshing(); }));
                break;
            case Meanwhile::SpendDeleted:
                ASSERT_EQ(bill_handler::deleteLocally(spend).outcome, bill_handler::Deletion::Outcome::Deleted);
                // Deleting the spend gives its 50 back to the account: 950 + 50 = 1000.
                ASSERT_EQ(accounts(), row(3, before, 1000) + ", " + row(4, before, 10));
                break;
            case Meanwhile::AccountDeleted:
                ASSERT_TRUE(AssetDataHelper::deleteAsset(QStringLiteral("A"), 3));
                // Dropped on the server too, so a later list cannot bring the account back. The
                // count(3) check further down keeps operator[] from creating it anew.
                serverAccounts.erase(3);
                break;
            case Meanwhile::OtherUser:
                signInAs("B");
                break;
            case Meanwhile::AccountErased:
                ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
                break;
            }
            // What the server holds from its flip on.
            if (serverAccounts.count(3)) serverAccounts[3].status = after;
            // Snapshot and cleared events are taken just before the release, so whatever differs
            // afterwards was caused by the answer.
            const std::string ledger = accounts();
            events.clear();
            server->releaseHeld();
            ASSERT_TRUE(waitUntil([this] { return window->overlay()->routeCount() == 0; }))
                << "the loading dialog stayed";
            // Requests set off by the answer must finish as well, or the checks that nothing was
            // written could pass too early.
            ASSERT_TRUE(waitForRequests());
            runDeferred();

            switch (c.what) {
            case Meanwhile::ListRefreshed:
            case Meanwhile::SpendDeleted:
                // The status comes from the answer, the 1000 from what happened meanwhile. Account
                // 4 keeps its old status.
                EXPECT_EQ(accounts(), row(3, after, 1000) + ", " + row(4, before, 10));
                EXPECT_TRUE(events.contains(QStringLiteral("asset.refresh_local")));
                EXPECT_TRUE(waitUntil([this] { return content() && !rowIn(content(), 3); }))
                    << "the account is still listed where it no longer belongs";
                break;
            case Meanwhile::AccountDeleted:
                EXPECT_EQ(accounts(), row(4, before, 10)) << "the deleted account came back";
                break;
            case Meanwhile::OtherUser:
            case Meanwhile::AccountErased:
                EXPECT_EQ(accounts(), ledger) << "the answer wrote for a user who left";
                EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
                break;
            }
            // The page and window go before the next round, which opens a page of its own and
            // looks rows up through the page pointers.
            window->navigator()->pop();
            window.reset();
        }
    }
}

}  // namespace
