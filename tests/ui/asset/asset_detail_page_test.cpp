// The account detail pages: the statement periods of a card, the header's
// figures, the in/out headers with their breakdown, and the pages against
// the fake server (local bills first, the first page, load more, events,
// the bottom buttons) with a look at the card page in both themes.
#include "asset_server_fixture.h"
#include "bean/bill_list_fixtures.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "database/BillDao.h"
#include "support/KeyboardWalk.h"
#include "support/ScreenCheck.h"
#include "ui/asset/asset_fixtures.h"
#include "ui/asset/detail/BillGroupInOut.h"
#include "ui/asset/detail/CommonAssetDetailPage.h"
#include "ui/asset/detail/CreditAssetDetailPage.h"
#include "ui/base/Navigator.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/common/BillListView.h"
#include "ui/asset/submit/SubmitAssetCommonWidget.h"
#include "ui/cycle/RepeatTaskTabPage.h"
#include "ui/widget/buttons.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QScrollArea>

namespace {

using bill_fixtures::local;

const QString kDetailListPath = QStringLiteral("/bill/listbyasset");

Asset detailCard(qint64 stateDate, qint64 stateIn, double money = -500) {
    Asset a = asset_fixture::card(7, money, 20000, std::nullopt, 25);
    a.creditInfo->statedate = stateDate;
    a.creditInfo->statein = stateIn;
    return a;
}

Bill detailBill(qint64 id, qint64 type, double money, qint64 time, qint64 assetId = 7) {
    Bill b = bill_fixtures::bill(id, type, money, time);
    b.assetid = assetId;
    b.userid = QStringLiteral("A");
    b.bookId = 1;
    b.status = 1;
    return b;
}

Json detailBillsAnswer(const QList<Bill>& bills, std::optional<int> hasMore) {
    Json list = Json::array();
    for (const Bill& b : bills) list.push_back(b.toJson());
    Json data{{"list", list}};
    if (hasMore) data["hasmore"] = *hasMore;
    return Json{{"ec", 200}, {"data", data}};
}

QStringList detailGroupTitles(const RangeBillListBase& list) {
    QStringList out;
    for (int i = 0; i < list.size(); ++i)
        if (const AbsBillGroup* g = list.groupHeaderAt(i)) out << g->getTitle();
    return out;
}

// ---------------------------------------------------------------------------
// Pure: statement periods and the in/out breakdown (no window)

// The settings and the message catalogue, nothing else.
class AssetDetailStatementTest : public AppTestBase {};

TEST_F(AssetDetailStatementTest, StatementMonthsTitlesAndPeriods) {
    struct Case {
        int stateDate;
        int stateIn;
        QDate day;
        const char* title;
        const char* period;
    };
    const Case cases[] = {
        {10, 0, {2024, 3, 15}, "04月", "03/10 - 04/09"},
        {10, 0, {2024, 3, 9}, "03月", "02/10 - 03/09"},
        {10, 1, {2024, 3, 10}, "03月", "02/11 - 03/10"},
        {10, 1, {2024, 3, 11}, "04月", "03/11 - 04/10"},
        {31, 0, {2023, 1, 31}, "02月", "01/31 - 02/28"},
        {31, 0, {2024, 1, 31}, "02月", "01/31 - 02/29"},
        {30, 0, {2023, 3, 10}, "03月", "03/01 - 03/29"},
        {15, 0, {2024, 12, 31}, "01月", "12/15 - 01/14"},
        // No statement day: calendar months titled with the next month, no period.
        {-1, 0, {2024, 3, 20}, "04月", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString() + " day " + std::to_string(c.stateDate));
        RangeBillListCredit list(detailCard(c.stateDate, c.stateIn));
        list.refresh(QList<Bill>{detailBill(1, 0, 10, local(c.day.year(), c.day.month(), c.day.day()))});
        const BillGroupCredit* g = list.groupAt(0);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(g->getDateRange(), QString::fromLatin1(c.period));
        EXPECT_EQ(BillGroupInOutDelegate::periodOf(*g), QString::fromLatin1(c.period));
    }

    // The same statement month a year apart, with nothing between, is two periods.
    RangeBillListCredit twoYears(detailCard(10, 0));
    twoYears.refresh(QList<Bill>{detailBill(1, 0, 1, local(2024, 3, 15)), detailBill(2, 0, 1, local(2023, 3, 15))});
    EXPECT_EQ(detailGroupTitles(twoYears), (QStringList{"04月", "04月"}));

    // The funds page's months carry the year when it is not the current one.
    RangeBillListMonth months(asset_fixture::account(3, Asset::TYPE_FUNDS, 10));
    months.refresh(QList<Bill>{detailBill(1, 0, 1, local(2023, 11, 5), 3)});
    EXPECT_EQ(detailGroupTitles(months), QStringList{"2023-11月"});
}

TEST_F(AssetDetailStatementTest, ATransferWithAFeeOutOfTheCardFlowsOutOnly) {
    RangeBillListCredit list(detailCard(10, 0));
    Bill t = bill_fixtures::transfer(1, 100, 7, 8, 2);
    t.time = local(2024, 3, 15);
    list.refresh(QList<Bill>{t});
    const StatSet& stat = list.groupAt(0)->stat;
    EXPECT_EQ(inout_detail::inflowText(stat), QStringLiteral("流入: 0.00"));
    EXPECT_EQ(inout_detail::outflowText(stat), QStringLiteral("流出: 102.00"));
    QStringList lines;
    for (const inout_detail::Entry& e : inout_detail::entries(stat))
        lines << (e.kind == inout_detail::Entry::Kind::Divider ? QStringLiteral("--") : inout_detail::lineText(e));
    EXPECT_EQ(lines, (QStringList{"本期汇总", "--", "转出: 100.00", "手续费: 2.00"}));

    // Both sides: the inflow lines, a divider, then the outflow lines; interest
    // received on the card counts in the inflow.
    Bill income = detailBill(2, Bill::TYPE_INCOME, 30, local(2024, 3, 14));
    Bill interest = detailBill(3, 11, 0.5, local(2024, 3, 13));
    list.refresh(QList<Bill>{t, income, interest});
    const StatSet& both = list.groupAt(0)->stat;
    EXPECT_EQ(inout_detail::inflowText(both), QStringLiteral("流入: 30.50"));
    lines.clear();
    for (const inout_detail::Entry& e : inout_detail::entries(both))
        lines << (e.kind == inout_detail::Entry::Kind::Divider ? QStringLiteral("--") : inout_detail::lineText(e));
    EXPECT_EQ(lines, (QStringList{"本期汇总", "--", "收入: 30.00", "债务-利息收入: 0.50", "--", "转出: 100.00",
                                  "手续费: 2.00"}));
}

TEST_F(AssetDetailStatementTest, HeaderFiguresOfCardsAndFundsAccounts) {
    Asset card = asset_fixture::card(7, -500, std::nullopt, 300);
    EXPECT_EQ(asset_detail::headerCaption(card), QStringLiteral("当前欠款"));
    EXPECT_EQ(asset_detail::headerAmount(card), QStringLiteral("-800.00"));
    EXPECT_EQ(asset_detail::installmentLine(card), QStringLiteral("含 -300.00 分期"));
    const asset_detail::CreditValues none = asset_detail::creditValues(card);
    EXPECT_FALSE(none.limit || none.stateDate || none.payDate);

    Asset over = detailCard(5, 0, 12.5);
    EXPECT_EQ(asset_detail::headerCaption(over), QStringLiteral("溢缴款"));
    EXPECT_EQ(asset_detail::installmentLine(over), QString());
    const asset_detail::CreditValues set = asset_detail::creditValues(over);
    EXPECT_EQ(set.limit, QStringLiteral("20000.00"));
    EXPECT_EQ(set.stateDate, QStringLiteral("05"));
    EXPECT_EQ(set.payDate, QStringLiteral("25"));
    EXPECT_EQ(asset_detail::headerCaption(detailCard(5, 0, 0)), QStringLiteral("无欠款"));

    Asset funds = asset_fixture::account(3, Asset::TYPE_FUNDS, -20);
    EXPECT_EQ(asset_detail::headerCaption(funds), QStringLiteral("余额"));
    EXPECT_EQ(asset_detail::headerAmount(funds), QStringLiteral("-20.00"));
}

// ---------------------------------------------------------------------------
// The pages against the fake server

class AssetDetailPageTest : public AssetServerTest {
protected:
    // Opens the page and waits until it has read the database and, when it
    // asks the server, has the answer.
    template <typename P>
    P* open(const Asset& account) {
        P* p = openLocal<P>(account);
        settle();
        return p;
    }
    // Opens the page and waits for its first read of the database only.
    template <typename P>
    P* openLocal(const Asset& account) {
        store({account});
        auto* p = new P(account);
        page = p;
        window->navigator()->push(p);
        EXPECT_TRUE(waitUntil([this] { return !page || !page->firstLocalPending(); })) << "the bills were not read";
        return p;
    }
    bool busy() const {
        return page && ((page->refreshButton() && page->refreshButton()->isRefreshing()) || page->loadingMore());
    }
    // Waits until the page asks nothing more of the server.
    // Waits until the page asks the server nothing more and the rows, the
    // trailer and the bottom bar it built show.
    void settle() {
        EXPECT_TRUE(waitUntil([this] { return !busy(); })) << "the page is still asking";
        runDeferred();
    }
    // Waits until the server has received the number of bill pages.
    void waitForPageRequests(size_t count) {
        EXPECT_TRUE(waitUntil([&] { return server->requestsTo(kDetailListPath).size() >= count; }));
    }
    static void storeBills(const QList<Bill>& bills) { ASSERT_TRUE(BillDao().saveAll(bills)); }
    static void stampFresh(qint64 assetId) {
        ASSERT_TRUE(KV::saveUserInt(AbsAssetDetailState::refreshTimeKey(assetId), Clock::nowMs()));
    }
    // Backs out of the page as the back key does (an open dialog or sheet
    // first, then the page) and waits until it is gone.
    template <typename T>
    void leave(QPointer<T>& shown) {
        while (shown && window->navigator()->currentPage() == shown && window->navigator()->pop()) {
        }
        EXPECT_TRUE(waitUntil([&] { return shown.isNull(); }));
    }
    QList<qint64> shownIds() const {
        QList<qint64> out;
        for (const Bill& b : page->billList().bills) out << b.id;
        return out;
    }
    QStringList labelTexts(const char* name) const {
        QStringList out;
        for (QLabel* l : page->header()->findChildren<QLabel*>(QString::fromLatin1(name))) out << l->text();
        return out;
    }
    QString labelText(const char* name) const {
        auto* l = page->header()->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    bool loadMoreShown() const { return page->loadMoreButton() && page->loadMoreButton()->isVisibleTo(page); }

    QPointer<AbsAssetDetailState> page;
};

TEST_F(AssetDetailPageTest, CardHeaderShowsDebtInstallmentsAndUnsetValues) {
    stampFresh(7);
    Asset card = asset_fixture::card(7, -500, std::nullopt, 300);
    open<CreditAssetDetailPage>(card);
    EXPECT_EQ(labelText("assetDetailCaption"), QStringLiteral("当前欠款"));
    EXPECT_EQ(labelText("assetDetailAmount"), QStringLiteral("-800.00"));
    EXPECT_EQ(labelText("assetDetailInstallmentText"), QStringLiteral("含 -300.00 分期"));
    QStringList unset;
    for (const char* name : {"assetDetailLimit", "assetDetailStateDate", "assetDetailPayDate"}) unset << labelText(name);
    EXPECT_EQ(unset, (QStringList{"未设置", "未设置", "未设置"}));

    // The installment line opens the installment plans.
    clickCentre(page->header()->findChild<QWidget*>(QStringLiteral("assetDetailInstallment")));
    waitUntil([this] { return currentPageAs<RepeatTaskTabPage>() != nullptr; });
    QPointer<RepeatTaskTabPage> plans = currentPageAs<RepeatTaskTabPage>();
    ASSERT_NE(plans, nullptr);
    EXPECT_EQ(plans->currentTab(), 0);
    EXPECT_TRUE(server->requestsTo(kDetailListPath).empty()) << "a fresh stamp keeps the server out";
}

// The installment line is a tab stop: Enter or Space opens the plans as a
// click does, and leaving them gives the keyboard back to the line.
TEST_F(AssetDetailPageTest, TheKeyboardOpensTheInstallmentPlans) {
    stampFresh(7);
    open<CreditAssetDetailPage>(asset_fixture::card(7, -500, std::nullopt, 300));
    QWidget* win = window->window();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    QWidget* line = page->header()->findChild<QWidget*>(QStringLiteral("assetDetailInstallment"));
    ASSERT_NE(line, nullptr);
    for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ASSERT_TRUE(keyboard_walk::tabUntil(win, [line](QWidget* f) { return f == line; }))
            << "Tab does not reach the line";
        EXPECT_TRUE(screen_check::showsFocusFrame(line));
        keyboard_walk::press(win, key);
        ASSERT_TRUE(waitUntil([this] { return currentPageAs<RepeatTaskTabPage>() != nullptr; })) << "nothing opened";
        EXPECT_EQ(currentPageAs<RepeatTaskTabPage>()->currentTab(), 0);
        window->navigator()->pop();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == line; }))
            << "the keyboard went to " << keyboard_walk::focusedName();
    }
}

