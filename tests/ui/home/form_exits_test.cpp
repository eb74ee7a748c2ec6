// Every form the home leads to, left as a user leaves it once something is
// typed into its first field: Escape, Backspace outside a field, the back
// control, the side bar (for a form in the pane) and the window's close.
// Each way asks before what was typed goes.
// A page that holds nothing to lose (a search, a list filter) leaves at once.
#include "home_shell_fixture.h"

#include "bean/Asset.h"
#include "support/FormSamples.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/asset/debtloan/append/AppendDebtPage.h"
#include "ui/asset/debtloan/pay/PayDebtPage.h"
#include "ui/asset/debtloan/submit/SubmitLoanPage.h"
#include "ui/asset/diff/AssetDiffPage.h"
#include "ui/asset/submit/SubmitAssetCommonWidget.h"
#include "ui/auth/RegisterPages.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/base.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/book/join/JoinBookPage.h"
#include "ui/book/submit/BookSubmitPage.h"
#include "ui/card/submit/CardSubmit.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/currency/CurrencyManagePage.h"
#include "ui/cycle/repeattask/submit/repeattask_submit_page.h"
#include "ui/installment/InstallmentSubmitPage.h"
#include "ui/login/LoginPage.h"
#include "ui/refund/RefundSubmitPage.h"
#include "ui/search/SearchPage.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

class FormExitsTest : public OfflineHomeShellTest {
protected:
    // Waits for the question and keeps the form.
    static void stay(const HomeWindow& w, const char* way) {
        ASSERT_TRUE(waitUntil([&] { return leaveQuestion(w) != nullptr; })) << way << " left without a question";
        QTest::mouseClick(leaveQuestion(w)->findChild<QPushButton*>(QStringLiteral("dialogCancel")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return leaveQuestion(w) == nullptr; }));
    }
    static bool isEditable(const QWidget* w) {
        if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
        if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
        if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
        if (auto* e = qobject_cast<const QAbstractSpinBox*>(w)) return !e->isReadOnly();
        return false;
    }
    // The first field a user can type into, once the page shows it.
    static QWidget* firstField(QWidget* page) {
        QWidget* field = nullptr;
        (void)waitUntil([&] {
            field = nullptr;
            for (QWidget* w : page->findChildren<QWidget*>())
                if (!field && isEditable(w) && w->isVisible() && w->isEnabled()) field = w;
            return field != nullptr;
        });
        return field;
    }
    static void typeInto(QWidget* field) {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("12"));
    }
    // The page's own way back: the bar's back button or close control.
    static QAbstractButton* backControl(QWidget* page) {
        for (const char* name : {"appBarBack", "appBarLeadingIcon", "submitClose"}) {
            auto* b = page->findChild<QAbstractButton*>(QLatin1String(name));
            if (b && b->isVisible()) return b;
        }
        return nullptr;
    }

    static Asset debt() {
        Asset a;
        a.assetId = 9;
        a.name = QStringLiteral("小李");
        a.type = Asset::TYPE_DEBT;
        a.stype = Asset::STYPE_BORROWED;
        a.money = 1000;
        return a;
    }
};

