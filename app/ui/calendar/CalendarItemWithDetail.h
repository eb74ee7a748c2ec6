#pragma once

#include "bean/BillGroup.h"

#include <QDate>
#include <QRect>

class QPainter;

// One day cell of the calendar: the day number and, for a day of the shown
// month with bills, its spending and income lines. A selected cell is drawn
// in the secondary colour on a 20 % tint of it; days of the neighbouring
// months show a dimmed number only.
struct CalendarItemWithDetail {
    QDate day;
    bool selected = false;
    bool inMonth = true;
    const AbsBillGroup* group = nullptr;

    void paint(QPainter& p, const QRect& rect) const;
};
