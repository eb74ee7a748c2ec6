#pragma once

#include <QPointer>
#include <QWidget>

class QPainter;

// Where the keyboard focus is, for people who move it with the keyboard: once
// Tab, Backtab or an arrow key has moved the focus, a frame in the look's
// accent colour, lined inside with the card colour so that it shows on
// accent-filled controls too, lies on the focused control; a mouse press
// puts it away until the keyboard moves the focus again. Only tab stops are
// framed; text fields show their caret instead, and a widget that takes the
// focus only to hear keys (a page, a dialog's layer) or draws its own says
// so with the property kNoFrameProperty.
class FocusFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kNoFrameProperty = "noFocusFrame";

    // Starts watching the application's focus; once, whatever the calls.
    static void install();

    // The widget framed now, if any.
    static QWidget* framed();

    // Draws the frame inside the rectangle: what a list's delegate draws
    // around its current row while the list has the focus.
    static void paint(QPainter& p, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    explicit FocusFrame(QWidget* target);
    friend class FocusFrameWatch;
};
