// The bill entry screen: reached from the home's add button and the detail
// sheet's edit action, its tabs for new and edited bills, the keypad driven
// by clicks and hardware keys (never by keys typed into the remark), the
// category grid's rows, and the accounts it presets.
#include "submit_entry_fixture.h"

#include "core/Clock.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/network/request_messages.h"
#include "core/sync/DataSyncer.h"
#include "bean/filter/DateFilter.h"
#include "ui/bill/widget/CalculatePanelState.h"
#include "core/database/DBProvider.h"
#include "database/CategoryDao.h"
#include "support/FullDisk.h"
#include "support/KeyboardWalk.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/bill/category/ChooseCategoryPage.h"
#include "ui/bill/subpage/BillPreviewSheet.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/bill/widget/CalculatePanel.h"
#include "ui/bill/widget/InputCell.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/category/CategoryRoutes.h"
#include "ui/category/category_item.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/PlaceholderPage.h"
#include "ui/home/home_buttons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Common ground for the entry screen's tests. The helpers find widgets by object name and read
// what is displayed, so renaming "submitTabs", "submitAmount" or "categoryRow0" in the screen
// breaks them.
class SubmitBillTest : public SubmitEntryTestBase {
protected:
    void SetUp() override {
        SubmitEntryTestBase::SetUp();
        // The routes are one shared instance, so each test begins from the defaults whatever ran
        // before it.
        HomeRoutes::instance() = HomeRoutes::defaults();
    }
    void TearDown() override {
        // The window goes first, so the screen is destroyed while the routes and the state the
        // base class tears down are still in place.
        window.reset();
        HomeRoutes::instance() = HomeRoutes::defaults();
        SubmitEntryTestBase::TearDown();
    }

    static QStringList tabTitles(SubmitBillPage* page) {
        QStringList out;
        // Without a tab bar the list stays empty; the test of edited bills relies on that to tell
        // a title from tabs.
        if (auto* bar = page->findChild<QTabBar*>(QStringLiteral("submitTabs")))
            for (int i = 0; i < bar->count(); ++i) out << bar->tabText(i);
        return out;
    }
    static QStringList visibleTexts(QWidget* root) {
        QStringList out;
        // isVisibleTo asks whether a label would show if the root did, so the answer does not
        // depend on the root being on screen itself.
        for (auto* l : root->findChildren<QLabel*>())
            if (l->isVisibleTo(root) && !l->text().isEmpty()) out << l->text();
        return out;
    }
    static QString amount(SubmitBillPage* page) {
        // Reads the displayed label, not the keypad's expression, so a test can check that the two
        // agree. The label must exist.
        return page->findChild<QLabel*>(QStringLiteral("submitAmount"))->text();
    }
    // n categories of the type (0 spending, ids from 101; 1 income, from 201).
    static void seedCategories(int n, int type = 0) {
        QList<Category> list;
        for (int i = 1; i <= n; ++i) {
            Category c(QStringLiteral("类%1").arg(i), type);
            c.id = 100 * (type + 1) + i;
            // Sorted in the order of the ids, so the first cell of the grid is 101 for spending
            // and 201 for income.
            c.sort = i;
            c.bookId = kBook;
            c.userid = QStringLiteral("A");
            list.append(c);
        }
        // A failure here returns only from this helper; the calling test carries on, already
        // marked as failed.
        ASSERT_TRUE(CategoryDao().saveNewList(QStringLiteral("A"), list, type, true));
        // The stamp is kept per book and type, so seeding income does not touch the one for
        // spending.
        KV::saveUserInt(ManagePresenter::refreshKey(kBook, type), Clock::nowMs());
    }
    static std::vector<int> rowSizes(SubmitBillPage* page) {
        std::vector<int> sizes;
        auto* grid = page->categoryPage(0);
        // Stops at the first missing row number, so rows must be numbered from 0 without gaps.
        // Thirteen categories in a wide window give {8, 5}.
        for (int r = 0;; ++r) {
            auto* row = grid->findChild<CategoryCellGrid*>(QStringLiteral("categoryRow%1").arg(r));
            if (!row) break;
            sizes.push_back(row->cellCount());
        }
        return sizes;
    }
};

TEST_F(SubmitBillTest, TheHomeAddButtonAndTheDetailSheetsEditActionOpenTheScreen) {
    QWidget* home = stage();
    auto* add = buildAddBillFab(home);
    add->show();
    QTest::mouseClick(add, Qt::LeftButton);
    settle();
    SubmitBillPage* page = shown();
    ASSERT_NE(page, nullptr) << "the add button opens the entry screen";
    EXPECT_FALSE(page->isEditing());
    EXPECT_EQ(tabTitles(page), (QStringList{"支出", "收入", "转账"}));
    // Leaves the first screen before the second way in is tried, so that shown() cannot answer
    // with the page opened by the add button.
    window->navigator()->pop();
    settle();

    Bill repay = bill(3, Bill::TYPE_REPAY, 500);
    store(repay);
    ThemeManager::instance().attach(window->window());
    showSheet(
        window->home(), [repay](QWidget* ctx) { return BillItemRoutes::instance().previewSheet(ctx, repay); },
        SheetOptions{.compatForPC = true});
    settle();
    QWidget* edit = nullptr;
    // The sheet's actions share one object name; the accessible name tells the edit action from
    // the others.
    for (QWidget* w : window->window()->findChildren<QWidget*>(QStringLiteral("previewAction")))
        if (w->accessibleName() == QStringLiteral("修改")) edit = w;
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    settle();
    page = shown();
    ASSERT_NE(page, nullptr) << "the edit action opens the entry screen";
    EXPECT_TRUE(page->isEditing());
    // The id ties the screen to the bill of the sheet, not merely to some bill being edited.
    EXPECT_EQ(page->editBill()->id, 3);
}

TEST_F(SubmitBillTest, TabsFollowTheBillAndTheAccountSwitch) {
    Bill reimbursable = bill(5, Bill::TYPE_BAOXIAO, 20);
    Bill repay = bill(3, Bill::TYPE_REPAY, 500);
    Bill income = bill(1, Bill::TYPE_INCOME, 8);

    SubmitBillPage* page = openNew();
    EXPECT_EQ(tabTitles(page), (QStringList{"支出", "收入", "转账"}));
    EXPECT_FALSE(visibleTexts(page).contains(QStringLiteral("修改账单")));

    for (const auto& [b, tab] : std::vector<std::pair<Bill, QString>>{
             {reimbursable, QStringLiteral("支出")}, {repay, QStringLiteral("转账/还款")}, {income, QStringLiteral("收入")}}) {
        page = openEdit(b);
        SCOPED_TRACE(b.type);
        EXPECT_TRUE(tabTitles(page).isEmpty()) << "an edited bill has its title instead of tabs";
        // An edited bill still has one logical tab, although no tab bar is shown. A repayment gets
        // the combined transfer title.
        EXPECT_EQ(page->tabs(), QStringList{tab});
        EXPECT_TRUE(visibleTexts(page).contains(QStringLiteral("修改账单")));
        EXPECT_EQ(page->billTypeProvider.value(), b.type);
    }
    // Relies on income being the last entry of the loop, so page is still its screen.
    EXPECT_NE(page->categoryPage(1), nullptr) << "income edits on the income grid";
    page = openEdit(reimbursable);
    EXPECT_NE(page->categoryPage(0), nullptr) << "a reimbursable bill edits on the spending grid";

    // The transfer tab needs a logged-in user with the account module on.
    UserApiConfigs::updateUserSwitch(QStringLiteral("asseton2"), 0);
    EXPECT_EQ(tabTitles(openNew()), (QStringList{"支出", "收入"}));
    // The switch is reset together with the login, so this time the missing user hides the
    // transfer tab and not the switch turned off above.
    AccountManager::resetForTests();
    UserApiConfigs::resetForTests();
    EXPECT_EQ(tabTitles(openNew()), (QStringList{"支出", "收入"}));
}

