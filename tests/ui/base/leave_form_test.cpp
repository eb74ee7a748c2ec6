// Leaving a form as a user does: Backspace pressed outside a text field,
// Escape, the bar's back button. What was typed is never thrown away
// unasked, and what nobody typed is no reason to ask.
#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/HostConfig.h"
#include "core/UserApiConfigs.h"
#include "core/network/AbsRequest.h"
#include "support/FormSamples.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/asset/submit/SubmitAssetCommonWidget.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/BasePage.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/bill/category/ChooseCategoryPage.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/bill/widget/CalculatePanel.h"
#include "ui/bill/widget/InputCell.h"
#include "ui/book/submit/BookSubmitPage.h"
#include "ui/budget/BudgetManagePage.h"
#include "ui/category/category_item.h"
#include "ui/cycle/repeattask/submit/repeattask_submit_page.h"
#include "ui/installment/InstallmentSubmitPage.h"
#include "ui/refund/RefundSubmitPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// Gives each test its own window over freshly reset global managers. The helpers look at the top
// overlay route first and at the navigator's stack second, so a test sees what the user would see.
class LeaveFormTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        // Offline: every request is refused at once.
        HostConfig::resetForTests();
        // A client kept from an earlier test must not serve requests meant for the host set next.
        AbsRequest::dropCachedClient();
        HostConfig::updateConfigHost(QString::fromLatin1(kRefusingHost));
        UserApiConfigs::resetForTests();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        BookManager::init();
        // Built last, when the managers its screens may ask are initialised.
        window = std::make_unique<KitWindow>(QSize(1200, 700));
    }
    void TearDown() override {
        // The window goes first, so that its pages are destroyed while the managers still stand;
        // the resets then run in the reverse order of SetUp.
        window.reset();
        // Objects given to deleteLater() wait for an event loop; sending their events here
        // destroys them before the managers are reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BookManager::resetForTests();
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        AbsRequest::dropCachedClient();
        HostConfig::resetForTests();
        AppTestBase::TearDown();
    }

    // The page the user sees: one shown over a sheet, else the stack's top.
    QWidget* shownPage() const {
        // Destroys pages that are closed but still waiting for deletion. This happens for the
        // whole application, so keep a page in a QPointer, not a raw pointer, across this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // While a sheet or dialog is open its frame is returned, so comparing the result with the
        // form also proves that nothing lies over it.
        if (OverlayRoute* top = window->overlay()->topRoute()) return top->frame();
        return window->navigator()->currentPage();
    }
    // The kit's dialog asking before leaving, when it shows.
    QWidget* question() const {
        OverlayRoute* top = window->overlay()->topRoute();
        auto* message = top ? top->findChild<QLabel*>(QStringLiteral("dialogMessage")) : nullptr;
        // The dialog is recognised by its exact wording. If the text of the dialog changes, it
        // must change here too: otherwise waits for the question fail, and checks that nothing was
        // asked pass without testing anything. The result is the route, which is where the buttons
        // are looked up.
        return message && message->text() == QStringLiteral("修改尚未保存，确定要离开吗？") ? top : nullptr;
    }
    static void press(QWidget* to, Qt::Key key) { QTest::keyClick(to, key); }
    static void click(QWidget* route, const char* name) {
        auto* button = route->findChild<QAbstractButton*>(QLatin1String(name));
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Waits for the question and answers it.
    void answer(const char* name) {
        // The question may come up some turns of the event loop after the key, hence the wait.
        // "dialogCancel" stays on the form and "dialogConfirm" leaves it.
        ASSERT_TRUE(waitUntil([this] { return question() != nullptr; })) << "nothing asked";
        click(question(), name);
    }
    // Types into the form's first text field, then moves the focus out of it.
    static void typeIntoFirstField(QWidget* form) {
        QLineEdit* field = nullptr;
        // findChildren also returns hidden and disabled fields, which a user could not type into;
        // the first usable one is kept.
        for (QLineEdit* f : form->findChildren<QLineEdit*>())
            if (!field && f->isVisible() && f->isEnabled()) field = f;
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("Lunch"));
    }
    static void typeInto(QLineEdit* field) {
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("Lunch"));
    }
    std::unique_ptr<KitWindow> window;
};

