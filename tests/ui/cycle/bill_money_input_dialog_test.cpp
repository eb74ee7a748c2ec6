// The amount dialog of the plan forms, typed into as a user would.
#include "repeattask_fixture.h"
#include "ui/cycle/repeattask/submit/bill_money_input_dialog.h"

#include <QApplication>

namespace {

// Opens the amount dialog over the home page, types into its fields and reads the pair it hands
// back. Besides the total, the pair holds one signed value: below zero a coupon, above zero a fee,
// 0 for neither. Confirming either answers and closes the dialog, or shows a toast and leaves it
// open. The answers outlive a single dialog, so loops that count them clear them each round.
class BillMoneyDialogTest : public RepeatTaskUiTest {
protected:
    void open(int type, BillMoneyPair pair = {}) {
        BillMoneyInputDialog::show(window->home(), type, pair, [this](const BillMoneyPair& p) { answers.push_back(p); });
        QCoreApplication::processEvents();
        ASSERT_NE(dialog(), nullptr);
    }
    BillMoneyInputDialog* dialog() const { return find<BillMoneyInputDialog>(QStringLiteral("billMoneyInputDialog")); }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(QString::fromLatin1(name)); }
    void confirm() { click(QStringLiteral("moneyDialogConfirm")); }
    std::vector<BillMoneyPair> answers;
};

TEST_F(BillMoneyDialogTest, FieldsByType) {
    struct Case {
        int type;
        bool coupon, fee;
    };
    // Type 1 has neither extra field, types 2 and 3 have both, and 0, 5 and -1 have the coupon
    // alone. The subtitle appears only where both fields do.
    for (const Case c : {Case{1, false, false}, Case{0, true, false}, Case{5, true, false}, Case{-1, true, false},
                         Case{2, true, true}, Case{3, true, true}}) {
        open(c.type);
        EXPECT_EQ(field("moneyCoupon") != nullptr, c.coupon) << c.type;
        EXPECT_EQ(field("moneyFee") != nullptr, c.fee) << c.type;
        EXPECT_EQ(find(QStringLiteral("moneyDialogSubtitle")) != nullptr, c.coupon && c.fee) << c.type;
        // Nothing was confirmed, so the dialog must be closed here; otherwise the next round's
        // lookups could find the fields of this one.
        window->overlay()->closeTop();
    }
}

TEST_F(BillMoneyDialogTest, IncomeTakesTheTotalOnly) {
    open(1);
    type("moneyTotal", "50");
    confirm();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_DOUBLE_EQ(answers[0].total, 50.0);
    EXPECT_DOUBLE_EQ(answers[0].value, 0.0);
    EXPECT_EQ(routes(), 0);
}

TEST_F(BillMoneyDialogTest, CouponUpToTheTotal) {
    struct Case {
        const char* coupon;
        std::optional<double> value;  // none: refused
    };
    // The limit itself is allowed: a coupon of 100 on a total of 100 gives -100, while 100.01 is
    // refused.
    for (const Case c : {Case{"1", -1.0}, Case{"100", -100.0}, Case{"100.01", std::nullopt}}) {
        answers.clear();
        toasts.clear();
        open(0);
        type("moneyTotal", "100");
        type("moneyCoupon", c.coupon);
        confirm();
        if (c.value) {
            ASSERT_EQ(answers.size(), 1u) << c.coupon;
            EXPECT_DOUBLE_EQ(answers[0].total, 100.0);
            EXPECT_DOUBLE_EQ(answers[0].value, *c.value);
        } else {
            EXPECT_TRUE(answers.empty());
            EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("优惠金额不能大于总金额")});
            EXPECT_TRUE(field("moneyCoupon")->hasFocus());
            window->overlay()->closeTop();
        }
    }
}

// The pair has room for one value only, so typing a coupon empties the fee and the other way
// round. The fee is typed last here, hence +1 and not -2.
TEST_F(BillMoneyDialogTest, TransferFeeAndCouponExcludeEachOther) {
    open(2);
    type("moneyTotal", "1001");
    type("moneyFee", "1");
    type("moneyCoupon", "2");
    EXPECT_EQ(field("moneyFee")->text(), QString());
    type("moneyFee", "1");
    EXPECT_EQ(field("moneyCoupon")->text(), QString());
    confirm();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_DOUBLE_EQ(answers[0].total, 1001.0);
    EXPECT_DOUBLE_EQ(answers[0].value, 1.0);
}

