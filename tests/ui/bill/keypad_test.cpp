/*
 * Exercises the bill keypad at two levels: first its state object alone, with callbacks recorded
 * into vectors, then the real panel in a window through mouse clicks and key events. Both levels
 * share short typing scripts, which cellOf turns into cell indexes, so "1.5+1" means the same
 * presses in either. Each edit is judged by the expression text and by the value reported with it.
 * A save only hands the amount over: the expression stays until the owner confirms with onSaved,
 * and several tests depend on that. The formatter's marks are static, so a test that changes them
 * holds a guard that puts them back.
 */
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/base.h"
#include "ui/bill/widget/CalculatePanel.h"
#include "ui/bill/widget/CalculatePanelState.h"
#include "ui/bill/widget/InputCell.h"
#include "ui/theme/ThemeManager.h"
#include "utils/money/VLMoneyFormatter.h"

#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <optional>
#include <vector>

namespace {

// The decimal and group marks for the length of a test.
class ScopedMarks {
public:
    // The members copy the current marks before the body overwrites them, so this must be
    // constructed before anything that formats or parses with the new marks.
    ScopedMarks(const char* decimal, const char* group)
        : _decimal(VLMoneyFormatter::decimalSeparator), _group(VLMoneyFormatter::groupSeparator) {
        VLMoneyFormatter::decimalSeparator = QString::fromUtf8(decimal);
        VLMoneyFormatter::groupSeparator = QString::fromUtf8(group);
    }
    // Runs also when an ASSERT returns early from the test, so a failing test does not pass its
    // marks on to the next.
    ~ScopedMarks() {
        VLMoneyFormatter::decimalSeparator = _decimal;
        VLMoneyFormatter::groupSeparator = _group;
    }

private:
    QString _decimal, _group;
};

// The cell a character of a typing script stands for: digits, "+", "-",
// "." (the decimal mark cell) and "<" (backspace).
int cellOf(QChar c) {
    // The four symbols return before the digit lookup, because digitValue gives -1 for them.
    if (c == QLatin1Char('+')) return CalculatePanelState::kPlusCell;
    if (c == QLatin1Char('-')) return CalculatePanelState::kMinusCell;
    if (c == QLatin1Char('.')) return CalculatePanelState::kPointCell;
    if (c == QLatin1Char('<')) return CalculatePanelState::kBackspaceCell;
    const int digit = c.digitValue();
    // Searches for the digit instead of computing an index, because the cells are not in numeric
    // order: "1" is cell 0, "7" is cell 8 and "0" is cell 13.
    for (int i = 0; i < CalculatePanelState::kCellCount; ++i)
        if (CalculatePanelState::digitOfCell(i) == digit) return i;
    // ADD_FAILURE marks the test failed without stopping it; the fatal macros would not compile in
    // a function that returns a value.
    ADD_FAILURE() << "no cell for " << c.toLatin1();
    return -1;
}

// One call of onValueChanged. The text is kept as it was at that moment, so later edits do not
// change an earlier report.
struct Report {
    double value;
    QString expression;
};

// A state wired to record what it reports and saves.
struct Recorded {
    // The callbacks are attached after the state is built, so the start value itself is not
    // recorded. They capture this, so a Recorded must stay where it was constructed: a copy would
    // still write into the first object's vectors.
    explicit Recorded(double initValue = 0) : state(initValue) {
        state.onValueChanged = [this](double v, const QString& e) { reports.push_back({v, e}); };
        state.onSave = [this](bool again, double v) { saves.emplace_back(again, v); };
    }
    // Presses one cell per character, so limits and rewriting apply between the characters just as
    // they do for a user.
    void type(const char* script) {
        for (QChar c : QString::fromUtf8(script)) state.pressCell(cellOf(c));
    }
    CalculatePanelState state;
    std::vector<Report> reports;
    std::vector<std::pair<bool, double>> saves;
};

class KeypadStateTest : public AppTestBase {
protected:
    // Lives as long as the test, not the table row, which is why loops over cases clear it
    // themselves.
    ToastRecorder toasts;
};

TEST_F(KeypadStateTest, EvaluatesExpressionTexts) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"12", 12},
        {"12.", 12},
        {" 12 ", 12},
        {"1,234.5", 1234.5},  // group marks are dropped
        {"12+", 12},
        {"12-", 12},
        {"+5", 5},
        {"12+3", 15},
        {"12-3", 9},
        {"3-12", 0},  // negative results read as 0
        {"abc", 0},
        {"abc+2", 2},
        {"1+2+3", 0},  // not an amount expression
        // To the cent, where plain doubles would be off by a hair.
        {"0.1+0.2", 0.3},
        {"0.3-0.1", 0.2},
        {"19.99+0.01", 20},
        {"99999999.99+99999999.99", 199999999.98},
        {"1.5+1", 2.5},
    };
    for (const auto& c : cases) {
        // Exact comparison on purpose: "0.1+0.2" has to give the double nearest to 0.3, where
        // plain addition gives 0.30000000000000004.
        EXPECT_EQ(CalculatePanelState::calculateValue(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

// Each row sets a start text, presses its keys and checks the text, the last report and the toast.
// Take "0.1" with "+.2+": the first plus rewrites the amount with two decimals as "0.10+", the
// point after an operator becomes "0.", the 2 makes "0.10+0.2", and the second plus collapses the
// sum into "0.30+". Whole results are written without decimals, as in "5+3" to "8+".
TEST_F(KeypadStateTest, TypingEditsTheExpression) {
    const struct {
        const char* start;
        const char* keys;
        const char* expression;
        // Optional, because a report of 0 and no report differ: backspace on "5" reports 0,
        // backspace on "0" reports nothing.
        std::optional<double> reported;  // the last report; none: nothing reported
        const char* toast = nullptr;
    } cases[] = {
        // Backspace.
        {"0", "<", "0", std::nullopt},
        {"5", "<", "0", 0},
        {"5+", "<", "5", 5},
        {"12.3", "<<", "12", 12},
        // Operators: a trailing one is replaced, otherwise the value is written first.
        {"5+", "-", "5-", 5},
        {"5-", "-", "5-", 5},
        {"5+3", "+", "8+", 8},
        {"12+3", "-", "15-", 15},
        {"1.5+1", "+", "2.50+", 2.5},
        {"8-9", "+", "0", 0},
        {"0", "+", "0", 0},
        {"0.1", "+.2+", "0.30+", 0.3},
        // Decimal mark.
        {"12", ".", "12.", 12},
        {"0", ".", "0.", 0},
        {"12.", ".", "12.", 12},  // unchanged but still reported
        {"5+", ".", "5+0.", 5},
        {"5+1", ".", "5+1.", 6},
        {"5+0.", ".", "5+0.", 5},
        // Digits and leading zeros.
        {"0", "0", "0", 0},
        {"0", "007", "7", 7},
        {"12", "3", "123", 123},
        {"12.", "34", "12.34", 12.34},
        {"5+", "0", "5+0", 5},
        {"5+0", "3", "5+03", 8},
        {"0.00", "5", "5", 5},  // the empty-amount hint counts as "0"
        // Limits: 8 integer digits, 2 decimals, for either operand.
        {"12345678", "9", "12345678", std::nullopt, "数字长度不能超过8位"},
        // A fraction digit only meets the two-decimals rule.
        {"12345678", ".1", "12345678.1", 12345678.1},
        {"12.34", "5", "12.34", std::nullopt, "最多2位小数"},
        {"25.00", "1", "25.00", std::nullopt, "最多2位小数"},
        {"5+12345678", "9", "5+12345678", std::nullopt, "数字长度不能超过8位"},
        {"5+1.23", "4", "5+1.23", std::nullopt, "最多2位小数"},
        // Longer operands than typing allows take no further integer digit.
        {"123456789", "1", "123456789", std::nullopt, "数字长度不能超过8位"},
        {"123456789.5", "1", "123456789.51", 123456789.51},
        {"99999999", "+99999999+", "199999998+", 199999998},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " then " + c.keys);
        toasts.clear();
        Recorded r;
        // Assigning the text goes round the typing rules and reports nothing, so a row can start
        // from a text that typing would refuse, such as nine integer digits.
        r.state.expression = QString::fromUtf8(c.start);
        r.type(c.keys);
        EXPECT_EQ(r.state.expression, QString::fromUtf8(c.expression));
        // Only the last report is compared, since a script of several keys may report after each
        // of them.
        if (c.reported) {
            // Fatal, because back() on an empty vector is undefined.
            ASSERT_FALSE(r.reports.empty());
            EXPECT_EQ(r.reports.back().value, *c.reported);
            EXPECT_EQ(r.reports.back().expression, r.state.expression);
        } else {
            EXPECT_TRUE(r.reports.empty());
        }
        // Compares the whole list, so a refused key must toast once and an accepted one not at
        // all.
        EXPECT_EQ(toasts.texts(), c.toast ? QStringList{QString::fromUtf8(c.toast)} : QStringList{});
        EXPECT_TRUE(r.saves.empty());
    }
}

// Zero and negative amounts start as "0". A whole amount starts with one decimal, so 25 becomes
// "25.0" and there is still room for one digit under the two-decimals rule: typing 5 gives
// "25.05".
TEST_F(KeypadStateTest, StartsFromTheInitialAmount) {
    EXPECT_EQ(CalculatePanelState(0).expression, "0");
    EXPECT_EQ(CalculatePanelState(-3).expression, "0");
    EXPECT_EQ(CalculatePanelState(12.5).expression, "12.5");
    Recorded r(25);
    EXPECT_EQ(r.state.expression, "25.0");
    r.type("5");
    EXPECT_EQ(r.state.expression, "25.05");
    EXPECT_EQ(r.reports.back().value, 25.05);
}

TEST_F(KeypadStateTest, SaveAndAgainHandOverTheValueAndClearOnlyOnceSaved) {
    // The guard on the "again" cell depends on elapsed time; a fake clock makes the 200 ms steps
    // below exact.
    FakeClock clock(1'000'000);
    Recorded r;
    r.type("12+3.5");
    // Typing the sum has already produced reports, so the final check counts from here.
    const size_t reports = r.reports.size();
    r.state.pressCell(CalculatePanelState::kSaveCell);
    r.state.pressCell(CalculatePanelState::kSaveCell);  // no time guard on save
    ASSERT_EQ(r.saves.size(), 2u);
    EXPECT_EQ(r.saves[0], std::make_pair(false, 15.5));
    EXPECT_EQ(r.saves[1], std::make_pair(false, 15.5)) << "a refused save keeps the expression";
    EXPECT_EQ(r.state.expression, "12+3.5");
    // The test plays the owner's part: without this call the expression would stay "12+3.5".
    r.state.onSaved();
    EXPECT_EQ(r.state.expression, "0");

    r.type("8");
    r.state.pressCell(CalculatePanelState::kAgainCell);
    r.state.onSaved();
    clock.advance(200);  // a double tap: dropped
    r.state.pressCell(CalculatePanelState::kAgainCell);
    clock.advance(200);  // 400 ms after the accepted press
    r.type("9");
    // This press comes 400 ms after the accepted one but only 200 ms after the dropped one. It is
    // accepted, so a dropped press does not start the guard anew.
    r.state.pressCell(CalculatePanelState::kAgainCell);
    ASSERT_EQ(r.saves.size(), 4u);
    EXPECT_EQ(r.saves[2], std::make_pair(true, 8.0));
    EXPECT_EQ(r.saves[3], std::make_pair(true, 9.0));
    EXPECT_EQ(r.state.expression, "9");
    // Saving reports nothing: only the two digits typed since did.
    EXPECT_EQ(r.reports.size(), reports + 2);
}

TEST_F(KeypadStateTest, LongPressOnBackspaceClears) {
    Recorded r;
    r.type("12+3");
    // Unlike onSaved, which clears silently, this clears and reports the value 0 with the text
    // "0".
    r.state.longPressBackspace();
    EXPECT_EQ(r.state.expression, "0");
    EXPECT_EQ(r.reports.back().value, 0);
    EXPECT_EQ(r.reports.back().expression, "0");
}

// In these rows a key that is not taken leaves the expression as it was. The keypad "=" shows the
// plus rule at work: "2+3" is first evaluated to 5 and then gets its operator, giving "5+".
TEST_F(KeypadStateTest, HardwareKeysPressTheirCells) {
    const struct {
        const char* start;
        int key;
        bool keypad;
        bool isDown;
        bool taken;
        const char* expression;
    } cases[] = {
        {"2+3", Qt::Key_Equal, true, true, true, "5+"},  // keypad "=" acts as "+"
        {"2+3", Qt::Key_Equal, false, true, false, "2+3"},
        {"2", Qt::Key_7, true, true, true, "27"},
        {"2", Qt::Key_7, false, true, true, "27"},
        {"2", Qt::Key_7, false, false, false, "2"},  // releases are not taken
        {"2", Qt::Key_Plus, false, true, true, "2+"},
        {"2", Qt::Key_Minus, true, true, true, "2-"},
        {"2", Qt::Key_Period, true, true, true, "2."},
        {"2", CalculatePanelState::kIdeographicFullStop, false, true, true, "2."},
        // Comma-decimal keyboards: the comma key and the number pad's decimal key.
        {"12", Qt::Key_Comma, false, true, true, "12."},
        {"12", Qt::Key_Comma, true, true, true, "12."},
        {"25", Qt::Key_Backspace, false, true, true, "2"},
        {"25", Qt::Key_Delete, false, true, true, "2"},
        {"25", Qt::Key_A, false, true, false, "25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Recorded r;
        r.state.expression = QString::fromUtf8(c.start);
        EXPECT_EQ(r.state.onKeyboardInput(c.key, c.keypad, c.isDown), c.taken);
        EXPECT_EQ(r.state.expression, QString::fromUtf8(c.expression));
    }
    // Pins the size of the map, so a key added or removed fails here even when no row above
    // presses it.
    EXPECT_EQ(CalculatePanelState::KeyboardMap().size(), 33u);

    Recorded enter;
    enter.type("6");
    EXPECT_TRUE(enter.state.onKeyboardInput(Qt::Key_Enter, true, true));
    // Nothing confirmed the first save, so the 6 is still there for the second key to hand over.
    EXPECT_TRUE(enter.state.onKeyboardInput(Qt::Key_Return, false, true));
    ASSERT_EQ(enter.saves.size(), 2u);
    EXPECT_EQ(enter.saves[0], std::make_pair(false, 6.0));
}

TEST_F(KeypadStateTest, CommaDecimalMark) {
    // Set before the state is built, because the start amount is written with the mark in force at
    // that moment.
    ScopedMarks marks(",", ".");
    EXPECT_EQ(CalculatePanelState::calculateValue(QStringLiteral("1,5+1")), 2.5);
    Recorded r(25);
    EXPECT_EQ(r.state.expression, "25,0");  // reads back as 25, not 250
    EXPECT_EQ(CalculatePanelState::calculateValue(r.state.expression), 25);
    r.state.expression = QStringLiteral("1");
    // The script's "." names the decimal cell whatever its mark. So "1" becomes "1,", then "1,5",
    // and the plus writes the amount out as "1,50+" before the last 1.
    r.type(".5+1");
    EXPECT_EQ(r.state.expression, "1,50+1");
    EXPECT_EQ(r.reports.back().value, 2.5);
}

// Both results come from the window's size alone, so no window is needed. Width does not decide by
// itself: at 1200 wide the margin stays 12 while the cell ratio goes from 5 to 3 as the height
// grows from 700 to 1400.
TEST_F(KeypadStateTest, MarginsAndCellShapeFollowTheWindow) {
    const struct {
        QSizeF window;
        double margin;
        double ratio;
    } cases[] = {
        {{390, 844}, 6, 2},     // phone
        {{844, 390}, 6, 5},     // phone on its side
        {{800, 1000}, 12, 2.5}, // tablet
        {{1000, 700}, 8, 4},    // tablet on its side
        {{1200, 700}, 12, 5},   // desktop
        {{1200, 1400}, 12, 3},  // tall desktop
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalculatePanelState::buttonMargin(c.window), c.margin) << c.window.width();
        EXPECT_EQ(CalculatePanelState::cellAspectRatio(c.window), c.ratio) << c.window.width();
    }
}

// The keypad as the entry screen shows it.
class KeypadWidgetTest : public AppTestBase {
protected:
    // Replaces both callbacks in the given params, so the fixture's vectors receive everything.
    // Call it once per window, since Qt refuses a second layout on the same widget.
    CalculatePanel* show(KitWindow& w, CalculatePanel::Params params) {
        params.onValueChanged = [this](double v, const QString& e) { reports.push_back({v, e}); };
        params.onSave = [this](bool again, double v) { saves.emplace_back(again, v); };
        auto* column = new QVBoxLayout(w.home());
        column->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the spare height, which leaves the panel at the bottom with only the
        // height it asks for.
        column->addStretch(1);
        auto* panel = new CalculatePanel(std::move(params), w.home());
        column->addWidget(panel);
        // Lets pending layout events run, so cells have their final geometry before they are
        // clicked or measured.
        QCoreApplication::processEvents();
        return panel;
    }
    void click(CalculatePanel* panel, const char* script) {
        for (QChar c : QString::fromUtf8(script)) QTest::mouseClick(panel->cell(cellOf(c)), Qt::LeftButton);
    }

    std::vector<Report> reports;
    std::vector<std::pair<bool, double>> saves;
};

TEST_F(KeypadWidgetTest, ClickingCellsEditsAndSaves) {
    KitWindow w(QSize(1200, 700));
    auto* panel = show(w, {.canAgain = true, .initValue = 0, .billType = 0});
    QStringList labels;
    for (int i = 0; i < CalculatePanelState::kCellCount; ++i) labels << panel->cell(i)->accessibleName();
    // The order also pins the indexes: four cells to a row, with backspace at 3, minus at 7 and
    // save at 15.
    EXPECT_EQ(labels, (QStringList{"1", "2", "3", "⌫", "4", "5", "6", "-", "7", "8", "9", "+", "再记", "0", ".",
                                   "保存"}));
    click(panel, "0.1+0.2");
    // The plus wrote 0.1 out with two decimals; the second operand stays as typed.
    EXPECT_EQ(panel->expression(), "0.10+0.2");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().value, 0.3);
    QTest::mouseClick(panel->cell(CalculatePanelState::kSaveCell), Qt::LeftButton);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0], std::make_pair(false, 0.3));
    EXPECT_EQ(panel->expression(), "0.10+0.2") << "the panel clears only once the screen saved";

    // The save cell wears the bill type's money colour in bold.
    EXPECT_EQ(panel->cell(CalculatePanelState::kSaveCell)->paintedLabelColor(), getBillColor(0));
    EXPECT_TRUE(panel->cell(CalculatePanelState::kSaveCell)->options().bold);
    panel->rebuild({.canAgain = true, .billType = 1});
    EXPECT_EQ(panel->cell(CalculatePanelState::kSaveCell)->paintedLabelColor(), getBillColor(1));
}