TEST_F(SubmitBillTest, TabsSetTheBillTypeAndTheStartTabFollowsTheType) {
    SubmitBillParams params;
    params.initType = 1;
    SubmitBillPage* page = openNew(params);
    EXPECT_EQ(page->currentTab(), 1);
    EXPECT_EQ(page->billTypeProvider.value(), 1);
    auto* bar = page->findChild<QTabBar*>(QStringLiteral("submitTabs"));
    // Clicks the middle of the tab's rectangle, so the bar's own hit testing and change signal are
    // part of the test.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    settle();
    EXPECT_EQ(page->billTypeProvider.value(), 2);
    // isHidden reports an explicit hide, while a plain visibility check would also be satisfied by
    // a hidden parent.
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("submitAddCategory"))->isHidden(), true)
        << "transfers have no categories to manage";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    settle();
    EXPECT_EQ(page->billTypeProvider.value(), 0);
}

TEST_F(SubmitBillTest, KeypadAndHardwareKeysChangeTheAmountButRemarkKeysStayInTheRemark) {
    SubmitBillPage* page = openNew();
    // Records each request with its two arguments, the "again" flag and the amount, whether or not
    // a bill is written afterwards.
    QSignalSpy saves(page, &SubmitBillPage::saveRequested);
    // The keypad treats this text like "0", so the first digit replaces it instead of meeting the
    // two-decimals limit.
    EXPECT_EQ(page->calculatePanel()->expression(), QStringLiteral("0.00")) << "a new bill starts at the empty amount";

    QTest::mouseClick(page->calculatePanel()->cell(0), Qt::LeftButton);  // "1"
    EXPECT_EQ(amount(page), QStringLiteral("1"));
    // The keys go to the page, not to the panel, so this covers the page handing them on.
    QTest::keyClick(page, Qt::Key_2);                       // main row
    QTest::keyClick(page, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(page, Qt::Key_3, Qt::KeypadModifier);   // number pad
    EXPECT_EQ(amount(page), QStringLiteral("12+3"));
    EXPECT_EQ(page->getTotalMoney(), 15);

    auto* remark = page->findChild<QLineEdit*>(QStringLiteral("submitRemark"));
    QTest::mouseClick(remark, Qt::LeftButton);
    remark->setFocus();
    // The text contains digits on purpose, since those are the keys the keypad would otherwise
    // take.
    QTest::keyClicks(remark, QStringLiteral("lunch 45"));
    EXPECT_EQ(remark->text(), QStringLiteral("lunch 45"));
    EXPECT_EQ(amount(page), QStringLiteral("12+3")) << "keys typed into the remark never reach the keypad";
    EXPECT_EQ(saves.count(), 0);

    // A tap on the amount takes the keys back to the keypad.
    QTest::mouseClick(page->findChild<QLabel*>(QStringLiteral("submitAmount")), Qt::LeftButton);
    QTest::keyClick(page, Qt::Key_Backspace);
    EXPECT_EQ(amount(page), QStringLiteral("12+"));
    // The trailing plus is ignored and 12 is handed over. No category is seeded in this test, so
    // the request is raised but no bill comes of it, and the amount stays.
    QTest::keyClick(page, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(saves.count(), 1) << "Enter reaches the save step";
    EXPECT_EQ(saves.at(0).at(0).toBool(), false);
    EXPECT_EQ(saves.at(0).at(1).toDouble(), 12);
    EXPECT_EQ(amount(page), QStringLiteral("12+")) << "nothing was saved, so the amount stays";
}

TEST_F(SubmitBillTest, EnterInTheRemarkSavesAndEscapeLeavesAsAnywhereOnTheScreen) {
    SubmitBillPage* page = openNew();
    QSignalSpy saves(page, &SubmitBillPage::saveRequested);
    // Typed before the remark has the focus, so the digits go to the amount.
    QTest::keyClicks(page, QStringLiteral("25"));
    auto* remark = page->findChild<QLineEdit*>(QStringLiteral("submitRemark"));
    ASSERT_NE(remark, nullptr);
    QTest::mouseClick(remark, Qt::LeftButton);
    remark->setFocus();
    QTest::keyClicks(remark, QStringLiteral("taxi"));
    QTest::keyClick(remark, Qt::Key_Return);
    ASSERT_EQ(saves.count(), 1) << "Enter saves, as the keypad's save does";
    EXPECT_EQ(saves.at(0).at(1).toDouble(), 25);
    EXPECT_EQ(remark->text(), QStringLiteral("taxi"));

    // A fresh screen: Escape from the remark leaves it.
    page = openNew();
    // Becomes null when the page is deleted, so the wait below accepts both a page that is gone
    // and one that is merely no longer shown.
    QPointer<SubmitBillPage> guard(page);
    remark = page->findChild<QLineEdit*>(QStringLiteral("submitRemark"));
    QTest::mouseClick(remark, Qt::LeftButton);
    remark->setFocus();
    // Without the focus the key press below would not prove that Escape works from inside the
    // remark.
    ASSERT_TRUE(remark->hasFocus());
    QTest::keyClick(remark, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !guard || shown() != guard; }));
}

TEST_F(SubmitBillTest, TabShowsWhereTheKeyboardFocusIsInBothLooks) {
    for (const char* look : {"white", "dblack"}) {
        SCOPED_TRACE(look);
        ThemeManager::instance().choose(QString::fromLatin1(look));
        SubmitBillPage* page = openNew();
        window->window()->activateWindow();
        QWidget* framed = nullptr;
        // At most 30 presses, so a focus chain that reaches no suitable control ends in a failure
        // and not in an endless loop.
        for (int i = 0; i < 30 && !framed; ++i) {
            // Sends Tab to whatever holds the focus, as the system would, and to the page while
            // nothing holds it yet.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // Text fields are passed over; the check is for the frame drawn round the other
            // controls.
            if (focus && page->isAncestorOf(focus) && !qobject_cast<QLineEdit*>(focus)) framed = focus;
        }
        ASSERT_NE(framed, nullptr) << "Tab reaches a control of the screen";
        EXPECT_TRUE(screen_check::showsFocusFrame(framed)) << framed->metaObject()->className();
        screen_check::keep(screen_check::shot(window->window()), QStringLiteral("keyboard"),
                           QStringLiteral("entry_%1").arg(QString::fromLatin1(look)));
    }
    // The theme is shared by the whole process, so the light look is put back.
    ThemeManager::instance().choose(QStringLiteral("white"));
}