TEST_F(LeaveFormTest, EveryFormWithChangedFieldsAsksOnBackspaceOutsideAFieldAndOnEscape) {
    // Each form brings its own way to be built and to be changed once, so that one loop can put
    // all of them through the same steps. The page made is handed to gotoPage, and its deletion is
    // awaited at the end.
    struct Form {
        const char* name;
        std::function<BasePage*()> make;
        std::function<void(BasePage*)> change;
    };
    // The budget form is changed by calling its limit handler with 500; the others get real key
    // presses, either in a text field or on the page itself.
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
         [] { return new SubmitAssetCommonWidget(cashAccountType(), std::nullopt, std::nullopt); },
         typeIntoFirstField},
        {"book", [] { return new BookSubmitPage(); }, typeIntoFirstField},
        {"refund", [] { return new RefundSubmitPage(refundableSpending(), std::nullopt); },
         [](BasePage* page) { typeInto(static_cast<RefundSubmitPage*>(page)->remarkField()); }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // Becomes null when the page is deleted, which is how the end of the loop recognises that
        // the form was left.
        QPointer<BasePage> page = form.make();
        gotoPage(window->home(), page);
        ASSERT_TRUE(waitUntil([&] { return shownPage() == page; }));
        // The form has loaded and laid itself out before the user types.
        EXPECT_TRUE(waitForLayout());
        form.change(page);
        // The guard must know of the change before a key is pressed: a form without changes closes
        // on Escape without asking, and the steps below would then run on a page that is gone.
        ASSERT_TRUE(waitUntil([&] {
            const FormLeaveGuard* guard = FormLeaveGuard::of(page);
            return guard && guard->hasChanges();
        })) << "the change was not taken";

        // Backspace outside a text field asks like Escape (on the entry
        // screen the keypad takes it: one digit less, still changed);
        // staying keeps everything.
        page->setFocus();
        // Typing left the focus in a text field, where Backspace would only delete a letter; that
        // is why the page takes the focus first.
        press(page, Qt::Key_Backspace);
        // On the entry screen the typed 12 becomes 1, which is still an amount, so Escape below
        // has something to ask about.
        if (std::string(form.name) != "entry") {
            answer("dialogCancel");
            EXPECT_TRUE(waitUntil([this] { return question() == nullptr; }));
        }
        EXPECT_EQ(shownPage(), page);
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
        // The stack is back at the home page, from which the next form is opened.
        EXPECT_EQ(shownPage(), window->home());
    }
}

TEST_F(LeaveFormTest, AnUntouchedFormLeavesAtOnceAndTheBackButtonAsksLikeEscape) {
    QPointer<BasePage> page = new BookSubmitPage();
    gotoPage(window->home(), page);
    ASSERT_TRUE(waitUntil([&] { return shownPage() == page; }));
    press(page, Qt::Key_Escape);
    // Nothing may be asked right after the key. The wait that follows covers a late question too,
    // since that would keep the page alive.
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return !page; }));

    // The pointer is null by now and is used again for a second, edited form.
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

