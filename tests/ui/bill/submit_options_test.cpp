// The entry screen's option chips: the fee and coupon chips with their bar
// and hint, the bill time chip and its past-day time, the reimbursement
// chip, the flag chip, and the texts they show.
#include "submit_entry_fixture.h"

#include "core/Clock.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/bill/submit/add_bill_items.h"
#include "ui/bill/submit/submit_options.h"
#include "ui/bill/widget/CalculatePanel.h"
#include "ui/billflag/BillFlagDialog.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/common/TipsSheets.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/switches.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <memory>

namespace {

// Tuesday 15 December 2026, 10:20:45 local time.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 20, 45));

// The hint is a sum over the evaluated entries. A fee of 5 on a transfer of 100 leaves the
// outgoing side at 100.00 and lowers the incoming side to 95.00, while a coupon of 5 lowers the
// outgoing side and leaves the incoming one. Types 2 and 3 name both sides; types 0 and 5 name the
// amount spent alone.
TEST(SubmitOptionTexts, HintsFollowTheModeTheTypeAndTheAmounts) {
    const S s = S::of();
    struct Case {
        bool fee;
        QString value;
        int type;
        QString total;
        QString hint;
    };
    // Both value and total may be unfinished sums: "2+3" of "60+40" reads as 5 of 100. A value of
    // "0" gives the general prompt, and one above the total gives the refusal. A total of "0"
    // splits by type: with a coupon of 5, type 3 is refused but type 0 still gets the general
    // prompt. A fee on type 0 falls back to the coupon prompt for spending.
    const std::vector<Case> cases{
        {true, "5", 2, "100", "实际转出100.00, 转入95.00"},
        {false, "5", 2, "100", "实际转出95.00, 转入100.00"},
        {true, "2+3", 3, "60+40", "实际转出100.00, 转入95.00"},
        {true, "0.1", 2, "0.3", "实际转出0.30, 转入0.20"},  // no binary residue
        {true, "150", 2, "100", s.bill_fee_can_not_than_total_money()},
        {false, "150", 2, "100", s.bill_coupon_can_not_than_total_money()},
        {true, "0", 2, "100", s.fee_for_transfer_hint()},
        {false, "5", 3, "0", s.bill_coupon_can_not_than_total_money()},
        {false, "0", 3, "0", s.coupon_hint_transfer()},
        {false, "5", 0, "100", "实际支出95.00"},
        {false, "5", 5, "100", "实际支出95.00"},
        {false, "5", 0, "0", s.coupon_hint_spend()},
        {false, "150", 0, "100", s.bill_coupon_can_not_than_total_money()},
        {true, "5", 0, "100", s.coupon_hint_spend()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(submit_options::getFeeOrCouponHint(c.fee, c.value, c.type, c.total), c.hint)
            << c.fee << " " << c.value.toStdString() << " type " << c.type << " of " << c.total.toStdString();
    // The table spells these prefixes out, so a changed translation fails here too and shows that
    // the wording moved, not the arithmetic.
    EXPECT_EQ(s.transfer_out_real(), "实际转出");
    EXPECT_EQ(s.spend_real(), "实际支出");
}

// The label evaluates the expression before deciding: "2+1" is 3 and is shown with two decimals,
// while "2-5" is -3, not above zero, and leaves the plain name just as "0" does.
TEST(SubmitOptionTexts, ClosedChipsShowAValueAboveZero) {
    EXPECT_EQ(submit_options::chipLabel("手续费", "2+1"), "手续费(3.00)");
    EXPECT_EQ(submit_options::chipLabel("优惠券", "1234.5"), "优惠券(1234.50)");  // never grouped
    EXPECT_EQ(submit_options::chipLabel("手续费", "0"), "手续费");
    EXPECT_EQ(submit_options::chipLabel("手续费", "2-5"), "手续费");
}

// Days are told apart by calendar date, not by elapsed hours. 14 December 23:59:59 is less than
// eleven hours before kNow and 00:00 of that day more than thirty-four, yet both read as
// yesterday. Older days of the same year show month and day, another year adds the year, and
// tomorrow gets no name of its own.
TEST(SubmitOptionTexts, TheTimeChipNamesTheLastThreeDays) {
    const struct {
        QDateTime t;
        bool withTime;
        QString text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 15), QTime(0, 0, 0)), false, "今天"},
        {QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59)), true, "今天 23:59"},
        {QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)), false, "昨天"},
        {QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0)), true, "昨天 00:00"},
        {QDateTime(QDate(2026, 12, 13), QTime(8, 5)), false, "前天"},
        {QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)), false, "12-12"},
        {QDateTime(QDate(2026, 1, 2), QTime(7, 3)), true, "01-02 07:03"},
        {QDateTime(QDate(2025, 12, 31), QTime(7, 3)), false, "2025-12-31"},
        {QDateTime(QDate(2026, 12, 16), QTime(7, 3)), false, "12-16"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(submit_options::printDate(c.t, c.withTime, kNow), c.text) << c.t.toString().toStdString();
}

