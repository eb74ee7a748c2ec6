#include "ui/common/WeekCalendar.h"

#include <QEvent>

WeekCalendar::WeekCalendar(Qt::DayOfWeek firstDay, QWidget* parent) : QCalendarWidget(parent), _firstDay(firstDay) {
    setFirstDayOfWeek(firstDay);
}

bool WeekCalendar::event(QEvent* e) {
    const bool handled = QCalendarWidget::event(e);
    // Where the locale gave another first day, setting ours lays the cells
    // and the highlight out again; where it gave ours, nothing moved.
    if (e->type() == QEvent::LocaleChange) setFirstDayOfWeek(_firstDay);
    return handled;
}
