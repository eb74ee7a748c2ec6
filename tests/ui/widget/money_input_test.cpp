#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/InputFormatters.h"
#include "ui/widget/PrecisionLimitFormatter.h"
#include "ui/widget/TypedMoney.h"
#include "utils/money/VLMoneyFormatter.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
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

// The three kinds of amount field: a money row (it reads group marks), a
// field whose validator takes digits and one point only, and one that says
// a comma is its point.
enum class FieldKind { MoneyRow, NoGroupMarks, CommaIsPoint };

QLineEdit* amountField(FieldKind kind, QWidget* parent) {
    auto* field = new QLineEdit();
    if (kind == FieldKind::MoneyRow) {
        auto* row = new OptionEditItem(QStringLiteral("金额"), field, {.lengthLimit = 12, .isMoney = true}, parent);
        row->resize(500, 56);
        row->show();
        return field;
    }
    field->setParent(parent);
    field->show();
    if (kind == FieldKind::NoGroupMarks)
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(\\.[0-9]*)?")), field));
    applyInputFormatters(field, {precisionFormatter(PrecisionLimitFormatter(2)), lengthLimitingFormatter(12)});
    typed_money::acceptTypedMoney(field, {.commaMayGroup = kind != FieldKind::CommaIsPoint});
    return field;
}

// Types the text key by key; characters beyond ASCII come as an input
// method or a foreign layout sends them (no key code, just the text).
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

TEST_F(MoneyFieldTest, TypedDecimalPointsFollowTheUsersNumberFormat) {
    // The system's number format counts as well: under a comma-decimal
    // system (the suite's second run) a comma is a point everywhere.
    const bool systemComma = QLocale::system().decimalPoint() == QStringLiteral(",");
    const struct {
        const char* locale;
        FieldKind kind;
        const char* typed;
        const char* text;
        double value;
        const char* toast = nullptr;
    } cases[] = {
        {"de_DE", FieldKind::MoneyRow, "12,5", "12.5", 12.5},
        {"de_DE", FieldKind::NoGroupMarks, "12,5", "12.5", 12.5},
        {"de_DE", FieldKind::CommaIsPoint, "0,75", "0.75", 0.75},
        {"de_DE", FieldKind::MoneyRow, "12,345", "12.34", 12.34, "最多2位小数"},
        {"de_DE", FieldKind::MoneyRow, "1,5,", "1.5", 1.5},  // one point only
        {"fr_FR", FieldKind::MoneyRow, "7,25", "7.25", 7.25},
        // Where "," groups thousands, a money row keeps it as a group mark.
        {"zh_CN", FieldKind::MoneyRow, "1,25", systemComma ? "1.25" : "1,25", systemComma ? 1.25 : 125},
        {"en_US", FieldKind::NoGroupMarks, "12,5", "12.5", 12.5},
        {"en_US", FieldKind::CommaIsPoint, "12,5", "12.5", 12.5},
        {"zh_CN", FieldKind::MoneyRow, "12。5", "12.5", 12.5},  // a Chinese input method's period
        {"zh_CN", FieldKind::MoneyRow, "1234567890123", "123456789012", 123456789012, "金额不能超过12位"},
    };
    KitWindow w(QSize(600, 400));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        ScopedLocale locale(c.locale);
        ToastRecorder toasts;
        QLineEdit* field = amountField(c.kind, w.home());
        field->setFocus();
        typeText(field, QString::fromUtf8(c.typed));
        EXPECT_EQ(field->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(VLMoneyFormatter::string2Double(field->text()), c.value);
        EXPECT_EQ(toasts.texts(), c.toast ? QStringList{QString::fromUtf8(c.toast)} : QStringList());
    }
}

TEST(TypedMoney, WhatCountsAsTheDecimalPoint) {
    ScopedLocale locale("zh_CN");
    const bool systemComma = QLocale::system().decimalPoint() == QStringLiteral(",");
    EXPECT_TRUE(typed_money::isDecimalPoint(QStringLiteral("."), true));
    EXPECT_TRUE(typed_money::isDecimalPoint(QStringLiteral("。"), true));
    EXPECT_TRUE(typed_money::isDecimalPoint(QStringLiteral(","), false)) << "the keypad has no group marks";
    EXPECT_EQ(typed_money::isDecimalPoint(QStringLiteral(","), true), systemComma);
    EXPECT_FALSE(typed_money::isDecimalPoint(QStringLiteral("a"), false));
    EXPECT_FALSE(typed_money::isDecimalPoint(QString(), false));
    ScopedLocale arabic("ar_EG");
    EXPECT_TRUE(typed_money::isDecimalPoint(QLocale().decimalPoint(), true));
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
