/*
 * Paints a button from a Look and lays out its content in a row. setLook() passes the padding and
 * minimum size to the layout and widget and recolours the labels already there, while addLabel()
 * takes the foreground from the current look, so the two may be called in either order. Painting
 * stacks fill, hover or press tint, outline and focus ring, all from the same look.
 */
#include "ui/widget/KitButton.h"

#include "ui/theme/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

KitButton::KitButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // Tab gives the button focus but a click does not, so clicking does not bring up the focus
    // ring.
    setFocusPolicy(Qt::TabFocus);
    _content = new QHBoxLayout(this);
    _content->setSpacing(0);
    _content->setAlignment(Qt::AlignCenter);
    // Must follow the creation of _content, since setLook() writes the padding into that layout.
    setLook(Look{});
}

void KitButton::setLook(const Look& look) {
    _look = look;
    _content->setContentsMargins(look.padding);
    setMinimumSize(look.minimumSize);
    // Labels inside a button draw in the button-text role.
    for (auto* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        TextStyle{.color = look.foreground}.applyTo(label);
    updateGeometry();
    update();
}

QLabel* KitButton::addLabel(const QString& text, std::optional<qreal> pixelSize, std::optional<int> weight) {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    // Mouse events pass through the label, so a click on the text presses the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    TextStyle style;
    style.color = _look.foreground;
    style.size = pixelSize;
    style.weight = weight;
    style.applyTo(label);
    _content->addWidget(label, 0, Qt::AlignCenter);
    return label;
}

// Worked out from the height at each call, so a stadium stays round after a resize: a height of 40
// gives 20.
qreal KitButton::paintedRadius() const { return _look.radius < 0 ? height() / 2.0 : _look.radius; }

QSize KitButton::sizeHint() const {
    QSize s = _content->sizeHint();
    return s.expandedTo(_look.minimumSize);
}

QSize KitButton::minimumSizeHint() const { return _content->minimumSize().expandedTo(_look.minimumSize); }

void KitButton::enterEvent(QEnterEvent* e) {
    QAbstractButton::enterEvent(e);
    // The hover tint is read from underMouse() while painting, so entering and leaving must each
    // ask for a repaint.
    update();
}

void KitButton::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    update();
}

void KitButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on the edge pixels, so it is drawn sharp
    // and is not cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, paintedRadius(), paintedRadius());
    if (_look.fill) p.fillPath(path, *_look.fill);
    if (isDown() || underMouse()) {
        QColor overlay = _look.foreground;
        // Pressed wins over hovered, with 0.16 against 0.06. The tint replaces the foreground's
        // own alpha.
        overlay.setAlphaF(isDown() ? 0.16 : 0.06);
        p.fillPath(path, overlay);
    }
    if (_look.border) {
        p.setPen(QPen(*_look.border, 1));
        p.drawPath(path);
    }
    // Keyboard focus shows as a ring in the foreground colour.
    if (hasFocus() && (focusPolicy() & Qt::TabFocus)) {
        QColor ring = _look.foreground;
        ring.setAlphaF(0.8);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), paintedRadius(), paintedRadius());
    }
}
