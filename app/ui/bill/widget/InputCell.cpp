/*
 * Draws one keypad key and turns mouse input into either a press or a long press. What the key
 * shows and calls lives in one options value that can be swapped at any time; handlers and colours
 * are read from it when needed. A mouse press starts the timer if there is a long-press handler,
 * and once the timer has acted, the release is swallowed so that one touch does not trigger both
 * actions.
 */
#include "ui/bill/widget/InputCell.h"

#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr qreal kLabelSize = 20;
constexpr qreal kIconSize = 22;

}  // namespace

InputCell::InputCell(int index, Options options, QWidget* parent)
    : QAbstractButton(parent), _index(index), _longPressTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("calcCell%1").arg(index));
    // Keys go to the keypad itself, never to a focused cell.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    _longPressTimer->setSingleShot(true);
    _longPressTimer->setInterval(kLongPressMs);
    connect(_longPressTimer, &QTimer::timeout, this, &InputCell::_onLongPress);
    // The handler is looked up at click time, so new options take effect without reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_o.onPressed) _o.onPressed(_index);
    });
    // Colours are fetched from the theme during painting, so a repaint is enough to follow a theme
    // change.
    connect(&themeProvider(), &ThemeManager::changed, this, qOverload<>(&QWidget::update));
    setOptions(std::move(options));
}

void InputCell::setOptions(Options options) {
    _o = std::move(options);
    setText(_o.label);
    // A cell without a label keeps its accessible name, which the owner sets separately for icons.
    if (!_o.label.isEmpty()) setAccessibleName(_o.label);
    setEnabled(_o.enabled);
    update();
}

// The disabled colour wins even over an explicit label colour; after that come the cell's own
// colour, the theme's body text colour and the scheme's colour.
QColor InputCell::paintedLabelColor() const {
    const ThemeData& t = themeProvider().current();
    if (!isEnabled()) return t.hintColor;
    return _o.labelColor.value_or(t.bodyLarge.color.value_or(t.scheme.onSurface));
}

QSize InputCell::sizeHint() const { return QSize(90, 40); }

void InputCell::mousePressEvent(QMouseEvent* e) {
    _longPressed = false;
    if (e->button() == Qt::LeftButton && _o.onLongPress) _longPressTimer->start();
    QAbstractButton::mousePressEvent(e);
}

void InputCell::mouseReleaseEvent(QMouseEvent* e) {
    // Stopping the timer first keeps a short press from turning into a long one after the button
    // is up.
    _longPressTimer->stop();
    if (_longPressed) {
        // The long press already acted; the release is not a press.
        _longPressed = false;
        // The base class handler is skipped so that clicked is not emitted, which means the
        // pressed look must be cleared here.
        setDown(false);
        e->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void InputCell::_onLongPress() {
    // Dragging off the cell raises the button, so a pointer held elsewhere does not trigger the
    // action.
    if (!isDown()) return;
    _longPressed = true;
    if (_o.onLongPress) _o.onLongPress(_index);
}

void InputCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const BoxDecoration bg = buildCardBg();
    bg.paint(p, r);
    const QColor color = paintedLabelColor();
    if (isDown()) {
        // The pressed tint is the label colour at 12% opacity, cut to the card's own corner radii.
        QColor overlay = color;
        overlay.setAlphaF(0.12);
        p.fillPath(roundedPath(r, bg.radii), overlay);
    }
    if (_o.icon != Icon::None) {
        const qreal size = kIconSize * _o.scale;
        _paintIcon(p, QRectF(r.center().x() - size / 2, r.center().y() - size / 2, size, size), color);
        return;
    }
    QFont f = font();
    // Labels longer than one character shrink by 4: a two-character label is drawn at 16 pixels,
    // or 22 at scale 1.4, against 20 and 28 for a digit.
    f.setPixelSize(qRound((_o.label.size() > 1 ? kLabelSize - 4 : kLabelSize) * _o.scale));
    if (_o.bold) f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, _o.label);
}

void InputCell::_paintIcon(QPainter& p, const QRectF& box, const QColor& color) const {
    p.save();
    QPen pen(color, 1.8 * _o.scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal cx = box.center().x();
    const qreal cy = box.center().y();
    const qreal half = box.width() / 2;
    switch (_o.icon) {
    case Icon::Minus: p.drawLine(QPointF(cx - half * 0.7, cy), QPointF(cx + half * 0.7, cy)); break;
    case Icon::Plus:
        p.drawLine(QPointF(cx - half * 0.7, cy), QPointF(cx + half * 0.7, cy));
        p.drawLine(QPointF(cx, cy - half * 0.7), QPointF(cx, cy + half * 0.7));
        break;
    case Icon::Backspace: {
        // A key cap pointing left with a cross inside.
        const qreal top = cy - half * 0.62;
        const qreal bottom = cy + half * 0.62;
        QPainterPath cap;
        cap.moveTo(box.left(), cy);
        cap.lineTo(box.left() + half * 0.55, top);
        cap.lineTo(box.right(), top);
        cap.lineTo(box.right(), bottom);
        cap.lineTo(box.left() + half * 0.55, bottom);
        cap.closeSubpath();
        p.drawPath(cap);
        // The cross sits right of the box centre because the pointed tip takes up the left side:
        // with a half width of 11 the shift is about 2.4 pixels.
        const qreal xc = cx + half * 0.22;
        const qreal arm = half * 0.28;
        p.drawLine(QPointF(xc - arm, cy - arm), QPointF(xc + arm, cy + arm));
        p.drawLine(QPointF(xc - arm, cy + arm), QPointF(xc + arm, cy - arm));
        break;
    }
    case Icon::None: break;
    }
    p.restore();
}
