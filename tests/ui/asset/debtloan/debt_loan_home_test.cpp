// The debts list against the fake server: the summary card's figures, the
// rows, the empty and finished lists, when the server is asked, the events
// it follows and the entries it opens; a look at it in both themes.
#include "core/Clock.h"
#include "core/KV.h"
#include "debt_fixture.h"
#include "ui/asset/debtloan/home/DebtLoanHomePage.h"
#include "ui/asset/debtloan/home/debt_loan_widgets.h"
#include "ui/asset/debtloan/submit/SubmitLoanPage.h"
#include "ui/asset/preview/AssetSortPage.h"
#include "ui/widget/VLRefreshButton.h"

#include <QAbstractButton>

namespace {

const QString kListLoanPath = QStringLiteral("/asset/listloan");

// Replies and stored rows have to be in place before open() is called, because the page loads as
// it opens. The helpers then find widgets by object name inside `page`, so they work only after
// open().
class DebtLoanHomeTest : public DebtPageTest {
protected:
    DebtLoanHomePage* open(qint64 stype, int status = 0) {
        page = push(new DebtLoanHomePage(stype, status));
        (void)waitUntil([&] { return window->navigator()->currentPage() == page; });
        // The pause comes before the wait for requests, so that a load the page starts shortly
        // after being pushed is already under way when the wait looks for it.
        pumpEvents(150);
        // A load it began has ended and its answer is shown.
        EXPECT_TRUE(waitForRequests());
        return page;
    }
    QString text(const char* name) const { return child<QLabel>(page, name)->text(); }
    // The order is that of the widgets in the object tree, which findChildren follows, and not
    // their positions on the screen. A record without a name adds an empty string, so the length
    // still equals the number of rows.
    QStringList rowNames() const {
        QStringList out;
        for (auto* row : page->content()->findChildren<DebtLoanItemWidget*>())
            out << row->record().name.value_or(QString());
        return out;
    }
    // False both for a widget that was never built and for one that is hidden. Tests that must
    // tell the two apart look for a null findChild instead.
    bool shown(const char* name) const {
        auto* w = page->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(page);
    }
    // Marks the list of this kind and status as refreshed just now. ASSERT_TRUE needs a function
    // that returns void, and its failure leaves only this helper, not the calling test.
    static void stampFresh(qint64 stype, int status) {
        ASSERT_TRUE(KV::saveUserInt(DebtLoanHomePresenterImpl::refreshKey(stype, status), Clock::nowMs()));
    }

    // Turns null by itself when the page is destroyed, so a popped page leaves no dangling pointer
    // here.
    QPointer<DebtLoanHomePage> page;
};

TEST_F(DebtLoanHomeTest, TheCardSumsOpenCountedRecordsAndTheRingShowsTheSettledShare) {
    // The server's answer is shown and replaces the stored rows.
    store({record(9, Asset::STYPE_BORROWED, -1, -1)});
    // Borrowed amounts are negative in the records and positive on the screen. The first two
    // records leave 600 + 500 = 1100 of a total of 1000 + 500 = 1500, so 400 / 1500 = 26.67% is
    // settled. The third, with a last argument of 0, adds its 70 to neither sum.
    server->replyJson(kListLoanPath, assetAnswer({record(1, Asset::STYPE_BORROWED, -600, -1000, 400),
                                              record(2, Asset::STYPE_BORROWED, -500, -500),
                                              record(3, Asset::STYPE_BORROWED, -70, -70, std::nullopt, 0)}));
    open(Asset::STYPE_BORROWED);
    // ASSERT rather than EXPECT, because the next line reads the first request and needs it to
    // exist.
    ASSERT_EQ(server->requestsTo(kListLoanPath).size(), 1u);
    const FakeServer::Request req = server->requestsTo(kListLoanPath).at(0);
    EXPECT_EQ(req.field("t"), "51");
    EXPECT_EQ(req.field("status"), "0");
    EXPECT_EQ(child<QWidget>(page, "debtLoanHeader") != nullptr, true);
    EXPECT_EQ(text("debtLoanLeft"), QStringLiteral("1100.00"));
    // The record not counted is listed and counted among the records only.
    EXPECT_EQ(text("debtLoanSummaryPrefix") + text("debtLoanTotal"), QStringLiteral("共 3 项, 总借入 1500.00"));
    EXPECT_EQ(child<DebtLoanRing>(page, "debtLoanRing")->centreText(), QStringLiteral("26.67%"));
    EXPECT_EQ(rowNames(), (QStringList{"小王1", "小王2", "小王3"}));
    auto* uncounted = page->content()->findChildren<DebtLoanItemWidget*>().at(2);
    EXPECT_NE(uncounted->findChild<QWidget*>(QStringLiteral("assetNotCount")), nullptr);
    EXPECT_EQ(uncounted->findChild<QLabel*>(QStringLiteral("debtLoanMoney"))->text(), QStringLiteral("70.00"));
    // Record 9 was only in the table and not in the answer, so it must be gone, while even the
    // uncounted record 3 is stored.
    EXPECT_FALSE(AssetDao().findById(Json(9)));
    EXPECT_TRUE(AssetDao().findById(Json(3)));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("debtLoanEmpty")), nullptr);
}

