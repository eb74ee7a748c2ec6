// The repeat sheet as the task form opens it: choosing, limits, confirming
// into the stored form, and leaving without Confirm.
#include "repeattask_fixture.h"
#include "ui/common/DateWheels.h"
#include "ui/cycle/repeattask/widget/repeat_picker.h"

namespace {

class RepeatPickerTest : public RepeatTaskUiTest {
protected:
    // Opens the sheet with an existing rule, or with none as for a new task. Every call of the
    // callback is recorded in answers, so an empty list means that nothing was confirmed.
    void open(std::optional<RepeatConfig> rule = std::nullopt) {
        RepeatTaskRepeatPicker::show(window->home(), rule,
                                     [this](const QString& type, const std::optional<QStringList>& values) {
                                         answers.push_back({type, values});
                                     });
        // Lets the sheet come up before it is looked for.
        QCoreApplication::processEvents();
        ASSERT_NE(picker(), nullptr);
    }
    // Looked up by name at every call, so no pointer to a closed sheet is kept.
    RepeatTaskRepeatPicker* picker() const { return find<RepeatTaskRepeatPicker>(QStringLiteral("repeatPicker")); }
    // Taps by object name: kind "Month" and value 5 give "repeatMonth_5". Tapping a chosen cell
    // takes it off again.
    void cell(const char* kind, int value) {
        click(QStringLiteral("repeat%1_%2").arg(QString::fromLatin1(kind)).arg(value));
    }
    void confirm() { clickText(QStringLiteral("确定")); }

    struct Answer {
        QString type;
        // Empty for a rule that needs no values, such as every day.
        std::optional<QStringList> values;
    };
    std::vector<Answer> answers;
};

TEST_F(RepeatPickerTest, MonthDaysComeBackSorted) {
    open();
    EXPECT_EQ(picker()->type(), QStringLiteral("month"));
    // Tapped out of order on purpose. The result is sorted as numbers; as texts, "5" would come
    // last.
    for (int d : {20, 5, 32}) cell("Month", d);
    confirm();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].type, QStringLiteral("month"));
    EXPECT_EQ(answers[0].values, QStringList({"5", "20", "32"}));
    // The sheet counts as a route, so zero means that confirming has closed it.
    EXPECT_EQ(routes(), 0);
}

TEST_F(RepeatPickerTest, ConfirmWithoutChoiceKeepsTheSheet) {
    open();
    confirm();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请选择重复周期")});
    // Still open, and the toast tells the user what is missing.
    EXPECT_EQ(routes(), 1);
}

TEST_F(RepeatPickerTest, AllWeekdaysAreEveryDay) {
    open();
    click(QStringLiteral("repeatKind_week"));
    // With all seven chosen the weekly rule is the same as a daily one, so the answer changes its
    // type to "day" and carries no values.
    for (int d = 7; d >= 1; --d) cell("Week", d);
    confirm();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].type, QStringLiteral("day"));
    EXPECT_FALSE(answers[0].values);
}

TEST_F(RepeatPickerTest, EleventhValueIsRefusedUntilOneIsFreed) {
    open();
    for (int d = 1; d <= 10; ++d) cell("Month", d);
    // Ten are chosen already, so this tap only brings the toast and leaves the choice as it was.
    cell("Month", 11);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("最多能添加 10 条")});
    EXPECT_EQ(picker()->values()->size(), 10);
    cell("Month", 3);  // off
    // Nine are left after 3 was taken off, so the value refused before now fits.
    cell("Month", 11);
    EXPECT_EQ(picker()->values()->size(), 10);
    EXPECT_TRUE(picker()->values()->contains(QStringLiteral("11")));
    EXPECT_FALSE(picker()->values()->contains(QStringLiteral("3")));
}

TEST_F(RepeatPickerTest, EachKindKeepsItsChoices) {
    open();
    cell("Month", 5);
    click(QStringLiteral("repeatKind_week"));
    cell("Week", 2);
    click(QStringLiteral("repeatKind_month"));
    auto* five = find<QAbstractButton>(QStringLiteral("repeatMonth_5"));
    ASSERT_NE(five, nullptr);
    // The weekday 2 chosen in between does not mix with the month days, and the 5 is back.
    EXPECT_EQ(picker()->values(), QStringList{QStringLiteral("5")});
    confirm();
    // at() throws on an empty list, so a missing answer fails the test.
    EXPECT_EQ(answers.at(0).values, QStringList{QStringLiteral("5")});
}

TEST_F(RepeatPickerTest, StepStartsAtFifteen) {
    open();
    click(QStringLiteral("repeatKind_bystep"));
    auto* wheel = find<NumberWheel>(QStringLiteral("repeatStep"));
    ASSERT_NE(wheel, nullptr);
    // The wheel is not turned: its starting value counts as a choice and can be confirmed as it
    // is.
    EXPECT_EQ(wheel->value(), 15);
    confirm();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].type, QStringLiteral("bystep"));
    EXPECT_EQ(answers[0].values, QStringList{QStringLiteral("15")});
}

TEST_F(RepeatPickerTest, YearDatesAreUniqueAndSorted) {
    open();
    click(QStringLiteral("repeatKind_year"));
    // 12-1: the month wheel one step back from 1.
    auto* month = find<NumberWheel>(QStringLiteral("repeatYearMonth"));
    ASSERT_NE(month, nullptr);
    month->setFocus();
    // The wheel goes round, so one step up from 1 lands on 12.
    QTest::keyClick(month, Qt::Key_Up);
    click(QStringLiteral("repeatYearAdd"));
    click(QStringLiteral("repeatYearAdd"));  // the same date again
    // Fetched again after adding, in place of the pointer from before.
    month = find<NumberWheel>(QStringLiteral("repeatYearMonth"));
    month->setFocus();
    // Three steps over the end: 12, 1, 2, 3.
    for (int i = 0; i < 3; ++i) QTest::keyClick(month, Qt::Key_Down);  // 12 -> 3
    auto* day = find<NumberWheel>(QStringLiteral("repeatYearDay"));
    day->setFocus();
    for (int i = 0; i < 14; ++i) QTest::keyClick(day, Qt::Key_Down);  // 1 -> 15
    click(QStringLiteral("repeatYearAdd"));
    // While the sheet is open the dates stand in the order they were added, and the repeated 12-1
    // appears once.
    EXPECT_EQ(picker()->values(), QStringList({"12-1", "3-15"}));
    confirm();
    // Confirming sorts by month and day as numbers; as texts, "12-1" would stay ahead of "3-15".
    EXPECT_EQ(answers.at(0).values, QStringList({"3-15", "12-1"}));
}

TEST_F(RepeatPickerTest, LeavingWithoutConfirmChangesNothing) {
    RepeatConfig rule;
    rule.type = QStringLiteral("month");
    rule.value = {QStringLiteral("5"), QStringLiteral("20")};
    open(rule);
    // 5 is part of the given rule, so the tap removes it and 20 remains.
    cell("Month", 5);
    EXPECT_EQ(picker()->values(), QStringList{QStringLiteral("20")});
    // Closes the sheet from outside, without its confirm button; the callback must stay silent.
    window->overlay()->closeTop();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(rule.value, QStringList({"5", "20"}));
}

}  // namespace