TEST_F(KeypadWidgetTest, AgainCellFollowsCanAgainAndRebuildKeepsTheExpression) {
    KitWindow w(QSize(1200, 700));
    auto* panel = show(w, {.canAgain = false, .initValue = 12.5});
    EXPECT_EQ(panel->expression(), "12.5");
    auto* again = panel->cell(CalculatePanelState::kAgainCell);
    EXPECT_EQ(again->paintedLabelColor(), themeProvider().current().hintColor);
    QTest::mouseClick(again, Qt::LeftButton);
    EXPECT_TRUE(saves.empty());

    // Passes onSave itself, because show() wired only the params of the first build.
    panel->rebuild({.onSave = [this](bool a, double v) { saves.emplace_back(a, v); }, .canAgain = true,
                    .initValue = 99});
    EXPECT_EQ(panel->expression(), "12.5");  // the start value is read once
    // Clicks the pointer fetched before the rebuild, so a rebuild has to keep its cell widgets
    // instead of creating new ones.
    QTest::mouseClick(again, Qt::LeftButton);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0], std::make_pair(true, 12.5));
}

TEST_F(KeypadWidgetTest, LongPressOnBackspaceClearsWithoutAlsoDeleting) {
    KitWindow w(QSize(1200, 700));
    auto* panel = show(w, {});
    click(panel, "123");
    auto* backspace = panel->cell(CalculatePanelState::kBackspaceCell);
    // Only presses: the button stays down while the wait below runs the event loop and lets the
    // long press fire.
    QTest::mousePress(backspace, Qt::LeftButton);
    // Held until the long press clears, however long a loaded machine takes.
    EXPECT_TRUE(waitUntil([&] { return panel->expression() == "0"; }));
    QTest::mouseRelease(backspace, Qt::LeftButton);
    EXPECT_EQ(panel->expression(), "0");
    EXPECT_EQ(reports.back().expression, "0");
    // Also shows that the long press leaves nothing behind that would swallow the next short one.
    click(panel, "45<");  // a short press still deletes one character
    EXPECT_EQ(panel->expression(), "4");
}

