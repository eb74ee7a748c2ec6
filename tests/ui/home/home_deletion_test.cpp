// Deleting a refunded bill from the home's month list, desktop and narrow:
// its refunds go with it in the ledger, so they leave the list too, and
// nothing the list still shows can give their amounts back a second time.
// Without a mouse the list, the bill's detail and the deletion's question
// are reached from the keyboard, and a reflex Enter keeps the bill.
#include "home_shell_fixture.h"

#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "support/DetailSheetClicks.h"
#include "support/KeyboardWalk.h"
#include "support/LedgerRecords.h"
#include "support/ScreenCheck.h"
#include "ui/common/BillListView.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/common/VLDialogReact.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/month/MainBillListForMobile.h"
#include "ui/home/month/MainBillListForPC.h"
#include "utils/money/Decimal.h"

#include <QKeySequence>
#include <QPushButton>

namespace {

class HomeDeletionTest : public OfflineHomeShellTest {
protected:
    void SetUp() override {
        OfflineHomeShellTest::SetUp();
        ThemeManager::instance().resetForTests();
        HomeRoutes::instance() = builtHomeRoutes();
        // The month is read as the program reads it: the ledger first.
        HomeRoutes::instance().refreshDesktopMonth = nullptr;
        installDialogReactHook();
        useBook(7);
    }
    void TearDown() override {
        pumpEvents(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ThemeManager::instance().resetForTests();
        OfflineHomeShellTest::TearDown();
    }

    // The month's bill rows the window shows, whichever layout it has.
    static BillListView* shownRows(HomeWindow& w) {
        if (auto* pc = w.window->findChild<MainBillListForPC*>(); pc && pc->isVisibleTo(w.window.get()))
            return pc->list();
        if (auto* phone = w.window->findChild<MainBillListForMobile*>(); phone && phone->isVisibleTo(w.window.get()))
            return phone->list();
        return nullptr;
    }
    static bool listed(HomeWindow& w, qint64 id) {
        BillListView* rows = shownRows(w);
        return rows && rows->billModel()->rowOfBill(id) >= 0;
    }
    static double balance(qint64 id) {
        const auto a = AssetDao().findById(Json(id));
        return a ? a->money : -999999;
    }

    FakeClock clock{msAt(2026, 3, 11, 15)};
};

TEST_F(HomeDeletionTest, ARefundedBillDeletedFromTheListTakesItsRefundsOutOfIt) {
    const struct {
        const char* name;
        double before, spent, first, second;
    } amounts[] = {{"whole", 1000.00, 200.00, 71.00, 29.00}, {"cents", 1000.01, 200.37, 71.07, 28.88}};
    for (QSize size : {QSize(1200, 700), QSize(450, 800)}) {
        for (const auto& a : amounts) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(a.name).toStdString());
            ASSERT_TRUE(BillDao().deleteAll().has_value());
            ASSERT_TRUE(AssetDao().deleteAll().has_value());
            Bill source = syncedBillOf(11, Bill::TYPE_SPEND, a.spent, secAt(2026, 3, 2));
            source.assetid = 3;
            source.extra = BillExtra{};
            source.extra->refundMap = BillExtra::RefundMap{{501, a.first}, {502, a.second}};
            QList<Bill> bills{source};
            for (const auto& [id, money] : {std::pair<qint64, double>{501, a.first}, {502, a.second}}) {
                Bill r = syncedBillOf(id, Bill::TYPE_REFUND, money, secAt(2026, 3, id == 501 ? 5 : 9));
                r.assetid = 3;
                r.extra = BillExtra{};
                r.extra->refundsid = 11;
                bills << r;
            }
            ASSERT_TRUE(BillDao().saveAll(bills));
            const double now = Decimal::add(Decimal::sub(a.before, a.spent), Decimal::add(a.first, a.second));
            ASSERT_TRUE(AssetDao().insertOrReplace(ledger_records::fundsAccount(3, QStringLiteral("A"), now)));

            HomeWindow w(size);
            ASSERT_TRUE(waitUntil([&] { return listed(w, 11) && listed(w, 501) && listed(w, 502); }));
            BillPreviewSheet* sheet = detail_clicks::openFromRow(shownRows(w), 11);
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(detail_clicks::deleteThroughSheet(sheet));
            EXPECT_TRUE(waitUntil([&] { return !listed(w, 11) && !listed(w, 501) && !listed(w, 502); }))
                << "still listed: 11 " << listed(w, 11) << ", 501 " << listed(w, 501) << ", 502 " << listed(w, 502);
            EXPECT_DOUBLE_EQ(balance(3), a.before);
            EXPECT_TRUE(waitForLayout());
            if (QString::fromLatin1(a.name) == QLatin1String("whole")) {
                for (const char* look : {"white", "dblack"}) {
                    ThemeManager::instance().choose(QString::fromLatin1(look));
                    EXPECT_TRUE(waitForLayout());
                    screen_check::keep(screen_check::shot(w.window.get()), QStringLiteral("home"),
                                       QStringLiteral("refunded_bill_deleted_%1_%2x%3")
                                           .arg(QString::fromLatin1(look))
                                           .arg(size.width())
                                           .arg(size.height()));
                }
                ThemeManager::instance().resetForTests();
            }
        }
    }
}

