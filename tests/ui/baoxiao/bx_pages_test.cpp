// The reimbursement screen as a user drives it: its two lists, ticking
// bills, the bar's amount, date and select-all, reimbursing and undoing,
// against the fake server.
#include "bx_fixture.h"
#include "../search/shots.h"
#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "support/KitWindow.h"
#include "ui/baoxiao/BxManagePage.h"
#include "ui/baoxiao/BxRoutes.h"
#include "ui/baoxiao/BxSinglePage.h"
#include "ui/baoxiao/SelectBillNotifier.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "support/ListClicks.h"
#include "support/DetailSheetClicks.h"
#include "ui/bill/bill_handler.h"
#include "ui/bill/submit/bill_save.h"
#include "ui/common/BillListView.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/common/VLDialogReact.h"
#include "ui/home/HomeRoutes.h"
#include "ui/widget/CircularProgress.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/switches.h"
#include "utils/functions.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace bx_answers;

QString textOf(QWidget* w) {
    auto* l = qobject_cast<QLabel*>(w);
    if (!l && w) l = w->findChild<QLabel*>();
    return l ? l->text() : QStringLiteral("<none>");
}

qint64 at(int day, int hour = 12) { return QDateTime(QDate(2026, 11, day), QTime(hour, 0)).toSecsSinceEpoch(); }

}  // namespace

class BxPagesTest : public BxTestBase {
protected:
    void SetUp() override {
        BxTestBase::SetUp();
        UserApiConfigs::resetForTests();
        installDialogReactHook();
        BxRoutes::instance() = BxRoutes::defaults();
        // 30 newest, 50, 20 oldest; one reimbursed bill of 80 (share 60).
        open3 = {bxBill(1, 30, at(20)), bxBill(2, 50, at(10)), bxBill(3, 20, at(2))};
        done1 = reimbursed(bxBill(5, 80, at(5)), 9, 60);
        store(open3);
        store({done1});
        store(account(9, 100, "Salary <card>"));
        server->replyWith(kList, [this](const FakeServer::Request& r) {
            const bool reimbursedList = r.field("t") == "1";
            QList<Bill> bills;
            for (qint64 id : reimbursedList ? serverDone : serverOpen) {
                if (auto b = storedBill(id)) bills << *b;
            }
            FakeServer::Reply reply;
            reply.body = QByteArray::fromStdString(jsonutil::dump(page(bills)));
            return reply;
        });
    }
    void TearDown() override {
        window.reset();
        BxRoutes::instance() = BxRoutes::defaults();
        UserApiConfigs::resetForTests();
        BxTestBase::TearDown();
    }

    void open(int tab = 0) {
        window = std::make_unique<KitWindow>(QSize(900, 800));
        manage = new BxManagePage(tab);
        window->navigator()->push(manage);
        settle();
    }
    // Lets what the last action posted start (a tab's first load comes on
    // the next turn), waits for the requests made so far to be answered and
    // handled, then for the redrawn rows to be laid out.
    void settle() {
        pumpEvents();
        EXPECT_TRUE(waitForRequests());
        EXPECT_TRUE(waitUntil([&] { return !anyTabRefreshing(); }));
        EXPECT_TRUE(waitForLayout());
    }
    // The account picker's choice opens the confirmation a moment later.
    void waitForConfirmation() {
        (void)waitUntil([&] { return inOverlay<QAbstractButton>("dialogConfirm") != nullptr; });
        settle();
    }
    bool anyTabRefreshing() const {
        for (int i : {0, 1}) {
            if (manage && manage->tab(i) && manage->tab(i)->waitingForServer()) return true;
        }
        return false;
    }
    BxSinglePage* shown() const { return manage->tab(manage->currentIndex()); }
    OverlayHost* overlay() const { return window->overlay(); }

