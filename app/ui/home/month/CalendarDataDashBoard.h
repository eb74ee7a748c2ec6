#pragma once

#include "bean/BillGroup.h"
#include "ui/home/HomePageData.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>

class QGridLayout;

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
    // The money lines a day's cell shows.
    QStringList moneyTextsOf(int day) const;
    // The pixel sizes of a cell's number and money lines for its inner height.
    static std::pair<int, int> cellFontSizes(int innerHeight, int lines, const QFont& base);

private:
    void _rebuild();
    void _setMonth(int year, int month);

    OnDayTap _onDayTap;
    int _selected = 1;
    int _cellCount = 0;
    std::shared_ptr<HomePageData> _data;
    ChangeNotifier::Listener _listener;
    QMap<int, BillGroupDay> _days;
    QWidget* _content = nullptr;
    QGridLayout* _grid = nullptr;
};