TEST_F(FormExitsTest, EveryFormRouteAsksOnEveryWayOut) {
    HomeWindow w(QSize(1200, 700));
    ASSERT_EQ(w.home->arrangement(), HomePage::Arrangement::Desktop);
    w.window->activateWindow();
    (void)QTest::qWaitForWindowActive(w.window.get());

    struct Route {
        const char* name;
        std::function<BasePage*()> open;
        bool asks = true;  // false: the page holds nothing to lose
    };
    const Route routes[] = {
        {"entry", [] { return new SubmitBillPage(SubmitBillParams{}); }},
        {"refund", [] { return new RefundSubmitPage(refundableSpending(), std::nullopt); }},
        {"account",
         [] { return new SubmitAssetCommonWidget(cashAccountType(), std::nullopt, std::nullopt); }},
        {"balance adjustment",
         [] { return new AssetDiffPage(100, 120, [](const std::optional<AssetDiffParams>&) {}); }},
        {"debt record", [] { return SubmitLoanPage::forNew(Asset::STYPE_BORROWED); }},
        {"debt repayment", [] { return new PayDebtPage(debt()); }},
        {"debt addition", [] { return AppendDebtPage::forRecord(debt()); }},
        {"card", [] { return new CardSubmit(std::nullopt); }},
        {"book", [] { return new BookSubmitPage(); }},
        {"book joining", [] { return new JoinBookPage(); }},
        {"category", [] { return new CategorySubmitPage({.bookId = -1}); }},
        {"installment", [] { return new InstallmentSubmitPage(); }},
        {"recurring task", [] { return new RepeatTaskSubmitPage(std::nullopt); }},
        {"login", [] { return new LoginPage(); }, false},
        {"registration", [] { return new RegisterVerifyPage(0); }},
        {"registration details",
         [] { return new RegisterInfoPage(QStringLiteral("13800138000"), QStringLiteral("1234")); }},
        {"password", [] { return new SetPwdPage(1, QStringLiteral("13800138000"), QStringLiteral("1234")); }},
        {"account deletion", [] { return new DeleteAccountByPwd(); }},
        {"search", [] { return new SearchPage(); }, false},
        {"currencies", [] { return new CurrencyManagePage(); }, false},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        QPointer<BasePage> page = r.open();
        w.nav->push(page);
        ASSERT_TRUE(waitUntil([&] { return w.nav->currentPage() == page.data() && page->isVisible(); }));
        EXPECT_TRUE(waitForLayout());
        QWidget* field = firstField(page);
        ASSERT_NE(field, nullptr) << "no field to type into";
        typeInto(field);

        if (!r.asks) {
            QTest::keyClick(field, Qt::Key_Escape);
            EXPECT_TRUE(waitUntil([&] { return !page; })) << "the page stayed";
            EXPECT_EQ(leaveQuestion(w), nullptr);
            continue;
        }
        if (!waitUntil([&] {
                const FormLeaveGuard* guard = FormLeaveGuard::of(page);
                return guard && guard->hasChanges();
            })) {
            ADD_FAILURE() << "what was typed is not known as a change";
            w.nav->removePage(page);
            ASSERT_TRUE(waitUntil([&] { return !page; }));
            continue;
        }

        // Escape, pressed where the user typed.
        QTest::keyClick(field, Qt::Key_Escape);
        stay(w, "Escape");
        // Backspace outside a field. The entry screen's keypad takes it as
        // its delete key, so there it stays without a question.
        page->setFocus();
        QTest::keyClick(page, Qt::Key_Backspace);
        if (qobject_cast<SubmitBillPage*>(page.data())) {
            pumpEvents();
            EXPECT_EQ(leaveQuestion(w), nullptr);
        } else {
            stay(w, "Backspace outside a field");
        }
        ASSERT_EQ(w.nav->currentPage(), page.data());
        // The page's back control.
        QAbstractButton* back = backControl(page);
        ASSERT_NE(back, nullptr) << "no back control";
        QTest::mouseClick(back, Qt::LeftButton);
        stay(w, "the back control");
        // The window's close is refused while the question shows.
        EXPECT_FALSE(w.window->close());
        stay(w, "the window's close");
        EXPECT_TRUE(w.window->isVisible());
        ASSERT_EQ(w.nav->currentPage(), page.data());

        // Asked once more, the user leaves.
        QTest::keyClick(page, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return leaveQuestion(w) != nullptr; }));
        QTest::mouseClick(leaveQuestion(w)->findChild<QPushButton*>(QStringLiteral("dialogConfirm")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !page; }));
    }

    // The budgets in the pane, a limit typed in their dialog: the side bar
    // and the window's close ask.
    QPointer<BudgetManagePage> budgets = openBudgets(w);
    ASSERT_NE(budgets, nullptr);
    typeFullLimit(w, budgets, QStringLiteral("12"));
    clickEntry(w, QStringLiteral("cards"));
    stay(w, "the side bar");
    EXPECT_FALSE(w.window->close());
    stay(w, "the window's close");
    EXPECT_EQ(w.home->rightPane()->section(), budgets.data());
}

}  // namespace