    // Whether the shown list has a row of the bill.
    bool hasRow(qint64 id) const { return shown()->rows()->billModel()->rowOfBill(id) >= 0; }
    bool isTicked(qint64 id) const {
        const BillListModel* model = shown()->rows()->billModel();
        return model->data(model->index(model->rowOfBill(id)), Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    void tick(qint64 id) {
        const int at = shown()->rows()->billModel()->rowOfBill(id);
        ASSERT_GE(at, 0) << id;
        const QRect r = list_clicks::rowRect(shown()->rows(), at);
        list_clicks::clickRow(shown()->rows(), at, BillRowDelegate::tickRect(r).center() - r.topLeft());
        settle();
    }
    QWidget* bar() const { return shown()->findChild<QWidget*>(QStringLiteral("bxBottomBar")); }
    QString barText(const char* name) const {
        auto* l = bar() ? bar()->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }
    void tapBar(const char* name) {
        ASSERT_NE(bar(), nullptr);
        auto* w = bar()->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        settle();
    }
    template <typename T>
    T* inOverlay(const char* name) const {
        OverlayRoute* top = overlay()->topRoute();
        return top ? top->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void press(const char* name) {
        auto* b = inOverlay<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        settle();
    }
    // "确定" in the confirmation while the server holds its answer back:
    // returns once the request is under way.
    void confirmWithTheAnswerHeld() {
        auto* confirm = inOverlay<QAbstractButton>("dialogConfirm");
        ASSERT_NE(confirm, nullptr);
        confirm->click();
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    }
    void enterAmount(const QString& text) {
        tapBar("bxAmountRow");
        auto* field = inOverlay<QLineEdit>("dialogField");
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->text().isEmpty());
        QTest::keyClicks(field, text);
        press("dialogConfirm");
    }

    QList<Bill> open3;
    Bill done1;
    // The ids of stored bills the server lists in each state.
    QList<qint64> serverOpen{1, 2, 3};
    QList<qint64> serverDone{5};
    std::unique_ptr<KitWindow> window;
    BxManagePage* manage = nullptr;
};

TEST_F(BxPagesTest, HomeOpensTheScreenOnTheAskedTabAndEachTabLoadsItsListOnce) {
    BasePage* p = HomeRoutes::instance().bxManage(1);
    manage = qobject_cast<BxManagePage*>(p);
    ASSERT_NE(manage, nullptr);
    window = std::make_unique<KitWindow>(QSize(900, 800));
    window->navigator()->push(manage);
    settle();
    EXPECT_EQ(manage->currentIndex(), 1);
    EXPECT_EQ(manage->segments()->selectedIndex(), 1);
    EXPECT_EQ(manage->tab(0), nullptr);  // made when first shown
    ASSERT_NE(manage->tab(1), nullptr);
    EXPECT_TRUE(manage->tab(1)->isBaoxiaoed());
    EXPECT_TRUE(hasRow(5));
    EXPECT_FALSE(hasRow(1));
    ASSERT_EQ(server->requestsTo(kList).size(), 1u);
    EXPECT_EQ(server->requestsTo(kList).at(0).field("t"), "1");

    QTest::mouseClick(manage->segments(), Qt::LeftButton, {}, manage->segments()->segmentRect(0).center());
    settle();
    EXPECT_EQ(manage->currentIndex(), 0);
    EXPECT_FALSE(manage->tab(0)->isBaoxiaoed());
    for (qint64 id : {1, 2, 3}) EXPECT_TRUE(hasRow(id)) << id;
    // Back and forth: the lists stay, nothing is fetched again.
    manage->switchTo(1);
    manage->switchTo(0);
    settle();
    EXPECT_EQ(server->requestsTo(kList).size(), 2u);
    EXPECT_EQ(server->requestsTo(kList).at(1).field("t"), "0");
    EXPECT_FALSE(functions::isExpired(BxSinglePage::refreshKey(true), 3600000));
}

TEST_F(BxPagesTest, ListsTheServerEmptiedShowTheirHintAndNoBar) {
    // The server's first page replaces the stored list: none left.
    serverOpen.clear();
    serverDone.clear();
    open(0);
    auto* empty = shown()->findChild<QWidget*>(QStringLiteral("bxEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(shown()->scrollArea()->isVisible());
    EXPECT_EQ(textOf(empty), QStringLiteral("无未报销账单"));
    EXPECT_EQ(bar(), nullptr);
    manage->switchTo(1);
    settle();
    empty = shown()->findChild<QWidget*>(QStringLiteral("bxEmpty"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(textOf(empty), QStringLiteral("无已报销账单"));
    saveShot(window->window(), QStringLiteral("bx_empty"));
}

TEST_F(BxPagesTest, TickingBillsShowsTheBarWithTheirTotalAndACustomAmountLastsOnlyForOneBill) {
    open(0);
    EXPECT_EQ(bar(), nullptr);
    tick(1);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(shown()->selection().length(), 1);
    EXPECT_TRUE(isTicked(1));
    EXPECT_EQ(barText("bxAmount"), QStringLiteral("30.00"));
    EXPECT_EQ(barText("bxAmountTotal"), QStringLiteral("<none>"));
    EXPECT_EQ(barText("bxNextLine1"), QStringLiteral("(30.00)"));

    enterAmount(QStringLiteral("12.5"));
    EXPECT_EQ(shown()->customMoney(), 12.5);
    EXPECT_EQ(barText("bxAmount"), QStringLiteral("12.50"));
    EXPECT_EQ(barText("bxAmountTotal"), QStringLiteral("选中总额: 30.00"));
    EXPECT_EQ(barText("bxNextLine1"), QStringLiteral("(12.50)"));
    saveShot(window->window(), QStringLiteral("bx_custom_amount"));

    // A second bill drops it; going back to one bill does not bring it back.
    tick(2);
    EXPECT_EQ(shown()->customMoney(), std::nullopt);
    EXPECT_EQ(barText("bxAmount"), QStringLiteral("80.00"));
    tick(2);
    EXPECT_EQ(shown()->customMoney(), std::nullopt);
    EXPECT_EQ(barText("bxAmount"), QStringLiteral("30.00"));
    tick(1);
    EXPECT_EQ(bar(), nullptr);
}

// The bar follows a change of look while it shows: its amount and date
// read in the dark look's text colour, not in the light look's near black.
TEST_F(BxPagesTest, TheBarTakesTheNewLookWhileItShows) {
    open(0);
    tick(1);
    ASSERT_NE(bar(), nullptr);
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ThemeManager::instance().setValue(dark ? std::optional<QString>(ThemeHelper::kDark) : std::nullopt);
        const QColor text = *theme().bodyLarge.color;
        for (const char* name : {"bxAmount", "bxDate"}) {
            auto* l = bar() ? bar()->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
            ASSERT_NE(l, nullptr) << name;
            EXPECT_EQ(l->palette().color(QPalette::WindowText).rgb(), text.rgb()) << name;
        }
    }
    EXPECT_EQ(shown()->selection().length(), 1) << "the ticks stay";
}

TEST_F(BxPagesTest, TheCustomAmountDialogReadsEmptyAsZeroAndCapsLargeAmounts) {
    struct Case {
        QString typed;
        double stored;
        QString shown;
        bool tooLarge;
    };
    const std::vector<Case> cases{{"", 0, "0.00", false},
                                  {"60000000", 50000000, "50,000,000.00", true},
                                  {"7.256", 7.25, "7.25", false}};  // the field keeps 2 decimals
    open(0);
    tick(2);
    for (const Case& c : cases) {
        toasts.clear();
        enterAmount(c.typed);
        EXPECT_EQ(shown()->customMoney(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(barText("bxAmount").remove(QLatin1Char(',')), QString(c.shown).remove(QLatin1Char(',')))
            << c.typed.toStdString();
        EXPECT_EQ(barText("bxAmountTotal"), QStringLiteral("选中总额: 50.00"));
        EXPECT_EQ(toasts.texts().contains(QStringLiteral("输入金额太大")), c.tooLarge) << c.typed.toStdString();
    }
    // Cancelling keeps what was there.
    tapBar("bxAmountRow");
    QTest::keyClicks(inOverlay<QLineEdit>("dialogField"), QStringLiteral("3"));
    press("dialogCancel");
    EXPECT_EQ(shown()->customMoney(), 7.25);
    // A comma-decimal keyboard types the point.
    ScopedLocale german("de_DE");
    enterAmount(QStringLiteral("12,5"));
    EXPECT_EQ(shown()->customMoney(), 12.5);
}

TEST_F(BxPagesTest, SelectAllTicksEveryListedBillAndTogglesBack) {
    open(0);
    tick(1);
    tapBar("bxSelectAll");
    EXPECT_EQ(shown()->selection().length(), 3);
    EXPECT_TRUE(shown()->isAllSelected());
    EXPECT_EQ(barText("bxSelectAllLine0"), S::of().common_select_all_cancel());
    EXPECT_EQ(barText("bxAmount"), QStringLiteral("100.00"));
    for (qint64 id : {1, 2, 3}) EXPECT_TRUE(isTicked(id)) << id;
    tapBar("bxSelectAll");
    EXPECT_EQ(shown()->selection().length(), 0);
    EXPECT_EQ(bar(), nullptr);
}

TEST_F(BxPagesTest, SelectingAllOfASingleBillListKeepsTheCustomAmount) {
    // Only bill 1 is left to reimburse.
    serverOpen = {1};
    for (qint64 id : {2, 3}) {
        Bill b = *storedBill(id);
        b.type = Bill::TYPE_SPEND;
        store({b});
    }
    open(0);
    tick(1);
    EXPECT_TRUE(shown()->isAllSelected());
    enterAmount(QStringLiteral("25"));
    // All selected: the button clears, the amount stays for the next time.
    tapBar("bxSelectAll");
    EXPECT_EQ(bar(), nullptr);
    EXPECT_EQ(shown()->customMoney(), 25);
    // Ticking the one bill again brings it back with the amount.
    tick(1);
    EXPECT_EQ(shown()->customMoney(), 25);
    EXPECT_EQ(barText("bxAmount"), QStringLiteral("25.00"));
    EXPECT_EQ(barText("bxAmountTotal"), QStringLiteral("选中总额: 30.00"));
}

TEST_F(BxPagesTest, DeletingASelectedBillTakesItOutOfTheSelection) {
    open(0);
    tick(1);
    tick(2);
    EventBus::eventBus().sendEvent(QStringLiteral("bill.delete"), *storedBill(3));
    EXPECT_EQ(shown()->selection().length(), 2);
    EventBus::eventBus().sendEvent(QStringLiteral("bill.delete"), *storedBill(1));
    settle();
    EXPECT_EQ(shown()->selection().length(), 1);
    EXPECT_FALSE(shown()->selection().contains(1));
    EXPECT_EQ(barText("bxAmount"), QStringLiteral("50.00"));
}

// A row's detail, "删除", "确定": the row leaves the list at once, with its
// tick, and its amount comes back to its account once. The copy a window
// still holds can be deleted no more: the ledger says so in words.
TEST_F(BxPagesTest, ADeletedBillLeavesTheListAndGivesItsMoneyBackOnce) {
    Bill paid = bxBill(2, 80, at(10));
    paid.assetid = 9;
    store({paid});
    store(account(9, 921, "Card"));  // 1001.00 before the bill
    open(0);
    tick(2);
    tick(3);
    BillPreviewSheet* sheet = detail_clicks::openFromRow(shown()->rows(), 2);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(detail_clicks::deleteThroughSheet(sheet));
    ASSERT_TRUE(waitUntil([&] { return !hasRow(2); })) << "the deleted bill stays listed";
    settle();
    EXPECT_TRUE(hasRow(1));
    EXPECT_TRUE(hasRow(3));
    EXPECT_FALSE(shown()->selection().contains(2));
    EXPECT_EQ(barText("bxAmount"), QStringLiteral("20.00"));
    EXPECT_DOUBLE_EQ(balance(9), 1001);
    EXPECT_EQ(storedBill(2)->status, Bill::STATUS_DELETED);
    saveShot(window->window(), QStringLiteral("bx_after_delete"));

    toasts.clear();
    bill_handler::onDeleteBill(shown(), paid);
    for (auto* confirm : window->window()->findChildren<QAbstractButton*>(QStringLiteral("dialogConfirm")))
        if (confirm->isVisible()) QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("该账单已被删除")});
    EXPECT_DOUBLE_EQ(balance(9), 1001);
}

TEST_F(BxPagesTest, NextPicksAnAccountConfirmsAndReimbursesWithTheCustomAmountAndDate) {
    QStringList pickerCalls;
    BxRoutes::instance().pickAccount = [&](QWidget*, const QString& title, bool allowNone, BxRoutes::OnPicked done) {
        pickerCalls << QStringLiteral("%1 %2").arg(title).arg(allowNone);
        done(account(9, 100, "Salary <card>"));
    };
    server->replyJson(kBaoxiao, ok());
    open(0);
    tick(1);
    tick(3);
    enterAmount(QStringLiteral("45"));
    EXPECT_EQ(shown()->customMoney(), 45);
    // The date: a day in the picker's calendar.
    tapBar("bxDateRow");
    auto* picker = inOverlay<DatePickerWidget>("datePicker");
    ASSERT_NE(picker, nullptr);
    EXPECT_NE(picker->findChild<QWidget*>(QStringLiteral("quickItems")), nullptr);
    emit picker->calendar()->clicked(QDate(2026, 11, 25));
    settle();
    EXPECT_EQ(overlay()->routeCount(), 0);
    ASSERT_TRUE(shown()->bxTime());
    EXPECT_EQ(shown()->bxTime()->date(), QDate(2026, 11, 25));
    EXPECT_EQ(barText("bxDate"), QStringLiteral("2026-11-25"));

    tapBar("bxNext");
    waitForConfirmation();
    EXPECT_EQ(pickerCalls, QStringList{"选择报销入账账户 1"});
    auto* message = inOverlay<QLabel>("bxConfirmMessage");
    ASSERT_NE(message, nullptr);
    // The account's name is shown as text, never as markup.
    EXPECT_TRUE(message->text().contains(QStringLiteral("Salary &lt;card&gt;")));
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("确定要将所选账单入账到 ")));
    EXPECT_TRUE(server->requestsTo(kBaoxiao).empty());
    press("dialogConfirm");
    settle();

    const auto reqs = server->requestsTo(kBaoxiao);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs.at(0).field("did"), "9");
    EXPECT_EQ(jsonutil::parseOrDiscard(reqs.at(0).field("v").toStdString()), (Json{{"1", 30}, {"3", 15}}));
    EXPECT_EQ(reqs.at(0).field("bxtime").toLongLong(),
              QDateTime(QDate(2026, 11, 25), shown()->bxTime()->time()).toSecsSinceEpoch());
    EXPECT_EQ(balance(9), 145);
    // Cleared, the date kept; the bills moved over to the other list.
    EXPECT_EQ(shown()->selection().length(), 0);
    EXPECT_EQ(shown()->customMoney(), std::nullopt);
    EXPECT_TRUE(shown()->bxTime());
    EXPECT_EQ(bar(), nullptr);
    EXPECT_FALSE(hasRow(1));
    EXPECT_TRUE(hasRow(2));
    serverOpen = {2};
    serverDone = {1, 3, 5};
    manage->switchTo(1);
    settle();
    for (qint64 id : {1, 3, 5}) EXPECT_TRUE(hasRow(id)) << id;
}

TEST_F(BxPagesTest, WithAccountsOffNextAsksToConfirmWithoutAnAccount) {
    ASSERT_TRUE(UserApiConfigs::save(QStringLiteral("asseton2"), 0));
    bool pickerOpened = false;
    BxRoutes::instance().pickAccount = [&](QWidget*, const QString&, bool, BxRoutes::OnPicked) { pickerOpened = true; };
    server->replyJson(kBaoxiao, ok());
    open(0);
    tick(2);
    tapBar("bxNext");
    EXPECT_FALSE(pickerOpened);
    auto* message = inOverlay<QLabel>("dialogMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("确定不选择账户而直接完成报销吗？"));
    press("dialogConfirm");
    const auto reqs = server->requestsTo(kBaoxiao);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_TRUE(reqs.at(0).field("did").isNull());
    EXPECT_TRUE(reqs.at(0).field("bxtime").isNull());
    EXPECT_EQ(storedBill(2)->targetid, -1);
    EXPECT_TRUE(storedBill(2)->hasBaoxiaoed());
}

TEST_F(BxPagesTest, ARefusedReimbursementKeepsSelectionAmountAndDate) {
    BxRoutes::instance().pickAccount = [](QWidget*, const QString&, bool, BxRoutes::OnPicked done) {
        done(std::nullopt);
    };
    server->replyJson(kBaoxiao, Json{{"ec", 500}, {"em", "busy"}});
    open(0);
    tick(2);
    enterAmount(QStringLiteral("40"));
    tapBar("bxNext");
    waitForConfirmation();
    press("dialogConfirm");
    EXPECT_EQ(server->requestsTo(kBaoxiao).size(), 1u);
    EXPECT_EQ(shown()->selection().length(), 1);
    EXPECT_EQ(shown()->customMoney(), 40);
    EXPECT_NE(bar(), nullptr);
    EXPECT_FALSE(storedBill(2)->hasBaoxiaoed());
    // Cancelling the confirmation sends nothing.
    tapBar("bxNext");
    waitForConfirmation();
    press("dialogCancel");
    EXPECT_EQ(server->requestsTo(kBaoxiao).size(), 1u);
}

TEST_F(BxPagesTest, UndoOnTheReimbursedListTakesTheShareBackAfterConfirming) {
    server->replyJson(kUndo, ok());
    open(1);
    tick(5);
    EXPECT_EQ(barText("bxUndoLine0"), S::of().baoxiao_cancel());
    EXPECT_EQ(barText("bxUndoLine1"), QStringLiteral("(60.00)"));
    saveShot(window->window(), QStringLiteral("bx_undo_bar"));
    EXPECT_EQ(bar()->findChild<QWidget*>(QStringLiteral("bxAmountRow")), nullptr);
    tapBar("bxUndo");
    EXPECT_EQ(textOf(inOverlay<QWidget>("dialogTitle")), S::of().common_cancel());
    EXPECT_EQ(textOf(inOverlay<QWidget>("dialogMessage")), QStringLiteral("确定要取消已经报销的账单吗？"));
    press("dialogConfirm");
    ASSERT_EQ(server->requestsTo(kUndo).size(), 1u);
    EXPECT_EQ(server->requestsTo(kUndo).at(0).field("v"), "[5]");
    EXPECT_EQ(balance(9), 40);
    EXPECT_FALSE(storedBill(5)->hasBaoxiaoed());
    EXPECT_EQ(shown()->selection().length(), 0);
    EXPECT_FALSE(hasRow(5));
}

TEST_F(BxPagesTest, ScrollingToTheEndLoadsTheNextPageOnceWithASpinner) {
    QList<Bill> many;
    for (int i = 0; i < 30; ++i) many << bxBill(100 + i, 10, at(28, 0) - i * 3600);
    store(many);
    serverOpen.clear();
    for (const Bill& b : many) serverOpen << b.id;
    open(0);
    ASSERT_EQ(server->requestsTo(kList).size(), 1u);
    // The first page said no more: the end of the list fetches nothing.
    QScrollBar* bar = shown()->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(server->requestsTo(kList).size(), 1u);

    // A refresh whose page says more follows; the next one answers late.
    server->replyWith(kList, [this, many](const FakeServer::Request& r) {
        FakeServer::Reply reply;
        const bool first = server->requestsTo(kList).size() <= 2 && r.field("mt").toLongLong() > at(28) * 10;
        reply.body = QByteArray::fromStdString(
            jsonutil::dump(first ? page(many, true) : page({bxBill(200, 5, at(1))}, false)));
        return reply;
    });
    ASSERT_TRUE(runTask(shown()->doForceRefresh()));
    settle();
    bar->setValue(0);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(shown()->loadingMore());
    EXPECT_NE(shown()->findChild<CircularProgress*>(QStringLiteral("bxLoadingMore")), nullptr);
    bar->setValue(0);
    bar->setValue(bar->maximum());  // one request at a time
    settle();
    const auto reqs = server->requestsTo(kList);
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs.at(2).field("mt"), QString::number(many.last().time));
    EXPECT_FALSE(shown()->loadingMore());
    EXPECT_EQ(shown()->findChild<CircularProgress*>(QStringLiteral("bxLoadingMore")), nullptr);
    EXPECT_TRUE(hasRow(200));

    // A tap on the top bar brings the shown list back to its top.
    auto* tapBarArea = manage->findChild<VLClickableAppBar*>();
    ASSERT_NE(tapBarArea, nullptr);
    QTest::mouseClick(tapBarArea, Qt::LeftButton, {}, QPoint(60, 20));
    // The scroll animates over a second (longer on a loaded machine).
    (void)waitUntil([&] { return bar->value() == 0; });
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(BxPagesTest, TheRefreshButtonFollowsTheShownListsServerAnswer) {
    open(0);
    VLRefreshAppBarButton* refresh = manage->refreshButton();
    ASSERT_NE(refresh, nullptr);
    EXPECT_FALSE(refresh->isRefreshing());
    // A refused page: the button stops, the list stays as shown.
    server->replyWith(kList, [](const FakeServer::Request&) {
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString(jsonutil::dump(Json{{"ec", 500}, {"em", "busy"}}));
        return reply;
    });
    refresh->click();
    EXPECT_TRUE(refresh->isRefreshing());
    settle();
    EXPECT_FALSE(refresh->isRefreshing());
    EXPECT_EQ(server->requestsTo(kList).size(), 2u);
    for (qint64 id : {1, 2, 3}) EXPECT_TRUE(hasRow(id)) << id;
}

TEST_F(BxPagesTest, LoggedOutTheBarHasNoRefreshButton) {
    AccountManager::resetForTests();
    AccountManager::init();
    open(0);
    EXPECT_EQ(manage->refreshButton(), nullptr);
}

// With the server slow to answer, the pressed button shows the request under
// way and takes no second press, on either list: the money moves once.
TEST_F(BxPagesTest, WhileTheServerIsAskedTheButtonIsBusyAndTheMoneyMovesOnce) {
    int picks = 0;
    BxRoutes::instance().pickAccount = [&](QWidget*, const QString&, bool, BxRoutes::OnPicked done) {
        ++picks;
        done(account(9, 100, "Salary <card>"));
    };
    const struct {
        const char* name;
        int tab;
        qint64 bill;
        const char* button;
        QString path;
        double balanceAfter;
    } cases[] = {
        {"reimbursing", 0, 2, "bxNext", kBaoxiao, 150},
        {"undoing", 1, 5, "bxUndo", kUndo, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(account(9, 100, "Salary <card>"));
        server->replyJson(c.path, ok());
        server->holdReplies(c.path);
        open(c.tab);
        tick(c.bill);
        tapBar(c.button);
        waitForConfirmation();
        ASSERT_NO_FATAL_FAILURE(confirmWithTheAnswerHeld());

        QAbstractButton* button = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            button = bar() ? bar()->findChild<QAbstractButton*>(QString::fromLatin1(c.button)) : nullptr;
            return button && !button->isEnabled();
        })) << "the button still takes presses";
        EXPECT_NE(button->findChild<CircularProgress*>(), nullptr) << "no busy sign";
        saveShot(window->window(), QStringLiteral("bx_busy_%1").arg(c.tab));
        // Pressed again as a user would; a press that got through is confirmed.
        const int picksBefore = picks;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
        if (picks > picksBefore)
            (void)waitUntil([&] { return inOverlay<QAbstractButton>("dialogConfirm") != nullptr; });
        if (auto* again = inOverlay<QAbstractButton>("dialogConfirm")) again->click();
        pumpEvents();
        EXPECT_EQ(server->requestsTo(c.path).size(), 1u);

        server->stopHolding(c.path);
        server->releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return bar() == nullptr; })) << "the selection stayed";
        settle();
        EXPECT_EQ(server->requestsTo(c.path).size(), 1u);
        EXPECT_EQ(balance(9), c.balanceAfter);
        EXPECT_FALSE(hasRow(c.bill));
    }
}

