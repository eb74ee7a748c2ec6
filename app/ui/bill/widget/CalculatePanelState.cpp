#include "ui/bill/widget/CalculatePanelState.h"

#include "core/Clock.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "utils/functions.h"
#include "utils/money/VLMoneyFormatter.h"
#include "utils/vibrate.h"

#include <QStringList>

namespace {

const QChar kPlus = QLatin1Char('+');
const QChar kMinus = QLatin1Char('-');

enum class Layout { Phone, Tablet, Desktop };

// The keypad's own reading of the window: phones first (shortest side),
// then tablets by width, everything else is a desktop.
Layout layoutOf(const QSizeF& s) {
    if (size_class::isMobile(s)) return Layout::Phone;
    if (size_class::isTablet(s)) return Layout::Tablet;
    return Layout::Desktop;
}

bool isLandscape(const QSizeF& s) { return s.width() > s.height(); }

// One operand read as whole cents: the decimal text itself is read, never a
// binary double, so sums and differences are exact. Group marks and
// surrounding spaces are ignored; text that is no plain decimal number
// counts as 0. Digits past the second fraction digit round half away from
// zero.
qint64 keypadOperandCents(const QString& raw) {
    QString text = raw.trimmed();
    if (!VLMoneyFormatter::groupSeparator.isEmpty()) text.remove(VLMoneyFormatter::groupSeparator);
    const QString mark = CalculatePanelState::decimalSeparator();
    const qsizetype at = text.indexOf(mark);
    const QString whole = at < 0 ? text : text.left(at);
    const QString fraction = at < 0 ? QString() : text.mid(at + mark.size());
    if (whole.isEmpty() && fraction.isEmpty()) return 0;
    // Beyond 15 integer digits cents no longer fit a double exactly anyway.
    if (whole.size() > 15) return 0;
    qint64 cents = 0;
    for (const QChar ch : whole) {
        if (!ch.isDigit()) return 0;
        cents = cents * 10 + ch.digitValue();
    }
    cents *= 100;
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        const QChar ch = fraction.at(i);
        if (!ch.isDigit()) return 0;
        if (i == 0) cents += 10 * ch.digitValue();
        if (i == 1) cents += ch.digitValue();
        if (i == 2 && ch.digitValue() >= 5) cents += 1;
    }
    return cents;
}

double keypadCentsValue(qint64 cents) { return double(cents) / 100.0; }

// Evaluates "a<op>b" split at op; "a<op>" is a alone.
std::optional<double> evaluateAt(const QString& text, QChar op) {
    if (!text.contains(op)) return std::nullopt;
    const QStringList parts = text.split(op);
    if (parts.size() != 2) return 0.0;  // more than one operator is not an amount
    const qint64 left = keypadOperandCents(parts[0]);
    if (parts[1].isEmpty()) return keypadCentsValue(left);
    const qint64 right = keypadOperandCents(parts[1]);
    return keypadCentsValue(op == kPlus ? left + right : left - right);
}

// Whether the operand takes no further digit; shows the matching toast when
// so. A digit after the decimal mark only meets the two-decimals rule; one
// that would lengthen the integer part meets the 8-digit rule.
bool operandIsFull(const QString& operand) {
    const QString mark = CalculatePanelState::decimalSeparator();
    if (operand.contains(mark)) {
        if (operand.mid(operand.indexOf(mark) + mark.size()).size() >= CalculatePanelState::kMaxFractionDigits) {
            functions::toast(S::of().calculator_two_long_digital());
            return true;
        }
        return false;
    }
    if (operand.size() >= CalculatePanelState::kMaxIntegerDigits) {
        functions::toast(S::of().calculator_two_long_number());
        return true;
    }
    return false;
}

// The start text of a positive amount: shortest decimal text, at least one
// fraction digit, in the keypad's decimal mark so it reads back the same.
QString initialText(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    text.replace(QLatin1Char('.'), CalculatePanelState::decimalSeparator());
    return text;
}

}  // namespace

