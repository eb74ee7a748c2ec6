/*
 * Paints the icons as vector shapes and can wrap them as a QIcon. paintBookIcon measures its
 * shapes in fractions of the side of a centred square, so they keep their proportions at any size;
 * bookIcon runs it on transparent pixmaps for two screen densities.
 */
#include "ui/book/widget/book_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

void paintBookIcon(QPainter& p, BookIcon kind, const QRectF& rect, const QColor& color) {
    // Callers go on drawing with their own pen and brush after an icon, as the book tile does with
    // its member count, so the painter's state is put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A rectangle that isn't square gets the icon in its middle: 30 by 20 gives a side of 20 with
    // 5 pixels free left and right.
    const qreal s = qMin(rect.width(), rect.height());
    const QPointF c = rect.center();
    const QRectF box(c.x() - s / 2, c.y() - s / 2, s, s);
    switch (kind) {
    case BookIcon::Help: {
        p.setPen(QPen(color, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1));
        QPainterPath hook;
        hook.moveTo(c.x() - s * 0.13, c.y() - s * 0.12);
        hook.cubicTo(c.x() - s * 0.13, c.y() - s * 0.3, c.x() + s * 0.15, c.y() - s * 0.3, c.x() + s * 0.14,
                     c.y() - s * 0.12);
        hook.cubicTo(c.x() + s * 0.13, c.y() + s * 0.0, c.x(), c.y() - s * 0.0, c.x(), c.y() + s * 0.1);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(c.x(), c.y() + s * 0.22), s * 0.05, s * 0.05);
        break;
    }
    case BookIcon::People: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(c.x(), c.y() - s * 0.17), s * 0.17, s * 0.17);
        QPainterPath body;
        const QRectF shoulders(c.x() - s * 0.34, c.y() + s * 0.06, s * 0.68, s * 0.6);
        body.moveTo(shoulders.left(), shoulders.top() + shoulders.height() / 2);
        // Qt counts angles counter-clockwise from the right, so -180 from the left end runs over
        // the top and draws the shoulders.
        body.arcTo(shoulders, 180, -180);
        body.lineTo(shoulders.right(), c.y() + s * 0.38);
        body.lineTo(shoulders.left(), c.y() + s * 0.38);
        body.closeSubpath();
        p.drawPath(body);
        break;
    }
    case BookIcon::CheckCircle: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(box.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        // The tick in the opposite lightness of the disc.
        const QColor tickColor = color.lightnessF() > 0.5 ? QColor(0, 0, 0, 170) : QColor(Qt::white);
        QPainterPath tick;
        tick.moveTo(c.x() - s * 0.2, c.y());
        tick.lineTo(c.x() - s * 0.05, c.y() + s * 0.15);
        tick.lineTo(c.x() + s * 0.22, c.y() - s * 0.13);
        p.setPen(QPen(tickColor, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        break;
    }
    case BookIcon::MoreVert: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // At side 24 the dots are 6.24 pixels apart with a radius of 1.92.
        for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(c.x(), c.y() + i * s * 0.26), s * 0.08, s * 0.08);
        break;
    }
    }
    p.restore();
}

QIcon bookIcon(BookIcon kind, const QColor& color, int size) {
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        // Size 24 gives pixmaps of 24 and 48 pixels. The device pixel ratio set next lets both be
        // painted in the same 24-unit coordinates.
        QPixmap pm(QSize(size, size) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paintBookIcon(p, kind, QRectF(0, 0, size, size), color);
        // The painter has to let go of the pixmap before it is copied into the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