// The screen with "A" logged in, its chip row, and the clock at kNow.
class SubmitOptionsTest : public SubmitEntryTestBase {
protected:
    // The fixed clock makes 15 December 2026 "today" for the pages opened afterwards, which the
    // expected dates and chip labels rely on. It goes in after the base set-up and before a test
    // opens its first page.
    void SetUp() override {
        SubmitEntryTestBase::SetUp();
        Clock::setSource([] { return kNow.toMSecsSinceEpoch(); });
        server->replyJson(QStringLiteral("/user/updateconfig"), Json{{"ec", 200}, {"data", nullptr}});
    }
    // The window goes first, so no page is still alive when the clock source is taken away. The
    // base class resets the window again, which does nothing on an empty pointer.
    void TearDown() override {
        window.reset();
        Clock::setSource({});
        SubmitEntryTestBase::TearDown();
    }
    void press(const char* name) { pressChip(name); }
    // Sends key presses straight to the page, whichever widget has the focus, so the page must be
    // open. What they edit depends on the open entry: the fee, the coupon or else the amount.
    void type(const QString& keys) {
        for (QChar k : keys) QTest::keyClick(page, k.toLatin1());
    }
    QString hint() const { return page->findChild<QLabel*>("submitTransFeeHint")->text(); }
    // Tells which page of the stack is current. The bar stays current while it slides out, so a
    // test that closes an entry has to wait before expecting false.
    bool barShown() const {
        auto* stack = page->findChild<QStackedWidget*>("submitMoneyStack");
        return stack->currentWidget()->objectName() == "submitTransFeeLayout";
    }
    // Closes the topmost route, if there is one, and lets the removal finish so that the next
    // press reaches the page.
    void closeOverlay() {
        if (OverlayRoute* r = overlay()) r->close();
        settle();
    }
};

// The tips are marked as seen beforehand; otherwise the first press on the coupon chip would put
// the explanation sheet over the page.
TEST_F(SubmitOptionsTest, FeeAndCouponPanelsSwapTheKeypadAndShowTheHint) {
    KV::saveUserBool(CouponChipWidget::kTipsShownKey, true);
    openNew();
    page->selectTab(2);
    settle();
    // No entry is open yet, so these keys go into the amount, which the later hints use as their
    // total.
    type("100");
    EXPECT_TRUE(chipShown("submitFeeChip"));
    EXPECT_TRUE(chipShown("submitCouponChip"));

    press("submitFeeChip");
    EXPECT_TRUE(page->feeCheckProvider.value());
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(chip("submitFeeChip")->doneMark());
    type("5");
    EXPECT_EQ(page->feeValueProvider.value(), "5");
    EXPECT_EQ(page->moneyProvider.value(), "100") << "the keypad edits the fee";
    EXPECT_EQ(hint(), "实际转出100.00, 转入95.00");

    press("submitCouponChip");  // opening the coupon closes the fee
    EXPECT_FALSE(page->feeCheckProvider.value());
    EXPECT_TRUE(page->couponCheckProvider.value());
    // The fee was 5 and must be back at "0" by now, so the hint takes off the coupon alone: 100 -
    // 5 = 95 going out, with the full 100 coming in.
    type("5");
    EXPECT_EQ(page->feeValueProvider.value(), "0") << "fee and coupon exclude each other";
    EXPECT_EQ(hint(), "实际转出95.00, 转入100.00");

    press("submitFeeChip");
    EXPECT_FALSE(page->couponCheckProvider.value());
    // The fee starts again from "0", so the sum typed here comes to 3 and the closed chip shows
    // 3.00, with nothing left of the earlier 5.
    type("2+1");
    press("submitFeeChip");  // closed: the keypad returns to the amount
    EXPECT_FALSE(page->feeCheckProvider.value());
    EXPECT_EQ(chip("submitFeeChip")->label(), "手续费(3.00)");
    EXPECT_FALSE(chip("submitFeeChip")->doneMark());
    EXPECT_EQ(page->calculatePanel()->expression(), "100");
    (void)waitUntil([&] { return !barShown(); });
    // The result of the wait is dropped on purpose: if it times out, this check fails and gives
    // the message.
    EXPECT_FALSE(barShown()) << "the remark row is back once the bar slid out";
    // The digit is appended to the "100" from before, giving "1001". That shows the keypad is
    // bound to the amount again and carries on from its old expression.
    type("1");
    EXPECT_EQ(page->moneyProvider.value(), "1001");
}