TEST_F(AssetDetailPageTest, LocalBillsFirstThenTheServerPageThenMorePages) {
    storeBills({detailBill(1, 0, 10, local(2024, 3, 15)), detailBill(2, 0, 20, local(2024, 3, 9)),
                detailBill(3, 0, 5, local(2024, 3, 9), 99)});
    server->holdReplies(kDetailListPath);
    server->replyJson(kDetailListPath,
                      detailBillsAnswer({detailBill(4, 0, 1, local(2024, 4, 2)), detailBill(1, 0, 10, local(2024, 3, 15))}, 1));
    openLocal<CreditAssetDetailPage>(detailCard(10, 0));
    waitForPageRequests(1);

    // The device's bills of the card show while the server is asked; no load-more yet.
    EXPECT_EQ(shownIds(), (QList<qint64>{1, 2}));
    EXPECT_EQ(detailGroupTitles(page->billList()), (QStringList{"04月", "03月"}));
    EXPECT_TRUE(page->firstServerLoading());
    EXPECT_FALSE(loadMoreShown());
    ASSERT_EQ(server->requestsTo(kDetailListPath).size(), 1u);
    const auto first = server->requestsTo(kDetailListPath).at(0);
    EXPECT_EQ(first.field("did"), "7");
    EXPECT_EQ(first.field("page"), "0");
    EXPECT_TRUE(page->refreshButton()->isRefreshing());

    server->releaseHeld();
    settle();
    EXPECT_EQ(shownIds(), (QList<qint64>{4, 1})) << "the server's page replaces the local bills";
    EXPECT_EQ(page->nextPage(), 1);
    EXPECT_TRUE(loadMoreShown());
    EXPECT_FALSE(page->refreshButton()->isRefreshing());
    EXPECT_TRUE(BillDao().findById(Json(4)).has_value()) << "the page is stored";
    EXPECT_FALSE(functions::isExpired(AbsAssetDetailState::refreshTimeKey(7), AbsAssetDetailState::kRefreshIntervalMs));

    // A failed further page keeps the page index and the button.
    server->replyJson(kDetailListPath, Json{{"ec", 500}, {"msg", "busy"}});
    page->loadMoreButton()->click();
    settle();
    EXPECT_EQ(page->nextPage(), 1);
    EXPECT_TRUE(loadMoreShown());
    EXPECT_FALSE(page->loadingMore());
    EXPECT_EQ(server->requestsTo(kDetailListPath).back().field("page"), "1");

    // A further page is added in time order; without "hasmore" nothing more is offered.
    server->replyJson(kDetailListPath, detailBillsAnswer({detailBill(5, 0, 3, local(2024, 3, 20))}, std::nullopt));
    page->loadMoreButton()->click();
    settle();
    EXPECT_EQ(shownIds(), (QList<qint64>{4, 5, 1}));
    EXPECT_EQ(page->nextPage(), 2);
    EXPECT_FALSE(loadMoreShown());
}

