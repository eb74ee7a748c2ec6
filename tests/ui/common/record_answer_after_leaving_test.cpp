// The roads that store a server answer about cards, accounts and debts (a
// card saved, an order of accounts, the account picker's list, the debts
// list), against what may become of the user who asked while the answer is
// on its way: signed out, another user signed in, the account erased.
// Nothing is written for anyone once the user who asked has left, and
// nothing of the user signed in now is removed.
#include "form_pages_fixture.h"

#include "bean/Card.h"
#include "core/KV.h"
#include "database/AssetDao.h"
#include "support/UserTurns.h"
#include "ui/asset/debtloan/home/DebtLoanHomePresenter.h"
#include "ui/asset/preview/AssetSortPage.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/card/submit/CardSubmit.h"

#include <QAbstractItemModel>
#include <QListWidget>

namespace {

using user_turns::Meanwhile;
using user_turns::Road;

class ShownDebtIds : public DebtLoanHomeView {
public:
    void _updateList(const QList<Asset>& records) override {
        for (const Asset& a : records) ids << a.assetId;
    }
    QList<qint64> ids;
};

class RecordAnswerAfterLeavingTest : public FormPagesTest {
protected:
    void TearDown() override {
        server->releaseHeld();
        (void)waitForRequests();
        FormPagesTest::TearDown();
    }

    static Json ok(Json data) { return Json{{"ec", 200}, {"data", std::move(data)}}; }
    // A's accounts 3 and 4, in this order, and A's debt 8, as stored before
    // a road starts.
    static void storeAsRows() {
        Asset first = account(3, 500), second = account(4, 70);
        first.sort = 0;
        second.sort = 1;
        store(first);
        store(second);
        store(debt(8, Asset::STYPE_BORROWED, -300, -300, 0));
    }
    // What B holds: an account and a debt of the same kinds.
    static void storeBsRows() {
        Asset mine = account(13, 40);
        mine.userid = QStringLiteral("B");
        store(mine);
        Asset owed = debt(18, Asset::STYPE_BORROWED, -90, -90, 0);
        owed.userid = QStringLiteral("B");
        store(owed);
    }

    std::vector<Road> roads() {
        Asset newDebt = debt(9, Asset::STYPE_BORROWED, -50, -50, 0);
        const Card card(88, QStringLiteral("A"), 0, QStringLiteral("6222020200112233"), QStringLiteral("招商银行"),
                        QStringLiteral(""), QStringLiteral(""));
        return {
            {"card form", QStringLiteral("/usercard/submit"), ok(card.toJson()),
             [this] {
                 QWidget* page = push(new CardSubmit(std::nullopt));
                 type(child<QLineEdit>(page, "cardBankField"), QStringLiteral("招商银行"));
                 type(child<QLineEdit>(page, "cardNumberField"), QStringLiteral("6222020200112233"));
                 click(child(page, "cardSave"));
             }},
            {"account order", QStringLiteral("/asset/reorder"), ok(Json::object()),
             [this] {
                 auto* page = new AssetSortPage(Asset::TYPE_FUNDS, -1, Asset::STATUS_SHOWN);
                 push(page);
                 ASSERT_TRUE(waitUntil([page] { return page->list()->count() == 2; }));
                 ASSERT_TRUE(page->list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 2));
                 ASSERT_TRUE(waitUntil([page] { return page->isChanged(); }));
                 click(child(page, "assetSortSave"));
             }},
            {"account picker", QStringLiteral("/asset/list"),
             ok({{"list", Json::array({account(3, 999).toJson(), account(5, 10).toJson()})}}),
             [this] {
                 // Stamped fresh by the case before.
                 KV::removeUser(QString::fromLatin1(ChooseAssetSheetWidget::kRefreshKey));
                 ChooseAssetSheetWidget::show(window->home(), [](std::optional<Asset>) {});
             }},
            {"debt list", QStringLiteral("/asset/listloan"), ok({{"list", Json::array({newDebt.toJson()})}}),
             [this] { startDebtList(); }},
        };
    }

    // The debts list asks for the borrowed debts as its refresh button does;
    // the task is kept so that it runs to its end.
    void startDebtList() {
        debtPresenter = std::make_unique<DebtLoanHomePresenterImpl>(&shownDebts, Asset::STYPE_BORROWED, 0);
        debtList.emplace(debtPresenter->loadList(true, true, 0));
    }

    ShownDebtIds shownDebts;
    std::unique_ptr<DebtLoanHomePresenterImpl> debtPresenter;
    std::optional<QCoro::Task<>> debtList;
};

TEST_F(RecordAnswerAfterLeavingTest, AnAnswerAfterItsUserLeftWritesNothingAndRemovesNothing) {
    for (const Road& road : roads()) {
        for (const user_turns::Case& c : user_turns::kCases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            AccountManager::onLogout();
            loginAs(QStringLiteral("A"));
            ASSERT_TRUE(AssetDao().deleteAll().has_value());
            ASSERT_TRUE(CardDao().deleteAll().has_value());
            storeAsRows();
            window = std::make_unique<KitWindow>(QSize(1200, 800));
            user_turns::checkAnswer(*server, road, c.what, [] { storeBsRows(); });
            if (c.what != Meanwhile::Nothing) {
                EXPECT_FALSE(shownDebts.ids.contains(9)) << "A's answer shown to whoever came next";
            }
            shownDebts.ids.clear();
            debtList.reset();
            debtPresenter.reset();
            window.reset();
        }
    }
}

// The order page writes the order it was given onto the accounts as stored
// when the answer comes, never the copies it read when it opened: a balance
// stored meanwhile (the account list's own refresh, a bill) stays.
TEST_F(RecordAnswerAfterLeavingTest, AnOrderKeepsWhatWasStoredSinceThePageOpened) {
    ASSERT_TRUE(AssetDao().deleteAll().has_value());
    storeAsRows();
    window = std::make_unique<KitWindow>(QSize(1200, 800));
    server->replyJson(QStringLiteral("/asset/reorder"), ok(Json::object()));
    server->holdReplies(QStringLiteral("/asset/reorder"));
    auto* page = new AssetSortPage(Asset::TYPE_FUNDS, -1, Asset::STATUS_SHOWN);
    push(page);
    ASSERT_TRUE(waitUntil([page] { return page->list()->count() == 2; }));
    ASSERT_TRUE(page->list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 2));
    click(child(page, "assetSortSave"));
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));

    Asset refreshed = *storedAsset(3);
    refreshed.money = 1000;
    refreshed.name = QStringLiteral("Salary");
    store(refreshed);
    server->releaseHeld();
    ASSERT_TRUE(waitForRequests());
    runDeferred();

    EXPECT_EQ(server->requestsTo(QStringLiteral("/asset/reorder")).at(0).field("v"), "[4,3]");
    const Asset three = storedAsset(3).value_or(Asset());
    EXPECT_EQ(three.money, 1000) << "the page's copy of the balance came back";
    EXPECT_EQ(three.name, QStringLiteral("Salary"));
    EXPECT_EQ(three.sort, 1);
    EXPECT_EQ(storedAsset(4).value_or(Asset()).sort, 0);
    EXPECT_EQ(storedAsset(4).value_or(Asset()).money, 70);
}

}  // namespace