TEST_F(SubmitOptionsTest, SpendingCouponAndIncomeHideTheChips) {
    KV::saveUserBool(CouponChipWidget::kTipsShownKey, true);
    openNew();
    EXPECT_FALSE(chipShown("submitFeeChip")) << "fees are for transfers";
    type("100");
    press("submitCouponChip");
    type("5");
    EXPECT_EQ(hint(), "实际支出95.00");
    auto* bar = page->findChild<SubmitTransFeeLayout*>();
    ASSERT_NE(bar, nullptr);
    (void)waitUntil([&] { return bar->slideOffset() == 0; });
    EXPECT_EQ(bar->slideOffset(), 0) << "slid into place";

    // Leaving the tab closes the entry but does not clear it: the check goes false while the value
    // stays "5".
    page->selectTab(1);  // income closes the coupon entry and hides its chip
    settle();
    EXPECT_FALSE(page->couponCheckProvider.value());
    EXPECT_FALSE(chipShown("submitCouponChip"));
    EXPECT_FALSE(chipShown("submitFeeChip"));
    EXPECT_EQ(page->couponValueProvider.value(), "5") << "the coupon typed still counts";
    (void)waitUntil([&] { return !barShown(); });
    EXPECT_FALSE(barShown());
}

// The tips are not marked as seen here, so the first press opens both the entry and the sheet.
TEST_F(SubmitOptionsTest, TheCouponIsExplainedOncePerUser) {
    openNew();
    press("submitCouponChip");
    ASSERT_NE(overlay(), nullptr);
    EXPECT_NE(overlay()->findChild<IndexTipsListSheet*>(), nullptr);
    EXPECT_TRUE(page->couponCheckProvider.value()) << "the entry opens under the sheet";
    // Reads the key by its literal text instead of kTipsShownKey, so renaming the stored key,
    // which would explain the coupon again to users who have seen it, fails here. The sheet is
    // still open, so the mark is set on showing it, not on closing it.
    EXPECT_TRUE(KV::getUserBool("coupon_tips_show"));
    closeOverlay();
    // The entry is already open, so this press closes it and the next one opens it again, this
    // time without the sheet.
    press("submitCouponChip");
    press("submitCouponChip");
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(page->couponCheckProvider.value());
}

TEST_F(SubmitOptionsTest, EnterConfirmsTheCouponExplanation) {
    openNew();
    press("submitCouponChip");
    ASSERT_NE(overlay(), nullptr);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The key goes to whatever holds the focus, not to the page, so the test also covers that the
    // sheet takes the focus when it opens.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return overlay() == nullptr; }));
    EXPECT_TRUE(page->couponCheckProvider.value()) << "the coupon entry stays open under it";
}

// The new time is one second after the day's last synchronised bill, so 21:15:30 gives 21:15:31.
// At second 59 it stays as it is and does not run into the next minute. Without such a bill the
// chosen day gets the current hour and minute with zero seconds: 10:20:45 becomes 10:20:00.
TEST_F(SubmitOptionsTest, APastDayWithoutTimeFollowsThatDaysLastSyncedBill) {
    const QDate yesterday(2026, 12, 14);
    const struct {
        std::optional<QTime> synced;  // the last synchronised bill of yesterday
        QDateTime expected;
    } cases[] = {
        {QTime(21, 15, 30), QDateTime(yesterday, QTime(21, 15, 31))},
        {QTime(21, 15, 59), QDateTime(yesterday, QTime(21, 15, 59))},
        {std::nullopt, QDateTime(yesterday, QTime(10, 20, 0))},
    };
    for (const auto& c : cases) {
        // The cases share one database, so the bills of the case before must go. Otherwise the
        // 21:15:59 bill would still be found in the last case, which expects none.
        ASSERT_TRUE(BillDao().clearRange("A", kBook, 0, 4102444800));
        Bill unsynced = bill(2, 0, 3);
        // Later than both synchronised times, so if this bill were considered it would win and the
        // expected times would not match.
        unsynced.time = QDateTime(yesterday, QTime(23, 0)).toSecsSinceEpoch();
        unsynced.status = Bill::STATUS_CHANGED;
        store(unsynced);  // not yet synchronised: not considered
        if (c.synced) {
            Bill b = bill(1, 0, 10);
            b.time = QDateTime(yesterday, *c.synced).toSecsSinceEpoch();
            store(b);
        }
        openNew();
        EXPECT_EQ(chip("submitTimeChip")->label(), "今天");
        press("submitTimeChip");
        auto* picker = window->window()->findChild<DatePickerWidget*>("submitDatePicker");
        ASSERT_NE(picker, nullptr);
        // Emits the calendar's own signal instead of clicking a day cell, which avoids depending
        // on the cell layout. The lookup answers later, hence the settle before the checks.
        emit picker->calendar()->clicked(yesterday);
        settle();
        EXPECT_EQ(page->dateNotifier.value(), c.expected);
        EXPECT_EQ(chip("submitTimeChip")->label(), "昨天");
        EXPECT_EQ(overlay(), nullptr) << "the sheet closed";
    }
}