TEST_F(AssetDetailPageTest, LoadMoreNeedsAPageWithBillsAndMoreToCome) {
    struct Case {
        const char* name;
        QList<Bill> bills;
        std::optional<int> hasMore;
        bool shown;
    };
    const Case cases[] = {
        {"more", {detailBill(1, 0, 1, local(2024, 3, 1), 3)}, 1, true},
        {"empty list", {}, 1, false},
        {"no more", {detailBill(1, 0, 1, local(2024, 3, 1), 3)}, 0, false},
        {"no mark", {detailBill(1, 0, 1, local(2024, 3, 1), 3)}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KV::removeUser(AbsAssetDetailState::refreshTimeKey(3));
        server->replyJson(kDetailListPath, detailBillsAnswer(c.bills, c.hasMore));
        open<CommonAssetDetailPage>(asset_fixture::account(3, Asset::TYPE_FUNDS, 10));
        EXPECT_EQ(loadMoreShown(), c.shown);
        window->navigator()->pop();
        EXPECT_TRUE(waitUntil([this] { return page.isNull(); }));
    }
    // A failed first page shows no button either, and leaves the stamp unwritten.
    KV::removeUser(AbsAssetDetailState::refreshTimeKey(3));
    server->replyJson(kDetailListPath, Json{{"ec", 500}, {"msg", "busy"}});
    open<CommonAssetDetailPage>(asset_fixture::account(3, Asset::TYPE_FUNDS, 10));
    EXPECT_FALSE(page->firstServerLoading());
    EXPECT_FALSE(loadMoreShown());
    EXPECT_FALSE(KV::getUserInt(AbsAssetDetailState::refreshTimeKey(3)).has_value());
}

TEST_F(AssetDetailPageTest, EventsRegroupRedrawOrReload) {
    stampFresh(7);
    storeBills({detailBill(1, 0, 10, local(2024, 3, 15)), detailBill(2, 0, 20, local(2024, 3, 9))});
    open<CreditAssetDetailPage>(detailCard(10, 0));
    EXPECT_EQ(detailGroupTitles(page->billList()), (QStringList{"04月", "03月"}));

    // A new statement day regroups the shown bills without the database or server.
    for (qint64 id : {1, 2}) ASSERT_TRUE(BillDao().deleteById(Json(id)));
    Asset changed = detailCard(20, 0, -900);
    EventBus::eventBus().sendEvent(QStringLiteral("asset.submit"), changed);
    waitUntil([this] { return detailGroupTitles(page->billList()) == QStringList{"03月"}; });
    EXPECT_EQ(shownIds(), (QList<qint64>{1, 2}));
    EXPECT_EQ(detailGroupTitles(page->billList()), QStringList{"03月"});
    EXPECT_EQ(labelText("assetDetailAmount"), QStringLiteral("-900.00"));
    EXPECT_EQ(labelText("assetDetailStateDate"), QStringLiteral("20"));
    EXPECT_TRUE(server->requestsTo(kDetailListPath).empty());

    // Back to the first statement day: grouped by it again.
    EventBus::eventBus().sendEvent(QStringLiteral("asset.submit"), detailCard(10, 0, -900));
    waitUntil([this] { return detailGroupTitles(page->billList()) == QStringList({"04月", "03月"}); });
    EXPECT_EQ(detailGroupTitles(page->billList()), (QStringList{"04月", "03月"}));

    // Another account changes nothing.
    Asset other = detailCard(25, 0, 1);
    other.assetId = 8;
    EventBus::eventBus().sendEvent(QStringLiteral("asset.submit"), other);
    EventBus::eventBus().sendEvent(QStringLiteral("asset.detail_change_single"), other);
    settle();
    EXPECT_EQ(labelText("assetDetailAmount"), QStringLiteral("-900.00"));
    EXPECT_EQ(shownIds(), (QList<qint64>{1, 2}));

    // A new bill reloads from the database (the stamp is fresh: no server).
    storeBills({detailBill(6, 0, 1, local(2024, 3, 12))});
    EventBus::eventBus().sendEvent(QStringLiteral("bill.add"), detailBill(6, 0, 1, local(2024, 3, 12)));
    waitUntil([this] { return shownIds() == QList<qint64>{6}; });
    settle();
    EXPECT_EQ(shownIds(), QList<qint64>{6});
    EXPECT_TRUE(server->requestsTo(kDetailListPath).empty());

    // A deletion takes its bill out at once, also one that moved no balance
    // of the account (signed out, or a bill deleted already).
    EventBus::eventBus().sendEvent(QStringLiteral("bill.delete"), detailBill(6, 0, 1, local(2024, 3, 12)));
    EXPECT_TRUE(waitUntil([this] { return shownIds().isEmpty(); }));
    EXPECT_TRUE(server->requestsTo(kDetailListPath).empty());
}

TEST_F(AssetDetailPageTest, AForcedRefreshAsksOnlyTheServerAndALateAnswerIsStoredNotShown) {
    stampFresh(3);
    storeBills({detailBill(1, 0, 10, local(2024, 3, 15), 3)});
    open<CommonAssetDetailPage>(asset_fixture::account(3, Asset::TYPE_FUNDS, 10));
    EXPECT_EQ(shownIds(), QList<qint64>{1});

    storeBills({detailBill(2, 0, 10, local(2024, 3, 16), 3)});
    server->holdReplies(kDetailListPath);
    // The notice riding along is shown whatever became of the page: it tells
    // the test that the answer has been read.
    Json late = detailBillsAnswer({detailBill(9, 0, 1, local(2024, 3, 1), 3)}, 1);
    late["em"] = "late answer read";
    server->replyJson(kDetailListPath, late);
    page->refreshButton()->click();
    waitForPageRequests(1);
    EXPECT_EQ(shownIds(), QList<qint64>{1}) << "the database is not read again";
    ASSERT_EQ(server->requestsTo(kDetailListPath).size(), 1u);

    // The page closes before the answer: the answer is stored all the same,
    // for the user who asked, and shown nowhere.
    window->navigator()->pop();
    EXPECT_TRUE(waitUntil([this] { return page.isNull(); }));
    server->releaseHeld();
    EXPECT_TRUE(waitUntil([this] { return toasts.texts().contains(QStringLiteral("late answer read")); }));
    EXPECT_TRUE(waitForRequests());
    EXPECT_TRUE(BillDao().findById(Json(9)).has_value());
}

TEST_F(AssetDetailPageTest, BottomButtonsOpenTheBillEntryOnTheCard) {
    stampFresh(7);
    open<CreditAssetDetailPage>(detailCard(10, 0));
    auto* add = page->bottomBar()->findChild<QAbstractButton*>(QStringLiteral("assetDetailAddBill"));
    auto* pay = page->bottomBar()->findChild<QAbstractButton*>(QStringLiteral("assetDetailPayCard"));
    ASSERT_TRUE(add && pay);
    clickCentre(pay);
    // The entry takes the card in after its first frame.
    waitUntil([this] {
        auto* shown = currentPageAs<SubmitBillPage>();
        return shown && shown->inAssetProvider.value().has_value();
    });
    QPointer<SubmitBillPage> entry = currentPageAs<SubmitBillPage>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->billTypeProvider.value(), 2) << "the transfer form";
    ASSERT_TRUE(entry->inAssetProvider.value().has_value());
    EXPECT_EQ(entry->inAssetProvider.value()->assetId, 7);
    // Back closes the form's hint on card repayments first, then the form.
    leave(entry);

    clickCentre(add);
    waitUntil([this] { return currentPageAs<SubmitBillPage>() != nullptr; });
    runDeferred();
    entry = currentPageAs<SubmitBillPage>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->billTypeProvider.value(), 0);
    leave(entry);

    // The funds page has the one add button; edit opens the account's form.
    stampFresh(3);
    open<CommonAssetDetailPage>(asset_fixture::account(3, Asset::TYPE_FUNDS, 10));
    EXPECT_EQ(page->bottomBar()->findChildren<QAbstractButton*>().size(), 1);
    EXPECT_EQ(labelText("assetDetailCaption"), QStringLiteral("余额"));
    clickCentre(page->findChild<QWidget*>(QStringLiteral("assetDetailEdit")));
    waitUntil([this] { return currentPageAs<SubmitAssetCommonWidget>() != nullptr; });
    ASSERT_NE(currentPageAs<SubmitAssetCommonWidget>(), nullptr) << "the account's form";
}