TEST_F(HomeDeletionTest, TheKeyboardOpensABillAndItsDeletionKeepsTheBillOnAReflexEnter) {
    for (QSize size : {QSize(1200, 700), QSize(450, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        ASSERT_TRUE(BillDao().saveAll({syncedBillOf(11, Bill::TYPE_SPEND, 20, secAt(2026, 3, 2)),
                                       syncedBillOf(12, Bill::TYPE_SPEND, 30, secAt(2026, 3, 5))}));
        HomeWindow w(size);
        QWidget* window = w.window.get();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(waitUntil([&] { return listed(w, 11) && listed(w, 12); }));
        BillListView* rows = shownRows(w);
        auto press = [window](int key) { keyboard_walk::press(window, key); };
        auto currentBill = [rows]() -> qint64 {
            const Bill* b = rows->billModel()->billAt(rows->currentIndex().row());
            return b ? b->id : -1;
        };

        ASSERT_TRUE(keyboard_walk::tabUntil(window, [rows](QWidget* f) { return f == rows; }))
            << "Tab reaches the month's bills";
        for (int i = 0; i < 6 && currentBill() != 11; ++i) press(Qt::Key_Down);
        ASSERT_EQ(currentBill(), 11) << "the arrows reach the older bill";
        press(Qt::Key_Return);
        BillPreviewSheet* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = detail_clicks::sheetOf(window, 11)) != nullptr; }))
            << "Enter opens the bill's detail";

        QStringList actions;
        auto action = [sheet](QWidget* f) { return sheet->isAncestorOf(f) ? f->accessibleName() : QString(); };
        ASSERT_TRUE(keyboard_walk::tabUntil(
            window, [&](QWidget* f) { return action(f) == QStringLiteral("删除"); }, 30,
            [&](QWidget* f) { actions << action(f); }));
        EXPECT_TRUE(actions.contains(QStringLiteral("修改"))) << actions.join(',').toStdString();
        QWidget* deleteAction = QApplication::focusWidget();

        press(Qt::Key_Return);
        QAbstractButton* confirm = detail_clicks::shownConfirm(window);
        ASSERT_NE(confirm, nullptr) << "Enter on 删除 asks";
        auto* cancel = confirm->parentWidget()->findChild<QPushButton*>(QStringLiteral("dialogCancel"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->isDefault());
        EXPECT_TRUE(cancel->hasFocus());
        for (int i = 0; i < 4; ++i) {
            press(Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            EXPECT_TRUE(f == confirm || f == cancel) << "Tab left the question for " << f->metaObject()->className();
        }
        ASSERT_TRUE(cancel->hasFocus());
        press(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return !confirm->isVisible(); }));
        EXPECT_TRUE(BillDao().findLive(11).has_value()) << "a reflex Enter deleted the bill";
        EXPECT_TRUE(listed(w, 11));
        EXPECT_EQ(detail_clicks::sheetOf(window, 11), sheet) << "the detail stays open";
        EXPECT_EQ(QApplication::focusWidget(), deleteAction) << "the keyboard is back on 删除";

        // 确定 is one Tab away and deletes.
        press(Qt::Key_Return);
        confirm = detail_clicks::shownConfirm(window);
        ASSERT_NE(confirm, nullptr);
        ASSERT_TRUE(keyboard_walk::tabUntil(window, [confirm](QWidget* f) { return f == confirm; }, 4));
        press(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return !listed(w, 11) && !detail_clicks::sheetOf(window, 11); }));
        EXPECT_FALSE(BillDao().findLive(11).has_value());
        EXPECT_TRUE(rows->hasFocus()) << "the keyboard is back on the list";
    }
}

// The round + opens the entry screen with Enter as with Space, in the
// desktop and the phone layout.
TEST_F(HomeDeletionTest, TheRoundAddButtonOpensTheEntryScreenWithEnter) {
    for (QSize size : {QSize(1200, 700), QSize(450, 800)}) {
        for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(QKeySequence(key).toString())
                             .toStdString());
            HomeWindow w(size);
            QWidget* window = w.window.get();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            // The desktop's floating +, the phone's + in the tab bar.
            const QString add = size.width() >= 1100 ? QStringLiteral("homeAddFab") : QStringLiteral("homeTabAdd");
            ASSERT_TRUE(
                keyboard_walk::tabUntil(window, [add](QWidget* f) { return f->objectName() == add && f->isVisible(); }));
            keyboard_walk::press(window, key);
            EXPECT_TRUE(waitUntil([&] {
                auto* entry = window->findChild<SubmitBillPage*>();
                return entry && entry->isVisible();
            }));
        }
    }
}

}  // namespace
