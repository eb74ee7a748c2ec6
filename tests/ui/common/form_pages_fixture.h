#pragma once

// Forms pushed in a window as a user opens them, with the helpers that press
// and type into them, and the two plan forms filled in ready to save.
#include "bean/Category.h"
#include "support/KitWindow.h"
#include "ui/asset/run_deferred.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/bill/bill_detail_fixture.h"
#include "ui/cycle/repeattask/submit/bill_money_input_dialog.h"
#include "ui/cycle/repeattask/submit/repeattask_submit_page.h"
#include "ui/installment/InstallmentSubmitPage.h"
#include "ui/widget/buttons.h"

#include <QLineEdit>
#include <QTest>

class FormPagesTest : public BillDetailTestBase {
protected:
    void SetUp() override {
        BillDetailTestBase::SetUp();
        InstallmentRoutes::instance() = InstallmentRoutes::defaults();
    }
    void TearDown() override {
        window.reset();
        InstallmentRoutes::instance() = InstallmentRoutes::defaults();
        BillDetailTestBase::TearDown();
    }

    QWidget* push(BasePage* page) {
        gotoPage(window->home(), page);
        runDeferred();
        return window->navigator()->currentPage();
    }
    template <typename T = QWidget>
    static T* child(QWidget* page, const char* name) {
        return page ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    static void click(QWidget* w) {
        if (!w) return;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }
    // Types as an input method commits text (key clicks take only ASCII).
    static void type(QLineEdit* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->clear();
        field->insert(text);
    }
    // Clicks the button and confirms the question it asks, if any.
    void pressConfirming(QWidget* button) {
        const size_t asked = dialogs.size();
        click(button);
        if (dialogs.size() > asked && dialogs.back().options.confirmCallback) dialogs.back().options.confirmCallback();
    }

    // The installment form past its first two steps with a plan previewed,
    // so that its save button shows.
    QWidget* openInstallment() {
        QWidget* page = push(new InstallmentSubmitPage());
        auto* p0 = page->findChild<InstallmentSubmitPage0*>();
        if (!p0) return nullptr;
        type(p0->nameField(), QStringLiteral("Phone"));
        Asset card = account(5, 0, 21);
        card.type = Asset::TYPE_CREDIT;
        p0->setAccount(card);
        click(child(p0, "installmentNext"));
        runDeferred();
        auto* p1 = page->findChild<InstallmentSubmitPage1*>();
        if (!p1) return nullptr;
        Category food(QStringLiteral("Food"), 0);
        food.id = 41;
        food.bookId = kBook;
        p1->setCategory(food);
        click(child(p1, "installmentNext"));
        runDeferred();
        auto* p2 = page->findChild<InstallmentSubmitPage2*>();
        if (!p2) return nullptr;
        p2->setStartDate(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        type(p2->moneyField(), QStringLiteral("100"));
        type(p2->countField(), QStringLiteral("3"));
        click(child(p2, "installmentPlanButton"));
        runDeferred();
        if (OverlayRoute* sheet = window->overlay()->topRoute()) sheet->close();
        if (!waitUntil([p2] { return p2->saveButton()->isVisibleTo(p2); })) return nullptr;
        return page;
    }
    // Presses the installment form's save and confirms.
    void saveInstallment(QWidget* page) {
        auto* p2 = page ? page->findChild<InstallmentSubmitPage2*>() : nullptr;
        pressConfirming(p2 ? p2->saveButton() : nullptr);
    }

    // A new recurring task filled in: monthly from 2027, spending on food
    // from account 7.
    QWidget* openRecurring() {
        auto* page = new RepeatTaskSubmitPage(std::nullopt);
        push(page);
        page->setStart(QDate(2027, 1, 1));
        page->setRepeat(QStringLiteral("month"), QStringList{QStringLiteral("1")});
        Book book(kBook, QStringLiteral("A"));
        book.name = QStringLiteral("日常账本");
        page->setBook(book);
        page->setType(0);
        Category food(QStringLiteral("餐饮"), 0);
        food.id = 11;
        food.bookId = kBook;
        food.userid = QStringLiteral("A");
        page->setCategory(food);
        page->setAccount(false, account(7, 100));
        page->setMoney(BillMoneyPair{100, 100});
        return page;
    }

    std::unique_ptr<KitWindow> window;
};