TEST_F(SubmitBillTest, AnEditedTransferStartsAtItsTotalWithTheFeeAside) {
    Bill transfer = bill(2, Bill::TYPE_TRANSFER, 98);
    // The bill stores 98 and the fee separately; the keypad starts at what left the account, 98 +
    // 2 = 100.
    extraOf(transfer).transfee = 2;
    transfer.remark = QStringLiteral("还信用卡");
    SubmitBillPage* page = openEdit(transfer);
    EXPECT_EQ(page->calculatePanel()->expression(), QStringLiteral("100.00"));
    EXPECT_EQ(page->moneyProvider.value(), QStringLiteral("100.00"));
    EXPECT_EQ(page->feeValueProvider.value(), QStringLiteral("2.00"));
    EXPECT_FALSE(page->feeCheckProvider.value());
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("submitRemark"))->text(), QStringLiteral("还信用卡"));
    EXPECT_FALSE(page->calculatePanel()->cell(CalculatePanelState::kAgainCell)->options().enabled)
        << "no \"again\" while editing";
}

TEST_F(SubmitBillTest, ThirteenCategoriesFillRowsOfTheLayout) {
    seedCategories(13);
    // The number of columns follows the width: eight at 1200 give rows of 8 and 5, five at 450
    // give 5, 5 and 3.
    EXPECT_EQ(rowSizes(openNew({}, QSize(1200, 700))), (std::vector<int>{8, 5}));
    EXPECT_EQ(rowSizes(openNew({}, QSize(450, 800))), (std::vector<int>{5, 5, 3}));
}

TEST_F(SubmitBillTest, AccountsPresetByIdOrByTheCategorysLastBill) {
    store(account(3, 100));
    Asset foreign = account(4, 100);
    // Stored in the same database but owned by B, so the id exists and only the owner speaks
    // against it.
    foreign.userid = QStringLiteral("B");
    store(foreign);
    Asset hidden = account(5, 100);
    hidden.status = Asset::STATUS_HIDDEN;
    store(hidden);

    SubmitBillParams params;
    params.initAssetId = 3;
    SubmitBillPage* page = openNew(params);
    ASSERT_TRUE(page->outAssetProvider.value());
    EXPECT_EQ(page->outAssetProvider.value()->assetId, 3);
    EXPECT_TRUE(page->assetChosen());

    // Drops earlier toasts, so the list compared below holds the refusal alone.
    toasts.clear();
    params.initAssetId = 4;
    page = openNew(params);
    EXPECT_FALSE(page->outAssetProvider.value()) << "another user's account is refused";
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("资产错误!!!")});

    // A category whose last bill used account 3 presets it; one whose last
    // bill used a hidden account clears it again.
    seedCategories(2);
    // Category 101 was last used with the visible account 3, category 102 below with the hidden
    // account 5.
    Bill last = bill(40, Bill::TYPE_SPEND, 5);
    last.cateid = 101;
    last.assetid = 3;
    store(last);
    Bill viaHidden = bill(41, Bill::TYPE_SPEND, 5);
    viaHidden.cateid = 102;
    viaHidden.assetid = 5;
    store(viaHidden);
    // Opened without an account id, so the preset can only come from the last bill of category
    // 101.
    page = openNew();
    ASSERT_TRUE(page->outAssetProvider.value()) << "the first category is chosen at start";
    EXPECT_EQ(page->outAssetProvider.value()->assetId, 3);
    auto* grid = page->categoryPage(0)->findChild<CategoryCellGrid*>(QStringLiteral("categoryRow0"));
    // The second cell is category 102. Account 3 has to disappear, not linger from the category
    // chosen before.
    QTest::mouseClick(grid->cellAt(1), Qt::LeftButton);
    settle();
    EXPECT_FALSE(page->outAssetProvider.value());
    EXPECT_FALSE(page->assetChosen());
}

// Records "bill.add" and "bill.edit" next to the fixture's account events.
class SubmitSaveTest : public SubmitBillTest {
protected:
    // The toasts of the save road. The screen's background requests (lists,
    // the sync a save starts) may time out on a loaded machine and say so;
    // that toast is theirs, not the save's.
    std::vector<ToastRequest> saveToastRequests() const {
        // Keeps the whole requests, because one test also checks their background colour.
        std::vector<ToastRequest> out;
        for (const ToastRequest& t : toasts.toasts())
            if (t.text != request_messages::requestFailedCheckNetwork()) out.push_back(t);
        return out;
    }
    QStringList saveToasts() const {
        QStringList out;
        for (const ToastRequest& t : saveToastRequests()) out << t.text;
        return out;
    }
    void SetUp() override {
        SubmitBillTest::SetUp();
        for (const char* name : {"bill.add", "bill.edit"}) {
            const QString n = QString::fromLatin1(name);
            // The pointer form of any_cast gives null for a payload of another type instead of
            // throwing, so such an event is simply not recorded.
            auto h = EventBus::makeHandler([this, n](const EventPayload& p) {
                if (const auto* b = std::any_cast<Bill>(&p)) events << QStringLiteral("%1 %2").arg(n).arg(b->money);
                // Runs inside the delivery of the event, which lets a test act or read the
                // database while the save is still under way.
                if (onBillEvent) onBillEvent();
            });
            EventBus::eventBus().addListener(n, h);
            // The handler is kept because removeListener needs the same one that was added.
            billHandlers.emplace_back(n, h);
        }
    }
    void TearDown() override {
        // The handlers capture the fixture, so they must leave the shared bus before it is
        // destroyed.
        for (const auto& [name, h] : billHandlers) EventBus::eventBus().removeListener(name, h);
        SubmitBillTest::TearDown();
    }
    // Clicks the keypad cells of the text ("12.5").
    static void typeOnKeypad(SubmitBillPage* page, const QString& text) {
        // A character's position in this string is its cell index: "1" is 0, "<" is 3 and "." is
        // 14. The space holds the place of "again" at 12, so a space in the text would press that
        // cell.
        static const QString cells = QStringLiteral("123<456-789+ 0.");
        for (QChar c : text) {
            const int index = cells.indexOf(c);
            ASSERT_GE(index, 0);
            QTest::mouseClick(page->calculatePanel()->cell(index), Qt::LeftButton);
        }
    }
    static void press(SubmitBillPage* page, int cell) {
        QTest::mouseClick(page->calculatePanel()->cell(cell), Qt::LeftButton);
    }
    static QList<Bill> unsent() {
        QList<Bill> bills = BillDao().listUnSync(QStringLiteral("A"));
        // Sorted by bill time, so tests can index the result without relying on the database's
        // order. Bills with equal times have no fixed order here.
        std::sort(bills.begin(), bills.end(), [](const Bill& a, const Bill& b) { return a.time < b.time; });
        return bills;
    }

    // A new bill on a screen with two categories and account 3 holding 100.
    SubmitBillPage* openWithAccount(std::optional<QDateTime> time = std::nullopt) {
        // Categories and account are stored before the screen opens, because it chooses both while
        // opening.
        seedCategories(2);
        store(account(3, 100));
        SubmitBillParams params;
        params.initAssetId = 3;
        params.billTime = time;
        return openNew(params);
    }

    // Set by single tests. A lambda that captures the test's local variables must be cleared again
    // before they go out of scope.
    std::function<void()> onBillEvent;
    std::vector<std::pair<QString, EventHandler>> billHandlers;
};

