/*
 * Lays the set parts of a style over a widget's own font and palette, leaving unset parts as they
 * were.
 */
#include "ui/theme/TextStyle.h"

#include <QPalette>
#include <QWidget>

QFont TextStyle::font(const QFont& base) const {
    QFont f = base;
    // Qt rejects pixel sizes below 1; 13.5 becomes 14.
    if (size) f.setPixelSize(qMax(1, qRound(*size)));
    if (weight) f.setWeight(static_cast<QFont::Weight>(*weight));
    if (!family.isEmpty()) f.setFamily(family);
    return f;
}

void TextStyle::applyTo(QWidget* widget) const {
    if (!widget) return;
    widget->setFont(font(widget->font()));
    if (color) {
        QPalette p = widget->palette();
        // Labels, fields and buttons each read a different text role.
        p.setColor(QPalette::WindowText, *color);
        p.setColor(QPalette::Text, *color);
        p.setColor(QPalette::ButtonText, *color);
        widget->setPalette(p);
    }
}

QString cssColor(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