CalculatePanelState::CalculatePanelState(double initValue) : expression(QStringLiteral("0")) {
    if (initValue > 0) expression = initialText(initValue);
}

QString CalculatePanelState::decimalSeparator() { return VLMoneyFormatter::decimalSeparator; }

int CalculatePanelState::digitOfCell(int index) {
    if (index == kZeroCell) return 0;
    if (index < 0 || index > 10 || index % 4 == 3) return -1;
    return index - index / 4 + 1;
}

double CalculatePanelState::calculateValue(const QString& text) {
    if (text.isEmpty()) return 0;
    double value = 0;
    if (auto sum = evaluateAt(text, kPlus)) {
        value = *sum;
    } else if (auto difference = evaluateAt(text, kMinus)) {
        value = *difference;
    } else {
        value = keypadCentsValue(keypadOperandCents(text));
    }
    return value < 0 ? 0 : value;
}

bool CalculatePanelState::_hasOperator() const {
    return expression.size() >= 2 && (expression.contains(kPlus) || expression.contains(kMinus));
}

void CalculatePanelState::_report() const {
    if (onValueChanged) onValueChanged(calculateValue(expression), expression);
}

void CalculatePanelState::pressCell(int index) {
    if (index < 0 || index >= kCellCount) return;
    if (expression == VLMoneyFormatter::getEmptyMoneyHint()) expression = QStringLiteral("0");
    vibrate::vibrate_click();
    const bool hasOperator = _hasOperator();
    switch (index) {
    case kBackspaceCell: _backspace(); return;
    case kMinusCell: _onAddOption(kMinus); return;
    case kPlusCell: _onAddOption(kPlus); return;
    case kAgainCell: _onAgain(); return;
    case kPointCell: _onDecimalPoint(hasOperator); return;
    case kSaveCell: _onSave(); return;
    default: _onDigit(digitOfCell(index), hasOperator); return;
    }
}

void CalculatePanelState::_backspace() {
    if (expression == QLatin1String("0")) return;
    expression.chop(1);
    if (expression.isEmpty()) expression = QStringLiteral("0");
    _report();
}

void CalculatePanelState::_onAddOption(QChar op) {
    if (expression.endsWith(kPlus) || expression.endsWith(kMinus)) {
        expression[expression.size() - 1] = op;
    } else {
        const double value = calculateValue(expression);
        expression = value > 0 ? VLMoneyFormatter::format(value, true, false) + op : QStringLiteral("0");
    }
    _report();
}

void CalculatePanelState::_onDecimalPoint(bool hasOperator) {
    const QString mark = decimalSeparator();
    if (!hasOperator) {
        if (!expression.contains(mark)) expression += mark;
    } else {
        const QChar op = expression.contains(kMinus) ? kMinus : kPlus;
        const qsizetype at = expression.indexOf(op);
        const QString right = expression.mid(at + 1);
        if (right.isEmpty()) {
            expression += QStringLiteral("0") + mark;
        } else if (!right.contains(mark)) {
            expression += mark;
        }
    }
    _report();  // also when nothing changed
}

void CalculatePanelState::_onDigit(int digit, bool hasOperator) {
    if (digit < 0) return;
    const QString d = QString::number(digit);
    if (hasOperator) {
        const QChar op = expression.contains(kMinus) ? kMinus : kPlus;
        const qsizetype at = expression.indexOf(op);
        QString right = expression.mid(at + 1);
        if (!right.isEmpty() && operandIsFull(right)) return;
        // A leading 0 of the right operand stays: "5+0" then 3 is "5+03".
        right += d;
        expression = expression.left(at) + op + right;
        _report();
        return;
    }
    if (operandIsFull(expression)) return;
    if (expression == QLatin1String("0")) {
        if (digit != 0) expression = d;
    } else {
        expression += d;
    }
    _report();
}

