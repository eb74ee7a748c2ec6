#pragma once

#include "ui/home/dashboard/dashboard_compute.h"
#include "ui/home/dashboard/dashboard_widgets.h"

class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
class StatPieView;
class SwitchButton;

// The home month's spending or income by category as a donut with its top
// five categories beside it; a switch below picks the kind. The kind stays
// through redraws and starts at spending with each new dashboard.
class CategoryPieChartDashBoard : public dashboard::HomeMonthCard {
    Q_OBJECT
public:
    explicit CategoryPieChartDashBoard(QWidget* parent = nullptr);

    // 0 spending, 1 income.
    int kind() const { return _kind; }
    void setKind(int kind);
    const dashboard::CategoryStats& stats() const { return _stats; }
    // The empty text when shown in place of the chart, else empty.
    QString emptyText() const;
    // Texts of the top-list rows.
    QStringList topTexts() const;
    // Values and colours of the donut's slices.
    QList<double> sliceValues() const;
    QList<QColor> sliceColors() const;

protected:
    void redraw() override;

private:
    void _draw();

    int _kind = 0;
    dashboard::CategoryStats _stats;
    QStackedLayout* _area = nullptr;
    QLabel* _empty = nullptr;
    QWidget* _chartRow = nullptr;
    QHBoxLayout* _chartRowLayout = nullptr;
    StatPieView* _chart = nullptr;
    QWidget* _top = nullptr;
    QVBoxLayout* _topRows = nullptr;
    SwitchButton* _switch = nullptr;
};
