#pragma once

#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class QWidget;

// The keypad's arithmetic: an amount expression kept as text (one number, or
// two joined by one "+" or "-"), edited cell by cell. It knows nothing of
// widgets, so the bill entry screen, the chips and the tests drive it alike.
//
// Cells are numbered 0 to 15 row by row on a 4 x 4 grid:
//   1 2 3 ⌫ / 4 5 6 - / 7 8 9 + / again 0 <decimal mark> save
class CalculatePanelState {
public:
    using SaveCallback = std::function<void(bool again, double value)>;
    using ValueChangedCallback = std::function<void(double value, const QString& expression)>;

    static constexpr int kCellCount = 16;
    static constexpr int kBackspaceCell = 3;
    static constexpr int kMinusCell = 7;
    static constexpr int kPlusCell = 11;
    static constexpr int kAgainCell = 12;
    static constexpr int kZeroCell = 13;
    static constexpr int kPointCell = 14;
    static constexpr int kSaveCell = 15;

    // Longest integer part and fraction part an operand takes by typing.
    static constexpr int kMaxIntegerDigits = 8;
    static constexpr int kMaxFractionDigits = 2;
    // Presses of the again cell closer than this to the last accepted one
    // are dropped, so a double tap cannot save the same bill twice.
    static constexpr qint64 kAgainGuardMs = 300;

    // The key id a Chinese input method sends for the period key ("。").
    static constexpr int kIdeographicFullStop = 12290;

    // Starts at "0", or at the plain decimal text of a positive initValue
    // with at least one fraction digit (25 -> "25.0").
    explicit CalculatePanelState(double initValue = 0);

    // The expression; "0" at rest. The entry screen writes it directly when
    // it switches the amount being edited; such writes are not reported.
    QString expression;

    SaveCallback onSave;
    ValueChangedCallback onValueChanged;

    // A press of a cell (also what a mapped hardware key does).
    void pressCell(int index);
    // The entry screen saved the bill: the expression starts again from "0".
    // A refused save keeps it, so the user can correct the bill.
    void onSaved();
    // A long press on backspace: clears the expression.
    void longPressBackspace();
    // One hardware key event; isDown is false for key releases. True when
    // the key was taken.
    bool onKeyboardInput(int key, bool keypad, bool isDown);

    // The digit of a digit cell, or -1 for the other cells.
    static int digitOfCell(int index);
    // The cell a hardware key presses, or none.
    static std::optional<int> cellOfKey(int key, bool keypad);
    // Key code (Qt::Key) and whether it came from the numeric keypad.
    using LogicalKey = std::pair<int, bool>;
    static const std::map<LogicalKey, int>& KeyboardMap();
    // Keys told apart only by their id (input-method characters).
    static const std::map<int, int>& KeyboardMapChineseID();

    // The value of an expression text: an empty text is 0; "a+b" and "a-b"
    // are computed exactly in cents, "a+" and "a-" are a; unreadable numbers
    // read as 0 and a negative result gives 0.
    static double calculateValue(const QString& text);

    // The space between cells and around the grid (none above it): 6 in the
    // phone layout, else 12 on desktops or in portrait, else 8.
    static double getButtonMargin(const QWidget* context);
    static double buttonMargin(const QSizeF& windowSize);
    // Width : height of one cell for the window's layout and orientation.
    static double cellAspectRatio(const QSizeF& windowSize);

    // The decimal mark the keypad shows, types and reads.
    static QString decimalSeparator();

private:
    bool _hasOperator() const;
    void _report() const;
    void _backspace();
    void _onAddOption(QChar op);
    void _onDecimalPoint(bool hasOperator);
    void _onDigit(int digit, bool hasOperator);
    void _onAgain();
    void _onSave();

    std::optional<qint64> _lastAgainPress;
};
