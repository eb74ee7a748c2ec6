#pragma once

#include "ui/common/WeekCalendar.h"

#include <functional>

class AbsBillGroup;
class QTableView;

// The month grid of the calendar screen: whole months, weeks from Sunday,
// a 48 px weekday row and day rows of a set height, every cell drawn as a
// day cell with the day's figures. Horizontal wheel or swipe steps months
// (reported through onStep); vertical wheel scrolls the page around it.
class MonthCalendar : public WeekCalendar {
    Q_OBJECT
public:
    static constexpr int kWeekdayRowHeight = 48;

    explicit MonthCalendar(QWidget* parent = nullptr);

    // The figures of a day of the shown month, or null.
    std::function<const AbsBillGroup*(const QDate&)> groupOf;
    // Vertical wheel steps go to the page's scroll area.
    std::function<void(QWheelEvent*)> onVerticalWheel;
    std::function<void(int delta)> onStep;

    void setRowHeight(int rowHeight);
    int rowHeight() const { return _rowHeight; }
    QTableView* grid() const { return _grid; }
    // Weeks of the shown month (4 to 6).
    int visibleWeeks() const;
    // Days of the month before in the grid's first row (1 to 7).
    static int leadingDays(int year, int month, Qt::DayOfWeek firstDay);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _fitRows();

    QTableView* _grid = nullptr;
    int _rowHeight = 60;
    int _wheelX = 0;
};
