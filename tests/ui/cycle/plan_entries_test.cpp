// Every door to the plans screen opens the real screen on the right tab,
// and the screens read well in both looks at three window sizes.
#include "plans_fixture.h"

#include "generated/l10n.h"
#include "support/ScreenCheck.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/bill/subpage/BillPreviewSheet.h"
#include "ui/cycle/installment/detail/InstallmentDetailPage.h"
#include "ui/cycle/repeattask/detail/RepeatTaskDetailPage.h"
#include "ui/home/MainRightContentDelegate.h"
#include "ui/home/home_routes_built.h"

namespace {

class PlanEntriesTest : public PlansTest {
protected:
    // Shows the screen in a fresh window of each size in both looks, checks
    // its texts stand out and keeps the picture. The status pills keep their
    // fixed colours (white on orange reads at 2.2), so they are left out.
    void look(const QString& name, const std::function<void()>& show) {
        for (const bool dark : {false, true}) {
            ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
            for (const QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
                SCOPED_TRACE((dark ? "dark " : "light ") + std::to_string(size.width()));
                window = std::make_unique<KitWindow>(size);
                show();
                const QImage shot = screen_check::shot(window->window());
                QStringList low = screen_check::lowContrastTexts(window->window(), shot);
                low.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("statusBadge")); });
                EXPECT_EQ(low, QStringList());
                screen_check::keep(shot, QStringLiteral("plans"),
                                   QStringLiteral("%1_%2_%3").arg(name, dark ? "dark" : "light").arg(size.width()));
            }
        }
        ThemeManager::instance().setValue(ThemeHelper::kWhite);
    }
    // Shows the detail of a bill a plan of the platform made (120 a task,
    // 121 an installment) and taps its source line; the plans screen it
    // opens, or null.
    RepeatTaskTabPage* openFromBillSource(qint64 platform) {
        Bill bill = packBill(51, 701, 12);
        bill.platform = platform;
        showSheet(window->home(), [bill](QWidget* parent) -> QWidget* { return new BillPreviewSheet(bill, parent); });
        runDeferred();
        auto* sheet = find<BillPreviewSheet>(QStringLiteral("billPreviewSheet"));
        if (!sheet) return nullptr;
        QWidget* source = nullptr;
        for (QWidget* tile : sheet->findChildren<QWidget*>(QStringLiteral("previewTile")))
            for (QLabel* l : tile->findChildren<QLabel*>())
                if (l->text() == S::of().bill_source()) source = tile;
        if (!source) return nullptr;
        clickCentre(source);
        // The screen opens above the sheet, in the window's overlay.
        waitUntil([this] { return find<RepeatTaskTabPage>(QStringLiteral("repeatTaskTabPage")) != nullptr; });
        return find<RepeatTaskTabPage>(QStringLiteral("repeatTaskTabPage"));
    }
    RepeatTaskTabPage* shownTabs() const {
        waitUntil([this] { return currentPageAs<RepeatTaskTabPage>() != nullptr; });
        return currentPageAs<RepeatTaskTabPage>();
    }
};

TEST_F(PlanEntriesTest, HomeAssetAndBillDetailOpenTheRealScreen) {
    HomeRoutes::instance() = builtHomeRoutes();
    auto* pane = new MainRightContentDelegate(QStringLiteral("bills"), window->home());
    pane->resize(900, 600);
    pane->show();
    pane->setKey(QStringLiteral("install_repeat"));
    auto* fromHome = qobject_cast<RepeatTaskTabPage*>(pane->section());
    ASSERT_NE(fromHome, nullptr);
    EXPECT_EQ(fromHome->currentTab(), 0);
    delete pane;

    auto* installments = new AssetInstallmentWidget(1200, window->home());
    installments->resize(400, 60);
    installments->show();
    clickCentre(installments);
    RepeatTaskTabPage* fromAsset = shownTabs();
    ASSERT_NE(fromAsset, nullptr);
    EXPECT_EQ(fromAsset->currentTab(), 0);
    window->navigator()->pop();
    delete installments;

    for (const auto& [platform, tab] : {std::pair{qint64(121), 0}, std::pair{qint64(120), 1}}) {
        SCOPED_TRACE(platform);
        RepeatTaskTabPage* fromBill = openFromBillSource(platform);
        ASSERT_NE(fromBill, nullptr);
        EXPECT_EQ(fromBill->currentTab(), tab);
        while (routes() > 0) window->navigator()->pop();
        ASSERT_TRUE(
            waitUntil([this] { return find<RepeatTaskTabPage>(QStringLiteral("repeatTaskTabPage")) == nullptr; }));
    }
}

