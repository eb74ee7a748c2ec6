#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QTimer;

// One cell of the calculator keypad: a button on the card background with a
// text or a drawn icon. Only the backspace cell has a long-press action; a
// long press then replaces the ordinary press.
class InputCell : public QAbstractButton {
    Q_OBJECT
public:
    enum class Icon { None, Backspace, Minus, Plus };

    struct Options {
        QString label;
        Icon icon = Icon::None;
        std::optional<QColor> labelColor;  // default: the body text colour
        bool bold = false;
        std::function<void(int index)> onPressed;
        std::function<void(int index)> onLongPress;
        // A disabled cell is drawn in the hint colour and takes no presses.
        bool enabled = true;
        // Labels and icons grow on large touch screens.
        qreal scale = 1;
    };

    static constexpr int kLongPressMs = 500;

    InputCell(int index, Options options, QWidget* parent = nullptr);

    int index() const { return _index; }
    const Options& options() const { return _o; }
    void setOptions(Options options);
    // The colour the label is drawn in now.
    QColor paintedLabelColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void _onLongPress();
    void _paintIcon(QPainter& p, const QRectF& box, const QColor& color) const;

    int _index;
    Options _o;
    QTimer* _longPressTimer;
    bool _longPressed = false;
};
