// Leaving a form as a user does: Backspace pressed outside a text field,
// Escape, the bar's back button. What was typed is never thrown away
// unasked.
#include "account/AccountManager.h"
#include "bean/AssetType.h"
#include "book/BookManager.h"
#include "core/UserApiConfigs.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/asset/submit/SubmitAssetCommonWidget.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/BasePage.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/book/submit/BookSubmitPage.h"
#include "ui/budget/BudgetManagePage.h"
#include "ui/cycle/repeattask/submit/repeattask_submit_page.h"
#include "ui/installment/InstallmentSubmitPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

class LeaveFormTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        UserApiConfigs::resetForTests();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        BookManager::init();
        window = std::make_unique<KitWindow>(QSize(1200, 700));
    }
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BookManager::resetForTests();
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        AppTestBase::TearDown();
    }

    // The page the user sees: one shown over a sheet, else the stack's top.
    QWidget* shownPage() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (OverlayRoute* top = window->overlay()->topRoute()) return top->frame();
        return window->navigator()->currentPage();
    }
    // The kit's dialog asking before leaving, when it shows.
    QWidget* question() const {
        OverlayRoute* top = window->overlay()->topRoute();
        auto* message = top ? top->findChild<QLabel*>(QStringLiteral("dialogMessage")) : nullptr;
        return message && message->text() == QStringLiteral("修改尚未保存，确定要离开吗？") ? top : nullptr;
    }
    static void press(QWidget* to, Qt::Key key) { QTest::keyClick(to, key); }
    static void click(QWidget* route, const char* name) {
        auto* button = route->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Waits for the question and answers it.
    void answer(const char* name) {
        ASSERT_TRUE(waitUntil([this] { return question() != nullptr; })) << "nothing asked";
        click(question(), name);
    }
    // Types into the form's first text field, then moves the focus out of it.
    static void typeIntoFirstField(QWidget* form) {
        QLineEdit* field = nullptr;
        for (QLineEdit* f : form->findChildren<QLineEdit*>())
            if (!field && f->isVisible() && f->isEnabled()) field = f;
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("Lunch"));
    }

    std::unique_ptr<KitWindow> window;
};

TEST_F(LeaveFormTest, EveryFormWithChangedFieldsStaysOnBackspaceAndAsksOnEscape) {
    struct Form {
        const char* name;
        std::function<BasePage*()> make;
        std::function<void(BasePage*)> change;
    };
    const Form forms[] = {
        {"entry", [] { return new SubmitBillPage(SubmitBillParams{}); },
         [](BasePage* page) {
             // Digits typed on the keyboard go to the keypad.
             page->setFocus();
             QTest::keyClicks(page, QStringLiteral("12"));
         }},
        {"installment", [] { return new InstallmentSubmitPage(); }, typeIntoFirstField},
        {"recurring task", [] { return new RepeatTaskSubmitPage(std::nullopt); }, typeIntoFirstField},
        {"budget", [] { return new BudgetManagePage(2026, 3); },
         [](BasePage* page) { static_cast<BudgetManagePage*>(page)->_onFullLimit(500); }},
        {"account",
         [] {
             AssetType cash;
             cash.name = QStringLiteral("现金");
             cash.type = 1;
             cash.stype = 11;
             return new SubmitAssetCommonWidget(cash, std::nullopt, std::nullopt);
         },
         typeIntoFirstField},
        {"book", [] { return new BookSubmitPage(); }, typeIntoFirstField},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        QPointer<BasePage> page = form.make();
        gotoPage(window->home(), page);
        ASSERT_TRUE(waitUntil([&] { return shownPage() == page; }));
        // The form has loaded and laid itself out before the user types.
        EXPECT_TRUE(waitForLayout());
        form.change(page);
        ASSERT_TRUE(waitUntil([&] {
            const FormLeaveGuard* guard = FormLeaveGuard::of(page);
            return guard && guard->hasChanges();
        })) << "the change was not taken";

        // Backspace outside a text field: nothing leaves (nothing that could
        // leave is deferred: the key is handled as it is sent).
        page->setFocus();
        press(page, Qt::Key_Backspace);
        pumpEvents();
        ASSERT_EQ(shownPage(), page);
        EXPECT_EQ(question(), nullptr);

        // Escape asks; staying keeps everything.
        press(page, Qt::Key_Escape);
        answer("dialogCancel");
        EXPECT_TRUE(waitUntil([this] { return question() == nullptr; }));
        EXPECT_EQ(shownPage(), page);

        // Asked again, the user leaves.
        press(page, Qt::Key_Escape);
        answer("dialogConfirm");
        EXPECT_TRUE(waitUntil([&] { return !page; }));
        EXPECT_EQ(shownPage(), window->home());
    }
}

TEST_F(LeaveFormTest, AnUntouchedFormLeavesAtOnceAndTheBackButtonAsksLikeEscape) {
    QPointer<BasePage> page = new BookSubmitPage();
    gotoPage(window->home(), page);
    ASSERT_TRUE(waitUntil([&] { return shownPage() == page; }));
    press(page, Qt::Key_Escape);
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return !page; }));

    page = new BookSubmitPage();
    gotoPage(window->home(), page);
    ASSERT_TRUE(waitUntil([&] { return shownPage() == page; }));
    typeIntoFirstField(page);
    auto* back = page->findChild<QAbstractButton*>(QStringLiteral("appBarBack"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    answer("dialogConfirm");
    EXPECT_TRUE(waitUntil([&] { return !page; }));
}

}  // namespace