// The entry screen keeps nothing of a new bill without an amount: choices
// made while it reads 0.00 leave with it. What a save would keep (an amount,
// a remark) asks, and the question's default button (Enter) keeps the form.
TEST_F(LeaveFormTest, TheEntryScreenAsksOnlyAboutWhatASaveWouldKeep) {
    // Clicks the keypad cells of the text ("<" for the back key).
    auto keypad = [](SubmitBillPage* page, const QString& text) {
        // The position of a character in this string is the index of its cell, so the string must
        // follow the keypad's layout. "45<<" clicks cells 4, 5, 3 and 3. A character that is not
        // in the string gives -1, which is no cell.
        static const QString cells = QStringLiteral("123<456-789+ 0.");
        for (QChar c : text) QTest::mouseClick(page->calculatePanel()->cell(int(cells.indexOf(c))), Qt::LeftButton);
    };
    struct Case {
        const char* name;
        // An ASSERT that fails inside act ends only that lambda; the loop continues with the
        // Escape step.
        std::function<void(SubmitBillPage*)> act;
        bool asks;
    };
    // The first four cases end with nothing worth saving, even though some of them changed the
    // page's state; the last two leave an amount or a remark.
    const Case cases[] = {
        {"the coupon help",
         [this](SubmitBillPage* page) {
             QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("submitCouponChip")), Qt::LeftButton);
             // The first press explains the coupon in a sheet; "got it" closes it.
             ASSERT_TRUE(waitUntil([&] { return window->overlay()->topRoute() != nullptr; }));
             auto* gotIt = window->overlay()->topRoute()->findChild<QWidget*>(QStringLiteral("sheetButtonPush"));
             ASSERT_NE(gotIt, nullptr);
             QTest::mouseClick(gotIt, Qt::LeftButton);
             ASSERT_TRUE(waitUntil([&] { return !window->overlay()->topRoute(); }));
             // The coupon choice really is switched on, so the silent exit later is not due to a
             // click that did nothing.
             EXPECT_TRUE(page->couponCheckProvider.value());
         },
         false},
        {"another category",
         [](SubmitBillPage* page) {
             // Empty until the grid has chosen a category, and the id of the first chosen one
             // after that.
             auto chosen = [page] {
                 const auto& state = page->chooseCategoryProvider(0).state();
                 return state.isEmpty() ? std::optional<qint64>() : state.first().id;
             };
             // The grid chooses its first category as it loads.
             CategoryItemCell* other = nullptr;
             ASSERT_TRUE(waitUntil([&] {
                 // The test of chosen() matters while the grid loads: an id is unequal to an empty
                 // optional, so without it the first visible cell would pass, possibly the very
                 // one the grid is about to choose.
                 for (auto* c : page->categoryPage(0)->findChildren<CategoryItemCell*>())
                     if (!other && c->isVisible() && chosen() && c->category().id != chosen()) other = c;
                 return other != nullptr;
             }));
             QTest::mouseClick(other, Qt::LeftButton);
             // The click has to move the choice, otherwise the case would only repeat an untouched
             // form.
             EXPECT_EQ(chosen(), other->category().id);
         },
         false},
        {"a tab",
         [](SubmitBillPage* page) {
             auto* tabs = page->findChild<QTabBar*>(QStringLiteral("submitTabs"));
             ASSERT_NE(tabs, nullptr);
             // A tab is no widget of its own, so the click goes to the bar at the centre of tab 1.
             QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
             EXPECT_EQ(page->billTypeProvider.value(), 1);
         },
         false},
        {"an amount typed and taken back", [&](SubmitBillPage* page) { keypad(page, QStringLiteral("45<<")); }, false},
        {"an amount", [&](SubmitBillPage* page) { keypad(page, QStringLiteral("45")); }, true},
        {"a remark",
         [](SubmitBillPage* page) { typeInto(page->findChild<QLineEdit*>(QStringLiteral("submitRemark"))); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<SubmitBillPage> page = new SubmitBillPage(SubmitBillParams{});
        gotoPage(window->home(), page);
        // The amount must read 0.00 first, as that is the state against which each case makes its
        // change.
        ASSERT_TRUE(waitUntil([&] { return shownPage() == page && page->moneyProvider.value() == "0.00"; }));
        EXPECT_TRUE(waitForLayout());
        c.act(page);
        // Taken before Escape, to compare with the amount after the user has chosen to stay.
        const QString amount = page->moneyProvider.value();
        press(page, Qt::Key_Escape);
        if (!c.asks) {
            // An unexpected question is reported and then confirmed, so that the page still closes
            // and the next case starts from the home page.
            if (question()) {
                ADD_FAILURE() << "asked although nothing would be kept";
                click(question(), "dialogConfirm");
            }
            EXPECT_TRUE(waitUntil([&] { return !page; }));
            continue;
        }
        ASSERT_TRUE(waitUntil([this] { return question() != nullptr; })) << "nothing asked";
        auto* stay = question()->findChild<QPushButton*>(QStringLiteral("dialogCancel"));
        auto* leave = question()->findChild<QPushButton*>(QStringLiteral("dialogConfirm"));
        ASSERT_TRUE(stay && leave);
        EXPECT_TRUE(stay->isDefault());
        EXPECT_FALSE(leave->isDefault());
        // The key goes to the dialog, not to one of its buttons, so it is the default button that
        // has to answer it.
        QTest::keyClick(question(), Qt::Key_Return);
        EXPECT_TRUE(waitUntil([this] { return question() == nullptr; }));
        // This must stop the test on failure: the next line reads from the page, and the pointer
        // would be null if Enter had closed it.
        ASSERT_EQ(shownPage(), page) << "Enter left the form";
        EXPECT_EQ(page->moneyProvider.value(), amount);

        // Staying does not settle the matter: the form still has its change and asks again.
        // Confirming this time closes the page before the next case.
        press(page, Qt::Key_Escape);
        answer("dialogConfirm");
        EXPECT_TRUE(waitUntil([&] { return !page; }));
    }
}

}  // namespace
