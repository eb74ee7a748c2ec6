/*
 * Converts a sort choice to text and back.
 */
#include "bean/filter/SortFilter.h"

SortFilter SortFilter::parse(const QString& text) {
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) return SortFilter(0, false);
    bool fieldOk = false;
    const int field = text.left(comma).toInt(&fieldOk);
    if (!fieldOk) return SortFilter(0, false);
    bool ascOk = false;
    const int asc = text.mid(comma + 1).toInt(&ascOk);
    // The field survives an unreadable direction, and anything but 1 means descending: "3,x" gives
    // field 3 descending.
    return SortFilter(field, ascOk && asc == 1);
}

QString SortFilter::getValue() const {
    return QString::number(field) + QLatin1Char(',') + (asc ? QLatin1Char('1') : QLatin1Char('0'));
}
