/*
 * Draws a book name as a small outlined tag: the label paints its text, then the outline goes over
 * it.
 */
#include "ui/bill/widget/BillBookWidget.h"

#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"

#include <QPainter>

BillBookWidget::BillBookWidget(const QString& bookName, QWidget* parent) : QLabel(bookName, parent) {
    setObjectName(QStringLiteral("billBookLabel"));
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setContentsMargins(4, 1, 4, 1);
    buildHintTextStyle(themeProvider().current().hintColor, 10).applyTo(this);
}

void BillBookWidget::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor line = themeProvider().current().hintColor;
    // Fades the copy used for the outline; the text keeps the full hint colour.
    line.setAlphaF(0.2);
    p.setPen(QPen(line, 1));
    // Half a pixel inwards, so the 1-pixel pen is not cut off at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}
