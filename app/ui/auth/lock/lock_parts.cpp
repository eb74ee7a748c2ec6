/*
 * Draws the lock screens' small pictures, round keypad keys and PIN progress dots with QPainter,
 * so no image files are needed. Each picture is laid out in fractions of the rectangle it gets and
 * therefore scales to any size. GlyphWidget and RoundKey both go through paintGlyph, which picks
 * the drawing routine and shields the caller's painter from its changes. Colours are read from the
 * theme or palette at paint time, so a repaint is enough to pick up new ones.
 */
#include "ui/auth/lock/lock_parts.h"

#include "ui/theme/ThemeManager.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace lock_parts {

namespace {
// Each mark takes the dot plus a gap on both sides: 20 + 2 * 8 = 36 pixels. sizeHint and
// paintEvent must use the same sum, or the row would not fit its widget.
constexpr int kDotSize = 20;
constexpr int kDotGap = 8;

// Only the height sets the scale: the width is 0.86 of it, centred in the rectangle. A rectangle
// narrower than that would be overdrawn at the sides.
void paintShield(QPainter& p, const QRectF& r, const QColor& color) {
    const qreal w = r.height() * 0.86;
    const QRectF box(r.center().x() - w / 2, r.top(), w, r.height());
    QPainterPath shield;
    shield.moveTo(box.center().x(), box.top());
    shield.lineTo(box.right(), box.top() + box.height() * 0.18);
    shield.cubicTo(box.right(), box.top() + box.height() * 0.62, box.center().x() + w * 0.2,
                   box.bottom() - box.height() * 0.08, box.center().x(), box.bottom());
    shield.cubicTo(box.center().x() - w * 0.2, box.bottom() - box.height() * 0.08, box.left(),
                   box.top() + box.height() * 0.62, box.left(), box.top() + box.height() * 0.18);
    shield.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(shield);
    // The keyhole in the middle.
    const QColor hole = color.lightness() > 160 ? QColor(0x20, 0x24, 0x2a) : QColor(Qt::white);
    // Dark on a light shield and white on a darker one, with the border at lightness 160, so the
    // keyhole stands out either way.
    p.setBrush(hole);
    // The unit for the whole keyhole. In a box 100 high it is 11: a circle of radius 11 centred at
    // 42, with a stem widening down to 42 + 2.6 * 11 = 70.6.
    const qreal k = box.height() * 0.11;
    const QPointF c(box.center().x(), box.top() + box.height() * 0.42);
    p.drawEllipse(c, k, k);
    QPainterPath stem;
    stem.moveTo(c.x() - k * 0.45, c.y());
    stem.lineTo(c.x() + k * 0.45, c.y());
    stem.lineTo(c.x() + k * 0.7, c.y() + k * 2.6);
    stem.lineTo(c.x() - k * 0.7, c.y() + k * 2.6);
    stem.closeSubpath();
    p.drawPath(stem);
}

void paintFace(QPainter& p, const QRectF& r, const QColor& color) {
    QPen pen(color, r.width() / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The 8% inset exceeds half the pen's width (1/24, about 4.2%), so in a square the strokes
    // stay inside the rectangle.
    const QRectF b = r.adjusted(r.width() * 0.08, r.height() * 0.08, -r.width() * 0.08, -r.height() * 0.08);
    // The length of each corner's arms, taken from the width for both directions so that they
    // match.
    const qreal c = b.width() * 0.28;
    // The four corners of the frame.
    p.drawLine(QPointF(b.left(), b.top() + c), b.topLeft());
    p.drawLine(b.topLeft(), QPointF(b.left() + c, b.top()));
    p.drawLine(QPointF(b.right() - c, b.top()), b.topRight());
    p.drawLine(b.topRight(), QPointF(b.right(), b.top() + c));
    p.drawLine(QPointF(b.left(), b.bottom() - c), b.bottomLeft());
    p.drawLine(b.bottomLeft(), QPointF(b.left() + c, b.bottom()));
    p.drawLine(QPointF(b.right() - c, b.bottom()), b.bottomRight());
    p.drawLine(b.bottomRight(), QPointF(b.right(), b.bottom() - c));
    // Eyes, nose and smile.
    const qreal ey = b.top() + b.height() * 0.36;
    p.drawLine(QPointF(b.left() + b.width() * 0.32, ey), QPointF(b.left() + b.width() * 0.32, ey + b.height() * 0.1));
    p.drawLine(QPointF(b.left() + b.width() * 0.68, ey), QPointF(b.left() + b.width() * 0.68, ey + b.height() * 0.1));
    p.drawLine(QPointF(b.center().x(), ey), QPointF(b.center().x(), ey + b.height() * 0.2));
    QPainterPath smile;
    smile.moveTo(b.left() + b.width() * 0.32, b.top() + b.height() * 0.68);
    smile.quadTo(b.center().x(), b.top() + b.height() * 0.82, b.left() + b.width() * 0.68, b.top() + b.height() * 0.68);
    p.drawPath(smile);
}

void paintHelp(QPainter& p, const QRectF& r, const QColor& color) {
    QPen pen(color, r.width() / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF b = r.adjusted(r.width() * 0.06, r.height() * 0.06, -r.width() * 0.06, -r.height() * 0.06);
    p.drawEllipse(b);
    QPainterPath q;
    const qreal cx = b.center().x();
    q.moveTo(cx - b.width() * 0.15, b.top() + b.height() * 0.36);
    q.cubicTo(cx - b.width() * 0.15, b.top() + b.height() * 0.18, cx + b.width() * 0.18, b.top() + b.height() * 0.18,
              cx + b.width() * 0.16, b.top() + b.height() * 0.38);
    q.cubicTo(cx + b.width() * 0.14, b.top() + b.height() * 0.5, cx, b.top() + b.height() * 0.5, cx,
              b.top() + b.height() * 0.62);
    p.drawPath(q);
    // The question mark's dot is a filled circle, so the outline pen has to go first or it would
    // swell the dot.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(cx, b.top() + b.height() * 0.76), b.width() / 16, b.width() / 16);
}

void paintDelete(QPainter& p, const QRectF& r, const QColor& color) {
    QPen pen(color, r.width() / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The larger vertical inset makes the key shape wide and low: a 24 pixel square leaves 21.6 by
    // 14.4.
    const QRectF b = r.adjusted(r.width() * 0.04, r.height() * 0.2, -r.width() * 0.06, -r.height() * 0.2);
    QPainterPath tag;
    tag.moveTo(b.left() + b.width() * 0.3, b.top());
    tag.lineTo(b.right(), b.top());
    tag.lineTo(b.right(), b.bottom());
    tag.lineTo(b.left() + b.width() * 0.3, b.bottom());
    tag.lineTo(b.left(), b.center().y());
    tag.closeSubpath();
    p.drawPath(tag);
    // The cross sits right of the middle because the pointed end takes up the left 30% of the
    // shape.
    const QPointF c(b.left() + b.width() * 0.62, b.center().y());
    const qreal d = b.height() * 0.22;
    p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
    p.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
}

void paintWarning(QPainter& p, const QRectF& r, const QColor& color) {
    // A soft disc with a warning triangle: the "cannot verify" picture.
    const qreal s = std::min(r.width(), r.height());
    const QRectF disc(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    // The disc uses a copy at 12% opacity; the triangle over it keeps the full colour.
    QColor soft = color;
    soft.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    p.drawEllipse(disc);
    QPainterPath tri;
    const QPointF c = disc.center();
    tri.moveTo(c.x(), c.y() - s * 0.28);
    tri.lineTo(c.x() + s * 0.3, c.y() + s * 0.22);
    tri.lineTo(c.x() - s * 0.3, c.y() + s * 0.22);
    tri.closeSubpath();
    p.setBrush(color);
    p.drawPath(tri);
    QPen mark(Qt::white, s * 0.05, Qt::SolidLine, Qt::RoundCap);
    p.setPen(mark);
    p.drawLine(QPointF(c.x(), c.y() - s * 0.1), QPointF(c.x(), c.y() + s * 0.06));
    // With a round cap a single point comes out as a disc as wide as the pen, which makes the dot
    // of the exclamation mark.
    p.drawPoint(QPointF(c.x(), c.y() + s * 0.14));
}
}  // namespace

// Goes by the text the key produces, not its code, so the number row and the numeric pad count
// alike. Empty text, as from a modifier key, and digits of other scripts give nullopt.
std::optional<QString> typedDigit(const QKeyEvent* e) {
    const QString text = e->text();
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9') return text;
    return std::nullopt;
}

void paintGlyph(QPainter& p, Glyph glyph, const QRectF& rect, const QColor& color) {
    // The routines change pen and brush freely; saving here lets a caller such as RoundKey go on
    // with its own settings.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case Glyph::Shield: paintShield(p, rect, color); break;
    case Glyph::Face: paintFace(p, rect, color); break;
    case Glyph::Help: paintHelp(p, rect, color); break;
    case Glyph::Delete: paintDelete(p, rect, color); break;
    case Glyph::Warning: paintWarning(p, rect, color); break;
    case Glyph::None: break;
    }
    p.restore();
}

GlyphWidget::GlyphWidget(Glyph glyph, QSize size, QWidget* parent) : QWidget(parent), _glyph(glyph) {
    setFixedSize(size);
}

void GlyphWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor color = _glyph == Glyph::Warning ? theme().errorColor : theme().scheme.secondary;
    paintGlyph(p, _glyph, rect(), color);
}

RoundKey::RoundKey(const QString& digit, Glyph glyph, QWidget* parent) : QAbstractButton(parent), _glyph(glyph) {
    setText(digit);
    // Tapping a key must not take the keyboard focus from the widget that holds it, or hardware
    // digits would stop arriving there.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSize, kSize);
}

void RoundKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    // Half of the 1.5 pixel ring falls outside its path, so an inset of 0.75 keeps it from being
    // clipped at the edge.
    const QRectF circle = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(theme().hintColor, 0.15));
        p.drawEllipse(circle);
    }
    p.setPen(QPen(withAlpha(theme().hintColor, 0.2), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
    // A glyph takes precedence over the digit and is drawn in a 24 pixel square at the centre of
    // the key.
    if (_glyph != Glyph::None) {
        paintGlyph(p, _glyph, QRectF(kSize / 2.0 - 12, kSize / 2.0 - 12, 24, 24), text);
        return;
    }
    QFont f = font();
    f.setPixelSize(24);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(text);
    p.drawText(rect(), Qt::AlignCenter, this->text());
}

PinDots::PinDots(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The size depends on the counts, so the layout is told to ask again. The repaint is requested
// separately because going from 1 to 2 typed of 4 changes the picture but not the size.
void PinDots::setState(int typed, int positions) {
    _typed = typed;
    _positions = positions;
    updateGeometry();
    update();
}

QSize PinDots::sizeHint() const {
    // The larger count wins, so nothing typed is cut off when it exceeds the positions. Four marks
    // give 4 * 36 = 144 by 20 pixels; none gives zero width.
    const int marks = std::max(_typed, _positions);
    return {marks * (kDotSize + 2 * kDotGap), kDotSize};
}

void PinDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int marks = std::max(_typed, _positions);
    // Centres the row if the widget is wider than its marks: at 180 pixels, four marks start at 18
    // and the first dot at 18 + 8 = 26.
    const qreal left = (width() - marks * (kDotSize + 2 * kDotGap)) / 2.0;
    for (int i = 0; i < marks; ++i) {
        const QRectF dot(left + i * (kDotSize + 2 * kDotGap) + kDotGap, (height() - kDotSize) / 2.0, kDotSize,
                         kDotSize);
        p.setPen(Qt::NoPen);
        // Typed positions come first, filled and ticked; the rest stay faint, at an alpha of 77 of
        // 255, about 30%. Only the count is known here, never the digits.
        if (i < _typed) {
            p.setBrush(theme().scheme.secondary);
            p.drawEllipse(dot);
            QPen tick(theme().scheme.onSecondary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(tick);
            QPainterPath check;
            check.moveTo(dot.left() + dot.width() * 0.27, dot.top() + dot.height() * 0.52);
            check.lineTo(dot.left() + dot.width() * 0.44, dot.top() + dot.height() * 0.68);
            check.lineTo(dot.left() + dot.width() * 0.74, dot.top() + dot.height() * 0.36);
            p.setBrush(Qt::NoBrush);
            p.drawPath(check);
        } else {
            QColor faint = theme().hintColor;
            faint.setAlpha(77);
            p.setBrush(faint);
            p.drawEllipse(dot);
        }
    }
}

}  // namespace lock_parts