TEST_F(AssetDetailPageTest, MoreOffersTheAccountSheetWhoseDeletionClosesThePage) {
    stampFresh(3);
    server->replyJson(QStringLiteral("/asset/delete"), ok());
    const int depth = window->navigator()->depth();
    open<CommonAssetDetailPage>(asset_fixture::account(3, Asset::TYPE_FUNDS, 10));
    ASSERT_EQ(window->navigator()->depth(), depth + 1);
    clickCentre(page->findChild<QWidget*>(QStringLiteral("assetDetailMore")));
    waitUntil([this] { return inOverlay<QWidget>("assetInfoSheet") != nullptr; });
    ASSERT_NE(inOverlay<QWidget>("assetInfoSheet"), nullptr);
    press("assetInfoDelete");
    EXPECT_EQ(overlayText("dialogTitle"), QStringLiteral("确定要删除此资产吗？"));
    press("dialogConfirm");
    const QString code = overlayText("dialogMessage").right(4);
    QPointer<QLineEdit> field = inOverlay<QLineEdit>("dialogField");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, code);
    press("dialogConfirm", [&] { return window->navigator()->depth() == depth; });
    EXPECT_EQ(server->requestsTo(QStringLiteral("/asset/delete")).size(), 1u);
    EXPECT_FALSE(AssetDao().findById(Json(3)));
    EXPECT_EQ(window->navigator()->depth(), depth) << "the page closed";
    EXPECT_TRUE(page.isNull() || page->isEnded());
}