TEST_F(SubmitSaveTest, SaveWritesTheBillAnnouncesItStartsOneSyncAndCloses) {
    SubmitBillPage* page = openWithAccount();
    QPointer<SubmitBillPage> guard(page);
    typeOnKeypad(page, QStringLiteral("0.1+0.2"));
    EXPECT_EQ(page->getTotalMoney(), 0.3);
    // Forgets what the preparation announced, so the comparison below sees the events of the save
    // only.
    events.clear();
    press(page, CalculatePanelState::kSaveCell);
    settle();
    // The order counts: the account's change is announced before the bill.
    EXPECT_EQ(events, (QStringList{"asset.detail_change_single 3", "asset.refresh_local", "bill.add 0.3"}));
    // 100 - 0.3, compared exactly, so the balance must come out to the cent without a rounding
    // tail.
    EXPECT_EQ(balance(3), 99.7);
    const QList<Bill> bills = unsent();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills[0].money, 0.3);
    EXPECT_EQ(bills[0].cateid, 101);
    EXPECT_TRUE(saveToasts().isEmpty()) << saveToasts().join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(!guard || shown() != page) << "the screen closes after a save";
    (void)waitUntil([&] { return !server->requestsTo(QStringLiteral("/bill/syncall")).empty(); });
    // The wait above only gives the sync time to arrive and its result is ignored; this line
    // decides, and a second request fails it.
    EXPECT_EQ(server->requestsTo(QStringLiteral("/bill/syncall")).size(), 1u);
}

// A screen left open across a change of sign-in (no root here closes it)
// holds the departed sign-in's account and category: its save says so and
// stores nothing, under nobody, the next user or the same user again.
TEST_F(SubmitSaveTest, AScreenSavesNothingIntoASignInOtherThanItsOwn) {
    // Nobody, another user and the same user again. The last case shows that comparing user ids
    // would not be enough, since A's page is refused in A's new sign-in too.
    for (const char* next : {"", "B", "A"}) {
        SCOPED_TRACE(next);
        // Every round starts from a fresh sign-in of A, whatever user the round before ended with.
        AccountManager::onLogout();
        loginAs(QStringLiteral("A"));
        SubmitBillPage* page = openWithAccount();
        typeOnKeypad(page, QStringLiteral("12"));
        // The page stays open across this change and still holds the account and category it was
        // opened with.
        AccountManager::onLogout();
        if (*next) loginAs(QString::fromLatin1(next));
        toasts.clear();
        events.clear();
        press(page, CalculatePanelState::kSaveCell);
        settle();
        EXPECT_EQ(saveToasts(), QStringList{QStringLiteral("登录状态已改变，本页的内容没有保存")});
        EXPECT_EQ(shown(), page) << "the screen stays with what was typed";
        EXPECT_TRUE(events.isEmpty()) << events.join(u'|').toStdString();
        // Looks under all three owners, because a bill filed under the wrong one would be missed
        // by unsent(), which reads only A's.
        for (const char* user : {"", "A", "B"})
            EXPECT_TRUE(BillDao().listUnSync(QString::fromLatin1(user)).isEmpty()) << user;
        EXPECT_EQ(balance(3), 100);
    }
}

// Soon after the start the ledger's pages are still being checked beside
// the window (a second or two at a million bills). A save meanwhile waits
// for the verdict beside the window too: the press returns at once, the
// window's thread never runs or waits for the check, and the bill is saved
// once the pages proved intact.
TEST_F(SubmitSaveTest, ASaveWhileThePagesAreCheckedWaitsForTheVerdictBesideTheWindow) {
    SubmitBillPage* page = openWithAccount();
    QPointer<SubmitBillPage> guard(page);
    typeOnKeypad(page, QStringLiteral("12"));
    // The check is held on its worker until the press has returned, as a
    // check of a million bills would still run then (for 5 s at most: a
    // press that waits for the check returns after that, and fails below).
    std::atomic<bool> pressed = false;
    // The hook runs on the check's worker thread while the press runs on this one, which is why
    // the flag they share is atomic.
    DBProvider::setPageCheckStartForTests([&pressed] {
        QElapsedTimer held;
        held.start();
        while (!pressed && held.elapsed() < 5000) QThread::msleep(1);
    });
    // Declared after the flag, so it runs before the flag is destroyed. Should an ASSERT leave the
    // test early, it lets the worker go and removes the hook that refers to this scope.
    auto unhold = qScopeGuard([&pressed] {
        pressed = true;
        DBProvider::setPageCheckStartForTests({});
    });
    // Opened again as at a start: an existing file is read at once and
    // checked before its first write.
    DBProvider::resetForTests();
    // The file opens for reading at once although its pages are not yet verified; the test needs
    // exactly this state before the press.
    ASSERT_NE(DBProvider::db().database(), nullptr);
    ASSERT_FALSE(DBProvider::db().isVerified());
    press(page, CalculatePanelState::kSaveCell);
    // The worker is still held, so the pages could be verified here only if the press had sat out
    // the 5 seconds.
    EXPECT_FALSE(DBProvider::db().isVerified()) << "the press waited for the check";
    EXPECT_TRUE(unsent().isEmpty());
    // Lets the check finish. From here on the bill may be written, and the wait below runs the
    // event loop until it is.
    pressed = true;
    ASSERT_TRUE(waitUntil([&] { return unsent().size() == 1; }));
    EXPECT_TRUE(DBProvider::db().isVerified());
    EXPECT_EQ(unsent()[0].money, 12);
    // 100 - 12: the delayed save moves the balance just as an immediate one does.
    EXPECT_EQ(balance(3), 88);
    EXPECT_TRUE(waitUntil([&] { return !guard || shown() != page; })) << "the screen closes after the save";
    EXPECT_TRUE(saveToasts().isEmpty()) << saveToasts().join(QStringLiteral("|")).toStdString();
}

