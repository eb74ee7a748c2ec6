/*
 * Turns the stock calendar widget into a month grid that is exactly as tall as the weeks it shows.
 * The constructor looks up the inner table view, and setRowHeight sizes its rows and then calls
 * _fitRows, which hides the unneeded weeks and fixes the widget's height. A page change runs
 * _fitRows again, because the number of weeks differs between months. Wheel events are caught on
 * the table's viewport and handed on through the callbacks.
 */
#include "ui/calendar/MonthCalendar.h"

#include "ui/base/drawing.h"
#include "ui/calendar/CalendarItemWithDetail.h"
#include "ui/theme/ThemeManager.h"

#include <QHeaderView>
#include <QTableView>
#include <QTextCharFormat>
#include <QWheelEvent>

MonthCalendar::MonthCalendar(QWidget* parent) : WeekCalendar(Qt::Sunday, parent) {
    setObjectName(QStringLiteral("monthCalendar"));
    setNavigationBarVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(false);
    // Weekdays and weekend days alike in the hint style.
    QTextCharFormat hint;
    hint.setForeground(buildHintTextStyle().color.value_or(themeProvider().current().hintColor));
    hint.setBackground(themeProvider().current().cardColor);
    setHeaderTextFormat(hint);
    for (const Qt::DayOfWeek d : {Qt::Saturday, Qt::Sunday}) setWeekdayTextFormat(d, hint);
    // The table is an inner child of QCalendarWidget and may not be found, so each later use
    // checks for null.
    _grid = findChild<QTableView*>();
    if (_grid) {
        _grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        _grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _grid->setFrameShape(QFrame::NoFrame);
        _grid->viewport()->installEventFilter(this);
    }
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { _fitRows(); });
    setRowHeight(_rowHeight);
}

int MonthCalendar::leadingDays(int year, int month, Qt::DayOfWeek firstDay) {
    // Qt counts Monday as 1 and Sunday as 7. March 2024 starts on a Friday: (5 - 7 + 7) % 7 = 5
    // leading days.
    const int offset = (QDate(year, month, 1).dayOfWeek() - int(firstDay) + 7) % 7;
    // The grid always starts with at least one day of the month before.
    return offset == 0 ? 7 : offset;
}

int MonthCalendar::visibleWeeks() const {
    const int lead = leadingDays(yearShown(), monthShown(), firstDayOfWeek());
    const int days = QDate(yearShown(), monthShown(), 1).daysInMonth();
    // A lead of 7 is a whole hidden week, so % 7 drops it; + 6 rounds up. March 2024: (5 + 31 + 6)
    // / 7 = 6.
    return (lead % 7 + days + 6) / 7;
}

void MonthCalendar::_fitRows() {
    if (!_grid) return;
    // Only the weeks that hold days of the month: a leading week wholly of
    // the month before and trailing weeks wholly of the month after hide.
    const int lead = leadingDays(yearShown(), monthShown(), firstDayOfWeek());
    // Row 0 holds the weekday names. February 2026 starts on a Sunday and has 28 days, so rows 2
    // to 5 stay and the height is 48 + 4 * 60 + 2 = 290 at the default row height.
    const int firstRow = lead == 7 ? 2 : 1;
    const int weeks = visibleWeeks();
    for (int row = 1; row <= 6; ++row) _grid->setRowHidden(row, row < firstRow || row >= firstRow + weeks);
    setFixedHeight(kWeekdayRowHeight + weeks * _rowHeight + 2);
}

void MonthCalendar::setRowHeight(int rowHeight) {
    _rowHeight = std::max(24, rowHeight);
    if (!_grid) return;
    QHeaderView* rows = _grid->verticalHeader();
    // The header would otherwise raise small sections to its own minimum, and the rows would no
    // longer match the fixed height.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(_rowHeight);
    for (int i = 0; i < rows->count(); ++i) rows->resizeSection(i, i == 0 ? kWeekdayRowHeight : _rowHeight);
    _fitRows();
}

void MonthCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    CalendarItemWithDetail cell;
    cell.day = date;
    cell.inMonth = date.year() == yearShown() && date.month() == monthShown();
    // A selected date that shows up as a neighbouring month's day is not highlighted.
    cell.selected = cell.inMonth && date == selectedDate();
    cell.group = cell.inMonth && groupOf ? groupOf(date) : nullptr;
    cell.paint(*painter, rect);
}

bool MonthCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint d = wheel->angleDelta();
        if (std::abs(d.x()) > std::abs(d.y())) {
            // A horizontal swipe: one month per full notch.
            _wheelX += d.x();
            // Small touchpad deltas add up here: two of 60 make one step. The sum then restarts at
            // 0, so one delta of 300 is still a single step.
            if (std::abs(_wheelX) >= 120) {
                if (onStep) onStep(_wheelX > 0 ? -1 : 1);
                _wheelX = 0;
            }
        } else if (onVerticalWheel) {
            onVerticalWheel(wheel);
        }
        // Wheel events stop here even without a callback, so the calendar's own month change on
        // wheel does not run.
        return true;
    }
    return WeekCalendar::eventFilter(watched, event);
}