// The view functions are called directly, without a page. A lent record is outstanding while its
// balance is positive, a borrowed one while it is negative. So -30 lent and 20 borrowed are past
// settled and give 0.00, while -0.1 borrowed loses its sign and gives 0.10.
TEST_F(DebtLoanHomeTest, RowsShowWhatIsOutstandingNeverBelowZero) {
    struct Case {
        qint64 stype;
        double balance;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{Asset::STYPE_LENT, -30, "0.00"},
                                           {Asset::STYPE_LENT, 1234.5, "1234.50"},
                                           {Asset::STYPE_BORROWED, 20, "0.00"},
                                           {Asset::STYPE_BORROWED, -0.1, "0.10"}}) {
        EXPECT_EQ(debt_loan_view::outstandingText(record(1, c.stype, c.balance, std::nullopt)),
                  QString::fromLatin1(c.shown));
    }
    // A total of zero settles nothing.
    AssetStat stat;
    // Both balance and total are 0, so a plain division would be 0 / 0 and give no number to
    // print.
    stat.setAssetList({record(1, Asset::STYPE_LENT, 0, 0)}, false, true, std::nullopt, false);
    EXPECT_EQ(debt_loan_view::percentText(debt_loan_view::summaryOf(Asset::STYPE_LENT, stat).settled),
              QStringLiteral("0.00%"));
}

TEST_F(DebtLoanHomeTest, EmptyOpenListKeepsTheButtonsTheFinishedListHasNoCardHelpOrButtons) {
    server->replyJson(kListLoanPath, assetAnswer({}));
    open(Asset::STYPE_LENT);
    EXPECT_TRUE(shown("debtLoanEmpty"));
    EXPECT_FALSE(shown("debtLoanHeader"));
    EXPECT_TRUE(shown("debtLoanAdd"));
    EXPECT_TRUE(shown("debtLoanFinished"));
    EXPECT_TRUE(shown("debtLoanHelp"));

    // The finished-list button opens the finished records of the same kind.
    server->replyJson(kListLoanPath, assetAnswer({record(4, Asset::STYPE_LENT, 0, 100, 100, 1, 1)}));
    clickCentre(child(page, "debtLoanFinished"));
    // The finished list has loaded once its row shows.
    (void)waitUntil([&] {
        auto* shown = qobject_cast<DebtLoanHomePage*>(window->navigator()->currentPage());
        // The open list is a page of the same class, so the cast alone would already succeed on
        // it. Comparing with `page` makes the wait hold out for the new one.
        return shown && shown != page && shown->content()->findChildren<DebtLoanItemWidget*>().size() == 1;
    });
    // The result of the wait is dropped, so the page is looked up again. If the new page never
    // came, the check of isFinishedList() below fails on the old one.
    auto* finished = qobject_cast<DebtLoanHomePage*>(window->navigator()->currentPage());
    ASSERT_NE(finished, nullptr);
    EXPECT_TRUE(finished->isFinishedList());
    EXPECT_EQ(finished->stype(), Asset::STYPE_LENT);
    // The latest request is the one that counts, as the open list has already asked once with its
    // own status.
    EXPECT_EQ(server->requestsTo(kListLoanPath).back().field("status"), "1");
    // These widgets must not exist at all in a finished list, which is stricter than being hidden.
    EXPECT_EQ(finished->findChild<QWidget*>(QStringLiteral("debtLoanHeader")), nullptr);
    EXPECT_EQ(finished->findChild<QWidget*>(QStringLiteral("debtLoanHelp")), nullptr);
    EXPECT_EQ(finished->findChild<QWidget*>(QStringLiteral("debtLoanAdd")), nullptr);
    EXPECT_EQ(finished->content()->findChildren<DebtLoanItemWidget*>().size(), 1);
}

