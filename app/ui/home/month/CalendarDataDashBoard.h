#pragma once

#include "bean/BillGroup.h"
#include "ui/home/HomePageData.h"
#include "ui/home/month/month_logic.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>

class QGridLayout;
class CalendarDayCell;

// The desktop calendar card: the home month as a grid of days with each
// day's spending and income, a header with the month chooser and the
// previous and next month buttons. A tap on a day selects it (or clears the
// selection) and reports the day.
class CalendarDataDashBoard : public QWidget {
    Q_OBJECT
public:
    using OnDayTap = std::function<void(int year, int month, int day)>;
    explicit CalendarDataDashBoard(OnDayTap onDayTap, QWidget* parent = nullptr);
    ~CalendarDataDashBoard() override;

    int selectedDay() const { return _selected; }
    void tapDay(int day);
    int cellCount() const { return _cellCount; }
    // The money lines a day's cell shows, in the grid's amount form, and as
    // they were last painted (tests compare the two: nothing elided).
    QStringList moneyTextsOf(int day) const;
    QStringList paintedTextsOf(int day) const;
    // The one pixel size of every money line.
    static int moneyPixelSize();
    // The longest amount form in which every day's lines fit the narrowest cell.
    home_month::AmountForm amountForm() const;

private:
    void _rebuild();
    void _setMonth(int year, int month);

    OnDayTap _onDayTap;
    int _selected = 1;
    int _cellCount = 0;
    std::shared_ptr<HomePageData> _data;
    ChangeNotifier::Listener _listener;
    QMap<int, BillGroupDay> _days;
    std::vector<const CalendarDayCell*> _cells;
    mutable int _formWidth = -1;
    mutable home_month::AmountForm _form = home_month::AmountForm::Cents;
    QWidget* _content = nullptr;
    QGridLayout* _grid = nullptr;
};