// Without a mouse: the arrows on the type tabs choose 收入, those on the
// category grid move between its cells and Enter chooses one; the digits
// still type the amount and the remark's Enter saves the income bill.
TEST_F(SubmitSaveTest, TheKeyboardChoosesIncomeAndACategoryAndSavesTheBill) {
    seedCategories(2);
    seedCategories(10, 1);  // rows of 8 and 2 at this size
    SubmitBillPage* page = openNew();
    // Hides the fixture's member of the same name for the rest of the test, so the member needs
    // this-> from here on.
    QWidget* window = this->window->window();
    window->activateWindow();
    // The focus widget, and with it every key below, is only reliable once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QSignalSpy saves(page, &SubmitBillPage::saveRequested);
    // Takes a key, unlike the fixture's press(), which takes a page and a cell and is hidden by
    // this name.
    auto press = [window](int key) { keyboard_walk::press(window, key); };

    auto* tabs = page->findChild<QTabBar*>(QStringLiteral("submitTabs"));
    ASSERT_TRUE(keyboard_walk::tabUntil(window, [tabs](QWidget* f) { return f == tabs; })) << "Tab reaches the tabs";
    EXPECT_TRUE(screen_check::showsFocusFrame(tabs));
    press(Qt::Key_Right);
    settle();
    EXPECT_EQ(page->billTypeProvider.value(), 1);

    ChooseCategoryPage* grid = page->categoryPage(1);
    ASSERT_NE(grid, nullptr);
    // The cell the keyboard is on, and whether it wears the look's frame.
    auto keyCell = [grid]() -> CategoryItemCell* {
        // Searches anew on each call, because choosing a category replaces the grid and a
        // remembered cell pointer would not survive that.
        for (CategoryItemCell* c : grid->findChildren<CategoryItemCell*>())
            if (c->isVisible() && c->isKeyboardCurrent()) return c;
        return nullptr;
    };
    auto framed = [](QWidget* cell) {
        // Converted to a plain RGB format so that pixels can be compared with the theme's colour
        // value.
        const QImage shot = cell->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Asks for at least as many pixels of the colour as the cell is wide, roughly one full
        // side of a frame, so a few stray pixels do not count.
        return screen_check::countColour(shot, themeProvider().current().scheme.secondary.rgb()) >= cell->width();
    };
    ASSERT_TRUE(keyboard_walk::tabUntil(window, [grid](QWidget* f) { return grid->isAncestorOf(f); }, 30));
    ASSERT_NE(keyCell(), nullptr);
    EXPECT_EQ(keyCell()->category().id, 201) << "the grid is entered on its chosen cell";
    EXPECT_TRUE(framed(keyCell()));
    // A single Tab has to leave the grid from its first cell, although nine more cells follow.
    press(Qt::Key_Tab);
    EXPECT_FALSE(grid->isAncestorOf(QApplication::focusWidget())) << "the grid is one tab stop";
    EXPECT_EQ(keyCell(), nullptr) << "no cell is framed once the keyboard left the grid";
    press(Qt::Key_Backtab);
    ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));

    // The ten cells are 201 to 208 in the first row and 209 and 210 in the second. Down from 202
    // lands on 210, the cell below it; a further Down or Right stays there because nothing
    // follows; Up returns to 202.
    const struct {
        int key;
        qint64 current;
    } moves[] = {{Qt::Key_Right, 202}, {Qt::Key_Down, 210}, {Qt::Key_Down, 210}, {Qt::Key_Right, 210},
                 {Qt::Key_Up, 202},    {Qt::Key_Right, 203}, {Qt::Key_Left, 202}};
    for (const auto& m : moves) {
        press(m.key);
        ASSERT_NE(keyCell(), nullptr);
        EXPECT_EQ(keyCell()->category().id, m.current);
    }
    EXPECT_EQ(grid->chosen()->id, 201) << "the arrows move, they do not choose";
    press(Qt::Key_Return);
    settle();
    // Confirms that the cell under the keyboard was taken, not the one chosen at the start.
    EXPECT_EQ(grid->chosen()->id, 202);
    ASSERT_NE(keyCell(), nullptr) << "the new grid keeps the keyboard on the chosen cell";
    EXPECT_EQ(keyCell()->category().id, 202);
    EXPECT_TRUE(keyCell()->isSelected());
    EXPECT_TRUE(framed(keyCell()));
    EXPECT_EQ(saves.count(), 0) << "Enter on a category chooses it, it does not save";

    // Typed while the focus is still in the grid, so the digits must pass through it to the
    // keypad.
    for (const int key : {Qt::Key_4, Qt::Key_2}) press(key);
    EXPECT_EQ(amount(page), QStringLiteral("42"));
    auto* remark = page->findChild<QLineEdit*>(QStringLiteral("submitRemark"));
    // The keyboard has to leave the grid first, since Enter there chooses a category and does not
    // save.
    ASSERT_TRUE(keyboard_walk::tabUntil(window, [remark](QWidget* f) { return f == remark; }));
    press(Qt::Key_Return);
    settle();
    const QList<Bill> bills = unsent();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills[0].type, Bill::TYPE_INCOME);
    EXPECT_EQ(bills[0].cateid, 202);
    EXPECT_EQ(bills[0].money, 42);
}

// The chips are tab stops: Enter or Space opens what a click opens, and
// saves nothing; closing it gives the keyboard back to the chip.
TEST_F(SubmitBillTest, TheKeyboardReachesTheChipsAndOpensThemWithEnterOrSpace) {
    store(account(3, 100));
    // Each key gets a screen of its own, so the second round does not start with the focus left by
    // the first.
    for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        SubmitBillPage* page = openNew();
        QWidget* window = this->window->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QSignalSpy saves(page, &SubmitBillPage::saveRequested);
        QStringList reached;
        for (const char* name : {"submitAssetChip", "submitTimeChip"}) {
            AbsBillChip* c = chip(name);
            ASSERT_NE(c, nullptr) << name;
            // Walks there with Tab and does not set the focus, so a chip outside the tab chain
            // fails here.
            ASSERT_TRUE(keyboard_walk::tabUntil(window, [c](QWidget* f) { return f == c; })) << name;
            EXPECT_TRUE(screen_check::showsFocusFrame(c)) << name;
            keyboard_walk::press(window, key);
            EXPECT_TRUE(waitUntil([&] { return overlay() != nullptr; })) << name << " opens nothing";
            // Checked while the overlay is open: the key must not also reach the keypad, where
            // Enter would save.
            EXPECT_EQ(saves.count(), 0);
            keyboard_walk::press(window, Qt::Key_Escape);
            // The next chip is looked for only once the overlay is gone, because an open one would
            // keep the keyboard to itself.
            EXPECT_TRUE(waitUntil([&] { return overlay() == nullptr; }));
            EXPECT_EQ(QApplication::focusWidget(), c) << name;
        }
    }
}

