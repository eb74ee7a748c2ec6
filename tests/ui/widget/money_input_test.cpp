#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/PrecisionLimitFormatter.h"

#include <QLineEdit>
#include <QToolButton>
#include <QTest>

namespace {

struct MoneyCase {
    const char* oldText;
    const char* typed;
    const char* expected;
    int cursor;  // -1: not checked
};

TEST(PrecisionLimitFormatter, MoneyRuleWithTwoDigitsAndDotSeparator) {
    const PrecisionLimitFormatter f(2, QStringLiteral("."));
    const MoneyCase cases[] = {
        {"12.3", "12.34", "12.34", -1},
        {"12.34", "12.345", "12.34", -1},  // a third fraction digit is refused
        {"", ".", "0.", 2},                // a bare separator gets its zero, caret at the end
        {"", "-", "-", -1},
        {"-", "-.", "-", -1},  // a sign followed by the separator
        {"1.2", "1.2.", "1.2", -1},
        {"00", "007", "00", -1},  // two leading zeros are refused
        {"-0", "-00", "-0", -1},
        {"", "0", "0", -1},
        {"0", "05", "05", -1},
        {"5", "", "", -1},  // deleting the last character empties the field
        {"-5", "-", "-", -1},
        {"12", "12.", "12.", -1},
        {"", "1234567.89", "1234567.89", -1},
    };
    for (const auto& c : cases) {
        const EditValue out = f.formatEditUpdate({QString::fromUtf8(c.oldText), -1}, {QString::fromUtf8(c.typed), -1});
        EXPECT_EQ(out.text, QString::fromUtf8(c.expected)) << c.oldText << " -> " << c.typed;
        if (c.cursor >= 0) {
            EXPECT_EQ(out.cursor, c.cursor) << c.typed;
        }
    }
}

TEST(PrecisionLimitFormatter, EnsureSeparatorCountsFractionDigitsAfterTheOnlySeparator) {
    const PrecisionLimitFormatter f(2);
    EXPECT_TRUE(f.ensureSeparator("123", ","));
    EXPECT_TRUE(f.ensureSeparator("1,23", ","));
    EXPECT_FALSE(f.ensureSeparator("1,234", ","));
    EXPECT_FALSE(f.ensureSeparator("1,2,3", ","));
    // A comma separator does not treat "." specially.
    const PrecisionLimitFormatter comma(2, QStringLiteral(","));
    EXPECT_EQ(comma.formatEditUpdate({"", -1}, {",", -1}).text, QStringLiteral("0,"));
    EXPECT_EQ(comma.formatEditUpdate({"1,2", -1}, {"1,234", -1}).text, QStringLiteral("1,2"));
}

class MoneyFieldTest : public AppTestBase {};

TEST_F(MoneyFieldTest, TypedMoneyFollowsThePrecisionRuleAndThenTheLengthLimit) {
    KitWindow w(QSize(600, 400));
    auto* field = new QLineEdit();
    auto* row = new OptionEditItem(QStringLiteral("金额"), field, {.lengthLimit = 12, .isMoney = true}, w.home());
    row->resize(500, 56);
    row->show();
    field->setFocus();
    QTest::keyClicks(field, "12.345");
    EXPECT_EQ(field->text(), QStringLiteral("12.34"));
    // A second refused digit is refused against what the field shows.
    QTest::keyClicks(field, "67");
    EXPECT_EQ(field->text(), QStringLiteral("12.34"));
    field->clear();
    QTest::keyClicks(field, ".");
    EXPECT_EQ(field->text(), QStringLiteral("0."));
    EXPECT_EQ(field->cursorPosition(), 2);
    field->clear();
    // Typed key by key, the second zero is refused, so "7" follows one zero.
    QTest::keyClicks(field, "007");
    EXPECT_EQ(field->text(), QStringLiteral("07"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QString());
    // Thirteen digits: the precision rule lets them pass, the limit cuts.
    QTest::keyClicks(field, "1234567890123");
    EXPECT_EQ(field->text(), QStringLiteral("123456789012"));
}

TEST_F(MoneyFieldTest, ClearButtonEmptiesTheFieldThenCallsOnClearAndRowTapFocusesTheField) {
    KitWindow w(QSize(600, 400));
    auto* field = new QLineEdit(QStringLiteral("备注"));
    int cleared = 0;
    auto* row = new OptionEditItem(QStringLiteral("备注"), field,
                                   {.maxLine = 0, .withClearButton = true, .onClear = [&] {
                                        cleared += 1;
                                        EXPECT_TRUE(field->text().isEmpty());
                                    }},
                                   w.home());
    row->resize(500, 56);
    row->show();
    EXPECT_EQ(row->lineCount(), 1);
    ASSERT_NE(row->clearButton(), nullptr);
    QTest::mouseClick(row->clearButton(), Qt::LeftButton);
    EXPECT_EQ(cleared, 1);
    w.window()->activateWindow();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 28));
    EXPECT_TRUE(field->hasFocus());
}

}  // namespace
