#pragma once

#include "responsive/Responsive.h"
#include "ui/bill/widget/CalculatePanelState.h"

#include <array>

class InputCell;
class QKeyEvent;

// The keypad at the bottom of the bill entry screen: 16 cells on a 4 x 4
// grid that edit an amount expression (CalculatePanelState), report every
// edit and offer the screen's two save actions. On desktops the screen hands
// it the hardware key events (onKeyboardInput); it also takes them itself
// while it has the focus.
class CalculatePanel : public WindowSizeFollower {
    Q_OBJECT
public:
    struct Params {
        CalculatePanelState::SaveCallback onSave;
        CalculatePanelState::ValueChangedCallback onValueChanged;
        // The again cell is active (new bills, not edits).
        bool canAgain = true;
        // Amount the expression starts from; read only when the panel starts.
        double initValue = 0;
        // The entry screen's bill type: the save cell wears its money colour.
        int billType = 0;
    };

    explicit CalculatePanel(Params params, QWidget* parent = nullptr);

    // New parameters from the entry screen; the expression is kept.
    void rebuild(Params params);

    CalculatePanelState& state() { return _state; }
    const QString& expression() const { return _state.expression; }
    // The entry screen's direct write: neither redrawn nor reported.
    void setExpression(const QString& expression) { _state.expression = expression; }

    // One hardware key event (press or release); true when it was taken.
    bool onKeyboardInput(const QKeyEvent* event);

    InputCell* cell(int index) const { return _cells.at(size_t(index)); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void windowSizeChanged() override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void _applyParams();
    void _layoutCells();

    Params _params;
    CalculatePanelState _state;
    std::array<InputCell*, CalculatePanelState::kCellCount> _cells{};
};