// The top bar's category + and ×, and the currency chip beside the amount,
// are tab stops: Enter (in the light look) or Space (in the dark one)
// presses each as a click does and saves nothing. The category screen the +
// opened and the currency sheet the chip opened give the keyboard back to
// their control when Escape closes them; the × closes the entry screen. The
// framed × is kept as a picture.
TEST_F(SubmitBillTest, TheKeyboardReachesTheBarButtonsAndTheCurrencyChip) {
    // Replaces the category screen with a bare placeholder for this test. The destructor restores
    // the default routes even when an ASSERT leaves the test early.
    struct Routes {
        Routes() {
            CategoryRoutes::instance().categoryManage = [](int, const Book&) -> BasePage* {
                return new PlaceholderPage(QStringLiteral("category_manage"), QStringLiteral("manage"));
            };
        }
        ~Routes() { CategoryRoutes::instance() = CategoryRoutes::defaults(); }
    } routes;
    // Switched on before the screens open, as the currency chip is among the controls looked for
    // below.
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
    // What a press should lead to, which decides how the result is awaited and whether there is
    // anything to close again.
    enum class Opens { Page, Sheet, Nothing };
    const struct {
        const char* name;
        // The close button has to come last, because pressing it ends the screen the other two are
        // on.
        Opens opens;
    } controls[] = {{"submitAddCategory", Opens::Page}, {"submitCurrencyChip", Opens::Sheet}, {"submitClose", Opens::Nothing}};
    // Resets the theme at the end of the test, however it ends.
    struct Look {
        ~Look() { ThemeManager::instance().resetForTests(); }
    } lookBack;
    const std::pair<int, const char*> keysAndLooks[] = {{Qt::Key_Return, "white"}, {Qt::Key_Space, "dblack"}};
    for (const auto& [key, look] : keysAndLooks) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        // A guarded pointer, because the close button may delete the page while the wait is still
        // looking at it.
        QPointer<SubmitBillPage> entry = openNew();
        ASSERT_NE(entry, nullptr);
        QWidget* window = this->window->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QSignalSpy saves(entry.data(), &SubmitBillPage::saveRequested);
        for (const auto& c : controls) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromLatin1(c.name), QKeySequence(key).toString()).toStdString());
            auto* control = entry->findChild<QWidget*>(QString::fromLatin1(c.name));
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(keyboard_walk::tabUntil(window, [control](QWidget* f) { return f == control; }))
                << "Tab does not reach it";
            EXPECT_TRUE(screen_check::showsFocusFrame(control));
            if (c.opens == Opens::Nothing)
                screen_check::keep(screen_check::shot(window), QStringLiteral("keyboard"),
                                   QStringLiteral("entry_close_%1").arg(QString::fromLatin1(look)));
            keyboard_walk::press(window, key);
            switch (c.opens) {
            case Opens::Page:
                ASSERT_TRUE(waitUntil([&] {
                    return qobject_cast<PlaceholderPage*>(this->window->navigator()->currentPage()) != nullptr;
                })) << "no screen opened";
                break;
            case Opens::Sheet: ASSERT_TRUE(waitUntil([&] { return overlay() != nullptr; })) << "no sheet opened"; break;
            case Opens::Nothing:
                EXPECT_TRUE(waitUntil([&] { return !entry || shown() != entry; })) << "the screen stays open";
                // Continues the loop over the controls, not the switch: with the entry screen gone
                // there is nothing to dismiss and no control to get the focus back.
                continue;
            }
            keyboard_walk::press(window, Qt::Key_Escape);
            // Waits for both conditions, as one control opened a page and the other an overlay.
            ASSERT_TRUE(waitUntil([&] { return shown() == entry && overlay() == nullptr; }));
            EXPECT_EQ(QApplication::focusWidget(), control) << "the keyboard is not back on it";
        }
        EXPECT_EQ(saves.count(), 0);
    }
}

TEST_F(SubmitSaveTest, EditingSavesOverTheBillAndSendsBillEdit) {
    seedCategories(2);
    store(account(3, 50));
    // The balance of 50 already has this bill's 50 taken off, which matters for the sum below.
    Bill b = bill(9, Bill::TYPE_SPEND, 50);
    b.assetid = 3;
    b.cateid = 101;
    store(b);
    SubmitBillPage* page = openEdit(b);
    // Cleared before typing, because the amount of an edited bill starts with two decimals and
    // would refuse another digit.
    page->calculatePanel()->state().longPressBackspace();
    typeOnKeypad(page, QStringLiteral("80"));
    events.clear();
    press(page, CalculatePanelState::kSaveCell);
    settle();
    EXPECT_EQ(events, (QStringList{"asset.detail_change_single 3", "asset.refresh_local", "bill.edit 80"}));
    // The old amount is given back before the new one is taken: 50 + 50 - 80 = 20.
    EXPECT_EQ(balance(3), 20);
    EXPECT_EQ(storedBill(9)->money, 80);
    // The stored bill must also be marked as changed, not just carry the new amount.
    EXPECT_EQ(storedBill(9)->status, Bill::STATUS_CHANGED);
}

// The screen stays open on a bill while a month answer brings it refunded,
// or reimbursed: the saved edit keeps the refund with the bill (so a later
// deletion takes it back), and the reimbursed bill is refused in words,
// with the screen, the bill and the balance as they were.
TEST_F(SubmitSaveTest, ASaveKeepsARefundRecordedMeanwhileAndRefusesABillReimbursedMeanwhile) {
    seedCategories(2);
    store(account(3, 1000));
    Bill spent = bill(9, Bill::TYPE_SPEND, 50);
    spent.assetid = 3;
    spent.cateid = 101;
    store(spent);
    SubmitBillPage* page = openEdit(spent);
    QPointer<SubmitBillPage> guard(page);
    // Made from a copy and stored behind the open screen, which still holds the bill without its
    // refund. Writing the screen's copy back as it is would lose the link.
    Bill refunded = spent;
    extraOf(refunded).refundid = 501;
    extraOf(refunded).refundv = 20;
    Bill refund = bill(501, Bill::TYPE_REFUND, 20);
    refund.assetid = 3;
    // The link runs both ways: the spending names refund 501, and the refund names bill 9.
    extraOf(refund).refundsid = 9;
    store(refunded);
    store(refund);
    page->calculatePanel()->state().longPressBackspace();
    typeOnKeypad(page, QStringLiteral("80"));
    press(page, CalculatePanelState::kSaveCell);
    settle();
    EXPECT_TRUE(saveToasts().isEmpty()) << saveToasts().join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(!guard || shown() != page) << "the screen closes after a save";
    const auto saved = storedBill(9);
    ASSERT_TRUE(saved && saved->extra);
    EXPECT_EQ(saved->money, 80);
    EXPECT_EQ(saved->extra->getRefundBillIds(), QList<qint64>{501});
    // Only the edit moves the balance, 1000 + 50 - 80 = 970; store() put the refund's bill in
    // without touching the account.
    EXPECT_EQ(balance(3), 970);

    Bill reimbursable = bill(10, Bill::TYPE_BAOXIAO, 60);
    reimbursable.assetid = 3;
    reimbursable.cateid = 101;
    store(reimbursable);
    page = openEdit(reimbursable);
    // The screen was opened before this point, so it still takes the bill for one that may be
    // edited.
    const Asset into = *storedAsset(3);
    reimbursable.markBaoxiao(&into, std::nullopt, 60);
    store(reimbursable);
    // Taken after the reimbursement is stored, so the comparison below covers every stored field
    // and not just the amount.
    const Json reimbursed = storedBill(10)->toDbJson();
    toasts.clear();
    press(page, CalculatePanelState::kSaveCell);
    settle();
    EXPECT_EQ(saveToasts(), QStringList{QStringLiteral("已报销账单，暂时不支持修改")});
    EXPECT_EQ(shown(), page) << "a refused save keeps the screen";
    EXPECT_EQ(storedBill(10)->toDbJson(), reimbursed);
    EXPECT_EQ(balance(3), 970);
}

