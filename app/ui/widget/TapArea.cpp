#include "ui/widget/TapArea.h"

#include <QKeyEvent>
#include <QMouseEvent>

TapArea::TapArea(QWidget* parent) : QWidget(parent) {}

void TapArea::setOnTap(std::function<void()> onTap) {
    if (!onTap) return;
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &TapArea::tapped, this, std::move(onTap));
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
