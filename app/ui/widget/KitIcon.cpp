/*
 * Draws the app's simple icons as vector strokes, so they need no image assets and take any colour
 * and size. paintKitIcon() does all the drawing, in fractions of the square's side around the
 * rectangle's centre. kitIcon() runs it once into a pixmap for a QIcon, while KitIconWidget runs
 * it at each paint and so picks up colour changes.
 */
#include "ui/widget/KitIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

void paintKitIcon(QPainter& p, KitIconKind kind, const QRectF& rect, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale, so in an oblong rectangle the icon keeps its proportions
    // and sits in the middle.
    const qreal s = qMin(rect.width(), rect.height());
    const QPointF c = rect.center();
    // One twelfth of the side, but at least 1.5: size 24 gives 2, and sizes below 18 stay at 1.5
    // so the lines do not get too thin.
    const qreal stroke = qMax(1.5, s / 12.0);
    p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal r = s * 0.32;
    switch (kind) {
        case KitIconKind::Refresh: {
            const QRectF arc(c.x() - r, c.y() - r, 2 * r, 2 * r);
            // Starts at 60 degrees and runs 300 counter-clockwise to the three o'clock point,
            // leaving a 60 degree gap at the upper right for the arrow head.
            p.drawArc(arc, 60 * 16, 300 * 16);
            // Arrow head at the open end of the arc (the 60 degree point).
            const QPointF tip(c.x() + r * qCos(qDegreesToRadians(60.0)), c.y() - r * qSin(qDegreesToRadians(60.0)));
            const qreal h = s * 0.16;
            QPainterPath head;
            head.moveTo(tip + QPointF(-h, -h * 0.35));
            head.lineTo(tip);
            head.lineTo(tip + QPointF(-h * 0.2, h));
            p.drawPath(head);
            break;
        }
        case KitIconKind::Close:
        case KitIconKind::Clear: {
            // The cross of Clear is smaller because it must fit inside a filled disc of radius 0.4
            // s. It is white whatever colour is passed, as that colour fills the disc.
            const qreal d = kind == KitIconKind::Close ? s * 0.24 : s * 0.16;
            if (kind == KitIconKind::Clear) {
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawEllipse(c, s * 0.4, s * 0.4);
                p.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap));
            }
            p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
            p.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
            break;
        }
        case KitIconKind::ArrowLeft:
        case KitIconKind::ArrowRight: {
            const qreal d = s * 0.18;
            // The sign mirrors one shape for both directions. At size 24, d is 4.32, so a right
            // arrow has its tip 3.89 right of the centre and its ends 2.59 left of it, 8.64 above
            // and below.
            const qreal dir = kind == KitIconKind::ArrowLeft ? -1 : 1;
            QPainterPath path;
            path.moveTo(c + QPointF(-dir * d * 0.6, -2 * d));
            path.lineTo(c + QPointF(dir * d * 0.9, 0));
            path.lineTo(c + QPointF(-dir * d * 0.6, 2 * d));
            p.drawPath(path);
            break;
        }
        case KitIconKind::Add: {
            p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
            p.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
            break;
        }
        case KitIconKind::Check:
        case KitIconKind::DoubleCheck: {
            const bool two = kind == KitIconKind::DoubleCheck;
            // Each of the two ticks is narrower to leave room for the shifts of 0.14 s; together
            // they reach 0.4 s to either side.
            const qreal w = two ? s * 0.26 : s * 0.34;
            auto tick = [&](qreal dx) {
                QPainterPath path;
                path.moveTo(c + QPointF(dx - w, 0));
                path.lineTo(c + QPointF(dx - w * 0.35, w * 0.65));
                path.lineTo(c + QPointF(dx + w, -w * 0.7));
                p.drawPath(path);
            };
            if (two) {
                tick(-s * 0.14);
                tick(s * 0.14);
            } else {
                tick(0);
            }
            break;
        }
        case KitIconKind::Eye: {
            const qreal w = s * 0.4, h = s * 0.24;
            QPainterPath lid;
            lid.moveTo(c + QPointF(-w, 0));
            // A quadratic curve rises half as far as its control point here, so a control at 2h
            // puts the lid's peak at h.
            lid.quadTo(c + QPointF(0, -2 * h), c + QPointF(w, 0));
            lid.quadTo(c + QPointF(0, 2 * h), c + QPointF(-w, 0));
            p.drawPath(lid);
            // The brush is set after the lid is drawn; set earlier, it would fill the whole eye.
            p.setBrush(color);
            p.drawEllipse(c, s * 0.09, s * 0.09);
            break;
        }
        case KitIconKind::List: {
            const qreal w = s * 0.34, gap = s * 0.22;
            for (int i = -1; i <= 1; ++i) {
                const qreal y = c.y() + i * gap;
                // With the round pen cap a point becomes a dot as wide as the stroke, the bullet
                // of the row.
                p.drawPoint(QPointF(c.x() - w, y));
                p.drawLine(QPointF(c.x() - w * 0.45, y), QPointF(c.x() + w, y));
            }
            break;
        }
        case KitIconKind::DragHandle: {
            const qreal w = s * 0.3, gap = s * 0.16;
            for (int i = -1; i <= 1; ++i) p.drawLine(c + QPointF(-w, i * gap), c + QPointF(w, i * gap));
            break;
        }
    }
    // Gives the caller back its own pen, brush and render hints.
    p.restore();
}

QIcon kitIcon(KitIconKind kind, int size, const QColor& color) {
    // Twice the pixels with a device pixel ratio of 2: size 24 makes a 48 pixel image that is
    // still drawn in 24 by 24 coordinates, so it stays sharp on dense screens.
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintKitIcon(p, kind, QRectF(0, 0, size, size), color);
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pm);
}

KitIconWidget::KitIconWidget(KitIconKind kind, int size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), _kind(kind), _color(color) {
    setFixedSize(size, size);
    // Lets clicks through to the widget behind, so an icon inside a button does not block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitIconWidget::setColor(std::optional<QColor> color) {
    _color = color;
    update();
}

void KitIconWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without its own colour the icon takes the palette's text colour at each paint, so it follows
    // palette changes.
    paintKitIcon(p, _kind, QRectF(rect()), _color.value_or(palette().color(QPalette::WindowText)));
}