TEST_F(SubmitSaveTest, RefusalsToastInOrderAndLeaveTheHoldersAndTheKeypadAlone) {
    store(account(3, 100));
    store(account(4, 100));
    // No category to choose: nothing but the refusal.
    SubmitBillPage* page = openNew();
    // The amount is still empty and there is no category either, yet only the amount is mentioned:
    // each press reports the first rule that fails. With 5 typed, the next press gets as far as
    // the category.
    press(page, CalculatePanelState::kSaveCell);
    typeOnKeypad(page, QStringLiteral("5"));
    press(page, CalculatePanelState::kSaveCell);
    ASSERT_EQ(saveToasts().size(), 2) << saveToasts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(saveToasts(), (QStringList{"请输入金额", "请选择一个分类"}));
    for (const ToastRequest& t : saveToastRequests()) EXPECT_EQ(t.background, QColor(Qt::red)) << t.text.toStdString();
    EXPECT_EQ(amount(page), QStringLiteral("5")) << "a refused save keeps the amount";
    EXPECT_EQ(page->calculatePanel()->expression(), QStringLiteral("5"));

    page->selectTab(2);
    settle();
    // Removes the 5 typed on the spending tab, so the transfer meets the empty-amount rule, which
    // has its own wording.
    page->calculatePanel()->state().longPressBackspace();
    toasts.clear();
    press(page, CalculatePanelState::kSaveCell);
    ASSERT_EQ(saveToasts().size(), 1);
    EXPECT_EQ(saveToasts(), QStringList{"请输入转出金额"});
    EXPECT_EQ(saveToastRequests()[0].background, QColor(Qt::red));

    // What the transfer form would have chosen.
    page->outAssetProvider.set(storedAsset(3));
    // The same account on both sides, and below a fee of 13 on a total of 12: two rules are broken
    // at once. The first press names the accounts, and only after they differ does the second name
    // the fee.
    page->inAssetProvider.set(storedAsset(3));
    typeOnKeypad(page, QStringLiteral("12"));
    page->feeValueProvider.set(QStringLiteral("13"));
    toasts.clear();
    press(page, CalculatePanelState::kSaveCell);
    page->inAssetProvider.set(storedAsset(4));
    press(page, CalculatePanelState::kSaveCell);
    EXPECT_EQ(saveToasts(), (QStringList{"转入和转出资产不能相同", "手续费不能大于转出总金额"}));
    // These two refusals do not use the red background of the ones before.
    for (const ToastRequest& t : saveToastRequests()) EXPECT_NE(t.background, QColor(Qt::red)) << t.text.toStdString();
    // A refusal must leave each holder as it was, so the user corrects one thing and presses
    // again.
    EXPECT_EQ(page->moneyProvider.value(), QStringLiteral("12"));
    EXPECT_EQ(page->feeValueProvider.value(), QStringLiteral("13"));
    EXPECT_EQ(page->outAssetProvider.value()->assetId, 3);
    EXPECT_EQ(page->inAssetProvider.value()->assetId, 4);
    EXPECT_EQ(page->calculatePanel()->expression(), QStringLiteral("12"));
    EXPECT_TRUE(unsent().isEmpty());
    EXPECT_EQ(balance(3), 100);
    EXPECT_EQ(shown(), page);

    // Within the total, the transfer goes through.
    page->feeValueProvider.set(QStringLiteral("2"));
    toasts.clear();
    press(page, CalculatePanelState::kSaveCell);
    settle();
    EXPECT_TRUE(saveToasts().isEmpty()) << saveToasts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(balance(3), 88);
    // The fee comes out of the total: 12 leave account 3, and 12 - 2 = 10 arrive in account 4.
    EXPECT_EQ(balance(4), 110);
}

// A bill the disk refuses: the screen says the disk is full and stays with
// what was typed, and nothing is stored; a save refused for another reason
// says only that it failed; with room again the same form saves.
TEST_F(SubmitSaveTest, ABillTheDiskRefusesSaysTheDiskIsFullAndKeepsTheForm) {
    SubmitBillPage* page = openWithAccount();
    typeOnKeypad(page, QStringLiteral("12.5"));
    auto* remark = page->findChild<QLineEdit*>(QStringLiteral("submitRemark"));
    ASSERT_NE(remark, nullptr);
    QTest::keyClicks(remark, QStringLiteral("lunch"));
    {
        // Refuses writes in the database's folder until the closing brace, where its destruction
        // gives the room back.
        FullDisk full(QFileInfo(DBProvider::databasePath()).absolutePath(), 0, FullDisk::Refuse::AllWrites);
        press(page, CalculatePanelState::kSaveCell);
        settle();
        // Without this the test could pass on a save that failed before it wrote anything.
        EXPECT_GE(full.refusals(), 1) << "the disk was never asked";
    }
    EXPECT_EQ(saveToasts(), QStringList{QStringLiteral("磁盘空间不足，账单未保存")});
    EXPECT_EQ(shown(), page);
    EXPECT_EQ(amount(page), QStringLiteral("12.5"));
    EXPECT_EQ(remark->text(), QStringLiteral("lunch"));
    EXPECT_TRUE(unsent().isEmpty());
    EXPECT_EQ(balance(3), 100);

    // Now the refusal comes from the database and not from the disk, so the message must not blame
    // the disk. The returned name is needed to lift it again.
    const QString trigger = refuseWritesOf(3);
    toasts.clear();
    press(page, CalculatePanelState::kSaveCell);
    settle();
    EXPECT_EQ(saveToasts(), QStringList{QStringLiteral("保存失败")});
    EXPECT_TRUE(unsent().isEmpty());
    allowWrites(trigger);

    toasts.clear();
    // Pressed without typing anything anew, so this also proves that the form survived both
    // refusals.
    press(page, CalculatePanelState::kSaveCell);
    settle();
    EXPECT_TRUE(saveToasts().isEmpty()) << saveToasts().join(QStringLiteral("|")).toStdString();
    ASSERT_EQ(unsent().size(), 1);
    EXPECT_EQ(unsent()[0].money, 12.5);
    EXPECT_EQ(unsent()[0].remark, QStringLiteral("lunch"));
    EXPECT_EQ(balance(3), 87.5);
}