TEST_F(BillMoneyDialogTest, FeeUpToTheTotal) {
    open(3);
    type("moneyTotal", "20");
    type("moneyFee", "20.5");
    confirm();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("手续费不能大于转出总金额")});
    EXPECT_TRUE(field("moneyFee")->hasFocus());
    // The refusal left the same dialog open, so the fee can be corrected in place. 20 equals the
    // total and passes.
    type("moneyFee", "20");
    confirm();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_DOUBLE_EQ(answers[0].value, 20.0);
}

TEST_F(BillMoneyDialogTest, ACommaDecimalKeyboardTypesTotalAndFeeToTheCent) {
    // With a decimal comma 1001,5 must come out as 1001.5 and not as 10015 or 1001.
    ScopedLocale german("de_DE");
    open(2);
    type("moneyTotal", "1001,5");
    type("moneyFee", "1,25");
    confirm();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_DOUBLE_EQ(answers[0].total, 1001.5);
    EXPECT_DOUBLE_EQ(answers[0].value, 1.25);
}

TEST_F(BillMoneyDialogTest, EnterConfirmsFromEveryField) {
    struct Case {
        int type;
        const char* field;  // where Enter is pressed
        double value;
    };
    // Type 1 has no coupon field and answers 0. The others get a coupon of 2, which must arrive as
    // -2 even when Enter is pressed in the total field.
    for (const Case c : {Case{1, "moneyTotal", 0.0}, Case{0, "moneyTotal", -2.0}, Case{2, "moneyTotal", -2.0},
                         Case{2, "moneyCoupon", -2.0}}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.field);
        answers.clear();
        open(c.type);
        type("moneyTotal", "30");
        if (field("moneyCoupon")) type("moneyCoupon", "2");
        QTest::keyClick(field(c.field), Qt::Key_Return);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_DOUBLE_EQ(answers[0].total, 30.0);
        EXPECT_DOUBLE_EQ(answers[0].value, c.value);
        EXPECT_EQ(routes(), 0);
    }
}

TEST_F(BillMoneyDialogTest, NoTotalIsRefused) {
    for (const char* total : {"", "0"}) {
        toasts.clear();
        open(0);
        type("moneyTotal", total);
        confirm();
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请输入金额")}) << total;
        EXPECT_EQ(routes(), 1);
        window->overlay()->closeTop();
    }
    // The answers are not cleared between the rounds, so this one check covers both the empty
    // total and the zero.
    EXPECT_TRUE(answers.empty());
}

TEST_F(BillMoneyDialogTest, OpensOnThePair) {
    // The negative value opens as a coupon without its sign, and the fee stays empty. A whole
    // total shows no decimals, whereas 12.5 below shows two.
    open(2, {100.0, -4.0});
    EXPECT_EQ(field("moneyTotal")->text(), QStringLiteral("100"));
    EXPECT_EQ(field("moneyCoupon")->text(), QStringLiteral("4"));
    EXPECT_EQ(field("moneyFee")->text(), QString());
    window->overlay()->closeTop();
    open(0, {12.5, 3.0});  // no fee field for spending
    EXPECT_EQ(field("moneyTotal")->text(), QStringLiteral("12.50"));
    // A positive value is a fee, so it must not turn up in the coupon field either.
    EXPECT_EQ(field("moneyCoupon")->text(), QString());
}

TEST_F(BillMoneyDialogTest, TipsExplainFeeAndCoupon) {
    open(1);
    click(QStringLiteral("moneyDialogHelp"));
    // The tips lie as a second route above the dialog; closing them must bring back one route, the
    // dialog itself.
    EXPECT_EQ(routes(), 2);
    QStringList texts;
    for (auto* l : window->overlay()->topRoute()->findChildren<QLabel*>()) texts << l->text();
    const QString all = texts.join('|');
    EXPECT_TRUE(all.contains(QStringLiteral("手续费"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("实际支出 = 总金额 - 优惠金额"))) << all.toStdString();
    clickText(QStringLiteral("好的，知道了"));
    EXPECT_EQ(routes(), 1);
}

}  // namespace
