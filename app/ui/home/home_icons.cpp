/*
 * Paints the home icons in code as outlines in the asked colour. For each of two pixel densities,
 * homeIcon prepares a transparent pixmap, the scale and the pen, lets drawIcon put the shape on it
 * and adds the result to one QIcon. The shapes thus share one line width and know nothing of the
 * final size.
 */
#include "ui/home/home_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

// Every icon is drawn on a 24 x 24 grid and scaled to the asked size.
void drawIcon(QPainter& p, HomeIcon kind) {
    // Pen, brush and scale come from the caller and are left as they are. With no brush set,
    // closed shapes stay hollow and lines beneath them show through.
    switch (kind) {
    case HomeIcon::Drawer:
        for (int y : {6, 12, 18}) p.drawLine(QPointF(4, y), QPointF(20, y));
        break;
    case HomeIcon::Calendar:
        p.drawRoundedRect(QRectF(4, 5.5, 16, 14.5), 2, 2);
        p.drawLine(QPointF(4, 10), QPointF(20, 10));
        p.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
        p.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
        break;
    case HomeIcon::Stats:
        p.drawLine(QPointF(4, 20), QPointF(20, 20));
        p.drawLine(QPointF(7, 17), QPointF(7, 12));
        p.drawLine(QPointF(12, 17), QPointF(12, 6));
        p.drawLine(QPointF(17, 17), QPointF(17, 9));
        break;
    case HomeIcon::Refresh: {
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // This arc runs from 60 to 360 degrees and leaves a gap at the upper right for the arrow
        // head.
        p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 300 * 16);
        QPainterPath head;
        head.moveTo(15.5, 3.5);
        head.lineTo(16, 7.5);
        head.lineTo(12, 7.8);
        p.drawPath(head);
        break;
    }
    case HomeIcon::Home: {
        QPainterPath roof;
        roof.moveTo(3.5, 11.5);
        roof.lineTo(12, 4);
        roof.lineTo(20.5, 11.5);
        p.drawPath(roof);
        p.drawRoundedRect(QRectF(6, 10, 12, 10), 1.5, 1.5);
        p.drawLine(QPointF(10.5, 20), QPointF(10.5, 15));
        p.drawLine(QPointF(13.5, 20), QPointF(13.5, 15));
        p.drawLine(QPointF(10.5, 15), QPointF(13.5, 15));
        break;
    }
    case HomeIcon::Asset:
        p.drawRoundedRect(QRectF(3.5, 6, 17, 13), 2.5, 2.5);
        p.drawRoundedRect(QRectF(13, 10.5, 7.5, 4), 1.5, 1.5);
        p.drawLine(QPointF(6, 6), QPointF(15, 3.5));
        break;
    case HomeIcon::Budget:
        p.drawEllipse(QRectF(4, 4, 16, 16));
        p.drawLine(QPointF(12, 12), QPointF(12, 4));
        // The circle has radius 8, so this line ends on its rim, 120 degrees clockwise from the
        // upright one: together they cut out a third.
        p.drawLine(QPointF(12, 12), QPointF(18.9, 16));
        break;
    case HomeIcon::Tickets: {
        QPainterPath t;
        t.moveTo(3.5, 7);
        t.lineTo(20.5, 7);
        t.lineTo(20.5, 10);
        // Starts at the top of a circle centred on the right edge and turns through its left side,
        // so the notch bends into the ticket. The arc on the left edge runs from bottom to top and
        // bends inwards likewise.
        t.arcTo(QRectF(18.5, 10, 4, 4), 90, 180);
        t.lineTo(20.5, 17);
        t.lineTo(3.5, 17);
        t.lineTo(3.5, 14);
        t.arcTo(QRectF(1.5, 10, 4, 4), 270, 180);
        t.closeSubpath();
        p.drawPath(t);
        p.drawLine(QPointF(9, 9), QPointF(9, 15));
        break;
    }
    case HomeIcon::Search:
        p.drawEllipse(QRectF(4, 4, 12, 12));
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case HomeIcon::Card:
    case HomeIcon::CreditCard:
        p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        p.drawLine(QPointF(3, 9.5), QPointF(21, 9.5));
        p.drawLine(QPointF(6, 15), QPointF(10, 15));
        break;
    case HomeIcon::Feedback: {
        QPainterPath b;
        b.addRoundedRect(QRectF(4, 4, 16, 12.5), 2, 2);
        p.drawPath(b);
        p.drawLine(QPointF(8, 16.5), QPointF(7, 20.5));
        p.drawLine(QPointF(7, 20.5), QPointF(12, 16.5));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 10.5));
        // With the round pen cap, a single point shows as a dot as wide as the line.
        p.drawPoint(QPointF(12, 13));
        break;
    }
    case HomeIcon::Repeat:
        // The two arcs end at 180 and 360 degrees, at (4.5, 12) and (19.5, 12), where the arrow
        // heads below are attached.
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 30 * 16, 150 * 16);
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 210 * 16, 150 * 16);
        p.drawLine(QPointF(4.5, 12), QPointF(2.5, 9.5));
        p.drawLine(QPointF(4.5, 12), QPointF(7, 10));
        p.drawLine(QPointF(19.5, 12), QPointF(21.5, 14.5));
        p.drawLine(QPointF(19.5, 12), QPointF(17, 14));
        break;
    case HomeIcon::Settings:
        p.drawEllipse(QRectF(9, 9, 6, 6));
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            // Eight spokes, 45 degrees apart, start on the ring of radius 5.5 drawn below. The
            // first runs from (17.5, 12) to (20, 12).
            p.drawLine(QPointF(12 + 5.5 * qCos(a), 12 + 5.5 * qSin(a)), QPointF(12 + 8 * qCos(a), 12 + 8 * qSin(a)));
        }
        p.drawEllipse(QRectF(6.5, 6.5, 11, 11));
        break;
    case HomeIcon::Add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case HomeIcon::EyeOff: {
        QPainterPath eye;
        eye.moveTo(3, 12);
        // The curve goes only halfway towards its control point: the lid peaks at y = 7.5, not 3,
        // and the lower one reaches 16.5.
        eye.quadTo(12, 3, 21, 12);
        eye.quadTo(12, 21, 3, 12);
        p.drawPath(eye);
        p.drawEllipse(QRectF(9.5, 9.5, 5, 5));
        p.drawLine(QPointF(4.5, 4.5), QPointF(19.5, 19.5));
        break;
    }
    case HomeIcon::ArrowDown: {
        QPainterPath a;
        a.moveTo(7, 10);
        a.lineTo(12, 15);
        a.lineTo(17, 10);
        p.drawPath(a);
        break;
    }
    }
}

}  // namespace

QIcon homeIcon(HomeIcon kind, const QColor& color, int size) {
    QIcon icon;
    // One pixmap per density lets Qt choose a sharp one on screens with doubled pixels. At size 24
    // they measure 24 and 48 pixels, yet both are painted in the same 24-unit coordinates.
    for (const qreal dpr : {1.0, 2.0}) {
        QPixmap pm(QSize(size, size) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen width scales along with the grid: at size 48 the 1.8 line becomes 3.6 wide.
        p.scale(size / 24.0, size / 24.0);
        QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        drawIcon(p, kind);
        // Painting must end before the icon takes the pixmap, which should not be copied while a
        // painter is active on it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