TEST_F(SubmitSaveTest, ACommaDecimalKeyboardTypesThePointAndTheBillKeepsItsCents) {
    // Changes the locale only. The formatter's mark stays ".", which is why the typed comma
    // appears as a point.
    ScopedLocale german("de_DE");
    SubmitBillPage* page = openWithAccount();
    QTest::keyClicks(page, QStringLiteral("12,5"));
    EXPECT_EQ(amount(page), QStringLiteral("12.5")) << "the comma is the point, not dropped";
    // The number pad's decimal key gives "," on such keyboards as well.
    QTest::keyClick(page, Qt::Key_Backspace);
    // The two backspaces remove the 5 and the point, leaving "12" for the number pad's turn.
    QTest::keyClick(page, Qt::Key_Backspace);
    QTest::keyClick(page, Qt::Key_Comma, Qt::KeypadModifier);
    QTest::keyClick(page, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(amount(page), QStringLiteral("12.5"));
    QTest::keyClick(page, Qt::Key_Return);
    settle();
    const QList<Bill> bills = unsent();
    ASSERT_EQ(bills.size(), 1);
    // Had the comma been dropped, the bill would hold 125.
    EXPECT_EQ(bills[0].money, 12.5);
    EXPECT_EQ(balance(3), 87.5);
}

TEST_F(SubmitSaveTest, AgainSavesOnceWithinTheGuardAndClearsTheScreenForTheNextBill) {
    // The clock counts in milliseconds and the bill's time in seconds; both start at the same
    // moment.
    FakeClock clock(secAt(2026, 12, 10, 12) * 1000LL);
    SubmitBillPage* page = openWithAccount(QDateTime::fromSecsSinceEpoch(secAt(2026, 12, 10, 12)));
    auto* remark = page->findChild<QLineEdit*>(QStringLiteral("submitRemark"));
    QTest::mouseClick(remark, Qt::LeftButton);
    remark->setFocus();
    QTest::keyClicks(remark, QStringLiteral("breakfast"));
    typeOnKeypad(page, QStringLiteral("8"));
    press(page, CalculatePanelState::kAgainCell);
    // Read straight after the press without settling, so the "again" save must be finished when
    // the click returns.
    EXPECT_EQ(saveToasts(), QStringList{"记录成功"});
    EXPECT_EQ(shown(), page) << "\"again\" keeps the screen open";
    EXPECT_EQ(amount(page), QStringLiteral("0"));
    EXPECT_EQ(page->calculatePanel()->expression(), QStringLiteral("0"));
    EXPECT_TRUE(remark->text().isEmpty());
    // The next bill is set one second later, so two bills entered in a row keep their order by
    // time; unsent() relies on it as well.
    EXPECT_EQ(page->dateNotifier.value().toSecsSinceEpoch(), secAt(2026, 12, 10, 12) + 1);
    ASSERT_TRUE(page->outAssetProvider.value());
    // The account is kept for the next bill while amount and remark are cleared.
    EXPECT_EQ(page->outAssetProvider.value()->assetId, 3);

    // A second press 200 ms later is dropped; 400 ms later it saves again.
    typeOnKeypad(page, QStringLiteral("6"));
    clock.advance(200);
    press(page, CalculatePanelState::kAgainCell);
    EXPECT_EQ(unsent().size(), 1);
    // A dropped press must not clear the amount, or the 6 would be lost without having been saved.
    EXPECT_EQ(amount(page), QStringLiteral("6"));
    clock.advance(200);
    press(page, CalculatePanelState::kAgainCell);
    const QList<Bill> bills = unsent();
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(bills[0].money, 8);
    EXPECT_EQ(bills[0].remark, QStringLiteral("breakfast"));
    EXPECT_EQ(bills[0].time, secAt(2026, 12, 10, 12));
    EXPECT_EQ(bills[1].money, 6);
    EXPECT_EQ(bills[1].time, secAt(2026, 12, 10, 12) + 1);
    // 100 - 8 - 6: the dropped press took nothing off.
    EXPECT_EQ(balance(3), 86);
}

TEST_F(SubmitSaveTest, ASaveRequestedWhileOneRunsIsIgnored) {
    SubmitBillPage* page = openWithAccount();
    typeOnKeypad(page, QStringLiteral("30"));
    int reentered = 0;
    // A listener of the save's own event presses save again before the
    // screen has closed.
    onBillEvent = [&reentered, page] {
        ++reentered;
        // Presses the real cell from within the event, so it takes the same path as a user's
        // impatient second click.
        QTest::mouseClick(page->calculatePanel()->cell(CalculatePanelState::kSaveCell), Qt::LeftButton);
    };
    press(page, CalculatePanelState::kSaveCell);
    // The hook refers to local variables and must not fire for later events.
    onBillEvent = {};
    settle();
    // Exactly one event: had the inner press saved too, its own event would have raised the count.
    EXPECT_EQ(reentered, 1);
    EXPECT_EQ(unsent().size(), 1);
    EXPECT_EQ(balance(3), 70);
    EXPECT_TRUE(saveToasts().isEmpty()) << saveToasts().join(QStringLiteral("|")).toStdString();
}

// The screen was opened on a category made here; while it was open the
// sync exchanged that category for the server's. The bill is saved under
// the server's category at once, so it shows with its category in every
// list, sum and search, not only after the next sync.
TEST_F(SubmitSaveTest, ABillSavedAfterItsCategoryWasExchangedFilesUnderTheServersCategory) {
    Category travel(QStringLiteral("旅行"), 0);
    // An id generated on this side, as a category made here has before the sync gives it the
    // server's one.
    travel.id = functions::generateIdWith(1765000000000, 7);
    travel.sort = 1;
    travel.bookId = kBook;
    travel.userid = QStringLiteral("A");
    ASSERT_TRUE(CategoryDao().saveNewList(QStringLiteral("A"), {travel}, 0, true));
    KV::saveUserInt(ManagePresenter::refreshKey(kBook, 0), Clock::nowMs());
    store(account(3, 100));
    SubmitBillParams params;
    params.initAssetId = 3;
    SubmitBillPage* page = openNew(params);
    Category theirs = travel;
    theirs.id = 900;
    // No bill has used the category yet, so 0 bills are moved and the old row is removed. The open
    // screen still holds the old id.
    ASSERT_EQ(CategoryDao().refileUnsentBills(*travel.id, theirs, QStringLiteral("A")), std::optional<int>(0));
    ASSERT_FALSE(CategoryDao().findById(Json(*travel.id))) << "no bill kept it";

    // Another bill's sync holds the turn (a slow or absent network): the
    // sync the save starts waits behind it.
    Bill other = bill(50, Bill::TYPE_SPEND, 5);
    other.cateid = 900;
    // Marked as changed, so the sync started below has something to send and really reaches the
    // server.
    other.status = Bill::STATUS_CHANGED;
    store(other);
    server->holdReplies(QStringLiteral("/bill/syncall"));
    auto running = DataSyncer::dataSyncer().startSync();
    // Goes on only when the request is being held, so that the sync is certain to be under way
    // when the bill is saved.
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));

    typeOnKeypad(page, QStringLiteral("30"));
    // What the lists read when the save announces the bill.
    std::optional<Bill> announced;
    // Starts at -1, so a hook that did not run can be told from an empty list.
    int inCategoryList = -1;
    onBillEvent = [&] {
        for (const Bill& b : unsent()) {
            if (b.id == other.id) continue;
            // Reads the bill back from the database during the announcement, while the first sync
            // is still held, so no sync can have corrected its category yet.
            announced = BillDao().findById(b.id, true);
            // The filter takes its month from the bill itself, so the test does not depend on the
            // day it runs.
            const QDate day = QDateTime::fromSecsSinceEpoch(b.time).date();
            DateFilter month;
            month.setMonthFilter(day.year(), day.month(), false);
            inCategoryList =
                int(BillDao().listByCategory(QStringLiteral("A"), kBook, 900, month, std::nullopt, false).size());
        }
    };
    press(page, CalculatePanelState::kSaveCell);
    onBillEvent = {};
    settle();
    // Released before waiting for the task, which could not end while its reply is held back.
    server->releaseHeld();
    EXPECT_TRUE(runTask(std::move(running)));
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->cateid, 900);
    ASSERT_TRUE(announced->category);
    EXPECT_EQ(announced->category->name, QStringLiteral("旅行"));
    // The new bill and bill 50, both found under category 900.
    EXPECT_EQ(inCategoryList, 2) << "with the other bill";
    EXPECT_EQ(balance(3), 70);
}

// Pictures of the screen in both themes at the three window sizes; runs
// only when VELMORA_SHOTS_DIR names the folder.
TEST_F(SubmitBillTest, Shots) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    seedCategories(13);
    for (const bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            SubmitBillPage* page = openNew({}, size);
            // One press, so the pictures show a typed amount and not the empty one.
            QTest::mouseClick(page->calculatePanel()->cell(0), Qt::LeftButton);
            settle();
            window->window()->grab().save(QDir(dir).filePath(
                QStringLiteral("submit_%1_%2.png").arg(dark ? "dark" : "light").arg(size.width())));
        }
    }
    // Takes back the forced theme, which would otherwise stay in the shared manager.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
