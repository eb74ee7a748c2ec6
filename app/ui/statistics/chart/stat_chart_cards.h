#pragma once

#include "bean/TimeRangeStatistics.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "ui/widget/DecoratedBox.h"

#include <QList>
#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;
class StatChartView;
class StatPieView;
class SwitchButton;
class TapArea;

// The chart card of the statistics screen: a title with the line/bar mode
// button, the chart, and the switch of the amounts drawn. The type chosen
// stays with the card; the mode is one device-wide setting, read when a
// card is created and stored when the button flips it.
class BaseChartWrapper : public DecoratedBox {
    Q_OBJECT
public:
    int chartType() const { return _type; }
    int chartMode() const { return _mode; }
    QAbstractButton* modeButton() const { return _modeButton; }
    SwitchButton* typeSwitch() const { return _switch; }
    StatChartView* chartView() const { return _chart; }

protected:
    BaseChartWrapper(bool monthly, int type, DateFilter date, BookFilter books, QWidget* parent);
    // The chart of the current mode and type.
    virtual StatChartView* buildChart() = 0;
    void rebuild();

    DateFilter _date;
    BookFilter _books;

private:
    void _flipMode();
    void _selectType(int index);

    bool _monthly;
    int _type;
    int _mode;
    QAbstractButton* _modeButton;
    QVBoxLayout* _chartBox;
    StatChartView* _chart = nullptr;
    SwitchButton* _switch = nullptr;
};

class DailyChartWrapper : public BaseChartWrapper {
    Q_OBJECT
public:
    DailyChartWrapper(int type, DateFilter date, BookFilter books, std::optional<QList<DayStat>> rows,
                      QWidget* parent = nullptr);

protected:
    StatChartView* buildChart() override;

private:
    std::optional<QList<DayStat>> _rows;
};

class MonthChartWrapper : public BaseChartWrapper {
    Q_OBJECT
public:
    MonthChartWrapper(int type, DateFilter date, BookFilter books, std::optional<QList<MonthStat>> rows,
                      QWidget* parent = nullptr);

protected:
    StatChartView* buildChart() override;

private:
    std::optional<QList<MonthStat>> _rows;
};

struct CategoryPieOptions {
    // Width to height; 0 takes the standard chart ratio.
    double chartRatio = 0;
    // Amounts instead of percentages on the slices.
    bool showValueLabel = false;
    // "Total" and the total in the hole.
    bool withTotal = false;
};

// The donut of category rows of a kind (1 income, else spending).
QWidget* buildCategoryPieChart(QWidget* context, const QList<CategoryStat>& rows, std::optional<double> total,
                               int type, const CategoryPieOptions& options = {});

// The category donut card; the host keeps the kind and rebuilds on a switch.
class CategoryPieChartWrapper : public DecoratedBox {
    Q_OBJECT
public:
    CategoryPieChartWrapper(bool canSwitch, int type, const TimeRangeStatistics& statistics,
                            std::function<void(int)> onSwitchType, QWidget* parent = nullptr);
    SwitchButton* typeSwitch() const { return _switch; }
    StatPieView* pie() const { return _pie; }

private:
    SwitchButton* _switch;
    StatPieView* _pie;
};

// The members' donut with one row per member; the kind switch stays with
// the card.
class MemberPieChartWrapper : public DecoratedBox {
    Q_OBJECT
public:
    MemberPieChartWrapper(const TimeRangeStatistics& statistics, std::function<void(const MemberStat&)> onMember,
                          QWidget* parent = nullptr);
    int chartType() const { return _type; }
    SwitchButton* typeSwitch() const { return _switch; }
    StatPieView* pie() const { return _pie; }
    QList<TapArea*> memberRows() const { return _rows; }

private:
    void _rebuild();

    TimeRangeStatistics _statistics;
    std::function<void(const MemberStat&)> _onMember;
    int _type = 0;
    QVBoxLayout* _body;
    SwitchButton* _switch = nullptr;
    StatPieView* _pie = nullptr;
    QList<TapArea*> _rows;
};