// A ticked bill deleted from its detail while the server is asked: the
// other bills are reimbursed as the server accepted, the deleted one is
// named and moves nothing, and nothing stays ticked to be sent again.
TEST_F(BxPagesTest, ABillDeletedWhileReimbursingIsLeftOutAndTheOthersAreReimbursed) {
    BxRoutes::instance().pickAccount = [this](QWidget*, const QString&, bool, BxRoutes::OnPicked done) {
        done(account(9, 100, "Salary <card>"));
    };
    server->replyJson(kBaoxiao, ok());
    server->holdReplies(kBaoxiao);
    open(0);
    for (qint64 id : {1, 2, 3}) tick(id);
    tapBar("bxNext");
    waitForConfirmation();
    ASSERT_NO_FATAL_FAILURE(confirmWithTheAnswerHeld());

    BillPreviewSheet* sheet = detail_clicks::openFromRow(shown()->rows(), 2);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(detail_clicks::deleteThroughSheet(sheet));
    ASSERT_TRUE(waitUntil([&] { return !hasRow(2); }));
    toasts.clear();
    server->stopHolding(kBaoxiao);
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return bar() == nullptr; })) << "the other bills stayed ticked";
    settle();

    // Shares 30, 50, 20 were sent; bill 2's is not credited here.
    EXPECT_EQ(jsonutil::parseOrDiscard(server->requestsTo(kBaoxiao).at(0).field("v").toStdString()),
              (Json{{"1", 30.0}, {"2", 50.0}, {"3", 20.0}}));
    EXPECT_DOUBLE_EQ(balance(9), 150);
    for (qint64 id : {1, 3}) {
        EXPECT_TRUE(storedBill(id)->hasBaoxiaoed()) << id;
        EXPECT_FALSE(hasRow(id)) << id;
    }
    EXPECT_EQ(storedBill(2)->status, Bill::STATUS_DELETED);
    EXPECT_FALSE(storedBill(2)->hasBaoxiaoed());
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("该账单已被删除")))
        << toasts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(toasts.texts().contains(QStringLiteral("保存失败")));
    EXPECT_EQ(shown()->selection().length(), 0);
    EXPECT_EQ(server->requestsTo(kBaoxiao).size(), 1u);
}