TEST_F(DebtLoanHomeTest, AFreshStampKeepsTheServerAwayUntilAPullOrAnEventOfItsKind) {
    store({record(1, Asset::STYPE_BORROWED, -10, -10)});
    stampFresh(Asset::STYPE_BORROWED, 0);
    // The answer holds a second row although no request is expected yet: a request sent by mistake
    // would show up in the names as well as in the count.
    server->replyJson(kListLoanPath, assetAnswer({record(1, Asset::STYPE_BORROWED, -10, -10),
                                              record(2, Asset::STYPE_BORROWED, -5, -5)}));
    open(Asset::STYPE_BORROWED);
    EXPECT_TRUE(server->requestsTo(kListLoanPath).empty());
    EXPECT_EQ(rowNames(), QStringList{"小王1"});

    // Another kind's event leaves the list alone; its own reloads from the table.
    store({record(3, Asset::STYPE_BORROWED, -1, -1)});
    EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_debt_local"), qint64(Asset::STYPE_LENT));
    pumpEvents(50);
    EXPECT_EQ(rowNames(), QStringList{"小王1"});
    EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_debt_local"), qint64(Asset::STYPE_BORROWED));
    pumpEvents(50);
    EXPECT_EQ(rowNames().size(), 2);
    // A funds account is not a debt, so submitting one must not send this list to the server.
    EventBus::eventBus().sendEvent(QStringLiteral("asset.submit"), funds(7, 1));
    pumpEvents(50);
    EXPECT_TRUE(server->requestsTo(kListLoanPath).empty());

    // The refresh button always asks the server.
    clickCentre(child(page, "debtLoanRefresh"));
    pumpEvents(150);
    EXPECT_EQ(server->requestsTo(kListLoanPath).size(), 1u);
    // Record 3 disappears again, because the answer holds only 1 and 2 and replaces what was
    // stored.
    EXPECT_EQ(rowNames(), (QStringList{"小王1", "小王2"}));

    // A failed answer keeps the stored list (newest first) and leaves the stamp.
    KV::saveUserInt(DebtLoanHomePresenterImpl::refreshKey(Asset::STYPE_BORROWED, 0), 1);
    // The stamp has just been set to 1, a millisecond after the epoch. That is long out of date,
    // and also a value no real refresh would write, so finding it unchanged at the end proves that
    // the failure did not renew it.
    server->replyJson(kListLoanPath, Json{{"ec", 500}, {"em", "busy"}});
    EventBus::eventBus().sendEvent(QStringLiteral("asset.detail_change_single"), record(1, Asset::STYPE_BORROWED, 0, 0));
    pumpEvents(150);
    EXPECT_EQ(server->requestsTo(kListLoanPath).size(), 2u);
    // The names stood as 1, 2 in the order of the answer. The turned order shows that the rows
    // were read again from the table.
    EXPECT_EQ(rowNames(), (QStringList{"小王2", "小王1"}));
    EXPECT_EQ(KV::getUserInt(DebtLoanHomePresenterImpl::refreshKey(Asset::STYPE_BORROWED, 0)).value_or(-1), 1);
}

