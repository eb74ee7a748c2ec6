#pragma once

#include "ui/home/HomePageData.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/month/month_logic.h"

#include <QPointer>
#include <QEasingCurve>
#include <QWidget>
#include <functional>
#include <memory>

class BillListView;
class CalendarDataDashBoard;
class QScrollArea;

// The desktop month list: the calendar card above the desktop home's month
// (shared HomePageData) grouped by day. It owns no data; a tap on a
// calendar day scrolls to that day.
class MainBillListForPC : public QWidget, public IHomeListState {
    Q_OBJECT
public:
    using RefreshCallback = std::function<QCoro::Task<>()>;
    explicit MainBillListForPC(RefreshCallback refresh, QWidget* parent = nullptr);
    ~MainBillListForPC() override;

    // IHomeListState: a user's reload, at most one per 2 seconds.
    QCoro::Task<> refreshByUser() override;
    bool isEmpty() const override;
    void scrollToTop() override;
    int selectedDay() const override;

    void scrollToDay(int year, int month, int day);
    // The calendar's selected day, -1 when none.
    std::optional<int> getSelectedDate() const;
    CalendarDataDashBoard* calendar() const { return _calendar; }
    QScrollArea* scrollArea() const { return _scroll; }
    // The month's rows (tests, scrolling).
    BillListView* list() const { return _list; }
    // The calendar and the list, scrolled together when the window is short.
    QScrollArea* column() const { return _column; }
    // The height the list keeps for its first rows whatever the window's
    // size: a day header and two bills.
    int roomForRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _refreshRows();
    // Lets the list scroll on its own under the calendar when the window has
    // room for both, else makes it as tall as its rows inside the column.
    void _arrange();
    void _animateTo(QScrollArea* area, int value, int ms, QEasingCurve curve);

    RefreshCallback _refresh;
    home_month::RefreshGate _gate;
    std::shared_ptr<HomePageData> _data;
    ChangeNotifier::Listener _listener;
    CalendarDataDashBoard* _calendar = nullptr;
    QScrollArea* _column = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _empty = nullptr;
    QWidget* _loading = nullptr;
    BillListView* _list = nullptr;
    // The window is too short for the calendar and the list's room for
    // rows: the two scroll as one column.
    bool _oneColumn = false;
};