TEST_F(KeypadWidgetTest, TakesHardwareKeysWhenFocused) {
    KitWindow w(QSize(1200, 700));
    auto* panel = show(w, {});
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_2, Qt::KeypadModifier);
    QTest::keyClick(panel, Qt::Key_Plus, Qt::ShiftModifier);
    QTest::keyClick(panel, Qt::Key_3);
    QTest::keyClick(panel, Qt::Key_Equal, Qt::KeypadModifier);
    EXPECT_EQ(panel->expression(), "5+");
    // A trailing operator does not count towards the value, so "5+" is saved as 5.
    QTest::keyClick(panel, Qt::Key_Return);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].second, 5);

    // Built by hand and passed in directly, because the return value is what matters here.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    EXPECT_FALSE(panel->onKeyboardInput(&release));

    // A key typing the number format's own decimal point presses the point.
    ScopedLocale arabic("ar_EG");
    panel->setExpression(QStringLiteral("7"));
    // With an unknown key code, only the event's text can identify the point. The result still
    // carries the formatter's ".", not the locale's own sign.
    QKeyEvent point(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QLocale().decimalPoint());
    EXPECT_TRUE(panel->onKeyboardInput(&point));
    EXPECT_EQ(panel->expression(), "7.");
}

TEST_F(KeypadWidgetTest, CommaMarkLabelsTheDecimalCell) {
    ScopedMarks marks(",", ".");
    KitWindow w(QSize(1200, 700));
    auto* panel = show(w, {});
    EXPECT_EQ(panel->cell(CalculatePanelState::kPointCell)->text(), ",");
    // The last plus adds 1,5 and 1 and writes the sum with the comma and two decimals.
    click(panel, "1.5+1+");
    EXPECT_EQ(panel->expression(), "2,50+");
}