TEST_F(DebtLoanHomeTest, TheButtonsAndRowsOpenTheFormTheOrderingAndTheRecord) {
    store({record(1, Asset::STYPE_BORROWED, -10, -10)});
    stampFresh(Asset::STYPE_BORROWED, 0);
    open(Asset::STYPE_BORROWED);
    clickCentre(child(page, "debtLoanAdd"));
    pumpEvents(30);
    auto* form = qobject_cast<SubmitLoanPage*>(window->navigator()->currentPage());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isEditing());
    // The form takes over the kind of the list it was opened from, and starts as a new record
    // rather than an edit.
    EXPECT_TRUE(form->isBorrowed());
    window->navigator()->pop();
    pumpEvents(30);

    auto* swipe = page->content()->findChild<AssetSwipeRow*>();
    ASSERT_NE(swipe, nullptr);
    // The row is opened first so that the sort button in its pane can be clicked as a user would
    // click it.
    swipe->setOpen(true);
    clickCentre(swipe->pane()->findChild<QPushButton*>(QStringLiteral("assetActionSort")));
    pumpEvents(30);
    EXPECT_NE(qobject_cast<AssetSortPage*>(window->navigator()->currentPage()), nullptr);
    window->navigator()->pop();
    pumpEvents(30);

    // No record has the id 0, so a 1 at the end shows both that the route was called and that it
    // was given the record of the clicked row.
    int opened = 0;
    // Replaces the detail route with one that notes the id and returns a bare page, which keeps
    // the real detail page out of this test.
    AssetRoutes::instance().assetDetail = [&opened](const Asset& a) -> BasePage* {
        opened = int(a.assetId);
        return new BasePage();
    };
    clickCentre(page->content()->findChild<DebtLoanItemWidget*>());
    pumpEvents(30);
    EXPECT_EQ(opened, 1);
}

TEST_F(DebtLoanHomeTest, TheBorrowedAndLentCardsOfTheAssetScreenOpenTheLists) {
    server->replyJson(kListLoanPath, assetAnswer({}));
    AssetStat stat;
    stat.setAssetList({}, true, false, std::nullopt);
    auto* header = asset_item::buildDebtLoanTopHeader(window->home(), stat);
    ASSERT_NE(header, nullptr);
    header->show();
    // 51 is the borrowed kind and 52 the lent one. Each card has to open the list of its own kind,
    // in its open and not its finished form.
    for (const auto& [name, stype] : std::vector<std::pair<const char*, qint64>>{{"assetBorrowedTotal", 51},
                                                                                   {"assetLentTotal", 52}}) {
        clickCentre(header->findChild<QWidget*>(QString::fromLatin1(name)));
        pumpEvents(100);
        auto* list = qobject_cast<DebtLoanHomePage*>(window->navigator()->currentPage());
        ASSERT_NE(list, nullptr) << name;
        EXPECT_EQ(list->stype(), stype);
        EXPECT_FALSE(list->isFinishedList());
        // Going back uncovers the home screen, where the header lives, so that the next card can
        // be clicked.
        window->navigator()->pop();
        pumpEvents(30);
    }
}

TEST_F(DebtLoanHomeTest, LooksRightInBothThemes) {
    server->replyJson(kListLoanPath, assetAnswer({record(1, Asset::STYPE_BORROWED, -600, -1000, 400),
                                              record(2, Asset::STYPE_BORROWED, -500, -500, std::nullopt, 0)}));
    // The page is opened by the function passed in, so the reply has to be set before this call
    // and not inside it.
    lookInBothThemes(QStringLiteral("debtloan"), QStringLiteral("home"), [this] { open(Asset::STYPE_BORROWED); });
    server->replyJson(kListLoanPath, assetAnswer({}));
    lookInBothThemes(QStringLiteral("debtloan"), QStringLiteral("home_empty"), [this] { open(Asset::STYPE_LENT); },
                     {QSize(450, 800)});
}

}  // namespace
