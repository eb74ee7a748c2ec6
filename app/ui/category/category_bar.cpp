/*
 * Paints a tick or a circled question mark on a 40 by 40 button and runs the given callback on a
 * click. The colour is looked up at each paint, so a repaint is enough to follow a theme change.
 */
#include "ui/category/category_bar.h"

#include "ui/theme/ThemeManager.h"

#include <QPainter>
#include <QPainterPath>

CategoryBarButton::CategoryBarButton(Glyph glyph, const QString& tooltip, std::function<void()> onTap,
                                     QWidget* parent)
    : QAbstractButton(parent), _glyph(glyph) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

void CategoryBarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A theme may leave its bar icon colour unset; the palette's button text colour then stands
    // in.
    QColor color = theme().appBarIcons.isValid() ? theme().appBarIcons : palette().buttonText().color();
    if (isDown()) color.setAlphaF(0.6);
    QPen pen(color, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // Ten pixels off each side leave a 20 by 20 box, so the tick starts at x = 10 + 20 * 0.1 = 12.
    const QRectF box = QRectF(rect()).adjusted(10, 10, -10, -10);
    if (_glyph == Glyph::Check) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.1, box.top() + box.height() * 0.55);
        tick.lineTo(box.left() + box.width() * 0.4, box.top() + box.height() * 0.85);
        tick.lineTo(box.right() - box.width() * 0.05, box.top() + box.height() * 0.2);
        p.drawPath(tick);
        return;
    }
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(int(box.height() * 0.6));
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
}
