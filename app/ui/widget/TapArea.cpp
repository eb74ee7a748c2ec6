#include "ui/widget/TapArea.h"

#include <QMouseEvent>

TapArea::TapArea(QWidget* parent) : QWidget(parent) {}

void TapArea::setOnTap(std::function<void()> onTap) {
    if (!onTap) return;
    setCursor(Qt::PointingHandCursor);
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
