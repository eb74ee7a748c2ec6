// The bill entry screen: reached from the home's add button and the detail
// sheet's edit action, its tabs for new and edited bills, the keypad driven
// by clicks and hardware keys (never by keys typed into the remark), the
// category grid's rows, and the accounts it presets.
#include "bill_detail_fixture.h"

#include "core/Clock.h"
#include "core/KV.h"
#include "database/CategoryDao.h"
#include "support/KitWindow.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/bill/category/ChooseCategoryPage.h"
#include "ui/bill/subpage/BillPreviewSheet.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/bill/widget/CalculatePanel.h"
#include "ui/bill/widget/InputCell.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/category/category_item.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/home_buttons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

class SubmitBillTest : public BillDetailTestBase {
protected:
    void SetUp() override {
        BillDetailTestBase::SetUp();
        HomeRoutes::instance() = HomeRoutes::defaults();
        server->replyJson(QStringLiteral("/category/listv2"), Json{{"ec", 200}, {"data", {{"list", Json::array()}}}});
    }
    void TearDown() override {
        window.reset();
        HomeRoutes::instance() = HomeRoutes::defaults();
        BillDetailTestBase::TearDown();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    QWidget* stage(QSize size = QSize(1200, 700)) {
        window = std::make_unique<KitWindow>(size);
        ThemeManager::instance().attach(window->window());
        return window->home();
    }
    SubmitBillPage* shown() const {
        return qobject_cast<SubmitBillPage*>(window->navigator()->currentPage());
    }
    SubmitBillPage* openNew(SubmitBillParams params = {}, QSize size = QSize(1200, 700)) {
        QWidget* home = stage(size);
        SubmitBillPage::open(home, std::move(params));
        settle();
        return shown();
    }
    SubmitBillPage* openEdit(const Bill& b, QSize size = QSize(1200, 700)) {
        QWidget* home = stage(size);
        SubmitBillPage::openForEdit(home, b);
        settle();
        return shown();
    }
    static QStringList tabTitles(SubmitBillPage* page) {
        QStringList out;
        if (auto* bar = page->findChild<QTabBar*>(QStringLiteral("submitTabs")))
            for (int i = 0; i < bar->count(); ++i) out << bar->tabText(i);
        return out;
    }
    static QStringList visibleTexts(QWidget* root) {
        QStringList out;
        for (auto* l : root->findChildren<QLabel*>())
            if (l->isVisibleTo(root) && !l->text().isEmpty()) out << l->text();
        return out;
    }
    static QString amount(SubmitBillPage* page) {
        return page->findChild<QLabel*>(QStringLiteral("submitAmount"))->text();
    }
    static void seedCategories(int n) {
        QList<Category> list;
        for (int i = 1; i <= n; ++i) {
            Category c(QStringLiteral("类%1").arg(i), 0);
            c.id = 100 + i;
            c.sort = i;
            c.bookId = kBook;
            c.userid = QStringLiteral("A");
            list.append(c);
        }
        ASSERT_TRUE(CategoryDao().saveNewList(QStringLiteral("A"), list, 0, true));
        KV::saveUserInt(ManagePresenter::refreshKey(kBook, 0), Clock::nowMs());
    }
    static std::vector<int> rowSizes(SubmitBillPage* page) {
        std::vector<int> sizes;
        auto* grid = page->categoryPage(0);
        for (int r = 0;; ++r) {
            auto* row = grid->findChild<CategoryCellGrid*>(QStringLiteral("categoryRow%1").arg(r));
            if (!row) break;
            sizes.push_back(row->cellCount());
        }
        return sizes;
    }

    std::unique_ptr<KitWindow> window;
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
    for (QWidget* w : window->window()->findChildren<QWidget*>(QStringLiteral("previewAction")))
        if (w->accessibleName() == QStringLiteral("修改")) edit = w;
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    settle();
    page = shown();
    ASSERT_NE(page, nullptr) << "the edit action opens the entry screen";
    EXPECT_TRUE(page->isEditing());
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
        EXPECT_EQ(page->tabs(), QStringList{tab});
        EXPECT_TRUE(visibleTexts(page).contains(QStringLiteral("修改账单")));
        EXPECT_EQ(page->billTypeProvider.value(), b.type);
    }
    EXPECT_NE(page->categoryPage(1), nullptr) << "income edits on the income grid";
    page = openEdit(reimbursable);
    EXPECT_NE(page->categoryPage(0), nullptr) << "a reimbursable bill edits on the spending grid";