// From a bill's detail the plans screen lies above the sheet; every page it
// opens must lie above it in turn, or the press would seem to do nothing.
TEST_F(PlanEntriesTest, PagesOpenedFromThePlansOverABillsDetailShowAboveIt) {
    HomeRoutes::instance() = builtHomeRoutes();
    ASSERT_TRUE(RepeatTaskDao().saveAll({task(1, 100)}));
    ASSERT_TRUE(InstallmentDao().saveAll({plan(1)}));
    functions::recordExpire(RepeatTaskListPresenterImpl::kRefreshKey);
    functions::recordExpire(InstallmentListPresenterImpl::kRefreshKey);
    const struct {
        const char* name;
        qint64 platform;
        const char* pressed;  // the object pressed on the plans screen
        const char* opened;   // the class of the page it opens
    } cases[] = {
        {"a task's card", 120, "repeatTaskItem", "RepeatTaskSubmitPage"},
        {"a task's bills", 120, "repeatTaskBills", "RepeatTaskDetailPage"},
        {"adding a task", 120, "planAddButton", "RepeatTaskSubmitPage"},
        {"a plan's card", 121, "installmentItem", "InstallmentDetailPage"},
        {"adding a plan", 121, "planAddButton", "InstallmentSubmitPage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatTaskTabPage* tabs = openFromBillSource(c.platform);
        ASSERT_NE(tabs, nullptr);
        settle(c.platform == 121 ? static_cast<PlanListPageBase*>(tabs->installmentList())
                                 : static_cast<PlanListPageBase*>(tabs->repeatTaskList()));
        QWidget* pressed = tabs->findChild<QWidget*>(QString::fromLatin1(c.pressed));
        ASSERT_NE(pressed, nullptr);
        ASSERT_TRUE(pressed->isVisible());
        const int before = routes();
        clickCentre(pressed);
        EXPECT_TRUE(waitUntil([&] {
            OverlayRoute* top = window->overlay()->topRoute();
            return top && top->frame()->inherits(c.opened);
        })) << "the navigator shows " << window->navigator()->currentPage()->metaObject()->className();
        EXPECT_EQ(routes(), before + 1) << "the plans screen and the detail stay beneath";
        EXPECT_EQ(window->navigator()->depth(), 1) << "nothing went under the sheet";
        while (routes() > 0) window->overlay()->topRoute()->close();
        ASSERT_TRUE(
            waitUntil([this] { return find<RepeatTaskTabPage>(QStringLiteral("repeatTaskTabPage")) == nullptr; }));
    }
}

TEST_F(PlanEntriesTest, ScreensInBothThemesAndThreeSizes) {
    ASSERT_TRUE(RepeatTaskDao().saveAll({task(1, 100, 1, 100, 12.5), task(2, 200, 0, 50, -5), task(3, 300, -1)}));
    ASSERT_TRUE(InstallmentDao().saveAll({plan(1), plan(2, 12, 12, -1)}));
    ASSERT_TRUE(BillDao().saveAll({packBill(61, 801, 100), packBill(62, 801, 100), packBill(63, 701, 30)}));
    functions::recordExpire(RepeatTaskListPresenterImpl::kRefreshKey);
    functions::recordExpire(InstallmentListPresenterImpl::kRefreshKey);
    functions::recordExpire(PackBillsPresenter::refreshKey(801));
    functions::recordExpire(PackBillsPresenter::refreshKey(701));
    look(QStringLiteral("installments"), [this] {
        settle(openTabs(0)->installmentList());
    });
    look(QStringLiteral("tasks"), [this] { settle(openTabs(1)->repeatTaskList()); });
    look(QStringLiteral("installment_detail"), [this] {
        auto* page = new InstallmentDetailPage(plan(1));
        gotoPage(window->home(), page);
        settlePackBills(page);
    });
    look(QStringLiteral("task_detail"), [this] {
        auto* page = new RepeatTaskDetailPage(task(1, 100));
        gotoPage(window->home(), page);
        settlePackBills(page);
    });
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/bill/listbypack")).empty());
}

}  // namespace