// The order matters: the newer time is set after the day is clicked but before settle() lets the
// answer in. An answer applied late would show as 21:15:31 on the 14th.
TEST_F(SubmitOptionsTest, ALookupAnswerNeverReplacesANewerChoice) {
    Bill b = bill(1, 0, 10);
    b.time = QDateTime(QDate(2026, 12, 14), QTime(21, 15, 30)).toSecsSinceEpoch();
    store(b);
    openNew();
    press("submitTimeChip");
    auto* picker = window->window()->findChild<DatePickerWidget*>("submitDatePicker");
    ASSERT_NE(picker, nullptr);
    emit picker->calendar()->clicked(QDate(2026, 12, 14));  // the lookup is under way
    const QDateTime newer(QDate(2026, 12, 15), QTime(8, 0));
    page->dateNotifier.set(newer);
    settle();
    EXPECT_EQ(page->dateNotifier.value(), newer);
}

// Choosing today takes the clock's hour and minute and drops the seconds, so 10:20:45 is stored as
// 10:20:00.
TEST_F(SubmitOptionsTest, TodayKeepsTheHourAndMinuteAndTheTimeOptionShowsIt) {
    openNew();
    press("submitTimeChip");
    emit window->window()->findChild<DatePickerWidget*>("submitDatePicker")->calendar()->clicked(QDate(2026, 12, 15));
    settle();
    EXPECT_EQ(page->dateNotifier.value(), QDateTime(QDate(2026, 12, 15), QTime(10, 20, 0)));

    // The switch is set before a new page is opened, and the chip of that page then carries the
    // time as well as the day.
    UserApiConfigs::updateUserSwitch("billtimeon", 1);
    openNew();
    EXPECT_EQ(chip("submitTimeChip")->label(), "今天 10:20");
    EXPECT_EQ(chip("submitTimeChip")->accessibleName(), "账单时间 今天 10:20");
}

// The chip toggles the bill type between 0 and 5. It needs the switch on and a logged-in user, and
// it is hidden on the income tab. For a refunded bill it stays visible but refuses.
TEST_F(SubmitOptionsTest, ReimbursementChipFollowsItsSwitchTheLoginAndRefunds) {
    openNew();
    EXPECT_FALSE(chipShown("submitBaoxiaoChip")) << "switch off by default";

    UserApiConfigs::updateUserSwitch("baoxiaoon", 1);
    openNew();
    ASSERT_TRUE(chipShown("submitBaoxiaoChip"));
    press("submitBaoxiaoChip");
    EXPECT_EQ(page->billTypeProvider.value(), 5);
    EXPECT_EQ(chip("submitBaoxiaoChip")->accessibleName(), "报销 " + S::of().a11y_switch_on());
    press("submitBaoxiaoChip");
    EXPECT_EQ(page->billTypeProvider.value(), 0);
    page->selectTab(1);
    settle();
    EXPECT_FALSE(chipShown("submitBaoxiaoChip"));

    // A bill with a refund recorded on it. Pressing the chip must leave the type at 0 and answer
    // with a toast, so the recorder is in place before the press.
    Bill refunded = bill(9, 0, 50);
    extraOf(refunded).refundid = 3;
    extraOf(refunded).refundv = 10;
    ToastRecorder toasts;
    openNew([&] {
        SubmitBillParams p;
        p.editBill = refunded;
        return p;
    }());
    press("submitBaoxiaoChip");
    EXPECT_EQ(page->billTypeProvider.value(), 0);
    EXPECT_EQ(toasts.texts(), QStringList{"已退款的账单，不能标记为报销"});

    AccountManager::resetForTests();
    AccountManager::init();
    openNew();
    EXPECT_FALSE(chipShown("submitBaoxiaoChip")) << "logged out";
}