// A ticked bill gets a change here while the server is asked, and the
// change is not sent yet (an edit of its remark): the server accepted the
// reimbursement (or its undoing) of every ticked bill, so the screen stores
// it over the change, clears the ticks and says nothing failed; the change
// and the reimbursement go out together at the next upload.
TEST_F(BxPagesTest, AnAcceptedAnswerIsStoredWhileATickedBillHasAnUnsentChange) {
    BxRoutes::instance().pickAccount = [this](QWidget*, const QString&, bool, BxRoutes::OnPicked done) {
        done(account(9, 100, "Salary <card>"));
    };
    const auto editRemark = [this](qint64 id) {
        // The entry screen's save road, as its save key runs it.
        bill_save::SaveInput in;
        in.billType = Bill::TYPE_BAOXIAO;
        in.moneyText = QString::number(storedBill(id)->money);
        in.feeText = QStringLiteral("0");
        in.couponText = QStringLiteral("0");
        Category taxi(QStringLiteral("交通"), 0);
        taxi.id = 31;
        taxi.bookId = kBook;
        taxi.userid = QStringLiteral("A");
        in.category = taxi;
        in.bookId = kBook;
        in.editBill = storedBill(id);
        in.remark = QStringLiteral("出租车");
        in.time = QDateTime::fromSecsSinceEpoch(storedBill(id)->time);
        EXPECT_EQ(bill_save::save(in).outcome, bill_save::Outcome::Saved);
    };
    const struct {
        const char* name;
        int tab;
        QList<qint64> ticked;
        const char* button;
        QString path;
        // The ticked bill changed here meanwhile, and how.
        qint64 changed;
        std::function<void(qint64)> change;
        double balanceAfter;
    } cases[] = {
        {"reimbursing", 0, {1, 2}, "bxNext", kBaoxiao, 2, editRemark, 180},
        // A reimbursed bill's form refuses edits: its change is one stored
        // by another road.
        {"undoing", 1, {5}, "bxUndo", kUndo, 5,
         [this](qint64 id) {
             Bill b = *storedBill(id);
             b.status = Bill::STATUS_CHANGED;
             b.remark = QStringLiteral("出租车");
             store({b});
         },
         40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->replyJson(c.path, ok());
        server->holdReplies(c.path);
        open(c.tab);
        for (qint64 id : c.ticked) tick(id);
        tapBar(c.button);
        waitForConfirmation();
        ASSERT_NO_FATAL_FAILURE(confirmWithTheAnswerHeld());
        c.change(c.changed);
        ASSERT_EQ(storedBill(c.changed)->status, Bill::STATUS_CHANGED);
        toasts.clear();

        server->stopHolding(c.path);
        server->releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return bar() == nullptr; })) << "the bills stayed ticked";
        settle();
        EXPECT_FALSE(toasts.texts().contains(QStringLiteral("保存失败")))
            << toasts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown()->selection().length(), 0);
        EXPECT_EQ(balance(9), c.balanceAfter);
        for (qint64 id : c.ticked) {
            EXPECT_EQ(storedBill(id)->hasBaoxiaoed(), c.tab == 0) << id;
            EXPECT_FALSE(hasRow(id)) << id;
        }
        const Bill kept = *storedBill(c.changed);
        EXPECT_EQ(kept.remark, QStringLiteral("出租车"));
        EXPECT_EQ(kept.status, Bill::STATUS_CHANGED);
        EXPECT_EQ(server->requestsTo(c.path).size(), 1u);

        const QList<Bill> sent = upload();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].id, c.changed);
        EXPECT_EQ(sent[0].remark, QStringLiteral("出租车"));
        EXPECT_EQ(sent[0].hasBaoxiaoed(), c.tab == 0);
        window.reset();
        store(account(9, 100, "Salary <card>"));
    }
}