    // The transfer tab needs a logged-in user with the account module on.
    UserApiConfigs::updateUserSwitch(QStringLiteral("asseton2"), 0);
    EXPECT_EQ(tabTitles(openNew()), (QStringList{"支出", "收入"}));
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
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    settle();
    EXPECT_EQ(page->billTypeProvider.value(), 2);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("submitAddCategory"))->isHidden(), true)
        << "transfers have no categories to manage";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    settle();
    EXPECT_EQ(page->billTypeProvider.value(), 0);
}

TEST_F(SubmitBillTest, KeypadAndHardwareKeysChangeTheAmountButRemarkKeysStayInTheRemark) {
    SubmitBillPage* page = openNew();
    QSignalSpy saves(page, &SubmitBillPage::saveRequested);
    EXPECT_EQ(page->calculatePanel()->expression(), QStringLiteral("0.00")) << "a new bill starts at the empty amount";

    QTest::mouseClick(page->calculatePanel()->cell(0), Qt::LeftButton);  // "1"
    EXPECT_EQ(amount(page), QStringLiteral("1"));
    QTest::keyClick(page, Qt::Key_2);                       // main row
    QTest::keyClick(page, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(page, Qt::Key_3, Qt::KeypadModifier);   // number pad
    EXPECT_EQ(amount(page), QStringLiteral("12+3"));
    EXPECT_EQ(page->getTotalMoney(), 15);

    auto* remark = page->findChild<QLineEdit*>(QStringLiteral("submitRemark"));
    QTest::mouseClick(remark, Qt::LeftButton);
    remark->setFocus();
    QTest::keyClicks(remark, QStringLiteral("lunch 45"));
    QTest::keyClick(remark, Qt::Key_Return);
    EXPECT_EQ(remark->text(), QStringLiteral("lunch 45"));
    EXPECT_EQ(amount(page), QStringLiteral("12+3")) << "keys typed into the remark never reach the keypad";
    EXPECT_EQ(saves.count(), 0);

    // A tap on the amount takes the keys back to the keypad.
    QTest::mouseClick(page->findChild<QLabel*>(QStringLiteral("submitAmount")), Qt::LeftButton);
    QTest::keyClick(page, Qt::Key_Backspace);
    EXPECT_EQ(amount(page), QStringLiteral("12+"));
    QTest::keyClick(page, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(saves.count(), 1) << "Enter reaches the save step";
    EXPECT_EQ(saves.at(0).at(0).toBool(), false);
    EXPECT_EQ(saves.at(0).at(1).toDouble(), 12);
    EXPECT_EQ(amount(page), QStringLiteral("12+")) << "nothing was saved, so the amount stays";
}

TEST_F(SubmitBillTest, AnEditedTransferStartsAtItsTotalWithTheFeeAside) {
    Bill transfer = bill(2, Bill::TYPE_TRANSFER, 98);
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
    EXPECT_EQ(rowSizes(openNew({}, QSize(1200, 700))), (std::vector<int>{8, 5}));
    EXPECT_EQ(rowSizes(openNew({}, QSize(450, 800))), (std::vector<int>{5, 5, 3}));
}

TEST_F(SubmitBillTest, AccountsPresetByIdOrByTheCategorysLastBill) {
    store(account(3, 100));
    Asset foreign = account(4, 100);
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

    toasts.clear();
    params.initAssetId = 4;
    page = openNew(params);
    EXPECT_FALSE(page->outAssetProvider.value()) << "another user's account is refused";
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("资产错误!!!")});

    // A category whose last bill used account 3 presets it; one whose last
    // bill used a hidden account clears it again.
    seedCategories(2);
    Bill last = bill(40, Bill::TYPE_SPEND, 5);
    last.cateid = 101;
    last.assetid = 3;
    store(last);
    Bill viaHidden = bill(41, Bill::TYPE_SPEND, 5);
    viaHidden.cateid = 102;
    viaHidden.assetid = 5;
    store(viaHidden);
    page = openNew();
    ASSERT_TRUE(page->outAssetProvider.value()) << "the first category is chosen at start";
    EXPECT_EQ(page->outAssetProvider.value()->assetId, 3);
    auto* grid = page->categoryPage(0)->findChild<CategoryCellGrid*>(QStringLiteral("categoryRow0"));
    QTest::mouseClick(grid->cellAt(1), Qt::LeftButton);
    settle();
    EXPECT_FALSE(page->outAssetProvider.value());
    EXPECT_FALSE(page->assetChosen());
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
            QTest::mouseClick(page->calculatePanel()->cell(0), Qt::LeftButton);
            settle();
            window->window()->grab().save(QDir(dir).filePath(
                QStringLiteral("submit_%1_%2.png").arg(dark ? "dark" : "light").arg(size.width())));
        }
    }
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
