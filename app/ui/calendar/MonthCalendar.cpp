#include "ui/calendar/MonthCalendar.h"

#include "ui/base/drawing.h"
#include "ui/calendar/CalendarItemWithDetail.h"
#include "ui/theme/ThemeManager.h"

#include <QHeaderView>
#include <QTableView>
#include <QTextCharFormat>
#include <QWheelEvent>

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setObjectName(QStringLiteral("monthCalendar"));
    setFirstDayOfWeek(Qt::Sunday);
    setNavigationBarVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(false);
    // Weekdays and weekend days alike in the hint style.
    QTextCharFormat hint;
    hint.setForeground(buildHintTextStyle().color.value_or(themeProvider().current().hintColor));
    setHeaderTextFormat(hint);
    for (const Qt::DayOfWeek d : {Qt::Saturday, Qt::Sunday}) setWeekdayTextFormat(d, hint);
    _grid = findChild<QTableView*>();
    if (_grid) {
        _grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        _grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _grid->setFrameShape(QFrame::NoFrame);
        _grid->viewport()->installEventFilter(this);
    }
    setRowHeight(_rowHeight);
}

void MonthCalendar::setRowHeight(int rowHeight) {
    _rowHeight = std::max(24, rowHeight);
    if (!_grid) return;
    QHeaderView* rows = _grid->verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(_rowHeight);
    for (int i = 0; i < rows->count(); ++i) rows->resizeSection(i, i == 0 ? kWeekdayRowHeight : _rowHeight);
    // Six weeks always show.
    setFixedHeight(kWeekdayRowHeight + 6 * _rowHeight + 2);
}

void MonthCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    CalendarItemWithDetail cell;
    cell.day = date;
    cell.inMonth = date.year() == yearShown() && date.month() == monthShown();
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
            if (std::abs(_wheelX) >= 120) {
                if (onStep) onStep(_wheelX > 0 ? -1 : 1);
                _wheelX = 0;
            }
        } else if (onVerticalWheel) {
            onVerticalWheel(wheel);
        }
        return true;
    }
    return QCalendarWidget::eventFilter(watched, event);
}
