#pragma once

#include <QWidget>
#include <functional>

// A plain container that reports a click (press and release inside it) with
// the left button, for rows and surfaces that are not buttons. Once anything
// listens to its taps (a tap action, or a handler connected to tapped) it is
// a tab stop too, and Enter or Space taps it, so keyboard users reach every
// row a mouse can.
class TapArea : public QWidget {
    Q_OBJECT
public:
    explicit TapArea(QWidget* parent = nullptr);
    void setOnTap(std::function<void()> onTap);

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    // A stop while tapped has a listener; what it was before comes back
    // when the last one goes.
    void _followListeners();

    bool _pressed = false;
    bool _stop = false;
    Qt::FocusPolicy _policyBefore = Qt::NoFocus;
};