TEST_F(SubmitOptionsTest, TheFlagChipEditsTheBitsAndGoesWithTheFeature) {
    openNew();
    ASSERT_TRUE(chipShown("submitFlagChip"));
    press("submitFlagChip");
    auto* dialog = window->window()->findChild<BillFlagDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QWidget*>("billFlagNotBudget"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("billFlagConfirm"), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->billFlagNotifier.value(), 2);

    press("submitFlagChip");
    // Looked up afresh, since confirming closed the first dialog and its pointer must not be used
    // again.
    dialog = window->window()->findChild<BillFlagDialog*>();
    QTest::mouseClick(dialog->findChild<VLSwitchWidget*>("billFlagSwitch"), Qt::LeftButton);
    // Turning the switch off asks first. The warning is recorded in dialogs instead of being
    // clicked through, so the test runs its confirm callback by hand; the assert guards the index.
    ASSERT_EQ(dialogs.size(), 1u);  // the warning
    dialogs[0].options.confirmCallback();
    settle();
    // Confirming clears the bits set earlier, from 2 to 0, along with the feature itself. The chip
    // is removed from the page, not just hidden, so the lookup finds nothing.
    EXPECT_EQ(page->billFlagNotifier.value(), 0);
    EXPECT_FALSE(page->billFlagOpen());
    EXPECT_EQ(chip("submitFlagChip"), nullptr) << "the chip goes at once";
}

TEST_F(SubmitOptionsTest, AnOpeningChipBeyondTheEdgeIsScrolledIntoView) {
    UserApiConfigs::updateUserSwitch("baoxiaoon", 1);
    KV::saveUserBool(CouponChipWidget::kTipsShownKey, true);
    openNew({}, QSize(450, 800));
    auto* scroll = page->chipsScroll();
    // Forces the overflow whatever the fonts and label widths are; the assert on the edge below
    // confirms that there is something to scroll.
    scroll->setFixedWidth(120);  // a row narrower than its chips
    settle();
    AbsBillChip* coupon = chip("submitCouponChip");
    // QRect::right() is one less than the real edge, hence the + 1. The row must bring this edge
    // to the viewport's right side: for an edge at 228 and a viewport of 120 it scrolls to 108, or
    // to the scroll bar's maximum if that is smaller.
    const int edge = coupon->geometry().right() + 1 + 28;
    ASSERT_GT(edge, scroll->viewport()->width());
    press("submitCouponChip");
    const int wanted = edge - scroll->viewport()->width();
    // The row scrolls over a short animation.
    (void)waitUntil([&] {
        return scroll->horizontalScrollBar()->value() == std::min(wanted, scroll->horizontalScrollBar()->maximum());
    });
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), std::min(wanted, scroll->horizontalScrollBar()->maximum()));
    // Without this, a maximum of 0 would let the check above pass with nothing scrolled.
    EXPECT_GT(scroll->horizontalScrollBar()->value(), 0);

}

// Writes pictures for viewing and compares nothing. It is skipped, before any setting is touched,
// unless the variable names a directory. Two themes and three sizes give six files, such as
// options_dark_450.png; the name holds the width alone, so the sizes need different widths.
TEST_F(SubmitOptionsTest, Shots) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    UserApiConfigs::updateUserSwitch("baoxiaoon", 1);
    KV::saveUserBool(CouponChipWidget::kTipsShownKey, true);
    for (const bool dark : {false, true}) {
        // Set before the page is opened, because a new window is attached to the theme current at
        // that moment.
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            openNew({}, size);
            page->selectTab(2);
            settle();
            type("100");
            press("submitFeeChip");
            type("5");
            // Waits out the slide plus a margin, so the bar is at rest in the picture.
            QTest::qWait(SubmitTransFeeLayout::kSlideMs + 50);
            settle();
            window->window()->grab().save(QDir(dir).filePath(
                QStringLiteral("options_%1_%2.png").arg(dark ? "dark" : "light").arg(size.width())));
        }
    }
    // Drops the theme chosen in the loop, so that it does not carry over into later tests.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