TEST_F(KeypadWidgetTest, GridTakesTheHeightItNeeds) {
    const struct {
        QSize window;
        int margin;
        double ratio;
    } cases[] = {{{1200, 700}, 12, 5}, {{390, 844}, 6, 2}};
    for (const auto& c : cases) {
        KitWindow w(c.window);
        auto* panel = show(w, {});
        const QRect first = panel->cell(0)->geometry();
        const QRect second = panel->cell(1)->geometry();
        // With four cells to a row, cell 4 lies directly under cell 0.
        const QRect below = panel->cell(4)->geometry();
        const QRect last = panel->cell(CalculatePanelState::kSaveCell)->geometry();
        EXPECT_EQ(first.top(), 0);
        EXPECT_NEAR(first.left(), c.margin, 1);
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1: a cell at 12
        // that is 100 wide ends at 111, and a neighbour at 124 leaves a gap of 12. The tolerance
        // allows for rounding to whole pixels.
        EXPECT_NEAR(second.left() - first.right() - 1, c.margin, 1);
        EXPECT_NEAR(below.top() - first.bottom() - 1, c.margin, 1);
        EXPECT_NEAR(double(first.width()) / first.height(), c.ratio, 0.1);
        EXPECT_NEAR(panel->height() - last.bottom() - 1, c.margin, 1);
        EXPECT_NEAR(panel->width() - last.right() - 1, c.margin, 1);
        // Deleting a child widget also removes it from its parent, so the window does not delete
        // it again.
        delete panel;
        reports.clear();
    }
}

// Renders the keypad into a PNG for looking at it; runs only when
// VELMORA_SHOTS_DIR names the folder.
TEST_F(KeypadWidgetTest, Shots) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    for (QSize size : {QSize(1200, 700), QSize(390, 844)}) {
        KitWindow w(size);
        // Only the wide window enables "again", so the two pictures show that cell both ways.
        auto* panel = show(w, {.canAgain = size.width() > 1000, .billType = 0});
        // Held down during the grab, so the picture includes a pressed cell.
        QTest::mousePress(panel->cell(5), Qt::LeftButton);
        QCoreApplication::processEvents();
        w.window()->grab().save(QDir(dir).filePath(QStringLiteral("keypad_%1.png").arg(size.width())));
        QTest::mouseRelease(panel->cell(5), Qt::LeftButton);
    }
}

}  // namespace