TEST_F(AssetDetailPageTest, TappingAPeriodHeaderBreaksItsFlowsDown) {
    stampFresh(7);
    Bill t = bill_fixtures::transfer(1, 100, 7, 8, 2);
    t.time = local(2024, 3, 15);
    t.userid = QStringLiteral("A");
    t.status = 1;
    storeBills({t});
    open<CreditAssetDetailPage>(detailCard(10, 0));
    QPointer<CreditAssetDetailPage> credit = qobject_cast<CreditAssetDetailPage*>(page.data());
    ASSERT_NE(credit, nullptr);
    BillListView* rows = page->rows();
    ASSERT_EQ(page->billList().size(), 2);
    const QRect header = rows->visualRect(rows->billModel()->index(0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, header.center() + QPoint(0, 6));
    waitUntil([&] { return credit && credit->inOutDetails() && credit->inOutDetails()->isVisible(); });
    ASSERT_NE(credit, nullptr);
    ASSERT_NE(credit->inOutDetails(), nullptr);
    EXPECT_TRUE(credit->inOutDetails()->isVisible());
    EXPECT_EQ(credit->inOutDetails()->lineTexts(), (QStringList{"本期汇总", "转出: 100.00", "手续费: 2.00"}));
    EXPECT_EQ(credit->inOutDetails()->findChildren<InOutPopMenuDivider*>().size(), 1);
    credit->inOutDetails()->close();
}

TEST_F(AssetDetailPageTest, TheCardPageInBothThemes) {
    stampFresh(7);
    Asset card = detailCard(10, 0, -1234.5);
    card.name = QStringLiteral("招行信用卡");
    Installment plan;
    plan.money = 300;
    plan.fee = 0;
    card.installmentList = QList<Installment>{plan};
    QList<Bill> bills;
    const QDate today = Clock::now().toLocalTime().date();
    for (int i = 0; i < 8; ++i) {
        Bill b = detailBill(100 + i, i % 3 == 0 ? Bill::TYPE_INCOME : Bill::TYPE_SPEND, 10 + i * 7.5,
                             local(today.year(), today.month(), 1) - i * 5 * 86400);
        b.remark = QStringLiteral("午餐");
        bills << b;
    }
    Bill pay = bill_fixtures::transfer(200, 500, 3, 7, 0);
    pay.type = Bill::TYPE_REPAY;
    pay.time = local(today.year(), today.month(), 1) - 12 * 86400;
    pay.userid = QStringLiteral("A");
    pay.status = 1;
    bills << pay;
    storeBills(bills);
    lookInBothThemes(QStringLiteral("asset_detail"), QStringLiteral("credit"), [&] {
        open<CreditAssetDetailPage>(card);
        EXPECT_TRUE(page->bottomBar()->isVisible());
    });

    // The funds page: the balance alone, month headers with their sums.
    stampFresh(1);
    for (Bill& b : bills) {
        b.id += 1000;
        b.assetid = 1;
    }
    storeBills(bills);
    lookInBothThemes(
        QStringLiteral("asset_detail"), QStringLiteral("funds"),
        [&] { open<CommonAssetDetailPage>(asset_fixture::account(1, Asset::TYPE_FUNDS, 8800, "工资卡")); },
        {QSize(450, 800)});
}

}  // namespace
