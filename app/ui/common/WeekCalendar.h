#pragma once

#include <QCalendarWidget>

// A calendar whose weeks always begin on the same day. QCalendarWidget takes
// the first day of the week from its locale again whenever that changes (a
// picker built on its own and then put into a window of another locale), and
// then moves its highlight to the cell where the selected day was, not to the
// selected day: a picker keeping today showed yesterday marked. The week's
// first day is put back after every locale change, which also puts the
// highlight back on the selected day.
class WeekCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit WeekCalendar(Qt::DayOfWeek firstDay, QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;

private:
    Qt::DayOfWeek _firstDay;
};