void CalculatePanelState::_onAgain() {
    const qint64 now = Clock::nowMs();
    if (_lastAgainPress && now - *_lastAgainPress < kAgainGuardMs) return;
    _lastAgainPress = now;
    if (onSave) onSave(true, calculateValue(expression));
}

void CalculatePanelState::_onSave() {
    if (onSave) onSave(false, calculateValue(expression));
}

void CalculatePanelState::onSaved() { expression = QStringLiteral("0"); }

void CalculatePanelState::longPressBackspace() {
    if (LocalConfigs::isVibrateOn()) vibrate::vibrate();
    expression = QStringLiteral("0");
    _report();
}

const std::map<CalculatePanelState::LogicalKey, int>& CalculatePanelState::KeyboardMap() {
    static const std::map<LogicalKey, int> map = [] {
        std::map<LogicalKey, int> m;
        // Digits, both on the numeric keypad and on the main keys.
        for (int index = 0; index < kCellCount; ++index) {
            const int digit = digitOfCell(index);
            if (digit < 0) continue;
            m[{Qt::Key_0 + digit, true}] = index;
            m[{Qt::Key_0 + digit, false}] = index;
        }
        m[{Qt::Key_Plus, true}] = kPlusCell;
        m[{Qt::Key_Minus, true}] = kMinusCell;
        // The keypad's "=" evaluates and leaves "+" at the end.
        m[{Qt::Key_Equal, true}] = kPlusCell;
        m[{Qt::Key_Period, true}] = kPointCell;
        // Comma-decimal keyboards give "," for the point, the numeric
        // keypad's key too; the expression has no group marks, so a comma
        // can only mean the point.
        m[{Qt::Key_Comma, true}] = kPointCell;
        m[{Qt::Key_Comma, false}] = kPointCell;
        m[{Qt::Key_Enter, true}] = kSaveCell;
        m[{Qt::Key_Backspace, false}] = kBackspaceCell;
        m[{Qt::Key_Delete, false}] = kBackspaceCell;
        m[{Qt::Key_Return, false}] = kSaveCell;
        m[{Qt::Key_Period, false}] = kPointCell;
        m[{Qt::Key_Plus, false}] = kPlusCell;
        m[{Qt::Key_Minus, false}] = kMinusCell;
        return m;
    }();
    return map;
}

const std::map<int, int>& CalculatePanelState::KeyboardMapChineseID() {
    static const std::map<int, int> map{{kIdeographicFullStop, kPointCell}};
    return map;
}

std::optional<int> CalculatePanelState::cellOfKey(int key, bool keypad) {
    const auto& map = KeyboardMap();
    if (auto it = map.find({key, keypad}); it != map.end()) return it->second;
    const auto& byId = KeyboardMapChineseID();
    if (auto it = byId.find(key); it != byId.end()) return it->second;
    return std::nullopt;
}

bool CalculatePanelState::onKeyboardInput(int key, bool keypad, bool isDown) {
    // Releases do nothing; a held key repeats its presses.
    if (!isDown) return false;
    const auto cell = cellOfKey(key, keypad);
    if (!cell) return false;
    pressCell(*cell);
    return true;
}

double CalculatePanelState::buttonMargin(const QSizeF& windowSize) {
    const Layout layout = layoutOf(windowSize);
    if (layout == Layout::Phone) return 6;
    if (layout == Layout::Desktop || !isLandscape(windowSize)) return 12;
    return 8;
}

double CalculatePanelState::getButtonMargin(const QWidget* context) {
    return buttonMargin(Responsive::windowSize(context));
}

double CalculatePanelState::cellAspectRatio(const QSizeF& windowSize) {
    const bool landscape = isLandscape(windowSize);
    switch (layoutOf(windowSize)) {
    case Layout::Phone: return landscape ? 5 : 2;
    case Layout::Tablet: return landscape ? 4 : 2.5;
    case Layout::Desktop: break;
    }
    return landscape ? 5 : 3;
}
