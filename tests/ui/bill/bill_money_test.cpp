// The amounts and notes a bill shows: signs by type, fee and coupon,
// refunds, currencies and reimbursed amounts, and the row's two texts.
#include "bill_fixture.h"

#include "generated/LocalizationScope.h"
#include "ui/base/base.h"
#include "ui/bill/BillDataHelper.h"
#include "ui/bill/BillViewHelper.h"

namespace {

// Builds small bills and pins what BillDataHelper::getDisplayMoney makes of them, then what
// BillViewHelper::getBillMoney turns that kind of bill into for a row. The bills come from the
// fixture's bill() and pass through wrappers that add a fee, refunds or a currency record. Each
// wrapper takes the bill by value and returns it, so wrappers nest in one expression. The broad
// cases sit in tables checked by one loop, and the last test compares the row texts with the
// lighter shape that stands for them when rows are measured.
class BillMoneyTest : public BillTestBase {
protected:
    // A spend of 100 with one refund of 30 recorded in the bill itself.
    static Bill oneRefundRecord() {
        // The refund sits in refundid and refundv here, not in refundMap, so the display code has
        // to read both forms. The result is the same as for a map entry of 30: 100 - 30 leaves 70,
        // with the note 已退款30.00.
        Bill b = bill(Bill::TYPE_SPEND, 100);
        extraOf(b).refundid = 7;
        extraOf(b).refundv = 30;
        return b;
    }
};

// The sign of the fee picks the note: 2 reads as 手续费2.00, while -5 reads as 优惠5.00 without its
// minus. An extra is created just when the bill has none, because replacing it would drop refunds
// or a currency record that an inner wrapper has set.
Bill withFee(Bill b, double fee) {
    if (!b.extra) b.extra = BillExtra{};
    b.extra->transfee = fee;
    return b;
}

// The whole map is replaced, not merged, so a second call would discard the first call's refunds.
// The result depends on the sum of the values: 20 and 30 against a bill of 50 count as a full
// refund.
Bill withRefunds(Bill b, BillExtra::RefundMap refunds) {
    if (!b.extra) b.extra = BillExtra{};
    b.extra->refundMap = std::move(refunds);
    return b;
}

// The record carries three currency and amount pairs: source, target and base. They stand beside
// the bill's own money and are not checked against it here, so a case has to choose numbers that
// fit together.
Bill withCurrency(Bill b, const CurrencyExtra& c) {
    if (!b.extra) b.extra = BillExtra{};
    b.extra->curr = c;
    return b;
}

// Starts from a default Bill instead of the fixture's bill(), so nothing but type, money and extra
// is filled in. A share that is negative or equal to money stands for a bill reimbursed without an
// amount of its own.
Bill reimbursed(double money, double share) {
    Bill b;
    b.type = Bill::TYPE_BAOXIAO;
    b.money = money;
    b.extra = BillExtra{};
    b.extra->baoxiaoed = 1;
    b.extra->baoxiaov = share;
    return b;
}

TEST_F(BillMoneyTest, AmountsAndNotesByKindOfBill) {
    const Bill singleRefund = oneRefundRecord();
    struct Case {
        const char* name;
        Bill bill;
        // The type expected from the display code, which can differ from the bill's own. A spend
        // of 100 with 130 refunded leaves -30, so it is reported as type 1, income, and shown as
        // +30.00.
        qint64 billType;
        // What is left after refunds, never below zero in these cases. A fee does not enter: 90
        // with a refund of 10 and a fee of 1.5 gives 80.
        double money;
        // The total ignores refunds and adds the size of the fee or coupon: 90 and 1.5 give 91.50,
        // 90 and -10 give 100.00. The shown amount takes the fee in for a transfer or repayment
        // (100 and 2 show 102.00) but not for a spend or a debt bill, whose fee appears in the
        // total and the note.
        QString show, moneyStr, total;
        QStringList items;
        // The notes when the real amount is asked for as well. It closes the list, after refund
        // and fee, with a label chosen by type. The debt bill has no such label and gets the bare
        // 100.00. A bill without other notes gets no real amount either.
        QStringList withReal;
    } cases[] = {
        {"plain spend", bill(Bill::TYPE_SPEND, 12.5), 0, 12.5, "-12.50", "-12.50", "-12.50", {}, {}},
        {"income", bill(Bill::TYPE_INCOME, 3000), 1, 3000, "+3000.00", "+3000.00", "+3000.00", {}, {}},
        {"interest expense", bill(Bill::TYPE_INTEREST_EXPENSE, 3), 10, 3, "-3.00", "-3.00", "-3.00", {}, {}},
        {"interest income", bill(Bill::TYPE_INTEREST_INCOME, 3), 11, 3, "+3.00", "+3.00", "+3.00", {}, {}},
        {"refund bill", bill(Bill::TYPE_REFUND, 8), 20, 8, "8.00", "8.00", "8.00", {}, {}},
        {"reimbursable, open", bill(Bill::TYPE_BAOXIAO, 40), 5, 40, "40.00", "40.00", "40.00", {}, {}},
        {"fully refunded", withRefunds(bill(Bill::TYPE_SPEND, 50), {{91, 20}, {92, 30}}), 0, 0, "-0.00", "-0.00",
         "-50.00", {"已全额退款"}, {"已全额退款", "实际支出0.00"}},
        {"refunds beyond the bill", withRefunds(bill(Bill::TYPE_SPEND, 100), {{91, 130}}), 1, 30, "+30.00", "+30.00",
         "-100.00", {"已退款130.00"}, {"已退款130.00", "实际收入30.00"}},
        {"one refund record", singleRefund, 0, 70, "-70.00", "-70.00", "-100.00", {"已退款30.00"},
         {"已退款30.00", "实际支出70.00"}},
        {"transfer with fee", withFee(bill(Bill::TYPE_TRANSFER, 100), 2), 2, 100, "102.00", "100.00", "102.00",
         {"手续费2.00"}, {"手续费2.00", "实际转入100.00"}},
        {"repayment with coupon", withFee(bill(Bill::TYPE_REPAY, 100), -5), 3, 100, "105.00", "100.00", "105.00",
         {"优惠5.00"}, {"优惠5.00", "实际转出100.00"}},
        {"spend with coupon", withFee(bill(Bill::TYPE_SPEND, 90), -10), 0, 90, "-90.00", "-90.00", "-100.00",
         {"优惠10.00"}, {"优惠10.00", "实际支出90.00"}},
        {"refund and fee", withRefunds(withFee(bill(Bill::TYPE_SPEND, 90), 1.5), {{91, 10}}), 0, 80, "-80.00",
         "-80.00", "-91.50", {"已退款10.00", "手续费1.50"}, {"已退款10.00", "手续费1.50", "实际支出80.00"}},
        {"income with refund", withRefunds(bill(Bill::TYPE_INCOME, 10), {{91, 4}}), 1, 6, "+6.00", "+6.00",
         "+10.00", {"已退款4.00"}, {"已退款4.00", "实际收入6.00"}},
        {"cents adding up to a full refund", withRefunds(bill(Bill::TYPE_SPEND, 0.3), {{91, 0.1}, {92, 0.2}}), 0, 0,
         "-0.00", "-0.00", "-0.30", {"已全额退款"}, {"已全额退款", "实际支出0.00"}},
        {"debt bill with fee", withFee(bill(Bill::TYPE_BORROW_IN, 100), 1), 6, 100, "100.00", "100.00", "101.00",
         {"手续费1.00"}, {"手续费1.00", "100.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BillMoneyItems m = BillDataHelper::getDisplayMoney(c.bill);
        EXPECT_EQ(m.billType, c.billType);
        // The row of cents depends on this check. In doubles 0.1 + 0.2 is slightly more than 0.3,
        // so a raw comparison would see refunds beyond the bill and turn it into an income. The
        // remainder has to come out as zero, since EXPECT_DOUBLE_EQ leaves no useful slack around
        // 0.
        EXPECT_DOUBLE_EQ(m.money, c.money);
        EXPECT_EQ(m.showMoneyStr, c.show);
        EXPECT_EQ(m.moneyStr, c.moneyStr);
        EXPECT_EQ(m.totalMoneyStr, c.total);
        EXPECT_EQ(m.items, c.items);
        // No bill in this table has a currency record, and the one of type TYPE_BAOXIAO is still
        // open, so both optional amounts must stay unset and not merely be zero or empty.
        EXPECT_FALSE(m.approxMoneyStr);
        EXPECT_FALSE(m.baoxiaoMoney);
        EXPECT_EQ(BillDataHelper::getDisplayMoney(c.bill, true).items, c.withReal);
    }
}

// The shown amount is in the source currency. The approximate one is the base amount when the
// source is foreign, and the target amount when the source is already the base currency. If the
// amount needed is 0 there is no approximate text: USD 10 with CNY 72 as target but 0 as base does
// not fall back to the 72.
TEST_F(BillMoneyTest, ForeignCurrencyRecordsSignTheAmountAndAddTheOtherCurrency) {
    struct Case {
        const char* name;
        Bill bill;
        QString show, total;
        std::optional<QString> approx;
        QStringList items;
    } cases[] = {
        {"foreign spend", withCurrency(bill(Bill::TYPE_SPEND, 72), currency("USD", 10, "CNY", 72, "CNY", 72)),
         "-$10.00", "-$10.00", QStringLiteral("≈-¥72.00"), {}},
        {"base currency into a foreign account",
         withCurrency(bill(Bill::TYPE_SPEND, 100), currency("CNY", 100, "USD", 14, "CNY", 100)), "-¥100.00",
         "-¥100.00", QStringLiteral("≈-$14.00"), {}},
        {"base currency, no target amount",
         withCurrency(bill(Bill::TYPE_SPEND, 100), currency("CNY", 100, "USD", 0, "CNY", 100)), "-¥100.00",
         "-¥100.00", std::nullopt, {}},
        {"no base amount", withCurrency(bill(Bill::TYPE_INCOME, 72), currency("USD", 10, "CNY", 72, "CNY", 0)),
         "+$10.00", "+$10.00", std::nullopt, {}},
        {"foreign with fee: the fee comes off the source amount",
         withFee(withCurrency(bill(Bill::TYPE_SPEND, 64.8), currency("USD", 10, "CNY", 72, "CNY", 72)), 1),
         "-$9.00", "-$10.00", QStringLiteral("≈-¥72.00"), {"手续费$1.00"}},
        {"foreign transfer shows the source amount",
         withFee(withCurrency(bill(Bill::TYPE_TRANSFER, 500), currency("EUR", 70, "CNY", 500, "CNY", 500)), 2),
         "€70.00", "€70.00", QStringLiteral("≈¥500.00"), {"手续费€2.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BillMoneyItems m = BillDataHelper::getDisplayMoney(c.bill);
        // With a fee of 1 on a source of 10, the spend shows 10 - 1 = $9.00, while the total stays
        // $10.00 and the approximate text stays at ¥72.00. The transfer keeps its full €70.00 and
        // mentions the fee of 2 in the note alone.
        EXPECT_EQ(m.showMoneyStr, c.show);
        EXPECT_EQ(m.totalMoneyStr, c.total);
        EXPECT_EQ(m.approxMoneyStr, c.approx);
        EXPECT_EQ(m.items, c.items);
    }
}

TEST_F(BillMoneyTest, BaseCurrencySignAndThousandsFollowTheUsersSwitches) {
    Bill b = withFee(bill(Bill::TYPE_SPEND, 12345.6), -4);
    EXPECT_EQ(BillDataHelper::getDisplayMoney(b).showMoneyStr, QStringLiteral("-12345.60"));
    // The same unchanged bill is formatted before and after the switches, so they must be read at
    // each call and not fixed when the bill is built. The coupon of 4 gives the total 12345.60 + 4
    // = 12349.60, and its note takes the currency sign too.
    UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
    UserApiConfigs::updateUserSwitch(QStringLiteral("thousands"), 1);
    const BillMoneyItems m = BillDataHelper::getDisplayMoney(b);
    EXPECT_EQ(m.showMoneyStr, QStringLiteral("-¥12,345.60"));
    EXPECT_EQ(m.totalMoneyStr, QStringLiteral("-¥12,349.60"));
    EXPECT_EQ(m.items, QStringList{QStringLiteral("优惠¥4.00")});
}

TEST_F(BillMoneyTest, EnglishNotesPutABlankBetweenLabelAndAmount) {
    LocalizationScope::setUp({QStringLiteral("en")});
    // The refund lowers the real amount but the fee does not: 100 - 30 = 70. The last label is
    // taken from the localisation itself, so a change of its wording does not break this test,
    // whereas the refund and fee labels are pinned literally.
    EXPECT_EQ(BillDataHelper::getDisplayMoney(withRefunds(withFee(bill(Bill::TYPE_SPEND, 100), 2), {{91, 30}}), true)
                  .items,
              (QStringList{"Refunded 30.00", "Fee 2.00", S::of().spend_real() + " 70.00"}));
    EXPECT_EQ(BillDataHelper::getDisplayMoney(withRefunds(bill(Bill::TYPE_SPEND, 100), {{91, 100}})).items,
              QStringList{QStringLiteral("Fully refunded")});
    EXPECT_EQ(BillDataHelper::getDisplayMoney(withFee(bill(Bill::TYPE_SPEND, 10), -1)).items,
              QStringList{QStringLiteral("Coupon 1.00")});
}

TEST_F(BillMoneyTest, ReimbursedWithAnAmountOfItsOwn) {
    const BillMoneyItems gain = BillDataHelper::getDisplayMoney(reimbursed(100, 120));
    EXPECT_EQ(gain.baoxiaoMoney, 120.0);
    EXPECT_EQ(gain.baoxiaoMoneyStr, QStringLiteral("120.00"));
    EXPECT_EQ(gain.moneyStr, QStringLiteral("100.00"));
    // The same amount as the bill is no amount of its own.
    EXPECT_FALSE(BillDataHelper::getDisplayMoney(reimbursed(100, 100)).baoxiaoMoney);
    // A negative share counts as none given, so the bill falls back to its plain amount.
    EXPECT_FALSE(BillDataHelper::getDisplayMoney(reimbursed(100, -1)).baoxiaoMoney);

    const BillMoneyTexts more = BillViewHelper::getBillMoney(reimbursed(100, 120));
    // Stops the test here if a run is missing, because the lines below index both runs.
    ASSERT_EQ(more.money.size(), 2);
    EXPECT_EQ(plainTextOf(more.money), QStringLiteral("120.00/100.00"));
    // The first run is coloured by comparing the share with the bill: 120 against 100 is a gain
    // and takes the income colour, 80 against 100 a loss and takes the spend colour. The bill's
    // own amount keeps the reimbursable colour.
    EXPECT_EQ(more.money[0].style.color, getBillColor(Bill::TYPE_INCOME));
    EXPECT_EQ(more.money[1].style.color, getBillColor(Bill::TYPE_BAOXIAO));
    EXPECT_EQ(more.money[0].style.size, 16);
    const BillMoneyTexts less = BillViewHelper::getBillMoney(reimbursed(100, 80));
    EXPECT_EQ(plainTextOf(less.money), QStringLiteral("80.00/100.00"));
    EXPECT_EQ(less.money[0].style.color, getBillColor(Bill::TYPE_SPEND));
    EXPECT_FALSE(less.caption);
}

TEST_F(BillMoneyTest, RowTextsCarryTheAccountTextAndNotesInTheCaption) {
    Bill transfer = withFee(bill(Bill::TYPE_TRANSFER, 100), 2);
    // The account text comes first and the notes follow it in brackets. With one of the two
    // missing the other stands alone: notes keep their brackets, and an account text without notes
    // gets none.
    transfer.descinfo = QStringLiteral("招商银行->支付宝");
    BillMoneyTexts t = BillViewHelper::getBillMoney(transfer);
    EXPECT_EQ(plainTextOf(t.money), QStringLiteral("102.00"));
    EXPECT_EQ(t.money[0].style.color, getBillColor(Bill::TYPE_TRANSFER));
    ASSERT_TRUE(t.caption);
    EXPECT_EQ(plainTextOf(*t.caption), QStringLiteral("招商银行->支付宝(手续费2.00)"));

    Bill over = withRefunds(bill(Bill::TYPE_SPEND, 100), {{91, 130}});
    t = BillViewHelper::getBillMoney(over);
    EXPECT_EQ(plainTextOf(t.money), QStringLiteral("+30.00"));
    EXPECT_EQ(t.money[0].style.color, getBillColor(Bill::TYPE_INCOME)) << "a gain reads in the income colour";
    EXPECT_EQ(plainTextOf(*t.caption), QStringLiteral("(已退款130.00)"));

    Bill account = bill(Bill::TYPE_SPEND, 5);
    account.descinfo = QStringLiteral("现金");
    EXPECT_EQ(plainTextOf(*BillViewHelper::getBillMoney(account).caption), QStringLiteral("现金"));
    EXPECT_FALSE(BillViewHelper::getBillMoney(bill(Bill::TYPE_SPEND, 5)).caption) << "nothing to say, no caption";
}

TEST_F(BillMoneyTest, TheMeasuredShapeHasTheShownRunsAndCaption) {
    // A list measures rows by the shape alone: a caption or a second amount
    // the shape missed would make a row too short for what it paints.
    Bill described = bill(Bill::TYPE_SPEND, 5);
    described.descinfo = QStringLiteral("现金");
    Bill blankDescription = bill(Bill::TYPE_SPEND, 5);
    // Setting an empty text is a different state from leaving the field untouched as the plain
    // bill does, so shape and texts must agree on whether it makes a caption.
    blankDescription.descinfo = QString();
    const struct {
        const char* name;
        Bill bill;
    } cases[] = {
        {"plain", bill(Bill::TYPE_SPEND, 12.5)},
        {"account text", described},
        {"empty account text", blankDescription},
        {"fee", withFee(bill(Bill::TYPE_TRANSFER, 100), 2)},
        {"coupon", withFee(bill(Bill::TYPE_REPAY, 100), -5)},
        {"zero fee", withFee(bill(Bill::TYPE_TRANSFER, 100), 0)},
        {"refunds", withRefunds(bill(Bill::TYPE_SPEND, 50), {{91, 20}})},
        {"one refund record", oneRefundRecord()},
        {"reimbursed with an amount of its own", reimbursed(100, 120)},
        {"reimbursed with the bill's amount", reimbursed(100, 100)},
        {"foreign with fee",
         withFee(withCurrency(bill(Bill::TYPE_SPEND, 64.8), currency("USD", 10, "CNY", 72, "CNY", 72)), 1)},
    };
    // Reduces a text to the font of each run, in order. Wording and colour are left out because
    // they need not match in the shape, but a missing, extra or reordered run still makes the
    // lists differ.
    auto fonts = [](const StyledText& text) {
        QList<std::tuple<std::optional<qreal>, std::optional<int>, QString>> out;
        for (const TextSpan& span : text) out.append({span.style.size, span.style.weight, span.style.family});
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BillMoneyTexts shown = BillViewHelper::getBillMoney(c.bill);
        const BillMoneyTexts shape = BillViewHelper::getBillMoneyShape(c.bill);
        EXPECT_EQ(fonts(shape.money), fonts(shown.money));
        // Must be an assertion that stops the test: the next step dereferences both captions after
        // looking at just one of them.
        ASSERT_EQ(shape.caption.has_value(), shown.caption.has_value());
        if (shown.caption) {
            EXPECT_EQ(fonts(*shape.caption), fonts(*shown.caption));
        }
    }
}

}  // namespace
