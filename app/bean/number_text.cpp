/*
 * Formats doubles as plain fixed-point text; infinities and NaN get no fraction added.
 */
#include "bean/number_text.h"

#include <QLocale>
#include <cmath>

QString doubleToText(double value) {
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    return s;
}
