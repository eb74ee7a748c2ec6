#include "ui/widget/TapArea.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>

TapArea::TapArea(QWidget* parent) : QWidget(parent) {}

void TapArea::setOnTap(std::function<void()> onTap) {
    if (!onTap) return;
    connect(this, &TapArea::tapped, this, std::move(onTap));
}

void TapArea::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&TapArea::tapped)) _followListeners();
    QWidget::connectNotify(signal);
}

void TapArea::disconnectNotify(const QMetaMethod& signal) {
    // An invalid method: everything connected to this object was cut.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&TapArea::tapped)) _followListeners();
    QWidget::disconnectNotify(signal);
}

void TapArea::_followListeners() {
    const bool stop = isSignalConnected(QMetaMethod::fromSignal(&TapArea::tapped));
    if (stop == _stop) return;
    _stop = stop;
    if (stop) {
        _policyBefore = focusPolicy();
        // Only the keyboard moves onto it: a click leaves the focus where it is.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    } else {
        setFocusPolicy(_policyBefore);
        unsetCursor();
    }
}

void TapArea::mousePressEvent(QMouseEvent* e) {
    _pressed = e->button() == Qt::LeftButton;
    e->accept();
}

void TapArea::mouseReleaseEvent(QMouseEvent* e) {
    const bool inside = rect().contains(e->position().toPoint());
    if (_pressed && e->button() == Qt::LeftButton && inside) emit tapped();
    _pressed = false;
    e->accept();
}

void TapArea::keyPressEvent(QKeyEvent* e) {
    const bool activates = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    // Keys a focused child let through (Enter in a field of the row) are not
    // the row's.
    if (!activates || (e->modifiers() & ~Qt::KeypadModifier) || !hasFocus()) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    if (!e->isAutoRepeat()) emit tapped();
}
