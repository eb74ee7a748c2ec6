/*
 * Lays out and wires the 4 x 4 keypad of the bill entry screen. Cell presses and hardware keys
 * both end in the state object's pressCell, which edits the expression and calls back to the
 * screen; the panel itself does no arithmetic. Parameters flow the other way: each new set is
 * copied into the state's callbacks and the cells' options. Height and cell positions come from
 * the same margin and aspect ratio, which depend on the window as well as on the panel's width.
 */
#include "ui/bill/widget/CalculatePanel.h"

#include "ui/base/base.h"
#include "ui/bill/widget/InputCell.h"
#include "ui/widget/TypedMoney.h"

#include <QKeyEvent>
#include <cmath>

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 4;
// Width used for the size hint before the panel has one.
constexpr int kHintWidth = 400;

QString againLabel() { return QStringLiteral("再记"); }
QString saveLabel() { return QStringLiteral("保存"); }

}  // namespace

// The state reads its start value from _params, not from the moved-from argument, so _params must
// stay declared before _state. The cells are created empty and must all exist before _applyParams
// indexes them.
CalculatePanel::CalculatePanel(Params params, QWidget* parent)
    : WindowSizeFollower(parent), _params(std::move(params)), _state(_params.initValue) {
    setObjectName(QStringLiteral("calculatePanel"));
    setFocusPolicy(Qt::ClickFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (int i = 0; i < CalculatePanelState::kCellCount; ++i) _cells[size_t(i)] = new InputCell(i, {}, this);
    _applyParams();
}

// The state object is not rebuilt, so the typed expression and the guard against double presses of
// the again cell survive new parameters.
void CalculatePanel::rebuild(Params params) {
    // The start value belongs to the first build only.
    params.initValue = _params.initValue;
    _params = std::move(params);
    _applyParams();
}

void CalculatePanel::_applyParams() {
    _state.onSave = _params.onSave;
    _state.onValueChanged = _params.onValueChanged;
    const qreal scale = isIpad() ? 1.4 : 1.0;
    auto press = [this](int index) { _state.pressCell(index); };
    for (int i = 0; i < CalculatePanelState::kCellCount; ++i) {
        // Options start fresh for each cell and replace the old ones whole, so a handler or colour
        // from earlier parameters cannot linger.
        InputCell::Options o;
        o.scale = scale;
        o.onPressed = press;
        switch (i) {
        case CalculatePanelState::kBackspaceCell:
            o.icon = InputCell::Icon::Backspace;
            o.onLongPress = [this](int) { _state.longPressBackspace(); };
            break;
        case CalculatePanelState::kMinusCell: o.icon = InputCell::Icon::Minus; break;
        case CalculatePanelState::kPlusCell: o.icon = InputCell::Icon::Plus; break;
        case CalculatePanelState::kAgainCell:
            o.label = againLabel();
            o.enabled = _params.canAgain;
            if (!_params.canAgain) o.onPressed = nullptr;
            break;
        case CalculatePanelState::kPointCell: o.label = CalculatePanelState::decimalSeparator(); break;
        case CalculatePanelState::kSaveCell:
            o.label = saveLabel();
            o.labelColor = getBillColor(_params.billType);
            o.bold = true;
            break;
        // Digit labels come from the same mapping the press uses: cell 8 gives 8 - 8 / 4 + 1 = 7,
        // and cell 13 gives 0.
        default: o.label = QString::number(CalculatePanelState::digitOfCell(i)); break;
        }
        _cells[size_t(i)]->setOptions(std::move(o));
    }
    // Icon cells still need a name for screen readers and tests.
    _cells[CalculatePanelState::kBackspaceCell]->setAccessibleName(QStringLiteral("⌫"));
    _cells[CalculatePanelState::kMinusCell]->setAccessibleName(QStringLiteral("-"));
    _cells[CalculatePanelState::kPlusCell]->setAccessibleName(QStringLiteral("+"));
}

bool CalculatePanel::onKeyboardInput(const QKeyEvent* event) {
    if (!event) return false;
    const bool isDown = event->type() == QEvent::KeyPress;
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    // The state's key table goes first; the keypad flag is part of the lookup, since some keys are
    // mapped for one origin and not the other.
    if (_state.onKeyboardInput(event->key(), keypad, isDown)) return true;
    // Any other key that types the user's decimal point presses the point.
    if (!isDown || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    if (!typed_money::isDecimalPoint(event->text(), false)) return false;
    _state.pressCell(CalculatePanelState::kPointCell);
    return true;
}

void CalculatePanel::keyPressEvent(QKeyEvent* e) {
    if (onKeyboardInput(e)) {
        e->accept();
        return;
    }
    WindowSizeFollower::keyPressEvent(e);
}

int CalculatePanel::heightForWidth(int width) const {
    const QSizeF window = Responsive::windowSize(this);
    const double margin = CalculatePanelState::buttonMargin(window);
    const double cellWidth = std::max(0.0, (width - margin * (kColumns + 1)) / kColumns);
    const double cellHeight = cellWidth / CalculatePanelState::cellAspectRatio(window);
    // No space above the grid; the margin between rows and below the last.
    return int(std::ceil(cellHeight * kRows + margin * kRows));
}

QSize CalculatePanel::sizeHint() const {
    const int w = width() > 0 ? width() : kHintWidth;
    return QSize(w, heightForWidth(w));
}

// 96 pixels exceed the five gaps at the widest margin, 5 * 12 = 60, so cells keep a positive
// width.
QSize CalculatePanel::minimumSizeHint() const { return QSize(kColumns * 24, heightForWidth(kColumns * 24)); }

// A window change can alter the margin and aspect ratio while the panel keeps its size, so waiting
// for a resize event would leave the old grid in place.
void CalculatePanel::windowSizeChanged() {
    updateGeometry();
    _layoutCells();
}

void CalculatePanel::resizeEvent(QResizeEvent* e) {
    WindowSizeFollower::resizeEvent(e);
    _layoutCells();
}

// This must use the same formulas as heightForWidth, or the rows would no longer fill the height
// asked for.
void CalculatePanel::_layoutCells() {
    const QSizeF window = Responsive::windowSize(this);
    const double margin = CalculatePanelState::buttonMargin(window);
    const double cellWidth = std::max(0.0, (width() - margin * (kColumns + 1)) / kColumns);
    const double cellHeight = cellWidth / CalculatePanelState::cellAspectRatio(window);
    for (int i = 0; i < CalculatePanelState::kCellCount; ++i) {
        const int row = i / kColumns;
        const int column = i % kColumns;
        const double x = margin + column * (cellWidth + margin);
        const double y = row * (cellHeight + margin);
        // Round both edges so neighbouring cells keep an even gap.
        const QPoint topLeft(qRound(x), qRound(y));
        const QPoint bottomRight(qRound(x + cellWidth), qRound(y + cellHeight));
        // QRect takes its bottom right corner as inclusive, hence the minus 1. With the numbers of
        // the 400 wide example, cell 0 covers x 6 to 98 and cell 1 starts at 105, a gap of 6.
        _cells[size_t(i)]->setGeometry(QRect(topLeft, bottomRight - QPoint(1, 1)));
    }
}
